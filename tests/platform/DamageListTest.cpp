// The damage list of a surface: what is added stays covered, far-apart changes stay apart, and
// changes that cost less presented together are merged.
#include "core/DamageList.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/RectSet.h"

namespace quill {
namespace {

bool Covers(const std::vector<RECT>& list, const RECT& r) {
  RectSet left(r);
  for (const RECT& d : list) left.Subtract(d);
  return left.Empty();
}

TEST(DamageListTest, KeepsWhatWasAddedCoveredAndMergesOnlyWhereCheaper) {
  struct Case {
    const char* name;
    std::vector<RECT> added;
    size_t rectangles;  // how many the list holds afterwards
  } cases[] = {
      {"nothing", {{5, 5, 5, 9}}, 0},
      {"two far corners", {{0, 0, 2, 10}, {300, 200, 302, 210}}, 2},
      {"mostly overlapping", {{0, 0, 50, 50}, {5, 5, 55, 55}}, 1},
      {"overlapping at a corner", {{0, 0, 50, 50}, {25, 25, 75, 75}}, 2},  // the bounds add 625 pixels
      {"one inside the other", {{0, 0, 50, 50}, {10, 10, 20, 20}}, 1},
      {"side by side", {{0, 0, 40, 20}, {40, 0, 80, 20}}, 1},
      {"a caret column beside a label", {{100, 10, 101, 25}, {400, 10, 480, 25}}, 2},
      {"dots close in a row", {{0, 0, 1, 1}, {100, 0, 101, 1}}, 1},  // a 101-pixel strip is cheaper
      {"a diagonal of distant dots",
       {{0, 0, 1, 1}, {100, 100, 101, 101}, {200, 200, 201, 201}, {300, 300, 301, 301}, {400, 400, 401, 401},
        {500, 500, 501, 501}, {600, 600, 601, 601}, {700, 700, 701, 701}, {800, 800, 801, 801},
        {900, 900, 901, 901}},
       8},
  };
  for (const Case& c : cases) {
    DamageList damage;
    for (const RECT& r : c.added) damage.Add(r);
    EXPECT_EQ(damage.Rects().size(), c.rectangles) << c.name;
    for (const RECT& r : c.added) EXPECT_TRUE(Covers(damage.Rects(), r)) << c.name;
    const std::vector<RECT> taken = damage.Take();
    EXPECT_EQ(taken.size(), c.rectangles) << c.name;
    EXPECT_TRUE(damage.Empty()) << c.name;
  }
}

}  // namespace
}  // namespace quill
