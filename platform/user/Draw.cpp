// USER's drawing helpers: rectangles with brushes, 3-D edges and the focus rectangle.
#include "gdi/GdiState.h"
#include "windows.h"

using namespace quill;

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect || !gdi::DcArg(hdc)) return 0;
  COLORREF c;
  if (!gdi::BrushColor(brush, &c)) return gdi::ObjArg(brush) && gdi::Obj(brush, gdi::ObjKind::Brush) ? 1 : 0;
  gdi::FillLogical(hdc, *rect, c);
  return 1;
}

int WINAPI FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
  if (!r || !gdi::DcArg(hdc)) return 0;
  COLORREF c;
  if (!gdi::BrushColor(brush, &c)) return gdi::ObjArg(brush) && gdi::Obj(brush, gdi::ObjKind::Brush) ? 1 : 0;
  if (RectEmpty(*r)) return 1;
  gdi::DcCanvas canvas(hdc);
  if (!canvas.Ok()) return 1;
  canvas->Fill(RECT{r->left, r->top, r->right, r->top + 1}, c);
  canvas->Fill(RECT{r->left, r->bottom - 1, r->right, r->bottom}, c);
  canvas->Fill(RECT{r->left, r->top, r->left + 1, r->bottom}, c);
  canvas->Fill(RECT{r->right - 1, r->top, r->right, r->bottom}, c);
  return 1;
}

namespace {

// One ring of an edge: top and left in one colour, bottom and right in another.
void Ring(gdi::Canvas& c, RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT sides) {
  if (sides & BF_TOP) c.Fill(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  if (sides & BF_LEFT) c.Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  if (sides & BF_BOTTOM) c.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  if (sides & BF_RIGHT) c.Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  if (sides & BF_LEFT) ++r.left;
  if (sides & BF_TOP) ++r.top;
  if (sides & BF_RIGHT) --r.right;
  if (sides & BF_BOTTOM) --r.bottom;
}

}  // namespace

BOOL WINAPI DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (!rect || !gdi::DcOf(hdc)) return FALSE;
  gdi::DcCanvas canvas(hdc);
  RECT r = *rect;
  if (edge & BDR_RAISEDOUTER)
    Ring(*canvas, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), flags);
  else if (edge & BDR_SUNKENOUTER)
    Ring(*canvas, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), flags);
  if (edge & BDR_RAISEDINNER)
    Ring(*canvas, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), flags);
  else if (edge & BDR_SUNKENINNER)
    Ring(*canvas, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), flags);
  if (flags & BF_MIDDLE) canvas->Fill(r, GetSysColor(COLOR_BTNFACE));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL WINAPI DrawFocusRect(HDC hdc, const RECT* r) {
  if (!r || !gdi::DcOf(hdc)) return FALSE;
  // A dotted outline drawn by inverting every other pixel (those whose x + y is even), so
  // drawing it twice removes it.
  gdi::DcCanvas canvas(hdc);
  canvas->FocusRect(*r, 0);
  return TRUE;
}
