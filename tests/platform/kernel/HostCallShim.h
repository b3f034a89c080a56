// Watches, and breaks on purpose, the host calls the kernel reads and writes files with
// (kernel/HostCalls.h): while a shim is alive every call is made through it, written down in order
// (its name, the descriptors and names it acts on, its flags) and, where the test asks, made to
// fail with a chosen errno instead of reaching the host. The calls are the real ones otherwise, on real files.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernel/HostCalls.h"
#include "kernel/KernelState.h"

namespace quill::testing {

struct HostCall {
  std::string name;    // the C library's name of the call: "openat", "fsync", "renameat2", ...
  int fd = -1;         // the descriptor it acts on; the folder for the *at calls
  std::string path;    // the name it acts on, if any
  int toFd = -1;       // linkat, renameat2: the folder of the new name
  std::string to;      // linkat, renameat2: the new name
  long flags = 0;      // open flags, fcntl command, flock operation, link or rename flags
  long argument = 0;   // fcntl: its argument (the lease type for F_SETLEASE)
  int result = 0;      // what the call returned (-1 when it failed)
  int error = 0;       // its errno when it failed
};

// The call that makes a file without a name (O_TMPFILE), which some file systems cannot do.
inline bool MakesAnonymousFile(const HostCall& call) {
  return call.name == "openat" && (call.flags & O_TMPFILE) == O_TMPFILE;
}

class HostCallShim {
 public:
  // Decides, before a call is made, whether it fails instead: an errno, or 0 to make the call.
  using Fault = std::function<int(const HostCall& call, size_t index)>;

  HostCallShim() : saved_(kernel::Host()) {
    Active() = this;
    kernel::HostCalls& calls = kernel::Host();
    calls.openat = [](int dir, const char* path, int flags, mode_t mode) {
      return Run(Made("openat", dir, path, -1, "", flags), [&] { return saved().openat(dir, path, flags, mode); });
    };
    // A close that fails still lets go of the descriptor, as Linux's does.
    calls.close = [](int fd) {
      return Run(Made("close", fd), [&] { return saved().close(fd); }, [&] { saved().close(fd); });
    };
    calls.read = [](int fd, void* bytes, size_t count) {
      return Run(Made("read", fd), [&] { return saved().read(fd, bytes, count); });
    };
    calls.write = [](int fd, const void* bytes, size_t count) {
      return Run(Made("write", fd), [&] { return saved().write(fd, bytes, count); });
    };
    calls.fsync = [](int fd) { return Run(Made("fsync", fd), [&] { return saved().fsync(fd); }); };
    calls.fstat = [](int fd, struct stat* st) { return Run(Made("fstat", fd), [&] { return saved().fstat(fd, st); }); };
    calls.fstatat = [](int dir, const char* path, struct stat* st, int flags) {
      return Run(Made("fstatat", dir, path, -1, "", flags), [&] { return saved().fstatat(dir, path, st, flags); });
    };
    // A file system of the test's choosing, when it names one: the type is what fstatfs reports.
    calls.fstatfs = [](int fd, struct statfs* fileSystem) {
      HostCallShim& shim = *Active();
      return Run(Made("fstatfs", fd), [&] {
        const int result = saved().fstatfs(fd, fileSystem);
        if (result == 0 && shim.fileSystemType != 0) fileSystem->f_type = shim.fileSystemType;
        return result;
      });
    };
    calls.faccessat = [](int dir, const char* path, int mode, int flags) {
      return Run(Made("faccessat", dir, path, -1, "", flags), [&] { return saved().faccessat(dir, path, mode, flags); });
    };
    calls.fchown = [](int fd, uid_t owner, gid_t group) {
      return Run(Made("fchown", fd), [&] { return saved().fchown(fd, owner, group); });
    };
    calls.fchmod = [](int fd, mode_t mode) { return Run(Made("fchmod", fd), [&] { return saved().fchmod(fd, mode); }); };
    calls.flistxattr = [](int fd, char* names, size_t size) {
      return Run(Made("flistxattr", fd), [&] { return saved().flistxattr(fd, names, size); });
    };
    calls.fgetxattr = [](int fd, const char* name, void* value, size_t size) {
      return Run(Made("fgetxattr", fd, name), [&] { return saved().fgetxattr(fd, name, value, size); });
    };
    calls.fsetxattr = [](int fd, const char* name, const void* value, size_t size, int flags) {
      return Run(Made("fsetxattr", fd, name), [&] { return saved().fsetxattr(fd, name, value, size, flags); });
    };
    calls.fremovexattr = [](int fd, const char* name) {
      return Run(Made("fremovexattr", fd, name), [&] { return saved().fremovexattr(fd, name); });
    };
    calls.flock = [](int fd, int operation) {
      return Run(Made("flock", fd, "", -1, "", operation), [&] { return saved().flock(fd, operation); });
    };
    calls.fcntl = [](int fd, int command, int argument) {
      return Run(Made("fcntl", fd, "", -1, "", command, argument), [&] { return saved().fcntl(fd, command, argument); });
    };
    calls.getlk = [](int fd, struct flock* lock) { return Run(Made("getlk", fd), [&] { return saved().getlk(fd, lock); }); };
    calls.linkat = [](int fromDir, const char* from, int toDir, const char* to, int flags) {
      return Run(Made("linkat", fromDir, from, toDir, to, flags),
                 [&] { return saved().linkat(fromDir, from, toDir, to, flags); });
    };
    calls.renameat2 = [](int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
      return Run(Made("renameat2", fromDir, from, toDir, to, static_cast<long>(flags)),
                 [&] { return saved().renameat2(fromDir, from, toDir, to, flags); });
    };
    calls.unlinkat = [](int dir, const char* path, int flags) {
      return Run(Made("unlinkat", dir, path, -1, "", flags), [&] { return saved().unlinkat(dir, path, flags); });
    };
    calls.mkdirat = [](int dir, const char* path, mode_t mode) {
      return Run(Made("mkdirat", dir, path), [&] { return saved().mkdirat(dir, path, mode); });
    };
    calls.getrandom = [](void* bytes, size_t count, unsigned flags) {
      HostCallShim& shim = *Active();
      return Run(Made("getrandom"), [&]() -> ssize_t {
        if (shim.randomBits.empty() || count != sizeof(uint64_t)) return saved().getrandom(bytes, count, flags);
        std::memcpy(bytes, &shim.randomBits.front(), sizeof(uint64_t));
        shim.randomBits.erase(shim.randomBits.begin());
        return static_cast<ssize_t>(count);
      });
    };
  }
  ~HostCallShim() {
    kernel::Host() = saved_;
    Active() = nullptr;
  }
  HostCallShim(const HostCallShim&) = delete;
  HostCallShim& operator=(const HostCallShim&) = delete;

  // Every call made so far, in order.
  const std::vector<HostCall>& Calls() const { return calls_; }
  void Forget() { calls_.clear(); }

  // When set, asked before every call; a call it names an errno for fails with it.
  Fault fault;
  // Run before every call that is made (not one that was made to fail).
  std::function<void(const HostCall& call)> before;
  // When not 0, the file system type (statfs's f_type) fstatfs reports for every file.
  long fileSystemType = 0;
  // The random bits the next getrandom calls give, before the kernel's own.
  std::vector<uint64_t> randomBits;

 private:
  static HostCallShim*& Active() {
    static HostCallShim* active = nullptr;
    return active;
  }
  static const kernel::HostCalls& saved() { return Active()->saved_; }

  static HostCall Made(const char* name, int fd = -1, const char* path = "", int toFd = -1, const char* to = "",
                       long flags = 0, long argument = 0) {
    HostCall call;
    call.name = name;
    call.fd = fd;
    call.path = path;
    call.toFd = toFd;
    call.to = to;
    call.flags = flags;
    call.argument = argument;
    return call;
  }

  // Makes one call through the shim: asks `fault`, then either fails it (running `onFailure`) or
  // makes the real call, and writes it down.
  template <class Call>
  static auto Run(HostCall call, Call&& real, const std::function<void()>& onFailure = {}) -> decltype(real()) {
    HostCallShim& shim = *Active();
    const size_t index = shim.calls_.size();
    const int error = shim.fault ? shim.fault(call, index) : 0;
    decltype(real()) result;
    if (error != 0) {
      if (onFailure) onFailure();
      result = -1;
      call.error = error;
    } else {
      if (shim.before) shim.before(call);
      result = real();
      call.error = result < 0 ? errno : 0;
    }
    call.result = static_cast<int>(result);
    shim.calls_.push_back(call);
    errno = call.error;
    return result;
  }

  kernel::HostCalls saved_;
  std::vector<HostCall> calls_;
};

// The number of descriptors this process has open, to show that a failed Save left none behind.
inline int OpenDescriptors() {
  int count = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(fds)) count += entry->d_name[0] != '.';
    ::closedir(fds);
  }
  return count;
}

}  // namespace quill::testing
