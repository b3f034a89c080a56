// The platform's sharing rule on Linux. A file opened with share mode 0 must be refused while any
// other program has it open, and must stay closed to others while it is held.
//
// An advisory lock alone cannot do that: only programs that lock see it. A write lease can: the
// kernel grants it only while no other open file description of any process refers to the file
// (a plain open(), one with a POSIX lock, one appending: all count), and while it is held another
// open of the file waits (or, non-blocking, fails) until the holder lets go. The lease is taken
// on a descriptor of our own, so the kernel's answer is exactly "nobody else has it open". Every
// hold takes an exclusive flock as well, which keeps this layer's own holders apart in any case.
//
// What the kernel's answer cannot be, it is never guessed:
// - A lease refused because the file is not the user's (EACCES: only the owner, or a process with
//   CAP_LEASE, may take one) refuses the open as access denied; nobody can say who has it open.
// - An interrupted call is made again, a bounded number of times (HostCalls.h); any other failure
//   refuses the open with its own error.
// - A file system that gives no leases at all (NFSv3, many FUSE file systems: EINVAL, ENOLCK) is
//   checked instead with what this machine can tell: a lock another process holds on the file, and
//   the open descriptors of every process whose /proc/<pid>/fd the user may read (OpenFileScan.h).
//   Nothing keeps a program out after that check, so it is made again just before the name
//   changes hands. Unseen there: other users' processes, processes in another PID namespace
//   (containers), programs on other machines that hold no lock, a file mapped into memory whose
//   descriptor was closed, and an open that comes between the last check and the rename.
// - NFS is checked that way without asking for a lease: NFSv4 refuses one with EAGAIN, the answer
//   that elsewhere means another opening, unless the server has handed this client a delegation
//   for the file, which it need not. NFS also makes flock a byte-range lock, which needs a
//   descriptor open for writing to be exclusive (and one open for reading to be shared), so the
//   descriptors held are opened for reading and writing where the user may.
//
// An opening that shares the file (any share mode but 0) holds a shared flock and nothing else:
// it keeps out this layer's exclusive openings, but looks for no other program's, writers that
// its share mode would exclude included, at the open or when the name changes hands.
#pragma once

#include "windows.h"

namespace quill::kernel {

// How a hold keeps others out: an exclusive one by a lease, or by the check of a file system
// without leases; a shared one by its flock alone.
enum class HoldKind { Lease, Checked, Shared };

// Holds `fd`'s file for this opening alone; `*kind` says how. ERROR_SUCCESS, or the refusal:
// ERROR_SHARING_VIOLATION when another opening of the file exists; nothing is changed then.
DWORD HoldExclusively(int fd, HoldKind* kind);

// Holds `fd`'s file for openings that share it: refused only while an exclusive holder has it.
DWORD HoldShared(int fd, HoldKind* kind);

// Before the holder waits for the disk: others may open the file until HoldAgain. The lease goes
// (a waiting open would otherwise wait for the disk as well), the flock stays.
void LetOthersIn(int fd, HoldKind kind);

// Holds the file again, as it was held (`kind`), for the moment its name changes hands:
// ERROR_SHARING_VIOLATION when another program opened it meanwhile and has it still, as far as the
// hold can tell. A shared hold has kept its flock all along and has nothing to take again.
DWORD HoldAgain(int fd, HoldKind kind);

}  // namespace quill::kernel
