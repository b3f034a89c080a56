// Pixel tests of the shared painter on a plain buffer: what each state adds, where it may draw,
// and that the dotted focus rectangle is a true inversion.
#include "controls/StylePainter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/RectSet.h"

namespace quill::controls {
namespace {

// Every Canvas starts filled with this unless told otherwise, so a pixel still equal to kGrey is
// one the painter left untouched.
constexpr uint32_t kGrey = 0x00F0F0F0;  // the button face colour the layer's controls sit on

// A plain 32-bit buffer with a canvas over it; the clip defaults to the whole buffer.
struct Canvas {
  // Pixels are stored row-major, one 32-bit word each, and the buffer size is multiplied in
  // size_t. A new canvas draws at image origin 0,0 with the whole buffer as its clip.
  Canvas(int w, int h, uint32_t fill = kGrey) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {
    Over(POINT{0, 0}, RectSet(RECT{0, 0, w, h}));
  }
  // Puts the canvas's origin and clip (image coordinates) elsewhere.
  void Over(POINT origin, RectSet clip) {
    // The view points into the pixels vector, so that vector must keep its size while target is in
    // use.
    ImageView view;
    view.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    view.width = width;
    view.height = height;
    // The stride is in bytes: each Bgrx32 pixel is one uint32_t, so each row is width * 4 bytes.
    view.stride = static_cast<ptrdiff_t>(width) * 4;
    view.format = PixelFormat::Bgrx32;
    target = gdi::Canvas(view, origin, std::move(clip));
  }
  // Same row-major index as the buffer. There is no bounds check, so callers keep x below width
  // and y below height.
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  int width, height;
  std::vector<uint32_t> pixels;
  gdi::Canvas target;
};

// Paints one mark at 0,0 on a fresh 13×13 grey buffer and returns its pixels. Every radio test
// assumes this 13-pixel box.
std::vector<uint32_t> RadioMarkPixels(ControlLook look) {
  Canvas canvas(13, 13);
  StylePainter(canvas.target).RadioMark(0, 0, look);
  return canvas.pixels;
}

struct LookCase {
  const char* name;
  ControlLook look;
};

// Each entry sets a single state flag and leaves checked false, so the radio test can compare each
// look with and without the dot.
const LookCase kLooks[] = {
    {"normal", {}},
    {"hot", {.hot = true}},
    {"pressed", {.pressed = true}},
    {"focused", {.focused = true}},
    {"disabled", {.disabled = true}},
};

TEST(StylePainterTest, RadioDotShowsOnlyWhenCheckedAndTheMarkIsSymmetric) {
  for (const LookCase& c : kLooks) {
    SCOPED_TRACE(c.name);
    ControlLook checked = c.look;
    checked.checked = true;
    const std::vector<uint32_t> off = RadioMarkPixels(c.look), on = RadioMarkPixels(checked);
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 13; ++x) {
        // i is the row-major index of x,y in the 13-wide buffer.
        const size_t i = static_cast<size_t>(y) * 13 + x;
        // The dot (3 pixels around the centre, 6.5 in) changes nothing of the ring or the corners.
        const bool nearCentre = x >= 3 && x < 10 && y >= 3 && y < 10;
        // Only pixels outside the square from 3 to 9 are compared; inside it the dot may change
        // anything.
        if (!nearCentre) {
          EXPECT_EQ(off[i], on[i]) << x << "," << y;
        }
        // Anti-aliasing is exact: the mark mirrors onto itself both ways.
        EXPECT_EQ(on[i], on[static_cast<size_t>(y) * 13 + (12 - x)]) << x << "," << y;
        // Vertical mirror: row y pairs with row 12 - y, and the middle row 6 pairs with itself.
        EXPECT_EQ(on[i], on[static_cast<size_t>(12 - y) * 13 + x]) << x << "," << y;
      }
    }
    // Index 6 * 13 + 6 is the centre pixel 6,6. Checking must change it.
    EXPECT_NE(off[6 * 13 + 6], on[6 * 13 + 6]);
    // Compares the centre with pixel 3,6, which lies three columns left of the centre on the same
    // row.
    EXPECT_EQ(off[6 * 13 + 6], off[6 * 13 + 3]) << "unchecked: the centre is plain fill";
    EXPECT_EQ(off[0], kGrey) << "the corners of the box stay background";
    // Index 6 * 13 + 0 is pixel 0,6, the middle of the left edge.
    EXPECT_NE(off[6 * 13 + 0], kGrey) << "the ring reaches the box's edge";
  }
}

TEST(StylePainterTest, StatesDrawDifferently) {
  auto face = [](ControlLook look) {
    Canvas canvas(20, 12);
    StylePainter(canvas.target).PushButtonFace(RECT{0, 0, 20, 12}, look);
    return canvas.pixels;
  };
  // The plain face is the reference. Each single state must differ from it, and pressed must also
  // differ from hot.
  const auto normal = face({});
  EXPECT_NE(face({.pressed = true}), normal);
  EXPECT_NE(face({.hot = true}), normal);
  EXPECT_NE(face({.focused = true}), normal);
  EXPECT_NE(face({.disabled = true}), normal);
  EXPECT_NE(face({.pressed = true}), face({.hot = true}));
  EXPECT_NE(RadioMarkPixels({.pressed = true}), RadioMarkPixels({}));
  EXPECT_NE(RadioMarkPixels({.hot = true}), RadioMarkPixels({}));
  EXPECT_NE(RadioMarkPixels({.disabled = true}), RadioMarkPixels({}));
  // CaptionColour is static and depends only on the look, so disabled text gets a colour of its
  // own.
  EXPECT_NE(StylePainter::CaptionColour({.disabled = true}), StylePainter::CaptionColour({}));
}

TEST(StylePainterTest, PushButtonFaceHasSoftCornersAndAGradient) {
  Canvas canvas(30, 20);
  StylePainter(canvas.target).PushButtonFace(RECT{0, 0, 30, 20}, {});
  // The border colour is sampled at the top middle. The left, right and bottom middles must match
  // it.
  const uint32_t border = canvas.At(15, 0);
  EXPECT_EQ(canvas.At(0, 10), border);
  EXPECT_EQ(canvas.At(29, 10), border);
  EXPECT_EQ(canvas.At(15, 19), border);
  // Corner pixels match neither the border nor the background, so the corners are blended rather
  // than square.
  for (auto [x, y] : {std::pair{0, 0}, {29, 0}, {0, 19}, {29, 19}}) {
    EXPECT_NE(canvas.At(x, y), border) << x << "," << y;
    EXPECT_NE(canvas.At(x, y), kGrey) << x << "," << y;
  }
  // Rows 1 and 18 are just inside the top and bottom border of the 20-pixel face.
  EXPECT_NE(canvas.At(15, 1), canvas.At(15, 18)) << "the face is shaded from top to bottom";
}

TEST(StylePainterTest, DrawsOnlyInsideTheClipAtTheDcOrigin) {
  Canvas canvas(40, 30);
  // The second rectangle lies wholly inside the first, so the clip still covers x 10 to 24 and y 5
  // to 29.
  RectSet clip(RECT{10, 5, 25, 30});
  clip.Add(RECT{12, 5, 20, 12});  // overlapping on purpose
  // With origin 10,5, drawing point 0,0 lands on image pixel 10,5. The 30×20 face therefore spans
  // x 10 to 39 and y 5 to 24 before clipping.
  canvas.Over(POINT{10, 5}, clip);
  StylePainter painter(canvas.target);
  painter.PushButtonFace(RECT{0, 0, 30, 20}, {.pressed = true});
  painter.RadioMark(0, 0, {.checked = true});
  painter.FocusRect(RECT{2, 2, 28, 18});
  // Only pixels left of, right of or above the clip are required to stay grey. Pixels below the
  // face but inside the clip are left unchecked.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (x < 10 || x >= 25 || y < 5) {
        EXPECT_EQ(canvas.At(x, y), kGrey) << x << "," << y;
      }
  // Touched is compared in image coordinates. Its bottom may be at most 25, where the shifted face
  // ends, even though the clip reaches 30.
  const RECT touched = painter.Touched();
  EXPECT_GE(touched.left, 10);
  EXPECT_GE(touched.top, 5);
  EXPECT_LE(touched.right, 25);
  EXPECT_LE(touched.bottom, 25);
  // The face's bottom-left pixel 0,19 maps to image pixel 10,24.
  EXPECT_NE(canvas.At(10, 5 + 19), kGrey) << "the face's bottom-left lies at the origin's offset";
}

TEST(StylePainterTest, FocusRectInvertsEveryOtherOutlinePixelOnce) {
  // Beside a plain box, the list has a one-column, a one-row and a single-pixel rectangle. In
  // these, one pixel lies on two or more edges, yet it must still be inverted only once.
  const RECT rects[] = {{2, 2, 17, 11}, {3, 3, 4, 9}, {1, 5, 12, 6}, {4, 4, 5, 5}};
  for (const RECT& r : rects) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    Canvas canvas(20, 14, 0x00F0F0F0);
    StylePainter(canvas.target).FocusRect(r);
    // Inverting 0x00F0F0F0 channel by channel gives 0x000F0F0F. The top-left pixel is always drawn
    // because its offset sum is 0.
    EXPECT_EQ(canvas.At(r.left, r.top), 0x000F0F0Fu);
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool outline = x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
                             (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
        // Pixels off the outline, and outline pixels whose offset sum from the top-left is odd,
        // must stay grey.
        if (!outline || (x - r.left + y - r.top) % 2) {
          EXPECT_EQ(canvas.At(x, y), kGrey) << x << "," << y;
        }
      }
    }
    // A second inversion on the same buffer restores each pixel, which is compared against a
    // freshly filled canvas.
    StylePainter(canvas.target).FocusRect(r);
    EXPECT_EQ(canvas.pixels, Canvas(20, 14).pixels) << "drawn twice, the rectangle is gone";
  }
}

}  // namespace
}  // namespace quill::controls
