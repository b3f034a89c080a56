// Running out of memory inside the layer: whichever allocation fails, the calls whose memory grows
// with what they are asked (windows, bitmaps, blits, text, and every message a window procedure
// handles) give their failure result or go on; the other calls need a few bytes of bookkeeping, and
// when even those cannot be had the exception may only travel on to the process entry, which ends
// the program (the session stops there). Either way everything made can be released afterwards.
//
// One session of ordinary calls (a window with an entry box and a button, typing, painting, a
// capture through a memory DC, text, a resize, destruction) is run again and again, the n-th
// allocation failing in run n, until a run completes without reaching the failure; then the same
// with every allocation from the n-th on failing, as when memory never comes back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "oom/FailingAllocator.h"
#include "quill/headless.h"
#include "quill/layer.h"
#include "support/LayerTest.h"

namespace {

LRESULT CALLBACK TopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r{4, 60, 200, 80};
    DrawTextA(dc, "\xBE\xAD\xB6\xC8 115.123456", -1, &r, DT_SINGLELINE);  // 经度
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class Session {
 public:
  // The names of the calls an exception came out of (room made beforehand: no allocation is
  // needed to note one while allocations fail).
  Session() { escaped.reserve(64); }
  std::vector<const char*> escaped;

  void Run() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = TopProc;
    wc.hInstance = instance;
    wc.lpszClassName = "OomTop";
    if (!Small("GetSysColorBrush", [&] { wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE); })) return;
    if (!Small("RegisterClassA", [&] { RegisterClassA(&wc); })) return;

    top = Call("CreateWindowExA (top)", [&] {
      return CreateWindowExA(0, "OomTop", "Top", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 10, 10, 320, 240,
                             nullptr, nullptr, instance, nullptr);
    });
    HWND edit = Call("CreateWindowExA (EDIT)", [&] {
      return CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "35.123456", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10,
                             10, 100, 20, top, reinterpret_cast<HMENU>(1), instance, nullptr);
    });
    HWND button = Call("CreateWindowExA (BUTTON)", [&] {
      return CreateWindowExA(0, "BUTTON", "\xD4\xA4\xC0\xC0", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 120, 10, 80,
                             24, top, reinterpret_cast<HMENU>(2), instance, nullptr);
    });
    HGDIOBJ font = nullptr;
    if (!Small("GetStockObject", [&] { font = GetStockObject(DEFAULT_GUI_FONT); })) return;
    Call("SendMessageA (WM_SETFONT)", [&] { return SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0); });
    if (!Small("ShowWindow", [&] { ShowWindow(top, SW_SHOWNORMAL); })) return;
    if (!Small("UpdateWindow", [&] { UpdateWindow(top); })) return;

    Call("SetWindowTextA", [&] { return SetWindowTextA(edit, "115.123456"); });
    if (!Small("SetFocus", [&] { SetFocus(edit); })) return;
    Call("SendMessageA (EM_SETSEL)", [&] { return SendMessageA(edit, EM_SETSEL, 0, -1); });
    Call("SendMessageA (EM_REPLACESEL)", [&] {
      return SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("39.904211"));
    });
    Call("SendMessageA (WM_CHAR)", [&] { return SendMessageA(edit, WM_CHAR, '7', 1); });
    Call("SendMessageA (WM_KEYDOWN)", [&] { return SendMessageA(edit, WM_KEYDOWN, VK_LEFT, 1); });
    if (!Small("GetWindowTextA", [&] { GetWindowTextA(edit, text, sizeof text); })) return;
    Call("SendMessageA (BM_CLICK)", [&] { return SendMessageA(button, BM_CLICK, 0, 0); });
    if (!Small("InvalidateRect", [&] { InvalidateRect(top, nullptr, TRUE); })) return;
    if (!Small("RedrawWindow", [&] {
          RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }))
      return;

    // A capture of the window, as the program's Preview makes one.
    HDC windowDc = nullptr, memory = nullptr;
    if (!Small("GetWindowDC", [&] { windowDc = GetWindowDC(top); })) return;
    if (!Small("CreateCompatibleDC", [&] { memory = CreateCompatibleDC(windowDc); })) return;
    HBITMAP bitmap = Call("CreateCompatibleBitmap", [&] { return CreateCompatibleBitmap(windowDc, 320, 240); });
    HGDIOBJ old = nullptr;
    if (!Small("SelectObject", [&] { old = SelectObject(memory, bitmap); })) return;
    Call("BitBlt", [&] { return BitBlt(memory, 0, 0, 320, 240, windowDc, 0, 0, SRCCOPY); });
    Call("StretchBlt", [&] { return StretchBlt(memory, 0, 0, 160, 120, windowDc, 0, 0, 320, 240, SRCCOPY); });
    RECT r{0, 0, 100, 20};
    Call("DrawTextA", [&] { return DrawTextA(memory, "\xCE\xB3\xB6\xC8 39.904211", -1, &r, DT_SINGLELINE); });
    SIZE extent;
    Call("GetTextExtentPoint32A", [&] { return GetTextExtentPoint32A(memory, "39.904211", 9, &extent); });
    if (!Small("SelectObject (back)", [&] { SelectObject(memory, old); })) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 320;
    info.bmiHeader.biHeight = 240;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    Call("GetDIBits", [&] { return GetDIBits(memory, bitmap, 0, 240, pixels, &info, DIB_RGB_COLORS); });
    HBITMAP copy = Call("CreateDIBitmap", [&] {
      return CreateDIBitmap(windowDc, &info.bmiHeader, CBM_INIT, pixels, &info, DIB_RGB_COLORS);
    });
    if (!Small("DeleteObject", [&] { DeleteObject(bitmap), DeleteObject(copy); })) return;
    if (!Small("DeleteDC", [&] { DeleteDC(memory); })) return;
    if (!Small("ReleaseDC", [&] { ReleaseDC(top, windowDc); })) return;

    Call("SetWindowPos", [&] { return SetWindowPos(top, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER); });
    Call("MoveWindow", [&] { return MoveWindow(edit, 20, 20, 120, 20, TRUE); });
    if (!Small("UpdateWindow (after resize)", [&] { UpdateWindow(top); })) return;
    Call("DestroyWindow", [&] { return DestroyWindow(top); });
  }

  HWND top = nullptr;
  bool ended = false;  // a small call ran out of memory: the program would have ended there

 private:
  // A call that must not let an exception out.
  template <typename F>
  auto Call(const char* what, F&& f) -> decltype(f()) {
    try {
      return f();
    } catch (...) {
      oom::Disarm();
      escaped.push_back(what);
      return decltype(f()){};
    }
  }

  // A call of a few bytes' bookkeeping: it may let std::bad_alloc out, and nothing else.
  template <typename F>
  bool Small(const char* what, F&& f) {
    try {
      f();
      return true;
    } catch (const std::bad_alloc&) {
      ended = true;
    } catch (...) {
      escaped.push_back(what);
    }
    oom::Disarm();
    return false;
  }

  char text[64] = {};
  static inline uint8_t pixels[960 * 240];  // 24-bit rows of 320 pixels, held outside the session
};

class LayerOutOfMemory : public quill::test::DriverTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { quill::test::InstallDriver(); }
};

TEST_P(LayerOutOfMemory, NoExceptionLeavesTheApiAndEverythingCanBeReleased) {
  const bool persistent = GetParam();
  {
    // Loads the font and other process-wide things once, without failures.
    Session warmUp;
    warmUp.Run();
    ASSERT_TRUE(warmUp.escaped.empty());
  }
  quill::ResetLayer();

  long runs = 0, endedRuns = 0;
  for (long failAt = 1;; ++failAt) {
    quill::test::InstallDriver();
    Session session;
    oom::Arm(failAt, persistent);
    session.Run();
    oom::Disarm();
    const bool reached = oom::Injected();
    ++runs;
    endedRuns += session.ended;
    for (const char* call : session.escaped)
      ADD_FAILURE() << "allocation " << failAt << " failed: an exception left " << call;

    // After a single failure memory is back and the program goes on: its window can still be
    // destroyed, nothing is left half made or miscounted, and the layer serves a whole session
    // again.
    // (Memory that never comes back ends the program at its next message instead.)
    if (!persistent) {
      if (IsWindow(session.top)) {
        EXPECT_TRUE(DestroyWindow(session.top)) << "allocation " << failAt;
      }
      quill::LiveObjects live = quill::CountLiveObjects();
      EXPECT_EQ(live.windows, 0u) << "allocation " << failAt;
      if (!session.ended) {  // a session that ended there still holds its DCs and bitmaps
        EXPECT_EQ(live.dcs, 0u) << "allocation " << failAt;
        EXPECT_EQ(live.gdiObjects, 0u) << "allocation " << failAt;
      }
      Session after;
      after.Run();
      EXPECT_TRUE(after.escaped.empty() && !after.ended && IsWindow(after.top) == FALSE && after.top)
          << "allocation " << failAt << ": the next session did not run whole";
    }
    quill::ResetLayer();
    if (!reached || ::testing::Test::HasFailure()) break;
  }
  if (!persistent) {
    EXPECT_GT(runs - endedRuns, 100) << "too few runs went past the small calls";
  }
  std::printf("%ld runs with %s failures; %ld stopped at a small call\n", runs, persistent ? "lasting" : "single",
              endedRuns);
}

INSTANTIATE_TEST_SUITE_P(SingleAndLasting, LayerOutOfMemory, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Lasting" : "Single"; });

class LayerOutOfMemoryRequests : public quill::test::DriverTest {};

TEST_F(LayerOutOfMemoryRequests, RequestsBeyondTheMachineFailWithTheMemoryError) {
  quill::test::InstallDriver();
  HWND huge = CreateWindowExA(0, "BUTTON", "", WS_POPUP, 0, 0, 1 << 20, 1 << 20, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(huge, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

  HWND top = CreateWindowExA(0, "BUTTON", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  SetLastError(0);
  EXPECT_FALSE(SetWindowPos(top, nullptr, 0, 0, 1 << 20, 1 << 20, SWP_NOMOVE | SWP_NOZORDER));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  RECT r{};
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, 100) << "a window whose new size could not be had keeps its old one";
  EXPECT_TRUE(DestroyWindow(top));
}

// The box goes to standard error so the death test can see it.
class BoxOnStandardError : public quill::HeadlessDriver {
 public:
  void ShowMessageBox(const std::string& title, const std::string& text, UINT type) override {
    std::fprintf(stderr, "[box %s|%s|%u]\n", title.c_str(), text.c_str(), type);
  }
};

void PumpWithoutMemory(bool persistent) {
  quill::test::InstallDriver<BoxOnStandardError>();
  HWND top = CreateWindowExA(0, "BUTTON", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  PostMessageA(top, WM_USER, 0, 0);
  oom::Arm(1, persistent);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  oom::Disarm();
  std::exit(0);  // not reached: the pump could not go on
}

TEST(LayerOutOfMemoryPump, APumpThatCannotGoOnEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A line on standard error first, then the box "错误" with the error icon (16) when there is
  // memory enough to show one.
  EXPECT_EXIT(PumpWithoutMemory(false), ::testing::ExitedWithCode(255),
              "out of memory; the program cannot go on\n\\[box \xE9\x94\x99\xE8\xAF\xAF\\|.*\\|16\\]");
  EXPECT_EXIT(PumpWithoutMemory(true), ::testing::ExitedWithCode(255), "out of memory; the program cannot go on\n");
}

}  // namespace
