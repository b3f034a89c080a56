// The standard cursors, which the layer only hands out and remembers: the driver draws the
// pointer.
#include <cstdint>
#include <utility>

#include "user/UserState.h"
#include "windows.h"

using namespace quill::user;

// The standard cursors are fixed values, not objects: nothing to free, nothing to count.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (instance || id > 0xFFFF) return nullptr;  // the program has no cursor resources
  switch (id) {
    case 32512: case 32513: case 32514: case 32649:
      return reinterpret_cast<HCURSOR>(0x10000 + id);
    default:
      return nullptr;
  }
}

// The desktop draws the pointer: it gets the standard cursor's number (0 hides the pointer).
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  HCURSOR old = std::exchange(U().cursor, cursor);
  const uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
  const UINT shape = value > 0x10000 && value <= 0x1FFFF ? static_cast<UINT>(value - 0x10000) : 0;
  if (quill::Driver* driver = Drv()) driver->SetPointerShape(shape);
  return old;
}
