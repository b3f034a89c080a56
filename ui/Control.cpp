/*
 * Keeps a control and its window linked both ways: the window's user data points at the object,
 * and platform controls also have their procedure replaced by SubclassProc. Unlink alone undoes
 * both and clears the handle. It is reached from the destructor, from FromWindow or SubclassProc
 * on WM_NCDESTROY, whichever comes first, and afterwards neither side refers to the other. Text
 * reads and writes and event raising go through the handle and the events interface kept here.
 */
#include "ui/Control.h"

#include <cstring>

#include "base/SharedHeap.h"

Control::~Control() {
  if (!hwnd_) return;
  // The window must not lead back to this object while it is being destroyed.
  HWND hwnd = hwnd_;
  // Unlinking before DestroyWindow means the WM_NCDESTROY it sends finds null user data and no
  // longer reaches this object.
  Unlink();
  DestroyWindow(hwnd);
}

Control* Control::FromWindow(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Control*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // The handle is stored before CreateWindowExA returns, so messages sent during creation
    // already meet a control with hwnd_ set.
    if (self) self->hwnd_ = hwnd;
    return self;
  }
  auto* self = reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self && message == WM_NCDESTROY) {
    self->Unlink();
    return nullptr;
  }
  return self;
}

void Control::Subclass() {
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  platformProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::SubclassProc)));
}

LRESULT Control::OnSubclassedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallPlatformProc(hwnd, message, wParam, lParam);
}

LRESULT Control::CallPlatformProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const {
  return CallWindowProcA(platformProc_, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The platform procedure is copied first because Unlink clears it, yet that last message must
    // still reach it.
    WNDPROC platform = self->platformProc_;
    self->Unlink();
    return CallWindowProcA(platform, hwnd, message, wParam, lParam);
  }
  return self->OnSubclassedMessage(hwnd, message, wParam, lParam);
}

void Control::Unlink() {
  if (!hwnd_) return;
  if (platformProc_) SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platformProc_));
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
  platformProc_ = nullptr;
  hwnd_ = nullptr;
}

void Control::Raise(EventKind event) {
  if (events_) events_->EventHappened(*this, event);
}

char* Control::ReadText() const {
  int length = hwnd_ ? GetWindowTextLengthA(hwnd_) : 0;
  // An empty text or a missing window still gives a one-byte block holding the terminator; text
  // "abc" gives length 3 and a block of 4.
  auto* text = static_cast<char*>(AllocBlock(static_cast<size_t>(length) + 1));
  text[0] = '\0';
  if (length > 0) GetWindowTextA(hwnd_, text, length + 1);
  return text;
}

void Control::WriteText(const char* text) {
  // A null text is written as an empty one.
  if (hwnd_) SetWindowTextA(hwnd_, text ? text : "");
}

COLORREF ResolveColour(COLORREF colour) {
  return colour == kButtonFaceColour ? GetSysColor(COLOR_BTNFACE) : colour;
}
