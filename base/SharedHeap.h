// The one allocator behind every text and byte block handed to handlers: the process heap,
// recorded at start-up. Blocks go back through FreeBlock, whoever allocated them.
#pragma once

#include <cstddef>

// What happens when a block that cannot be done without cannot be had: the program's fatal-error
// route, given the message to show. It does not return.
class OutOfMemoryRoute {
 public:
  [[noreturn]] virtual void OutOfMemory(const char* message) = 0;

 protected:
  ~OutOfMemoryRoute() = default;
};

// Records the process heap (start-up step one) and the route for running out of memory. Safe to
// call again. Without a route, running out of memory prints the message and aborts.
void RecordProcessHeap(OutOfMemoryRoute* onOutOfMemory = nullptr);

// Takes the route back, when it is the one recorded (its owner is going away).
void ForgetOutOfMemoryRoute(OutOfMemoryRoute* route);

// A block of `bytes` bytes. Running out of memory here is fatal for the whole program.
void* AllocBlock(size_t bytes);

// A block of `bytes` bytes, or nullptr when memory is short; for callers that can do without.
void* TryAllocBlock(size_t bytes);

void FreeBlock(void* block);
