// The platform error code that stands for a host errno value.
#pragma once

#include "windows.h"

namespace quill::kernel {

DWORD ErrorFromErrno(int error);

}  // namespace quill::kernel
