// The drive's files against other programs, which know nothing of this layer: a program that has
// the file open in any way makes a Save of it fail and leaves it whole, also where the kernel gives
// no lease and when it opens the file while the new one is flushed; a hard link planted in the
// folder does not carry a Save out of the drive.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "HostCallShim.h"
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

// A lease the kernel does not give is never read as "nobody has the file open". A file system
// without leases (EINVAL, ENOLCK) is checked through /proc instead; a failure of another kind
// refuses the Save; an interruption is tried again. And a program that opens the earlier file
// while the new one is flushed (it need not wait for that) makes the Save fail as well.
TEST(OtherPrograms, NoFailedLeaseAndNoOpenDuringTheFlushLetsASaveReplaceAFileInUse) {
  struct LeaseCase {
    const char* what;
    int error;       // what taking the lease fails with, 0 for nothing
    bool persists;   // every time, or the first time only
    bool refuses;    // the Save fails even when nobody has the file
  } leases[] = {
      {"leases given", 0, false, false},
      {"no leases here (EINVAL)", EINVAL, true, false},
      {"no leases here (ENOLCK)", ENOLCK, true, false},
      {"lease interrupted once", EINTR, false, false},
      {"lease interrupted for ever", EINTR, true, true},
      {"lease failing with EIO", EIO, true, true},
  };
  enum class Other { None, OpenBefore, OpensDuringTheFlush };
  TempDrive drive;
  const std::string path = drive.Desktop() + "/photo.jpg";
  for (const LeaseCase& lease : leases) {
    for (Other other : {Other::None, Other::OpenBefore, Other::OpensDuringTheFlush}) {
      SCOPED_TRACE(std::string(lease.what) + ", another program " +
                   (other == Other::None ? "nowhere" : other == Other::OpenBefore ? "has it open" : "opens it"));
      TempDrive::Write(path, "earlier picture");
      auto open = [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK) >= 0; };
      std::unique_ptr<Holder> holder;
      if (other == Other::OpenBefore) holder = std::make_unique<Holder>(open);
      quill::testing::HostCallShim shim;
      bool failed = false;
      shim.fault = [&](const quill::testing::HostCall& call, size_t) {
        if (call.name != "fcntl" || call.flags != F_SETLEASE || call.argument != F_WRLCK) return 0;
        const bool now = lease.error != 0 && (lease.persists || !failed);
        failed = failed || now;
        return now ? lease.error : 0;
      };
      shim.before = [&](const quill::testing::HostCall& call) {
        if (other != Other::OpensDuringTheFlush || call.name != "fsync" || holder) return;
        for (const quill::testing::HostCall& c : shim.Calls())
          if (c.name == "write" && c.fd == call.fd) holder = std::make_unique<Holder>(open);
      };
      const bool saved = Save("C:\\Users\\Administrator\\Desktop\\photo.jpg", "new picture");
      const DWORD error = GetLastError();
      if (holder) {
        EXPECT_TRUE(holder->Holds()) << "the other program could not open the file";
      }
      const bool refused = lease.refuses || other != Other::None;
      EXPECT_EQ(saved, !refused);
      if (other != Other::None && !lease.refuses) {
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      }
      holder.reset();
      EXPECT_EQ(TempDrive::Read(path), refused ? "earlier picture" : "new picture");
      EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"photo.jpg"});
    }
  }
}

// A new name that another program makes while a Save writes it is that program's file: the Save
// fails when it closes, and the other program's file stays (before, the Save's rename replaced it).
TEST(OtherPrograms, AFileAnotherProgramMakesUnderANewNameWhileASaveWritesItIsKept) {
  for (bool anonymous : {true, false}) {
    SCOPED_TRACE(anonymous ? "written without a name" : "written under a staging name");
    TempDrive drive;
    const std::string path = drive.Desktop() + "/photo.jpg";
    quill::testing::HostCallShim shim;
    if (!anonymous)
      shim.fault = [](const quill::testing::HostCall& call, size_t) {
        return quill::testing::MakesAnonymousFile(call) ? EOPNOTSUPP : 0;
      };
    HANDLE file = CreateFileA("C:\\Users\\Administrator\\Desktop\\photo.jpg", GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "mine", 4, &written, nullptr));
    EXPECT_EQ(quill::testing::RunInChild([&] {
      TempDrive::Write(path, "theirs");
      return std::string();
    }), "");
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(TempDrive::Read(path), "theirs");
    EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"photo.jpg"});
  }
}

// An opening that lets others read (FILE_SHARE_READ) keeps only exclusive openings out, at the open
// and again when the name changes hands: a reader of the earlier file, there before the Save or
// coming while it writes, does not make it fail (before, the name's change took a hold that admits
// nobody, and the Save failed with a sharing violation).
TEST(OtherPrograms, AReaderThatTheShareModeAllowsDoesNotFailTheSave) {
  TempDrive drive;
  const std::string path = drive.Desktop() + "/photo.jpg";
  for (bool readerFirst : {true, false}) {
    SCOPED_TRACE(readerFirst ? "the reader was there first" : "the reader came while the Save wrote");
    TempDrive::Write(path, "earlier picture");
    auto read = [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK) >= 0; };
    std::unique_ptr<Holder> reader;
    if (readerFirst) reader = std::make_unique<Holder>(read);
    HANDLE file = CreateFileA("C:\\Users\\Administrator\\Desktop\\photo.jpg", GENERIC_WRITE, FILE_SHARE_READ,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    if (!reader) reader = std::make_unique<Holder>(read);
    EXPECT_TRUE(reader->Holds());
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "new picture", 11, &written, nullptr));
    SetLastError(0);
    EXPECT_TRUE(CloseHandle(file)) << "error " << GetLastError();
    reader.reset();
    EXPECT_EQ(TempDrive::Read(path), "new picture");
    EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"photo.jpg"});
  }
}

// A program that saves the usual careful way writes a file of its own and renames it over the name;
// it never opens the earlier file, so no hold of the Save's sees it. Whatever it put under the
// name while a Save wrote is its file: the Save fails when it closes and the other program's file
// stays, the same file, under the name (before, the Save's rename replaced it). Should the names
// not go back after the Save has found that out, the other program's file is still not removed.
// A name another program removed meanwhile is free, and the Save takes it. On file systems that
// cannot exchange two names the name is looked at just before the rename instead.
TEST(OtherPrograms, AFileAnotherProgramRenamesOverTheNameWhileASaveWritesItIsKept) {
  enum class Other { RenamesItsFileOver, RemovesTheName };
  struct Case {
    const char* what;
    Other other;
    bool anonymous;  // the folder can make a file without a name
    bool exchange;   // the file system can exchange two names
    bool goBack;     // names exchanged can be put back
  } cases[] = {
      {"renamed over, written without a name", Other::RenamesItsFileOver, true, true, true},
      {"renamed over, written under a staging name", Other::RenamesItsFileOver, false, true, true},
      {"renamed over, no exchange of names", Other::RenamesItsFileOver, true, false, true},
      {"renamed over, under a staging name, no exchange", Other::RenamesItsFileOver, false, false, true},
      {"renamed over, the names do not go back", Other::RenamesItsFileOver, true, true, false},
      {"removed", Other::RemovesTheName, true, true, true},
      {"removed, no exchange of names", Other::RemovesTheName, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive drive;
    const std::string path = drive.Desktop() + "/photo.jpg";
    TempDrive::Write(path, "earlier picture");
    quill::testing::HostCallShim shim;
    shim.fault = [&](const quill::testing::HostCall& call, size_t) {
      if (!c.anonymous && quill::testing::MakesAnonymousFile(call)) return EOPNOTSUPP;
      if (call.name != "renameat2") return 0;
      if (!c.exchange && (call.flags & RENAME_EXCHANGE)) return EINVAL;
      // Once the names have been exchanged, no rename is made any more.
      for (const quill::testing::HostCall& made : shim.Calls())
        if (!c.goBack && made.name == "renameat2" && (made.flags & RENAME_EXCHANGE) && made.result == 0) return EIO;
      return 0;
    };
    HANDLE file = CreateFileA("C:\\Users\\Administrator\\Desktop\\photo.jpg", GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "mine", 4, &written, nullptr));
    EXPECT_EQ(quill::testing::RunInChild([&] {
      if (c.other == Other::RemovesTheName) return ::unlink(path.c_str()) == 0 ? std::string() : "no unlink";
      TempDrive::Write(drive.Desktop() + "/photo.jpg.tmp", "theirs");
      return ::rename((drive.Desktop() + "/photo.jpg.tmp").c_str(), path.c_str()) == 0 ? std::string() : "no rename";
    }), "");
    struct stat theirs {};
    ::stat(path.c_str(), &theirs);

    SetLastError(0);
    const BOOL closed = CloseHandle(file);
    const DWORD error = GetLastError();
    if (c.other == Other::RemovesTheName) {
      EXPECT_TRUE(closed);
      EXPECT_EQ(TempDrive::Read(path), "mine");
      EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"photo.jpg"});
      continue;
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // The other program's file, the same one, with what it wrote: under the name, or, where the
    // names did not go back, under the staging name beside the new file.
    std::string holder;
    for (const std::string& name : TempDrive::List(drive.Desktop())) {
      struct stat now {};
      if (::stat((drive.Desktop() + "/" + name).c_str(), &now) == 0 && now.st_ino == theirs.st_ino) holder = name;
    }
    ASSERT_NE(holder, "") << "the other program's file is gone";
    EXPECT_EQ(TempDrive::Read(drive.Desktop() + "/" + holder), "theirs");
    EXPECT_EQ(holder == "photo.jpg", c.goBack);
    EXPECT_EQ(TempDrive::List(drive.Desktop()).size(), c.goBack ? 1u : 2u);
  }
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
