// Window positions, sizes, Z order and visibility, and coordinate conversion.
//
// Sections: [SetWindowPos] [ShowWindow] [rectangles] [coordinates]
#include <algorithm>

#include "kernel/OutOfMemory.h"
#include "gdi/GdiState.h"
#include "user/Tracked.h"
#include "user/UserState.h"
#include "user/WinEvents.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

// [SetWindowPos] ----------------------------------------------------------------------------------

namespace {

// Moves hwnd within its siblings; true when its place changed.
bool Restack(Window* w, HWND insertAfter) {
  // Works on the list that holds the window. The front of that list is the top of the Z order.
  auto& list = Siblings(w);
  auto it = std::find(list.begin(), list.end(), w->hwnd);
  if (it == list.end()) return false;
  size_t oldIndex = it - list.begin();
  // The four special values are handled below; any other value must name a sibling.
  if (insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
      insertAfter != HWND_NOTOPMOST) {
    // Placing a window after itself, or after a window that is no sibling, changes nothing.
    if (insertAfter == w->hwnd || std::find(list.begin(), list.end(), insertAfter) == list.end())
      return false;
  }
  list.erase(it);
  if (insertAfter == HWND_BOTTOM) {
    list.push_back(w->hwnd);
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    // TOPMOST and NOTOPMOST are treated exactly like TOP: the window goes to the front.
    list.insert(list.begin(), w->hwnd);
  } else {
    // The sibling is searched for again because the erase above may have shifted its position.
    list.insert(std::find(list.begin(), list.end(), insertAfter) + 1, w->hwnd);
  }
  // Reports whether the index actually moved. With [A,B,C], placing A after B gives [B,A,C] and
  // returns true, while moving A to TOP leaves it at index 0 and returns false.
  return static_cast<size_t>(std::find(list.begin(), list.end(), w->hwnd) - list.begin()) != oldIndex;
}

}  // namespace

namespace quill::user {

BOOL SetPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // The messages sent on the way may end the window; it is looked at again after each one.
  const Tracked<Window> self(hwnd);
  Window* w = self.get();
  if (!w) return FALSE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // The handler may rewrite the WINDOWPOS, so both the flags and the place and size used below are
  // taken from wp, not from the arguments.
  if (!(flags & SWP_NOSENDCHANGING)) {
    SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = self.get())) return FALSE;
    flags = wp.flags;
  }
  // Both the old rectangle and the old visibility are captured before any change, because the
  // repaint and the events below compare against them.
  const RECT oldRect = w->rect;
  const bool wasVisible = IsVisibleChain(w);
  RECT newRect = oldRect;
  // Added in 64 bits and held to the int range, so extreme places and sizes cannot overflow.
  auto held = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // A move keeps the old size. For example, rect 10,10,110,60 moved to 50,20 becomes 50,20,150,70.
  if (!(flags & SWP_NOMOVE))
    newRect = RECT{wp.x, wp.y, held(int64_t{wp.x} + (oldRect.right - oldRect.left)),
                   held(int64_t{wp.y} + (oldRect.bottom - oldRect.top))};
  // A negative width or height becomes 0, and the size counts from the new left and top, moved or
  // not.
  if (!(flags & SWP_NOSIZE)) {
    newRect.right = held(int64_t{newRect.left} + std::max(wp.cx, 0));
    newRect.bottom = held(int64_t{newRect.top} + std::max(wp.cy, 0));
  }
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                     (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  // The pixels for the new size come first, before anything changes: a window whose new size
  // cannot be had keeps its old one, and the call fails.
  if (sized && w->surface) {
    gdi::DetachBitmapsFromWindows();  // a capture not yet copied keeps the pixels of before
    w->surface->Resize(newRect.right - newRect.left, newRect.bottom - newRect.top);
  }
  // The visibility bits change before the restack and the new rectangle, so the later
  // IsVisibleChain call sees the new state.
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  const bool restacked = !(flags & SWP_NOZORDER) && Restack(w, wp.hwndInsertAfter);
  w->rect = newRect;
  // The client area is recomputed only when the size or the frame changed; a plain move keeps its
  // client offsets.
  if (sized || (flags & SWP_FRAMECHANGED)) {
    RECT r = newRect;
    SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    if (!(w = self.get())) return FALSE;
    // The client area is stored relative to the window's own rectangle. For example, rect
    // 100,100,300,200 with a calculated 104,124,296,196 gives client 4,24,196,96.
    w->client = RECT{held(int64_t{r.left} - newRect.left), held(int64_t{r.top} - newRect.top),
                     held(int64_t{r.right} - newRect.left), held(int64_t{r.bottom} - newRect.top)};
  }
  const bool isVisible = IsVisibleChain(w);
  const bool topLevel = IsTopLevel(w);

  // SWP_NOREDRAW skips every invalidation, but the size, place and messages below still go ahead.
  if (!(flags & SWP_NOREDRAW)) {
    const bool changed = moved || sized || restacked || wasVisible != isVisible || (flags & SWP_FRAMECHANGED);
    if (topLevel) {
      // A top-level window has its own surface: moving it keeps its pixels.
      if (isVisible && (sized || !wasVisible || (flags & SWP_FRAMECHANGED)))
        InvalidateWindow(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    } else if (changed && (wasVisible || isVisible)) {
      // What the child covered and now covers is repainted by its parent and the siblings there.
      if (Window* p = Win(w->parent)) {
        // Both the area the child left and the area it now covers are invalidated in the parent,
        // after being shifted by the parent's client offset.
        RectSet area;
        if (wasVisible) area.Add(oldRect);
        if (isVisible) area.Add(newRect);
        area.Offset(p->client.left, p->client.top);
        InvalidateWindow(p->hwnd, &area, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      }
      if (isVisible)
        InvalidateWindow(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
  }

  // Invalidation may have ended the window, so it is checked again before the final message.
  if (!(w = self.get())) return FALSE;
  wp.x = newRect.left;
  wp.y = newRect.top;
  wp.cx = newRect.right - newRect.left;
  wp.cy = newRect.bottom - newRect.top;
  // Tells the window what really changed. A call without SWP_NOMOVE that leaves the window in
  // place has SWP_NOMOVE added.
  wp.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // A window that ended inside WM_WINDOWPOSCHANGED still counts as a successful call.
  if (!(w = self.get())) return TRUE;
  // A show or hide event is raised only when the window's own WS_VISIBLE bit differs from the
  // visibility captured before the change.
  if (wasVisible != ((w->style & WS_VISIBLE) != 0)) NotifyWinEvent(wasVisible ? EVENT_OBJECT_HIDE : EVENT_OBJECT_SHOW, hwnd);
  if (!self) return TRUE;

  // After a restack the driver gets the whole Z order; otherwise it gets just this window.
  if (topLevel) {
    if (restacked)
      UpdateDriverZOrder();
    else
      UpdateDriverTopLevel(hwnd);
    // Only a newly shown window activates, and only when SWP_NOACTIVATE is absent. ShowWindow
    // always passes that flag and activates by itself.
    if ((flags & SWP_SHOWWINDOW) && !wasVisible && !(flags & SWP_NOACTIVATE))
      ActivateTopLevel(hwnd, WA_ACTIVE);
    if ((flags & SWP_HIDEWINDOW) && wasVisible) WindowLeaving(hwnd, Leaving::Hidden);
  } else if (wasVisible && !isVisible) {
    WindowLeaving(hwnd, Leaving::Hidden);
  }
  return TRUE;
}

}  // namespace quill::user

// The public entry points route through OrFailure, with FALSE as the value they fail with.
static BOOL SetWindowPosUnguarded(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return SetPos(hwnd, insertAfter, x, y, cx, cy, flags);
}

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return quill::OrFailure<BOOL>(FALSE, [&] { return SetWindowPosUnguarded(hwnd, insertAfter, x, y, cx, cy, flags); });
}

static BOOL MoveWindowUnguarded(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // Moving keeps the Z order and never activates. A repaint of FALSE becomes SWP_NOREDRAW.
  return SetPos(hwnd, nullptr, x, y, width, height,
                SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return quill::OrFailure<BOOL>(FALSE, [&] { return MoveWindowUnguarded(hwnd, x, y, width, height, repaint); });
}

// [ShowWindow] ------------------------------------------------------------------------------------

namespace {

// Only a top-level window can be minimised, and only once. WM_SIZE carries no size here.
void Minimize(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w || w->minimized || !IsTopLevel(w)) return;
  w->minimized = true;
  w->style |= WS_MINIMIZE;
  SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  UpdateDriverTopLevel(hwnd);
  // The desktop activates another application's window when ours goes to the taskbar.
  WindowLeaving(hwnd, Leaving::Minimized);
}

void Restore(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w || !w->minimized) return;
  w->minimized = false;
  w->style &= ~WS_MINIMIZE;
  // Sends the client size kept from before the minimise, then repaints everything.
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  InvalidateWindow(hwnd, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  UpdateDriverTopLevel(hwnd);
}

}  // namespace

BOOL WINAPI ShowWindow(HWND hwnd, int cmd) {
  const Tracked<Window> self(hwnd);
  Window* w = self.get();
  if (!w) return FALSE;
  // The return value is this earlier state of the window's own visibility bit.
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  const bool topLevel = IsTopLevel(w);
  // Activation is the default only for top-level windows, and the commands below can turn it off.
  bool activate = topLevel, restore = false, minimize = false;
  switch (cmd) {
    case SW_HIDE:
      // Hiding a hidden window sends nothing and returns FALSE.
      if (!wasVisible) return FALSE;
      SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetPos(hwnd, nullptr, 0, 0, 0, 0,
             SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      minimize = true;
      activate = false;
      break;
    case SW_SHOWNA:
      activate = false;
      break;
    case SW_SHOWNOACTIVATE:
      activate = false;
      restore = true;
      break;
    case SW_SHOW:
      break;
    // The maximise command is handled as a restore.
    default:  // SW_SHOWNORMAL, SW_RESTORE, SW_SHOWDEFAULT, SW_SHOWMAXIMIZED
      restore = true;
      break;
  }
  // WM_SHOWWINDOW goes before the style change, and only when the window was hidden.
  if (!wasVisible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    SetPos(hwnd, nullptr, 0, 0, 0, 0,
           SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (minimize) Minimize(hwnd);
  if (restore) Restore(hwnd);
  // The window is checked again because the messages above may have ended it. A minimised window
  // is never activated.
  if (activate && self && !self->minimized) ActivateTopLevel(hwnd, WA_ACTIVE);
  return wasVisible;
}

// [rectangles] ------------------------------------------------------------------------------------

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Win(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ScreenWindowRect(w);
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Win(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  // Grows the rectangle outward by the frame insets. For example, insets 4,24,4,4 turn 0,0,200,100
  // into -4,-24,204,104.
  RECT in = NcInsets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

// [coordinates] -----------------------------------------------------------------------------------

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = Win(hwnd);
  if (!w || !point) return FALSE;
  // Converts by adding the screen position of the client origin.
  RECT c = ScreenClientRect(w);
  point->x += c.left;
  point->y += c.top;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = Win(hwnd);
  if (!w || !point) return FALSE;
  RECT c = ScreenClientRect(w);
  point->x -= c.left;
  point->y -= c.top;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  // A null window stands for the screen, whose offset is 0.
  POINT a{0, 0}, b{0, 0};
  if (from && !ClientToScreen(from, &a)) return 0;
  if (to && !ClientToScreen(to, &b)) return 0;
  // For example, from's client origin at 100,50 and to's at 30,20 give dx 70 and dy 30.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The offsets are packed as 16-bit words, low for dx and high for dy, so a negative offset keeps
  // only its low 16 bits.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}
