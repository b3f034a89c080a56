#include "kernel/FileSharing.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <cerrno>

namespace quill::kernel {

namespace {

// A lease holder is told of a waiting opener by a signal, SIGIO unless set otherwise, and SIGIO
// ends a process that does not handle it. The layer lets go of its files on its own schedule (a
// Save holds one for about a millisecond), so it wants no signal at all: the descriptor is given a
// signal that is ignored by default for the moment between taking the lease and clearing the
// owner, and then no owner, which sends nothing.
bool TakeWriteLease(int fd, bool* unsupported) {
  *unsupported = false;
  ::fcntl(fd, F_SETSIG, SIGURG);
  if (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
    // EAGAIN: another opening exists. EACCES: not the file's owner and no CAP_LEASE. EINVAL or
    // ENOLCK: the file system or the kernel's settings give no leases.
    *unsupported = errno != EAGAIN && errno != EWOULDBLOCK;
    return false;
  }
  ::fcntl(fd, F_SETOWN, 0);
  return true;
}

DWORD Flock(int fd, int operation) {
  if (::flock(fd, operation | LOCK_NB) == 0) return ERROR_SUCCESS;
  return errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED;
}

}  // namespace

DWORD HoldExclusively(int fd) {
  DWORD locked = Flock(fd, LOCK_EX);
  if (locked != ERROR_SUCCESS) return locked;
  bool unsupported = false;
  if (TakeWriteLease(fd, &unsupported) || unsupported) return ERROR_SUCCESS;
  ::flock(fd, LOCK_UN);
  return ERROR_SHARING_VIOLATION;
}

DWORD HoldShared(int fd) { return Flock(fd, LOCK_SH); }

}  // namespace quill::kernel
