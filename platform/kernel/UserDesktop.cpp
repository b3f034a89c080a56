#include "kernel/UserDesktop.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/Environment.h"

namespace quill::kernel {

namespace {

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// One line "XDG_DESKTOP_DIR=\"...\"" of the file. The file is written for the shell, but its format
// allows only "$HOME/..." or an absolute path in double quotes, with backslash escapes; anything
// else on the line makes it count for nothing, as the desktop's own reader does.
bool ParseDesktopLine(std::string_view line, const std::string& home, std::string* folder) {
  line = SkipBlanks(line);
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR";
  if (line.substr(0, kKey.size()) != kKey) return false;
  line = SkipBlanks(line.substr(kKey.size()));
  if (line.empty() || line.front() != '=') return false;
  line = SkipBlanks(line.substr(1));
  if (line.empty() || line.front() != '"') return false;
  line.remove_prefix(1);

  std::string value;
  bool closed = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\' && i + 1 < line.size()) {
      value += line[++i];
    } else if (c == '"') {
      closed = true;
      break;
    } else {
      value += c;
    }
  }
  if (!closed) return false;

  constexpr std::string_view kHome = "$HOME";
  std::string path;
  if (value.compare(0, kHome.size(), kHome) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    if (home.empty()) return false;
    path = home + value.substr(kHome.size());
  } else if (!value.empty() && value.front() == '/') {
    path = value;
  } else {
    return false;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  *folder = path;
  return true;
}

// The file is a few hundred bytes; one far larger is not a settings file.
constexpr off_t kMostSettingsBytes = 64 * 1024;

// The text of the settings file at `path`, or empty when there is none that can be read as one.
// It is read only when it is a regular file of a sensible size: a FIFO would block the first Save
// for ever, a link to /dev/zero (or a huge file) would be read until memory ran out, and a device
// may do something when opened. A link to a regular file (a dotfile manager's) is followed. The
// file is looked at before it is opened, and the open file again, in case it was swapped between;
// the open cannot block (O_NONBLOCK), and no more than the bound is ever read.
std::string ReadSettingsFile(const std::string& path) {
  struct stat named, open;
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_size > kMostSettingsBytes) return {};
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && open.st_dev == named.st_dev && open.st_ino == named.st_ino) {
    char buffer[4096];
    for (int interrupted = 0;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR && ++interrupted < 16) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
      if (text.size() > static_cast<size_t>(kMostSettingsBytes)) {
        text.clear();  // it grew past the bound while it was read: not a settings file
        break;
      }
    }
  }
  ::close(fd);
  return text;
}

}  // namespace

std::string HomeFolder() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

std::string DesktopFromUserDirs(std::string_view fileText, const std::string& home) {
  std::string folder;
  // The file is read by the shell from top to bottom, so a later line wins.
  while (!fileText.empty()) {
    size_t end = fileText.find('\n');
    std::string_view line = fileText.substr(0, end);
    fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
    std::string found;
    if (ParseDesktopLine(line, home, &found)) folder = found;
  }
  return folder;
}

std::string UserDesktopLocation() {
  std::string home = HomeFolder();
  // XDG_CONFIG_HOME counts only when it is an absolute path, as the base-directory rules say.
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() || config[0] != '/') config = home.empty() ? std::string() : home + "/.config";
  if (!config.empty()) {
    std::string folder = DesktopFromUserDirs(ReadSettingsFile(config + "/user-dirs.dirs"), home);
    if (!folder.empty()) return folder;
  }
  return home.empty() ? std::string() : home + "/Desktop";
}

}  // namespace quill::kernel
