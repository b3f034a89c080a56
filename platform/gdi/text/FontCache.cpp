#include "gdi/text/FontCache.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "kernel/UniqueFd.h"

namespace quill::text {
namespace {

// A record is a path of at most PATH_MAX bytes and three numbers; anything longer is not ours.
constexpr size_t kMaxRecordBytes = PATH_MAX + 64;
// FreeType keeps the face in the low 16 bits of the index and a named instance above them.
constexpr long long kMaxFaceIndex = 0x7FFFFFFF;

struct Stamped {
  long long size = 0;
  long long mtimeNs = 0;
};

std::optional<Stamped> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return Stamped{static_cast<long long>(st.st_size),
                 static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// A path FreeType may be handed: absolute, of a length the system accepts, and one C string.
bool SanePath(const std::string& path) {
  return !path.empty() && path[0] == '/' && path.size() < PATH_MAX &&
         path.find('\0') == std::string::npos && path.find('\n') == std::string::npos;
}

// The whole file when it is a regular file no longer than a record; nothing otherwise. A pipe is
// opened without waiting for a writer, a device or folder is refused after the open, and a
// symbolic link at the cache's name is not followed.
std::optional<std::string> ReadSmallRegularFile(const std::string& file) {
  kernel::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.Valid()) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<unsigned long long>(st.st_size) > kMaxRecordBytes) {
    return std::nullopt;
  }
  // One byte more than a record may hold tells a file that grew since the fstat.
  std::string bytes(kMaxRecordBytes + 1, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > kMaxRecordBytes) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

// Reads "<number> " or "<number>\n" from `text` at `pos`.
bool ReadNumber(const std::string& text, size_t& pos, char separator, long long& value) {
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end == first || end == last || *end != separator) return false;
  pos = static_cast<size_t>(end - text.data()) + 1;
  return true;
}

}  // namespace

std::string FontCachePath() {
  std::string folder;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
    folder = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    folder = std::string(home) + "/.cache";
  } else {
    return {};
  }
  return folder + "/quillmark/default-font";
}

std::optional<FontFile> ReadFontCache(const std::string& cacheFile) {
  if (cacheFile.empty()) return std::nullopt;
  std::optional<std::string> record = ReadSmallRegularFile(cacheFile);
  if (!record) return std::nullopt;

  // "<path>\n<face index> <size> <modification time in ns>\n", and nothing after it.
  const size_t lineEnd = record->find('\n');
  if (lineEnd == std::string::npos) return std::nullopt;
  FontFile file{record->substr(0, lineEnd), 0};
  long long index = 0, size = 0, mtimeNs = 0;
  size_t pos = lineEnd + 1;
  if (!ReadNumber(*record, pos, ' ', index) || !ReadNumber(*record, pos, ' ', size) ||
      !ReadNumber(*record, pos, '\n', mtimeNs) || pos != record->size()) {
    return std::nullopt;
  }
  if (!SanePath(file.path) || index < 0 || index > kMaxFaceIndex) return std::nullopt;
  file.index = static_cast<int>(index);

  std::optional<Stamped> now = StampOf(file.path);
  if (!now || now->size != size || now->mtimeNs != mtimeNs) return std::nullopt;
  return file;
}

void WriteFontCache(const std::string& cacheFile, const FontFile& file) {
  std::optional<Stamped> stamp = StampOf(file.path);
  if (cacheFile.empty() || !stamp || !SanePath(file.path) || file.index < 0) return;
  // Parents first; a folder that cannot be made just means nothing is remembered.
  for (size_t slash = cacheFile.find('/', 1); slash != std::string::npos; slash = cacheFile.find('/', slash + 1)) {
    if (::mkdir(cacheFile.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return;
  }
  std::string temp = cacheFile + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  std::string record = file.path + "\n" + std::to_string(file.index) + " " + std::to_string(stamp->size) + " " +
                       std::to_string(stamp->mtimeNs) + "\n";
  bool ok = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), cacheFile.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace quill::text
