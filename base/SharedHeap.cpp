/*
 * Every block comes from the process heap through HeapAlloc and goes back through HeapFree. The
 * only state is the out-of-memory route, which RecordProcessHeap sets and ForgetOutOfMemoryRoute
 * clears only for its own owner.
 */
#include "base/SharedHeap.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
// The shell that is running, which the program's entry made; nobody else sets it.
OutOfMemoryRoute* g_onOutOfMemory = nullptr;

HANDLE Heap() { return GetProcessHeap(); }
}  // namespace

void RecordProcessHeap(OutOfMemoryRoute* onOutOfMemory) {
  Heap();
  // A null argument keeps whatever route is already recorded.
  if (onOutOfMemory) g_onOutOfMemory = onOutOfMemory;
}

void ForgetOutOfMemoryRoute(OutOfMemoryRoute* route) {
  if (g_onOutOfMemory == route) g_onOutOfMemory = nullptr;
}

// A zero-byte request asks for one byte, so a successful call always returns a distinct non-null
// block.
void* TryAllocBlock(size_t bytes) { return HeapAlloc(Heap(), 0, bytes == 0 ? 1 : bytes); }

void* AllocBlock(size_t bytes) {
  void* block = TryAllocBlock(bytes);
  if (!block) {
    char message[64];
    // "分配 %d 字节内存失败!"
    std::snprintf(message, sizeof message, "\xB7\xD6\xC5\xE4 %d \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!",
                  static_cast<int>(bytes));
    // The route does not return; printing and aborting happen only when no route is recorded.
    if (g_onOutOfMemory) g_onOutOfMemory->OutOfMemory(message);
    std::fprintf(stderr, "%s\n", message);
    std::abort();
  }
  return block;
}

void FreeBlock(void* block) {
  if (block) HeapFree(Heap(), 0, block);
}
