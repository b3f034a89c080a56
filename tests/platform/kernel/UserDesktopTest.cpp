// The profile's Desktop on the default drive is the user's own desktop folder, as the desktop's
// user-dirs.dirs names it; the drive's rules hold there as everywhere on the drive.
#include "kernel/UserDesktop.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "PrivateEnvironment.h"
#include "TempDrive.h"
#include "kernel/DriveMapping.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::TempDrive;

TEST(UserDirs, TheDesktopLineOfTheFile) {
  struct Case {
    const char* text;
    const char* folder;  // "" when the file names none that counts
  } cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/h/Desktop"},
      {"# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DESKTOP_DIR=\"$HOME/\xE6\xA1\x8C\xE9\x9D\xA2\"\n",
       "/h/\xE6\xA1\x8C\xE9\x9D\xA2"},                                  // $HOME/桌面
      {"XDG_DESKTOP_DIR=\"/srv/desk/\"", "/srv/desk"},                  // absolute, no newline at the end
      {"  XDG_DESKTOP_DIR = \"$HOME/My \\\"Desk\\\"\"\n", "/h/My \"Desk\""},  // blanks and escapes
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/h"},                          // the home folder itself
      {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", "/h/b"},  // the last line wins
      {"XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"relative\"\n", "/h/a"},  // a bad line counts for nothing
      {"XDG_DESKTOP_DIR=\"relative/desk\"\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOMEWORK/desk\"\n", ""},
      {"XDG_DESKTOP_DIR=$HOME/unquoted\n", ""},
      {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", ""},
      {"#XDG_DESKTOP_DIR=\"$HOME/commented\"\n", ""},
      {"XDG_DESKTOP_DIRS=\"$HOME/other\"\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(quill::kernel::DesktopFromUserDirs(c.text, "/h"), c.folder) << c.text;
}

class ProfileDesktop : public quill::testing::PrivateEnvironment {
 protected:
  void SetUp() override {
    PrivateEnvironment::SetUp();
    home_ = UsePrivateHome();
    drive_ = home_ + "/.local/share/quillmark/drive_c";
  }
  void UseDesktopNamed(const std::string& line) {
    fs::create_directories(home_ + "/.config");
    TempDrive::Write(home_ + "/.config/user-dirs.dirs", line);
  }
  static bool Save(const std::string& name, const std::string& bytes) {
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return CloseHandle(file) && ok;
  }
  std::string home_, drive_;
};

// A new user whose desktop has a Chinese name that does not exist yet: the first Save makes it and
// lands in it; the drive folder is made as well, its Desktop a link that shows where files go.
TEST_F(ProfileDesktop, TheFirstSaveLandsOnTheUsersDesktopMadeWhenMissing) {
  UseDesktopNamed("XDG_DESKTOP_DIR=\"$HOME/\xE6\xA1\x8C\xE9\x9D\xA2\"\n");  // $HOME/桌面
  const std::string desktop = home_ + "/\xE6\xA1\x8C\xE9\x9D\xA2";
  // 修改的GPS.jpg, in GBK as the program passes it
  ASSERT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\\xD0\xDE\xB8\xC4\xB5\xC4GPS.jpg", "BMbytes"));
  EXPECT_EQ(TempDrive::Read(desktop + "/\xE4\xBF\xAE\xE6\x94\xB9\xE7\x9A\x84GPS.jpg"), "BMbytes");
  EXPECT_EQ(TempDrive::List(desktop).size(), 1u);
  EXPECT_EQ(fs::read_symlink(drive_ + "/Users/Administrator/Desktop"), desktop);
  EXPECT_EQ(TempDrive::List(drive_), std::vector<std::string>{"Users"});
  EXPECT_EQ(TempDrive::List(home_), (std::vector<std::string>{".config", ".local", "\xE6\xA1\x8C\xE9\x9D\xA2"}));
}

TEST_F(ProfileDesktop, WithoutUserDirsTheDesktopIsHomeDesktop) {
  ASSERT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\x.jpg", "x"));
  EXPECT_EQ(TempDrive::Read(home_ + "/Desktop/x.jpg"), "x");
  // A relative XDG_CONFIG_HOME is ignored, as the base-directory rules say.
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(quill::kernel::UserDesktopLocation(), home_ + "/Desktop");
}

// The drive's rules hold in the desktop folder, and ".." from it goes up in the drive, never into
// the home folder that holds the desktop.
TEST_F(ProfileDesktop, TheDrivesRulesHoldThroughTheDesktop) {
  UseDesktopNamed("XDG_DESKTOP_DIR=\"$HOME/desk\"\n");
  const std::string desktop = home_ + "/desk";
  fs::create_directories(desktop + "/real");
  TempDrive::Write(desktop + "/Photo.JPG", "old");
  fs::create_directories(base_ + "/outside");
  fs::create_directory_symlink(base_ + "/outside", desktop + "/out");

  struct Case {
    const char* name;
    DWORD error;           // ERROR_SUCCESS when the Save goes through
    const char* hostFile;  // where it lands, below the private folder
  } cases[] = {
      {"c:\\USERS\\administrator\\DESKTOP\\photo.jpg", ERROR_SUCCESS, "home/desk/Photo.JPG"},
      {"C:/Users/Administrator/Desktop/Real/a.jpg", ERROR_SUCCESS, "home/desk/real/a.jpg"},
      {"C:\\Users\\Administrator\\Desktop.\\b.jpg", ERROR_SUCCESS, "home/desk/b.jpg"},
      {"C:\\Users\\Administrator\\Desktop\\..\\up.jpg", ERROR_SUCCESS,
       "home/.local/share/quillmark/drive_c/Users/Administrator/up.jpg"},
      {"C:\\Users\\Administrator\\Desktop\\..\\..\\..\\..\\..\\top.jpg", ERROR_SUCCESS,
       "home/.local/share/quillmark/drive_c/top.jpg"},
      {"C:\\Users\\Administrator\\Desktop\\out\\x.jpg", ERROR_ACCESS_DENIED, nullptr},
      {"C:\\Users\\Administrator\\Desktop\\a|b.jpg", ERROR_INVALID_NAME, nullptr},
      {"C:\\Users\\Administrator\\Desktop\\nul.jpg", ERROR_INVALID_NAME, nullptr},
      {"C:\\Users\\Administrator\\Desktop\\missing\\x.jpg", ERROR_PATH_NOT_FOUND, nullptr},
      {"C:\\Users\\Administrator\\Desktop", ERROR_ACCESS_DENIED, nullptr},
      {"C:\\Users\\Administrator\\Desktop\\", ERROR_ACCESS_DENIED, nullptr},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(Save(c.name, c.name), c.error == ERROR_SUCCESS) << c.name;
    if (c.error != ERROR_SUCCESS) {
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    if (c.hostFile) {
      EXPECT_EQ(TempDrive::Read(base_ + "/" + c.hostFile), c.name);
    }
  }
  EXPECT_EQ(TempDrive::List(desktop), (std::vector<std::string>{"Photo.JPG", "b.jpg", "out", "real"}));
  EXPECT_TRUE(fs::is_empty(base_ + "/outside"));
}

// The desktop folder is held from the first use, like the drive's root: moved away and replaced by
// a link, it still takes the Saves.
TEST_F(ProfileDesktop, TheDesktopIsHeldFromTheFirstUse) {
  ASSERT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\first.jpg", "1"));
  fs::rename(home_ + "/Desktop", home_ + "/moved");
  fs::create_directories(base_ + "/elsewhere");
  fs::create_directory_symlink(base_ + "/elsewhere", home_ + "/Desktop");
  ASSERT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\second.jpg", "2"));
  EXPECT_EQ(TempDrive::Read(home_ + "/moved/second.jpg"), "2");
  EXPECT_TRUE(fs::is_empty(base_ + "/elsewhere"));
}

// A settings file that is not a regular file of a sensible size counts as no settings file: the
// desktop is $HOME/Desktop, and the first Save lands there. Before, a FIFO there blocked the first
// Save for ever, and a link to /dev/zero was read until memory ran out. Each case runs in a child,
// which an alarm ends should it hang, and (outside the address sanitizer, whose reserved memory a
// limit would starve) with its memory limited, so that a read without end fails at once.
TEST_F(ProfileDesktop, ASettingsFileThatIsNotARegularFileOfSensibleSizeIsIgnored) {
  enum class Kind { Fifo, LinkToZero, Huge, Folder, LinkToAFile };
  const struct {
    const char* what;
    Kind kind;
  } cases[] = {{"a FIFO", Kind::Fifo},
               {"a link to /dev/zero", Kind::LinkToZero},
               {"a file of 4 GiB", Kind::Huge},
               {"a folder", Kind::Folder},
               {"a link to a settings file", Kind::LinkToAFile}};
  const std::string settings = home_ + "/.config/user-dirs.dirs";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home_ + "/.config");
    fs::create_directories(home_ + "/.config");
    const std::string line = "XDG_DESKTOP_DIR=\"$HOME/desk\"\n";
    switch (c.kind) {
      case Kind::Fifo: ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0); break;
      case Kind::LinkToZero: fs::create_symlink("/dev/zero", settings); break;
      case Kind::Huge:
        TempDrive::Write(settings, line);
        fs::resize_file(settings, uintmax_t{4} << 30);  // sparse: takes no room on the disk
        break;
      case Kind::Folder: fs::create_directory(settings); break;
      case Kind::LinkToAFile:
        TempDrive::Write(home_ + "/dotfiles-dirs", line);
        fs::create_symlink(home_ + "/dotfiles-dirs", settings);
        break;
    }
    const std::string desktop = home_ + (c.kind == Kind::LinkToAFile ? "/desk" : "/Desktop");
    std::string verdict = quill::testing::RunInChild([&]() -> std::string {
      ::alarm(20);
#if !defined(__SANITIZE_ADDRESS__)
      struct rlimit memory = {256u << 20, 256u << 20};
      ::setrlimit(RLIMIT_DATA, &memory);
#endif
      std::string found = quill::kernel::UserDesktopLocation();
      if (found != desktop) return "the desktop is " + found;
      if (!Save("C:\\Users\\Administrator\\Desktop\\x.jpg", "x")) return "the Save failed";
      return TempDrive::Read(desktop + "/x.jpg") == "x" ? std::string() : "the Save landed elsewhere";
    });
    EXPECT_EQ(verdict, "");
  }
}

// QUILLMARK_DRIVE_C keeps the whole drive, Desktop included, inside the folder it names.
TEST_F(ProfileDesktop, AnExplicitDriveKeepsItsOwnDesktop) {
  UseDesktopNamed("XDG_DESKTOP_DIR=\"$HOME/desk\"\n");
  ::setenv("QUILLMARK_DRIVE_C", (base_ + "/mine").c_str(), 1);
  quill::kernel::ResetDriveMapping();
  EXPECT_EQ(quill::kernel::ProfileDesktopLocation(), base_ + "/mine/Users/Administrator/Desktop");
  ASSERT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\x.jpg", "x"));
  EXPECT_EQ(TempDrive::Read(base_ + "/mine/Users/Administrator/Desktop/x.jpg"), "x");
  EXPECT_EQ(TempDrive::List(home_), std::vector<std::string>{".config"});
}

}  // namespace
