// Creating and destroying windows, in the platform's message order: WM_NCCREATE, WM_NCCALCSIZE,
// WM_CREATE, WM_SIZE, WM_MOVE, then showing; on destruction the window is hidden, WM_DESTROY goes
// to the window before its children, and WM_NCDESTROY to the children before the window.
#include <algorithm>

#include "kernel/OutOfMemory.h"
#include "gdi/GdiState.h"
#include "gdi/text/TextEngine.h"
#include "user/Tracked.h"
#include "user/UserState.h"
#include "user/WinEvents.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

namespace {

void SendDestroyTree(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  Window* w = Win(hwnd);
  if (!w) return;
  for (HWND child : std::vector<HWND>(w->children)) {
    if (Window* c = Win(child)) {
      c->destroying = true;
      SendDestroyTree(child);
    }
  }
}

void FreeTree(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return;
  for (HWND child : std::vector<HWND>(w->children)) FreeTree(child);
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  w = Win(hwnd);
  if (!w) return;
  // Told while the window is still in its parent's list, so a listener learns where it was.
  NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd);
  if (!(w = Win(hwnd))) return;
  UserState& u = U();
  auto& siblings = Siblings(w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  PurgeWindow(hwnd);
  gdi::DestroyDcsOfWindow(hwnd);
  ForgetWindow(hwnd);
  bool topLevel = IsTopLevel(w);
  u.windows.Remove(reinterpret_cast<uintptr_t>(hwnd));
  if (topLevel)
    if (Driver* d = Drv()) d->DestroyTopLevel(hwnd);
}

}  // namespace

static HWND CreateWindowExAUnguarded(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                                     int y, int width, int height, HWND parent, HMENU menu,
                                     HINSTANCE instance, LPVOID param) {
  std::shared_ptr<WindowClass> cls = FindClass(className);
  if (!cls) {
    // The standard controls' classes exist from the first time a program asks for them.
    if (EnsureStandardClasses()) cls = FindClass(className);
  }
  if (!cls) return nullptr;
  UserState& u = U();
  Driver* driver = Drv();
  // A top-level window needs a display to live on, and the system's font for its text: without
  // one it would show no text at all, so it is refused, as the display is (the font search
  // has already told the user what to install).
  if (!(style & WS_CHILD) && (!driver || !quill::text::EnsureDefaultFont())) return nullptr;
  HWND owner = nullptr;
  if (style & WS_CHILD) {
    if (!Win(parent)) return nullptr;
  } else if (parent) {
    Window* o = Win(parent);
    if (!o) return nullptr;
    owner = Root(o)->hwnd;
    parent = nullptr;
  }
  if (style & WS_CHILD) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  } else {
    if (x == CW_USEDEFAULT) {
      x = u.screen.left + 26;
      y = u.screen.top + 26;
    }
    if (width == CW_USEDEFAULT) {
      width = std::min(640, static_cast<int>(u.screen.right - u.screen.left));
      height = std::min(480, static_cast<int>(u.screen.bottom - u.screen.top));
    }
    // An overlapped window always has a caption and clips its siblings.
    if (!(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);
  bool visible = (style & WS_VISIBLE) != 0;

  auto win = std::make_unique<Window>();
  win->cls = cls;
  win->proc = cls->proc;
  win->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  win->exStyle = exStyle;
  win->parent = parent;
  win->owner = owner;
  win->rect = RECT{x, y, x + width, y + height};
  win->client = RECT{0, 0, width, height};
  win->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  win->instance = instance;
  win->extra.assign(cls->wndExtra, 0);
  if (!parent) {
    win->surface = std::make_unique<Surface>();
    win->surface->Resize(width, height);
  }
  // Room among its siblings is made before the window exists, so that running out of memory
  // leaves no window half made.
  std::vector<HWND>& siblings = parent ? Win(parent)->children : u.topLevels;
  siblings.reserve(siblings.size() + 1);
  HWND hwnd = reinterpret_cast<HWND>(u.windows.Add(std::move(win)));
  Window* w = Win(hwnd);
  if (!w) return nullptr;  // the window table is full
  w->hwnd = hwnd;
  siblings.insert(siblings.begin(), hwnd);  // a new window starts at the top of its siblings
  // A top-level window the desktop cannot show is a window that could not be created.
  // No message has reached the window yet, so it goes as quietly as it came.
  if (!parent && driver) {
    auto forget = [&] {
      siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
      u.windows.Remove(reinterpret_cast<uintptr_t>(hwnd));
    };
    bool shown = false;
    try {
      shown = driver->CreateTopLevel(hwnd, InfoFor(w));
    } catch (...) {
      forget();
      throw;
    }
    if (!shown) {
      forget();
      return nullptr;
    }
  }

  CREATESTRUCTA cs{param, instance, menu, parent ? parent : owner, height, width, y, x,
                   static_cast<LONG>(style), windowName, className, exStyle};
  // Each message below may end the window; it is looked at again after each one.
  const Tracked<Window> made(hwnd);
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (made) FreeTree(hwnd);
    return nullptr;
  }
  if (!(w = made.get())) return nullptr;
  RECT r = w->rect;
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if (!(w = made.get())) return nullptr;
  w->client = RectOffset(r, -w->rect.left, -w->rect.top);
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!(w = made.get())) return nullptr;
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  if (!(w = made.get())) return nullptr;
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
  if (!made) return nullptr;
  NotifyWinEvent(EVENT_OBJECT_CREATE, hwnd);
  if (visible) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
  UpdateDriverTopLevel(hwnd);
  return made ? hwnd : nullptr;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  return quill::OrFailure<HWND>(nullptr, [&] { return CreateWindowExAUnguarded(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param); });
}

static BOOL DestroyWindowUnguarded(HWND hwnd) {
  Window* w = WinArg(hwnd);
  if (!w) return FALSE;
  if (w->destroying) return TRUE;  // already on its way out (a WM_DESTROY handler asked again)
  w->destroying = true;
  UserState& u = U();

  // Windows owned by this one go first, as the platform does.
  std::vector<HWND> owned;
  for (HWND t : u.topLevels)
    if (Window* o = Win(t); o && o->owner == hwnd) owned.push_back(t);
  for (HWND t : owned) DestroyWindow(t);

  // Hiding first deactivates a top-level and repaints what lay beneath a child.
  const Tracked<Window> self(hwnd);
  if (self && (self->style & WS_VISIBLE))
    SetPos(hwnd, nullptr, 0, 0, 0, 0,
           SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!self) return TRUE;
  WindowLeaving(hwnd, Leaving::Destroyed);

  SendDestroyTree(hwnd);
  bool topLevel = self && IsTopLevel(self.get());
  FreeTree(hwnd);
  if (topLevel) UpdateDriverZOrder();
  return TRUE;
}

namespace {

// A destruction cut short leaves what is still alive destroyable by a later call.
void ForgetDestroying(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return;
  w->destroying = false;
  for (HWND child : w->children) ForgetDestroying(child);
}

}  // namespace

BOOL WINAPI DestroyWindow(HWND hwnd) {
  return quill::OrFailure<BOOL>(FALSE, [&] {
    try {
      return DestroyWindowUnguarded(hwnd);
    } catch (...) {
      ForgetDestroying(hwnd);
      throw;
    }
  });
}
