#include "kernel/UserDesktop.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quill::kernel {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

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
    std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string folder = DesktopFromUserDirs(text, home);
    if (!folder.empty()) return folder;
  }
  return home.empty() ? std::string() : home + "/Desktop";
}

}  // namespace quill::kernel
