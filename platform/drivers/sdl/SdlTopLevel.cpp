#include "drivers/sdl/SdlTopLevel.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/RectSet.h"

namespace quill {

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Division that rounds toward minus infinity, so points left of or above the window (a drag that
// left it) stay outside it after the scale is taken off.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// How long the window manager may take to say how large its frame will be.
constexpr int kFrameExtentsWaitMs = 500;

// Start-up measurements end the process as soon as the first whole frame is on the desktop.
void EndIfMeasuringStartUp() {
  static const bool exitAfterFirstFrame = SDL_getenv("QUILL_EXIT_AFTER_FIRST_FRAME") != nullptr;
  if (exitAfterFirstFrame) std::_Exit(0);
}

}  // namespace

SdlTopLevel::SdlTopLevel(HWND hwnd, int scale, X11Desktop* x11) : hwnd_(hwnd), scale_(scale), x11_(x11) {}

SdlTopLevel::~SdlTopLevel() {
  ReleasePointer();
  presenter_.reset();
  if (x11_ && xwindow_) x11_->Forget(xwindow_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlTopLevel::Create(const TopLevelInfo& info) {
  // The desktop's own frame replaces the layer's, which is why only the client area counts here.
  // Not resizable is also what takes the maximise button away on the window managers that honour
  // fixed size hints; SDL cannot remove that button in any other way.
  // A popup menu is a popup on the desktop too: on X11 SDL makes it an override-redirect window
  // of the popup-menu type, which no window manager frames, lists or gives the keyboard focus.
  const RECT& c = info.clientRect;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (info.popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
  window_ = SDL_CreateWindow(info.titleUtf8.c_str(), c.left * scale_, c.top * scale_,
                             std::max(1, Width(c)) * scale_, std::max(1, Height(c)) * scale_, flags);
  if (!window_) return false;
  desktop_ = POINT{c.left * scale_, c.top * scale_};
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (x11_ && SDL_GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    x11_->NoteSdlDisplay(wm.info.x11.display);
    xwindow_ = wm.info.x11.window;
    x11_->DropWindowGroup(xwindow_);
    presenter_ = X11Presenter::ForWindow(wm.info.x11.display, xwindow_);
  }
  ApplyIcon(info);
  ApplyCaptionButtons(info);
  info_ = info;
  info_.visible = false;
  info_.minimized = false;
  Place(info);
  return true;
}

void SdlTopLevel::Place(const TopLevelInfo& info, const POINT* centre) {
  const RECT& c = info.clientRect;
  const RECT& w = info.windowRect;
  // Desktop places are the layer's times the scale, shifted when the window is to be centred
  // elsewhere.
  POINT shift{0, 0};
  if (centre) shift = POINT{centre->x - (w.left + w.right) * scale_ / 2, centre->y - (w.top + w.bottom) * scale_ / 2};
  POINT target{c.left * scale_ + shift.x, c.top * scale_ + shift.y};
  // A popup is never framed, and the window manager would never answer a question about it.
  if (!shown_ && xwindow_ && !info.popup) {
    // The frame of the window manager, centred where the layer has its own frame. The window is
    // not mapped yet, so its position is where the manager will put the frame's top-left.
    if (!extentsKnown_) {
      extents_ = x11_->RequestFrameExtents(xwindow_, kFrameExtentsWaitMs);
      extentsKnown_ = true;
    }
    const FrameExtents& e = extents_;
    centre_ = POINT{(w.left + w.right) * scale_ / 2 + shift.x, (w.top + w.bottom) * scale_ / 2 + shift.y};
    awaitingExtents_ = !(e.left || e.right || e.top || e.bottom);
    if (!awaitingExtents_) {
      const int frameW = Width(c) * scale_ + e.left + e.right, frameH = Height(c) * scale_ + e.top + e.bottom;
      const int frameX = centre_.x - frameW / 2, frameY = centre_.y - frameH / 2;
      x11_->MoveFrame(xwindow_, frameX, frameY);
      desktop_ = POINT{frameX + e.left, frameY + e.top};
      return;
    }
  }
  SDL_SetWindowPosition(window_, target.x, target.y);
  desktop_ = target;
}

void SdlTopLevel::TakeLateExtents() {
  FrameExtents e;
  if (!awaitingExtents_ || !x11_ || !x11_->TakeLateExtents(xwindow_, &e)) return;
  awaitingExtents_ = false;
  extents_ = e;
  // The window manager placed the frame without knowing it would have one, or by its own rule:
  // the frame goes where it would have gone had the extents come in time. Once only, so a move by
  // the user afterwards is never undone.
  const RECT& c = info_.clientRect;
  const int frameW = Width(c) * scale_ + e.left + e.right, frameH = Height(c) * scale_ + e.top + e.bottom;
  x11_->MoveFrame(xwindow_, centre_.x - frameW / 2, centre_.y - frameH / 2);
}

void SdlTopLevel::Rescale(int scale, POINT centre) {
  if (!window_ || shown_ || scale == scale_) return;
  scale_ = scale;
  const RECT& c = info_.clientRect;
  SDL_SetWindowSize(window_, std::max(1, Width(c)) * scale_, std::max(1, Height(c)) * scale_);
  Place(info_, &centre);
}

bool SdlTopLevel::NoteMoved(int x, int y, POINT* layerOrigin) {
  desktop_ = POINT{x, y};
  *layerOrigin = POINT{FloorDiv(x, scale_), FloorDiv(y, scale_)};
  return layerOrigin->x != info_.clientRect.left || layerOrigin->y != info_.clientRect.top;
}

SDL_Rect SdlTopLevel::ToWindow(const RECT& screen) const {
  const int ox = FloorDiv(desktop_.x, scale_), oy = FloorDiv(desktop_.y, scale_);
  return SDL_Rect{(screen.left - ox) * scale_, (screen.top - oy) * scale_, Width(screen) * scale_,
                  Height(screen) * scale_};
}

void SdlTopLevel::ApplyCaptionButtons(const TopLevelInfo& info) {
  // SDL offers no way to leave the maximise button out; the window manager's own hints do.
  if (xwindow_) x11_->SetCaptionButtons(xwindow_, info.minimizeBox, info.maximizeBox, info.resizable);
}

bool SdlTopLevel::Apply(const TopLevelInfo& info, uint64_t nowMs) {
  if (!window_) return false;
  if (info.titleUtf8 != info_.titleUtf8) SDL_SetWindowTitle(window_, info.titleUtf8.c_str());
  if (info.icons != info_.icons) ApplyIcon(info);
  if (info.minimizeBox != info_.minimizeBox || info.maximizeBox != info_.maximizeBox ||
      info.resizable != info_.resizable) {
    ApplyCaptionButtons(info);
  }
  const RECT& c = info.clientRect;
  if (Width(c) != Width(info_.clientRect) || Height(c) != Height(info_.clientRect)) {
    SDL_SetWindowSize(window_, std::max(1, Width(c)) * scale_, std::max(1, Height(c)) * scale_);
  }
  // A layer that only takes over the place the desktop reported moves nothing.
  const bool atDesktopPlace = c.left == FloorDiv(desktop_.x, scale_) && c.top == FloorDiv(desktop_.y, scale_);
  if ((c.left != info_.clientRect.left || c.top != info_.clientRect.top) && !atDesktopPlace) Place(info);

  bool needsFrame = false;
  if (info.visible && !info_.visible) {
    // Showing waits for a whole frame (or a short while), so what appears is the window itself
    // and not whatever the desktop had in that place.
    showPending_ = true;
    showRequestedAt_ = nowMs;
    needsFrame = true;
  } else if (!info.visible && info_.visible) {
    showPending_ = false;
    ReleasePointer();
    if (shown_) SDL_HideWindow(window_);
    shown_ = false;
  }
  info_ = info;
  if (shown_ && info.minimized != layerMinimized_) {
    layerMinimized_ = info.minimized;
    if (!told_.empty() && told_.front() == info.minimized) {
      // The layer following what the desktop did: passed back, a minimise the desktop has since
      // undone would undo the restore (SDL then takes the restore for one it has done already).
      told_.pop_front();
    } else {
      told_.clear();
      if (info.minimized != minimized_) {
        if (info.minimized) {
          SDL_MinimizeWindow(window_);
        } else {
          SDL_RestoreWindow(window_);
        }
        minimized_ = info.minimized;
      }
    }
  }
  return needsFrame;
}

bool SdlTopLevel::NoteMinimized(bool minimized) {
  if (minimized == minimized_) return false;
  minimized_ = minimized;
  told_.push_back(minimized);
  return true;
}

void SdlTopLevel::ShowNow(const ImageView* surface) {
  showPending_ = false;
  if (!window_ || shown_) return;
  if (info_.popup) {
    // Without a window manager SDL gives every window it shows the keyboard focus; a popup
    // menu hands it straight back, so the keys keep going to the window the menu belongs to.
    SDL_Window* focused = SDL_GetKeyboardFocus();
    SDL_ShowWindow(window_);
    if (focused && focused != window_) SDL_SetWindowInputFocus(focused);
    // And it holds the pointer while it is open (X11Desktop::GrabPointer says why).
    grabbed_ = x11_ && xwindow_ && x11_->GrabPointer(xwindow_);
  } else {
    SDL_ShowWindow(window_);
  }
  shown_ = true;
  // Either way the display server has taken the pixels before the measurement may end.
  if (!Direct()) {
    SDL_UpdateWindowSurface(window_);
    EndIfMeasuringStartUp();
  } else if (surface) {
    PutDirect(*surface, nullptr);
    EndIfMeasuringStartUp();
  }
  if (info_.minimized) {
    SDL_MinimizeWindow(window_);
    minimized_ = layerMinimized_ = true;
  }
}

void SdlTopLevel::ReleasePointer() {
  if (grabbed_) x11_->UngrabPointer();
  grabbed_ = false;
}

bool SdlTopLevel::Repaint() {
  if (Direct()) return false;
  if (window_ && shown_) SDL_UpdateWindowSurface(window_);
  return true;
}

POINT SdlTopLevel::ToScreen(int x, int y) const {
  // Where the desktop has the client area, which the layer learns only with the next pump.
  return POINT{FloorDiv(x + desktop_.x, scale_), FloorDiv(y + desktop_.y, scale_)};
}

void SdlTopLevel::ApplyIcon(const TopLevelInfo& info) {
  if (xwindow_) {
    // Every size at once, so the taskbar, the switcher and the caption each get a drawn one
    // rather than a scaled copy of one size (SDL hands over a single size).
    x11_->SetIcons(xwindow_, info.icons);
    return;
  }
  auto it = std::find_if(info.icons.begin(), info.icons.end(), [](const auto& i) { return i.size == 32; });
  if (it == info.icons.end()) return;
  const int n = it->size;
  if (it->pixels.size() != static_cast<size_t>(n) * static_cast<size_t>(n)) return;
  // The icon's 32-bit values are 0xAARRGGBB (blue first in memory); SDL copies them at once.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(it->pixels.data()), n, n,
                                                         32, n * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool SdlTopLevel::CoversClient(const std::vector<RECT>& dirty) const {
  const int ox = info_.clientRect.left - info_.windowRect.left;
  const int oy = info_.clientRect.top - info_.windowRect.top;
  const int cw = Width(info_.clientRect), ch = Height(info_.clientRect);
  return std::any_of(dirty.begin(), dirty.end(), [&](const RECT& r) {
    return r.left <= ox && r.top <= oy && r.right >= ox + cw && r.bottom >= oy + ch;
  });
}

void SdlTopLevel::Present(const ImageView& surface, const std::vector<RECT>& dirty) {
  if (!window_ || surface.Empty() || BytesPerPixel(surface.format) != 4) return;
  if (Direct()) {
    // Until the window is shown there is nothing to put: its show puts the whole client area.
    if (showPending_ && CoversClient(dirty)) {
      ShowNow(&surface);
    } else if (shown_) {
      PutDirect(surface, &dirty);
      // A window shown before its first whole frame came has it now.
      EndIfMeasuringStartUp();
    }
    return;
  }
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;

  // The client area's place in the surface, and the part of it both images hold (a window
  // manager that ignores our size hints may have made the desktop window smaller).
  const int ox = info_.clientRect.left - info_.windowRect.left;
  const int oy = info_.clientRect.top - info_.windowRect.top;
  const int right = std::min({Width(info_.clientRect), target->w / scale_, surface.width - ox});
  const int bottom = std::min({Height(info_.clientRect), target->h / scale_, surface.height - oy});
  const int left = std::max(0, -ox), top = std::max(0, -oy);

  // Memory first, so that running out of it leaves nothing locked.
  std::vector<SDL_Rect> updated;
  updated.reserve(dirty.size());
  if (scale_ > 1) row_.resize(static_cast<size_t>(std::max(right, 0)) * scale_);
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  for (const RECT& r : dirty) {
    const int l = std::max(r.left - ox, left), t = std::max(r.top - oy, top);
    const int rr = std::min(r.right - ox, right), b = std::min(r.bottom - oy, bottom);
    if (l >= rr || t >= b) continue;
    const SDL_Rect client{l, t, rr - l, b - t};
    CopyRect(target, surface, client);
    updated.push_back(SDL_Rect{l * scale_, t * scale_, client.w * scale_, client.h * scale_});
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  if (showPending_ && CoversClient(dirty)) {
    ShowNow();
  } else if (shown_ && !updated.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, updated.data(), static_cast<int>(updated.size()));
  }
}

void SdlTopLevel::PutDirect(const ImageView& surface, const std::vector<RECT>* dirty) {
  // An image of the surface's rows needs them top row first.
  if (surface.stride <= 0) return;
  // The client area's place in the surface; the server clips what lies outside the window.
  const POINT origin{info_.clientRect.left - info_.windowRect.left, info_.clientRect.top - info_.windowRect.top};
  const RECT client = RectIntersect(
      RECT{origin.x, origin.y, origin.x + Width(info_.clientRect), origin.y + Height(info_.clientRect)},
      RECT{0, 0, surface.width, surface.height});
  bool put = false;
  auto putPart = [&](const RECT& r) {
    const RECT part = RectIntersect(r, client);
    if (part.left >= part.right || part.top >= part.bottom) return;
    presenter_->Put(surface, part, origin);
    put = true;
  };
  if (dirty) {
    for (const RECT& r : *dirty) putPart(r);
  } else {
    putPart(client);
  }
  if (put) presenter_->Finish();
}

void SdlTopLevel::CopyRect(SDL_Surface* target, const ImageView& surface, SDL_Rect client) {
  const int s = scale_;
  const int ox = info_.clientRect.left - info_.windowRect.left;
  const int oy = info_.clientRect.top - info_.windowRect.top;
  const int rowPixels = client.w * s;
  const Uint32 targetFormat = target->format->format;
  const int targetBpp = target->format->BytesPerPixel;
  // The layer's Bgrx32 pixels are XRGB8888 in SDL's terms; the usual 24-bit desktop takes them
  // as they are, any other window format gets a row conversion.
  const bool direct = targetFormat == SDL_PIXELFORMAT_XRGB8888;

  for (int y = 0; y < client.h; ++y) {
    const uint32_t* src = surface.Row32(oy + client.y + y) + ox + client.x;
    const uint32_t* row = src;
    if (s > 1) {
      // Nearest-neighbour enlargement: every pixel becomes an s x s block.
      uint32_t* out = row_.data();
      for (int x = 0; x < client.w; ++x) out = std::fill_n(out, s, src[x]);
      row = row_.data();
    }
    for (int k = 0; k < s; ++k) {
      uint8_t* dst = static_cast<uint8_t*>(target->pixels) +
                     static_cast<ptrdiff_t>((client.y + y) * s + k) * target->pitch +
                     static_cast<ptrdiff_t>(client.x) * s * targetBpp;
      if (direct) {
        std::memcpy(dst, row, static_cast<size_t>(rowPixels) * 4);
      } else {
        SDL_ConvertPixels(rowPixels, 1, SDL_PIXELFORMAT_XRGB8888, row, rowPixels * 4, targetFormat, dst,
                          target->pitch);
      }
    }
  }
}

}  // namespace quill
