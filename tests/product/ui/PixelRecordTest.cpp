// The record of the background picture's pixels on the drive: written by the first start, taken
// by a later one when it checks out, and otherwise ignored (the picture decoded as before) and
// written afresh. Every case starts the whole program and reads what its window shows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/QuillmarkFixture.h"
#include "ui/ControlNames.h"
#include "ui/EmbeddedAssets.h"
#include "ui/PictureDecoder.h"
#include "ui/PixelRecord.h"
#include "ui/RecordHash.h"

namespace {

namespace fs = std::filesystem;
using names::kPicBox1;

// The colour the altered records below hold in every pixel: nothing in the picture is this colour.
constexpr COLORREF kRecordColour = RGB(0x12, 0x34, 0x56);

class PixelRecordTest : public QuillmarkFixture {
 protected:
  std::string RecordPath() const { return drive_ + "/Users/Administrator/AppData/Local/Quillmark/background.pixels"; }

  // How many pixels of the picture's area (the labels' rectangles left out) differ from what the
  // PNG decodes to; and how many show the altered records' colour.
  struct Shown {
    int differences = 0;
    int recordColour = 0;
  };
  Shown Compare() {
    static const auto image = DecodePng(assets::BackgroundPng(), assets::BackgroundPngSize());
    EXPECT_TRUE(image);
    RECT r = ScreenRect(kPicBox1);
    Screen().ComposeScreen();
    Shown shown;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        if (x >= 144 && x < 240 && y >= 104 && y < 152) continue;  // the overlay labels
        const uint8_t* p = &image->pixels[(static_cast<size_t>(y) * image->width + x) * 4];
        const COLORREF on = Screen().ScreenPixel(r.left + x, r.top + y);
        shown.differences += on != RGB(p[2], p[1], p[0]);
        shown.recordColour += on == kRecordColour;
      }
    }
    return shown;
  }

  // Plants something at the record's name, starts the program, and checks that the picture was
  // decoded rather than taken from what was planted.
  void StartOverPlanted(const std::function<void(const std::string& path)>& plant) {
    fs::remove(RecordPath());
    plant(RecordPath());
    StartProgram();
    const Shown shown = Compare();
    EXPECT_EQ(shown.differences, 0);
    EXPECT_EQ(shown.recordColour, 0);
  }

  // A record in the program's own format whose header and checksum are sound but whose pixels
  // are all kRecordColour: shown, it could only have come from the record.
  static std::string Altered(std::string record) {
    for (size_t i = pixel_record::kHeaderSize; i + 4 <= record.size(); i += 4) {
      record[i] = 0x56;
      record[i + 1] = 0x34;
      record[i + 2] = 0x12;
      record[i + 3] = static_cast<char>(0xFF);
    }
    SetChecksum(record);
    return record;
  }
  static void SetChecksum(std::string& record) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.data());
    uint64_t sum = RecordHash(bytes + pixel_record::kHeaderSize, record.size() - pixel_record::kHeaderSize);
    for (int i = 0; i < 8; ++i) record[pixel_record::kChecksumOffset + i] = static_cast<char>(sum >> (8 * i));
  }

  // Starts the program on a fresh drive and returns the record its start wrote.
  std::string GoodRecord() {
    StartProgram();
    EXPECT_EQ(Compare().differences, 0);
    return ReadFileBytes(RecordPath());
  }
};

TEST_F(PixelRecordTest, TheFirstStartWritesTheRecordAndALaterStartShowsWhatItHolds) {
  const std::string good = GoodRecord();
  ASSERT_EQ(good.size(), pixel_record::kHeaderSize + 328u * 582u * 4u);
  EXPECT_EQ(good.substr(0, 4), "QMPX");

  // A start without a record changes nothing on the drive but the record: starting again writes
  // the same bytes.
  ASSERT_TRUE(fs::remove(RecordPath()));
  StartProgram();
  EXPECT_TRUE(ReadFileBytes(RecordPath()) == good) << "the record was not written afresh";

  const std::string altered = Altered(good);
  WriteFileBytes(RecordPath(), altered);
  StartProgram();
  const Shown shown = Compare();
  EXPECT_EQ(shown.recordColour, 328 * 582 - 96 * 48) << "the record was not used";
  EXPECT_TRUE(ReadFileBytes(RecordPath()) == altered) << "a sound record is not written again";
}

// Every record that does not check out is ignored: the picture is decoded as if there were none,
// and a sound record replaces the bad one. Each bad record is made from an altered one (see
// above), so a record trusted by mistake shows on the screen.
TEST_F(PixelRecordTest, ARecordThatDoesNotCheckOutIsIgnoredAndWrittenAfresh) {
  const std::string good = GoodRecord();
  ASSERT_FALSE(good.empty());
  const std::string altered = Altered(good);
  auto flip = [&](size_t at) {
    std::string bad = altered;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    return bad;
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> plant;
  } cases[] = {
      {"another magic", [&](const std::string& p) { WriteFileBytes(p, flip(0)); }},
      {"another version", [&](const std::string& p) { WriteFileBytes(p, flip(4)); }},
      {"another width", [&](const std::string& p) { WriteFileBytes(p, flip(8)); }},
      {"another PNG size", [&](const std::string& p) { WriteFileBytes(p, flip(16)); }},
      {"another PNG hash", [&](const std::string& p) { WriteFileBytes(p, flip(31)); }},
      {"another colour", [&](const std::string& p) { WriteFileBytes(p, flip(32)); }},
      {"a stray byte after the colour", [&](const std::string& p) { WriteFileBytes(p, flip(37)); }},
      {"another checksum", [&](const std::string& p) { WriteFileBytes(p, flip(40)); }},
      {"one pixel byte flipped", [&](const std::string& p) { WriteFileBytes(p, flip(altered.size() / 2)); }},
      {"truncated", [&](const std::string& p) { WriteFileBytes(p, altered.substr(0, altered.size() - 1)); }},
      {"one byte longer", [&](const std::string& p) { WriteFileBytes(p, altered + "x"); }},
      {"the header alone", [&](const std::string& p) { WriteFileBytes(p, altered.substr(0, 48)); }},
      {"empty", [&](const std::string& p) { WriteFileBytes(p, ""); }},
      {"huge (8 GiB, sparse)",
       [&](const std::string& p) {
         WriteFileBytes(p, altered);
         ASSERT_EQ(::truncate(p.c_str(), 8ll << 30), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOverPlanted(c.plant);
    EXPECT_TRUE(ReadFileBytes(RecordPath()) == good) << "the record was not written afresh";
  }
}

// What is not a regular file at the record's name is never opened for its bytes, so a pipe
// without a writer or a device cannot hold the start up; it is left where it is (only a regular
// file is ever replaced), and the picture is decoded.
TEST_F(PixelRecordTest, WhatIsNotAFileAtTheRecordsNameIsLeftAloneAndThePictureDecoded) {
  const std::string good = GoodRecord();
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> plant;
    std::function<bool(const struct stat&)> stillThere;
  } cases[] = {
      {"a folder", [](const std::string& p) { fs::create_directory(p); },
       [](const struct stat& st) { return S_ISDIR(st.st_mode); }},
      {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
      {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
      {"a link to a sound record", [&](const std::string& p) {
         WriteFileBytes(drive_ + "/elsewhere", Altered(good));
         fs::create_symlink(drive_ + "/elsewhere", p);
       },
       [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartOverPlanted(c.plant);
    struct stat st {};
    ASSERT_EQ(::lstat(RecordPath().c_str(), &st), 0);
    EXPECT_TRUE(c.stillThere(st));
  }
}

// A drive where the record's folders cannot be made: the picture shows all the same, and nothing
// is written.
TEST_F(PixelRecordTest, ADriveThatTakesNoRecordStillShowsThePicture) {
  const std::string profile = drive_ + "/Users/Administrator";
  fs::create_directories(profile + "/Desktop");
  ASSERT_EQ(::chmod(profile.c_str(), 0555), 0);
  StartProgram();
  EXPECT_EQ(Compare().differences, 0);
  StartProgram();
  EXPECT_EQ(Compare().differences, 0);
  EXPECT_FALSE(fs::exists(profile + "/AppData"));
  ::chmod(profile.c_str(), 0755);
}

}  // namespace
