// The seam between the layer and what is really under it. The layer owns every pixel (each
// top-level window has its own backing surface); a driver only presents surfaces, reports input,
// and offers the few desktop services the layer needs. Two drivers exist: headless (tests and
// benchmarks, an in-memory screen) and sdl (a real desktop window). It is public because a program
// chooses its driver (quill/layer.h's SetDriver) and a test reads the headless one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/base.h"

namespace quill {

class AccessModel;  // quill/access.h
struct ImageView;  // a surface's pixels, as the layer keeps them

// The desktop behind the program's windows (COLOR_BACKGROUND). A driver that draws its own screen
// is given it when it is made, so it never asks the window layer above it.
constexpr COLORREF kDesktopColour = 0x00A56E3A;  // red 58, green 110, blue 165

// One piece of input, in the desktop's terms. The layer turns these into window messages.
struct InputEvent {
  enum class Type : uint8_t {
    KeyDown,        // vk pressed (modifier keys are keys too: VK_SHIFT, VK_CONTROL, VK_MENU)
    KeyUp,          // vk released
    Text,           // one typed Unicode character (after any input-method composition); see byKey
    MouseMove,      // pointer at `screen`
    MouseDown,      // `button` pressed at `screen` (the layer tells double clicks by its own rule)
    MouseUp,        // `button` released at `screen`
    Activate,       // the desktop made `window` the active window (our application in front)
    Deactivate,     // the desktop switched to another application
    CloseRequest,   // the desktop's close button of `window`
    Minimize,       // the desktop minimised `window`
    Restore,        // the desktop restored `window`
    Expose,         // the desktop lost the presented pixels of `window`: present it again whole
    Moved,          // the desktop moved `window` (the user dragged its frame, or the window manager
                    // placed it): the client area's top-left is now at `screen`
    ScreenChanged,  // the screen is another size in the layer's pixels: Open reports it anew
    Composition,    // the input method's composition is now `chars` with its cursor before
                    // character `cursor`; none: it ended without a result (cancelled)
    Commit,         // the input method committed `chars` (the result of a composition, or text it
                    // produced without one)

    // What an assistive technology (a screen reader, quill/access.h) asks of the node `window`.
    // They come as input, so that the layer performs them from its message loop the way it
    // handles a click or a paste, and the program's handlers run as they always do.
    AccessAction,   // do the node's action number `index` (a button's or radio box's click)
    AccessFocus,    // give the node the keyboard focus
    AccessSelect,   // select characters [start, end) of the node's text (start == end: the caret)
    AccessReplace,  // replace characters [start, end) of the node's text by `text`, as a paste
  };
  Type type = Type::MouseMove;
  HWND window = nullptr;  // the top-level window concerned, where the event names one
  UINT vk = 0;
  char32_t codepoint = 0;
  // For Text: the character was typed by the KeyDown just before it (rather than committed by an
  // input method on its own). Such text belongs to that key as the platform's WM_CHAR belongs to
  // its WM_KEYDOWN: it reaches a window only when the key message is translated, so a key that
  // someone takes first (a popup menu choosing an item by its letter) types nothing.
  bool byKey = false;
  std::u32string chars;  // Composition, Commit
  int cursor = 0;        // Composition: characters of `chars` before the input method's cursor
  POINT screen{0, 0};
  int button = 0;  // 0 left, 1 right, 2 middle
  int index = 0;            // AccessAction
  int start = 0, end = 0;   // AccessSelect, AccessReplace: character offsets
  std::string text;         // AccessReplace: UTF-8
};

// What the driver needs to know to show one top-level window.
struct TopLevelInfo {
  RECT windowRect{};  // screen coordinates, whole window with its frame
  RECT clientRect{};  // screen coordinates of the client area
  bool visible = false;
  bool minimized = false;
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool resizable = false;
  // A menu-like popup (WS_POPUP with WS_EX_NOACTIVATE): the desktop must neither frame it, list
  // it in its taskbar nor give it the keyboard focus, so the program's window stays active.
  bool popup = false;
  std::string titleUtf8;
  // The window's icon at the sizes a desktop shows (16, 32 and 48 px), 32-bit BGRA with straight
  // alpha, top row first; empty when the window has none.
  struct Icon {
    int size = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Icon&) const = default;
  };
  std::vector<Icon> icons;
  // Stacking among the program's top-level windows: 0 is the top-most, larger values lie behind.
  int zOrder = 0;
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual const char* Name() const = 0;

  // Opens the display. False when there is none. Reports the primary screen's rectangle.
  virtual bool Open(RECT* primaryScreen) = 0;

  // False when the desktop refuses the window (or memory for it ran out).
  virtual bool CreateTopLevel(HWND hwnd, const TopLevelInfo& info) = 0;
  virtual void UpdateTopLevel(HWND hwnd, const TopLevelInfo& info) = 0;
  virtual void DestroyTopLevel(HWND hwnd) = 0;

  // `surface` holds the whole window rectangle (frame included); `dirty` lists the changed
  // rectangles in surface coordinates.
  virtual void Present(HWND hwnd, const ImageView& surface, const std::vector<RECT>& dirty) = 0;

  // Appends pending input to `out`. waitMs 0 only polls; a positive value waits up to that long
  // for input; -1 waits until there is some.
  virtual void PumpInput(std::vector<InputEvent>& out, int waitMs) = 0;

  // Milliseconds on the driver's clock (the headless driver's clock is virtual).
  virtual uint64_t NowMs() = 0;

  virtual std::string GetClipboardText() = 0;  // UTF-8; empty when there is no text
  virtual void SetClipboardText(const std::string& utf8) = 0;
  // The desktop's primary selection (what was last selected anywhere, pasted with the middle
  // button), where the desktop has one; UTF-8.
  virtual std::string GetPrimarySelection() { return {}; }
  virtual void SetPrimarySelection(const std::string& utf8) { (void)utf8; }

  // A modal message box; returns when the user dismissed it. Shown on the desktop whenever one
  // can be reached, also when Open was never called or failed.
  virtual void ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8, UINT type) = 0;

  // The pointer's shape over the program's windows: a standard cursor's number (32512 arrow,
  // 32513 I-beam, 32514 hourglass, 32649 hand), 0 for no pointer.
  virtual void SetPointerShape(UINT standardCursor) { (void)standardCursor; }

  // Where the caret of the focused window is, in screen coordinates, so that the input method
  // shows its candidates beside it. `window` is the top-level window holding the caret.
  virtual void SetTextInputRect(HWND window, const RECT& screen) { (void)window, (void)screen; }

  // The program dropped the composition (its window lost the focus, or it asked to cancel): the
  // input method forgets what it was composing, so the next keys start afresh.
  virtual void ResetComposition() {}

  // The accessible tree of the program's windows, handed over once when the driver is installed.
  // A driver that can reach the desktop's assistive technologies listens to it (AccessModel::
  // Listen) while they can hear; one that cannot ignores it, and the model then costs nothing.
  virtual void OfferAccessibility(AccessModel& model) { (void)model; }
};

}  // namespace quill
