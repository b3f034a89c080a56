// The process heap. The heap remembers every block it handed out, with its size, in the layer's
// context (kernel/HeapState.h), so HeapFree and HeapSize can answer for any pointer without reading
// memory around it: a pointer the heap did not give, or one already freed, fails instead of
// corrupting memory or reading freed bytes. The heap handle is checked too, so a foreign handle
// fails.
#include <cstdlib>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "kernel/HeapState.h"
#include "windows.h"

namespace quill::kernel {

HeapState::~HeapState() {
  for (const auto& [block, size] : sizes) std::free(const_cast<void*>(block));
}

}  // namespace quill::kernel

namespace {

using quill::kernel::HeapState;

// Only its address is used: the one heap handle there is. It holds nothing and is never written.
int g_processHeapTag;

HANDLE ProcessHeapHandle() { return &g_processHeapTag; }

HeapState& Blocks() { return quill::Layer().Get<HeapState>(); }

// The platform's process heap keeps the blocks a program frees for its next allocations. The C
// library instead hands large blocks (a window capture is 0.5 to 0.8 MB, and a Preview makes
// several) back to the system at once, so every capture had to fault its memory in again page by
// page, which took most of its time. The C library's thresholds are process-wide, so they are
// raised once, when a program first takes the process heap (its start-up does), and never by
// anything that merely installs a driver; the peak memory stays what it was.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  static const bool done = [] {
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    return true;
  }();
  (void)done;
#endif
}

}  // namespace

HANDLE WINAPI GetProcessHeap(void) {
  KeepFreedMemoryForReuse();
  return ProcessHeapHandle();
}

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, size_t bytes) {
  if (heap != ProcessHeapHandle() || bytes > (SIZE_MAX >> 1)) return nullptr;
  size_t taken = bytes == 0 ? 1 : bytes;  // every block has an address of its own
  void* block = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, taken) : std::malloc(taken);
  if (!block) return nullptr;
  HeapState& live = Blocks();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.sizes.emplace(block, bytes);
  return block;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID mem) {
  if (heap != ProcessHeapHandle()) return FALSE;
  if (!mem) return TRUE;
  HeapState& live = Blocks();
  {
    std::lock_guard<std::mutex> lock(live.mutex);
    if (live.sizes.erase(mem) == 0) return FALSE;
  }
  std::free(mem);
  return TRUE;
}

size_t WINAPI HeapSize(HANDLE heap, DWORD, LPCVOID mem) {
  if (heap != ProcessHeapHandle() || !mem) return static_cast<size_t>(-1);
  HeapState& live = Blocks();
  std::lock_guard<std::mutex> lock(live.mutex);
  auto it = live.sizes.find(mem);
  return it == live.sizes.end() ? static_cast<size_t>(-1) : it->second;
}
