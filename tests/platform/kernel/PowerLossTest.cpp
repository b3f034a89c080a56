// Saves on a real ext4 file system whose disk is a file (a loop device), with the power cut at
// every moment that matters: the disk file is copied just before each call of the Save that flushes
// or changes the folder, and once more just after the Save returned; each copy is then mounted as
// the machine would mount it after the power came back. Every copy must hold the earlier file whole
// or the new one whole (or, for a new name, nothing yet), and the copy made after the Save returned
// the new one. Before, a new name was never flushed: that last copy held no file or an empty one.
//
// It needs root, a mount namespace of its own, mkfs.ext4 and loop devices; elsewhere it is skipped
// and says why (SaveCallsTest checks the order of the flushes without a disk).
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HostCallShim.h"
#include "TempDrive.h"
#include "kernel/DriveMapping.h"

namespace {

namespace fs = std::filesystem;
using quill::testing::HostCall;
using quill::testing::TempDrive;

// Runs a program quietly; its exit code, or -1 when it could not be run.
int Run(std::vector<std::string> argv) {
  pid_t child = ::fork();
  if (child == 0) {
    int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 1);
    ::dup2(quiet, 2);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

// What a copy of the disk shows after the power came back: the file under the name, whether it is
// there, and the visible names in the desktop folder.
struct AfterPowerLoss {
  bool mounted = false, named = false;
  std::string bytes;
  std::vector<std::string> visible;
};

AfterPowerLoss MountCopy(const std::string& image, const std::string& at) {
  AfterPowerLoss seen;
  fs::create_directories(at);
  if (Run({"mount", "-t", "ext4", "-o", "loop", image, at}) != 0) return seen;
  seen.mounted = true;
  const std::string desktop = at + "/drive_c/Users/Administrator/Desktop";
  seen.named = TempDrive::Exists(desktop + "/GPS.jpg");
  if (seen.named) seen.bytes = TempDrive::Read(desktop + "/GPS.jpg");
  if (fs::is_directory(desktop))
    for (const std::string& name : TempDrive::List(desktop))
      if (name[0] != '.') seen.visible.push_back(name);
  Run({"umount", at});
  return seen;
}

// The Saves, in a child with its own mount namespace: "skip: ..." when the machine cannot.
std::string SavesWithThePowerCut(const std::string& base) {
  if (::geteuid() != 0) return "skip: mounting a disk image needs root";
  if (::unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace here: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "skip: mounts cannot be made private";
  const std::string image = base + "/disk.img", mounted = base + "/disk";
  { std::ofstream(image).close(); }
  fs::resize_file(image, 16u << 20);
  if (Run({"mkfs.ext4", "-q", "-F", image}) != 0) return "skip: mkfs.ext4 is not installed or failed";
  fs::create_directories(mounted);
  if (Run({"mount", "-t", "ext4", "-o", "loop", image, mounted}) != 0) return "skip: no loop device can be mounted here";
  ::setenv("QUILLMARK_DRIVE_C", (mounted + "/drive_c").c_str(), 1);
  quill::kernel::ResetDriveMapping();
  if (quill::kernel::DriveRoot().empty()) return "no drive on the disk image";
  const std::string path = mounted + "/drive_c/Users/Administrator/Desktop/GPS.jpg";
  const std::string earlier(297002, 'e'), fresh(574710, 'n');

  std::string faults;
  for (bool replaces : {false, true}) {
    const std::string what = replaces ? "over an earlier file" : "to a new name";
    fs::remove(path);
    if (replaces) TempDrive::Write(path, earlier);
    ::sync();  // the disk now holds the folder as it was before the Save, and the earlier file

    std::vector<std::string> copies, moments;
    auto cutThePower = [&](const std::string& moment) {
      copies.push_back(base + "/copy" + std::to_string(copies.size()) + ".img");
      moments.push_back(moment);
      Run({"cp", "--sparse=always", image, copies.back()});
    };
    {
      quill::testing::HostCallShim shim;
      shim.before = [&](const HostCall& call) {
        if (call.name == "fsync" || call.name == "linkat" || call.name == "renameat2" || call.name == "unlinkat" ||
            call.name == "close")
          cutThePower("before " + call.name + " (call " + std::to_string(shim.Calls().size()) + ")");
      };
      if (!quill::testing::SaveFile("C:\\Users\\Administrator\\Desktop\\GPS.jpg", fresh)) return what + ": the Save failed";
    }
    cutThePower("after the Save returned");

    for (size_t i = 0; i < copies.size(); ++i) {
      const AfterPowerLoss seen = MountCopy(copies[i], base + "/check");
      fs::remove(copies[i]);
      const std::string where = what + ", power cut " + moments[i] + ": ";
      const bool returned = i + 1 == copies.size();
      if (!seen.mounted) {
        faults += where + "the copy does not mount\n";
      } else if (returned && (!seen.named || seen.bytes != fresh)) {
        faults += where + "the new file is not whole: " + (seen.named ? std::to_string(seen.bytes.size()) + " bytes" : "no file") + "\n";
      } else if (replaces && !seen.named) {
        faults += where + "the earlier file is gone\n";
      } else if (seen.named && seen.bytes != fresh && !(replaces && seen.bytes == earlier)) {
        faults += where + "the name holds " + std::to_string(seen.bytes.size()) + " bytes\n";
      } else if (seen.visible.size() > (seen.named ? 1u : 0u)) {
        faults += where + "a visible file besides the name\n";
      }
    }
  }
  return faults;
}

TEST(PowerLoss, AtEveryMomentTheDiskHoldsTheEarlierFileOrTheNewOneWholeAndTheNewOneOnceTheSaveReturned) {
  TempDrive drive;
  std::string verdict = quill::testing::RunInChild([&] { return SavesWithThePowerCut(drive.Base()); });
  if (verdict.rfind("skip: ", 0) == 0) GTEST_SKIP() << verdict.substr(6);
  EXPECT_EQ(verdict, "");
}

}  // namespace
