/*
 * Supports the "Rec" window class of the layer tests. Per-window paint counts and colours live in
 * function-local static maps keyed by HWND, and the message log is a static vector; the window
 * procedure and the free helpers share all three. SetUp clears them, installs a fresh headless
 * driver and registers the class, and TopLevel and Child then build windows of it.
 */
#include "support/LayerTest.h"

#include <map>

namespace quill::test {

namespace {

// The maps are static, so they outlive each test; only SetUp's clear keeps one test's counts from
// reaching the next.
std::map<HWND, int>& Paints() {
  static std::map<HWND, int> paints;
  return paints;
}

std::map<HWND, COLORREF>& Colors() {
  static std::map<HWND, COLORREF> colors;
  return colors;
}

// Every message is logged before it is handled, WM_PAINT included, so Sequence sees paints in
// their true order. The brush is made and deleted within one paint, so no GDI object outlives the
// message.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MessageLog().push_back(Logged{hwnd, msg, wParam, lParam});
  if (msg == WM_PAINT) {
    ++Paints()[hwnd];
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    auto it = Colors().find(hwnd);
    if (it != Colors().end()) {
      HBRUSH brush = CreateSolidBrush(it->second);
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(hdc, &r, brush);
      DeleteObject(brush);
    }
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

std::vector<Logged>& MessageLog() {
  static std::vector<Logged> log;
  return log;
}

// Walks the log in order and checks each entry against every wanted message, so a message listed
// twice in `interesting` yields each of its pairs twice.
std::vector<std::pair<HWND, UINT>> Sequence(const std::vector<UINT>& interesting) {
  std::vector<std::pair<HWND, UINT>> out;
  for (const Logged& l : MessageLog())
    for (UINT m : interesting)
      if (l.msg == m) out.emplace_back(l.hwnd, l.msg);
  return out;
}

// operator[] inserts a zero for a window never painted, so such a window reads as 0.
int PaintCount(HWND hwnd) { return Paints()[hwnd]; }

void SetPaintColor(HWND hwnd, COLORREF color) { Colors()[hwnd] = color; }

void LayerTest::SetUp() {
  MessageLog().clear();
  Paints().clear();
  Colors().clear();
  driver = &InstallDriver();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = RecordingProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "Rec";
  ASSERT_NE(RegisterClassExA(&wc), 0);
}

HWND LayerTest::TopLevel(DWORD style, int x, int y, int w, int h, DWORD exStyle, const char* title) {
  HWND hwnd = CreateWindowExA(exStyle, "Rec", title, style, x, y, w, h, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(hwnd, nullptr);
  return hwnd;
}

// The id travels in the HMENU argument, which is where a child window takes its identifier.
HWND LayerTest::Child(HWND parent, int x, int y, int w, int h, DWORD style, DWORD exStyle, int id) {
  HWND hwnd = CreateWindowExA(exStyle, "Rec", "", style, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  EXPECT_NE(hwnd, nullptr);
  return hwnd;
}

COLORREF LayerTest::WindowPixel(HWND top, int x, int y) { return driver->WindowPixel(top, x, y); }

}  // namespace quill::test
