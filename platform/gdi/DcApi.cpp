// Device contexts: memory DCs, saved states, clipping, colours and modes, and what the text engine
// needs to draw through a DC.
#include <utility>
#include <algorithm>

#include "core/Diagnostics.h"
#include "gdi/DcAccess.h"
#include "gdi/GdiState.h"
#include "windows.h"

using namespace quill;
using namespace quill::gdi;

// A null hdc is accepted; a non-null one must name a live DC, or the call fails.
HDC WINAPI CreateCompatibleDC(HDC hdc) {
  if (hdc && !DcOf(hdc)) return nullptr;
  GdiState& g = G();
  // The 1x1 default bitmap is made once, on first use, and shared by every memory DC; being stock,
  // it is not counted as live and triggers no misuse report when the DC is destroyed.
  if (!Obj(g.defaultBitmap)) {
    auto bm = std::make_unique<GdiObject>();
    bm->kind = ObjKind::Bitmap;
    bm->stock = true;
    bm->image.width = bm->image.height = 1;
    bm->image.pixels.assign(1, 0);
    g.defaultBitmap = reinterpret_cast<HGDIOBJ>(g.objects.Add(std::move(bm)));
  }
  auto dc = std::make_unique<Dc>();
  dc->kind = DcKind::Memory;
  dc->attr.bitmap = g.defaultBitmap;  // shared and stock: never marked as selected
  dc->attr.brush = GetStockObject(WHITE_BRUSH);
  dc->attr.pen = GetStockObject(BLACK_PEN);
  dc->attr.font = GetStockObject(SYSTEM_FONT);
  dc->attr.palette = GetStockObject(DEFAULT_PALETTE);
  return reinterpret_cast<HDC>(g.dcs.Add(std::move(dc)));
}

// DcArg reports a non-null handle that names no DC before the call fails.
BOOL WINAPI DeleteDC(HDC hdc) {
  Dc* dc = DcArg(hdc);
  if (!dc) return FALSE;
  // DCs obtained from window calls are refused here and left alive, because each has its own
  // release call.
  if (dc->kind == DcKind::Window || dc->kind == DcKind::Paint || dc->kind == DcKind::Screen) {
    ReportMisuse(dc->kind == DcKind::Paint ? "DeleteDC of a BeginPaint DC: call EndPaint"
                                           : "DeleteDC of a GetDC/GetWindowDC DC: call ReleaseDC");
    return FALSE;
  }
  return DestroyDc(hdc) ? TRUE : FALSE;
}

namespace {

const RECT kEverything{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};

// Reports the kind of the resolved canvas clip, which includes the window's visible area and any
// paint region, not just the DC's own clip.
int RegionKind(HDC hdc) {
  Target t;
  if (!Resolve(hdc, &t)) return RGN_ERROR;
  if (t.canvas.Clip().Empty()) return NULLREGION;
  return t.canvas.Clip().Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = DcOf(hdc);
  if (!dc) return RGN_ERROR;
  // With no clip set, the DC is first given one spanning kEverything, so the subtraction has
  // something to cut from; the rectangle is in logical coordinates.
  if (!dc->attr.hasClip) dc->attr.clip = RectSet(kEverything);
  dc->attr.hasClip = true;
  dc->attr.clip.Subtract(RECT{left, top, right, bottom});
  return RegionKind(hdc);
}

int WINAPI GetClipBox(HDC hdc, LPRECT rect) {
  if (!rect) return RGN_ERROR;
  Target t;
  if (!DcArg(hdc) || !Resolve(hdc, &t)) return RGN_ERROR;
  const RectSet& clip = t.canvas.Clip();
  if (clip.Empty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // The bounds of what the DC may draw on, in its logical coordinates.
  const RECT bounds = clip.Bounds();
  // Subtracting the origin turns the clip bounds back from image coordinates into the DC's logical
  // ones.
  const POINT origin = t.canvas.Origin();
  *rect = RECT{bounds.left - origin.x, bounds.top - origin.y, bounds.right - origin.x, bounds.bottom - origin.y};
  return clip.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
  Dc* dc = DcArg(hdc);
  // An unknown mode returns 0 and leaves the current mode unchanged.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->attr.bkMode, mode);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  Dc* dc = DcArg(hdc);
  if (!dc) return CLR_INVALID;
  // The top byte is masked off, so the stored colour keeps only its red, green and blue bytes; the
  // previous colour is returned.
  return std::exchange(dc->attr.bkColor, color & 0x00FFFFFF);
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  Dc* dc = DcArg(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->attr.textColor, color & 0x00FFFFFF);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
  Dc* dc = DcOf(hdc);
  return dc ? dc->attr.textColor : CLR_INVALID;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  Dc* dc = DcArg(hdc);
  // Modes outside BLACKONWHITE..HALFTONE fail with 0 and change nothing.
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(dc->attr.stretchMode, mode);
}

int WINAPI GetStretchBltMode(HDC hdc) {
  Dc* dc = DcOf(hdc);
  return dc ? dc->attr.stretchMode : 0;
}

namespace quill::gdi {

bool TextColoursOf(HDC hdc, text::TextColours* colours) {
  // DcOf is used rather than DcArg, so a stale handle fails quietly here; `colours` must not be
  // null.
  Dc* dc = DcOf(hdc);
  if (!dc) return false;
  colours->text = dc->attr.textColor;
  colours->opaqueBackground = dc->attr.bkMode == OPAQUE;
  colours->background = dc->attr.bkColor;
  return true;
}

bool IsLiveDc(HDC hdc) { return DcOf(hdc) != nullptr; }

}  // namespace quill::gdi
