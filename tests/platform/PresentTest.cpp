// What reaches the driver after drawing: the rectangles that changed, not their bounds. Two small
// writes in far corners present two small rectangles, and a caret blink presents only the caret's
// column, with the same pixels a whole repaint gives.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "controls/EditControl.h"
#include "quill/headless.h"
#include "quill/layer.h"
#include "support/LayerTest.h"

namespace quill::test {
namespace {

// Keeps every dirty rectangle handed to Present, then forwards the call so the headless surface
// still receives the pixels.
class RecordingDriver : public HeadlessDriver {
 public:
  void Present(HWND hwnd, const ImageView& surface, const std::vector<RECT>& dirty) override {
    // Rectangles accumulate across presents until a test clears the list.
    presented.insert(presented.end(), dirty.begin(), dirty.end());
    HeadlessDriver::Present(hwnd, surface, dirty);
  }
  std::vector<RECT> presented;
};

class PresentTest : public DriverTest {
 protected:
  void SetUp() override {
    // Replaces the driver with the recording one and registers both the host class and the edit
    // class before any window exists.
    driver = &InstallDriver<RecordingDriver>();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "PresentHost";
    ASSERT_NE(RegisterClassA(&wc), 0);
    ASSERT_TRUE(controls::RegisterEditClass());
    host = CreateWindowExA(0, "PresentHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    PumpUntilIdle();
    // Drops the rectangles of the host's first paint so each test sees only its own.
    driver->presented.clear();
  }

  // Row-major snapshot of all 300 x 200 host pixels, for comparing two whole repaints.
  std::vector<COLORREF> WindowPixels() {
    std::vector<COLORREF> out;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) out.push_back(driver->WindowPixel(host, x, y));
    return out;
  }

  RecordingDriver* driver = nullptr;
  HWND host = nullptr;
};

// Width times height, widened to long long before multiplying.
long long Area(const RECT& r) { return static_cast<long long>(r.right - r.left) * (r.bottom - r.top); }

TEST_F(PresentTest, WritesInFarCornersPresentTwoSmallRectangles) {
  HDC dc = GetDC(host);
  const RECT corners[] = {{0, 0, 3, 3}, {290, 190, 300, 200}};
  for (const RECT& r : corners) FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(host, dc);
  PumpUntilIdle();
  ASSERT_EQ(driver->presented.size(), 2u);
  long long area = 0;
  for (const RECT& r : driver->presented) area += Area(r);
  // A 3 x 3 and a 10 x 10 corner give 9 + 100 = 109, far less than a 300 x 200 bounding rectangle.
  EXPECT_EQ(area, Area(corners[0]) + Area(corners[1]));
  EXPECT_EQ(driver->WindowPixel(host, 295, 195), RGB(0, 0, 0));
}

TEST_F(PresentTest, ACaretBlinkPresentsOnlyTheCaretsColumn) {
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "abc", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 200, 160,
                              90, 24, host, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  // Puts the caret after the third character, the end of "abc".
  SendMessageA(edit, EM_SETSEL, 3, 3);
  PumpUntilIdle();
  for (int blink = 0; blink < 2; ++blink) {
    driver->presented.clear();
    // Each pass advances 530 ms, long enough for the caret timer to toggle once.
    driver->AdvanceTime(530);
    PumpUntilIdle();
    ASSERT_FALSE(driver->presented.empty()) << blink;
    for (const RECT& r : driver->presented) EXPECT_EQ(r.right - r.left, 1) << blink;
    // Repainting the whole box gives the very pixels the column's repaint left.
    const std::vector<COLORREF> afterBlink = WindowPixels();
    // FALSE skips erasing, so the comparison covers only what the edit paints.
    InvalidateRect(edit, nullptr, FALSE);
    PumpUntilIdle();
    EXPECT_EQ(WindowPixels(), afterBlink) << blink;
  }
}

}  // namespace
}  // namespace quill::test
