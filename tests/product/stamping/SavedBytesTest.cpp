// The saved file, byte for byte, for a table of typed values. The drawing code under the picture
// box (blits, text, the controls' look) is shared with everything else on the screen, so a change
// there that moves one pixel of the saved image shows here as a different digest. The digests
// were recorded from the program as it draws today; a deliberate change of the image's look
// records them again.
#include <cstdint>
#include <string>
#include <vector>

#include "support/QuillmarkFixture.h"
#include "ui/ControlNames.h"

namespace {

using namespace names;

const std::string kDefaultFile = "\xE4\xBF\xAE\xE6\x94\xB9\xE7\x9A\x84GPS.jpg";  // 修改的GPS.jpg

// FNV-1a, 64 bits: enough to tell two 574,710-byte files apart, and short to write in a table.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

class SavedBytesTest : public QuillmarkFixture {
 protected:
  void SetUp() override {
    QuillmarkFixture::SetUp();
    StartProgram();
  }
};

TEST_F(SavedBytesTest, EachTableOfValuesSavesTheSameBytesAsBefore) {
  struct Case {
    const char* name;
    bool type;  // false: the boxes keep the texts the program starts with
    std::string first, second;
    uint64_t digest;
  } cases[] = {
      {"default texts", false, "", "", 0x9154d98b523a8dbcull},
      {"empty texts", true, "", "", 0xe02556858aff17d0ull},
      {"typed values", true, "39.90421", "116.40739", 0xb6b171c9b9a9127cull},
      {"long texts", true, std::string(40, '8') + ".123456789", "-" + std::string(60, '7'), 0x3dd3180f98526940ull},
      {"ampersands", true, "&1&&2&", "&&&", 0x99254bdd45f8c64aull},
  };
  for (const Case& c : cases) {
    if (c.type) {
      TypeInto(kEditBox1, c.first);
      TypeInto(kEditBox2, c.second);
    }
    ClickControl(kButton1);  // Preview
    ClickControl(kButton2);  // Save
    std::vector<uint8_t> file = ReadHostFile(DesktopPath(kDefaultFile));
    ASSERT_EQ(file.size(), 574710u) << c.name;
    EXPECT_EQ(Digest(file), c.digest) << c.name << ": 0x" << std::hex << Digest(file);
  }
}

}  // namespace
