// Notifications of what changed in the window tree, for an assistive technology (a screen
// reader) that follows the program: the platform's window events, raised where the window
// manager and the standard controls already know that something happened (the focus moved, a
// window was made, a text or a check mark changed). The one listener is the layer's accessibility
// model, which installs itself only while a driver listens to it; without it, raising an event
// costs one test.
//
// An event says what may have changed, not by how much: the listener reads the window again and
// compares it with what it last saw.
#pragma once

#include "win/base.h"

namespace quill::user {

// The platform's event numbers, as its documentation gives them.
constexpr DWORD EVENT_SYSTEM_FOREGROUND = 0x0003;  // the active window changed (or the program lost it)
constexpr DWORD EVENT_OBJECT_CREATE = 0x8000;
constexpr DWORD EVENT_OBJECT_DESTROY = 0x8001;
constexpr DWORD EVENT_OBJECT_SHOW = 0x8002;
constexpr DWORD EVENT_OBJECT_HIDE = 0x8003;
constexpr DWORD EVENT_OBJECT_FOCUS = 0x8005;
constexpr DWORD EVENT_OBJECT_STATECHANGE = 0x800A;  // enabled, checked
constexpr DWORD EVENT_OBJECT_NAMECHANGE = 0x800C;   // the window's text
constexpr DWORD EVENT_OBJECT_VALUECHANGE = 0x800E;  // an entry box's text
constexpr DWORD EVENT_OBJECT_PARENTCHANGE = 0x800F;
constexpr DWORD EVENT_OBJECT_TEXTSELECTIONCHANGED = 0x8014;  // an entry box's caret or selection

using WinEventSink = void (*)(DWORD event, HWND hwnd);

// Raises an event about `hwnd` (null for the foreground going to another program, or the focus
// to nothing). It runs the listener at once, inside whatever call raised it; the listener only
// reads the windows and keeps what it makes of the event for later.
void NotifyWinEvent(DWORD event, HWND hwnd);
// Installs the listener (null: none). It is part of the window state, so a reset removes it.
void SetWinEventSink(WinEventSink sink);

}  // namespace quill::user
