#include "kernel/StagingNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kernel/HostCalls.h"
#include "kernel/HostError.h"

namespace quill::kernel {

namespace {

constexpr std::string_view kPrefix = ".quillmark-save-";
constexpr size_t kDigits = 16;
// Names drawn before giving up: each is taken only by a planted entry or a collision of 64 random
// bits, so a Save that meets this many taken names is being played with.
constexpr int kNameTries = 8;

std::string NewStagingName() {
  uint64_t bits = 0;
  if (sys::GetRandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    // Without the kernel's randomness (an old kernel, or its pool not ready yet at boot), the
    // clock and the process still make a name no other Save is using; a name that is taken all
    // the same is drawn again, a moment later.
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    bits = (static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec)) *
               0x9e3779b97f4a7c15ull ^
           static_cast<uint64_t>(::getpid());
  }
  char digits[kDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(bits));
  return std::string(kPrefix) + digits;
}

// Whether `name` in `folder` is still the file open as `fd`.
bool StillNamed(int folder, const std::string& name, int fd) {
  struct stat named, open;
  return sys::FstatAt(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sys::Fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// Removes the leftover `name` when it is one: a regular file of the user's that no Save holds. The
// flock is taken before the name is looked at again, so a Save that has just made the file and not
// yet locked it finds its name gone and makes another, and never loses a file it holds.
//
// It is opened for writing where the user may, because on NFS only a descriptor open for writing
// takes an exclusive lock (FileSharing.h); one the user may only read is still looked at, and on
// NFS left.
void RemoveLeftover(int folder, const std::string& name) {
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  UniqueFd fd(sys::OpenAt(folder, name.c_str(), O_RDWR | flags));
  if (!fd.Valid() && errno == EACCES) fd = UniqueFd(sys::OpenAt(folder, name.c_str(), O_RDONLY | flags));
  if (!fd.Valid()) return;
  struct stat st;
  if (sys::Fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  if (sys::Flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return;  // a live Save's
  if (StillNamed(folder, name, fd.Get())) sys::UnlinkAt(folder, name.c_str(), 0);
}

}  // namespace

bool IsStagingName(std::string_view name) {
  if (name.size() != kPrefix.size() + kDigits || name.substr(0, kPrefix.size()) != kPrefix) return false;
  for (char c : name.substr(kPrefix.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void RemoveLeftovers(int folder) {
  int scanFd = sys::OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scanFd < 0) return;
  DIR* scan = ::fdopendir(scanFd);
  if (!scan) {
    ::close(scanFd);
    return;
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(scan))
    if (IsStagingName(entry->d_name)) leftovers.emplace_back(entry->d_name);
  ::closedir(scan);
  for (const std::string& name : leftovers) RemoveLeftover(folder, name);
}

DWORD CreateNamedStaging(int folder, mode_t mode, UniqueFd* file, std::string* name) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string candidate = NewStagingName();
    UniqueFd fd(sys::OpenAt(folder, candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.Valid()) {
      if (errno == EEXIST) continue;  // planted, or drawn twice: another name
      return ErrorFromErrno(errno);
    }
    // Another Save's removal of leftovers may hold the new file for a moment and remove it; then
    // its name is gone and another file is made. A file that cannot be locked, or whose name
    // cannot be looked at, is removed again: nobody else knows its name, and while the lock was
    // not had, nobody's removal of leftovers put anything else there.
    const bool locked = sys::Flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
    const int lockError = errno;
    if (locked && StillNamed(folder, candidate, fd.Get())) {
      *file = std::move(fd);
      *name = std::move(candidate);
      return ERROR_SUCCESS;
    }
    sys::UnlinkAt(folder, candidate.c_str(), 0);
    if (!locked && lockError != EWOULDBLOCK) return ErrorFromErrno(lockError);
  }
  return ERROR_ACCESS_DENIED;
}

int LinkAnonymousFile(int file, int folder, const char* name) {
  // Linking a descriptor needs CAP_DAC_READ_SEARCH on kernels before 6.10; the link in /proc
  // does the same for anyone who may use the descriptor.
  if (sys::LinkAt(file, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno != ENOENT && errno != EPERM) return -1;
  const std::string viaProc = "/proc/self/fd/" + std::to_string(file);
  return sys::LinkAt(AT_FDCWD, viaProc.c_str(), folder, name, AT_SYMLINK_FOLLOW);
}

DWORD LinkUnderStagingName(int folder, int file, std::string* name) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    std::string candidate = NewStagingName();
    if (LinkAnonymousFile(file, folder, candidate.c_str()) == 0) {
      *name = std::move(candidate);
      return ERROR_SUCCESS;
    }
    if (errno != EEXIST) return ErrorFromErrno(errno);
  }
  return ERROR_ACCESS_DENIED;
}

}  // namespace quill::kernel
