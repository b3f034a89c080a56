#include "drivers/sdl/X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/Xresource.h>
#include <poll.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "drivers/sdl/X11Clipboard.h"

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
  clipboard_ = std::make_unique<X11Clipboard>(display_);
  return true;
}

void X11Desktop::Close() {
  if (!display_) return;
  clipboard_.reset();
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
    // A new keyboard layout may have moved AltGr.
    if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
    clipboard_->Handle(event);
  }
  clipboard_->ExpireTransfers(SDL_GetTicks64());
}

std::string X11Desktop::ClipboardText() { return clipboard_ ? clipboard_->Get() : std::string(); }

void X11Desktop::SetClipboardText(const std::string& utf8) {
  if (clipboard_) clipboard_->Set(utf8);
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

  auto read = [&]() {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool got = false;
    if (XGetWindowProperty(display_, window, frameExtents, 0, 4, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success && data) {
      if (format == 32 && items == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        extents = FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                               static_cast<int>(v[3])};
        got = true;
      }
      XFree(data);
    }
    return got;
  };

  const uint64_t deadline = SDL_GetTicks64() + static_cast<uint64_t>(waitMs);
  bool got = read();
  while (!got) {
    XEvent event;
    bool arrived = false;
    while (XPending(display_)) {
      XNextEvent(display_, &event);
      if (event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == frameExtents)
        arrived = true;
      else
        clipboard_->Handle(event);
    }
    if (arrived && read()) break;
    const uint64_t now = SDL_GetTicks64();
    if (now >= deadline) break;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(deadline - now));
  }
  XSelectInput(display_, window, NoEventMask);
  XFlush(display_);
  return extents;
}

void X11Desktop::MoveUnmapped(unsigned long window, int x, int y) {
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
