// Who else has a file open, as far as this machine shows: for file systems that give no leases
// (FileSharing.h). Every process whose /proc/<pid>/fd the user may read is looked through for a
// descriptor of the same file (device and inode). Other users' processes are closed to the scan,
// and so are processes in other PID namespaces; what they hold is not seen.
#pragma once

namespace quill::kernel {

enum class Openings {
  None,     // no other descriptor of the file in any process the scan could read
  Others,   // another descriptor (of another process, or another one of this process) has it
  Unknown,  // /proc could not be read, so nothing can be said
};

// The other openings of `fd`'s file; `fd` itself does not count.
Openings OtherOpenings(int fd);

}  // namespace quill::kernel
