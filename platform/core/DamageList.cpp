#include "core/DamageList.h"

#include <cstdint>
#include <utility>

#include "core/RectSet.h"

namespace quill {
namespace {

// What presenting one more rectangle costs beyond its pixels, counted in pixels: the driver's
// work per rectangle (a lock, a texture update, a row loop) is worth about this many copied.
constexpr int64_t kCostOfARectangle = 256;
// Beyond this many rectangles the cheapest pair is merged: a long list costs more to walk and
// present than the few pixels between its members.
constexpr size_t kMostRectangles = 8;

int64_t Area(const RECT& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); }

// The pixels presented needlessly when a and b are presented as their bounds.
int64_t Waste(const RECT& a, const RECT& b) { return Area(RectBoundingUnion(a, b)) - Area(a) - Area(b); }

}  // namespace

void DamageList::Add(const RECT& added) {
  if (RectEmpty(added)) return;
  RECT r = added;
  // Merges with every rectangle it is cheaper to present together with, growing as it goes.
  for (size_t i = 0; i < rects_.size();) {
    if (Waste(rects_[i], r) <= kCostOfARectangle) {
      r = RectBoundingUnion(rects_[i], r);
      rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(i));
      i = 0;
      continue;
    }
    ++i;
  }
  rects_.push_back(r);
  while (rects_.size() > kMostRectangles) {
    size_t a = 0, b = 1;
    int64_t least = INT64_MAX;
    for (size_t i = 0; i < rects_.size(); ++i)
      for (size_t j = i + 1; j < rects_.size(); ++j)
        if (const int64_t w = Waste(rects_[i], rects_[j]); w < least) {
          least = w;
          a = i;
          b = j;
        }
    rects_[a] = RectBoundingUnion(rects_[a], rects_[b]);
    rects_.erase(rects_.begin() + static_cast<ptrdiff_t>(b));
  }
}

std::vector<RECT> DamageList::Take() { return std::exchange(rects_, {}); }

}  // namespace quill
