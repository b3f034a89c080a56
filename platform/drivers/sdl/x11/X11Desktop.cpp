#include "drivers/sdl/x11/X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/Xresource.h>
#include <poll.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "drivers/sdl/x11/X11Clipboard.h"

namespace quill {

namespace {

// [errors] ---------------------------------------------------------------------------------------

Display* ourDisplay = nullptr;
XErrorHandler previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  // Our own requests may name windows of other programs that are gone by the time the server
  // reads them (a requestor that quit mid-transfer): nothing is left to do for those.
  if (display == ourDisplay) return 0;
  return previousHandler ? previousHandler(display, error) : 0;
}

// The connection to the display is gone: its X server ended, or the connection broke. Nothing can
// be shown or read any more, so the program ends, with exit code 1 as Xlib's own handler gives.
// It ends at once: exit(3) would run the exit-time destructors, which tear the windows down with
// messages and would draw into the dead connection. Nothing the user saved is at stake: a Save
// replaces its file only when it is complete, and a half-written one is a hidden file that the
// next Save clears away.
XIOErrorHandler previousIoHandler = nullptr;

int OnDisplayLost(Display*) {
  static const char kLine[] = "quill: the connection to the display was lost; the program ends\n";
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
  ::_exit(1);
}

// The Motif window manager hints: which functions the window offers and which decorations it
// wants. Window managers that honour them leave the maximise button out.
struct MotifHints {
  unsigned long flags, functions, decorations;
  long inputMode;
  unsigned long status;
};
constexpr unsigned long kHintsFunctions = 1, kHintsDecorations = 2;
constexpr unsigned long kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
constexpr unsigned long kDecorBorder = 2, kDecorResizeH = 4, kDecorTitle = 8, kDecorMenu = 16,
                        kDecorMinimize = 32, kDecorMaximize = 64;

// A number written as a whole or decimal value, or NaN.
double ParseNumber(const char* text) {
  if (!text || !*text) return NAN;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  return end && *end == '\0' ? value : NAN;
}

int RoundFactor(double factor) {
  // Halves go up: a 144 dpi desktop asks for one and a half, and the program is better too large
  // than too small to read.
  return std::clamp(static_cast<int>(std::floor(factor + 0.5)), 1, 8);
}

}  // namespace

int ScaleFromSettings(const ScaleSettings& s) {
  const double quill = ParseNumber(s.quillScale);
  if (quill >= 1 && quill <= 8 && quill == std::floor(quill)) return static_cast<int>(quill);
  for (const char* variable : {s.gdkScale, s.qtScaleFactor}) {
    const double value = ParseNumber(variable);
    if (value > 0) return RoundFactor(value);
  }
  if (s.xftDpi > 0) return RoundFactor(s.xftDpi / 96.0);
  return 1;
}

X11Desktop::X11Desktop() = default;

X11Desktop::~X11Desktop() { Close(); }

bool X11Desktop::Open() {
  if (display_) return true;
  display_ = XOpenDisplay(nullptr);
  if (!display_) return false;
  ourDisplay = display_;
  previousHandler = XSetErrorHandler(OnXError);
  previousIoHandler = XSetIOErrorHandler(OnDisplayLost);
  clipboard_ = std::make_unique<X11Clipboard>(display_, "CLIPBOARD");
  primary_ = std::make_unique<X11Clipboard>(display_, "PRIMARY");
  clipboard_->PassOthersTo(primary_.get());
  primary_->PassOthersTo(clipboard_.get());
  return true;
}

bool X11Desktop::Reachable() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

void X11Desktop::Close() {
  if (!display_) return;
  clipboard_.reset();
  primary_.reset();
  // Every error of ours must arrive while our handler is still in place.
  XSync(display_, False);
  XSetErrorHandler(previousHandler);
  XSetIOErrorHandler(previousIoHandler);
  XCloseDisplay(display_);
  display_ = nullptr;
  ourDisplay = nullptr;
}

void X11Desktop::NoteSdlDisplay(void* display) { sdlDisplay_ = static_cast<Display*>(display); }

unsigned long X11Desktop::Intern(const char* name) { return XInternAtom(display_, name, False); }

// [waiting] --------------------------------------------------------------------------------------

void X11Desktop::Wait(int waitMs, std::vector<pollfd>* more) {
  if (!display_ || !sdlDisplay_) return;
  // Events already read from the sockets would not wake a poll.
  if (XEventsQueued(sdlDisplay_, QueuedAfterFlush) > 0 || XEventsQueued(display_, QueuedAfterFlush) > 0) return;
  std::vector<pollfd> fds{{ConnectionNumber(sdlDisplay_), POLLIN, 0}, {ConnectionNumber(display_), POLLIN, 0}};
  if (more) fds.insert(fds.end(), more->begin(), more->end());
  // A transfer to a slow requestor must not wait longer than it may stay idle.
  poll(fds.data(), fds.size(), waitMs);
  if (more) std::copy(fds.begin() + 2, fds.end(), more->begin());
}

void X11Desktop::ProcessEvents() {
  if (!display_) return;
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    Dispatch(event);
  }
  clipboard_->ExpireTransfers(SDL_GetTicks64());
  primary_->ExpireTransfers(SDL_GetTicks64());
}

bool X11Desktop::GrabPointer(unsigned long window) {
  if (!display_) return false;
  // Only a window on the screen can be grabbed: SDL's requests that map it must be in first.
  if (sdlDisplay_) XSync(sdlDisplay_, False);
  const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  grabbing_ = XGrabPointer(display_, window, False, mask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
              GrabSuccess;
  XFlush(display_);
  return grabbing_;
}

void X11Desktop::UngrabPointer() {
  if (!display_ || !grabbing_) return;
  grabbing_ = false;
  XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
}

std::vector<X11Desktop::PointerEvent> X11Desktop::TakePointerEvents() {
  std::vector<PointerEvent> taken;
  taken.swap(pointer_);
  return taken;
}

void X11Desktop::Dispatch(const XEvent& event) {
  if (grabbing_ && (event.type == MotionNotify || event.type == ButtonPress || event.type == ButtonRelease)) {
    if (event.type == MotionNotify) {
      pointer_.push_back(PointerEvent{PointerEvent::Kind::Motion, event.xmotion.x_root, event.xmotion.y_root, 0});
    } else {
      const auto kind = event.type == ButtonPress ? PointerEvent::Kind::Press : PointerEvent::Kind::Release;
      pointer_.push_back(
          PointerEvent{kind, event.xbutton.x_root, event.xbutton.y_root, static_cast<int>(event.xbutton.button)});
    }
    return;
  }
  // A new keyboard layout may have moved AltGr.
  if (event.type == MappingNotify) XRefreshKeyboardMapping(const_cast<XMappingEvent*>(&event.xmapping));
  if (event.type == PropertyNotify && event.xproperty.atom == Intern("_NET_WM_STATE")) {
    if (Framed* f = FindFramed(event.xproperty.window)) {
      RefuseFullscreen(*f);
      return;
    }
  }
  if (event.type == ConfigureNotify) {
    if (Framed* f = FindFramed(event.xconfigure.window)) {
      NoteNormalPlace(*f);
      return;
    }
  }
  if (event.type == PropertyNotify && !watched_.empty()) {
    const Window window = event.xproperty.window;
    FrameExtents extents;
    if (std::find(watched_.begin(), watched_.end(), window) != watched_.end() &&
        event.xproperty.atom == Intern("_NET_FRAME_EXTENTS") && ReadFrameExtents(window, &extents)) {
      watched_.erase(std::remove(watched_.begin(), watched_.end(), window), watched_.end());
      late_.emplace_back(window, extents);
      return;
    }
  }
  // Both selections see every event: a requestor's window may be in a transfer of either.
  clipboard_->Handle(event);
  primary_->Handle(event);
}

std::string X11Desktop::ClipboardText() { return clipboard_ ? clipboard_->Get() : std::string(); }

void X11Desktop::SetClipboardText(const std::string& utf8) {
  if (clipboard_) clipboard_->Set(utf8);
}

std::string X11Desktop::PrimaryText() { return primary_ ? primary_->Get() : std::string(); }

void X11Desktop::SetPrimaryText(const std::string& utf8) {
  if (primary_) primary_->Set(utf8);
}

// [settings] -------------------------------------------------------------------------------------

double X11Desktop::ResourceDpi() {
  if (!display_) return 0;
  // The resource database as the desktop set it on the root window (xrdb), read afresh.
  const char* resources = XResourceManagerString(display_);
  if (!resources) return 0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (!db) return 0;
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
    dpi = ParseNumber(text.c_str());
    if (!(dpi > 0)) dpi = 0;
  }
  XrmDestroyDatabase(db);
  return dpi;
}

bool X11Desktop::RightAltIsAltGr() {
  // SDL reports both as the right Alt key; the layout tells them apart: where no key gives
  // Alt_R, the key in its place gives the third level.
  return display_ && XKeysymToKeycode(display_, XK_Alt_R) == 0 &&
         (XKeysymToKeycode(display_, XK_ISO_Level3_Shift) != 0 || XKeysymToKeycode(display_, XK_Mode_switch) != 0);
}

bool X11Desktop::HasWindowManager() {
  if (!display_) return false;
  auto supportingWindow = [&](Window on, Window* out) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    *out = None;
    if (XGetWindowProperty(display_, on, Intern("_NET_SUPPORTING_WM_CHECK"), 0, 1, False, XA_WINDOW, &type, &format,
                           &items, &after, &data) == Success && data) {
      if (type == XA_WINDOW && format == 32 && items == 1) *out = static_cast<Window>(*reinterpret_cast<long*>(data));
      XFree(data);
    }
    return *out != None;
  };
  Window wm = None, self = None;
  // The check window names itself when the manager is alive (a stale property names a dead one).
  if (!supportingWindow(DefaultRootWindow(display_), &wm)) return false;
  XSync(display_, False);
  return supportingWindow(wm, &self) && self == wm;
}

// [windows] --------------------------------------------------------------------------------------

bool X11Desktop::ReadFrameExtents(unsigned long window, FrameExtents* out) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool got = false;
  if (XGetWindowProperty(display_, window, Intern("_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) == Success && data) {
    if (format == 32 && items == 4) {
      const long* v = reinterpret_cast<const long*>(data);
      *out = FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                          static_cast<int>(v[3])};
      got = true;
    }
    XFree(data);
  }
  return got;
}

FrameExtents X11Desktop::RequestFrameExtents(unsigned long window, int waitMs) {
  FrameExtents extents;
  if (!display_ || !sdlDisplay_ || !HasWindowManager()) return extents;
  // SDL's requests that made the window must have reached the server before ours name it.
  XSync(sdlDisplay_, False);
  const Atom frameExtents = Intern("_NET_FRAME_EXTENTS");
  XSelectInput(display_, window, PropertyChangeMask);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = Intern("_NET_REQUEST_FRAME_EXTENTS");
  request.xclient.format = 32;
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(display_);

  const uint64_t deadline = SDL_GetTicks64() + static_cast<uint64_t>(waitMs);
  bool got = ReadFrameExtents(window, &extents);
  while (!got) {
    XEvent event;
    bool arrived = false;
    while (XPending(display_)) {
      XNextEvent(display_, &event);
      if (event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == frameExtents)
        arrived = true;
      else
        Dispatch(event);
    }
    if (arrived && ReadFrameExtents(window, &extents)) break;
    const uint64_t now = SDL_GetTicks64();
    if (now >= deadline) break;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(deadline - now));
  }
  // The window's properties stay watched: for a fullscreen state to refuse (RefuseFullscreen) and,
  // where some window managers (kwin) set the frame only once they map the window, for the
  // extents, so the window can be put right as soon as they come (TakeLateExtents).
  framed_.push_back(Framed{window});
  XSelectInput(display_, window, PropertyChangeMask | StructureNotifyMask);
  if (!got && !(extents.left || extents.right || extents.top || extents.bottom)) watched_.push_back(window);
  XFlush(display_);
  return extents;
}

X11Desktop::Framed* X11Desktop::FindFramed(unsigned long window) {
  auto it = std::find_if(framed_.begin(), framed_.end(), [&](const Framed& f) { return f.window == window; });
  return it == framed_.end() ? nullptr : &*it;
}

bool X11Desktop::IsFullscreen(unsigned long window) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom fullscreen = Intern("_NET_WM_STATE_FULLSCREEN");
  bool found = false;
  if (XGetWindowProperty(display_, window, Intern("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format, &items,
                         &after, &data) == Success && data) {
    const long* atoms = reinterpret_cast<const long*>(data);
    if (format == 32) found = std::find(atoms, atoms + items, static_cast<long>(fullscreen)) != atoms + items;
    XFree(data);
  }
  return found;
}

// Where the window is while it is not fullscreen, so that it can be put back there: a window
// manager that takes the fullscreen state back does not always restore the place (openbox,
// when the request to leave comes while it is still entering, leaves the window in the corner).
void X11Desktop::NoteNormalPlace(Framed& f) {
  if (f.restoring || IsFullscreen(f.window)) return;
  Window child = None;
  int x = 0, y = 0;
  if (XTranslateCoordinates(display_, f.window, DefaultRootWindow(display_), 0, 0, &x, &y, &child)) {
    f.x = x;
    f.y = y;
    f.placed = true;
  }
}

// The window has one fixed size and no use for the whole screen, yet some window managers offer
// fullscreen for any normal window (openbox, xfwm4, icewm). Shown fullscreen, the window's pixels
// would sit in a corner of a black screen; asked for it, the window asks to leave that state
// again, and once it has left it, goes back where it was.
void X11Desktop::RefuseFullscreen(Framed& f) {
  if (!IsFullscreen(f.window)) {
    if (f.restoring && f.placed) {
      FrameExtents e;
      ReadFrameExtents(f.window, &e);
      MoveFrame(f.window, f.x - e.left, f.y - e.top);
    }
    f.restoring = false;
    return;
  }
  f.restoring = true;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = f.window;
  request.xclient.message_type = Intern("_NET_WM_STATE");
  request.xclient.format = 32;
  request.xclient.data.l[0] = 0;  // _NET_WM_STATE_REMOVE
  request.xclient.data.l[1] = static_cast<long>(Intern("_NET_WM_STATE_FULLSCREEN"));
  request.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  XFlush(display_);
}

void X11Desktop::DropWindowGroup(unsigned long window) {
  if (!sdlDisplay_) return;
  // SDL names a window group that is no window at all; a window manager that looks the leader up
  // gets BadDrawable. A window alone is a group of its own, which is said by naming none.
  XWMHints* hints = XGetWMHints(sdlDisplay_, window);
  if (!hints) return;
  if (hints->flags & WindowGroupHint) {
    hints->flags &= ~WindowGroupHint;
    hints->window_group = None;
    XSetWMHints(sdlDisplay_, window, hints);
    XFlush(sdlDisplay_);
  }
  XFree(hints);
}

bool X11Desktop::TakeLateExtents(unsigned long window, FrameExtents* out) {
  auto it = std::find_if(late_.begin(), late_.end(), [&](const auto& l) { return l.first == window; });
  if (it == late_.end()) return false;
  *out = it->second;
  late_.erase(it);
  return true;
}

void X11Desktop::Forget(unsigned long window) {
  if (display_ && FindFramed(window)) {
    XSelectInput(display_, window, NoEventMask);
    XFlush(display_);
  }
  framed_.erase(std::remove_if(framed_.begin(), framed_.end(), [&](const Framed& f) { return f.window == window; }),
                framed_.end());
  watched_.erase(std::remove(watched_.begin(), watched_.end(), window), watched_.end());
  late_.erase(std::remove_if(late_.begin(), late_.end(), [&](const auto& l) { return l.first == window; }),
              late_.end());
}

void X11Desktop::MoveFrame(unsigned long window, int x, int y) {
  if (!sdlDisplay_) return;
  XMoveWindow(sdlDisplay_, window, x, y);
  XFlush(sdlDisplay_);
}

void X11Desktop::SetIcons(unsigned long window, const std::vector<TopLevelInfo::Icon>& icons) {
  if (!sdlDisplay_) return;
  // Width, height, then the pixels as ARGB, one "long" each as the property format asks.
  std::vector<long> data;
  for (const auto& icon : icons) {
    if (icon.size <= 0 || icon.pixels.size() != static_cast<size_t>(icon.size) * icon.size) continue;
    data.push_back(icon.size);
    data.push_back(icon.size);
    for (uint32_t p : icon.pixels) data.push_back(static_cast<long>(p));
  }
  const Atom property = XInternAtom(sdlDisplay_, "_NET_WM_ICON", False);
  if (data.empty()) {
    XDeleteProperty(sdlDisplay_, window, property);
  } else {
    XChangeProperty(sdlDisplay_, window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  }
  XFlush(sdlDisplay_);
}

void X11Desktop::SetCaptionButtons(unsigned long window, bool minimizeBox, bool maximizeBox, bool resizable) {
  if (!sdlDisplay_) return;
  MotifHints hints{kHintsFunctions | kHintsDecorations, kFuncMove | kFuncClose, kDecorBorder | kDecorTitle | kDecorMenu,
                   0, 0};
  if (minimizeBox) {
    hints.functions |= kFuncMinimize;
    hints.decorations |= kDecorMinimize;
  }
  if (maximizeBox) {
    hints.functions |= kFuncMaximize;
    hints.decorations |= kDecorMaximize;
  }
  if (resizable) {
    hints.functions |= kFuncResize;
    hints.decorations |= kDecorResizeH;
  }
  const Atom property = XInternAtom(sdlDisplay_, "_MOTIF_WM_HINTS", False);
  XChangeProperty(sdlDisplay_, window, property, property, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&hints), 5);
  XFlush(sdlDisplay_);
}

}  // namespace quill
