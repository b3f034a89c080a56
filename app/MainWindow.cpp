/*
 * Registers the main window class once per process and creates the window, storing the host
 * pointer in its user data during WM_NCCREATE so every later message reaches the same host. The
 * procedure hands WM_COMMAND notifications and colour requests back to the Control found by the
 * child's handle. It remembers which child had the focus when the window is deactivated and
 * restores it on WM_SETFOCUS, falling back to the first control of the tab order. It destroys the
 * window on close and tells the host of WM_NCDESTROY before default processing.
 */
#include "app/MainWindow.h"

namespace {

constexpr char kClassName[] = "QuillmarkMainWindow";

// The remembered focus is cleared before use, so it is restored once and only if it still names a
// live child of this window.
void GiveFocusOnActivation(MainWindowHost& host, HWND window) {
  WindowRecord& record = host.Record();
  HWND remembered = record.rememberedFocus;
  record.rememberedFocus = nullptr;
  if (remembered && IsWindow(remembered) && IsChild(window, remembered)) {
    SetFocus(remembered);
    return;
  }
  if (Control* first = host.Keyboard().FirstInTabOrder()) SetFocus(first->Window());
}

// The host, kept in the window's user data from WM_NCCREATE on.
MainWindowHost* HostOf(HWND hwnd, UINT message, LPARAM lParam) {
  // Messages sent before WM_NCCREATE find no user data yet, and fall through to DefWindowProcA
  // below.
  if (message == WM_NCCREATE) {
    auto* host = static_cast<MainWindowHost*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
    return host;
  }
  return reinterpret_cast<MainWindowHost*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MainWindowHost* host = HostOf(hwnd, message, lParam);
  if (!host) return DefWindowProcA(hwnd, message, wParam, lParam);
  WindowRecord& record = host->Record();
  switch (message) {
    case WM_COMMAND:
      // A control's notification goes back to the control, which raises its own event.
      if (Control* control = record.FindControl(reinterpret_cast<HWND>(lParam))) control->OnNotify(HIWORD(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // A control that answers with a brush colours itself; with no matching control or a null
      // brush, default processing picks the colours.
      if (Control* control = record.FindControl(reinterpret_cast<HWND>(lParam)))
        if (HBRUSH brush = control->OnControlColour(reinterpret_cast<HDC>(wParam)))
          return reinterpret_cast<LRESULT>(brush);
      break;
    case WM_SETFOCUS:
      GiveFocusOnActivation(*host, hwnd);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Only a focused child is remembered; focus outside this window leaves the previous value
        // in place.
        if (focus && IsChild(hwnd, focus)) record.rememberedFocus = focus;
      }
      break;
    case WM_CLOSE:
      // Neither close query has a handler, so the close always goes ahead.
      DestroyWindow(hwnd);
      return 0;
    case WM_NCDESTROY:
      // The host hears of it first, then default processing still runs because of the break.
      host->MainWindowGone(hwnd);
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

HWND CreateMainWindow(const WindowDefinition& definition, MainWindowHost& host) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc{};
  // The class is registered only the first time, so only that first definition decides the class
  // background brush.
  if (!GetClassInfoExA(instance, kClassName, &wc)) {
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = definition.backColour == kButtonFaceColour ? GetSysColorBrush(COLOR_BTNFACE) : nullptr;
    wc.lpszClassName = kClassName;
    if (!RegisterClassExA(&wc)) return nullptr;
  }

  // The style has no WS_VISIBLE, so the window starts hidden until the shell shows it.
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (definition.controlBox) style |= WS_SYSMENU;
  if (definition.minimiseButton) style |= WS_MINIMIZEBOX;
  if (definition.maximiseButton) style |= WS_MAXIMIZEBOX;
  // Without a fixed single border the window gets a sizing frame.
  if (!definition.fixedSingleBorder) style |= WS_THICKFRAME;

  int width = definition.outerWidth, height = definition.outerHeight;
  int left = definition.storedLeft, top = definition.storedTop;
  if (definition.centred) {
    // Integer division truncating toward zero; a screen smaller than the window gives negative places.
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  HWND window = CreateWindowExA(WS_EX_APPWINDOW, kClassName, definition.title, style, left, top, width, height,
                                nullptr, nullptr, instance, &host);
  if (!window) return nullptr;

  RECT r;
  GetWindowRect(window, &r);
  // The size is forced again only when the created window differs from the outer size asked for;
  // its place stays as it is.
  if (r.right - r.left != width || r.bottom - r.top != height)
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return window;
}
