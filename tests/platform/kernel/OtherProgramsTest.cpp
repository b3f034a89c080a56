// The drive's files against other programs, which know nothing of this layer: a program that has
// the file open in any way makes a Save of it fail and leaves it whole; a hard link planted in the
// folder does not carry a Save out of the drive.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "TempDrive.h"

namespace {

using quill::testing::Holder;
using quill::testing::TempDrive;
const auto Save = quill::testing::SaveFile;

struct HoldCase {
  const char* how;
  int flags;
  int lock;  // 0, or the fcntl lock type taken on the whole file, or -1 for flock
};

// Each way another program may have the file: no lock at all, a POSIX lock, flock, appending.
const HoldCase kHolds[] = {
    {"plain open for reading", O_RDONLY, 0},
    {"plain open for writing", O_WRONLY, 0},
    {"open for appending", O_WRONLY | O_APPEND, 0},
    {"POSIX read lock", O_RDONLY, F_RDLCK},
    {"POSIX write lock", O_RDWR, F_WRLCK},
    {"flock", O_RDONLY, -1},
};

TEST(OtherPrograms, AFileAnyOtherProgramHasOpenIsRefusedAndKeptWhole) {
  TempDrive drive;
  const std::string path = drive.Desktop() + "/photo.jpg";
  for (const HoldCase& c : kHolds) {
    TempDrive::Write(path, "earlier picture");
    Holder other([&] {
      int fd = ::open(path.c_str(), c.flags);
      if (fd < 0) return false;
      if (c.lock == -1) return ::flock(fd, LOCK_EX) == 0;
      if (c.lock == 0) return true;
      struct flock lock {};
      lock.l_type = static_cast<short>(c.lock);
      lock.l_whence = SEEK_SET;
      return ::fcntl(fd, F_SETLK, &lock) == 0;
    });
    ASSERT_TRUE(other.Holds()) << c.how;
    SetLastError(0);
    EXPECT_FALSE(Save("C:\\Users\\Administrator\\Desktop\\PHOTO.jpg", "new picture")) << c.how;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << c.how;
    other.Release();
    EXPECT_EQ(TempDrive::Read(path), "earlier picture") << c.how;
    EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"photo.jpg"}) << c.how;

    // Once the other program has let go, the Save goes through.
    EXPECT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\PHOTO.jpg", "new picture")) << c.how;
    EXPECT_EQ(TempDrive::Read(path), "new picture") << c.how;
  }
}

// While a Save holds the file, another program cannot get in: a non-blocking open fails at once
// (a blocking one waits until the Save has let go).
TEST(OtherPrograms, AFileBeingSavedKeepsOtherProgramsOut) {
  TempDrive drive;
  const std::string path = drive.Desktop() + "/photo.jpg";
  TempDrive::Write(path, "earlier picture");
  HANDLE file = CreateFileA("C:\\Users\\Administrator\\Desktop\\photo.jpg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string verdict = quill::testing::RunInChild([&] {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    return fd < 0 && errno == EWOULDBLOCK ? std::string() : "the other program got in (fd " + std::to_string(fd) + ")";
  });
  EXPECT_EQ(verdict, "");
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "new", 3, &written, nullptr));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(TempDrive::Read(path), "new");
}

// A hard link in the desktop folder to a file outside the drive: the Save replaces the name in the
// folder, so the link is broken and the outside file stays exactly as it was.
TEST(OtherPrograms, AHardLinkToAFileOutsideTheDriveIsNotWrittenThrough) {
  TempDrive drive;
  const std::string outside = drive.Base() + "/outside.jpg";
  const std::string inside = drive.Desktop() + "/linked.jpg";
  TempDrive::Write(outside, "outside the drive");
  ASSERT_EQ(::chmod(outside.c_str(), 0640), 0);
  ASSERT_EQ(::link(outside.c_str(), inside.c_str()), 0);

  EXPECT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\linked.jpg", "the new picture"));
  EXPECT_EQ(TempDrive::Read(outside), "outside the drive");
  EXPECT_EQ(TempDrive::Read(inside), "the new picture");
  struct stat out, in;
  ASSERT_EQ(::stat(outside.c_str(), &out), 0);
  ASSERT_EQ(::stat(inside.c_str(), &in), 0);
  EXPECT_EQ(out.st_nlink, 1u);
  EXPECT_NE(out.st_ino, in.st_ino);
  EXPECT_EQ(in.st_mode & 07777, 0640u);  // the name keeps the permission bits it had
}

}  // namespace
