// A Save's host calls, watched and broken one at a time (HostCallShim.h): the new file reaches the
// disk before it takes the name and the folder after, nobody waits for the disk to open the
// earlier file, and a call that fails, at any point, leaves the earlier file or the new one whole,
// nothing else in the folder, and no descriptor open. Each for a new name and for a replacement,
// with the new file made without a name (O_TMPFILE) and, as on file systems without that, under a
// staging name; and a replacement on a file system that cannot exchange two names.
#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "ChildProcess.h"
#include "HostCallShim.h"
#include "TempDrive.h"
#include "kernel/StagingNames.h"

namespace {

using quill::testing::HostCall;
using quill::testing::HostCallShim;
using quill::testing::TempDrive;

const char* const kName = "C:\\Users\\Administrator\\Desktop\\GPS.jpg";

struct SaveKind {
  const char* what;
  bool replaces;   // an earlier file is there
  bool anonymous;  // the folder can make a file without a name
  bool exchange;   // the file system can exchange two names
};

const SaveKind kKinds[] = {
    {"to a new name", false, true, true},
    {"over an earlier file", true, true, true},
    {"to a new name, under a staging name", false, false, true},
    {"over an earlier file, under a staging name", true, false, true},
    {"over an earlier file, without an exchange of names", true, true, false},
};

// What the kind's file system answers to what it cannot do: a file without a name (O_TMPFILE), an
// exchange of two names.
int Lacking(const SaveKind& kind, const HostCall& call) {
  if (!kind.anonymous && MakesAnonymousFile(call)) return EOPNOTSUPP;
  if (!kind.exchange && call.name == "renameat2" && (call.flags & RENAME_EXCHANGE)) return EINVAL;
  return 0;
}

// What is wrong with the order of a Save's calls, or empty: the file written is flushed before the
// call that gives it `leaf` and not written after, the folder is flushed after that call, and no
// flush is made while a lease keeps others waiting.
std::string OrderFaults(const std::vector<HostCall>& calls, const std::string& leaf) {
  int written = -1;
  for (const HostCall& c : calls)
    if (c.name == "write") written = c.fd;
  size_t naming = calls.size();
  for (size_t i = 0; i < calls.size(); ++i)
    if ((calls[i].name == "linkat" || calls[i].name == "renameat2") && calls[i].to == leaf && calls[i].result == 0)
      naming = i;
  if (written < 0 || naming == calls.size()) return "no file was written and named";

  std::string faults;
  size_t fileFlush = calls.size();
  bool folderFlushed = false;
  std::map<int, bool> leased;
  for (size_t i = 0; i < calls.size(); ++i) {
    const HostCall& c = calls[i];
    if (c.name == "fsync" && c.fd == written && i < naming) fileFlush = i;
    if (c.name == "write" && i > fileFlush) faults += "written after its flush; ";
    if (c.name == "fsync" && c.fd == calls[naming].toFd && i > naming) folderFlushed = true;
    if (c.name == "fcntl" && c.flags == F_SETLEASE && c.result == 0) leased[c.fd] = c.argument == F_WRLCK;
    if (c.name == "close") leased[c.fd] = false;
    for (const auto& [fd, held] : leased)
      if (c.name == "fsync" && held) faults += "flushed while a lease on " + std::to_string(fd) + " was held; ";
  }
  if (fileFlush == calls.size()) faults += "the new file was not flushed before it took the name; ";
  if (!folderFlushed) faults += "the folder was not flushed after the name changed hands; ";
  return faults;
}

TEST(SaveCalls, TheNewFileIsFlushedBeforeItTakesTheNameAndTheFolderAfterAndReadersNeverWaitForTheDisk) {
  for (const SaveKind& kind : kKinds) {
    SCOPED_TRACE(kind.what);
    TempDrive drive;
    const std::string path = drive.Desktop() + "/GPS.jpg";
    if (kind.replaces) TempDrive::Write(path, "earlier picture");
    HostCallShim shim;
    shim.fault = [&](const HostCall& call, size_t) { return Lacking(kind, call); };
    // While the new file is flushed, another program opens the earlier one without waiting.
    std::string reader = "the new file was never flushed";
    shim.before = [&](const HostCall& call) {
      if (call.name != "fsync" || call.fd == -1) return;
      for (const HostCall& c : shim.Calls())
        if (c.name == "write" && c.fd == call.fd) {
          reader = !kind.replaces ? "" : quill::testing::RunInChild([&] {
            int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            return fd >= 0 ? std::string() : "another program's open failed: " + std::string(std::strerror(errno));
          });
          return;
        }
    };
    ASSERT_TRUE(quill::testing::SaveFile(kName, "new picture"));
    EXPECT_EQ(OrderFaults(shim.Calls(), "GPS.jpg"), "");
    EXPECT_EQ(reader, "");
    EXPECT_EQ(TempDrive::Read(path), "new picture");
    EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"GPS.jpg"});
  }
}

// A file system that cannot flush a folder (or a file) says so with EINVAL, EROFS or EOPNOTSUPP:
// there is nothing to wait for, and the Save has succeeded (before, a folder it could not flush
// made CloseHandle report access denied after the name had taken the new file). A flush that
// fails to write is a failure: of the folder's, with the new file in place; of the new file's,
// before it takes the name, so that the earlier file stays.
TEST(SaveCalls, AFlushTheFileSystemCannotMakeIsNoFailureAndAFlushThatFailsIs) {
  struct Case {
    const char* what;
    bool folder;  // the folder's flush, else the new file's
    int error;
    DWORD reported;  // ERROR_SUCCESS when the Save succeeds
  } cases[] = {
      {"folder, EINVAL", true, EINVAL, ERROR_SUCCESS},
      {"folder, EROFS", true, EROFS, ERROR_SUCCESS},
      {"folder, EOPNOTSUPP", true, EOPNOTSUPP, ERROR_SUCCESS},
      {"folder, EIO", true, EIO, ERROR_WRITE_FAULT},
      {"new file, EINVAL", false, EINVAL, ERROR_SUCCESS},
      {"new file, EIO", false, EIO, ERROR_WRITE_FAULT},
      {"new file, ENOSPC", false, ENOSPC, ERROR_DISK_FULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive drive;
    const std::string path = drive.Desktop() + "/GPS.jpg";
    TempDrive::Write(path, "earlier picture");
    HostCallShim shim;
    // The folder is the one descriptor flushed after a rename.
    shim.fault = [&](const HostCall& call, size_t) {
      if (call.name != "fsync") return 0;
      bool renamed = false;
      for (const HostCall& made : shim.Calls()) renamed = renamed || (made.name == "renameat2" && made.result == 0);
      return renamed == c.folder ? c.error : 0;
    };
    SetLastError(0);
    const bool saved = quill::testing::SaveFile(kName, "new picture");
    EXPECT_EQ(saved, c.reported == ERROR_SUCCESS);
    if (!saved) {
      EXPECT_EQ(GetLastError(), c.reported);
    }
    EXPECT_EQ(TempDrive::Read(path), c.folder || saved ? "new picture" : "earlier picture");
    EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"GPS.jpg"});
  }
}

struct FaultMode {
  const char* what;
  int error;
  bool persists;  // the call fails every time it is made again, and so do later calls of its name
};

const FaultMode kFaults[] = {
    {"EINTR once", EINTR, false},
    {"EINTR for ever", EINTR, true},
    {"EIO", EIO, false},
    {"ENOSPC", ENOSPC, false},
};

// Every call of a Save fails in turn, in each way: a Save that reports success has put the whole
// new file in place; one that fails leaves the earlier file byte for byte, or no file for a new
// name (or, failing only after the name changed hands, the whole new file). Nothing else is left
// in the folder, no descriptor stays open, and an interruption alone never fails a Save.
TEST(SaveCalls, AFailureAtAnyCallLeavesTheEarlierFileOrTheNewOneWholeAndNothingElse) {
  // Pictures of a few pages: the size of the real one changes nothing in the calls a Save makes.
  const std::string earlier(9000, 'e'), fresh(20000, 'n');
  for (const SaveKind& kind : kKinds) {
    SCOPED_TRACE(kind.what);
    TempDrive drive;
    const std::string path = drive.Desktop() + "/GPS.jpg";
    auto reset = [&] {
      for (const std::string& name : TempDrive::List(drive.Desktop())) std::filesystem::remove(drive.Desktop() + "/" + name);
      if (kind.replaces) TempDrive::Write(path, earlier);
    };
    reset();
    size_t calls = 0;
    {
      HostCallShim shim;
      shim.fault = [&](const HostCall& call, size_t) { return Lacking(kind, call); };
      ASSERT_TRUE(quill::testing::SaveFile(kName, fresh));
      calls = shim.Calls().size();
    }
    ASSERT_GT(calls, 8u);

    int keptEarlier = 0, failedAfterTheName = 0, leftNothing = 0;
    for (size_t at = 0; at < calls; ++at) {
      for (const FaultMode& mode : kFaults) {
        reset();
        const int descriptors = quill::testing::OpenDescriptors();
        HostCallShim shim;
        std::string broken;
        shim.fault = [&](const HostCall& call, size_t index) {
          if (Lacking(kind, call) != 0) return Lacking(kind, call);
          if (index == at) broken = call.name;
          return index == at || (mode.persists && index > at && call.name == broken) ? mode.error : 0;
        };
        const bool saved = quill::testing::SaveFile(kName, fresh);
        const std::string where = std::string(mode.what) + " at call " + std::to_string(at) + " (" + broken + ")";
        const bool named = TempDrive::Exists(path);
        const std::string now = named ? TempDrive::Read(path) : "";
        EXPECT_TRUE(!saved || now == fresh) << where << ": reported saved, the name holds " << now.size() << " bytes";
        EXPECT_TRUE(!named || now == fresh || (kind.replaces && now == earlier))
            << where << ": the name holds " << now.size() << " bytes";
        EXPECT_TRUE(named || !kind.replaces) << where << ": the earlier file is gone";
        if (mode.error == EINTR && !mode.persists) {
          EXPECT_TRUE(saved) << where;
        }
        std::vector<std::string> listed = TempDrive::List(drive.Desktop());
        // A folder that never lets a name be removed keeps one: the new file's staging name, once
        // the names have gone back. The next Save removes it.
        if (mode.persists && broken == "unlinkat" && !listed.empty() && quill::kernel::IsStagingName(listed.front()))
          listed.erase(listed.begin());
        EXPECT_EQ(listed, named ? std::vector<std::string>{"GPS.jpg"} : std::vector<std::string>{}) << where;
        EXPECT_EQ(quill::testing::OpenDescriptors(), descriptors) << where;
        keptEarlier += named && now == earlier;
        failedAfterTheName += !saved && named && now == fresh;
        leftNothing += !named;
      }
    }
    // The failures fell both before and after the moment the name changed hands.
    EXPECT_GT(failedAfterTheName, 0);
    EXPECT_GT(kind.replaces ? keptEarlier : leftNothing, 0);
  }
}

}  // namespace
