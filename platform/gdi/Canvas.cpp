/*
 * Draws into an image through a logical origin and a clip of image-space rectangles, tracking the
 * bounding box of every pixel written. Every primitive maps its logical rectangle to image space
 * with ToImage, in 64 bits clamped by Held, then hands it to ForEachRun, which cuts it to each
 * clip rectangle and passes one row run at a time. Single-pixel work such as blended points and
 * lines goes through PixelAt instead, which checks the image and the clip itself. Both paths
 * record what they write through Touch, so Touched() can later bound the changed area.
 */
#include "gdi/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Surface.h"
#include "gdi/PackRows.h"

namespace quill::gdi {
namespace {

// Clamps a 64-bit coordinate into LONG range: 3000000000 becomes INT32_MAX, and anything below
// INT32_MIN becomes INT32_MIN.
LONG Held(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

Canvas::Canvas(const ImageView& image, POINT origin, RectSet clip)
    : image_(image), origin_(origin), clip_(std::move(clip)) {
  // Keeping the clip inside the image is what lets ForEachRun and PixelAt index rows without a
  // further bounds check.
  if (image_.Empty())
    clip_.Clear();
  else
    clip_.Intersect(RECT{0, 0, image_.width, image_.height});
}

RECT Canvas::ToImage(int64_t x, int64_t y, int64_t w, int64_t h) const {
  // Sums are taken in 64 bits, so an extreme origin plus an extreme size cannot wrap before Held
  // clamps them.
  const int64_t left = x + origin_.x, top = y + origin_.y, right = left + w, bottom = top + h;
  // The min/max pair handles negative sizes: x=10, w=-4 at origin 0 gives left 10 and right 6,
  // stored as the rectangle 6..10.
  return RECT{Held(std::min(left, right)), Held(std::min(top, bottom)), Held(std::max(left, right)),
              Held(std::max(top, bottom))};
}

RECT Canvas::ToImage(const RECT& r) const {
  // Sides are moved one by one, so a rectangle given inside out stays empty.
  return RECT{Held(int64_t{r.left} + origin_.x), Held(int64_t{r.top} + origin_.y),
              Held(int64_t{r.right} + origin_.x), Held(int64_t{r.bottom} + origin_.y)};
}

void Canvas::IntersectClip(const RECT& logical) { clip_.Intersect(ToImage(logical)); }

uint8_t* Canvas::PixelAt(int x, int y) {
  // The bounds are checked in 64 bits before narrowing to int, so a far-off point is rejected
  // rather than wrapped into the image.
  const int64_t ix = int64_t{x} + origin_.x, iy = int64_t{y} + origin_.y;
  if (ix < 0 || iy < 0 || ix >= image_.width || iy >= image_.height) return nullptr;
  if (!clip_.Contains(static_cast<int>(ix), static_cast<int>(iy))) return nullptr;
  // Only the single pixel handed out is counted as touched, whether or not the caller then writes
  // it.
  Touch(RECT{static_cast<LONG>(ix), static_cast<LONG>(iy), static_cast<LONG>(ix + 1), static_cast<LONG>(iy + 1)});
  // The row pointer plus ix times the pixel size gives the pixel's first byte, which holds blue.
  return image_.Row(static_cast<int>(iy)) + ix * Bpp();
}

// [fills, copies and blends] ---------------------------------------------------------------------

void Canvas::Fill(const RECT& logical, COLORREF colour) {
  // For 32-bit images, one word is built once and std::fill writes it across each run.
  if (Bpp() == 4) {
    const uint32_t px = PixelFromColor(colour);
    ForEachRun(ToImage(logical), [&](int, int x0, int x1, uint8_t* row) {
      uint32_t* p = reinterpret_cast<uint32_t*>(row);
      std::fill(p + x0, p + x1, px);
    });
    return;
  }
  ForEachRun(ToImage(logical), [&](int, int x0, int x1, uint8_t* row) {
    // Three-byte pixels are written byte by byte in blue, green, red order, as the other writers
    // here expect.
    for (uint8_t* p = row + x0 * 3; p < row + x1 * 3; p += 3) {
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
  });
}

void Canvas::CopyFrom(int x, int y, const ImageView& src) {
  if (src.Empty()) return;
  // The canvas and the source may differ in depth; the four branches below cover each pairing of 3
  // and 4 bytes.
  const int bpp = Bpp(), srcBpp = BytesPerPixel(src.format);
  const int64_t left = int64_t{x} + origin_.x, top = int64_t{y} + origin_.y;
  // One loop for each pair of depths, so the compiler sees fixed pixel sizes: these copies carry
  // whole pictures (bitmaps made from a file, the rows of a saved image).
  ForEachRun(ToImage(x, y, src.width, src.height), [&](int iy, int x0, int x1, uint8_t* row) {
    // Because the run lies inside the rectangle placed at (left, top), iy - top and x0 - left are
    // valid source row and column offsets.
    const uint8_t* from = src.Row(static_cast<int>(iy - top)) + (x0 - left) * srcBpp;
    uint8_t* to = row + static_cast<ptrdiff_t>(x0) * bpp;
    const int n = x1 - x0;
    if (bpp == 4 && srcBpp == 4) {
      for (int i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, from + i * 4, 4);
        // Masking clears the fourth byte, as the header promises for the unused byte.
        v &= 0xFFFFFF;
        std::memcpy(to + i * 4, &v, 4);
      }
    } else if (bpp == 4) {
      for (int i = 0; i < n; ++i) {
        const uint8_t* p = from + i * 3;
        // Builds a word with blue in the low byte, then green and red, leaving the fourth byte
        // zero.
        const uint32_t v = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
        std::memcpy(to + i * 4, &v, 4);
      }
    } else if (srcBpp == 4) {
      PackRow32To24(from, to, n);
    } else {
      // When both sides are 3-byte, the pixels are laid out alike, so the run is copied byte for
      // byte.
      std::memcpy(to, from, static_cast<size_t>(n) * 3);
    }
  });
}

void Canvas::BlendPoint(int x, int y, COLORREF colour, int alpha) {
  uint8_t* p = PixelAt(x, y);
  if (!p) return;
  // Mix(255, 0, 128) gives (32640 + 127) / 255 = 128; alpha 255 yields the source exactly and 0
  // the destination.
  p[0] = Mix(GetBValue(colour), p[0], alpha);
  p[1] = Mix(GetGValue(colour), p[1], alpha);
  p[2] = Mix(GetRValue(colour), p[2], alpha);
}

void Canvas::BlendMask(int x, int y, const uint8_t* mask, int width, int height, int pitch, COLORREF colour) {
  if (!mask || width <= 0 || height <= 0) return;
  const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
  const int bpp = Bpp();
  const RECT box = ToImage(x, y, width, height);
  // The mask's own top-left on the image, which may lie outside the int range when held.
  const int64_t left = int64_t{x} + origin_.x, top = int64_t{y} + origin_.y;
  ForEachRun(box, [&](int iy, int x0, int x1, uint8_t* row) {
    // The mask row is located by pitch, not width, so padded mask rows work; the column offset is
    // counted from the mask's own left.
    const uint8_t* cov = mask + (iy - top) * pitch + (x0 - left);
    uint8_t* p = row + static_cast<ptrdiff_t>(x0) * bpp;
    for (int ix = x0; ix < x1; ++ix, ++cov, p += bpp) {
      const int a = *cov;
      // Zero coverage leaves the pixel's bytes as they were.
      if (a == 0) continue;
      p[0] = Mix(blue, p[0], a);
      p[1] = Mix(green, p[1], a);
      p[2] = Mix(red, p[2], a);
    }
  });
}

void Canvas::BlendImage(int x, int y, const ImageView& src) {
  if (src.Empty()) return;
  const int bpp = Bpp(), srcBpp = BytesPerPixel(src.format);
  const int64_t left = int64_t{x} + origin_.x, top = int64_t{y} + origin_.y;
  ForEachRun(ToImage(x, y, src.width, src.height), [&](int iy, int x0, int x1, uint8_t* row) {
    const uint8_t* s = src.Row(static_cast<int>(iy - top)) + (x0 - left) * srcBpp;
    uint8_t* p = row + static_cast<ptrdiff_t>(x0) * bpp;
    for (int ix = x0; ix < x1; ++ix, s += srcBpp, p += bpp) {
      // A 3-byte source has no alpha and counts as opaque, so its pixels replace the destination
      // exactly.
      const int a = srcBpp == 4 ? s[3] : 255;
      if (a == 0) continue;
      p[0] = Mix(s[0], p[0], a);
      p[1] = Mix(s[1], p[1], a);
      p[2] = Mix(s[2], p[2], a);
    }
  });
}

// [outlines] --------------------------------------------------------------------------------------

void Canvas::Line(POINT from, POINT to, COLORREF colour) {
  // A line that misses the clip altogether is not walked at all, and the walk ends once it has
  // passed the clip's far side: both coordinates only ever move towards the end point.
  const int64_t left = std::min(from.x, to.x), top = std::min(from.y, to.y);
  // The +1 makes the box include both end points, so a horizontal or vertical line still has a
  // non-empty reach.
  const RECT reach = ToImage(left, top, std::max(from.x, to.x) - left + 1, std::max(from.y, to.y) - top + 1);
  const RECT bounds = clip_.Bounds();
  if (!RectsOverlap(reach, bounds)) return;
  const int stepX = from.x < to.x ? 1 : -1, stepY = from.y < to.y ? 1 : -1;
  auto passed = [&](int64_t x, int64_t y) {
    const int64_t ix = x + origin_.x, iy = y + origin_.y;
    // Once either coordinate lies past the clip's far side in its direction of travel, no later
    // pixel can fall inside the clip.
    return (stepX > 0 ? ix >= bounds.right : ix < bounds.left) || (stepY > 0 ? iy >= bounds.bottom : iy < bounds.top);
  };
  // Bresenham, in 64 bits.
  int64_t x = from.x, y = from.y;
  // dy is kept negative, so the error term err = dx + dy balances the two axes in one signed
  // value.
  const int64_t dx = std::abs(int64_t{to.x} - x), dy = -std::abs(int64_t{to.y} - y);
  int64_t err = dx + dy;
  // The loop stops on reaching `to` without plotting it, so from == to draws nothing.
  while ((x != to.x || y != to.y) && !passed(x, y)) {
    if (uint8_t* p = PixelAt(static_cast<int>(x), static_cast<int>(y))) {
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
    // e2 decides whether this step moves x, y, or both for a diagonal move.
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
}

void Canvas::FocusRect(const RECT& r, int64_t phase) {
  const int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom;
  // The outline as up to four strips that share no pixel: top row, bottom row, then the columns
  // between them. A strip of no width or height draws nothing.
  struct Strip {
    int64_t x, y, w, h;
  } strips[4] = {
      {left, top, right - left, 1},
      {left, bottom - 1, bottom - 1 > top ? right - left : 0, 1},
      {left, top + 1, 1, bottom - top - 2},
      {right - 1, top + 1, right - 1 > left ? 1 : 0, bottom - top - 2},
  };
  // For a one-row rectangle the bottom strip has zero width, and for a one-column rectangle the
  // right strip does, so no pixel is inverted twice and then restored.
  const int bpp = Bpp();
  // Adding shift to image ix + iy gives logical x + y + phase, so the dot pattern stays fixed to
  // logical coordinates wherever the origin lies.
  const int64_t shift = phase - origin_.x - origin_.y;  // logical x + y from image ix + iy
  for (const Strip& s : strips) {
    // The side columns have a height of bottom - top - 2, which is zero or negative for rectangles
    // two rows high or less, so they are skipped.
    if (s.w <= 0 || s.h <= 0) continue;
    ForEachRun(ToImage(s.x, s.y, s.w, s.h), [&](int iy, int x0, int x1, uint8_t* row) {
      for (int ix = x0; ix < x1; ++ix) {
        if (((int64_t{ix} + iy + shift) & 1) != 0) continue;
        uint8_t* p = row + static_cast<ptrdiff_t>(ix) * bpp;
        // Inverting each channel is its own inverse, which is why drawing the outline a second
        // time restores the pixels.
        p[0] = static_cast<uint8_t>(255 - p[0]);
        p[1] = static_cast<uint8_t>(255 - p[1]);
        p[2] = static_cast<uint8_t>(255 - p[2]);
      }
    });
  }
}

}  // namespace quill::gdi
