// One top-level window of the layer shown as a desktop window through SDL.
//
// The desktop draws the frame and caption, so the SDL window covers only the client area and
// shows the client part of the layer's surface, enlarged by the desktop's whole scale factor.
// A window is first shown only once a whole frame is in its pixels, so it never flashes garbage.
//
// Placement: before the window is first shown, the window manager's frame takes the place of the
// layer's own: it is centred on the layer's window rectangle (so a window the program centres is
// centred as the user sees it). A window manager that tells the frame's size only once the window
// is mapped (kwin) gets the window moved to that place as soon as it does. From then on the
// desktop has the last word: where the desktop puts the client area (a move by the window manager
// or the user) is reported back to the layer, and the layer's own later moves move the client
// area to where the layer says.
//
// Pixels: at scale 1 on an X11 window whose visual takes the layer's pixels as they are, the
// dirty rectangles go to the server straight from the layer's surface (x11/X11Presenter.h), and
// the layer's surface stays the window's only copy of its pixels. Otherwise they are copied into
// SDL's window surface (enlarged by the scale factor) and SDL puts them on the desktop.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/Image.h"
#include "drivers/sdl/x11/X11Desktop.h"
#include "drivers/sdl/x11/X11Presenter.h"
#include "quill/driver.h"

namespace quill {

class SdlTopLevel {
 public:
  // `x11` is null on desktops other than X11.
  SdlTopLevel(HWND hwnd, int scale, X11Desktop* x11);
  ~SdlTopLevel();
  SdlTopLevel(const SdlTopLevel&) = delete;
  SdlTopLevel& operator=(const SdlTopLevel&) = delete;

  // Makes the desktop window (hidden until Apply asks for it). False when SDL refuses.
  bool Create(const TopLevelInfo& info);

  // Brings the desktop window in line with the layer's description. True when the window has
  // just been asked to appear and needs a whole frame before it is shown.
  bool Apply(const TopLevelInfo& info, uint64_t nowMs);

  // Copies the dirty parts of the client area from `surface` (the whole window rectangle) to
  // the screen, and shows the window if it was waiting for its first whole frame.
  void Present(const ImageView& surface, const std::vector<RECT>& dirty);

  // The desktop lost what it showed of the window. False when the window keeps no copy of its
  // pixels but the layer's surface: the layer must then present it whole again.
  bool Repaint();

  // A window manager that told the frame's size only after mapping the window has told it now:
  // the frame is centred where it was meant to be.
  void TakeLateExtents();

  // The window manager's frame around the window (all zero when it told none before mapping).
  const FrameExtents& Extents() const { return extents_; }

  // Shows the window at another scale factor before it was ever shown, centred on `centre` (in
  // desktop pixels); the driver then reports the new place to the layer.
  void Rescale(int scale, POINT centre);
  POINT DesktopOrigin() const { return desktop_; }

  // A window waiting for its first frame that did not come in time is shown as it is.
  bool ShowPending() const { return showPending_; }
  uint64_t ShowDeadline() const { return showRequestedAt_ + kShowWaitMs; }
  // With the layer's `surface` when the show comes with a whole frame; without one, a window
  // presented from the layer's surface shows its pixels once the layer presents it again.
  void ShowNow(const ImageView* surface = nullptr);

  // A point in SDL's window coordinates in the layer's screen coordinates.
  POINT ToScreen(int x, int y) const;

  // The desktop reports the client area at (x, y) desktop pixels. True when that differs from
  // where the layer has it, with the new place in the layer's screen coordinates.
  bool NoteMoved(int x, int y, POINT* layerOrigin);

  // A rectangle in the layer's screen coordinates in SDL's window coordinates.
  SDL_Rect ToWindow(const RECT& screen) const;

  // The desktop minimised or restored the window by itself. True when the layer is to be told;
  // the layer's window then follows the desktop, which is no request to pass back (see Update).
  bool NoteMinimized(bool minimized);
  bool Minimized() const { return minimized_; }

  bool Shown() const { return shown_; }
  // A menu-like popup: never the active window, whatever the desktop's focus does.
  bool Popup() const { return info_.popup; }

  HWND Hwnd() const { return hwnd_; }
  Uint32 Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

 private:
  static constexpr uint64_t kShowWaitMs = 250;

  void ApplyIcon(const TopLevelInfo& info);
  void ApplyCaptionButtons(const TopLevelInfo& info);
  // Puts the client area where the layer has it (see Placement above); with `centre`, the window
  // is centred there on the desktop instead.
  void Place(const TopLevelInfo& info, const POINT* centre = nullptr);
  void CopyRect(SDL_Surface* target, const ImageView& surface, SDL_Rect client);
  // Whether this present goes from the layer's surface to the server, without SDL's copy.
  bool Direct() const { return presenter_ && scale_ == 1; }
  // Puts the dirty part of the client area from the surface (all of it without `dirty`).
  void PutDirect(const ImageView& surface, const std::vector<RECT>* dirty);
  void ReleasePointer();  // ends the pointer grab a shown popup holds
  bool CoversClient(const std::vector<RECT>& dirty) const;

  HWND hwnd_;
  int scale_;
  X11Desktop* x11_;
  unsigned long xwindow_ = 0;  // the X11 window behind window_, 0 elsewhere
  SDL_Window* window_ = nullptr;
  POINT desktop_{0, 0};  // the client area's top-left on the desktop, in desktop pixels
  FrameExtents extents_;  // the window manager's frame, asked for once before the first show
  bool extentsKnown_ = false;
  bool awaitingExtents_ = false;  // mapped without knowing the frame: to be centred once it is known
  POINT centre_{0, 0};            // where the frame's centre was meant to be, in desktop pixels
  TopLevelInfo info_;
  bool shown_ = false;        // mapped on the desktop by us
  bool grabbed_ = false;      // a shown popup holding the pointer
  bool minimized_ = false;    // as last applied or reported by the desktop
  bool layerMinimized_ = false;  // as the layer last had it
  // What the desktop did that the layer has been told and not yet followed, oldest first: the
  // layer takes input events one at a time, so it may still be minimising a window the desktop
  // has already restored again.
  std::deque<bool> told_;
  bool showPending_ = false;  // asked to appear, waiting for a whole frame
  uint64_t showRequestedAt_ = 0;
  std::vector<uint32_t> row_;  // one scaled row in XRGB8888, reused between presents
  std::unique_ptr<X11Presenter> presenter_;  // on X11 windows whose visual fits the layer's pixels
};

}  // namespace quill
