#include "kernel/KernelState.h"

namespace quill::kernel {

// The table lives in the kernel's part of the context, so a reset puts the real calls back; it is
// reached from here rather than from HostCalls.cpp, which the context's part itself includes.
HostCalls& Host() { return K().host; }

}  // namespace quill::kernel
