#include "kernel/KeptAttributes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "kernel/HostCalls.h"
#include "kernel/HostError.h"

namespace quill::kernel {

namespace {

// The names of the extended attributes of `fd`; false when they cannot be read. A file system
// without extended attributes has none.
bool AttributeNames(int fd, std::vector<std::string>* names) {
  names->clear();
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = sys::FlistXattr(fd, nullptr, 0);
    if (size <= 0) return size == 0 || errno == ENOTSUP;
    std::string list(static_cast<size_t>(size), '\0');
    size = sys::FlistXattr(fd, list.data(), list.size());
    if (size < 0 && errno == ERANGE) continue;  // the list grew in between
    if (size < 0) return false;
    list.resize(static_cast<size_t>(size));
    for (size_t start = 0; start < list.size();) {
      size_t end = list.find('\0', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) names->push_back(list.substr(start, end - start));
      start = end + 1;
    }
    return true;
  }
  return false;
}

// The value of attribute `name` of `fd`: 1 when read, 0 when the file has none of that name,
// -1 when it cannot be read.
int AttributeValue(int fd, const std::string& name, std::string* value) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t size = sys::FgetXattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return errno == ENODATA ? 0 : -1;
    value->assign(static_cast<size_t>(size), '\0');
    if (size == 0) return 1;
    size = sys::FgetXattr(fd, name.c_str(), value->data(), value->size());
    if (size < 0 && errno == ERANGE) continue;
    if (size < 0) return errno == ENODATA ? 0 : -1;
    value->resize(static_cast<size_t>(size));
    return 1;
  }
  return -1;
}

DWORD CopyAttributes(int temp, int earlier) {
  std::vector<std::string> wanted, present;
  if (!AttributeNames(earlier, &wanted) || !AttributeNames(temp, &present)) return ErrorFromErrno(errno);
  for (const std::string& name : present) {
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) continue;
    if (sys::FremoveXattr(temp, name.c_str()) != 0 && errno != ENODATA) return ErrorFromErrno(errno);
  }
  std::string value, now;
  for (const std::string& name : wanted) {
    int read = AttributeValue(earlier, name, &value);
    if (read < 0) return ErrorFromErrno(errno);
    if (read == 0) continue;  // removed in between
    // An attribute the new file already has with the same value (a security label given by the
    // folder) is left as it is: setting it may need a privilege that is not needed at all.
    if (AttributeValue(temp, name, &now) == 1 && now == value) continue;
    if (sys::FsetXattr(temp, name.c_str(), value.data(), value.size(), 0) != 0) return ErrorFromErrno(errno);
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD KeepAttributes(int temp, int earlier, mode_t* mode) {
  struct stat old, now;
  if (sys::Fstat(earlier, &old) != 0 || sys::Fstat(temp, &now) != 0) return ErrorFromErrno(errno);
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    const uid_t owner = now.st_uid == old.st_uid ? static_cast<uid_t>(-1) : old.st_uid;
    const gid_t group = now.st_gid == old.st_gid ? static_cast<gid_t>(-1) : old.st_gid;
    if (sys::Fchown(temp, owner, group) != 0) return errno == EPERM ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno);
  }
  DWORD copied = CopyAttributes(temp, earlier);
  if (copied != ERROR_SUCCESS) return copied;
  *mode = old.st_mode & 07777;
  if (sys::Fchmod(temp, *mode) != 0) return ErrorFromErrno(errno);
  // Without CAP_FSETID, setting the set-group-ID bit of a file whose group the user is not in
  // clears it silently; the file would then not be what it was.
  if (sys::Fstat(temp, &now) != 0) return ErrorFromErrno(errno);
  if ((now.st_mode & 07777) != *mode || now.st_uid != old.st_uid || now.st_gid != old.st_gid) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

DWORD RestoreSetIdBits(int temp, mode_t mode) {
  if ((mode & (S_ISUID | S_ISGID)) == 0) return ERROR_SUCCESS;
  struct stat now;
  if (sys::Fstat(temp, &now) != 0) return ErrorFromErrno(errno);
  if ((now.st_mode & 07777) == mode) return ERROR_SUCCESS;
  return sys::Fchmod(temp, mode) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
}

}  // namespace quill::kernel
