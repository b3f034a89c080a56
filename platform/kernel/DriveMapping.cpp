#include "kernel/DriveMapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "kernel/Environment.h"
#include "kernel/KernelState.h"
#include "kernel/UniqueFd.h"
#include "kernel/UserDesktop.h"

namespace quill::kernel {

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// mkdir -p: every folder on the way is made unless it is there. These are ordinary folders of the
// user (the data folder, the desktop), so links on the way are the user's own and are followed.
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

UniqueFd OpenFolder(const std::string& path) {
  return UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Makes `name` inside `dir` unless it is there, and opens it without following a link.
UniqueFd MakeAndOpen(int dir, const char* name) {
  if (::mkdirat(dir, name, 0755) != 0 && errno != EEXIST) return UniqueFd();
  return UniqueFd(::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The skeleton of a new drive. On the default drive, Desktop is a link to the user's desktop, as a
// Windows-on-Linux layer makes it, so a look into the drive folder shows where the files went; the
// layer itself never follows it (the profile's Desktop is resolved by name, see DriveWalk).
bool MakeSkeleton(int root, const std::string& linkedDesktop) {
  UniqueFd users = MakeAndOpen(root, "Users");
  if (!users.Valid()) return false;
  UniqueFd profile = MakeAndOpen(users.Get(), "Administrator");
  if (!profile.Valid()) return false;
  if (linkedDesktop.empty()) return ::mkdirat(profile.Get(), "Desktop", 0755) == 0 || errno == EEXIST;
  return ::symlinkat(linkedDesktop.c_str(), profile.Get(), "Desktop") == 0 || errno == EEXIST;
}

// Makes a missing drive folder so that it appears with its skeleton already inside: the skeleton
// is made in a hidden folder beside it, which is then renamed to the drive's name. A second program
// making the drive at the same moment either finds no folder yet, or a whole one; when both get as
// far as the rename, the second rename fails (the name holds a folder that is not empty) and that
// program uses the first one's folder. Without this, the second program could use a folder whose
// skeleton the first had not finished, and its Save would find no Desktop.
void MakeDrive(const std::string& location, const std::string& linkedDesktop) {
  size_t slash = location.rfind('/');
  if (slash == std::string::npos || slash == 0 || !MakeFolders(location.substr(0, slash))) return;
  const std::string making =
      location.substr(0, slash + 1) + "." + location.substr(slash + 1) + ".making-" + std::to_string(::getpid());
  std::error_code ignored;
  std::filesystem::remove_all(making, ignored);  // left by an earlier process that had this id
  if (::mkdir(making.c_str(), 0755) != 0) return;
  UniqueFd folder = OpenFolder(making);
  if (folder.Valid() && MakeSkeleton(folder.Get(), linkedDesktop) && ::rename(making.c_str(), location.c_str()) == 0)
    return;
  std::filesystem::remove_all(making, ignored);
}

}  // namespace

std::string DriveRootLocation() {
  std::string explicitRoot = Environment("QUILLMARK_DRIVE_C");
  if (!explicitRoot.empty()) return explicitRoot;
  // XDG_DATA_HOME counts only when it is an absolute path; a relative one is ignored, as the
  // desktop's base-directory rules say.
  std::string dataHome = Environment("XDG_DATA_HOME");
  if (dataHome.empty() || dataHome[0] != '/') {
    std::string home = HomeFolder();
    if (home.empty()) return std::string();
    dataHome = home + "/.local/share";
  }
  return dataHome + "/quillmark/drive_c";
}

std::string ProfileDesktopLocation() {
  std::string desktop = Environment("QUILLMARK_DRIVE_C").empty() ? UserDesktopLocation() : std::string();
  if (!desktop.empty()) return WithoutTrailingSlashes(desktop);
  std::string root = DriveRootLocation();
  return root.empty() ? root : WithoutTrailingSlashes(root) + "/Users/Administrator/Desktop";
}

DriveFolders Drive() {
  std::optional<HeldDrive>& held = K().drive;
  if (!held) {
    std::string location = WithoutTrailingSlashes(DriveRootLocation());
    if (location.empty()) return DriveFolders();
    const bool hermetic = !Environment("QUILLMARK_DRIVE_C").empty();
    std::string desktop = hermetic ? std::string() : WithoutTrailingSlashes(UserDesktopLocation());

    HeldDrive drive;
    struct stat st;
    if (::stat(location.c_str(), &st) != 0 && errno == ENOENT) MakeDrive(location, desktop);
    drive.root = OpenFolder(location);
    if (!drive.root.Valid()) return DriveFolders();

    char resolved[PATH_MAX];
    drive.rootPath = ::realpath(location.c_str(), resolved) ? resolved : location;
    // Without a home folder there is no desktop to stand for; the drive's own Desktop folder serves.
    if (!desktop.empty()) {
      drive.desktopJunction = true;
      if (MakeFolders(desktop)) drive.desktop = OpenFolder(desktop);
    }
    held = std::move(drive);
  }
  return DriveFolders{held->root.Get(), held->desktopJunction, held->desktop.Get()};
}

std::string DriveRoot() { return Drive().root >= 0 ? K().drive->rootPath : std::string(); }

void ResetDriveMapping() { K().drive.reset(); }

}  // namespace quill::kernel
