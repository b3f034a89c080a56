// Where the drive C: lives on the host. The program reads no environment itself; the layer does,
// as a Windows-on-Linux layer would: $QUILLMARK_DRIVE_C when set, else
// ${XDG_DATA_HOME:-$HOME/.local/share}/quillmark/drive_c.
//
// On the default drive the profile folder C:\Users\Administrator\Desktop is the user's own desktop
// folder (see UserDesktop.h), made when missing: the program promises that it saves "on the
// desktop", and that is where the user looks. A drive named by QUILLMARK_DRIVE_C keeps everything,
// its Desktop included, inside its folder, so tests and scripted runs touch nothing else.
//
// The folders are opened at first use and held open until quill::ResetLayer (in the kernel's
// state, KernelState.h): every open walks down from these descriptors, so a folder renamed or
// swapped for a link under its path afterwards changes nothing.
// A drive folder missing at first use is made with the skeleton Users/Administrator/Desktop, and
// appears with the skeleton already inside, so two programs making the drive at once both find it
// whole. A folder that already exists is used as it is, nothing added.
#pragma once

#include <string>

namespace quill::kernel {

// The drive's held folders, for walking a mapped path. `desktop` is the folder that
// C:\Users\Administrator\Desktop stands for when `desktopJunction` is set; -1 when it could not be
// had, and then nothing below that name opens.
struct DriveFolders {
  int root = -1;
  bool desktopJunction = false;
  int desktop = -1;
};

// The folder the environment names for the drive, whether it exists or not; empty when there is
// no home folder to put it under.
std::string DriveRootLocation();

// The drive's folders, opened (and made when missing) at first use. `root` is -1 when no folder can
// be had; every open then fails with ERROR_PATH_NOT_FOUND, and the next use tries again.
DriveFolders Drive();

// The drive's root folder as the absolute host path it had at first use; empty when none.
std::string DriveRoot();

// The host folder that C:\Users\Administrator\Desktop stands for, as the environment names it.
std::string ProfileDesktopLocation();

// Closes the held folders, so the next use reads the environment again (tests point the drive at
// a fresh folder between tests; quill::ResetLayer does this too).
void ResetDriveMapping();

}  // namespace quill::kernel
