#include "kernel/OutOfMemory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/Layer.h"
#include "windows.h"

namespace quill {

void NoteOutOfMemory() { SetLastError(ERROR_NOT_ENOUGH_MEMORY); }

void EndForLackOfMemory() {
  // Written before anything else, with nothing to allocate, in case the box cannot be shown.
  static const char kLine[] = "quill: out of memory; the program cannot go on\n";
  std::fflush(stderr);
  (void)!::write(STDERR_FILENO, kLine, sizeof kLine - 1);
  try {
    if (Driver* driver = CurrentDriver()) {
      // "错误" / "内存不足，程序无法继续运行。"
      driver->ShowMessageBox("\xE9\x94\x99\xE8\xAF\xAF",
                             "\xE5\x86\x85\xE5\xAD\x98\xE4\xB8\x8D\xE8\xB6\xB3\xEF\xBC\x8C\xE7\xA8\x8B\xE5\xBA\x8F\xE6\x97\xA0"
                             "\xE6\xB3\x95\xE7\xBB\xA7\xE7\xBB\xAD\xE8\xBF\x90\xE8\xA1\x8C\xE3\x80\x82",
                             MB_OK | MB_ICONERROR);
    }
  } catch (...) {
    // The line above has already told.
  }
  std::fflush(nullptr);
  // Not exit(): the destructors of static objects would run on a heap that is already exhausted.
  std::_Exit(255);
}

}  // namespace quill
