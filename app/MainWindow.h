// The main window's class and window procedure: notifications handed back to the controls that
// sent them, colours asked of the controls, the focus rule, closing.
#pragma once

#include <windows.h>

#include "app/Keyboard.h"
#include "app/WindowRecord.h"
#include "ui/WindowDefinition.h"

// What the main window's procedure is handed: the record of the window it serves, the keyboard
// rules (for the first control of the tab order) and who hears that the window is gone.
class MainWindowHost {
 public:
  virtual WindowRecord& Record() = 0;
  virtual const KeyboardRules& Keyboard() const = 0;
  // The window is being destroyed (WM_NCDESTROY); its handle is still valid for this call.
  virtual void MainWindowGone(HWND window) = 0;

 protected:
  ~MainWindowHost() = default;
};

// Creates the main window hidden, centred on the primary screen, at exactly its outer size; its
// procedure serves `host` for the window's whole life.
HWND CreateMainWindow(const WindowDefinition& definition, MainWindowHost& host);
