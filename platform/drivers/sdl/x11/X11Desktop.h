// What the SDL driver does on an X11 desktop beyond what SDL 2 offers, through Xlib:
//
//   - Waiting for desktop input on the X connections themselves. SDL's own wait sends a wake-up
//     message to one of the program's windows over a second connection; the server may take it
//     only after that window was destroyed on the main connection, and the resulting BadWindow
//     error is read when SDL closes that connection at the very end, after SDL has put back
//     Xlib's default error handler, which ends the process with exit code 1. Waiting here, and
//     only polling SDL, means SDL never sends that message.
//   - The desktop's scale setting (Xft.dpi in the X resource database).
//   - Window properties SDL cannot set: the icon at several sizes (_NET_WM_ICON), the Motif hints
//     that take the maximise button away, and the frame extents of the window manager, asked for
//     before the window is mapped so that the framed window can be placed where it belongs.
//   - The clipboard (X11Clipboard.h), which needs incremental transfers for large texts.
//
// It keeps a connection of its own, so that its events never mix with SDL's; properties of SDL's
// windows are written over SDL's connection, so that they reach the server before SDL maps the
// window. Errors on its own connection (a requestor window that vanished mid-transfer) are
// expected and ignored; errors on any other connection go to the handler that was there before.
#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quill/driver.h"

struct _XDisplay;
union _XEvent;

namespace quill {

class X11Clipboard;

// Frame sizes the window manager adds around a window, in desktop pixels.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

class X11Desktop {
 public:
  X11Desktop();
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  // Opens the connection of its own. False when the display cannot be opened.
  bool Open();
  // Whether the X display DISPLAY names answers at all (a connection opened and closed again).
  static bool Reachable();
  bool IsOpen() const { return display_ != nullptr; }
  // Closes it (before SDL quits, so no error of ours can meet Xlib's default handler).
  void Close();

  // SDL's connection, learnt from SDL's first window; needed to wait for its input.
  void NoteSdlDisplay(void* display);
  bool KnowsSdlDisplay() const { return sdlDisplay_ != nullptr; }

  // Waits until either connection has input, or `waitMs` passed (-1: no limit). Returns at once
  // when events are already queued. `more` are further descriptors to wait on in the same poll;
  // their answers are written back.
  void Wait(int waitMs, std::vector<pollfd>* more = nullptr);

  // Handles the events of its own connection (clipboard requests from other programs).
  void ProcessEvents();

  // The Xft.dpi resource, or 0 when the desktop sets none.
  double ResourceDpi();

  // True when the keyboard layout makes the right Alt key AltGr (the third level of the keys),
  // which the platform reports as Ctrl+Alt so that what it types stays typing.
  bool RightAltIsAltGr();

  // True when a window manager runs (it answers _NET_SUPPORTING_WM_CHECK).
  bool HasWindowManager();

  // Asks the window manager how large its frame around the unmapped `window` will be, and waits
  // a little for the answer. All zero without a window manager or an answer. From then on the
  // window is watched: a fullscreen state the window manager gives it is refused.
  FrameExtents RequestFrameExtents(unsigned long window, int waitMs);

  // The frame extents of a window for which RequestFrameExtents got no answer, once the window
  // manager has set them (after mapping the window); false until then, and after the first true.
  bool TakeLateExtents(unsigned long window, FrameExtents* out);
  // The window is gone: nothing more to wait for.
  void Forget(unsigned long window);

  // Moves `window` so that its frame's top-left lands at (x, y), over SDL's connection (in order
  // with SDL's later map). (The window's gravity is the default, north-west, for which a window
  // manager reads a position as its frame's.)
  void MoveFrame(unsigned long window, int x, int y);

  void SetIcons(unsigned long window, const std::vector<TopLevelInfo::Icon>& icons);
  // Takes the window group SDL names out of the window's WM_HINTS.
  void DropWindowGroup(unsigned long window);
  void SetCaptionButtons(unsigned long window, bool minimizeBox, bool maximizeBox, bool resizable);

  // While a popup menu is open, the pointer is ours wherever it is: on the desktop's background
  // too (which many window managers let a click pass without taking the focus from us), a click
  // must reach the menu to close it, as menus on the desktop do. Pointer events are then read on
  // our connection and handed out in root coordinates.
  struct PointerEvent {
    enum class Kind { Motion, Press, Release } kind;
    int x, y;    // on the root window
    int button;  // X's numbering: 1 left, 2 middle, 3 right
  };
  bool GrabPointer(unsigned long window);
  void UngrabPointer();
  std::vector<PointerEvent> TakePointerEvents();

  // The clipboard as UTF-8 text (X11Clipboard.h).
  std::string ClipboardText();
  void SetClipboardText(const std::string& utf8);
  // The primary selection, the same way.
  std::string PrimaryText();
  void SetPrimaryText(const std::string& utf8);

 private:
  unsigned long Intern(const char* name);
  bool ReadFrameExtents(unsigned long window, FrameExtents* out);
  // A window the window manager frames: its fullscreen state is refused, and its place while it
  // is not fullscreen is kept to put it back.
  struct Framed {
    unsigned long window = 0;
    bool placed = false;     // x, y known
    int x = 0, y = 0;        // the client area's top-left on the root, while not fullscreen
    bool restoring = false;  // asked to leave fullscreen, not yet out
  };
  Framed* FindFramed(unsigned long window);
  bool IsFullscreen(unsigned long window);
  void NoteNormalPlace(Framed& f);
  void RefuseFullscreen(Framed& f);
  // One event of our own connection, to whichever part of us it concerns.
  void Dispatch(const _XEvent& event);

  struct _XDisplay* display_ = nullptr;
  struct _XDisplay* sdlDisplay_ = nullptr;
  std::unique_ptr<X11Clipboard> clipboard_;
  std::unique_ptr<X11Clipboard> primary_;
  bool grabbing_ = false;
  std::vector<PointerEvent> pointer_;
  std::vector<Framed> framed_;
  std::vector<unsigned long> watched_;  // of those, the ones whose frame extents are still to come
  std::vector<std::pair<unsigned long, FrameExtents>> late_;  // extents that came after mapping
};

// The scale factor from the desktop's settings, in this order: QUILL_SCALE (1 to 8, for tests),
// GDK_SCALE (a whole number), QT_SCALE_FACTOR (a number), the Xft.dpi resource (dpi / 96); each
// rounded to the nearest whole factor and kept within 1 to 8. 1 when none is set. Values that
// do not parse are passed over.
struct ScaleSettings {
  const char* quillScale = nullptr;
  const char* gdkScale = nullptr;
  const char* qtScaleFactor = nullptr;
  double xftDpi = 0;
};
int ScaleFromSettings(const ScaleSettings& settings);

}  // namespace quill
