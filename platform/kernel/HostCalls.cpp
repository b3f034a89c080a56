/*
 * Fills the host-call table with the C library's own calls, and gives each entry a sys:: wrapper
 * that looks the entry up through Host() on every try and repeats it while a signal interrupts it.
 * Close is the one wrapper that calls its entry only once.
 */
#include "kernel/HostCalls.h"

#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace quill::kernel {

namespace {

// Makes the call again while it fails with EINTR, kInterruptedTries times in all at most.
template <class Call>
auto Retrying(Call call) {
  auto result = call();
  // The first call counts as try 1. With kInterruptedTries at 16 and every try interrupted, the
  // loop stops after 16 calls and returns the last -1, with errno still EINTR, so the caller sees
  // the interruption as an ordinary failure. A result of 0 or more, or any other errno, ends the
  // loop at once.
  for (int tries = 1; result < 0 && errno == EINTR && tries < kInterruptedTries; ++tries) result = call();
  return result;
}

}  // namespace

HostCalls RealHostCalls() {
  HostCalls calls;
  // openat(2) and fcntl(2) are declared with a variadic last argument, so they cannot be stored in
  // the fixed-signature pointers directly; these lambdas pass the argument on.
  calls.openat = [](int dir, const char* path, int flags, mode_t mode) { return ::openat(dir, path, flags, mode); };
  calls.close = ::close;
  calls.read = ::read;
  calls.write = ::write;
  calls.fsync = ::fsync;
  calls.fstat = ::fstat;
  calls.fstatat = ::fstatat;
  calls.fstatfs = ::fstatfs;
  calls.faccessat = ::faccessat;
  calls.fchown = ::fchown;
  calls.fchmod = ::fchmod;
  calls.flistxattr = ::flistxattr;
  calls.fgetxattr = ::fgetxattr;
  calls.fsetxattr = ::fsetxattr;
  calls.fremovexattr = ::fremovexattr;
  calls.flock = ::flock;
  calls.fcntl = [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); };
  // The command is fixed here so that the entry can take a struct flock pointer. Open file
  // description locks belong to the open file, not to the process.
  calls.getlk = [](int fd, struct flock* lock) { return ::fcntl(fd, F_OFD_GETLK, lock); };
  calls.linkat = ::linkat;
  calls.renameat2 = ::renameat2;
  calls.unlinkat = ::unlinkat;
  calls.mkdirat = ::mkdirat;
  calls.getrandom = ::getrandom;
  return calls;
}

namespace sys {

int OpenAt(int dir, const char* path, int flags, mode_t mode) {
  return Retrying([&] { return Host().openat(dir, path, flags, mode); });
}
int Close(int fd) { return Host().close(fd); }
// A short count is returned as it is. Only an interrupted call that moved no bytes, which reports
// -1 with EINTR, is made again.
ssize_t Read(int fd, void* bytes, size_t count) {
  return Retrying([&] { return Host().read(fd, bytes, count); });
}
ssize_t Write(int fd, const void* bytes, size_t count) {
  return Retrying([&] { return Host().write(fd, bytes, count); });
}
int Fsync(int fd) {
  return Retrying([&] { return Host().fsync(fd); });
}
int Fstat(int fd, struct stat* status) {
  return Retrying([&] { return Host().fstat(fd, status); });
}
int FstatAt(int dir, const char* path, struct stat* status, int flags) {
  return Retrying([&] { return Host().fstatat(dir, path, status, flags); });
}
int FstatFs(int fd, struct statfs* fileSystem) {
  return Retrying([&] { return Host().fstatfs(fd, fileSystem); });
}
int FaccessAt(int dir, const char* path, int mode, int flags) {
  return Retrying([&] { return Host().faccessat(dir, path, mode, flags); });
}
int Fchown(int fd, uid_t owner, gid_t group) {
  return Retrying([&] { return Host().fchown(fd, owner, group); });
}
int Fchmod(int fd, mode_t mode) {
  return Retrying([&] { return Host().fchmod(fd, mode); });
}
ssize_t FlistXattr(int fd, char* names, size_t size) {
  return Retrying([&] { return Host().flistxattr(fd, names, size); });
}
ssize_t FgetXattr(int fd, const char* name, void* value, size_t size) {
  return Retrying([&] { return Host().fgetxattr(fd, name, value, size); });
}
int FsetXattr(int fd, const char* name, const void* value, size_t size, int flags) {
  return Retrying([&] { return Host().fsetxattr(fd, name, value, size, flags); });
}
int FremoveXattr(int fd, const char* name) {
  return Retrying([&] { return Host().fremovexattr(fd, name); });
}
int Flock(int fd, int operation) {
  return Retrying([&] { return Host().flock(fd, operation); });
}
int Fcntl(int fd, int command, int argument) {
  return Retrying([&] { return Host().fcntl(fd, command, argument); });
}
int GetLock(int fd, struct flock* lock) {
  return Retrying([&] { return Host().getlk(fd, lock); });
}
int LinkAt(int fromDir, const char* from, int toDir, const char* to, int flags) {
  return Retrying([&] { return Host().linkat(fromDir, from, toDir, to, flags); });
}
// The header gives flags a default of 0, which makes renameat2 behave as a plain renameat.
int RenameAt(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  return Retrying([&] { return Host().renameat2(fromDir, from, toDir, to, flags); });
}
int UnlinkAt(int dir, const char* path, int flags) {
  return Retrying([&] { return Host().unlinkat(dir, path, flags); });
}
int MkdirAt(int dir, const char* path, mode_t mode) {
  return Retrying([&] { return Host().mkdirat(dir, path, mode); });
}
ssize_t GetRandom(void* bytes, size_t count, unsigned flags) {
  return Retrying([&] { return Host().getrandom(bytes, count, flags); });
}

}  // namespace sys

}  // namespace quill::kernel
