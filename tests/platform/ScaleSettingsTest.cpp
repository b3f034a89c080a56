// The desktop's scale factor from its settings, as the SDL driver reads them.
#include <gtest/gtest.h>

#include "drivers/sdl/x11/X11Desktop.h"

namespace quill {
namespace {

TEST(ScaleSettings, TheDesktopsSettingRoundsToTheNearestWholeFactor) {
  struct Case {
    const char *quill, *gdk, *qt;
    double dpi;
    int expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 0, 1},       // nothing set
      {nullptr, nullptr, nullptr, 96, 1},
      {nullptr, nullptr, nullptr, 120, 1},     // 1.25
      {nullptr, nullptr, nullptr, 144, 2},     // 1.5: halves go up
      {nullptr, nullptr, nullptr, 163, 2},     // a 163 dpi monitor got no scaling before
      {nullptr, nullptr, nullptr, 184, 2},
      {nullptr, nullptr, nullptr, 191.9, 2},
      {nullptr, nullptr, nullptr, 288, 3},
      {nullptr, nullptr, nullptr, 40, 1},      // at least 1
      {nullptr, nullptr, nullptr, 5000, 8},    // at most 8
      {nullptr, "2", nullptr, 96, 2},          // GDK_SCALE before Xft.dpi
      {nullptr, nullptr, "1.75", 96, 2},       // QT_SCALE_FACTOR
      {nullptr, nullptr, "1.2", 192, 1},
      {nullptr, "x", "2", 96, 2},              // what does not parse is passed over
      {nullptr, "0", nullptr, 192, 2},
      {"1", "2", "3", 288, 1},                 // QUILL_SCALE overrides everything
      {"3", nullptr, nullptr, 96, 3},
      {"9", nullptr, nullptr, 192, 2},         // out of range: ignored
      {"1.5", nullptr, nullptr, 96, 1},        // not whole: ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.quill ? c.quill : "-") << " " << (c.gdk ? c.gdk : "-") << " "
                                    << (c.qt ? c.qt : "-") << " " << c.dpi);
    EXPECT_EQ(ScaleFromSettings(ScaleSettings{c.quill, c.gdk, c.qt, c.dpi}), c.expected);
  }
}

}  // namespace
}  // namespace quill
