// The program's way to keep hold of a window across a call out. A send, or the platform's own
// window procedure, may run a handler that destroys the window, so code that goes on afterwards
// keeps a TrackedWindow and asks it before touching the window, or the control of the window,
// again. It looks the handle up on every question; the layer never gives a destroyed window's
// handle to another window, so the answer is exact. A control object never outlives its window
// by being destroyed first (its destructor destroys the window), so a live window also means a
// live control.
//
// It is the program's side of the layer's own tracked reference (platform/user/Tracked.h), made
// only of calls the program may use.
#pragma once

#include <windows.h>

class TrackedWindow {
 public:
  explicit TrackedWindow(HWND hwnd) : hwnd_(hwnd) {}

  HWND hwnd() const { return hwnd_; }
  // False once the window is destroyed.
  bool Alive() const { return hwnd_ && IsWindow(hwnd_); }

 private:
  HWND hwnd_;
};
