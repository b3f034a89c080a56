/*
 * Turns host errno values into the platform's error codes, and lets a BOOL call fail with a given
 * last error.
 */
#include "kernel/HostError.h"

#include <cerrno>

namespace quill::kernel {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Any errno not listed here, 0 included, gives ERROR_ACCESS_DENIED. EWOULDBLOCK, as from a
// non-blocking lock already held elsewhere, reads as a sharing violation.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
    case EMFILE:
    case ENFILE: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EWOULDBLOCK: return ERROR_SHARING_VIOLATION;
    case EIO: return ERROR_WRITE_FAULT;
    default: return ERROR_ACCESS_DENIED;  // EACCES, EPERM, EROFS, EISDIR, ELOOP, ENXIO, ...
  }
}

}  // namespace quill::kernel
