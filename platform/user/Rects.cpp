// Rectangle helpers of USER.
#include <algorithm>

#include "core/RectSet.h"
#include "windows.h"

BOOL WINAPI CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

// An empty intersection is still written to dst, but returns FALSE, as for disjoint rectangles.
BOOL WINAPI IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  *dst = quill::RectIntersect(*a, *b);
  return quill::RectEmpty(*dst) ? FALSE : TRUE;
}
