// A file that replaces (or creates) a name all at once. CreateFileA's CREATE_ALWAYS and
// TRUNCATE_EXISTING discard what the file held, so a failure half-way (a full disk, a write error,
// the process killed, the power gone) must not leave a mix of old and new bytes, a truncated file or
// an empty one where the user's earlier picture was. The bytes are written to a hidden file in the
// same folder, and only when the handle is closed after every write went through is that file
// renamed over the name: the name then holds either the earlier file, byte for byte, or the
// complete new one. When an earlier file is replaced, the new bytes are flushed to the disk before
// the rename and the folder after it, so a power loss cannot leave the name pointing at data that
// never reached the disk (a brand-new name has nothing to lose and is not flushed: that would cost
// every Save a disk write).
//
// The hidden name is derived from the case-folded target name: ".quillmark-save-" and 16 hex
// digits. Its writer holds an exclusive flock on it for the whole write, which is what tells a live
// write from the leftover of a killed one, and keeps two writers of one name (even in two
// processes) apart, as the platform's sharing rule wants. Leftovers are removed by the next write
// into the folder; they were never visible under the user's name.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "kernel/UniqueFd.h"
#include "windows.h"

namespace quill::kernel {

class StagedFile {
 public:
  // Starts a write of `target` in `folder`: removes leftovers of killed writes there, then creates
  // and locks the hidden file, returned in `*temp`. `earlier` is the file being replaced, held
  // (see FileSharing.h) until the rename, or invalid for a new name; the new file takes its
  // permission bits and owner. `newMode` is the mode of a new name. ERROR_SUCCESS, or the error
  // that refuses the open, with nothing left behind.
  static DWORD Begin(UniqueFd folder, std::string target, UniqueFd earlier, mode_t newMode, UniqueFd* temp,
                     std::unique_ptr<StagedFile>* staged);

  // Puts the written file in place of the name. On a failure before the rename the hidden file is
  // removed and the name keeps what it held; the error is returned.
  DWORD Commit(int temp);

  // Abandons the write: the hidden file is removed, the name keeps what it held.
  void Discard(int temp);

  StagedFile(UniqueFd folder, std::string target, std::string hidden, UniqueFd earlier);

 private:
  UniqueFd folder_;
  std::string target_, hidden_;
  UniqueFd earlier_;
  bool finished_ = false;
};

// The hidden name a write of `target` uses (exposed for the tests that plant leftovers).
std::string HiddenNameFor(const std::string& target);

}  // namespace quill::kernel
