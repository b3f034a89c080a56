// Places and sizes at the ends of the int range are held, not overflowed: a pattern blit with
// INT_MIN sizes reaches left and up as far as the bitmap goes, and a window moved or sized to
// INT_MAX keeps a rectangle whose sides can still be subtracted. (The sanitizer build turns any
// overflow here into a failure.)
#include <climits>

#include "LayerTest.h"

namespace quill::test {
namespace {

class ExtremeSizes : public LayerTest {};

TEST_F(ExtremeSizes, APatternBlitWithTheMostNegativeSizesFillsUpAndLeft) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(mem, 8, 8);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(mem, red);
  struct Case {
    int x, y, w, h;
    RECT filled;
  } cases[] = {
      {4, 4, INT_MIN, INT_MIN, {0, 0, 4, 4}},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, {0, 0, 0, 0}},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, {0, 0, 0, 0}},
      {6, 2, INT_MAX, INT_MIN, {6, 0, 8, 2}},
      {INT_MIN, 0, INT_MAX, 1, {0, 0, 0, 0}},  // ends at -1: left of the bitmap
  };
  for (const Case& c : cases) {
    RECT all{0, 0, 8, 8};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(PatBlt(mem, c.x, c.y, c.w, c.h, PATCOPY));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool inside = x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
        ASSERT_EQ(GetPixel(mem, x, y), inside ? RGB(255, 0, 0) : RGB(255, 255, 255))
            << c.x << "," << c.y << " " << c.w << "x" << c.h << " at " << x << "," << y;
      }
  }
  SelectObject(mem, oldBrush);
  SelectObject(mem, oldBitmap);
  DeleteObject(red);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

TEST_F(ExtremeSizes, AWindowPlacedAtTheEndOfTheRangeKeepsAWholeRectangle) {
  HWND top = TopLevel(WS_POPUP, 0, 0, 100, 100);
  HWND child = Child(top, 10, 10, 20, 20, WS_CHILD);
  struct Case {
    int x, y, cx, cy;
    UINT flags;
    RECT expected;  // in the parent's client coordinates
  } cases[] = {
      {INT_MAX - 5, INT_MAX - 5, 20, 20, SWP_NOSIZE, {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}},
      {0, 0, INT_MAX, INT_MAX, 0, {0, 0, INT_MAX, INT_MAX}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, {INT_MIN, INT_MIN, -1, -1}},
      {100, 100, INT_MAX, INT_MIN, 0, {100, 100, INT_MAX, 100}},
  };
  for (const Case& c : cases) {
    SetWindowPos(child, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(child, &r));
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    SetWindowPos(child, nullptr, 10, 10, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace
}  // namespace quill::test
