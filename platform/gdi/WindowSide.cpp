#include "gdi/WindowSide.h"

namespace quill::gdi {

namespace {

// Constant-initialised, so it holds the window side's answers whichever file's start-up code
// installs them first.
WindowSide installed;

}  // namespace

void InstallWindowSide(const WindowSide& side) { installed = side; }

const WindowSide& GetWindowSide() { return installed; }

SIZE ScreenSize() {
  if (installed.screenSize) return installed.screenSize();
  return SIZE{1024, 768};
}

}  // namespace quill::gdi
