// Activation, keyboard focus and mouse capture, in the platform's message order.
//
// Activating a window of ours: WM_ACTIVATEAPP(TRUE) when the application was in the background,
// WM_NCACTIVATE(TRUE), WM_ACTIVATE; DefWindowProcA's WM_ACTIVATE then gives the window the focus
// unless something inside it has it. Deactivating the application: WM_NCACTIVATE(FALSE),
// WM_ACTIVATE(WA_INACTIVE), WM_ACTIVATEAPP(FALSE), then WM_KILLFOCUS to the focus window. A
// window losing the focus while it composes gets WM_IME_ENDCOMPOSITION before WM_KILLFOCUS.
#include <algorithm>

#include "user/Tracked.h"
#include "user/UserState.h"
#include "user/WinEvents.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

namespace {

WPARAM ActivateParam(int how, HWND hwnd) {
  Window* w = Win(hwnd);
  return MAKEWPARAM(static_cast<WORD>(how), w && w->minimized ? 1 : 0);
}

void BringToTop(HWND hwnd) {
  auto& z = U().topLevels;
  auto it = std::find(z.begin(), z.end(), hwnd);
  if (it == z.end() || it == z.begin()) return;
  z.erase(it);
  z.insert(z.begin(), hwnd);
  UpdateDriverZOrder();
}

}  // namespace

namespace quill::user {

void ActivateTopLevel(HWND hwnd, int how) {
  const Tracked<Window> self(hwnd);
  Window* w = self.get();
  if (!w || !IsTopLevel(w)) return;
  UserState& u = U();
  if (u.active == hwnd && u.appActive) return;
  HWND old = Win(u.active) ? u.active : nullptr;
  // Each window is told only while it is still there: a handler may end any of them (Send
  // passes over a window that is gone).
  if (old && old != hwnd) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_ACTIVATE, ActivateParam(WA_INACTIVE, old), reinterpret_cast<LPARAM>(hwnd));
  }
  if (!self) return;
  if (!u.appActive) {
    u.appActive = true;
    for (HWND t : std::vector<HWND>(u.topLevels)) Send(t, WM_ACTIVATEAPP, TRUE, 0);
    if (!self) return;
  }
  u.active = hwnd;
  BringToTop(hwnd);
  Send(hwnd, WM_NCACTIVATE, TRUE, 0);
  Send(hwnd, WM_ACTIVATE, ActivateParam(how, hwnd), reinterpret_cast<LPARAM>(old));
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, hwnd);
}

void DeactivateApp() {
  UserState& u = U();
  u.tracking = NcTracking{};
  if (Win(u.capture)) ReleaseCapture();
  HWND old = Win(u.active) ? u.active : nullptr;
  if (old) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_ACTIVATE, ActivateParam(WA_INACTIVE, old), 0);
  }
  u.active = nullptr;
  if (u.appActive) {
    u.appActive = false;
    for (HWND t : std::vector<HWND>(u.topLevels)) Send(t, WM_ACTIVATEAPP, FALSE, 0);
  }
  if (HWND f = u.focus) {
    FocusLeavingComposition(f);
    u.focus = nullptr;
    Send(f, WM_KILLFOCUS, 0, 0);
  }
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, nullptr);  // another program's window is in front
}

void ActivateNextAfter(HWND leaving) {
  for (HWND t : std::vector<HWND>(U().topLevels)) {
    Window* w = Win(t);
    if (t != leaving && w && (w->style & WS_VISIBLE) && !w->minimized && !(w->style & WS_DISABLED)) {
      ActivateTopLevel(t, WA_ACTIVE);
      return;
    }
  }
  DeactivateApp();
}

void ReleaseCaptureOf(HWND hwnd) {
  if (hwnd && U().capture == hwnd) ReleaseCapture();
}

void WindowLeaving(HWND hwnd, Leaving why) {
  UserState& u = U();
  Window* w = Win(hwnd);
  if (!w) return;
  // A top-level that goes out of sight only hands activation on: activating the next window (or
  // deactivating the application) moves the focus and lets the mouse go in the platform's order.
  bool outOfSight = why == Leaving::Hidden || why == Leaving::Minimized;
  if (!(outOfSight && IsTopLevel(w))) {
    // The focus falls back to the parent of a window that is hidden or destroyed (to nothing for a
    // top-level); a disabled window gives it to nobody, as it cannot say where it should go.
    if (IsInside(u.focus, hwnd)) SetFocus(why == Leaving::Disabled ? nullptr : w->parent);
    if (IsInside(u.capture, hwnd)) ReleaseCaptureOf(u.capture);
  }
  if (why == Leaving::Destroyed && IsInside(u.tracking.hwnd, hwnd)) u.tracking = NcTracking{};
  if (why != Leaving::Disabled && u.active == hwnd) ActivateNextAfter(hwnd);
}

void ForgetWindow(HWND hwnd) {
  UserState& u = U();
  ForgetComposition(hwnd);
  if (u.focus == hwnd) u.focus = nullptr;
  if (u.active == hwnd) u.active = nullptr;
  if (u.capture == hwnd) u.capture = nullptr;
  if (u.tracking.hwnd == hwnd) u.tracking = NcTracking{};
}

}  // namespace quill::user

HWND WINAPI SetFocus(HWND hwnd) {
  UserState& u = U();
  if (!hwnd) {
    HWND old = u.focus;
    if (old) {
      FocusLeavingComposition(old);
      u.focus = nullptr;
      SendMessageA(old, WM_KILLFOCUS, 0, 0);
      NotifyWinEvent(EVENT_OBJECT_FOCUS, nullptr);
    }
    return old;
  }
  Window* w = WinArg(hwnd);
  const Tracked<Window> self(hwnd);
  if (!w || IsDisabledChain(w)) return nullptr;
  HWND top = Root(w)->hwnd;
  if (top != u.active || !u.appActive) {
    ActivateTopLevel(top, WA_ACTIVE);
    if (!self) return nullptr;
  }
  HWND old = u.focus;
  if (old == hwnd) return old;
  // A composition ends where it was typed, before that window hears that the focus leaves.
  FocusLeavingComposition(old);
  if (!self) return old;
  if (old && Win(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (!self) return old;
  u.focus = hwnd;
  SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(Win(old) ? old : nullptr), 0);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd);
  return old;
}

HWND WINAPI GetFocus(void) { return Win(U().focus) ? U().focus : nullptr; }

HWND WINAPI GetActiveWindow(void) { return Win(U().active) ? U().active : nullptr; }

HWND WINAPI GetForegroundWindow(void) { return U().appActive ? GetActiveWindow() : nullptr; }

HWND WINAPI SetCapture(HWND hwnd) {
  if (!WinArg(hwnd)) return nullptr;
  UserState& u = U();
  HWND old = Win(u.capture) ? u.capture : nullptr;
  u.capture = hwnd;
  if (old && old != hwnd) SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  UserState& u = U();
  HWND old = u.capture;
  u.capture = nullptr;
  if (Win(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture(void) { return Win(U().capture) ? U().capture : nullptr; }
