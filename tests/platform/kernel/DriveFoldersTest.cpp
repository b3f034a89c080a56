// The drive's folder on the host: held from its first use, so that swapping its path for a link
// changes nothing, and made so that two programs making it at once both find it whole.
#include <stdlib.h>
#include <sys/wait.h>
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

bool Save(const std::string& name, const std::string& bytes) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return CloseHandle(file) && ok;
}

// Whoever may write the folder that holds the drive folder can move it away and put a link to
// another folder in its place. Once the drive has been used, every open goes on in the folder that
// was there at first use.
TEST(DriveFolders, ADriveFolderSwappedForALinkAfterFirstUseChangesNothing) {
  TempDrive drive;
  const std::string root = drive.Root(), moved = drive.Base() + "/moved", outside = drive.Base() + "/outside";
  fs::create_directories(outside + "/Users/Administrator/Desktop");
  ASSERT_TRUE(Save("C:\\first.jpg", "first"));

  auto swapOut = [&] {
    fs::rename(root, moved);
    fs::create_directory_symlink(outside, root);
  };
  auto swapBack = [&] {
    fs::remove(root);
    fs::rename(moved, root);
  };
  swapOut();
  EXPECT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\after-swap.jpg", "after"));
  EXPECT_EQ(TempDrive::Read(moved + "/Users/Administrator/Desktop/after-swap.jpg"), "after");
  swapBack();

  // The same with the path flipping back and forth while Saves go on.
  quill::testing::Holder flipper([&] {
    for (int i = 0; i < 300; ++i) {
      swapOut();
      swapBack();
    }
    return true;
  });
  for (int i = 0; i < 300; ++i) {
    std::string name = "loop" + std::to_string(i) + ".jpg";
    EXPECT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\" + name, name)) << name;
  }
  ASSERT_TRUE(flipper.Holds());
  flipper.Release();
  for (int i = 0; i < 300; ++i) {
    std::string name = "loop" + std::to_string(i) + ".jpg";
    EXPECT_EQ(TempDrive::Read(root + "/Users/Administrator/Desktop/" + name), name);
  }
  EXPECT_TRUE(fs::is_empty(outside + "/Users/Administrator/Desktop"));
  EXPECT_EQ(TempDrive::List(outside), std::vector<std::string>{"Users"});
}

// Two programs started at once on a machine where the drive does not exist yet: both make it, and
// both Saves land. Repeated, because the two must meet in the middle of making it.
TEST(DriveFolders, TwoProgramsMakingTheDriveAtOnceBothSave) {
  char pattern[] = "/tmp/quill-race-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  const char* previous = std::getenv("QUILLMARK_DRIVE_C");
  const std::string saved = previous ? previous : "";
  int lost = 0;
  constexpr int kRounds = 400;
  for (int round = 0; round < kRounds; ++round) {
    const std::string root = base + "/drive" + std::to_string(round);
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t children[2];
    for (int which = 0; which < 2; ++which) {
      children[which] = ::fork();
      if (children[which] == 0) {
        ::close(start[1]);
        ::setenv("QUILLMARK_DRIVE_C", root.c_str(), 1);
        quill::kernel::ResetDriveMapping();
        char go;
        (void)!::read(start[0], &go, 1);
        std::string name = "C:\\Users\\Administrator\\Desktop\\" + std::to_string(which) + ".jpg";
        ::_exit(Save(name, "saved") ? 0 : 1);
      }
    }
    ::close(start[0]);
    ::close(start[1]);  // both children start at this moment
    for (pid_t child : children) {
      int status = 0;
      ::waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++lost;
    }
    for (const char* file : {"0.jpg", "1.jpg"})
      EXPECT_EQ(TempDrive::Read(root + "/Users/Administrator/Desktop/" + file), "saved") << "round " << round;
  }
  EXPECT_EQ(lost, 0) << "of " << 2 * kRounds << " Saves";
  if (previous) ::setenv("QUILLMARK_DRIVE_C", saved.c_str(), 1);
  fs::remove_all(base);
}

}  // namespace
