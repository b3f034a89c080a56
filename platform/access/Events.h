// The model's side of the window events (user/WinEvents.h): while a driver listens, each event is
// compared with what the model last saw of the window, and what changed becomes the events an
// assistive technology expects (a focus, a checked state, text inserted and removed, a moved
// caret, a window activated, a child added), kept in the order the changes happened.
#pragma once

#include "win/base.h"

namespace quill::access {

// Starts (remembering every window as it is now, so that the first change is told against it)
// or stops following the window tree.
void Follow(bool on);
void OnWinEvent(DWORD event, HWND hwnd);

}  // namespace quill::access
