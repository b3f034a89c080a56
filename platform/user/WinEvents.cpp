/*
 * Forwards each raised event to the listener kept in the window state, when one is installed.
 */
#include "user/WinEvents.h"

#include "user/UserState.h"

namespace quill::user {

void NotifyWinEvent(DWORD event, HWND hwnd) {
  if (WinEventSink sink = U().winEventSink) sink(event, hwnd);
}

void SetWinEventSink(WinEventSink sink) { U().winEventSink = sink; }

}  // namespace quill::user
