// A file that replaces (or creates) a name all at once, and is on the disk when the Save returns.
// CreateFileA's CREATE_ALWAYS and TRUNCATE_EXISTING discard what the file held, so a failure
// half-way (a full disk, a write error, the process killed, the power gone) must not leave a mix of
// old and new bytes, a truncated file or an empty one where the user's earlier picture was.
//
// The bytes go to a file of its own in the same folder, made without a name where the file system
// allows it (O_TMPFILE), so that a Save killed while writing leaves nothing at all; elsewhere under
// a hidden staging name (StagingNames.h), which the next Save removes. Only when the handle is
// closed after every write went through does that file take the name:
//   1. the new file is flushed to the disk (fsync), so the name never points at data that never
//      got there;
//   2. a new name is linked to it, which fails rather than replace a file someone else has made
//      under that name meanwhile; an earlier file is replaced by exchanging the two names, which
//      leaves the name holding either the earlier file or the new one, never neither; then the
//      file that came out under the staging name is looked at, and the earlier file's name is
//      removed only when it is the earlier file; else the two are exchanged back and the Save
//      fails: a file another program put under the name meanwhile (its own new file renamed over
//      the name, which a program saving carefully does without ever opening the earlier file, so
//      that no hold sees it) is that program's and stays. (A Save killed between the exchange
//      and the removal leaves the earlier file under the staging name, for the next Save to
//      remove.) A file system that cannot exchange names has the name looked at just before a
//      plain rename instead, which leaves a moment of microseconds in which such a file is still
//      replaced. A name removed meanwhile is free, and taken as a new one;
//   3. the folder is flushed, so the name itself survives a power loss.
// A power loss at any moment therefore leaves the earlier file whole or the new one whole, and
// once the Save has returned, the new one.
//
// The earlier file is held (FileSharing.h) from the open to the rename, except while the new file
// is flushed: other programs then may open the earlier file, rather than wait for the disk, and
// the hold is taken again for the rename. The new file keeps the earlier one's owner, group,
// extended attributes (its ACL with them) and mode, or the open is refused (KeptAttributes.h).
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "kernel/FileSharing.h"
#include "kernel/UniqueFd.h"
#include "windows.h"

namespace quill::kernel {

class StagedFile {
 public:
  // The file being replaced, held (see FileSharing.h) until the rename; invalid for a new name.
  struct Earlier {
    UniqueFd fd;
    HoldKind hold = HoldKind::Lease;
    dev_t device = 0;  // the file's identity, to tell it from another file put under its name
    ino_t inode = 0;
  };

  // Starts a write of `target` in `folder` (whose status is `folderStatus`): removes leftovers of
  // killed Saves there, then makes the new file, returned in `*temp`, with the earlier file's
  // attributes. `newMode` is the mode of a new name. ERROR_SUCCESS, or the error that refuses the
  // open, with nothing left behind.
  static DWORD Begin(UniqueFd folder, const struct stat& folderStatus, std::string target, Earlier earlier,
                     mode_t newMode, UniqueFd* temp, std::unique_ptr<StagedFile>* staged);

  // Puts the written file in place of the name, as above. On a failure before the name changed
  // hands the new file goes and the name keeps what it held; the error is returned. A failure to
  // flush the folder afterwards is returned too: the new file is in place, but may not survive a
  // power loss.
  DWORD Commit(int temp);

  // Abandons the write: the new file goes, the name keeps what it held.
  void Discard();

  // Whether this is a write of the new name `target` in the folder `folder`, not yet put in place
  // (names that differ only in case are one name on the drive).
  bool WritesNewName(const struct stat& folder, const std::string& target) const;

  StagedFile(UniqueFd folder, const struct stat& folderStatus, std::string target, Earlier earlier);

 private:
  DWORD TakeName(int temp);
  DWORD TakeNewName(int temp);
  DWORD ReplaceEarlier(int temp);
  bool IsEarlier(const struct stat& status) const;

  UniqueFd folder_;
  dev_t folderDevice_;
  ino_t folderInode_;
  std::string target_;
  Earlier earlier_;
  std::string staging_;  // the hidden name the new file has now; empty while it has none
  mode_t keptMode_ = 0;
  bool finished_ = false;
};

}  // namespace quill::kernel
