// Per-window values (GetWindowLongPtrA and friends), the window text, and the visible, enabled and
// minimised states.
#include <algorithm>
#include <cstring>

#include "user/UserState.h"
#include "user/WinEvents.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

namespace {

// True when the bytes index to index+size lie inside the window's extra bytes. With 8 extra bytes,
// index 0 and size 8 fits, while index 4 and size 8 does not.
bool ExtraRange(const Window* w, int index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}

}  // namespace

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  Window* w = WinArg(hwnd);
  if (!w) return 0;
  // A non-negative index reads raw bytes from the extra area. An index out of range returns 0,
  // which looks the same as a stored zero.
  if (index >= 0) {
    LONG_PTR v = 0;
    if (ExtraRange(w, index, sizeof v)) std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // Gives the parent for a child window and the owner for a top-level one.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    // The style goes through LONG, so a set top bit is sign-extended into the wider result.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    default: return 0;
  }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Window* w = WinArg(hwnd);
  if (!w) return 0;
  // The old value is read before anything changes, because it is the return value on success.
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  if (index >= 0) {
    if (!ExtraRange(w, index, sizeof value)) return 0;
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused, and the window keeps the procedure it had.
      if (!value) return 0;
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_STYLE: {
      // Visibility, the minimised state and the child flag change only through their own calls.
      const DWORD fixed = WS_VISIBLE | WS_MINIMIZE | WS_CHILD;
      // For example, a value without WS_VISIBLE leaves a visible window visible, while every other
      // bit takes the new value.
      w->style = (w->style & fixed) | (static_cast<DWORD>(value) & ~fixed);
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); break;
    default: return 0;
  }
  return old;
}

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
  Window* w = WinArg(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    LONG v = 0;
    // The read is only LONG-sized, so an index near the end of the extra bytes can succeed here
    // where the pointer-sized read would return 0.
    if (ExtraRange(w, index, sizeof v)) std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
  Window* w = WinArg(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    if (!ExtraRange(w, index, sizeof value)) return 0;
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  // Negative indexes go through the pointer-sized setter, and its old value is truncated to LONG.
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!WinArg(hwnd)) return FALSE;
  // Success depends entirely on what the window's WM_SETTEXT handler returns.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!WinArg(hwnd) || !buffer || size <= 0) return 0;
  // The buffer starts as an empty string, so a handler that writes nothing still leaves valid
  // text.
  buffer[0] = '\0';
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
  if (!WinArg(hwnd)) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI IsWindow(HWND hwnd) { return Win(hwnd) ? TRUE : FALSE; }

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  Window* w = Win(hwnd);
  // Visibility is decided by IsVisibleChain, not by the window's own WS_VISIBLE bit alone.
  return w && IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = WinArg(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // A window already in the asked state gets no event and no WM_ENABLE. The call still returns the
  // earlier disabled state: enabling an enabled window returns FALSE, and disabling a disabled one
  // returns TRUE.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // The style bit is set before WindowLeaving runs, so the code it calls already sees the window
    // as disabled.
    WindowLeaving(hwnd, Leaving::Disabled);  // a disabled window keeps neither the focus nor the mouse
  }
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd);
  Send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);  // unless losing the focus ended it

  return wasDisabled;
}

BOOL WINAPI IsIconic(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}
