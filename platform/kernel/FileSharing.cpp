#include "kernel/FileSharing.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/statfs.h>

#include <cerrno>

#include "kernel/HostCalls.h"
#include "kernel/HostError.h"
#include "kernel/OpenFileScan.h"

namespace quill::kernel {

namespace {

// A lease refused because the file system or the kernel's settings give none.
bool NoLeasesHere(int error) { return error == EINVAL || error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP; }

enum class Lease { Held, Unsupported, Refused };

// A lease holder is told of a waiting opener by a signal, SIGIO unless set otherwise, and SIGIO
// ends a process that does not handle it. The layer lets go of its files on its own schedule, so it
// wants no signal at all: the descriptor is given a signal that is ignored by default for the
// moment between taking the lease and clearing the owner (which taking a lease sets to the
// caller), and then no owner, which sends nothing. `*refusal` is set when the lease is refused.
Lease TakeWriteLease(int fd, DWORD* refusal) {
  if (sys::Fcntl(fd, F_SETSIG, SIGURG) != 0) {
    *refusal = ErrorFromErrno(errno);
    return Lease::Refused;
  }
  if (sys::Fcntl(fd, F_SETLEASE, F_WRLCK) != 0) {
    const int error = errno;
    if (NoLeasesHere(error)) return Lease::Unsupported;
    // EAGAIN: another opening exists. EACCES: the file is not the user's, and who has it open
    // cannot be known.
    *refusal = error == EAGAIN ? ERROR_SHARING_VIOLATION : error == EACCES ? ERROR_ACCESS_DENIED : ErrorFromErrno(error);
    return Lease::Refused;
  }
  if (sys::Fcntl(fd, F_SETOWN, 0) != 0) {
    *refusal = ErrorFromErrno(errno);
    sys::Fcntl(fd, F_SETLEASE, F_UNLCK);
    return Lease::Refused;
  }
  return Lease::Held;
}

// Without leases: refused when another process holds a lock on the file or, as far as this
// machine's /proc shows, has it open. A scan that cannot be made refuses as well.
DWORD CheckNobodyElse(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // A file system that cannot answer about locks leaves the answer to the scan.
  if (sys::GetLock(fd, &lock) == 0 && lock.l_type != F_UNLCK) return ERROR_SHARING_VIOLATION;
  return OtherOpenings(fd) == Openings::None ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION;
}

// Whether `fd`'s file is on NFS, where a lease is not asked for (FileSharing.h). A file system
// that cannot be told is taken for one that may give leases; a refused lease is never read as
// "nobody else" either way.
bool OnNfs(int fd) {
  struct statfs fileSystem {};
  return sys::FstatFs(fd, &fileSystem) == 0 && fileSystem.f_type == NFS_SUPER_MAGIC;
}

// Keeps every other opening out: by a lease when `leases` and the file system gives one, else by
// the check.
DWORD Hold(int fd, bool leases, HoldKind* kind) {
  DWORD refusal = ERROR_SUCCESS;
  switch (leases ? TakeWriteLease(fd, &refusal) : Lease::Unsupported) {
    case Lease::Held:
      *kind = HoldKind::Lease;
      return ERROR_SUCCESS;
    case Lease::Unsupported:
      *kind = HoldKind::Checked;
      return CheckNobodyElse(fd);
    case Lease::Refused:
      break;
  }
  return refusal;
}

DWORD Flock(int fd, int operation) {
  if (sys::Flock(fd, operation | LOCK_NB) == 0) return ERROR_SUCCESS;
  return errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED;
}

}  // namespace

DWORD HoldExclusively(int fd, HoldKind* kind) {
  DWORD locked = Flock(fd, LOCK_EX);
  if (locked != ERROR_SUCCESS) return locked;
  DWORD held = Hold(fd, !OnNfs(fd), kind);
  if (held != ERROR_SUCCESS) sys::Flock(fd, LOCK_UN);
  return held;
}

DWORD HoldShared(int fd, HoldKind* kind) {
  *kind = HoldKind::Shared;
  return Flock(fd, LOCK_SH);
}

void LetOthersIn(int fd, HoldKind kind) {
  // Should the lease stay (the call failing), others only wait longer; nothing is lost.
  if (kind == HoldKind::Lease) sys::Fcntl(fd, F_SETLEASE, F_UNLCK);
}

DWORD HoldAgain(int fd, HoldKind kind) {
  if (kind == HoldKind::Shared) return ERROR_SUCCESS;
  HoldKind again;
  return Hold(fd, kind == HoldKind::Lease, &again);
}

}  // namespace quill::kernel
