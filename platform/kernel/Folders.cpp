// CreateDirectoryA over the drive mapping.
//
// The name is mapped and walked exactly as CreateFileA's (DrivePath.h, DriveWalk.h): ".." stays
// at the drive's root, no symbolic link is followed, names match existing ones ignoring case, and
// a trailing separator is allowed (it names the folder to make). Only the last part is made; a
// missing parent fails with ERROR_PATH_NOT_FOUND, and anything already at the name, of whatever
// kind, with ERROR_ALREADY_EXISTS. As for a new file, a parent without write permission refuses
// the new entry even when the process runs with privileges that would ignore the mode.
#include <sys/stat.h>

#include <cerrno>

#include "kernel/DriveMapping.h"
#include "kernel/DrivePath.h"
#include "kernel/DriveWalk.h"
#include "kernel/HostCalls.h"
#include "kernel/HostError.h"
#include "windows.h"

namespace {

namespace sys = quill::kernel::sys;
using quill::kernel::Fail;

}  // namespace

BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
  if (!pathName) return Fail(ERROR_PATH_NOT_FOUND);
  const quill::kernel::DriveFolders drive = quill::kernel::Drive();
  if (drive.root < 0) return Fail(ERROR_PATH_NOT_FOUND);
  quill::kernel::MappedPath mapped = quill::kernel::MapPath("", pathName);
  if (mapped.error != ERROR_SUCCESS) return Fail(mapped.error);
  // The root is there already but is no folder a program may make; the desktop folder is.
  if (mapped.components.empty()) return Fail(ERROR_ACCESS_DENIED);
  if (quill::kernel::NamesDesktopJunction(drive, mapped)) return Fail(ERROR_ALREADY_EXISTS);
  mapped.namesDirectory = false;  // "C:\a\" makes a, as "C:\a" does

  quill::kernel::DriveTarget target = quill::kernel::LocateOnDrive(drive, mapped);
  if (target.error != ERROR_SUCCESS) return Fail(target.error);
  if (target.exists) return Fail(ERROR_ALREADY_EXISTS);
  struct stat folder;
  if (sys::Fstat(target.parent.Get(), &folder) != 0 || !(folder.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
  if (sys::MkdirAt(target.parent.Get(), target.leaf.c_str(), 0777) != 0) {
    switch (errno) {
      case EEXIST: return Fail(ERROR_ALREADY_EXISTS);  // made by someone else since the look-up
      case ENOENT: return Fail(ERROR_PATH_NOT_FOUND);  // the parent went meanwhile
      default: return Fail(quill::kernel::ErrorFromErrno(errno));
    }
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
