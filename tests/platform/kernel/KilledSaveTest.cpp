// A Save killed at any point: the process is stopped at every one of its system calls in turn
// (under ptrace) and killed there. Whatever the step, the name afterwards holds the earlier file
// byte for byte or the complete new one, never a mix, a truncated or an empty file. The new file
// has no name while it is written, so a Save to a new name leaves nothing behind wherever it is
// killed; one that replaces a file can leave a hidden file only in the moment between naming the
// new file and renaming it over the earlier one, and the next Save into the folder removes it.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "TempDrive.h"

namespace {

using quill::testing::TempDrive;
const auto Save = quill::testing::SaveFile;

enum class Outcome { Killed, Finished, NoTracing };

// Whether the traced child, stopped on entering a system call, is mapping or unmapping memory. The
// allocator does that when it needs to, and under the address sanitizer how often depends on what
// the test did before the fork; such calls are not counted as steps, so that the same step is the
// same file operation every time and none of them is skipped.
bool InMemoryCall(pid_t child) {
  struct __ptrace_syscall_info info {};
  if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY)
    return false;
  const auto nr = info.entry.nr;
  return nr == SYS_mmap || nr == SYS_munmap || nr == SYS_mremap || nr == SYS_mprotect || nr == SYS_madvise ||
         nr == SYS_brk;
}

// Runs one Save in a traced child and kills it on entering its `step`-th system call (memory
// calls aside).
Outcome SaveKilledAtStep(int step, const char* name, const std::string& bytes) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
    ::raise(SIGSTOP);
    ::_exit(Save(name, bytes) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status)) return Outcome::NoTracing;
  ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
  int entries = 0;
  bool inCall = false;
  long deliver = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(deliver));
    deliver = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return Outcome::Finished;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      deliver = WSTOPSIG(status);  // a signal of the child's own: passed on
      continue;
    }
    inCall = !inCall;
    if (inCall && !InMemoryCall(child) && ++entries == step) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return Outcome::Killed;
    }
  }
}

struct KillCase {
  const char* what;
  bool earlierFile;
};

TEST(KilledSave, AtEveryStepTheNameHoldsTheEarlierOrTheNewFileWhole) {
  for (KillCase c : {KillCase{"over an earlier file", true}, KillCase{"to a new name", false}}) {
    TempDrive drive;
    const std::string path = drive.Desktop() + "/GPS.jpg";
    const std::string earlier(297002, 'e'), fresh(574710, 'n');
    int sawEarlier = 0, sawNew = 0, leftovers = 0, steps = 0;
    for (int step = 1;; ++step) {
      if (c.earlierFile) TempDrive::Write(path, earlier);
      Outcome run = SaveKilledAtStep(step, "C:\\Users\\Administrator\\Desktop\\GPS.jpg", fresh);
      if (run == Outcome::NoTracing) GTEST_SKIP() << "this machine does not let a test trace its child (ptrace)";
      if (run == Outcome::Finished) break;
      steps = step;

      std::vector<std::string> names = TempDrive::List(drive.Desktop());
      const bool hasName = TempDrive::Exists(path);
      const size_t others = names.size() - (hasName ? 1 : 0);
      EXPECT_LE(others, 1u) << c.what << ", killed at step " << step;
      for (const std::string& other : names)
        if (other != "GPS.jpg") {
          EXPECT_EQ(other[0], '.') << c.what << ": a visible file " << other;
        }
      leftovers += others > 0;
      if (hasName) {
        std::string now = TempDrive::Read(path);
        EXPECT_TRUE(now == earlier || now == fresh)
            << c.what << ", killed at step " << step << ": the name holds " << now.size() << " bytes";
        sawEarlier += now == earlier;
        sawNew += now == fresh;
      } else {
        EXPECT_FALSE(c.earlierFile) << c.what << ", killed at step " << step << ": the earlier file is gone";
      }
      // Every step starts from the same folder, so that the steps of one Save are the same each
      // time and every one of them is reached (a leftover would add steps for its removal).
      for (const std::string& other : names)
        if (other[0] == '.') std::filesystem::remove(drive.Desktop() + "/" + other);
      if (!c.earlierFile) std::filesystem::remove(path);
    }
    EXPECT_GT(steps, 3) << c.what;
    // The kills fell both before and after the moment the new file took the name.
    EXPECT_GT(sawNew, 0) << c.what;
    if (!c.earlierFile) {
      EXPECT_EQ(leftovers, 0) << c.what << ": a killed Save left a file behind";
      continue;
    }
    EXPECT_GT(sawEarlier, 0) << c.what;
    EXPECT_GT(leftovers, 0) << c.what;

    // A killed Save's hidden file is removed by the next Save, of any name.
    TempDrive::Write(path, earlier);
    int killedAt = 0;
    for (int step = 1; step <= steps && killedAt == 0; ++step) {
      SaveKilledAtStep(step, "C:\\Users\\Administrator\\Desktop\\GPS.jpg", fresh);
      if (TempDrive::List(drive.Desktop()).size() > (TempDrive::Exists(path) ? 1u : 0u)) killedAt = step;
    }
    ASSERT_NE(killedAt, 0) << c.what;
    ASSERT_TRUE(Save("C:\\Users\\Administrator\\Desktop\\other.jpg", "other"));
    std::vector<std::string> expected = {"other.jpg"};
    if (TempDrive::Exists(path)) expected.insert(expected.begin(), "GPS.jpg");
    EXPECT_EQ(TempDrive::List(drive.Desktop()), expected) << c.what;
  }
}

}  // namespace
