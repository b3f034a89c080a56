// The default window procedure: the behaviour every window has unless its procedure handles the
// message itself.
#include <utility>
#include <algorithm>
#include <cstring>
#include <string>

#include "gdi/GdiState.h"
#include "kernel/CodePage.h"
#include "user/Tracked.h"
#include "user/UserState.h"
#include "user/WinEvents.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

namespace {

// WM_CONTEXTMENU's point when the keyboard asked for the menu: x and y both -1.
const LPARAM kFromKeyboard = -1;

LRESULT OnSetText(HWND hwnd, LPCSTR text) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  w->text = text ? text : "";
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd);
  if (Win(hwnd) && IsTopLevel(Win(hwnd))) {
    UpdateDriverTopLevel(hwnd);
    RedrawFrameNow(hwnd);
  }
  return TRUE;
}

LRESULT OnGetText(Window* w, WPARAM size, LPSTR buffer) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min(w->text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnEraseBackground(HWND hwnd, HDC hdc) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  HBRUSH brush = w->cls->background;
  COLORREF color;
  // A class without a brush, or with the null brush, erases nothing.
  if (!brush || !gdi::BrushColor(brush, &color)) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(hdc, &r, brush);
  return 1;
}

LRESULT OnSetIcon(HWND hwnd, WPARAM which, HICON icon) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  HICON& slot = which == ICON_BIG ? w->iconBig : w->iconSmall;
  HICON old = std::exchange(slot, icon);
  if (IsTopLevel(w)) {
    UpdateDriverTopLevel(hwnd);
    RedrawFrameNow(hwnd);
  }
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnSysCommand(HWND hwnd, WPARAM cmd) {
  switch (cmd & 0xFFF0) {
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    default: break;  // SC_MOVE by keyboard and maximising are not offered
  }
  return 0;
}

LRESULT OnNcLButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UserState& u = U();
  switch (hit) {
    case HTCAPTION: {
      POINT o = ScreenOrigin(w);
      u.tracking = NcTracking{hwnd, HTCAPTION, false, POINT{pt.x - o.x, pt.y - o.y}};
      break;
    }
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON: {
      // A caption button acts when the button is released over it; a disabled one does nothing.
      if (hit == HTMAXBUTTON && !(w->style & WS_MAXIMIZEBOX)) break;
      if (hit == HTMINBUTTON && !(w->style & WS_MINIMIZEBOX)) break;
      u.tracking = NcTracking{hwnd, static_cast<int>(hit), true, POINT{0, 0}};
      RedrawFrameNow(hwnd);
      break;
    }
    default:
      break;
  }
  return 0;
}

// The pointer's shape: the parent has the first say over its children's; then the window under
// the pointer shows its class cursor over its client area (none: the shape stays as it is) and
// the arrow over its frame. A parent asked on behalf of a child leaves the choice to the child.
LRESULT OnSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const Tracked<Window> self(hwnd);
  Window* w = self.get();
  if (!w) return FALSE;
  if (HWND parent = w->parent) {
    if (SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (!(w = self.get())) return FALSE;
  }
  if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
  if (static_cast<short>(LOWORD(lParam)) == HTCLIENT) {
    if (!w->cls || !w->cls->cursor) return FALSE;
    SetCursor(w->cls->cursor);
    return TRUE;
  }
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return TRUE;
}

LRESULT OnCtlColor(UINT msg, HDC hdc) {
  bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE));
}

// An input method's result reaches the window as WM_IME_CHAR, one message per character of the
// code page (a double-byte character with its lead byte high).
void TypeImeResult(HWND hwnd) {
  HIMC context = ImmGetContext(hwnd);
  const LONG length = ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0);
  std::string result(static_cast<size_t>(std::max<LONG>(length, 0)), '\0');
  if (!result.empty()) ImmGetCompositionStringA(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(result.size()));
  ImmReleaseContext(hwnd, context);
  const Tracked<Window> self(hwnd);
  for (size_t at = 0; at < result.size() && self;) {
    const size_t n = cp936::CharLength(result, at);
    const auto byte = [&](size_t i) { return static_cast<WPARAM>(static_cast<unsigned char>(result[i])); };
    SendMessageA(hwnd, WM_IME_CHAR, n == 2 ? (byte(at) << 8) | byte(at + 1) : byte(at), 1);
    at += n;
  }
}

// WM_IME_CHAR becomes what typing the character gives an ANSI window: WM_CHAR with its single
// byte, or with its lead byte and then its trail byte.
void ImeCharToChars(HWND hwnd, WPARAM character, LPARAM lParam) {
  const Tracked<Window> self(hwnd);
  if (character > 0xFF) {
    SendMessageA(hwnd, WM_CHAR, (character >> 8) & 0xFF, lParam);
    if (!self) return;
  }
  SendMessageA(hwnd, WM_CHAR, character & 0xFF, lParam);
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const Tracked<Window> self(hwnd);
  Window* w = self.get();
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName && reinterpret_cast<uintptr_t>(cs->lpszName) > 0xFFFF) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      RECT in = NcInsets(w->style, w->exStyle);
      r->left += in.left;
      r->top += in.top;
      r->right = std::max(r->left, r->right - in.right);
      r->bottom = std::max(r->top, r->bottom - in.bottom);
      return 0;
    }
    case WM_NCHITTEST: return NcHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: PaintNonClient(hwnd); return 0;
    case WM_NCACTIVATE:
      w->ncActive = wParam != 0;
      RedrawFrameNow(hwnd);
      return TRUE;
    case WM_ACTIVATE:
      // Activation gives the window the focus unless something inside it already has it.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && !IsInside(U().focus, hwnd)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->parent) {
        LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETTEXT: return OnSetText(hwnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT: return OnGetText(w, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return OnEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND: return OnSysCommand(hwnd, wParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1 << 29)))
        SendMessageA(Root(w)->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      else if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 && !(lParam & (1 << 29)))
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), kFromKeyboard);
      return 0;
    case WM_KEYUP:
      // The Menu key asks for the context menu when it is released, as Shift+F10 does when typed.
      if (wParam == VK_APPS) SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), kFromKeyboard);
      return 0;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) TypeImeResult(hwnd);
      return 0;
    case WM_IME_CHAR:
      ImeCharToChars(hwnd, wParam & 0xFFFF, lParam);
      return 0;
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(hwnd, wParam, lParam);
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                   MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
      if (w->parent) return SendMessageA(w->parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_SETCURSOR: return OnSetCursor(hwnd, wParam, lParam);
    case WM_SETICON: return OnSetIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      if (!(wp->flags & SWP_NOMOVE))
        SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
      if (!(wp->flags & SWP_NOSIZE) && (w = self.get()))
        SendMessageA(hwnd, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                     MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
      return 0;
    }
    case WM_CANCELMODE:
      if (U().tracking.hwnd == hwnd) U().tracking = NcTracking{};
      if (U().capture == hwnd) ReleaseCapture();
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
      return OnCtlColor(msg, reinterpret_cast<HDC>(wParam));
    default:
      return 0;
  }
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}
