// What a replacing Save carries over from the file it replaces: owner and group, the extended
// attributes (the access ACL is one of them, "system.posix_acl_access", so no ACL library is
// needed), and the mode. When any of it cannot be carried over, the Save is refused rather than
// leave a file that belongs to someone else than before, or that more people may read or write.
//
// The order matters. The owner comes first, because a change of owner clears the set-user-ID and
// set-group-ID bits. The ACL comes before the mode: setting an ACL sets the group bits of the mode
// to the ACL's mask, and setting the mode afterwards sets the mask back from those bits, which for
// the earlier file's own mode gives exactly the earlier file's ACL. A new file may have been given
// an ACL of its own by the folder's default ACL; one the earlier file lacked is removed.
#pragma once

#include <sys/types.h>

#include "windows.h"

namespace quill::kernel {

// Gives the new file `temp` the owner, group, extended attributes and mode of `earlier`.
// ERROR_SUCCESS, or the error that refuses the replacement (ERROR_ACCESS_DENIED when the user may
// not set them: another user's file, a group the user is not in). `*mode` is the mode that was set.
DWORD KeepAttributes(int temp, int earlier, mode_t* mode);

// Puts the mode back after the writes, which clear the set-user-ID and set-group-ID bits of a file
// written by anyone without CAP_FSETID.
DWORD RestoreSetIdBits(int temp, mode_t mode);

}  // namespace quill::kernel
