// The BUTTON window procedure. A button works out its own state here (pushed, checked, focused,
// whether the focus came from the keyboard) and leaves the drawing to ButtonPaint.
//
// Sections: [helpers] [clicks] [mouse] [keyboard and focus] [window procedure] [class]
#include "controls/ButtonControl.h"

#include "controls/ButtonGroup.h"
#include "controls/ButtonPaint.h"
#include "controls/ButtonState.h"
#include "user/Tracked.h"
#include "user/WinEvents.h"
#include "win/controls.h"
#include "win/user.h"

namespace quill::controls {
namespace {

// [helpers] ---------------------------------------------------------------------------------------

DWORD ButtonType(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK; }
bool IsRadio(HWND hwnd) { return ButtonType(hwnd) == BS_AUTORADIOBUTTON; }

// State changes show at once, as the platform's buttons draw them before the message returns.
void Repaint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

// The button as its handlers see it: every handler may send (a repaint, a notification, a focus
// change), and the handler of that may destroy the button, so they check it after each call out.
using Self = user::Tracked<ButtonState>;

void SetPushed(const Self& self, bool pushed) {
  ButtonState* s = self.get();
  if (!s || s->pushed == pushed) return;
  s->pushed = pushed;
  Repaint(self.hwnd());
}

bool InClient(HWND hwnd, LPARAM lParam) {
  RECT client;
  if (!GetClientRect(hwnd, &client)) return false;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

// Ends a mouse or Space press without a click (focus lost, disabled, capture taken away).
void CancelPress(const Self& self) {
  const bool hadCapture = self->tracking;
  self->tracking = false;
  self->spaceDown = false;
  if (hadCapture && GetCapture() == self.hwnd()) ReleaseCapture();
  SetPushed(self, false);
}

// [clicks] ----------------------------------------------------------------------------------------

void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// One activation: an automatic radio button checks itself and clears the rest of its group first,
// so the parent sees the new state when BN_CLICKED arrives. Already checked still reports.
void Click(const Self& self) {
  const HWND hwnd = self.hwnd();
  if (!self || !IsWindowEnabled(hwnd)) return;
  if (IsRadio(hwnd)) {
    UncheckGroupSiblings(hwnd);
    if (!self) return;
    SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    if (!self) return;
  }
  NotifyParent(hwnd, BN_CLICKED);
}

// [mouse] -----------------------------------------------------------------------------------------

LRESULT OnButtonDown(const Self& self) {
  const HWND hwnd = self.hwnd();
  if (!IsWindowEnabled(hwnd)) return 0;
  // A click hides the focus rectangle until a key is used; the flag tells WM_SETFOCUS that this
  // focus comes from the mouse even where the key state has not caught up.
  self->keyboardCues = false;
  if (GetFocus() != hwnd) {
    self->mouseFocusing = true;
    SetFocus(hwnd);
    if (!self) return 0;  // destroyed while the focus moved
    self->mouseFocusing = false;
  }
  SetCapture(hwnd);
  if (!self) return 0;  // destroyed by the window that lost the capture
  self->tracking = true;
  self->spaceDown = false;
  SetPushed(self, true);
  return 0;
}

LRESULT OnMouseMove(const Self& self, LPARAM lParam) {
  // Leaving the button while holding the button shows it raised; coming back presses it again.
  if (self->tracking) SetPushed(self, InClient(self.hwnd(), lParam));
  return 0;
}

LRESULT OnButtonUp(const Self& self, LPARAM lParam) {
  const HWND hwnd = self.hwnd();
  if (!self->tracking) return 0;
  const bool over = InClient(hwnd, lParam);
  self->tracking = false;
  SetPushed(self, false);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (over) Click(self);
  return 0;
}

// [keyboard and focus] ----------------------------------------------------------------------------

LRESULT OnKeyDown(const Self& self, WPARAM key) {
  const HWND hwnd = self.hwnd();
  if (!self->keyboardCues) {
    self->keyboardCues = true;
    if (self->focused) Repaint(hwnd);
  }
  if (!self) return 0;
  if (key == VK_SPACE && !self->tracking && !self->spaceDown && IsWindowEnabled(hwnd)) {
    self->spaceDown = true;
    SetPushed(self, true);
  }
  return 0;
}

LRESULT OnKeyUp(const Self& self, WPARAM key) {
  if (key != VK_SPACE || !self->spaceDown) return 0;
  self->spaceDown = false;
  SetPushed(self, false);
  Click(self);
  return 0;
}

LRESULT OnSetFocus(const Self& self) {
  const HWND hwnd = self.hwnd();
  const bool byMouse = self->mouseFocusing || GetKeyState(VK_LBUTTON) < 0;
  self->focused = true;
  self->keyboardCues = !byMouse;
  Repaint(hwnd);
  // The platform's rule: an automatic radio button that gets the focus other than by a click checks
  // itself and reports a click, from inside this message.
  if (self && IsRadio(hwnd) && !self->checked && !byMouse) Click(self);
  return 0;
}

LRESULT OnKillFocus(const Self& self) {
  self->focused = false;
  if (self->tracking || self->spaceDown) CancelPress(self);
  if (self) Repaint(self.hwnd());
  return 0;
}

// [window procedure] ------------------------------------------------------------------------------

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AddButtonState(hwnd);
  const Self self(hwnd);
  ButtonState* state = self.get();
  if (!state) return DefWindowProcA(hwnd, message, wParam, lParam);
  ButtonState& s = *state;  // for the messages that touch it before any call out

  switch (message) {
    case WM_NCDESTROY:
      RemoveButtonState(hwnd);
      break;
    case WM_DESTROY:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;

    case WM_GETDLGCODE:
      if (IsRadio(hwnd)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      return DLGC_BUTTON | (ButtonType(hwnd) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);

    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area itself
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC hdc = BeginPaint(hwnd, &ps)) {
        PaintButton(hwnd, hdc, s);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }

    case WM_SETTEXT: {
      LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
      if (self) Repaint(hwnd);
      return result;
    }
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) Repaint(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_ENABLE:
      if (!wParam && (s.tracking || s.spaceDown)) CancelPress(self);
      if (self) Repaint(hwnd);
      return 0;

    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return OnButtonDown(self);
    case WM_MOUSEMOVE:
      return OnMouseMove(self, lParam);
    case WM_LBUTTONUP:
      return OnButtonUp(self, lParam);
    case WM_CAPTURECHANGED:
      if (s.tracking && reinterpret_cast<HWND>(lParam) != hwnd) CancelPress(self);
      return 0;

    case WM_KEYDOWN:
      return OnKeyDown(self, wParam);
    case WM_KEYUP:
      return OnKeyUp(self, wParam);
    case WM_SETFOCUS:
      return OnSetFocus(self);
    case WM_KILLFOCUS:
      return OnKillFocus(self);

    case BM_GETCHECK:
      return IsRadio(hwnd) && s.checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      if (IsRadio(hwnd) && s.checked != (wParam == BST_CHECKED)) {
        s.checked = wParam == BST_CHECKED;
        user::NotifyWinEvent(user::EVENT_OBJECT_STATECHANGE, hwnd);
        Repaint(hwnd);
      }
      return 0;
    case BM_GETSTATE:
      return (IsRadio(hwnd) && s.checked ? BST_CHECKED : 0) | (s.pushed ? BST_PUSHED : 0) |
             (s.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(self, wParam != 0);
      return 0;
    case BM_CLICK:
      // As the platform documents it: the button receives a press and a release over itself.
      if (IsWindowEnabled(hwnd)) {
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        if (self) SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
      }
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// [class] -----------------------------------------------------------------------------------------

bool RegisterButtonClass() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  if (GetClassInfoExA(instance, WC_BUTTONA, &wc)) return true;
  wc = WNDCLASSEXA{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ButtonProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_BUTTONA;
  return RegisterClassExA(&wc) != 0;
}

}  // namespace quill::controls
