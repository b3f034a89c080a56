// Icons: square straight-alpha BGRA images behind checked handles.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Handles.h"
#include "core/Image.h"
#include "core/Layer.h"
#include "gdi/Canvas.h"
#include "quill/driver.h"
#include "win/base.h"

namespace quill::user {

// Straight-alpha BGRA pixels, top row first.
struct Icon : PixelBuffer {
  Icon() { format = PixelFormat::Bgra32; }
  // The resource's own image, kept so that the desktop gets every size it shows drawn from the
  // original rather than from a copy already scaled to one size.
  int sourceWidth = 0;
  int sourceHeight = 0;
  PixelVector sourcePixels;
};

// The icons are a part of the layer's context of their own: a reset takes them after the drawing
// objects.
struct IconTable : LayerPart {
  static constexpr LayerOrder kOrder = LayerOrder::Icons;
  void CountLive(LiveObjects& into) const override { into.icons += table.Live(); }
  HandleTable<Icon> table{HandleKind::Icon};
};

const Icon* IconOf(HICON icon);  // nullptr for a stale or null handle

// A window's icon at the sizes the desktop shows (16, 32 and 48 px): the program's small icon
// where it has that size, every other size drawn from the big icon's resource.
std::vector<TopLevelInfo::Icon> DesktopIcons(HICON big, HICON small);

// Straight-alpha BGRA pixels scaled by the layer's one scaler (gdi/Scale.h), colours weighted by
// alpha.
PixelVector ScaleBgra(const PixelVector& src, int sw, int sh, int dw, int dh);

// The icon scaled to cx x cy and blended over the canvas at (x, y): what DrawIconEx draws, for a
// painter of the layer that has the DC's canvas open already (the frame's caption).
void DrawIconOnCanvas(gdi::Canvas& canvas, const Icon& icon, int x, int y, int cx, int cy);

}  // namespace quill::user
