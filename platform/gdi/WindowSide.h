// What drawing needs to know from the window manager, which sits above it: where a window DC
// draws, and how big the screen is. The layer's start-up hands the drawing part the window
// manager's answers (user::WindowSideForDrawing) each time it makes the parts, so they live and
// are reset with the drawing part's state; the drawing side calls them without naming the window
// side.
#pragma once

#include "core/RectSet.h"
#include "core/Surface.h"
#include "win/base.h"

namespace quill::gdi {

// Where a window DC draws: the top-level's surface, where the window and its client area lie on
// it, and the window's visible region on it (empty when the window is not visible).
struct WindowDcGeometry {
  Surface* surface = nullptr;
  POINT windowOrigin{0, 0};
  POINT clientOrigin{0, 0};
  RectSet visible;
};

struct WindowSide {
  // False when the handle names no window, or its top-level has no surface.
  bool (*resolveWindowDc)(HWND hwnd, bool wholeWindow, WindowDcGeometry* out) = nullptr;
  SIZE (*screenSize)() = nullptr;  // the display's size in pixels
};

void InstallWindowSide(const WindowSide& side);
// The installed answers; members are null before the start-up installs them.
const WindowSide& GetWindowSide();

// The screen's size as the window side reports it (the default display size without one).
SIZE ScreenSize();

}  // namespace quill::gdi
