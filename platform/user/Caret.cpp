// The system caret: one per thread, owned by one window, only a place here (the edit control
// draws its own). Each change tells the driver where the caret is on the screen, so that the
// desktop's input method shows its candidate window beside the text being typed.
#include "user/UserState.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

namespace {

void TellDriver() {
  UserState& u = U();
  Window* w = Win(u.caret.hwnd);
  Driver* driver = Drv();
  if (!w || !driver) return;
  const RECT client = ScreenClientRect(w);
  const int x = client.left + u.caret.pos.x, y = client.top + u.caret.pos.y;
  driver->SetTextInputRect(Root(w)->hwnd, RECT{x, y, x + u.caret.size.cx, y + u.caret.size.cy});
}

}  // namespace

BOOL WINAPI CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!Win(hwnd)) return FALSE;
  UserState& u = U();
  u.caret.hwnd = hwnd;
  u.caret.size = SIZE{width > 0 ? width : 1, height > 0 ? height : 1};
  u.caret.pos = POINT{0, 0};
  TellDriver();
  return TRUE;
}

BOOL WINAPI DestroyCaret() {
  UserState& u = U();
  if (!u.caret.hwnd) return FALSE;
  u.caret.hwnd = nullptr;
  return TRUE;
}

BOOL WINAPI SetCaretPos(int x, int y) {
  UserState& u = U();
  if (!Win(u.caret.hwnd)) return FALSE;
  if (u.caret.pos.x == x && u.caret.pos.y == y) return TRUE;
  u.caret.pos = POINT{x, y};
  TellDriver();
  return TRUE;
}
