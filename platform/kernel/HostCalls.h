// The host system calls that open, hold, read, write and put in place a file of the drive, and
// make its folders, behind one table of plain function pointers. In the program every entry is
// the C library's call of the same name; the kernel's tests swap entries to see the calls of a
// Save in order (which flush comes before which rename) and to make any one of them fail, which no
// real disk does on demand.
//
// The code calls them through the functions below rather than through the table itself: each
// repeats a call that a signal interrupted (EINTR) a bounded number of times, so an interrupted
// call neither fails a Save nor, when the interruptions never stop, keeps it going for ever. The
// one exception is close(2): Linux lets go of the descriptor before it reports EINTR, so closing
// again could close a descriptor another thread has just been given.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

namespace quill::kernel {

struct HostCalls {
  int (*openat)(int dir, const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* bytes, size_t count);
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*fsync)(int fd);
  int (*fstat)(int fd, struct stat* status);
  int (*fstatat)(int dir, const char* path, struct stat* status, int flags);
  int (*fstatfs)(int fd, struct statfs* fileSystem);
  int (*faccessat)(int dir, const char* path, int mode, int flags);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fchmod)(int fd, mode_t mode);
  ssize_t (*flistxattr)(int fd, char* names, size_t size);
  ssize_t (*fgetxattr)(int fd, const char* name, void* value, size_t size);
  int (*fsetxattr)(int fd, const char* name, const void* value, size_t size, int flags);
  int (*fremovexattr)(int fd, const char* name);
  int (*flock)(int fd, int operation);
  // fcntl(2) with an integer argument (F_SETLEASE, F_SETSIG, F_SETOWN, F_GETFL, F_SETFL).
  int (*fcntl)(int fd, int command, int argument);
  // fcntl(2) F_OFD_GETLK: whether another process's lock would conflict with `lock`.
  int (*getlk)(int fd, struct flock* lock);
  int (*linkat)(int fromDir, const char* from, int toDir, const char* to, int flags);
  int (*renameat2)(int fromDir, const char* from, int toDir, const char* to, unsigned flags);
  int (*unlinkat)(int dir, const char* path, int flags);
  int (*mkdirat)(int dir, const char* path, mode_t mode);
  ssize_t (*getrandom)(void* bytes, size_t count, unsigned flags);
};

// The C library's calls.
HostCalls RealHostCalls();

// The table the kernel uses now (held in the layer's context, see KernelState.h).
HostCalls& Host();

// How many times one call is made while every try is interrupted.
inline constexpr int kInterruptedTries = 16;

namespace sys {

int OpenAt(int dir, const char* path, int flags, mode_t mode = 0);
int Close(int fd);  // made once, see above; EINTR means the descriptor is closed
ssize_t Read(int fd, void* bytes, size_t count);
ssize_t Write(int fd, const void* bytes, size_t count);
int Fsync(int fd);
int Fstat(int fd, struct stat* status);
int FstatAt(int dir, const char* path, struct stat* status, int flags);
int FstatFs(int fd, struct statfs* fileSystem);
int FaccessAt(int dir, const char* path, int mode, int flags);
int Fchown(int fd, uid_t owner, gid_t group);
int Fchmod(int fd, mode_t mode);
ssize_t FlistXattr(int fd, char* names, size_t size);
ssize_t FgetXattr(int fd, const char* name, void* value, size_t size);
int FsetXattr(int fd, const char* name, const void* value, size_t size, int flags);
int FremoveXattr(int fd, const char* name);
int Flock(int fd, int operation);
int Fcntl(int fd, int command, int argument);
int GetLock(int fd, struct flock* lock);
int LinkAt(int fromDir, const char* from, int toDir, const char* to, int flags);
int RenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags = 0);
int UnlinkAt(int dir, const char* path, int flags);
int MkdirAt(int dir, const char* path, mode_t mode);
ssize_t GetRandom(void* bytes, size_t count, unsigned flags);

}  // namespace sys

}  // namespace quill::kernel
