/*
 * Looks up windows behind their handles and answers the questions the rest of the window manager
 * shares: the control state kept on a window, the driver, screen geometry, visibility and
 * disablement along the ancestors, and what the driver is told about top-level windows. Every walk
 * up the parent chain looks each parent up again and stops at a parent handle that no longer names
 * a window. The driver is reached only through Drv, which yields null while no display is open, so
 * the driver bookkeeping at the end does nothing then.
 */
#include "user/UserState.h"

#include <algorithm>

#include "core/Diagnostics.h"
#include "kernel/CodePage.h"
#include "user/Icons.h"

namespace quill::user {

namespace {

SIZE DisplaySize() {
  Drv();  // the display's size is known once it is open
  const RECT& s = U().screen;
  return SIZE{s.right - s.left, s.bottom - s.top};
}

}  // namespace

// The drawing side gets these two functions as plain pointers and calls back through them.
gdi::WindowSide WindowSideForDrawing() { return gdi::WindowSide{&ResolveWindowDc, &DisplaySize}; }

Window* Win(HWND hwnd) { return U().windows.Get(reinterpret_cast<uintptr_t>(hwnd)); }

ControlState* FindControlState(HWND hwnd) {
  Window* w = Win(hwnd);
  return w ? w->control.get() : nullptr;
}

std::shared_ptr<ControlState> HoldControlState(HWND hwnd) {
  Window* w = Win(hwnd);
  return w ? w->control : nullptr;
}

// A stale handle returns false and drops the state passed in.
bool SetControlState(HWND hwnd, std::shared_ptr<ControlState> state) {
  Window* w = Win(hwnd);
  if (!w) return false;
  // The old state is dropped after the slot is cleared, so nothing finds it half destroyed.
  std::shared_ptr<ControlState> old = std::move(w->control);
  w->control = std::move(state);
  return true;
}

Window* WinArg(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w && hwnd) ReportMisuse("a window handle that names no window (destroyed, or not a window's)");
  return w;
}

// The display is opened once per driver: a new current driver triggers Open, starting from
// 1024x768 for the driver to change. A failed Open is not retried for the same driver, and this
// returns null until another driver takes over.
Driver* Drv() {
  Driver* d = CurrentDriver();
  UserState& u = U();
  if (d && d != u.openedDriver) {
    RECT screen{0, 0, 1024, 768};
    u.displayOpen = d->Open(&screen);
    if (u.displayOpen) u.screen = screen;
    u.openedDriver = d;
  }
  // Without a display there is nothing to show windows on or take input from.
  return u.displayOpen ? d : nullptr;
}

// Each rect is in its parent's client coordinates, so every ancestor adds its position plus its
// client offset: a child at (10,10) in a top-level at (100,50) with client at (4,24) starts at
// (114,84).
POINT ScreenOrigin(const Window* w) {
  POINT p{w->rect.left, w->rect.top};
  for (const Window* c = w; c->parent;) {
    const Window* p2 = Win(c->parent);
    if (!p2) break;
    p.x += p2->rect.left + p2->client.left;
    p.y += p2->rect.top + p2->client.top;
    c = p2;
  }
  return p;
}

RECT ScreenWindowRect(const Window* w) {
  POINT o = ScreenOrigin(w);
  return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

RECT ScreenClientRect(const Window* w) {
  POINT o = ScreenOrigin(w);
  return RectOffset(w->client, o.x, o.y);
}

// A stale parent handle ends the walk, so the result is the highest window still reachable.
Window* Root(Window* w) {
  while (w && w->parent) {
    Window* p = Win(w->parent);
    if (!p) break;
    w = p;
  }
  return w;
}

bool IsVisibleChain(const Window* w) {
  for (; w; w = w->parent ? Win(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

bool IsDisabledChain(const Window* w) {
  for (; w; w = w->parent ? Win(w->parent) : nullptr)
    if (w->style & WS_DISABLED) return true;
  return false;
}

bool IsTopLevel(const Window* w) { return w->parent == nullptr; }

std::vector<HWND>& Siblings(Window* w) {
  if (w->parent)
    if (Window* p = Win(w->parent)) return p->children;
  return U().topLevels;
}

// A null ancestor never matches, even for a null hwnd.
bool IsInside(HWND hwnd, HWND ancestor) {
  if (!ancestor) return false;
  for (Window* w = Win(hwnd); w; w = w->parent ? Win(w->parent) : nullptr)
    if (w->hwnd == ancestor) return true;
  return false;
}

TopLevelInfo InfoFor(const Window* w) {
  TopLevelInfo info;
  info.windowRect = ScreenWindowRect(w);
  info.clientRect = ScreenClientRect(w);
  info.visible = (w->style & WS_VISIBLE) != 0;
  info.minimized = w->minimized;
  info.minimizeBox = (w->style & WS_MINIMIZEBOX) != 0;
  info.maximizeBox = (w->style & WS_MAXIMIZEBOX) != 0;
  info.resizable = (w->style & WS_THICKFRAME) != 0;
  // A popup here needs both WS_POPUP and WS_EX_NOACTIVATE.
  info.popup = (w->style & WS_POPUP) && (w->exStyle & WS_EX_NOACTIVATE);
  info.titleUtf8 = cp936::ToUtf8(w->text);
  HICON big = w->iconBig ? w->iconBig : (w->cls ? w->cls->icon : nullptr);
  HICON small = w->iconSmall ? w->iconSmall : (w->cls ? w->cls->iconSmall : nullptr);
  info.icons = DesktopIcons(big, small);
  auto& z = U().topLevels;
  // The index in topLevels, 0 for the top-most; a window missing from the list gets the list's
  // size.
  info.zOrder = static_cast<int>(std::find(z.begin(), z.end(), w->hwnd) - z.begin());
  return info;
}

void UpdateDriverTopLevel(HWND hwnd) {
  Window* w = Win(hwnd);
  Driver* d = Drv();
  if (w && d && IsTopLevel(w)) d->UpdateTopLevel(hwnd, InfoFor(w));
}

void UpdateDriverZOrder() {
  for (HWND h : std::vector<HWND>(U().topLevels)) UpdateDriverTopLevel(h);
}

void PresentAll() {
  Driver* d = Drv();
  if (!d) return;
  for (HWND h : std::vector<HWND>(U().topLevels)) {
    Window* w = Win(h);
    // Only top-level windows with a surface and some damage are presented.
    if (!w || !w->surface || w->surface->damage.Empty()) continue;
    d->Present(h, w->surface->View(), w->surface->damage.Take());
  }
}

}  // namespace quill::user
