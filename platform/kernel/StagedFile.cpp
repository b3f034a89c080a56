#include "kernel/StagedFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/CaseFold.h"
#include "kernel/HostCalls.h"
#include "kernel/HostError.h"
#include "kernel/KeptAttributes.h"
#include "kernel/StagingNames.h"

namespace quill::kernel {

namespace {

// The errors of an O_TMPFILE open on a kernel or file system that cannot make a file without a
// name; the file is then made under a staging name.
bool NoAnonymousFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// Makes the new file, locked: without a name where the folder allows it (`*staging` empty), else
// under a fresh staging name.
DWORD CreateNewFile(int folder, mode_t mode, UniqueFd* file, std::string* staging) {
  UniqueFd fd(sys::OpenAt(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
  if (!fd.Valid()) {
    if (!NoAnonymousFiles(errno)) return ErrorFromErrno(errno);
    return CreateNamedStaging(folder, mode, file, staging);
  }
  // The lock tells any other Save's removal of leftovers that the file is live, once it has a name.
  if (sys::Flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return ErrorFromErrno(errno);
  *file = std::move(fd);
  staging->clear();
  return ERROR_SUCCESS;
}

// Flushes `fd` to the disk. A file system that has no way to flush it answers EINVAL (a folder
// on one that cannot sync folders, a file on one that cannot sync files), EROFS or EOPNOTSUPP:
// nothing waits to be written that it could write, so that is no failure. Failing there instead
// would make every Save on such a file system fail, the new file or the folder being no safer for
// it; the name still changes hands in one step, as far as that file system keeps its own order.
// Any other error (EIO above all) means something did not reach the disk, and fails the Save.
DWORD Flush(int fd) {
  if (sys::Fsync(fd) == 0) return ERROR_SUCCESS;
  const int error = errno;
  if (error == EINVAL || error == EROFS || error == EOPNOTSUPP) return ERROR_SUCCESS;  // ENOTSUP is EOPNOTSUPP
  return error == ENOSPC || error == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
}

}  // namespace

StagedFile::StagedFile(UniqueFd folder, const struct stat& folderStatus, std::string target, Earlier earlier)
    : folder_(std::move(folder)),
      folderDevice_(folderStatus.st_dev),
      folderInode_(folderStatus.st_ino),
      target_(std::move(target)),
      earlier_(std::move(earlier)) {}

DWORD StagedFile::Begin(UniqueFd folder, const struct stat& folderStatus, std::string target, Earlier earlier,
                        mode_t newMode, UniqueFd* temp, std::unique_ptr<StagedFile>* staged) {
  RemoveLeftovers(folder.Get());
  auto file = std::make_unique<StagedFile>(std::move(folder), folderStatus, std::move(target), std::move(earlier));
  UniqueFd fd;
  DWORD error = CreateNewFile(file->folder_.Get(), newMode, &fd, &file->staging_);
  if (error != ERROR_SUCCESS) return error;
  if (file->earlier_.fd.Valid()) {
    error = KeepAttributes(fd.Get(), file->earlier_.fd.Get(), &file->keptMode_);
    if (error != ERROR_SUCCESS) {
      file->Discard();
      return error;
    }
  }
  *temp = std::move(fd);
  *staged = std::move(file);
  return ERROR_SUCCESS;
}

DWORD StagedFile::Commit(int temp) {
  DWORD error = TakeName(temp);
  if (error != ERROR_SUCCESS) {
    Discard();
    return error;
  }
  // The name has changed hands: the earlier file, and its lease, go. Only then is the folder
  // flushed, so that nobody waits for the disk to open the new file.
  if (earlier_.fd.Valid()) sys::Close(earlier_.fd.Release());
  return Flush(folder_.Get());
}

DWORD StagedFile::TakeName(int temp) {
  const bool replaces = earlier_.fd.Valid();
  if (replaces) {
    DWORD restored = RestoreSetIdBits(temp, keptMode_);
    if (restored != ERROR_SUCCESS) return restored;
    LetOthersIn(earlier_.fd.Get(), earlier_.hold);
  }
  DWORD error = Flush(temp);
  if (error != ERROR_SUCCESS) return error;

  if (replaces) {
    error = HoldAgain(earlier_.fd.Get(), earlier_.hold);
    if (error == ERROR_SUCCESS && staging_.empty()) error = LinkUnderStagingName(folder_.Get(), temp, &staging_);
    if (error == ERROR_SUCCESS) error = ReplaceEarlier(temp);
  } else {
    error = TakeNewName(temp);
  }
  if (error != ERROR_SUCCESS) return error;
  staging_.clear();
  finished_ = true;
  return ERROR_SUCCESS;
}

// A new name is never taken from a file someone else made under it while this one was written:
// the Save fails, as it would had that file's maker held it.
DWORD StagedFile::TakeNewName(int temp) {
  const int folder = folder_.Get();
  if (staging_.empty()) {
    if (LinkAnonymousFile(temp, folder, target_.c_str()) == 0) return ERROR_SUCCESS;
    return errno == EEXIST ? ERROR_SHARING_VIOLATION : ErrorFromErrno(errno);
  }
  if (sys::RenameAt(folder, staging_.c_str(), folder, target_.c_str(), RENAME_NOREPLACE) == 0) return ERROR_SUCCESS;
  // A file system that cannot rename without replacing takes a second link and loses the first.
  if (errno != EINVAL) return errno == EEXIST ? ERROR_SHARING_VIOLATION : ErrorFromErrno(errno);
  if (sys::LinkAt(folder, staging_.c_str(), folder, target_.c_str(), 0) != 0)
    return errno == EEXIST ? ERROR_SHARING_VIOLATION : ErrorFromErrno(errno);
  sys::UnlinkAt(folder, staging_.c_str(), 0);  // a leftover at worst, removed by the next Save
  return ERROR_SUCCESS;
}

// Puts the new file, under its staging name, in the earlier file's place, and never in the place
// of a file this Save did not open (StagedFile.h). A name another program removed meanwhile is
// free, and is taken as a new one.
DWORD StagedFile::ReplaceEarlier(int temp) {
  const int folder = folder_.Get();
  const char* staging = staging_.c_str();
  const char* target = target_.c_str();
  struct stat named;
  if (sys::RenameAt(folder, staging, folder, target, RENAME_EXCHANGE) != 0) {
    if (errno == ENOENT) return TakeNewName(temp);
    if (errno != EINVAL) return ErrorFromErrno(errno);
    // A file system that cannot exchange two names: the name is looked at just before the rename
    // instead. A file another program renames over the name between the two calls is still
    // replaced; the moment is a few microseconds long.
    if (sys::FstatAt(folder, target, &named, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? TakeNewName(temp) : ErrorFromErrno(errno);
    if (!IsEarlier(named)) return ERROR_SHARING_VIOLATION;
    return sys::RenameAt(folder, staging, folder, target) == 0 ? ERROR_SUCCESS : ErrorFromErrno(errno);
  }

  // The staging name now holds what the name held. The earlier file loses it; anything else
  // is another program's, and gets its name back.
  DWORD error = ERROR_SUCCESS;
  if (sys::FstatAt(folder, staging, &named, AT_SYMLINK_NOFOLLOW) != 0)
    error = ErrorFromErrno(errno);
  else if (!IsEarlier(named))
    error = ERROR_SHARING_VIOLATION;
  else if (sys::UnlinkAt(folder, staging, 0) != 0)
    error = ErrorFromErrno(errno);  // the earlier file keeps the name, as after any failure
  else
    return ERROR_SUCCESS;
  // The names go back; failing that, what the staging name holds takes the name from the new
  // file. Should neither be possible, the staging name may hold another program's file, and is
  // never removed here; it stays beside the new file, and a later Save into the folder will take
  // it for a leftover of its own if it is the user's. That needs a file put under the name in the
  // moment of this Save and then two renames the file system refuses one after the other.
  if (sys::RenameAt(folder, staging, folder, target, RENAME_EXCHANGE) != 0 &&
      sys::RenameAt(folder, staging, folder, target) != 0)
    staging_.clear();
  return error;
}

bool StagedFile::IsEarlier(const struct stat& status) const {
  return status.st_dev == earlier_.device && status.st_ino == earlier_.inode;
}

void StagedFile::Discard() {
  if (finished_) return;
  finished_ = true;
  // A file without a name goes by itself when it is closed. A staging name is the new file's for
  // as long as the write holds its lock: nobody else knows the name, and no removal of leftovers
  // takes a locked file. (One that may hold another file after a failed exchange is forgotten by
  // then, see ReplaceEarlier.)
  if (!staging_.empty()) sys::UnlinkAt(folder_.Get(), staging_.c_str(), 0);
  staging_.clear();
}

bool StagedFile::WritesNewName(const struct stat& folder, const std::string& target) const {
  return !finished_ && !earlier_.fd.Valid() && folder.st_dev == folderDevice_ && folder.st_ino == folderInode_ &&
         NamesEqualIgnoringCase(target, target_);
}

}  // namespace quill::kernel
