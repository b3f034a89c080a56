// What changed on a surface since it was last presented, as the list of rectangles it is. A caret
// blink in one corner and a label written in another present two small rectangles, not everything
// between them. Rectangles are merged only where one copy of their bounds costs less than two
// copies, and the list is kept short, so a burst of small writes stays cheap to present.
#pragma once

#include <vector>

#include "win/base.h"

namespace quill {

class DamageList {
 public:
  // Adds `r` (already cut to the surface); an empty rectangle adds nothing.
  void Add(const RECT& r);
  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  // Hands the list over and starts a new one.
  std::vector<RECT> Take();

 private:
  std::vector<RECT> rects_;
};

}  // namespace quill
