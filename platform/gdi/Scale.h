// The layer's one area-weighted scaler. A destination pixel stands for a rectangle of the source,
// its own rectangle stretched by source size / destination size, and is the average of the source
// pixels under that rectangle, each weighed by how much of it lies there. The footprint (which
// source pixels, and how much of each) is worked out here once for every use; what the pixels
// are averaged into comes in two forms:
// - opaque, for StretchBlt in HALFTONE mode: weights in 1/65536 of a destination pixel that add
//   up to exactly one, so the brightness never drifts (Tap, TapsFor);
// - straight alpha, for icons: colours weighted by alpha, so transparent pixels do not darken
//   the edges, and the alpha averaged (ScaleStraightAlpha).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Image.h"
#include "gdi/Canvas.h"

namespace quill::gdi {

// Along one axis: the stretch of the source that destination pixel `i` stands for, [from, to),
// and the source pixels it touches, first to last (last may lie past the source's end).
struct Footprint {
  double from = 0, to = 0;
  int64_t first = 0, last = -1;
  // How much of source pixel k lies under the destination pixel, in source pixels (0 to 1).
  double Cover(int64_t k) const { return std::min(to, k + 1.0) - std::max(from, static_cast<double>(k)); }
};
Footprint FootprintOf(int64_t i, int srcLen, int dstLen);

// The opaque form's weights along one axis, in 1/65536 of a destination pixel. Only the taps
// whose source index lies in [lo, hi) are listed (the rest read black and add nothing), yet the
// weights are those of the whole footprint: the pixels inside it but the first and last are
// covered whole and weigh the same, so a stretch from a source far larger than its image still
// takes few steps.
struct Tap {
  int index;
  uint32_t weight;
};
std::vector<Tap> TapsFor(int64_t i, int srcLen, int dstLen, int64_t lo, int64_t hi);

// The straight-alpha form: scales the whole of `src` (Bgra32, straight alpha) onto the whole of
// the canvas's image (Bgra32). A destination pixel with no opaque source under it is left as it
// was.
void ScaleStraightAlpha(const ImageView& src, Canvas& dst);

}  // namespace quill::gdi
