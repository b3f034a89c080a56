// The one painter under everything in the layer that writes pixels: blits, text, the controls'
// look, the window frame and caption. A canvas is an image, where logical (0, 0) lies on it
// (the origin), the pixels it may write (the clip, disjoint rectangles in image coordinates, kept
// inside the image) and the bounds of what it has written so far.
//
// Every primitive takes logical coordinates, works out the image rectangle in 64 bits held to the
// int range, and cuts it to the clip before it allocates or loops, so extreme places and sizes
// cost nothing and overflow nothing. A caller narrows the clip or moves the origin for a while
// behind a StateSaver, which puts both back when it goes out of scope.
//
// Sections: [state] [runs] [fills, copies and blends] [outlines]
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/Image.h"
#include "core/RectSet.h"
#include "win/base.h"

namespace quill::gdi {

class Canvas {
 public:
  Canvas() = default;
  // `clip` is in image coordinates; the canvas cuts it to the image.
  Canvas(const ImageView& image, POINT origin, RectSet clip);

  // [state] ---------------------------------------------------------------------------------------
  const ImageView& Image() const { return image_; }
  POINT Origin() const { return origin_; }
  const RectSet& Clip() const { return clip_; }
  bool Empty() const { return image_.Empty() || clip_.Empty(); }
  // Everything written so far, in image coordinates; empty when nothing was.
  RECT Touched() const { return touched_; }

  // Narrows the clip to a rectangle in logical coordinates.
  void IntersectClip(const RECT& logical);

  // Puts the origin and the clip back as they were when it was made.
  class StateSaver {
   public:
    explicit StateSaver(Canvas& c) : canvas_(c), origin_(c.origin_), clip_(c.clip_) {}
    ~StateSaver() {
      canvas_.origin_ = origin_;
      canvas_.clip_ = std::move(clip_);
    }
    StateSaver(const StateSaver&) = delete;
    StateSaver& operator=(const StateSaver&) = delete;

   private:
    Canvas& canvas_;
    POINT origin_;
    RectSet clip_;
  };

  // The image rectangle of a logical one, worked out in 64 bits and held to the int range. A
  // negative size reaches left or up from (x, y).
  RECT ToImage(int64_t x, int64_t y, int64_t w, int64_t h) const;
  RECT ToImage(const RECT& logical) const;

  // [runs] ----------------------------------------------------------------------------------------
  // Calls op(y, x0, x1, row) for every run of pixels of `imageRect` inside the clip (one run a
  // row and clip rectangle; `row` is the row's first byte), then counts it as touched. Whole runs
  // let plain fills and copies go at memory speed.
  template <class RowOp>
  void ForEachRun(const RECT& imageRect, RowOp op) {
    if (Empty()) return;
    for (const RECT& c : clip_.Rects()) {
      const RECT p = RectIntersect(imageRect, c);
      if (RectEmpty(p)) continue;
      for (int y = p.top; y < p.bottom; ++y) op(y, p.left, p.right, image_.Row(y));
      Touch(p);
    }
  }

  // The bytes of the pixel at logical (x, y), counted as touched; null outside the clip.
  uint8_t* PixelAt(int x, int y);

  // [fills, copies and blends] -------------------------------------------------------------------
  void Fill(const RECT& logical, COLORREF colour);
  // Copies `src` (any format and row order an image view describes) with its top-left at logical
  // (x, y), converting the pixels to the canvas's format; the unused fourth byte is written zero.
  void CopyFrom(int x, int y, const ImageView& src);
  // Blends `colour` over the pixel at logical (x, y) with alpha 0..255.
  void BlendPoint(int x, int y, COLORREF colour, int alpha);
  // Blends `colour` through a coverage mask (one byte a pixel, `width` x `height`, rows
  // `pitch` bytes apart) whose top-left lies at logical (x, y): a glyph.
  void BlendMask(int x, int y, const uint8_t* mask, int width, int height, int pitch, COLORREF colour);
  // Blends straight-alpha Bgra32 pixels with their top-left at logical (x, y).
  void BlendImage(int x, int y, const ImageView& bgra);
  // One colour's share of a pixel sampled `total` times: how many of the samples it covers.
  struct Share {
    COLORREF colour;
    int samples;
  };
  // Mixes the pixel at logical (x, y) from the shares' colours, each by its samples out of
  // `total`, and the pixel's own colour for the samples no share covers, rounded to the nearest
  // integer: an anti-aliased shape sampled several times a pixel.
  template <size_t N>
  void MixShares(int x, int y, const Share (&shares)[N], int total) {
    if (total <= 0) return;
    uint8_t* p = PixelAt(x, y);
    if (!p) return;
    int own = total;
    for (const Share& s : shares) own -= s.samples;
    auto mix = [&](int under, int shift) {
      int sum = under * own + total / 2;
      for (const Share& s : shares) sum += static_cast<int>((s.colour >> shift) & 0xFF) * s.samples;
      return static_cast<uint8_t>(sum / total);
    };
    p[0] = mix(p[0], 16);
    p[1] = mix(p[1], 8);
    p[2] = mix(p[2], 0);
  }

  // The one blend of the layer: `src` over the channel `dst` with alpha 0..255, in exact integer
  // arithmetic so the same drawing always gives the same pixels.
  static uint8_t Mix(int src, int dst, int alpha) {
    return static_cast<uint8_t>((src * alpha + dst * (255 - alpha) + 127) / 255);
  }

  // [outlines] ------------------------------------------------------------------------------------
  // A one-pixel line from `from` up to, but not including, `to` (logical coordinates).
  void Line(POINT from, POINT to, COLORREF colour);
  // The dotted focus outline: inverts the outline pixels (x, y) of `logical` where x + y + phase
  // is even, each once, so drawing it twice removes it.
  void FocusRect(const RECT& logical, int64_t phase);

 private:
  void Touch(const RECT& r) { touched_ = RectBoundingUnion(touched_, r); }
  int Bpp() const { return BytesPerPixel(image_.format); }

  ImageView image_;
  POINT origin_{0, 0};
  RectSet clip_;
  RECT touched_{0, 0, 0, 0};
};

}  // namespace quill::gdi
