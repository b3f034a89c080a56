// Pixel operations through a DC: pattern fills, blits, stretching, single pixels, lines and
// alpha-blended images. Every write goes through the DC's canvas (gdi/Canvas.h), so it is cut to
// the clip before any work, and what changed on a window surface is marked for presentation.
//
// Sections: [source pixels] [raster operations] [PatBlt] [BitBlt] [StretchBlt] [pixels and lines]
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/OutOfMemory.h"
#include "gdi/GdiState.h"
#include "gdi/Scale.h"
#include "windows.h"

using namespace quill;
using namespace quill::gdi;

namespace {

// [source pixels] ---------------------------------------------------------------------------------

uint32_t* Row32(uint8_t* row) { return reinterpret_cast<uint32_t*>(row); }

// The pixels of a blit's source as Bgrx32 values, black outside the source image, in any format
// and row order an image view can describe. When the source and the destination are one image,
// the part of the source rectangle inside the image is copied out first, so the blit reads what
// was there before it started; that copy never exceeds the image, whatever the rectangle.
class SourceReader {
 public:
  SourceReader(const Canvas& source, const RECT& sourceRect, bool copy) : image_(source.Image()) {
    if (!copy) return;
    area_ = RectIntersect(sourceRect, RECT{0, 0, image_.width, image_.height});
    const int w = area_.right - area_.left;
    copy_.assign(static_cast<size_t>(w) * (area_.bottom - area_.top), 0);
    for (int y = area_.top; y < area_.bottom; ++y)
      for (int x = area_.left; x < area_.right; ++x)
        copy_[static_cast<size_t>(y - area_.top) * w + (x - area_.left)] = Read(x, y);
    copied_ = true;
  }

  // The pixel at (x, y) of the source image.
  uint32_t At(int64_t x, int64_t y) const {
    if (copied_) {
      if (x < area_.left || x >= area_.right || y < area_.top || y >= area_.bottom) return 0;
      return copy_[static_cast<size_t>(y - area_.top) * (area_.right - area_.left) + (x - area_.left)];
    }
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return 0;
    return Read(static_cast<int>(x), static_cast<int>(y));
  }

 private:
  uint32_t Read(int x, int y) const {
    const uint8_t* p = image_.Row(y) + static_cast<ptrdiff_t>(x) * BytesPerPixel(image_.format);
    return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
  }

  ImageView image_;
  bool copied_ = false;
  RECT area_{0, 0, 0, 0};
  std::vector<uint32_t> copy_;
};

// [raster operations] -----------------------------------------------------------------------------

bool NeedsSource(DWORD rop) {
  return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT;
}

bool NeedsPattern(DWORD rop) { return rop == PATCOPY || rop == PATINVERT; }

bool IsKnownRop(DWORD rop) {
  return NeedsSource(rop) || NeedsPattern(rop) || rop == DSTINVERT || rop == BLACKNESS ||
         rop == WHITENESS;
}

uint32_t Apply(DWORD rop, uint32_t dst, uint32_t src, uint32_t pat) {
  switch (rop) {
    case SRCCOPY: return src;
    case SRCPAINT: return (dst | src) & 0xFFFFFF;
    case SRCAND: return dst & src & 0xFFFFFF;
    case SRCINVERT: return (dst ^ src) & 0xFFFFFF;
    case PATCOPY: return pat;
    case PATINVERT: return (dst ^ pat) & 0xFFFFFF;
    case DSTINVERT: return ~dst & 0xFFFFFF;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFF;
    default: return dst;
  }
}

// A pattern operation with the DC's brush; a null brush leaves PATCOPY with nothing to paint.
BOOL PatternOp(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DcCanvas c(hdc);
  if (!c.Ok()) return FALSE;
  uint32_t pat = 0;
  if (NeedsPattern(rop)) {
    COLORREF colour;
    if (!BrushColor(DcOf(hdc)->attr.brush, &colour)) return TRUE;
    pat = PixelFromColor(colour);
  }
  const RECT area = c->ToImage(x, y, w, h);
  if (rop == PATCOPY) {
    c->ForEachRun(area, [&](int, int x0, int x1, uint8_t* row) { std::fill(Row32(row) + x0, Row32(row) + x1, pat); });
    return TRUE;
  }
  c->ForEachRun(area, [&](int, int x0, int x1, uint8_t* row) {
    for (uint32_t* p = Row32(row) + x0; p < Row32(row) + x1; ++p) *p = Apply(rop, *p, 0, pat);
  });
  return TRUE;
}

}  // namespace

namespace quill::gdi {

void FillLogical(HDC hdc, const RECT& r, COLORREF color) {
  DcCanvas c(hdc);
  if (c.Ok()) c->Fill(r, color);
}

}  // namespace quill::gdi

// [PatBlt] ----------------------------------------------------------------------------------------

static BOOL PatBltUnguarded(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (NeedsSource(rop) || !IsKnownRop(rop)) return FALSE;
  return PatternOp(hdc, x, y, w, h, rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  return quill::OrFailure<BOOL>(FALSE, [&] { return PatBltUnguarded(hdc, x, y, w, h, rop); });
}

// [BitBlt] ----------------------------------------------------------------------------------------

// A copy over the whole of a memory DC's new bitmap writes every pixel of it, so the bitmap is not
// cleared first (GdiObject::blank). When the copy comes whole from a window's pixels, the bitmap
// does not even copy them yet: it reads them where they lie until either side changes
// (GdiObject::readsWindow), so a window capture read back at once goes over the window's pixels
// only once. True when nothing is left to copy.
static bool CopyLaterOrSkipClearing(HDC dest, HDC src, const Target& s, int x, int y, int w, int h, int sx, int sy) {
  Dc* dc = DcOf(dest);
  if (!dc || dc->kind != DcKind::Memory || dc->attr.hasClip || dest == src) return false;
  GdiObject* bm = Obj(dc->attr.bitmap, ObjKind::Bitmap);
  if (!bm || !bm->blank || x > 0 || y > 0 || int64_t{x} + w < bm->image.width || int64_t{y} + h < bm->image.height)
    return false;
  const ImageView& from = s.canvas.Image();
  const int64_t ax = int64_t{sx} + s.canvas.Origin().x - x, ay = int64_t{sy} + s.canvas.Origin().y - y;
  if (s.surface && from.format == PixelFormat::Bgrx32 && ax >= 0 && ay >= 0 && ax + bm->image.width <= from.width &&
      ay + bm->image.height <= from.height) {
    ReadWindowLater(dc->attr.bitmap, s.surface, POINT{static_cast<LONG>(ax), static_cast<LONG>(ay)});
    return true;
  }
  bm->blank = false;
  return false;
}

static BOOL BitBltUnguarded(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  if (!IsKnownRop(rop)) return FALSE;
  if (!NeedsSource(rop)) return PatternOp(dest, x, y, w, h, rop);
  if (!DcOf(dest)) return FALSE;
  Target d, s;
  if (!Resolve(src, &s)) return FALSE;
  if (rop == SRCCOPY && w > 0 && h > 0 && !s.canvas.Image().Empty() &&
      CopyLaterOrSkipClearing(dest, src, s, x, y, w, h, sx, sy))
    return TRUE;
  if (!Resolve(dest, &d)) return FALSE;
  if (w <= 0 || h <= 0) return TRUE;
  if (s.canvas.Image().Empty()) return FALSE;  // a screen DC has no pixels to read
  Canvas& c = d.canvas;
  const ImageView& from = s.canvas.Image();
  // From a destination pixel to its source pixel, in 64 bits: places may lie anywhere in the int range.
  const int64_t dx = int64_t{sx} + s.canvas.Origin().x - (int64_t{x} + c.Origin().x);
  const int64_t dy = int64_t{sy} + s.canvas.Origin().y - (int64_t{y} + c.Origin().y);
  const RECT area = c.ToImage(x, y, w, h);
  const bool sameImage = from.pixels == c.Image().pixels;
  if (rop == SRCCOPY && !sameImage && from.format != PixelFormat::Bgr24) {
    // Two different images cannot overlap, so the pixels go straight across without a copy in
    // between; that copy would be as large as the blit (a whole picture at a full repaint or a
    // capture). Pixels outside the source image read as black.
    c.ForEachRun(area, [&](int iy, int x0, int x1, uint8_t* bytes) {
      uint32_t* row = Row32(bytes);
      const int64_t fromY = iy + dy;
      if (fromY < 0 || fromY >= from.height) {
        std::fill(row + x0, row + x1, 0u);
        return;
      }
      const int a = static_cast<int>(std::clamp<int64_t>(-dx, x0, x1));
      const int b = static_cast<int>(std::clamp<int64_t>(from.width - dx, a, x1));
      const uint32_t* src = from.Row32(static_cast<int>(fromY));
      std::fill(row + x0, row + a, 0u);
      for (int ix = a; ix < b; ++ix) row[ix] = src[ix + dx] & 0xFFFFFF;
      std::fill(row + b, row + x1, 0u);
    });
  } else {
    const SourceReader reader(s.canvas, s.canvas.ToImage(sx, sy, w, h), sameImage);
    c.ForEachRun(area, [&](int iy, int x0, int x1, uint8_t* bytes) {
      uint32_t* row = Row32(bytes);
      for (int ix = x0; ix < x1; ++ix) row[ix] = Apply(rop, row[ix] & 0xFFFFFF, reader.At(ix + dx, iy + dy), 0);
    });
  }
  MarkChanged(d);
  return TRUE;
}

BOOL WINAPI BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return quill::OrFailure<BOOL>(FALSE, [&] { return BitBltUnguarded(dest, x, y, w, h, src, sx, sy, rop); });
}

// [StretchBlt] ------------------------------------------------------------------------------------


static BOOL StretchBltUnguarded(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                                DWORD rop) {
  if (w == sw && h == sh) return BitBlt(dest, x, y, w, h, src, sx, sy, rop);
  if (!IsKnownRop(rop)) return FALSE;
  if (!NeedsSource(rop)) return PatternOp(dest, x, y, w, h, rop);
  Target d, s;
  if (!Resolve(dest, &d) || !Resolve(src, &s)) return FALSE;
  // Mirroring by negative extents is not needed by the program.
  if (w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return TRUE;
  if (s.canvas.Image().Empty()) return FALSE;
  Canvas& c = d.canvas;
  const ImageView& from = s.canvas.Image();
  const SourceReader reader(s.canvas, s.canvas.ToImage(sx, sy, sw, sh), from.pixels == c.Image().pixels);
  // Where the source and destination rectangles start on their images, in 64 bits.
  const int64_t fromX = int64_t{sx} + s.canvas.Origin().x, fromY = int64_t{sy} + s.canvas.Origin().y;
  const int64_t ox = int64_t{x} + c.Origin().x, oy = int64_t{y} + c.Origin().y;
  // Only the destination pixels inside the clip are worked out: the scaling never allocates or
  // loops by the size asked for, only by the size drawn.
  const RECT area = RectIntersect(c.ToImage(x, y, w, h), c.Clip().Bounds());
  if (RectEmpty(area)) return TRUE;
  if (DcOf(dest)->attr.stretchMode == HALFTONE) {  // the layer's one scaler, opaque (gdi/Scale.h)
    const int64_t loX = -fromX, hiX = from.width - fromX, loY = -fromY, hiY = from.height - fromY;
    std::vector<std::vector<Tap>> columns(static_cast<size_t>(area.right - area.left));
    for (int ix = area.left; ix < area.right; ++ix)
      columns[ix - area.left] = TapsFor(ix - ox, sw, w, loX, hiX);
    c.ForEachRun(area, [&](int iy, int x0, int x1, uint8_t* bytes) {
      uint32_t* row = Row32(bytes);
      const std::vector<Tap> ty = TapsFor(iy - oy, sh, h, loY, hiY);
      for (int ix = x0; ix < x1; ++ix) {
        uint64_t acc[3] = {0, 0, 0};
        for (const Tap& v : ty)
          for (const Tap& u : columns[ix - area.left]) {
            const uint32_t p = reader.At(fromX + u.index, fromY + v.index);
            const uint64_t wgt = static_cast<uint64_t>(v.weight) * u.weight;
            acc[0] += (p & 0xFF) * wgt;
            acc[1] += ((p >> 8) & 0xFF) * wgt;
            acc[2] += ((p >> 16) & 0xFF) * wgt;
          }
        const uint64_t half = 1ull << 31;
        const uint32_t scaled = static_cast<uint32_t>(((acc[0] + half) >> 32) | (((acc[1] + half) >> 32) << 8) |
                                                      (((acc[2] + half) >> 32) << 16));
        row[ix] = Apply(rop, row[ix] & 0xFFFFFF, scaled, 0);
      }
    });
  } else {
    c.ForEachRun(area, [&](int iy, int x0, int x1, uint8_t* bytes) {
      uint32_t* row = Row32(bytes);
      const int64_t v = (2 * (iy - oy) + 1) * sh / (2LL * h);
      for (int ix = x0; ix < x1; ++ix) {
        const int64_t u = (2 * (ix - ox) + 1) * sw / (2LL * w);
        row[ix] = Apply(rop, row[ix] & 0xFFFFFF, reader.At(fromX + u, fromY + v), 0);
      }
    });
  }
  MarkChanged(d);
  return TRUE;
}

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                       DWORD rop) {
  return quill::OrFailure<BOOL>(FALSE, [&] { return StretchBltUnguarded(dest, x, y, w, h, src, sx, sy, sw, sh, rop); });
}

// [pixels and lines] ------------------------------------------------------------------------------

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DcCanvas c(hdc);
  if (!c.Ok()) return CLR_INVALID;
  uint32_t* p = reinterpret_cast<uint32_t*>(c->PixelAt(x, y));
  if (!p) return CLR_INVALID;
  *p = PixelFromColor(color);
  return color & 0xFFFFFF;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  Target t;
  if (!Resolve(hdc, &t)) return CLR_INVALID;
  const uint8_t* p = t.canvas.PixelAt(x, y);  // the canvas is not presented: nothing is marked
  return p ? RGB(p[2], p[1], p[0]) : CLR_INVALID;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  Dc* dc = DcOf(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->attr.penPos;
  dc->attr.penPos = POINT{x, y};
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  Dc* dc = DcOf(hdc);
  if (!dc) return FALSE;
  DcCanvas c(hdc);
  POINT from = dc->attr.penPos;
  dc->attr.penPos = POINT{x, y};
  GdiObject* pen = Obj(dc->attr.pen, ObjKind::Pen);
  if (!pen || pen->null) return TRUE;
  c->Line(from, POINT{x, y}, pen->color);
  return TRUE;
}
