/*
 * Keeps the window manager's answers in the drawing state and hands them back to drawing code.
 */
#include "gdi/WindowSide.h"

#include "gdi/GdiState.h"

namespace quill::gdi {

void InstallWindowSide(const WindowSide& side) { G().windowSide = side; }

const WindowSide& GetWindowSide() { return G().windowSide; }

SIZE ScreenSize() {
  const WindowSide& side = GetWindowSide();
  // Without an installed answer, this reports 1024 x 768.
  if (side.screenSize) return side.screenSize();
  return SIZE{1024, 768};
}

}  // namespace quill::gdi
