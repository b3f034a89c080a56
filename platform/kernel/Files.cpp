// CreateFileA, WriteFile and CloseHandle over the drive mapping (ReadFile and GetFileSizeEx are in
// FileReads.cpp, CreateDirectoryA in Folders.cpp).
//
// Sharing (FileSharing.h): share mode 0 holds the file against every other opening, in any
// process, through a write lease and an exclusive flock; any other share mode holds a shared flock.
// A new name being written is held too: a second open of it in this process is refused, and a file
// another process puts under it first makes this Save fail rather than be replaced (StagedFile.h).
// This is coarser than the platform (which weighs each access against each share flag), but exact
// for the case the program relies on: share mode 0 admits no other opening at all. The hold is
// taken before anything is written, so an open that is refused leaves the file as it was.
//
// Replacing (StagedFile.h): CREATE_ALWAYS and TRUNCATE_EXISTING write to a new file beside the name
// (one without a name where the folder allows it), which takes the name, flushed to the disk, when
// the handle is closed after every write succeeded; so the name holds either its earlier file or
// the complete new one, whatever fails on the way, even the power. The earlier file is held, as
// above, from the open to the rename, and the new file keeps its owner, group, extended
// attributes and mode, or the open is refused. Other dispositions open the file itself.
//
// Every host call goes through the kernel's table (HostCalls.h), which repeats interrupted calls.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "kernel/DriveMapping.h"
#include "kernel/DrivePath.h"
#include "kernel/DriveWalk.h"
#include "kernel/FileSharing.h"
#include "kernel/KernelState.h"
#include "kernel/HostCalls.h"
#include "kernel/HostError.h"
#include "kernel/StagedFile.h"
#include "windows.h"

namespace {

using quill::kernel::ErrorFromErrno;
using quill::kernel::FileTable;
using quill::kernel::OpenFile;
using quill::kernel::UniqueFd;
namespace sys = quill::kernel::sys;

HANDLE Fail(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// A write past RLIMIT_FSIZE would kill the process with SIGXFSZ; ignored, it becomes a short write
// and EFBIG, which WriteFile reports as a full disk. A handler the process installed is left alone.
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      ::sigemptyset(&ignore.sa_mask);
      ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
  });
}

DWORD Hold(int fd, DWORD shareMode, quill::kernel::HoldKind* kind) {
  return shareMode == 0 ? quill::kernel::HoldExclusively(fd, kind) : quill::kernel::HoldShared(fd, kind);
}

// Opens the file found at `target`, which the user may write, so that it can be held while it is
// replaced; nothing is read from or written to it. It is opened for reading and writing, as a
// lock on NFS needs (FileSharing.h), or, when the user may not read it, for writing. O_NONBLOCK
// makes an open that a lease holder would delay fail at once, and keeps a FIFO planted in the
// drive from blocking. Invalid (errno set) when it cannot be had.
UniqueFd OpenEarlier(const quill::kernel::DriveTarget& target) {
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  UniqueFd fd(sys::OpenAt(target.parent.Get(), target.leaf.c_str(), O_RDWR | flags));
  if (!fd.Valid() && errno == EACCES) fd = UniqueFd(sys::OpenAt(target.parent.Get(), target.leaf.c_str(), O_WRONLY | flags));
  return fd;
}

// Whether the user may write the file at `target`, as the system decides it (effective ids,
// supplementary groups, ACLs). The process may run with privileges that ignore file modes, so a
// file without its owner's write bit, the platform's read-only mark, is refused as well.
bool MayWrite(const quill::kernel::DriveTarget& target) {
  if (!(target.status.st_mode & S_IWUSR)) return false;
  return sys::FaccessAt(target.parent.Get(), target.leaf.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether a handle of this process is writing the new name `leaf` in `folder` now.
bool NewNameBeingWritten(const struct stat& folder, const std::string& leaf) {
  bool found = false;
  FileTable().ForEach([&](uintptr_t, const OpenFile& file) {
    found = found || (file.staged && file.staged->WritesNewName(folder, leaf));
  });
  return found;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

namespace {

// One try; `madeNew` tells whether it made a new file, which a refused try leaves behind.
HANDLE OpenOnce(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                DWORD flagsAndAttributes, bool* madeNew) {
  *madeNew = false;
  const DWORD accessBits = GENERIC_READ | GENERIC_WRITE;
  if (!fileName || desiredAccess == 0 || (desiredAccess & ~accessBits) != 0 || creationDisposition < CREATE_NEW ||
      creationDisposition > TRUNCATE_EXISTING)
    return Fail(ERROR_INVALID_PARAMETER);
  const bool wantRead = desiredAccess & GENERIC_READ, wantWrite = desiredAccess & GENERIC_WRITE;
  if (creationDisposition == TRUNCATE_EXISTING && !wantWrite) return Fail(ERROR_INVALID_PARAMETER);

  const quill::kernel::DriveFolders drive = quill::kernel::Drive();
  if (drive.root < 0) return Fail(ERROR_PATH_NOT_FOUND);
  quill::kernel::MappedPath mapped = quill::kernel::MapPath("", fileName);
  if (mapped.error != ERROR_SUCCESS) return Fail(mapped.error);

  const bool replaces = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
  // Creating over an existing file rewrites it, so the host file is opened for writing even when
  // the caller asked only to read.
  const bool needWrite = wantWrite || creationDisposition == CREATE_ALWAYS;
  const int accessFlags = wantRead && needWrite ? O_RDWR : needWrite ? O_WRONLY : O_RDONLY;
  // O_NONBLOCK keeps a FIFO planted in the drive from blocking the open; it is cleared again below.
  const int openFlags = accessFlags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  const mode_t createMode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

  UniqueFd fd;
  std::unique_ptr<quill::kernel::StagedFile> staged;
  bool existed = false;
  int openError = 0;
  // Twice at most: a file that appears, vanishes or is replaced between the look-up and the open
  // is looked up once more.
  for (int attempt = 0; attempt < 2 && !fd.Valid(); ++attempt) {
    quill::kernel::DriveTarget target = quill::kernel::LocateOnDrive(drive, mapped);
    if (target.error != ERROR_SUCCESS) return Fail(target.error);
    existed = target.exists;
    if (existed) {
      if (!S_ISREG(target.status.st_mode)) return Fail(ERROR_ACCESS_DENIED);
      if (creationDisposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
      if (needWrite && !MayWrite(target)) return Fail(ERROR_ACCESS_DENIED);
    } else if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
      return Fail(ERROR_FILE_NOT_FOUND);
    }
    struct stat folder;
    if (replaces || !existed) {
      // A new name, and a replacement, are entries written into the folder, so a folder without
      // write permission refuses them. As for files, the mode is checked here so that privileges
      // that ignore it do not change what the program sees.
      if (sys::Fstat(target.parent.Get(), &folder) != 0 || !(folder.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
    }

    if (replaces) {
      quill::kernel::StagedFile::Earlier earlier;
      if (existed) {
        earlier.fd = OpenEarlier(target);
        if (!earlier.fd.Valid()) {
          openError = errno;
          if (openError == ENOENT) continue;
          return Fail(ErrorFromErrno(openError));
        }
        struct stat st;
        if (sys::Fstat(earlier.fd.Get(), &st) != 0 || !SameFile(st, target.status)) {
          openError = ENOENT;
          continue;
        }
        earlier.device = st.st_dev;
        earlier.inode = st.st_ino;
        DWORD held = Hold(earlier.fd.Get(), shareMode, &earlier.hold);
        if (held != ERROR_SUCCESS) return Fail(held);
      } else if (NewNameBeingWritten(folder, target.leaf)) {
        return Fail(ERROR_SHARING_VIOLATION);
      }
      DWORD begun = quill::kernel::StagedFile::Begin(std::move(target.parent), folder, target.leaf, std::move(earlier),
                                                     createMode, &fd, &staged);
      if (begun != ERROR_SUCCESS) return Fail(begun);
      break;
    }

    if (existed)
      fd = UniqueFd(sys::OpenAt(target.parent.Get(), target.leaf.c_str(), openFlags));
    else
      fd = UniqueFd(sys::OpenAt(target.parent.Get(), target.leaf.c_str(), openFlags | O_CREAT | O_EXCL, createMode));
    openError = fd.Valid() ? 0 : errno;
    *madeNew = fd.Valid() && !existed;
    if (openError != 0 && openError != ENOENT && openError != EEXIST) return Fail(ErrorFromErrno(openError));
  }
  if (!fd.Valid()) return Fail(ErrorFromErrno(openError));

  if (!staged) {
    struct stat st;
    if (sys::Fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (existed && needWrite && !(st.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
    quill::kernel::HoldKind kind;
    DWORD held = Hold(fd.Get(), shareMode, &kind);
    if (held != ERROR_SUCCESS) return Fail(held);
    int flags = sys::Fcntl(fd.Get(), F_GETFL, 0);
    if (flags < 0 || sys::Fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Fail(ErrorFromErrno(errno));
  }

  auto file = std::make_unique<OpenFile>();
  file->fd = std::move(fd);
  file->canRead = wantRead;
  file->canWrite = wantWrite;
  file->staged = std::move(staged);
  HANDLE handle = reinterpret_cast<HANDLE>(FileTable().Add(std::move(file)));
  // The platform reports, on success, that CREATE_ALWAYS or OPEN_ALWAYS found the file already there.
  bool reused = existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  SetLastError(reused ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                          DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE) {
  // A file closed a moment ago can still be held: the host finishes closing an open file on
  // another task when something else held it at that moment, and its lock and lease go only
  // then. So can a file another process holds only for its own short write. A refusal for sharing
  // is therefore looked at again for a little while (about 60 ms in all) before it is reported;
  // a file held for longer is refused as before. A try that made the file itself (another process
  // opened the new file at once) is not repeated: the next try would take it for an earlier one.
  bool madeNew = false;
  HANDLE handle = OpenOnce(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes, &madeNew);
  for (useconds_t wait = 500; handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION &&
                              !madeNew && wait <= 32000;
       wait *= 2) {
    ::usleep(wait);
    handle = OpenOnce(fileName, desiredAccess, shareMode, creationDisposition, flagsAndAttributes, &madeNew);
  }
  return handle;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  OpenFile* file = quill::kernel::FileOfHandle(handle);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (overlapped || (!buffer && bytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  IgnoreFileSizeSignal();
  // The host may take a large request in pieces; all of them belong to this one call. An
  // interrupted write is made again, a bounded number of times (HostCalls.h).
  const char* bytes = static_cast<const char*>(buffer);
  DWORD done = 0;
  while (done < bytesToWrite) {
    ssize_t n = sys::Write(file->fd.Get(), bytes + done, bytesToWrite - done);
    if (n <= 0) {
      if (bytesWritten) *bytesWritten = done;
      file->writeFailed = true;
      SetLastError(n == 0 ? ERROR_DISK_FULL : ErrorFromErrno(errno));
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
  auto& table = FileTable();
  OpenFile* file = quill::kernel::FileOfHandle(object);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A replacing file goes in place only when every write went through; after a failed write (which
  // the caller has been told of) the name keeps what it held, and the close itself succeeds.
  DWORD committed = ERROR_SUCCESS;
  if (file->staged) {
    if (file->writeFailed)
      file->staged->Discard();
    else
      committed = file->staged->Commit(file->fd.Get());
  }
  // close(2) may report a deferred write error; the descriptor is gone either way, and so is the
  // handle, but the caller learns that the data may not have reached the disk. EINTR is no such
  // error: the descriptor is closed, and closing again could close another.
  const int fd = file->fd.Release();
  int closed = fd >= 0 ? sys::Close(fd) : 0;
  int error = errno;
  table.Remove(reinterpret_cast<uintptr_t>(object));
  if (committed != ERROR_SUCCESS) {
    SetLastError(committed);
    return FALSE;
  }
  if (closed != 0 && error != EINTR) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}
