/*
 * Finds DCs and GDI objects from their handles and builds a drawable Target from a DC. Resolve
 * combines the DC's bitmap or window surface, its origin, the window's visible area, any paint
 * region and the DC's own clip into a Canvas; MarkChanged afterwards passes the canvas's touched
 * box to the surface. A blit from a window can leave a bitmap reading the window's pixels:
 * ReadWindowLater records it in windowReaders. DetachBitmapsFromWindows copies every pending one
 * before anything draws on a window or a window's DCs go, and BitmapImage copies a single one, or
 * clears a blank bitmap, when its pixels are first needed.
 */
#include "gdi/GdiState.h"

#include <algorithm>

#include "core/Diagnostics.h"
#include "core/SysColors.h"
#include "win/user.h"

namespace quill::gdi {

// Adds to the counts already in `into`; stock objects are left out of the total.
void GdiState::CountLive(LiveObjects& into) const {
  into.dcs += dcs.Live();
  objects.ForEach([&](uintptr_t, const GdiObject& o) {
    if (!o.stock) ++into.gdiObjects;
  });
}

GdiObject* Obj(HGDIOBJ h) { return G().objects.Get(reinterpret_cast<uintptr_t>(h)); }

GdiObject* Obj(HGDIOBJ h, ObjKind kind) {
  GdiObject* o = Obj(h);
  return o && o->kind == kind ? o : nullptr;
}

Dc* DcOf(HDC h) { return G().dcs.Get(reinterpret_cast<uintptr_t>(h)); }

// A null handle fails silently; only a non-null handle that names no DC is reported as misuse.
Dc* DcArg(HDC h) {
  Dc* dc = DcOf(h);
  if (!dc && h) ReportMisuse("a DC handle that names no DC (released, deleted, or not a DC's)");
  return dc;
}

GdiObject* ObjArg(HGDIOBJ h) {
  GdiObject* o = Obj(h);
  if (!o && h) ReportMisuse("a GDI object handle that names no object (deleted, or not an object's)");
  return o;
}

bool IsSysColorBrushValue(HGDIOBJ h) {
  // Handle values 1 to 31 are read as system-colour brushes rather than looked up: value 6 gives
  // SysColor(5).
  uintptr_t v = reinterpret_cast<uintptr_t>(h);
  return v >= 1 && v <= 31;
}

bool BrushColor(HGDIOBJ brush, COLORREF* color) {
  if (IsSysColorBrushValue(brush)) {
    *color = SysColor(static_cast<int>(reinterpret_cast<uintptr_t>(brush)) - 1);
    return true;
  }
  GdiObject* b = Obj(brush, ObjKind::Brush);
  // A null brush has no colour, so it fails like a missing one.
  if (!b || b->null) return false;
  *color = b->color;
  return true;
}

namespace {

ImageView WindowPixelsOf(const GdiObject& bitmap) {
  // Borrows the surface's stride but starts at readsAt and takes the bitmap's own size, so the
  // view covers only the captured area.
  ImageView v = bitmap.readsWindow->View();
  v.pixels = v.Row(bitmap.readsAt.y) + static_cast<ptrdiff_t>(bitmap.readsAt.x) * 4;
  v.width = bitmap.image.width;
  v.height = bitmap.image.height;
  return v;
}

// The copy the blit left for later: the window's pixels without their unused byte, as any blit
// from a window gives them.
void CopyWindowPixels(GdiObject& bitmap) {
  const ImageView from = WindowPixelsOf(bitmap);
  // Clearing readsWindow marks the copy as done, so a later DetachBitmapsFromWindows pass skips
  // this bitmap even though it is still listed.
  bitmap.readsWindow = nullptr;
  uint32_t* to = bitmap.image.pixels.data();
  for (int y = 0; y < from.height; ++y, to += from.width) {
    const uint32_t* row = from.Row32(y);
    // Each pixel's top byte is masked to zero while copying.
    for (int x = 0; x < from.width; ++x) to[x] = row[x] & 0xFFFFFF;
  }
}

}  // namespace

void ReadWindowLater(HGDIOBJ bitmap, Surface* surface, POINT at) {
  GdiObject* bm = Obj(bitmap, ObjKind::Bitmap);
  if (!bm || !surface) return;
  G().windowReaders.push_back(bitmap);  // room first: running short leaves the bitmap as it was
  // The pixels will come from the window, so the blank flag is dropped to stop BitmapImage from
  // zeroing them.
  bm->blank = false;
  bm->readsWindow = surface;
  bm->readsAt = at;
}

void DetachBitmapsFromWindows() {
  GdiState& g = G();
  if (g.windowReaders.empty()) return;
  // A handle deleted meanwhile names nothing any more and is passed over.
  for (HGDIOBJ h : g.windowReaders)
    if (GdiObject* bm = Obj(h, ObjKind::Bitmap); bm && bm->readsWindow) CopyWindowPixels(*bm);
  // Every listed bitmap has been copied or skipped, so the list can be emptied.
  g.windowReaders.clear();
}

ImageView BitmapPixelsToRead(GdiObject& bitmap) {
  // Reads the window's pixels in place when a copy is still pending, without making the copy.
  return bitmap.readsWindow ? WindowPixelsOf(bitmap) : BitmapImage(bitmap).View();
}

PixelBuffer& BitmapImage(GdiObject& bitmap) {
  // The window copy must come first: it overwrites every pixel, and a bitmap still reading a
  // window has its blank flag cleared already.
  if (bitmap.readsWindow) CopyWindowPixels(bitmap);
  if (bitmap.blank) {
    std::fill(bitmap.image.pixels.begin(), bitmap.image.pixels.end(), 0u);
    bitmap.blank = false;
  }
  return bitmap.image;
}

// Returns false only for a handle that names no DC. A screen DC, a memory DC without pixels, or a
// window that cannot be resolved returns true with an empty canvas, on which every drawing call
// does nothing.
bool Resolve(HDC hdc, Target* out) {
  Dc* dc = DcOf(hdc);
  if (!dc) return false;
  *out = Target{};
  ImageView image;
  POINT origin{0, 0};
  RectSet clip;
  switch (dc->kind) {
    case DcKind::Screen:
      return true;  // a valid DC that draws nowhere
    case DcKind::Memory: {
      GdiObject* bm = Obj(dc->attr.bitmap, ObjKind::Bitmap);
      if (!bm || bm->image.pixels.empty()) return true;
      image = BitmapImage(*bm).View();
      clip = RectSet(RECT{0, 0, image.width, image.height});
      break;
    }
    case DcKind::Window:
    case DcKind::Paint: {
      // Whatever is done through a window DC may draw on the window's pixels.
      DetachBitmapsFromWindows();
      WindowDcGeometry geo;
      const WindowSide& side = GetWindowSide();
      if (!side.resolveWindowDc || !side.resolveWindowDc(dc->hwnd, dc->wholeWindow, &geo) || !geo.surface)
        return true;
      out->surface = geo.surface;
      image = geo.surface->View();
      // A whole-window DC measures from the window's corner, other DCs from the client area's
      // corner.
      origin = dc->wholeWindow ? geo.windowOrigin : geo.clientOrigin;
      clip = std::move(geo.visible);
      if (dc->kind == DcKind::Paint) {
        RectSet region = dc->paintRegion;
        // The paint region is kept in client coordinates and is moved into image coordinates
        // before it narrows the clip.
        region.Offset(geo.clientOrigin.x, geo.clientOrigin.y);
        clip.Intersect(region);
      }
      break;
    }
  }
  if (dc->attr.hasClip) {
    RectSet app = dc->attr.clip;
    // The DC's own clip is in logical coordinates, so it is moved by the origin before the
    // intersection.
    app.Offset(origin.x, origin.y);
    clip.Intersect(app);
  }
  out->canvas = Canvas(image, origin, std::move(clip));
  return true;
}

void MarkChanged(const Target& t) {
  // Only window targets have a surface; memory DCs write into the bitmap directly and need nothing
  // marked.
  if (t.surface && !RectEmpty(t.canvas.Touched())) t.surface->MarkDirty(t.canvas.Touched());
}

// Unlike a memory DC, no bitmap is selected; Resolve takes the pixels from the window side each
// time.
HDC CreateWindowDc(HWND hwnd, bool wholeWindow, DcKind kind, const RectSet* paintRegion) {
  auto dc = std::make_unique<Dc>();
  dc->kind = kind;
  dc->hwnd = hwnd;
  dc->wholeWindow = wholeWindow;
  if (paintRegion) dc->paintRegion = *paintRegion;
  dc->attr.brush = GetStockObject(WHITE_BRUSH);
  dc->attr.pen = GetStockObject(BLACK_PEN);
  dc->attr.font = GetStockObject(SYSTEM_FONT);
  dc->attr.palette = GetStockObject(DEFAULT_PALETTE);
  return reinterpret_cast<HDC>(G().dcs.Add(std::move(dc)));
}

bool DestroyDc(HDC hdc) {
  Dc* dc = DcOf(hdc);
  if (!dc) return false;
  // Whatever a program selects into a DC it selects out again (SelectObject hands back the old
  // object for that) before it gives the DC back; a DC going with a program's object in it means
  // the restore was forgotten.
  const DcAttributes& a = dc->attr;
  for (HGDIOBJ h : {a.brush, a.pen, a.font, a.palette, a.bitmap}) {
    const GdiObject* o = Obj(h);
    if (o && !o->stock) {
      ReportMisuse("a DC given back with a program's object still selected into it: select the old one back");
      // One report per DC is enough, however many of the program's objects are still selected.
      break;
    }
  }
  // The bitmap is detached from the DC before its handle is removed.
  if (GdiObject* bm = Obj(dc->attr.bitmap, ObjKind::Bitmap)) bm->selectedInto = nullptr;
  return G().dcs.Remove(reinterpret_cast<uintptr_t>(hdc));
}

void DestroyDcsOfWindow(HWND hwnd) {
  DetachBitmapsFromWindows();  // the window's pixels may go with it
  // Handles are collected first and removed afterwards, so dcs is not changed while ForEach walks
  // it; screen DCs are kept.
  std::vector<uintptr_t> doomed;
  G().dcs.ForEach([&](uintptr_t h, const Dc& dc) {
    if (dc.hwnd == hwnd && (dc.kind == DcKind::Window || dc.kind == DcKind::Paint))
      doomed.push_back(h);
  });
  for (uintptr_t h : doomed) G().dcs.Remove(h);
}

// [the window side] ------------------------------------------------------------------------------

void InstallWindowSide(const WindowSide& side) { G().windowSide = side; }

const WindowSide& GetWindowSide() { return G().windowSide; }

SIZE ScreenSize() {
  const WindowSide& side = GetWindowSide();
  if (side.screenSize) return side.screenSize();
  // Without a screenSize callback from the window side, the screen is reported as 1024 by 768.
  return SIZE{1024, 768};
}

}  // namespace quill::gdi
