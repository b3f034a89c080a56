#include "drivers/sdl/SdlDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <sys/stat.h>

#include "win/user.h"

namespace quill {

namespace {

bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}

// The standard cursors by the platform's numbers.
SDL_SystemCursor SystemCursor(UINT shape) {
  switch (shape) {
    case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514: return SDL_SYSTEM_CURSOR_WAIT;
    case 32649: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// SDL asks the session bus for the input method when its video starts. Without a session bus
// (DBUS_SESSION_BUS_ADDRESS unset and no user bus in XDG_RUNTIME_DIR), the D-Bus library would
// launch one for the X display, and that dbus-daemon outlives the program. An address of a
// transport that does not exist makes every attempt fail at once instead; programs we start
// inherit it and stay off it just the same.
void KeepOffAbsentSessionBus() {
  if (Named("DBUS_SESSION_BUS_ADDRESS")) return;
  if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat info {};
    const std::string userBus = std::string(runtime) + "/bus";
    if (stat(userBus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

SdlDriver::~SdlDriver() {
  for (const HeldEvent& h : held_) {
    if (h.event.type == SDL_TEXTEDITING_EXT) SDL_free(h.event.editExt.text);
  }
  windows_.clear();
  for (auto& [shape, cursor] : cursors_) SDL_FreeCursor(cursor);
  // Our own X connection goes first: SDL puts Xlib's default error handler back as it quits.
  x11_.Close();
  if (open_) SDL_Quit();
}

bool SdlDriver::Open(RECT* primaryScreen) {
  if (!open_) {
    // Without a desktop to talk to there is nothing to try, and trying would only have each
    // kind of desktop print its own complaint first.
    const bool chosen = Named("SDL_VIDEODRIVER"), x11 = Named("DISPLAY"), wayland = Named("WAYLAND_DISPLAY");
    if (!chosen && !x11 && !wayland) {
      std::fprintf(stderr, "quill: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
      displayFailed_ = true;
      return false;
    }
    if (!chosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    KeepOffAbsentSessionBus();
    // A software framebuffer: the layer draws every pixel itself, and leaving OpenGL out makes
    // the first window appear several times sooner with a tenth of the memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A desktop tool must neither keep the screen awake nor ask to bypass the compositor.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The input method shows its candidate list; the composition comes to us to be drawn in
    // place (SDL's default), whole however long it grows.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Closing the last window is the program's decision (it may ask first), never SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click on an inactive window activates it and still counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Quillmark");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      const char* name = SDL_getenv(x11 ? "DISPLAY" : "WAYLAND_DISPLAY");
      std::fprintf(stderr, "quill: no display to show the window on (cannot open %s \"%s\")\n",
                   x11 ? "DISPLAY" : "WAYLAND_DISPLAY", name ? name : "");
      displayFailed_ = true;
      return false;
    }
    // Without a desktop, SDL may fall back to a video driver that shows nothing (an off-screen
    // buffer, or the console's framebuffer): the window would exist where nobody can see or close
    // it. Only a desktop counts as a display, unless the user chose a driver explicitly.
    const char* current = SDL_GetCurrentVideoDriver();
    const bool onX11 = current && SDL_strcmp(current, "x11") == 0;
    bool desktop = onX11 || (current && SDL_strcmp(current, "wayland") == 0);
    if (!desktop && !chosen) {
      std::fprintf(stderr, "quill: no display to show the window on (no desktop answered)\n");
      SDL_Quit();
      displayFailed_ = true;
      return false;
    }
    open_ = true;
    if (onX11) x11_.Open();
    scale_ = ScaleFromSettings(ScaleSettings{SDL_getenv("QUILL_SCALE"), SDL_getenv("GDK_SCALE"),
                                             SDL_getenv("QT_SCALE_FACTOR"), x11_.ResourceDpi()});
    scaleFixed_ = false;
    SDL_StartTextInput();
    access_.Start(scale_);
  }
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayBounds(0, &bounds) != 0) return false;
  if (primaryScreen) {
    *primaryScreen = RECT{bounds.x / scale_, bounds.y / scale_, (bounds.x + bounds.w) / scale_,
                          (bounds.y + bounds.h) / scale_};
  }
  return true;
}

SdlTopLevel* SdlDriver::Find(HWND hwnd) {
  for (auto& w : windows_) {
    if (w->Hwnd() == hwnd) return w.get();
  }
  return nullptr;
}

SdlTopLevel* SdlDriver::FindById(Uint32 id) {
  for (auto& w : windows_) {
    if (w->Id() == id) return w.get();
  }
  return nullptr;
}

bool SdlDriver::CreateTopLevel(HWND hwnd, const TopLevelInfo& info) {
  if (!open_) return false;
  if (Find(hwnd)) return true;
  try {
    auto window = std::make_unique<SdlTopLevel>(hwnd, scale_, x11_.IsOpen() ? &x11_ : nullptr);
    if (!window->Create(info)) {
      std::fprintf(stderr, "quill: cannot create a desktop window: %s\n", SDL_GetError());
      return false;
    }
    windows_.push_back(std::move(window));
    if (!info.popup) FitScale(*windows_.back(), info);
  } catch (const std::bad_alloc&) {
    return false;
  }
  UpdateTopLevel(hwnd, info);
  return true;
}

// The desktop's setting is the largest factor the user wants; the first framed window decides
// whether it can have it. Shown at a factor that makes it, frame and all, larger than the work
// area, the window would open with its title bar or its buttons off the screen where nobody can
// reach them, so the factor drops to the largest whole one at which it fits (1 at least). Only
// before anything was shown: from then on the layer's screen and every place on it stay as they
// are.
void SdlDriver::FitScale(SdlTopLevel& window, const TopLevelInfo& info) {
  if (scaleFixed_) return;
  scaleFixed_ = true;
  SDL_Rect area{0, 0, 0, 0};
  if (scale_ <= 1 || SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return;
  const FrameExtents& e = window.Extents();
  const int cw = info.clientRect.right - info.clientRect.left, ch = info.clientRect.bottom - info.clientRect.top;
  int fit = scale_;
  while (fit > 1 && (cw * fit + e.left + e.right > area.w || ch * fit + e.top + e.bottom > area.h)) --fit;
  if (fit == scale_) return;
  // Centred where the layer centred it at the old factor, moved into the work area.
  const RECT& w = info.windowRect;
  const int frameW = cw * fit + e.left + e.right, frameH = ch * fit + e.top + e.bottom;
  POINT centre{(w.left + w.right) * scale_ / 2, (w.top + w.bottom) * scale_ / 2};
  centre.x = std::clamp<int>(centre.x, area.x + frameW / 2, area.x + area.w - (frameW - frameW / 2));
  centre.y = std::clamp<int>(centre.y, area.y + frameH / 2, area.y + area.h - (frameH - frameH / 2));
  scale_ = fit;
  access_.SetScale(fit);  // a screen reader's extents are where the window now is
  window.Rescale(fit, centre);
  // The layer learns its new screen first, then where the window now is on it.
  pending_.push_back(InputEvent{});
  pending_.back().type = InputEvent::Type::ScreenChanged;
  InputEvent moved;
  moved.type = InputEvent::Type::Moved;
  moved.window = window.Hwnd();
  const POINT origin = window.DesktopOrigin();
  moved.screen = POINT{origin.x / fit, origin.y / fit};
  pending_.push_back(moved);
}

void SdlDriver::Expose(HWND hwnd) {
  InputEvent expose;
  expose.type = InputEvent::Type::Expose;
  expose.window = hwnd;
  pending_.push_back(expose);
}

void SdlDriver::UpdateTopLevel(HWND hwnd, const TopLevelInfo& info) {
  try {
    SdlTopLevel* window = Find(hwnd);
    // The window waits for a whole frame before it appears; ask the layer for one.
    if (window && window->Apply(info, NowMs())) Expose(hwnd);
  } catch (const std::bad_alloc&) {
    // The window keeps its previous state; the next update tries again.
  }
}

void SdlDriver::DestroyTopLevel(HWND hwnd) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->Hwnd() == hwnd; }),
                 windows_.end());
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const InputEvent& e) { return e.window == hwnd; }),
                 pending_.end());
}

void SdlDriver::Present(HWND hwnd, const ImageView& surface, const std::vector<RECT>& dirty) {
  SdlTopLevel* window = Find(hwnd);
  if (!window) return;
  try {
    window->Present(surface, dirty);
  } catch (const std::bad_alloc&) {
    // The frame did not reach the desktop; the window is presented whole once memory allows.
    // A short pause first, so that a shortage that lasts does not keep the program busy.
    lostFrames_ = true;
    retryFramesAt_ = NowMs() + 100;
  }
}

uint64_t SdlDriver::NowMs() { return SDL_GetTicks64(); }

std::string SdlDriver::GetClipboardText() { return TakeText(Selection::Clipboard); }
void SdlDriver::SetClipboardText(const std::string& utf8) { PutText(Selection::Clipboard, utf8); }
std::string SdlDriver::GetPrimarySelection() { return TakeText(Selection::Primary); }
void SdlDriver::SetPrimarySelection(const std::string& utf8) { PutText(Selection::Primary, utf8); }

std::string SdlDriver::TakeText(Selection which) {
  if (!open_) return {};
  const bool primary = which == Selection::Primary;
  try {
    if (x11_.IsOpen()) return primary ? x11_.PrimaryText() : x11_.ClipboardText();
    char* text = primary ? SDL_GetPrimarySelectionText() : SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
  } catch (const std::bad_alloc&) {
    return {};  // a text too large for the memory left is no text
  }
}

void SdlDriver::PutText(Selection which, const std::string& utf8) {
  if (!open_) return;
  const bool primary = which == Selection::Primary;
  try {
    if (x11_.IsOpen()) {
      if (primary) x11_.SetPrimaryText(utf8);
      else x11_.SetClipboardText(utf8);
    } else if (primary) {
      SDL_SetPrimarySelectionText(utf8.c_str());
    } else {
      SDL_SetClipboardText(utf8.c_str());
    }
  } catch (const std::bad_alloc&) {
    // The selection keeps what it had.
  }
}

void SdlDriver::ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8, UINT type) {
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  // The icon is a field of its own in the type: warning (0x30) shares a bit with error (0x10).
  switch (type & 0xF0) {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
    default: break;
  }
  // Open already said in one line that there is no display, which is why the program cannot go
  // on: an error box about it could only repeat that on standard error.
  if (!open_ && displayFailed_) return;
  // SDL can show its box without its video being up, so a failure before the first window (or
  // instead of it) still reaches the user on the desktop. Only when the display answers, though:
  // SDL would otherwise try one helper program after another, each complaining on standard error.
  const bool reachable = open_ || Named("WAYLAND_DISPLAY") || (Named("DISPLAY") && X11Desktop::Reachable());
  if (reachable && SDL_ShowSimpleMessageBox(flags, titleUtf8.c_str(), textUtf8.c_str(), nullptr) == 0) return;
  // Without a display (or when the desktop cannot show the box) standard error still tells.
  std::fprintf(stderr, "%s: %s\n", titleUtf8.c_str(), textUtf8.c_str());
  std::fflush(stderr);
}

void SdlDriver::SetPointerShape(UINT standardCursor) {
  if (!open_ || standardCursor == pointerShape_) return;
  pointerShape_ = standardCursor;
  if (standardCursor == 0) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_ShowCursor(SDL_ENABLE);
  const SDL_SystemCursor id = SystemCursor(standardCursor);
  auto it = std::find_if(cursors_.begin(), cursors_.end(), [&](const auto& c) { return c.first == static_cast<UINT>(id); });
  SDL_Cursor* cursor = it != cursors_.end() ? it->second : nullptr;
  if (!cursor) {
    cursor = SDL_CreateSystemCursor(id);
    if (!cursor) return;
    try {
      cursors_.emplace_back(static_cast<UINT>(id), cursor);
    } catch (const std::bad_alloc&) {
      SDL_FreeCursor(cursor);
      return;
    }
  }
  SDL_SetCursor(cursor);
}

// SDL offers no way to cancel a composition on X11 but to stop text input, which has the input
// method reset its context, and to start it again.
void SdlDriver::ResetComposition() {
  if (!open_) return;
  SDL_StopTextInput();
  SDL_StartTextInput();
  composing_ = false;
}

void SdlDriver::SetTextInputRect(HWND hwnd, const RECT& screen) {
  SdlTopLevel* window = Find(hwnd);
  if (!window) return;
  SDL_Rect r = window->ToWindow(screen);
  SDL_SetTextInputRect(&r);
}

}  // namespace quill
