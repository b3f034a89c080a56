// The GDI module's state: drawing objects and device contexts behind checked handles, the stock
// objects, and the resolution of a DC into the pixels it draws on ("target").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Handles.h"
#include "core/Image.h"
#include "core/Layer.h"
#include "core/RectSet.h"
#include "core/Surface.h"
#include "gdi/Canvas.h"
#include "gdi/WindowSide.h"
#include "win/base.h"
#include "win/gdi.h"

namespace quill::gdi {

enum class ObjKind : uint8_t { Brush, Pen, Bitmap, Font, Palette };

struct GdiObject {
  ObjKind kind = ObjKind::Brush;
  bool stock = false;
  // Brushes and pens.
  COLORREF color = 0;
  bool null = false;  // NULL_BRUSH, NULL_PEN
  int penWidth = 1;
  // Bitmaps: Bgrx32 pixels, top row first.
  PixelBuffer image;
  // A new bitmap's pixels are not cleared until something reads them or draws on part of them
  // (BitmapImage): a blit that covers the whole bitmap, as a window capture does, writes every
  // pixel once instead of twice.
  bool blank = false;
  // A bitmap a blit filled whole from a window, untouched since, makes no copy yet: it reads the
  // window's pixels where they lie (the top-level's surface, from `readsAt` on) until either side
  // is about to change. Every write to a surface resolves a window DC first, and a surface is
  // resized or freed only after DetachBitmapsFromWindows, so the pixels it reads are still the
  // ones of the blit. A window capture read back at once thus never copies the window twice.
  Surface* readsWindow = nullptr;
  POINT readsAt{0, 0};
  HDC selectedInto = nullptr;
  // Palettes.
  std::vector<PALETTEENTRY> entries;
};

enum class DcKind : uint8_t {
  Window,  // GetDC / GetWindowDC
  Paint,   // BeginPaint
  Memory,  // CreateCompatibleDC
  Screen,  // GetDC(NULL): queries only, draws nowhere
};

struct DcAttributes {
  HGDIOBJ bitmap = nullptr, brush = nullptr, pen = nullptr, font = nullptr, palette = nullptr;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  POINT penPos{0, 0};
  bool hasClip = false;
  RectSet clip;  // logical coordinates; only when hasClip
};

struct Dc {
  DcKind kind = DcKind::Memory;
  HWND hwnd = nullptr;
  bool wholeWindow = false;  // GetWindowDC: origin at the window rectangle, not the client area
  RectSet paintRegion;       // Paint: the validated update region, client coordinates
  DcAttributes attr;
  std::vector<DcAttributes> saved;
};

// What a DC draws on right now: a canvas over its pixels, origin and clip. Window DCs are resolved
// at each call, so a window that moved since GetDC is still drawn at its current place.
struct Target {
  Canvas canvas;               // empty when the DC draws nowhere
  Surface* surface = nullptr;  // the top-level's surface, to mark dirty; null for bitmaps
};

struct GdiState : LayerPart {
  static constexpr LayerOrder kOrder = LayerOrder::Gdi;
  void CountLive(LiveObjects& into) const override;

  HandleTable<GdiObject> objects{HandleKind::GdiObject};
  HandleTable<Dc> dcs{HandleKind::Dc};
  HGDIOBJ stock[18] = {};
  HGDIOBJ sysBrush[31] = {};
  HGDIOBJ defaultBitmap = nullptr;  // the 1 x 1 bitmap a new memory DC holds
  std::vector<HGDIOBJ> windowReaders;  // bitmaps that may still read a window (readsWindow)
  WindowSide windowSide;            // installed by the layer's start-up (gdi/WindowSide.h)
};

inline GdiState& G() { return Layer().Get<GdiState>(); }
GdiObject* Obj(HGDIOBJ h);
GdiObject* Obj(HGDIOBJ h, ObjKind kind);
Dc* DcOf(HDC h);
// The same lookups for handles a program passed to a call: one that names no live object of the
// kind (not null) is also reported as misuse.
Dc* DcArg(HDC h);
GdiObject* ObjArg(HGDIOBJ h);

// Brushes given as (HBRUSH)(COLOR_x + 1) name a system colour.
bool IsSysColorBrushValue(HGDIOBJ h);
// The colour a brush paints with; false for a null brush or a handle that is no brush.
bool BrushColor(HGDIOBJ brush, COLORREF* color);
// The stock brush of a system colour (GetSysColorBrush).
HGDIOBJ SysColorBrush(int index);

// The pixels of a bitmap, black where nothing was written yet; one that still read a window's
// pixels takes its own copy of them first.
PixelBuffer& BitmapImage(GdiObject& bitmap);
// The pixels a bitmap shows, for reading only: a bitmap that still reads a window gives a view
// of the window's pixels, any other its own image.
ImageView BitmapPixelsToRead(GdiObject& bitmap);
// Lets a bitmap read the window's pixels at `at` on `surface` instead of copying them (the
// bitmap's whole area must lie on the surface).
void ReadWindowLater(HGDIOBJ bitmap, Surface* surface, POINT at);
// Every bitmap that still reads a window takes its own copy of the pixels now: called before
// any window's pixels are drawn on, resized or freed.
void DetachBitmapsFromWindows();

bool Resolve(HDC hdc, Target* out);
// Marks what the target's canvas has written so far for presentation (surfaces only).
void MarkChanged(const Target& t);

// A DC's canvas for the length of one drawing call; whatever was drawn on it is marked for
// presentation when it goes out of scope, however the call ends.
class DcCanvas {
 public:
  explicit DcCanvas(HDC hdc) : ok_(Resolve(hdc, &target_)) {}
  ~DcCanvas() { MarkChanged(target_); }
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;

  bool Ok() const { return ok_; }  // false for a stale or null HDC
  Canvas& operator*() { return target_.canvas; }
  Canvas* operator->() { return &target_.canvas; }

 private:
  Target target_;
  bool ok_;
};

// Device contexts for windows (the USER side asks for them).
HDC CreateWindowDc(HWND hwnd, bool wholeWindow, DcKind kind, const RectSet* paintRegion);
void DestroyDcsOfWindow(HWND hwnd);
bool DestroyDc(HDC hdc);

// A window DC made with CreateWindowDc for one scope, destroyed however the scope ends (a DC the
// window took with it when it was destroyed meanwhile is simply gone).
class ScopedWindowDc {
 public:
  ScopedWindowDc(HWND hwnd, bool wholeWindow, DcKind kind, const RectSet* paintRegion)
      : hdc_(CreateWindowDc(hwnd, wholeWindow, kind, paintRegion)) {}
  ~ScopedWindowDc() { DestroyDc(hdc_); }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC Get() const { return hdc_; }

 private:
  HDC hdc_;
};

// Fills a rectangle in logical coordinates, clipped; used by FillRect and the erase.
void FillLogical(HDC hdc, const RECT& r, COLORREF color);

}  // namespace quill::gdi

