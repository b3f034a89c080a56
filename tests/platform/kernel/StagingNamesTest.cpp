// The hidden names a Save writes under are the program's own: the removal of killed Saves'
// leftovers takes only entries of their exact form that are regular files of the user's and that
// no live Save holds, and an entry planted where a Save would write never stops it.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HostCallShim.h"
#include "TempDrive.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::TempDrive;

enum class Planted { UsersFile, Folder, Link, Fifo, AnotherUsersFile, LockedFile };

// Puts an entry of the kind at `path`; a locked file is held by `holder`, another process.
void Plant(const std::string& path, Planted kind, std::unique_ptr<quill::testing::Holder>* holder) {
  switch (kind) {
    case Planted::UsersFile: TempDrive::Write(path, "the user's"); break;
    case Planted::Folder: fs::create_directory(path); break;
    case Planted::Link: fs::create_symlink("GPS.jpg", path); break;
    case Planted::Fifo: ::mkfifo(path.c_str(), 0600); break;
    case Planted::AnotherUsersFile:
      TempDrive::Write(path, "another user's");
      ASSERT_EQ(::chown(path.c_str(), 1001, 1001), 0);
      break;
    case Planted::LockedFile:
      TempDrive::Write(path, "a live Save's");
      *holder = std::make_unique<quill::testing::Holder>([path] {
        int fd = ::open(path.c_str(), O_RDONLY);
        return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
      });
      ASSERT_TRUE((*holder)->Holds());
      break;
  }
}

TEST(StagingNames, OnlyLeftoversOfTheExactFormThatAreTheUsersUnlockedFilesAreRemoved) {
  TempDrive drive;
  struct Case {
    const char* name;
    Planted kind;
    bool removed;
  } cases[] = {
      {".quillmark-save-0123456789abcdef", Planted::UsersFile, true},  // a killed Save's
      {".quillmark-save-notes", Planted::UsersFile, false},
      {".quillmark-save-0123456789ABCDEF", Planted::UsersFile, false},
      {".quillmark-save-0123456789abcde", Planted::UsersFile, false},
      {".quillmark-save-1111111111111111", Planted::Folder, false},
      {".quillmark-save-2222222222222222", Planted::Link, false},
      {".quillmark-save-3333333333333333", Planted::Fifo, false},
      {".quillmark-save-4444444444444444", Planted::AnotherUsersFile, false},
      {".quillmark-save-5555555555555555", Planted::LockedFile, false},
  };
  std::vector<std::unique_ptr<quill::testing::Holder>> holders;
  std::vector<std::string> expected = {"GPS.jpg"};
  for (const Case& c : cases) {
    if (c.kind == Planted::AnotherUsersFile && ::geteuid() != 0) continue;  // only root can make one
    holders.emplace_back();
    Plant(drive.Desktop() + "/" + c.name, c.kind, &holders.back());
    if (!c.removed) expected.push_back(c.name);
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(quill::testing::SaveFile("C:\\Users\\Administrator\\Desktop\\GPS.jpg", "new picture"));
  EXPECT_EQ(TempDrive::List(drive.Desktop()), expected);
  EXPECT_EQ(TempDrive::Read(drive.Desktop() + "/.quillmark-save-notes"), "the user's");
}

// The first staging name a Save draws is taken, by each kind of entry in turn: the Save draws
// another and goes through, and the planted entry is left as it was. Both ways of staging: a
// replacement made without a name takes a staging name only for the rename; without O_TMPFILE
// every Save writes under one.
TEST(StagingNames, AnEntryPlantedAtTheStagingNameNeverStopsASave) {
  const uint64_t drawn = 0x1111111111111111ull;
  const std::string taken = ".quillmark-save-1111111111111111";
  for (bool anonymous : {true, false}) {
    // (A regular file of the user's, unlocked, at that name is a leftover, and goes first.)
    for (Planted kind : {Planted::Folder, Planted::Link, Planted::Fifo, Planted::AnotherUsersFile, Planted::LockedFile}) {
      if (kind == Planted::AnotherUsersFile && ::geteuid() != 0) continue;
      SCOPED_TRACE(std::string(anonymous ? "without a name" : "under a staging name") + ", planted kind " +
                   std::to_string(static_cast<int>(kind)));
      TempDrive drive;
      const std::string path = drive.Desktop() + "/GPS.jpg";
      TempDrive::Write(path, "earlier picture");
      std::unique_ptr<quill::testing::Holder> holder;
      Plant(drive.Desktop() + "/" + taken, kind, &holder);
      struct stat plantedBefore;
      ASSERT_EQ(::lstat((drive.Desktop() + "/" + taken).c_str(), &plantedBefore), 0);

      quill::testing::HostCallShim shim;
      shim.randomBits = {drawn};
      if (!anonymous)
        shim.fault = [](const quill::testing::HostCall& call, size_t) {
          return quill::testing::MakesAnonymousFile(call) ? EOPNOTSUPP : 0;
        };
      EXPECT_TRUE(quill::testing::SaveFile("C:\\Users\\Administrator\\Desktop\\GPS.jpg", "new picture"));
      EXPECT_TRUE(shim.randomBits.empty()) << "the planted name was never drawn";
      EXPECT_EQ(TempDrive::Read(path), "new picture");
      EXPECT_EQ(TempDrive::List(drive.Desktop()), (std::vector<std::string>{taken, "GPS.jpg"}));
      struct stat plantedAfter;
      ASSERT_EQ(::lstat((drive.Desktop() + "/" + taken).c_str(), &plantedAfter), 0);
      EXPECT_EQ(plantedAfter.st_ino, plantedBefore.st_ino);
      EXPECT_EQ(plantedAfter.st_mtim.tv_nsec, plantedBefore.st_mtim.tv_nsec);
    }
  }
}

}  // namespace
