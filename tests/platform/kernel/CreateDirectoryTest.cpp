// CreateDirectoryA: one folder at a time, named as CreateFileA names files, never outside the drive.
#include <sys/stat.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDrive.h"

namespace {

using quill::testing::TempDrive;

// Each test gets its own TempDrive.
class CreateDirectoryTest : public ::testing::Test {
 protected:
  TempDrive drive;
};

// lstat does not follow links, so a link to a folder counts as no folder.
bool IsFolder(const std::string& hostPath) {
  struct stat st;
  return ::lstat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST_F(CreateDirectoryTest, MakesTheLastPartWhenItsParentIsThere) {
  TempDrive::Write(drive.Root() + "/file", "x");
  const std::string profile = drive.Root() + "/Users/Administrator";
  // The cases run in order and build on each other. Local fails at first because AppData is
  // missing; once the next case makes AppData, the lower-case name with a trailing slash can make
  // Local.
  struct Case {
    const char* name;
    BOOL ok;
    DWORD error;
  } cases[] = {
      {"C:\\Users\\Administrator\\AppData\\Local", FALSE, ERROR_PATH_NOT_FOUND},
      {"C:\\Users\\Administrator\\AppData", TRUE, ERROR_SUCCESS},
      {"c:/users/ADMINISTRATOR/appdata/Local/", TRUE, ERROR_SUCCESS},  // into the existing AppData
      {"C:\\Users\\Administrator\\APPDATA", FALSE, ERROR_ALREADY_EXISTS},
      {"C:\\Users\\Administrator\\Desktop", FALSE, ERROR_ALREADY_EXISTS},
      {"C:\\file", FALSE, ERROR_ALREADY_EXISTS},
      {"C:\\file\\below", FALSE, ERROR_PATH_NOT_FOUND},
      {"C:\\", FALSE, ERROR_ACCESS_DENIED},
      {"C:\\a?b", FALSE, ERROR_INVALID_NAME},
      {"D:\\x", FALSE, ERROR_PATH_NOT_FOUND},
      {"", FALSE, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // A sentinel error is set first, so a call that leaves the last error unchanged is caught even
    // where success expects ERROR_SUCCESS.
    SetLastError(12345);
    EXPECT_EQ(CreateDirectoryA(c.name, nullptr), c.ok) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  // The failed cases added nothing: only AppData appears beside Desktop, and nothing appears
  // beside Users and file.
  EXPECT_EQ(TempDrive::List(profile), (std::vector<std::string>{"AppData", "Desktop"}));
  EXPECT_EQ(TempDrive::List(profile + "/AppData"), std::vector<std::string>{"Local"});
  EXPECT_TRUE(IsFolder(profile + "/AppData/Local"));
  EXPECT_EQ(TempDrive::List(drive.Root()), (std::vector<std::string>{"Users", "file"}));
}

// ".." stops at the drive's root, and a link is never followed, so nothing is made outside.
TEST_F(CreateDirectoryTest, NothingIsMadeOutsideTheDrive) {
  namespace fs = std::filesystem;
  // outside is a sibling of drive_c under Base, reachable only through the out link.
  const std::string outside = drive.Base() + "/outside";
  fs::create_directory(outside);
  fs::create_directory_symlink(outside, drive.Root() + "/out");
  fs::create_directory_symlink("..", drive.Root() + "/up");

  // Each .. at the drive's root stays at the root, so climbed is made directly inside the drive.
  EXPECT_TRUE(CreateDirectoryA("C:\\..\\..\\climbed", nullptr));
  EXPECT_TRUE(IsFolder(drive.Root() + "/climbed"));
  // Making anything through either link fails. So does making a folder named as the link itself,
  // even spelled in another case.
  for (const char* name : {"C:\\out\\made", "C:\\up\\made", "C:\\out", "C:\\OUT\\"}) {
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryA(name, nullptr)) << name;
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << name;
  }
  EXPECT_TRUE(TempDrive::List(outside).empty());
  EXPECT_EQ(TempDrive::List(drive.Base()), (std::vector<std::string>{"drive_c", "outside"}));
}

// A folder without write permission takes no new folder, even for a process whose privileges
// would let it, as it takes no new file.
TEST_F(CreateDirectoryTest, AFolderWithoutWritePermissionTakesNoFolder) {
  const std::string profile = drive.Root() + "/Users/Administrator";
  // Removing write permission from the profile folder must stop the create.
  ASSERT_EQ(::chmod(profile.c_str(), 0555), 0);
  SetLastError(0);
  EXPECT_FALSE(CreateDirectoryA("C:\\Users\\Administrator\\AppData", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Write permission is restored before the listing, which shows no AppData was made.
  ASSERT_EQ(::chmod(profile.c_str(), 0755), 0);
  EXPECT_EQ(TempDrive::List(profile), std::vector<std::string>{"Desktop"});
}

}  // namespace
