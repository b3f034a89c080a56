// Started where fontconfig knows no font at all (and nothing is remembered), the program must not
// show a window without text whose Save keeps pictures without their coordinates: it ends through
// its fatal error, and standard error names the package that brings the font.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Shell.h"
#include "quill/headless.h"
#include "quill/layer.h"
#include "support/LayerTest.h"
#include "ui/WindowDefinition.h"

namespace {

namespace fs = std::filesystem;

// The error box goes to standard error so the death test can see it.
class BoxOnStandardError : public quill::HeadlessDriver {
 public:
  void ShowMessageBox(const std::string& title, const std::string& text, UINT type) override {
    std::fprintf(stderr, "[box %s|%s|%u]\n", title.c_str(), text.c_str(), type);
  }
};

void StartWithoutFonts(const std::string& folder) {
  // A configuration with no font folder, and its own empty caches, as on a machine without fonts.
  std::ofstream(folder + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << folder
                                         << "/fc-cache</cachedir></fontconfig>\n";
  ::setenv("FONTCONFIG_FILE", (folder + "/fonts.conf").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
  ::setenv("QUILLMARK_DRIVE_C", (folder + "/drive").c_str(), 1);
  quill::test::InstallDriver<BoxOnStandardError>();
  // A program that starts anyway waits for input that never comes: the alarm ends it, and the
  // test reports that it did not end as expected.
  ::alarm(60);
  std::exit(RunProgram(&MainWindowDefinition));
}

TEST(FontlessStartTest, EndsThroughTheFatalErrorNamingTheFontPackageAndSavesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char pattern[] = "/tmp/quill-nofont-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = pattern;

  // "错误" | "运行时出错!" … "载入启动窗口失败", after the line that says what to install.
  EXPECT_EXIT(StartWithoutFonts(folder), ::testing::ExitedWithCode(255),
              "install the package fonts-wqy-zenhei.*\n"
              "\\[box \xE9\x94\x99\xE8\xAF\xAF\\|\xE8\xBF\x90\xE8\xA1\x8C\xE6\x97\xB6\xE5\x87\xBA\xE9\x94\x99!.*"
              "\xE8\xBD\xBD\xE5\x85\xA5\xE5\x90\xAF\xE5\x8A\xA8\xE7\xAA\x97\xE5\x8F\xA3\xE5\xA4\xB1\xE8\xB4\xA5\r\n\\|16\\]");

  // Nothing was saved, and no font was remembered.
  std::error_code ignored;
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder + "/drive", ignored)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
  EXPECT_FALSE(fs::exists(folder + "/cache/quillmark/default-font"));
  fs::remove_all(folder, ignored);
}

}  // namespace
