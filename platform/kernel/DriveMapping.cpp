#include "kernel/DriveMapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "kernel/KernelModule.h"
#include "kernel/UniqueFd.h"
#include "kernel/UserDesktop.h"

namespace quill::kernel {

namespace {

struct HeldDrive {
  std::string rootPath;
  UniqueFd root;
  bool desktopJunction = false;
  UniqueFd desktop;
};

std::optional<HeldDrive> g_drive;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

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
void MakeSkeleton(int root, const std::string& linkedDesktop) {
  UniqueFd users = MakeAndOpen(root, "Users");
  if (!users.Valid()) return;
  UniqueFd profile = MakeAndOpen(users.Get(), "Administrator");
  if (!profile.Valid()) return;
  if (linkedDesktop.empty())
    ::mkdirat(profile.Get(), "Desktop", 0755);
  else
    ::symlinkat(linkedDesktop.c_str(), profile.Get(), "Desktop");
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
  if (!Environment("QUILLMARK_DRIVE_C").empty()) {
    std::string root = DriveRootLocation();
    return root.empty() ? root : WithoutTrailingSlashes(root) + "/Users/Administrator/Desktop";
  }
  return UserDesktopLocation();
}

DriveFolders Drive() {
  if (!g_drive) {
    std::string location = WithoutTrailingSlashes(DriveRootLocation());
    if (location.empty()) return DriveFolders();
    const bool hermetic = !Environment("QUILLMARK_DRIVE_C").empty();
    std::string desktop = hermetic ? std::string() : WithoutTrailingSlashes(UserDesktopLocation());

    HeldDrive drive;
    struct stat st;
    // The decision to make the skeleton is taken on what this process saw first: a folder that was
    // missing gets it even when another process's mkdir of the root came first.
    const bool missing = ::stat(location.c_str(), &st) != 0 && errno == ENOENT;
    if (missing && !MakeFolders(location)) return DriveFolders();
    drive.root = OpenFolder(location);
    if (!drive.root.Valid()) return DriveFolders();
    if (missing) MakeSkeleton(drive.root.Get(), desktop);

    char resolved[PATH_MAX];
    drive.rootPath = ::realpath(location.c_str(), resolved) ? resolved : location;
    if (!hermetic) {
      drive.desktopJunction = true;
      if (!desktop.empty() && MakeFolders(desktop)) drive.desktop = OpenFolder(desktop);
    }
    RegisterKernelModule();
    g_drive = std::move(drive);
  }
  return DriveFolders{g_drive->root.Get(), g_drive->desktopJunction, g_drive->desktop.Get()};
}

std::string DriveRoot() { return Drive().root >= 0 ? g_drive->rootPath : std::string(); }

void ResetDriveMapping() { g_drive.reset(); }

}  // namespace quill::kernel
