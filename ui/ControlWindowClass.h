// The window classes of the program's own controls (labels, overlay labels, picture boxes; the
// entry boxes, buttons and radio boxes use the platform's EDIT and BUTTON): their registration, and
// the link from a window back to its control object (kept in the window's user data from
// WM_NCCREATE to WM_NCDESTROY).
#pragma once

#include <windows.h>

#include "ui/Control.h"

// Registers the class once per process (with CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, the arrow
// cursor and the given background brush) and returns its name, or nullptr on failure.
const char* RegisterControlClass(const char* name, WNDPROC proc, HBRUSH background);

// Creates a control's window hidden, at its stored place, linked to `self`.
HWND CreateControlWindow(DWORD exStyle, const char* cls, const char* text, DWORD style,
                         const ControlDefinition& definition, HWND parent, Control* self);

// The control object behind a window of the program's own classes (see Control::FromWindow).
template <class T>
T* ControlFromWindow(HWND hwnd, UINT message, LPARAM lParam) {
  return static_cast<T*>(Control::FromWindow(hwnd, message, lParam));
}
