// Makes the program's own allocations fail on demand, to show what running out of memory does.
// This test program replaces the global operator new: once armed on a thread, the n-th allocation
// made there from then on throws std::bad_alloc, and with `persistent` every later one does too.
// Other threads and the C allocator (FreeType, fontconfig, the heap of HeapAlloc) are untouched.
#pragma once

namespace oom {

void Arm(long failAt, bool persistent);
// Stops failing; returns how many allocations were counted while armed.
long Disarm();
// Whether an allocation was made to fail since the last Arm.
bool Injected();

}  // namespace oom
