// Saves into a home folder on NFS, as the host calls make it look (HostCallShim.h), since no NFS
// can be mounted here: fstatfs names NFS, an exclusive flock needs a descriptor open for writing
// (the client emulates flock with byte-range locks), and a write lease is refused with EAGAIN, as
// NFSv4 answers while it holds no delegation for the file. A Save there works like one on any
// file system without leases: it replaces a file nobody else has open, is refused for one another
// program has open, and removes a killed Save's leftover. (Before, the earlier file and leftovers
// were opened only for reading, so every replacing Save failed with access denied and leftovers
// stayed; and a refused lease read as another program holding the file.)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HostCallShim.h"
#include "TempDrive.h"

namespace {

using quill::testing::HostCall;
using quill::testing::TempDrive;

constexpr long kNfsSuperMagic = 0x6969;
const char* const kLeftover = ".quillmark-save-0123456789abcdef";

// What an NFS client answers where it differs from a local file system.
int AsOnNfs(const HostCall& call) {
  if (call.name == "flock" && (call.flags & LOCK_EX) && (::fcntl(call.fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
    return EBADF;
  if (call.name == "fcntl" && call.flags == F_SETLEASE && call.argument == F_WRLCK) return EAGAIN;
  return 0;
}

TEST(NetworkFolder, SavesOnNfsReplaceAFileNobodyHasOpenRefuseOneInUseAndRemoveLeftovers) {
  struct Case {
    const char* what;
    bool earlier;    // an earlier file is there
    bool otherHasIt; // another program has it open
    bool leftover;   // a killed Save left a file in the folder
    DWORD refusal;   // ERROR_SUCCESS when the Save goes through
  } cases[] = {
      {"replacing a file nobody else has open", true, false, false, ERROR_SUCCESS},
      {"replacing a file another program has open", true, true, false, ERROR_SHARING_VIOLATION},
      {"a new name, beside a killed Save's leftover", false, false, true, ERROR_SUCCESS},
      {"replacing, beside a killed Save's leftover", true, false, true, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDrive drive;
    const std::string path = drive.Desktop() + "/GPS.jpg";
    if (c.earlier) TempDrive::Write(path, "earlier picture");
    if (c.leftover) TempDrive::Write(drive.Desktop() + "/" + kLeftover, "killed Save's picture");
    std::unique_ptr<quill::testing::Holder> other;
    if (c.otherHasIt) other = std::make_unique<quill::testing::Holder>([&] { return ::open(path.c_str(), O_RDONLY) >= 0; });

    quill::testing::HostCallShim shim;
    shim.fileSystemType = kNfsSuperMagic;
    shim.fault = [](const HostCall& call, size_t) { return AsOnNfs(call); };
    SetLastError(0);
    const bool saved = quill::testing::SaveFile("C:\\Users\\Administrator\\Desktop\\GPS.jpg", "new picture");
    const DWORD error = GetLastError();
    other.reset();

    EXPECT_EQ(saved, c.refusal == ERROR_SUCCESS) << "error " << error;
    if (!saved) {
      EXPECT_EQ(error, c.refusal);
    }
    EXPECT_EQ(TempDrive::Read(path), saved ? "new picture" : "earlier picture");
    EXPECT_EQ(TempDrive::List(drive.Desktop()), std::vector<std::string>{"GPS.jpg"});
  }
}

}  // namespace
