// The one live window of the program: its definition, its window, its controls in creation order.
// The shell owns it; the keyboard rules and the main window's procedure are handed it.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "ui/Control.h"
#include "ui/WindowDefinition.h"

struct WindowRecord {
  const WindowDefinition* definition = nullptr;
  HWND window = nullptr;
  std::vector<std::unique_ptr<Control>> controls;
  HWND rememberedFocus = nullptr;  // the control that had the focus when the window was deactivated
  bool loaded = false;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;

  // The live control with that name, or with that window; nullptr when there is none.
  Control* FindControl(const char* name) const;
  Control* FindControl(HWND hwnd) const;
};
