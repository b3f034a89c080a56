// The hidden names a Save writes under before its file takes the user's name (StagedFile.h), and
// the removal of those that a killed Save left behind.
//
// A staging name is ".quillmark-save-" and 16 lower-case hex digits drawn at random, so it is this
// program's own: a user's ".quillmark-save-notes" is never one. An entry that happens to have the
// name already (a file, a folder, a link, anything planted there) is left alone and another name
// is drawn. A live Save holds an exclusive flock on its staging file for as long as it has it, which
// is what tells a live Save from the leftover of a killed one, in this process or any other.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "kernel/UniqueFd.h"
#include "windows.h"

namespace quill::kernel {

// Whether `name` has the exact form of a staging name.
bool IsStagingName(std::string_view name);

// Removes from `folder` every leftover of a killed Save: an entry of the exact form that is a
// regular file owned by the user and that no live Save holds. Nothing else is touched.
void RemoveLeftovers(int folder);

// Makes a new file under a fresh staging name in `folder`, holding it locked; `*name` is the name.
DWORD CreateNamedStaging(int folder, mode_t mode, UniqueFd* file, std::string* name);

// Gives the locked file `file`, made without a name (O_TMPFILE), a fresh staging name in `folder`.
DWORD LinkUnderStagingName(int folder, int file, std::string* name);

// Links the file `file`, made without a name, as `name` in `folder`; fails with EEXIST (errno)
// when the name is taken, as linkat(2) does.
int LinkAnonymousFile(int file, int folder, const char* name);

}  // namespace quill::kernel
