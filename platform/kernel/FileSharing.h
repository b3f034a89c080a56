// The platform's sharing rule on Linux. A file opened with share mode 0 must be refused while any
// other program has it open, and must stay closed to others while it is held.
//
// An advisory lock alone cannot do that: only programs that lock see it. A write lease can: the
// kernel grants it only while no other open file description of any process refers to the file
// (a plain open(), one with a POSIX lock, one appending: all count), and while it is held another
// open of the file waits (or, non-blocking, fails) until the holder lets go. The lease is taken
// on a descriptor of our own, so the kernel's answer is exactly "nobody else has it open".
//
// Leases need the file's owner or CAP_LEASE, and a file system that has them. Where the kernel
// cannot give one, the hold falls back to an exclusive flock, which still keeps this layer's own
// holders (in this process or another) apart, as before. Every hold takes the flock as well, so a
// holder without a lease and a holder with one still refuse each other.
#pragma once

#include "windows.h"

namespace quill::kernel {

// Holds `fd`'s file for this opening alone. ERROR_SUCCESS, or ERROR_SHARING_VIOLATION when another
// opening of the file exists; nothing is changed on a refusal.
DWORD HoldExclusively(int fd);

// Holds `fd`'s file for openings that share it: refused only while an exclusive holder has it.
DWORD HoldShared(int fd);

}  // namespace quill::kernel
