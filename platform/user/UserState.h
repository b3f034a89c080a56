// The USER module's state: window classes, windows behind checked handles, the thread's message
// queue, timers, input state, focus and activation. The layer serves one user-interface thread at
// a time, so this state is one part of the layer's one context; a test harness hands the thread
// over with a mutex.
//
// Rule for everyone here: a Window* is never kept across a call that sends a message, because the
// window procedure may destroy that window. Code that goes on after a send keeps a Tracked<Window>
// (user/Tracked.h) and looks at it again after each one.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Handles.h"
#include "core/Layer.h"
#include "core/RectSet.h"
#include "core/Surface.h"
#include "gdi/WindowSide.h"
#include "quill/driver.h"
#include "user/ControlState.h"
#include "win/user.h"

namespace quill::user {

struct WindowClass {
  std::string name;  // as registered; looked up case-insensitively
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // WS_CHILD windows only
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;  // Z order: front() is the top-most child
  RECT rect{};    // window rectangle in the parent's client coordinates (screen for top-levels)
  RECT client{};  // client rectangle in window coordinates (origin at the window's top-left)
  std::string text;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::vector<uint8_t> extra;  // cbWndExtra bytes
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  bool minimized = false;
  bool destroying = false;
  bool ncActive = false;  // the caption shows the active colours

  // Painting state, in window coordinates.
  RectSet update;
  bool erasePending = false;
  bool framePending = false;

  std::unique_ptr<Surface> surface;  // top-level windows only

  // What a standard control (EDIT, BUTTON) knows about itself; freed with the window.
  std::shared_ptr<ControlState> control;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  uint64_t due = 0;
  TIMERPROC proc = nullptr;
};

// A caption button pressed with the mouse, or the caption being dragged.
struct NcTracking {
  HWND hwnd = nullptr;
  int hit = HTNOWHERE;  // HTCAPTION: dragging; HTCLOSE, HTMINBUTTON, HTMAXBUTTON: a button
  bool over = false;    // the pointer is over the pressed button
  POINT grab{0, 0};     // HTCAPTION: pointer position relative to the window's top-left
};

// The last mouse button press, to tell the second press of a double click from a new click.
struct LastPress {
  HWND hwnd = nullptr;
  int button = -1;
  int hit = HTNOWHERE;
  DWORD time = 0;
  POINT pt{0, 0};
};

// A reset destroys it without sending a message: the procedures of the windows may belong to a
// test that has ended.
struct UserState : LayerPart {
  static constexpr LayerOrder kOrder = LayerOrder::Windows;
  void CountLive(LiveObjects& into) const override { into.windows += windows.Live(); }

  HandleTable<Window> windows{HandleKind::Window};
  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // key: lower-case name
  ATOM nextAtom = 0xC000;
  // Registers the standard controls' classes (EDIT, BUTTON); handed over by the layer's start-up,
  // which knows the controls part, so this part never names it.
  void (*standardClasses)() = nullptr;
  // Performs the requests of an assistive technology (InputEvent::Type::Access...), handed over by
  // the layer's start-up from the accessibility model, which sits above this part.
  void (*accessRequests)(const InputEvent&) = nullptr;
  // Where the window events go (user/WinEvents.h's WinEventSink); null while nobody listens.
  void (*winEventSink)(DWORD event, HWND hwnd) = nullptr;
  std::vector<HWND> topLevels;  // Z order: front() is the top-most

  // The queue.
  std::deque<MSG> posted;
  std::deque<InputEvent> input;  // driver input not yet turned into messages
  std::deque<MSG> inputMessages; // messages made from input, waiting to be retrieved
  bool quitPending = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimer = 0x7F00;
  DWORD messageTime = 0;
  POINT messagePos{0, 0};

  // Input, focus and activation.
  uint8_t keys[256] = {};
  // The text the last key-down typed (InputEvent::byKey), waiting for TranslateMessage on its key
  // message; replaced by the next key-down, so a key that was never translated types nothing.
  struct {
    MSG key{};
    std::u32string text;
  } keyText;
  POINT cursorPos{0, 0};
  HCURSOR cursor = nullptr;
  struct {
    HWND hwnd = nullptr;  // the window owning the caret; none when no caret exists
    SIZE size{0, 0};
    POINT pos{0, 0};      // client coordinates of hwnd
  } caret;
  // The input method's composition (Ime.cpp), in the ANSI code page.
  struct {
    HWND target = nullptr;    // the window composing; none while no composition is open
    std::string composition;
    LONG cursor = 0;          // byte offset in composition
    std::string result;       // what the input method committed last
  } ime;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  bool appActive = false;
  NcTracking tracking;
  LastPress lastPress;

  // The display.
  Driver* openedDriver = nullptr;
  bool displayOpen = false;  // whether openedDriver could open its display
  RECT screen{0, 0, 1024, 768};
};

inline UserState& U() { return Layer().Get<UserState>(); }
Window* Win(HWND hwnd);  // nullptr for a stale, foreign or null handle
// The same lookup for a handle a program passed to a call that acts on a window: a handle that
// names no live window is also reported as misuse. Null is not reported (many calls take it to
// mean "none"), nor is anything the layer looks up again for itself after a send.
Window* WinArg(HWND hwnd);
Driver* Drv();           // the driver, opened on first use; may be null

// Classes (WindowClass.cpp): by name (case-insensitive) or by atom (MAKEINTATOM).
std::shared_ptr<WindowClass> FindClass(LPCSTR name);
// How the standard controls' classes (EDIT, BUTTON) come to exist: the controls sit above the
// window manager, so the layer's start-up hands it their registration. Creating a window of a
// class nobody registered runs it once, since a reset forgets every class.
void SetStandardClasses(void (*ensure)());

// The window manager's answers to the drawing side (where a window DC draws, the screen's size),
// which the layer's start-up installs; the drawing side asks through them without naming us.
gdi::WindowSide WindowSideForDrawing();
bool EnsureStandardClasses();  // false when the start-up handed none

// Geometry.
POINT ScreenOrigin(const Window* w);     // the window's top-left in screen coordinates
RECT ScreenWindowRect(const Window* w);
RECT ScreenClientRect(const Window* w);
Window* Root(Window* w);
bool IsVisibleChain(const Window* w);    // the window and every ancestor have WS_VISIBLE
bool IsDisabledChain(const Window* w);   // the window or an ancestor is disabled
bool IsTopLevel(const Window* w);
std::vector<HWND>& Siblings(Window* w);  // the Z-ordered list holding w
bool IsInside(HWND hwnd, HWND ancestor); // hwnd is ancestor or one of its descendants

// Driver bookkeeping for top-level windows.
TopLevelInfo InfoFor(const Window* w);
void UpdateDriverTopLevel(HWND hwnd);
void UpdateDriverZOrder();
void PresentAll();

// Messages (MessageQueue.cpp).
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PurgeWindow(HWND hwnd);  // drops queued messages and timers of a window being destroyed

// Input (InputRouter.cpp).
bool ConvertNextInput();  // turns one pending driver event into messages; false when none is left
// The character messages of the text `key` (a key-down message just retrieved) typed, once:
// TranslateMessage posts them. Empty for any other message.
std::vector<MSG> CharsForKey(const MSG& key);
// Where an assistive technology's requests go (the accessibility model; handed over by the
// layer's start-up, since that model sits above the window manager).
void SetAccessRequests(void (*perform)(const InputEvent&));
// The window under a screen point as the mouse finds it (WM_NCHITTEST top-down), and its hit code.
HWND HitTestPoint(POINT screen, int* hit);
// Where keys go: the focus window, or the active window when nothing has the focus.
HWND KeyboardTarget();

// The input method (Ime.cpp).
void ImeCompositionChanged(const InputEvent& e);
void ImeCommitted(const InputEvent& e);
// The focus is leaving `hwnd`: a composition open there ends, and the input method drops it.
void FocusLeavingComposition(HWND hwnd);
// `hwnd` is being freed: a composition open there is forgotten without messages.
void ForgetComposition(HWND hwnd);

// Focus and activation (Focus.cpp).
void ActivateTopLevel(HWND hwnd, int how);  // WA_ACTIVE or WA_CLICKACTIVE
void DeactivateApp();
void ActivateNextAfter(HWND leaving);  // the active window went away: activate another or none
void ReleaseCaptureOf(HWND hwnd);
// The one place that fixes focus, capture, frame tracking and activation when a window stops
// taking input. Every way out calls it before the window goes: the window (or a window inside
// it) loses the focus and the mouse, a frame drag in it stops when it is destroyed, and an
// active top-level hands activation to the next window. The window may be ended by what runs
// in the messages this sends, so callers look it up again afterwards.
enum class Leaving { Hidden, Minimized, Disabled, Destroyed };
void WindowLeaving(HWND hwnd, Leaving why);
// The last step of freeing a window: whatever still names it is forgotten, without messages.
void ForgetWindow(HWND hwnd);

// Where a window DC draws (VisibleRegion.cpp); handed to the drawing side as its WindowSide.
bool ResolveWindowDc(HWND hwnd, bool wholeWindow, gdi::WindowDcGeometry* out);

// Painting (Paint.cpp).
void InvalidateWindow(HWND hwnd, const RectSet* windowRegion, UINT flags);  // null region: all
HWND FindWindowToPaint(HWND filter);
bool NeedsPaint(const Window* w);

// The non-client area (NonClient.cpp).
RECT NcInsets(DWORD style, DWORD exStyle);
bool HasCaption(DWORD style);
int NcHitTest(Window* w, POINT screen);
void PaintNonClient(HWND hwnd);
RECT CaptionButtonRect(const Window* w, int hit);  // window coordinates; empty when absent
void RedrawFrameNow(HWND hwnd);

// Window positions (WindowPos.cpp).
BOOL SetPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

}  // namespace quill::user
