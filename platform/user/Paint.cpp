// Update regions and painting: invalidation (spreading to children unless the parent clips them),
// validation, WM_PAINT for the queue when it is otherwise idle (parents before children, lower
// siblings before higher ones, so a transparent window paints after what lies beneath it), the
// immediate updates of UpdateWindow and RedrawWindow, and BeginPaint/EndPaint.
//
// Sections: [update regions] [finding work] [immediate updates] [public calls] [BeginPaint]
#include <algorithm>

#include "core/Diagnostics.h"
#include "gdi/GdiState.h"
#include "user/Tracked.h"
#include "user/UserState.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

namespace {

// Window coordinates start at the window's top-left, so a window at (100,50)-(400,250) gives
// (0,0)-(300,200).
RECT WholeWindow(const Window* w) {
  return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
}

// True when the client rectangle falls short of the whole window on any side, i.e. there is a
// frame; a client of (0,0)-(300,200) in a 300x200 window means no non-client area.
bool HasNonClient(const Window* w) {
  RECT whole = WholeWindow(w);
  return w->client.left > 0 || w->client.top > 0 || w->client.right < whole.right ||
         w->client.bottom < whole.bottom;
}

// RDW_ALLCHILDREN wins; otherwise children take part unless RDW_NOCHILDREN is given or the parent
// clips them with WS_CLIPCHILDREN, and then they keep their own update regions.
bool ChildrenIncluded(const Window* w, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  return !(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN);
}

// Only the window's own state counts; a child needing paint does not make its parent need it.
bool NeedsPaintSelf(const Window* w) { return !w->update.Empty() || w->framePending; }

}  // namespace

// [update regions] --------------------------------------------------------------------------------

namespace quill::user {

bool NeedsPaint(const Window* w) { return NeedsPaintSelf(w); }

// windowRegion is in hwnd's window coordinates; null means the client area, or the whole window
// with RDW_FRAME. Invalidation adds only the client part to update and marks the frame apart;
// validation subtracts the whole region. The client part is then carried down to included
// children, in each child's window coordinates.
void InvalidateWindow(HWND hwnd, const RectSet* windowRegion, UINT flags) {
  Window* w = Win(hwnd);
  // A window that is not visible has no update region; showing it invalidates it whole.
  if (!w || !IsVisibleChain(w)) return;
  RectSet region = windowRegion ? *windowRegion : RectSet((flags & RDW_FRAME) ? WholeWindow(w) : w->client);
  // Clipped to the window, so an oversized rectangle adds nothing outside it.
  region.Intersect(WholeWindow(w));
  RectSet clientPart = region;
  clientPart.Intersect(w->client);
  if (flags & RDW_INVALIDATE) {
    w->update.Add(clientPart);
    // Erasing is asked for only when some client area was actually added.
    if (flags & RDW_ERASE && !clientPart.Empty()) w->erasePending = true;
    if ((flags & RDW_FRAME) && HasNonClient(w)) {
      RectSet frame = region;
      frame.Subtract(w->client);
      // A region lying inside the client leaves an empty frame part, so framePending is left as it
      // was.
      if (!frame.Empty()) w->framePending = true;
    }
  }
  if (flags & RDW_VALIDATE) {
    w->update.Subtract(region);
    if (flags & RDW_NOFRAME) w->framePending = false;
    // With nothing left to paint there is nothing to erase either.
    if ((flags & RDW_NOERASE) || w->update.Empty()) w->erasePending = false;
  }
  if (!ChildrenIncluded(w, flags)) return;
  // A copy of the list is walked and the parent looked up again for each child, so the loop does
  // not rely on the parent's record or its children staying as they were across the recursive
  // calls.
  for (HWND child : std::vector<HWND>(w->children)) {
    Window* c = Win(child);
    w = Win(hwnd);
    // Only the child's own WS_VISIBLE is tested here; the recursive call tests the whole chain
    // again.
    if (!c || !w || !(c->style & WS_VISIBLE)) continue;
    RectSet sub = clientPart;
    // A child's rect is in the parent's client coordinates, so the client origin and the child's
    // position are subtracted: with client at (4,24) and child at (10,10), the parent's point
    // (20,40) becomes (6,6).
    sub.Offset(-(w->client.left + c->rect.left), -(w->client.top + c->rect.top));
    // Clipped to the whole child, so with RDW_FRAME passed down the child's own frame can be
    // marked too.
    sub.Intersect(WholeWindow(c));
    if (!sub.Empty()) InvalidateWindow(child, &sub, flags);
  }
}

// [finding work] ----------------------------------------------------------------------------------

namespace {

// Depth first: a window needing paint is returned before its children, and children are searched
// from the back of the list (the bottom-most, since front() is top-most), so lower siblings come
// first. A window without WS_VISIBLE hides its whole subtree; with a filter, only filter or its
// descendants are returned.
HWND SearchPaint(HWND hwnd, HWND filter) {
  Window* w = Win(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  if (NeedsPaintSelf(w) && (!filter || IsInside(hwnd, filter))) return hwnd;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (HWND found = SearchPaint(*it, filter)) return found;
  return nullptr;
}

}  // namespace

// Top-level windows are tried front to back; a minimized one is skipped with everything inside it.
HWND FindWindowToPaint(HWND filter) {
  for (HWND top : U().topLevels) {
    Window* w = Win(top);
    if (!w || w->minimized) continue;
    if (HWND found = SearchPaint(top, filter)) return found;
  }
  return nullptr;
}

}  // namespace quill::user

// [immediate updates] -----------------------------------------------------------------------------

namespace {

// Frame and background without WM_PAINT: WM_NCPAINT for a pending frame, then WM_ERASEBKGND with a
// paint DC clipped to the update region. Each flag is cleared before its send, and update itself
// is left, so WM_PAINT still follows later.
void EraseNow(HWND hwnd) {
  const Tracked<Window> self(hwnd);
  Window* w = self.get();
  if (!w) return;
  if (w->framePending) {
    w->framePending = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    // The window procedure may have destroyed the window during WM_NCPAINT.
    if (!(w = self.get())) return;
  }
  if (w->erasePending) {
    w->erasePending = false;
    RectSet region = w->update;
    // update is in window coordinates and the DC's clip in client coordinates: update
    // (4,24)-(54,74) with client at (4,24) becomes (0,0)-(50,50).
    region.Offset(-w->client.left, -w->client.top);
    gdi::ScopedWindowDc dc(hwnd, false, gdi::DcKind::Paint, &region);
    SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
  }
}

// Paints hwnd now if it has pending work, then its children bottom to top when included.
void UpdateNow(HWND hwnd, UINT flags, bool allChildren) {
  const Tracked<Window> self(hwnd);
  Window* w = self.get();
  // Same tests as FindWindowToPaint: a hidden ancestor or a minimized top-level means nothing is
  // painted now.
  if (!w || !IsVisibleChain(w) || Root(w)->minimized) return;
  if (NeedsPaintSelf(w)) {
    // RDW_UPDATENOW sends WM_PAINT; otherwise (RDW_ERASENOW) only the frame and background are
    // done.
    if (flags & RDW_UPDATENOW)
      SendMessageA(hwnd, WM_PAINT, 0, 0);
    else
      EraseNow(hwnd);
  }
  if (!(w = self.get())) return;
  // UpdateWindow passes allChildren and descends regardless of the flags and WS_CLIPCHILDREN.
  if (!allChildren && !ChildrenIncluded(w, flags)) return;
  // A reversed copy: children paint bottom to top, and the sends cannot disturb the walk.
  std::vector<HWND> children(w->children.rbegin(), w->children.rend());
  for (HWND c : children) UpdateNow(c, flags, allChildren);
}

// Invalidates or validates `rect` of the window's client area (all of it for a null rect).
void InvalidateClientArea(const Window* w, const RECT* rect, UINT flags) {
  if (!rect) {
    InvalidateWindow(w->hwnd, nullptr, flags);
    return;
  }
  // rect is in client coordinates; with client at (4,24), (0,0)-(10,10) becomes (4,24)-(14,34) in
  // window coordinates.
  RectSet region(RectOffset(*rect, w->client.left, w->client.top));
  InvalidateWindow(w->hwnd, &region, flags);
}

}  // namespace

// [public calls] ----------------------------------------------------------------------------------

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  UINT flags = RDW_INVALIDATE | (erase ? RDW_ERASE : 0);
  // A null window invalidates every top-level window whole, frame and all children included.
  if (!hwnd) {
    for (HWND top : std::vector<HWND>(U().topLevels))
      InvalidateWindow(top, nullptr, flags | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
  }
  Window* w = WinArg(hwnd);
  if (!w) return FALSE;
  InvalidateClientArea(w, rect, flags);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = WinArg(hwnd);
  if (!w) return FALSE;
  // RDW_NOCHILDREN: validating a parent leaves its children's update regions untouched.
  UINT flags = RDW_VALIDATE | RDW_NOCHILDREN;
  InvalidateClientArea(w, rect, flags);
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  RectSet region = w->update;
  region.Intersect(w->client);
  bool any = !region.Empty();
  // The bounds of the client part of update, in client coordinates; an empty rectangle when there
  // is none.
  if (rect) *rect = any ? RectOffset(region.Bounds(), -w->client.left, -w->client.top) : RECT{0, 0, 0, 0};
  if (any && erase && w->erasePending) EraseNow(hwnd);
  return any ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  if (!WinArg(hwnd)) return FALSE;
  // WM_PAINT for this window and every descendant needing it, parents before children.
  UpdateNow(hwnd, RDW_UPDATENOW, true);
  return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  Window* w = WinArg(hwnd);
  if (!w || region) return FALSE;  // the program passes rectangles, never regions
  // Both flags go to one InvalidateWindow call, which applies invalidation and then validation.
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
    if (rect) {
      RectSet r(RectOffset(*rect, w->client.left, w->client.top));
      InvalidateWindow(hwnd, &r, flags);
    } else {
      InvalidateWindow(hwnd, nullptr, flags);
    }
  }
  // Children are included here only as the flags and WS_CLIPCHILDREN allow.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateNow(hwnd, flags, false);
  return TRUE;
}

// [BeginPaint] ------------------------------------------------------------------------------------

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = WinArg(hwnd);
  // Kept to find the window again after WM_NCPAINT, since w may then be stale.
  const Tracked<Window> self(hwnd);
  if (!w || !ps) return nullptr;
  if (w->framePending) {
    w->framePending = false;
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = self.get())) return nullptr;
  }
  RectSet region = w->update;
  region.Intersect(w->client);
  region.Offset(-w->client.left, -w->client.top);
  // update is emptied whole, so FindWindowToPaint no longer picks this window unless its frame is
  // marked again.
  w->update.Clear();
  bool erase = w->erasePending;
  w->erasePending = false;
  HDC hdc = gdi::CreateWindowDc(hwnd, false, gdi::DcKind::Paint, &region);
  *ps = PAINTSTRUCT{};
  ps->hdc = hdc;
  // rcPaint is the bounds of what was pending, in client coordinates; empty when nothing was.
  ps->rcPaint = region.Empty() ? RECT{0, 0, 0, 0} : region.Bounds();
  // fErase is TRUE when WM_ERASEBKGND returned zero, telling the painter the background still
  // needs erasing.
  if (erase) ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  gdi::Dc* dc = gdi::DcOf(ps->hdc);
  if (!dc) {
    // After DestroyWindow the paint DC is already gone with its window; anything else is a slip.
    if (Win(hwnd)) ReportMisuse("EndPaint without a matching BeginPaint (or called twice)");
    return FALSE;
  }
  // The DC must be a BeginPaint DC given for this very window.
  if (dc->kind != gdi::DcKind::Paint || dc->hwnd != hwnd) {
    ReportMisuse("EndPaint with a DC that BeginPaint did not give for this window");
    return FALSE;
  }
  return gdi::DestroyDc(ps->hdc) ? TRUE : FALSE;
}
