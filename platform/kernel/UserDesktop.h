// The user's own desktop folder, as the free desktops define it: the XDG_DESKTOP_DIR line of
// ${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs, else $HOME/Desktop. The profile folder
// C:\Users\Administrator\Desktop of the default drive is this folder, so a Save lands where the
// user looks for it, as the window's note under the name box promises.
//
// The settings file counts only when it is a regular file (a link to one is followed) of at most
// 64 KiB; anything else there (a FIFO, a device, a huge file) is ignored as if it were absent, and
// is never opened in a way that could block or read without end.
#pragma once

#include <string>
#include <string_view>

namespace quill::kernel {

// The desktop folder named by the environment and the user's settings, whether it exists or not;
// empty when there is no home folder.
std::string UserDesktopLocation();

// The XDG_DESKTOP_DIR value in the text of a user-dirs.dirs file, with "$HOME" expanded to `home`;
// empty when the file names none or names it in a form the format does not allow.
std::string DesktopFromUserDirs(std::string_view fileText, const std::string& home);

// $HOME, else the home folder of the user in the password database; empty when neither is known.
std::string HomeFolder();

}  // namespace quill::kernel
