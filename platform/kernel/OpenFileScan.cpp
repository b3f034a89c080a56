#include "kernel/OpenFileScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "kernel/HostCalls.h"

namespace quill::kernel {

namespace {

bool AllDigits(const char* name) {
  if (!*name) return false;
  for (; *name; ++name)
    if (*name < '0' || *name > '9') return false;
  return true;
}

struct FileId {
  unsigned major, minor;
  unsigned long long inode;
};

// Whether the descriptor `name` in the fd folder `fds` is the file `file`. The attributes the
// kernel already has are used (AT_STATX_DONT_SYNC): a descriptor on a network file system that no
// longer answers must not stall the scan.
bool SameFile(int fds, const char* name, const FileId& file) {
  struct statx status {};
  if (::statx(fds, name, AT_STATX_DONT_SYNC, STATX_INO, &status) != 0) return false;
  return status.stx_ino == file.inode && status.stx_dev_major == file.major && status.stx_dev_minor == file.minor;
}

// Whether the process whose fd folder is `fds` has a descriptor of `file` other than `skip`.
bool HasOpen(int fds, const FileId& file, int skip) {
  DIR* scan = ::fdopendir(fds);
  if (!scan) {
    ::close(fds);
    return false;
  }
  bool found = false;
  while (const dirent* entry = ::readdir(scan)) {
    if (!AllDigits(entry->d_name) || std::atoi(entry->d_name) == skip) continue;
    if (SameFile(::dirfd(scan), entry->d_name, file)) {
      found = true;
      break;
    }
  }
  ::closedir(scan);
  return found;
}

}  // namespace

Openings OtherOpenings(int fd) {
  struct stat own;
  if (sys::Fstat(fd, &own) != 0) return Openings::Unknown;
  const FileId file{major(own.st_dev), minor(own.st_dev), static_cast<unsigned long long>(own.st_ino)};
  DIR* processes = ::opendir("/proc");
  if (!processes) return Openings::Unknown;
  const std::string self = std::to_string(::getpid());
  bool found = false;
  while (const dirent* entry = ::readdir(processes)) {
    if (!AllDigits(entry->d_name)) continue;
    // Another user's process, or one that has just ended, cannot be looked into: not seen.
    int fds = ::openat(::dirfd(processes), (std::string(entry->d_name) + "/fd").c_str(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fds < 0) continue;
    if (HasOpen(fds, file, entry->d_name == self ? fd : -1)) {
      found = true;
      break;
    }
  }
  ::closedir(processes);
  return found ? Openings::Others : Openings::None;
}

}  // namespace quill::kernel
