#include "oom/FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace oom {
namespace {

thread_local bool t_armed = false;
thread_local bool t_persistent = false;
thread_local bool t_injected = false;
thread_local long t_count = 0;
thread_local long t_failAt = 0;

bool ShouldFail() {
  if (!t_armed) return false;
  ++t_count;
  if (t_count == t_failAt || (t_persistent && t_count > t_failAt)) {
    t_injected = true;
    return true;
  }
  return false;
}

}  // namespace

void Arm(long failAt, bool persistent) {
  t_count = 0;
  t_failAt = failAt;
  t_persistent = persistent;
  t_injected = false;
  t_armed = true;
}

long Disarm() {
  t_armed = false;
  return t_count;
}

bool Injected() { return t_injected; }

}  // namespace oom

// Every allocation of the program goes through here; the matching deletes hand back to free().
void* operator new(std::size_t size) {
  if (oom::ShouldFail()) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (oom::ShouldFail()) return nullptr;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Requests far beyond the machine are answered with a failure, as without the sanitizer, rather
// than reported as a fault of the test.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
