/*
 * Resolves a mapped C: path to a host folder and leaf name by walking down from the drive's held
 * descriptors one part at a time. FindEntry matches each part exactly, else case-insensitively by
 * scanning the folder. JunctionParts lets paths under C:\Users\Administrator\Desktop start from
 * the held desktop folder. LocateOnDrive refuses links on the way and returns the open parent, the
 * leaf and its status, or an error code.
 */
#include "kernel/DriveWalk.h"

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>

#include "kernel/CaseFold.h"
#include "kernel/HostCalls.h"

namespace quill::kernel {

namespace {

// Does not follow a link, so a link reports itself as a link.
bool Stat(int dir, const std::string& name, struct stat* st) {
  return sys::FstatAt(dir, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

DriveTarget Fail(DWORD error) {
  DriveTarget target;
  target.error = error;
  return target;
}

}  // namespace

// Among entries that fold alike, the byte-wise smallest wins, so readdir's order does not decide;
// empty means no match.
std::string FindEntry(int dir, std::string_view name) {
  std::string exact(name);
  struct stat st;
  if (Stat(dir, exact, &st)) return exact;

  // A separate descriptor, because fdopendir takes ownership and closedir closes it; the caller's
  // dir stays open.
  int scanFd = sys::OpenAt(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (scanFd < 0) return std::string();
  DIR* scan = ::fdopendir(scanFd);
  if (!scan) {
    ::close(scanFd);
    return std::string();
  }
  std::u32string wanted = FoldName(name);
  std::string best;
  while (const dirent* entry = ::readdir(scan)) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if ((best.empty() || candidate < best) && FoldName(candidate) == wanted) best = candidate;
  }
  ::closedir(scan);
  return best;
}

namespace {

// The number of leading parts of `path` that name the profile's desktop junction: 3 when the path
// goes through (or names) C:\Users\Administrator\Desktop on a drive that has one, else 0.
size_t JunctionParts(const DriveFolders& drive, const MappedPath& path) {
  static const char* const kProfileDesktop[] = {"users", "administrator", "desktop"};
  if (!drive.desktopJunction || path.components.size() < 3) return 0;
  for (size_t i = 0; i < 3; ++i)
    if (!NamesEqualIgnoringCase(path.components[i], kProfileDesktop[i])) return 0;
  return 3;
}

}  // namespace

// True only for the three-part path itself, not for anything below it.
bool NamesDesktopJunction(const DriveFolders& drive, const MappedPath& path) {
  return path.error == ERROR_SUCCESS && path.components.size() == 3 && JunctionParts(drive, path) == 3;
}

DriveTarget LocateOnDrive(const DriveFolders& drive, const MappedPath& path) {
  if (path.error != ERROR_SUCCESS) return Fail(path.error);
  const size_t skipped = JunctionParts(drive, path);
  const int start = skipped ? drive.desktop : drive.root;
  if (start < 0) return Fail(ERROR_PATH_NOT_FOUND);
  // The walk gets its own descriptor to replace while descending, so the held drive folders stay
  // open.
  UniqueFd dir(sys::OpenAt(start, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return Fail(ERROR_PATH_NOT_FOUND);
  // The root itself, or the desktop folder itself: a directory, which cannot be opened as a file.
  if (path.components.size() == skipped) return Fail(ERROR_ACCESS_DENIED);

  // E.g. Users\Administrator\Desktop\notes.txt on a junction drive: skipped and directories are
  // both 3, so the loop does not run.
  size_t directories = path.components.size() - 1;
  for (size_t i = skipped; i < directories; ++i) {
    std::string entry = FindEntry(dir.Get(), path.components[i]);
    struct stat st;
    if (entry.empty() || !Stat(dir.Get(), entry, &st)) return Fail(ERROR_PATH_NOT_FOUND);
    if (S_ISLNK(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (!S_ISDIR(st.st_mode)) return Fail(ERROR_PATH_NOT_FOUND);
    // O_NOFOLLOW also refuses a link swapped in between the Stat above and this open.
    UniqueFd next(sys::OpenAt(dir.Get(), entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.Valid()) return Fail(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    dir = std::move(next);
  }

  DriveTarget target;
  const std::string& last = path.components.back();
  std::string entry = FindEntry(dir.Get(), last);
  target.exists = !entry.empty() && Stat(dir.Get(), entry, &target.status);
  // A missing leaf keeps the spelling asked for.
  target.leaf = target.exists ? entry : last;
  if (path.namesDirectory) {
    // A directory cannot be opened as a file; a missing one is a missing path.
    return Fail(target.exists && S_ISDIR(target.status.st_mode) ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
  }
  target.parent = std::move(dir);
  return target;
}

}  // namespace quill::kernel
