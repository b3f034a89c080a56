/*
 * Works out which source pixels each destination pixel's stretched rectangle covers along an axis,
 * and how much of each, then averages them in one of two ways. FootprintOf underlies both. TapsFor
 * turns the covers into weights in 1/65536 that sum to exactly 65536. ScaleStraightAlpha
 * multiplies the covers of both axes for every pixel of the canvas.
 */
#include "gdi/Scale.h"

#include <cmath>

namespace quill::gdi {

Footprint FootprintOf(int64_t i, int srcLen, int dstLen) {
  const double scale = static_cast<double>(srcLen) / dstLen;
  Footprint f;
  f.from = static_cast<double>(i) * scale;
  f.to = static_cast<double>(i + 1) * scale;
  f.first = static_cast<int64_t>(std::floor(f.from));
  // For example, 3 source pixels onto 2 destination pixels gives a scale of 1.5, and i = 1 spans
  // [1.5, 3.0), so first is 1 and last is 2.
  f.last = static_cast<int64_t>(std::ceil(f.to)) - 1;
  return f;
}

std::vector<Tap> TapsFor(int64_t i, int srcLen, int dstLen, int64_t lo, int64_t hi) {
  std::vector<Tap> taps;
  const double scale = static_cast<double>(srcLen) / dstLen;
  const Footprint f = FootprintOf(i, srcLen, dstLen);
  const int64_t first = f.first, last = f.last;
  // In that example the half-covered pixel 1 weighs lround(0.5 / 1.5 * 65536) = 21845 and pixel 2
  // weighs 43691, which sum to 65536.
  auto weightOf = [&](int64_t k) { return static_cast<uint32_t>(std::lround(f.Cover(k) / scale * 65536.0)); };
  const uint32_t firstWeight = weightOf(first), lastWeight = weightOf(last);
  const uint32_t middleWeight = static_cast<uint32_t>(std::lround(1.0 / scale * 65536.0));
  const int64_t middles = std::max<int64_t>(last - first - 1, 0);
  uint32_t total = firstWeight;
  // This is the tap that takes the rounding remainder: the last of first, the middles and last
  // that has a nonzero weight.
  int64_t lastListed = firstWeight ? first : INT64_MIN;
  if (last > first) {
    total += static_cast<uint32_t>(static_cast<uint64_t>(middles) * middleWeight) + lastWeight;
    if (middles > 0 && middleWeight) lastListed = last - 1;
    if (lastWeight) lastListed = last;
  }
  // Rounding must not change the brightness: the weights add up to exactly one, the rest going
  // to the last tap that has a weight.
  for (int64_t k = std::max(first, lo - 1); k <= std::min(last, hi); ++k) {
    const uint32_t weight = k == first ? firstWeight : k == last ? lastWeight : middleWeight;
    if (weight == 0) continue;
    const int index = static_cast<int>(std::clamp<int64_t>(k, 0, srcLen - 1));
    if (index < lo || index >= hi) continue;
    taps.push_back(Tap{index, weight + (k == lastListed ? 65536 - total : 0)});
  }
  return taps;
}

void ScaleStraightAlpha(const ImageView& src, Canvas& dst) {
  if (src.Empty()) return;
  const int sw = src.width, sh = src.height, dw = dst.Image().width, dh = dst.Image().height;
  dst.ForEachRun(dst.ToImage(0, 0, dw, dh), [&](int j, int x0, int x1, uint8_t* bytes) {
    uint32_t* row = reinterpret_cast<uint32_t*>(bytes);
    const Footprint fy = FootprintOf(j, sh, dh);
    for (int i = x0; i < x1; ++i) {
      const Footprint fx = FootprintOf(i, sw, dw);
      double acc[4] = {0, 0, 0, 0}, area = 0;
      // The loop stops at the source's end, since last may lie past it.
      for (int64_t y = fy.first; y <= fy.last && y < sh; ++y) {
        const double wy = fy.Cover(y);
        const uint32_t* from = src.Row32(static_cast<int>(y));
        for (int64_t x = fx.first; x <= fx.last && x < sw; ++x) {
          const double wgt = wy * fx.Cover(x);
          if (wgt <= 0) continue;
          const uint32_t p = from[x];
          // Colours are weighted by alpha as well as by cover, so transparent pixels add nothing
          // to them.
          const double a = (p >> 24) / 255.0;
          acc[0] += (p & 0xFF) * a * wgt;
          acc[1] += ((p >> 8) & 0xFF) * a * wgt;
          acc[2] += ((p >> 16) & 0xFF) * a * wgt;
          acc[3] += a * wgt;
          area += wgt;
        }
      }
      if (area <= 0 || acc[3] <= 0) continue;
      auto channel = [&](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v / acc[3]), 0L, 255L)); };
      // For example, half opaque red and half transparent gives red 255 after dividing by acc[3] =
      // 0.5, and alpha lround(0.5 / 1 * 255) = 128.
      const uint32_t a = static_cast<uint32_t>(std::clamp(std::lround(acc[3] / area * 255.0), 0L, 255L));
      row[i] = channel(acc[0]) | (channel(acc[1]) << 8) | (channel(acc[2]) << 16) | (a << 24);
    }
  });
}

}  // namespace quill::gdi
