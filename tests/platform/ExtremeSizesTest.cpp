// Places and sizes at the ends of the int range are held, not overflowed: a pattern blit with
// INT_MIN sizes reaches left and up as far as the bitmap goes, and a window moved or sized to
// INT_MAX keeps a rectangle whose sides can still be subtracted. (The sanitizer build turns any
// overflow here into a failure.) Blits, stretches, text and the focus outline cut what they are
// asked for to the bitmap before they allocate or loop: a table of extreme requests onto a 4 x 4
// bitmap gives the failure result or a clipped draw, at once.
#include <climits>
#include <functional>

#include "support/LayerTest.h"

namespace quill::test {
namespace {

// The fixture adds nothing of its own to LayerTest; it only gathers these tests under one name.
class ExtremeSizes : public LayerTest {};

// A negative width or height makes PatBlt fill back from x or y. For {4, 4, INT_MIN, INT_MIN}, the
// span would reach far below 0, and what lies on the 8 x 8 bitmap is columns and rows 0 to 3. For
// {6, 2, INT_MAX, INT_MIN}, it runs right from 6 to the edge (columns 6 and 7) and up from 2 (rows
// 0 and 1).
TEST_F(ExtremeSizes, APatternBlitWithTheMostNegativeSizesFillsUpAndLeft) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(mem, 8, 8);
  // The old bitmap and brush are kept so they can be selected back in before the new ones are
  // deleted at the end.
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(mem, red);
  // `filled` is the half-open rectangle expected in red; {0, 0, 0, 0} means no pixel changes.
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
    // Each case starts from all white, so only its own fill shows.
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // TRUE is expected even for the cases whose fill lands wholly off the bitmap.
    EXPECT_TRUE(PatBlt(mem, c.x, c.y, c.w, c.h, PATCOPY));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool inside = x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
        // The message names the case and the pixel, so a failure says which request reached where.
        ASSERT_EQ(GetPixel(mem, x, y), inside ? RGB(255, 0, 0) : RGB(255, 255, 255))
            << c.x << "," << c.y << " " << c.w << "x" << c.h << " at " << x << "," << y;
      }
  }
  // The brush and the bitmap are selected out before they are deleted.
  SelectObject(mem, oldBrush);
  SelectObject(mem, oldBitmap);
  DeleteObject(red);
  DeleteObject(bitmap);
  DeleteDC(mem);
}

// Each case's lambda makes one call onto the 4 x 4 white target and returns its result as an int.
// The table then gives that result and either one colour for all 16 pixels or one of the two
// sentinels.
TEST_F(ExtremeSizes, BlitsTextAndOutlinesOfAnySizeDrawOnlyWhatTheBitmapHolds) {
  // A 2 x 2 source: red at the top left, the rest blue.
  HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
  // Only `target` is inspected; `small` supplies the 2 x 2 pattern for the stretches and copies.
  HBITMAP small = CreateCompatibleBitmap(src, 2, 2), target = CreateCompatibleBitmap(dst, 4, 4);
  HGDIOBJ oldSrc = SelectObject(src, small), oldDst = SelectObject(dst, target);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255), black = 0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) SetPixel(src, x, y, x == 0 && y == 0 ? red : blue);
  // Both sentinels are set apart from real colours by the check further down, which compares pixel
  // by pixel only when `pixels` is neither of them.
  constexpr COLORREF kUnchanged = CLR_INVALID;  // every pixel stays white
  constexpr COLORREF kSomeInk = CLR_INVALID - 1;  // some pixel changed, whatever its colour
  struct Case {
    const char* name;
    // Calls that return BOOL or a text height fit one signature; the text cases turn a height into
    // TRUE with `> 0`.
    std::function<int()> call;
    int result;
    COLORREF pixels;  // what all 16 pixels are afterwards
  } cases[] = {
      {"2x2 stretched to 20000x20000", [&] { return StretchBlt(dst, 0, 0, 20000, 20000, src, 0, 0, 2, 2, SRCCOPY); },
       TRUE, red},
      {"the same, halftone",
       [&] {
         // The halftone mode is set only for this call and then reset, so the cases after it run
         // in the same stretch mode as the first.
         SetStretchBltMode(dst, HALFTONE);
         // As in the case above, each source pixel is stretched across 10000 target pixels a side.
         // All 16 pixels of the 4 x 4 bitmap then lie inside the red top-left one.
         const BOOL ok = StretchBlt(dst, 0, 0, 20000, 20000, src, 0, 0, 2, 2, SRCCOPY);
         SetStretchBltMode(dst, BLACKONWHITE);
         return ok;
       },
       TRUE, red},
      {"stretched to the whole int range",
       [&] { return StretchBlt(dst, INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, 0, 0, 2, 2, SRCCOPY); }, TRUE,
       kUnchanged},
      {"stretched from the whole int range",
       [&] { return StretchBlt(dst, 0, 0, 4, 4, src, INT_MIN, INT_MIN, INT_MAX, INT_MAX, SRCCOPY); }, TRUE, black},
      {"the same, halftone",
       [&] {
         SetStretchBltMode(dst, HALFTONE);
         // Almost all of this source rectangle lies outside the 2 x 2 bitmap, and the table
         // expects that part to arrive as black over all 16 pixels in both modes.
         const BOOL ok = StretchBlt(dst, 0, 0, 4, 4, src, INT_MIN, INT_MIN, INT_MAX, INT_MAX, SRCCOPY);
         SetStretchBltMode(dst, BLACKONWHITE);
         return ok;
       },
       TRUE, black},
      {"stretched with a negative size",
       [&] { return StretchBlt(dst, 0, 0, INT_MIN, 4, src, 0, 0, 2, 2, SRCCOPY); }, FALSE, kUnchanged},
      {"stretched to nothing", [&] { return StretchBlt(dst, 0, 0, 0, 4, src, 0, 0, 2, 2, SRCCOPY); }, TRUE,
       kUnchanged},
      {"copied from the far end",
       [&] { return BitBlt(dst, INT_MAX, INT_MAX, INT_MAX, INT_MAX, src, INT_MIN, INT_MIN, SRCCOPY); }, TRUE,
       kUnchanged},
      {"copied from beside the source",
       [&] { return BitBlt(dst, -2, -2, INT_MAX, INT_MAX, src, 0, 0, SRCCOPY); }, TRUE, black},
      {"copied onto itself, the whole range",
       [&] { return BitBlt(dst, INT_MIN, INT_MIN, INT_MAX, INT_MAX, dst, INT_MIN, INT_MIN, SRCINVERT); }, TRUE,
       kUnchanged},
      {"inverted onto itself from the far end",
       [&] { return BitBlt(dst, 0, 0, INT_MAX, INT_MAX, dst, INT_MAX, INT_MAX, SRCINVERT); }, TRUE, white},
      {"text centred in the whole range",  // the middle of the range is the bitmap's corner
       [&] {
         RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
         // `&` is taken as a mnemonic prefix, since DT_NOPREFIX is not given; the return value is
         // the text height, so any drawn line gives TRUE.
         return DrawTextA(dst, "Quill &mark", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE) > 0;
       },
       TRUE, kSomeInk},
      {"text right-aligned at the far end",
       [&] {
         RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
         // Aligned to the far right and bottom, the text ends near INT_MAX, nowhere near the
         // bitmap, yet the call still reports a height.
         return DrawTextA(dst, "Quill", -1, &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE) > 0;
       },
       TRUE, kUnchanged},
      {"text at the far end", [&] { return TextOutA(dst, INT_MAX, INT_MAX, "Quill", 5); }, TRUE, kUnchanged},
      {"text through the bitmap",
       [&] {
         // The text starts just above and left of the bitmap, and DT_NOCLIP lets the part of the
         // first W that crosses pixels 0 to 3 be drawn.
         RECT r{-3, -6, INT_MAX, INT_MAX};
         return DrawTextA(dst, "WWW", 3, &r, DT_LEFT | DT_NOCLIP) > 0;
       },
       TRUE, kSomeInk},
      {"a line from the bitmap to the far end",
       [&] {
         MoveToEx(dst, 1, 1, nullptr);
         // The diagonal from (1, 1) passes through (2, 2) and (3, 3) before it leaves the bitmap,
         // so some pixels change.
         return LineTo(dst, INT_MAX, INT_MAX);
       },
       TRUE, kSomeInk},
      {"a line beside the bitmap",
       [&] {
         MoveToEx(dst, INT_MIN, 10, nullptr);
         // Row 10 is below the 4 rows of the bitmap, so the full-width line leaves every pixel
         // white.
         return LineTo(dst, INT_MAX, 10);
       },
       TRUE, kUnchanged},
      {"a focus outline round the whole range",
       [&] {
         const RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
         // All four sides lie at the ends of the range, outside the bitmap.
         return DrawFocusRect(dst, &r);
       },
       TRUE, kUnchanged},
      {"a focus outline from the bitmap to the far end",
       [&] {
         const RECT r{1, 1, INT_MAX, INT_MAX};
         // The left and top sides at 1 cross the bitmap, while the other two stay far outside.
         return DrawFocusRect(dst, &r);
       },
       TRUE, kSomeInk},
  };
  for (const Case& c : cases) {
    RECT all{0, 0, 4, 4};
    // Each case is reset to white, so `changed` counts only its own ink.
    FillRect(dst, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(c.call(), c.result) << c.name;
    int changed = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const COLORREF p = GetPixel(dst, x, y);
        // The bool adds 0 or 1, so `changed` ends as the number of non-white pixels.
        changed += p != white;
        if (c.pixels != kUnchanged && c.pixels != kSomeInk) {
          EXPECT_EQ(p, c.pixels) << c.name << " at " << x << "," << y;
        }
      }
    if (c.pixels == kUnchanged) {
      EXPECT_EQ(changed, 0) << c.name;
    } else if (c.pixels == kSomeInk) {
      EXPECT_GT(changed, 0) << c.name;
    }
  }
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteObject(small);
  DeleteObject(target);
  DeleteDC(src);
  DeleteDC(dst);
}

// `top` is a frameless popup at the screen origin, so the child's screen rectangle from
// GetWindowRect is also its place in the parent's client area. In the cases, INT_MAX - 5 + 20 is
// held at INT_MAX; INT_MIN + INT_MAX gives -1; and a height of INT_MIN leaves bottom equal to top.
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
    // SWP_NOZORDER and SWP_NOACTIVATE keep the call to a change of place and size only.
    SetWindowPos(child, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(child, &r));
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    // The child is put back at its first place and size, so each case starts from the same
    // rectangle.
    SetWindowPos(child, nullptr, 10, 10, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace
}  // namespace quill::test
