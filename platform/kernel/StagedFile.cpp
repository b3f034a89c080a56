#include "kernel/StagedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "kernel/CaseFold.h"
#include "kernel/HostError.h"

namespace quill::kernel {

namespace {

constexpr std::string_view kHiddenPrefix = ".quillmark-save-";

// The name `name` in `folder` is still the file open as `fd`.
bool StillNamed(int folder, const std::string& name, int fd) {
  struct stat named, open;
  return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

enum class Leftover { Removed, InUse, Foreign };

// Removes the hidden file `name` when no writer holds it: its writer was killed. The flock is taken
// before the name is checked again, so a writer that has just made the file and not yet locked it
// finds its name gone and makes it anew, and never loses a file it holds.
Leftover RemoveLeftover(int folder, const std::string& name) {
  UniqueFd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) return errno == ENOENT ? Leftover::Removed : Leftover::Foreign;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return Leftover::Foreign;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return Leftover::InUse;
  if (StillNamed(folder, name, fd.Get())) ::unlinkat(folder, name.c_str(), 0);
  return Leftover::Removed;
}

void RemoveLeftoversExcept(int folder, const std::string& own) {
  int scanFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scanFd < 0) return;
  DIR* scan = ::fdopendir(scanFd);
  if (!scan) {
    ::close(scanFd);
    return;
  }
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(scan)) {
    std::string_view name = entry->d_name;
    if (name.substr(0, kHiddenPrefix.size()) == kHiddenPrefix && name != own) leftovers.emplace_back(name);
  }
  ::closedir(scan);
  for (const std::string& name : leftovers) RemoveLeftover(folder, name);
}

// Makes and locks the hidden file. A leftover under the same name is removed first; a live writer
// of the same name refuses the open.
DWORD CreateHidden(int folder, const std::string& hidden, mode_t mode, UniqueFd* out) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    UniqueFd fd(::openat(folder, hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.Valid()) {
      if (errno != EEXIST) return ErrorFromErrno(errno);
      Leftover leftover = RemoveLeftover(folder, hidden);
      if (leftover == Leftover::InUse) return ERROR_SHARING_VIOLATION;
      if (leftover == Leftover::Foreign) return ERROR_ACCESS_DENIED;
      continue;
    }
    // Someone removing leftovers may hold the new file for a moment and remove it; then its name
    // is gone and the file is made again.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || !StillNamed(folder, hidden, fd.Get())) continue;
    *out = std::move(fd);
    return ERROR_SUCCESS;
  }
  return ERROR_SHARING_VIOLATION;
}

// The new file keeps the permission bits of the one it replaces, and its owner and group where the
// process may set them (a file another user owns is rewritten by its owner's rules, not taken over).
void TakeOwnerAndMode(int temp, int earlier) {
  struct stat old;
  if (::fstat(earlier, &old) != 0) return;
  struct stat now;
  if (::fstat(temp, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid))
    (void)!::fchown(temp, old.st_uid, old.st_gid);
  ::fchmod(temp, old.st_mode & 07777);
}

}  // namespace

std::string HiddenNameFor(const std::string& target) {
  // FNV-1a over the folded characters: names that differ only in case are one file on the drive,
  // so their writes share one hidden name.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char32_t c : FoldName(target)) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash ^= (c >> shift) & 0xFF;
      hash *= 0x100000001b3ull;
    }
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kHiddenPrefix) + digits;
}

StagedFile::StagedFile(UniqueFd folder, std::string target, std::string hidden, UniqueFd earlier)
    : folder_(std::move(folder)), target_(std::move(target)), hidden_(std::move(hidden)), earlier_(std::move(earlier)) {}

DWORD StagedFile::Begin(UniqueFd folder, std::string target, UniqueFd earlier, mode_t newMode, UniqueFd* temp,
                        std::unique_ptr<StagedFile>* staged) {
  std::string hidden = HiddenNameFor(target);
  RemoveLeftoversExcept(folder.Get(), hidden);
  UniqueFd fd;
  DWORD error = CreateHidden(folder.Get(), hidden, newMode, &fd);
  if (error != ERROR_SUCCESS) return error;
  if (earlier.Valid()) TakeOwnerAndMode(fd.Get(), earlier.Get());
  *temp = std::move(fd);
  *staged = std::make_unique<StagedFile>(std::move(folder), std::move(target), std::move(hidden), std::move(earlier));
  return ERROR_SUCCESS;
}

DWORD StagedFile::Commit(int temp) {
  const bool replaces = earlier_.Valid();
  if (replaces && ::fsync(temp) != 0) {
    DWORD error = ErrorFromErrno(errno);
    Discard(temp);
    return error;
  }
  if (::renameat(folder_.Get(), hidden_.c_str(), folder_.Get(), target_.c_str()) != 0) {
    DWORD error = ErrorFromErrno(errno);
    Discard(temp);
    return error;
  }
  finished_ = true;
  earlier_.Reset();  // lets go of the earlier file, and of its lease, now that it has no name
  if (replaces && ::fsync(folder_.Get()) != 0) return ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

void StagedFile::Discard(int temp) {
  if (finished_) return;
  finished_ = true;
  // Only the file this write made is removed, never whatever else has come to bear the name.
  if (StillNamed(folder_.Get(), hidden_, temp)) ::unlinkat(folder_.Get(), hidden_.c_str(), 0);
}

}  // namespace quill::kernel
