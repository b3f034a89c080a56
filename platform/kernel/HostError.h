// The platform error code that stands for a host errno value, and the failure of a BOOL call.
#pragma once

#include "windows.h"

namespace quill::kernel {

DWORD ErrorFromErrno(int error);

// Sets the thread's last error to `error` and gives FALSE, as a BOOL call that fails does.
BOOL Fail(DWORD error);

}  // namespace quill::kernel
