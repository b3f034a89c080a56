// A plain 32-bit buffer with a drawing target over it (pixels, origin, clip list and the DC's text
// colours), for drawing tests of the text engine, and the engine's calls made on such a target.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/RectSet.h"
#include "gdi/Canvas.h"
#include "gdi/text/TextEngine.h"

namespace quill::text::testing {

struct Target {
  ImageView surface;
  POINT origin{0, 0};
  std::vector<RECT> clip;  // surface coordinates; may overlap
  COLORREF textColor = 0;
  bool opaqueBackground = false;
  COLORREF backgroundColor = 0xFFFFFF;
  RECT touched{0, 0, 0, 0};  // what the last call drew, in surface coordinates
};

inline gdi::Canvas CanvasOver(const Target& t) {
  RectSet clip;
  for (const RECT& c : t.clip) clip.Add(c);
  return gdi::Canvas(t.surface, t.origin, clip);
}

inline int DrawTextAnsi(Target* t, const char* text, int len, RECT* rect, UINT format) {
  if (!t) return text::DrawTextAnsi(nullptr, {}, text, len, rect, format);
  gdi::Canvas canvas = CanvasOver(*t);
  const int height =
      text::DrawTextAnsi(&canvas, {t->textColor, t->opaqueBackground, t->backgroundColor}, text, len, rect, format);
  t->touched = canvas.Touched();
  return height;
}

inline void TextOutAnsi(Target& t, int x, int y, const char* text, int len) {
  gdi::Canvas canvas = CanvasOver(t);
  text::TextOutAnsi(canvas, {t.textColor, t.opaqueBackground, t.backgroundColor}, x, y, text, len);
  t.touched = canvas.Touched();
}

class TextCanvas {
 public:
  TextCanvas(int width, int height, uint32_t fill) : width_(width), height_(height) {
    pixels_.assign(static_cast<size_t>(width) * height, fill);
    target.surface.pixels = reinterpret_cast<uint8_t*>(pixels_.data());
    target.surface.width = width;
    target.surface.height = height;
    target.surface.stride = static_cast<ptrdiff_t>(width) * 4;
    target.surface.format = PixelFormat::Bgrx32;
    target.clip = {RECT{0, 0, width, height}};
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  // The smallest rectangle holding every pixel that differs from `background`.
  RECT InkBounds(uint32_t background) const {
    RECT r{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (At(x, y) == background) continue;
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
    }
    return r.right > r.left ? r : RECT{0, 0, 0, 0};
  }

  Target target;

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;
};

// The pixel value a COLORREF has on a Bgrx32 surface.
inline uint32_t Pixel(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

}  // namespace quill::text::testing
