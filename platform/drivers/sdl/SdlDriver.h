// The SDL driver: the layer's top-level windows as windows on a real desktop.
//
// It implements:
//   Open             SDL video on a software framebuffer (no OpenGL, so start-up stays quick and
//                    small); the primary display as the screen; the desktop's scale setting.
//                    Without a display it says so in one line on standard error.
//   CreateTopLevel,  one desktop window per top-level window, covering its client area, with the
//   UpdateTopLevel,  desktop's own frame (centred where the layer has its frame, with the caption
//   DestroyTopLevel  buttons the window has), the title, the icon at 16, 32 and 48 px, place,
//                    visibility and minimised state. Shown only once a whole frame is ready.
//                    A popup menu (TopLevelInfo::popup) is an unframed popup-menu window that
//                    never keeps the keyboard focus and holds the pointer while shown; focus
//                    moving among our own windows is no deactivation. A fullscreen state the
//                    window manager gives a window is refused.
//   Present          the dirty part of the client area, enlarged by the scale factor; at scale 1 on
//                    X11 straight from the layer's surface, without a copy in SDL's framebuffer
//                    (x11/X11Presenter.h), which makes the layer present the window again whole
//                    when the desktop lost its pixels.
//   PumpInput        keys as virtual-key codes, typed characters (bound to the key-down that typed
//                    them, InputEvent::byKey; text after a key that types nothing is a commit),
//                    the input method's composition and commits, the mouse in the layer's screen
//                    coordinates, activation, close requests, minimise and
//                    restore, moves by the desktop, and Expose when the desktop window lost its
//                    pixels.
//   NowMs            SDL's millisecond clock.
//   Clipboard        the desktop clipboard and the primary selection as UTF-8 text, of any size
//                    (x11/X11Clipboard.h on X11).
//   ShowMessageBox   the desktop's message box whenever a display can be reached (also before
//                    Open), or standard error when there is none; nothing once Open has said
//                    that there is no display.
//   SetPointerShape  the desktop's standard pointers.
//   SetTextInputRect the input method's candidate window beside the caret.
//   ResetComposition the input method drops its composition.
//   OfferAccessibility the accessible tree on the desktop's accessibility bus (AccessBridge.h), with
//                    GLib's main context served from the driver's own wait.
// On X11 it waits for input on the X connections itself (x11/X11Desktop.h says why). Running out of
// memory inside any of these fails that call (a frame not presented is presented whole later)
// and never lets an exception out into the layer.
//
// The program declares no awareness of display scaling, so on a scaled desktop everything is shown
// enlarged by a whole factor (nearest neighbour) and the screen and the mouse are reported in
// unscaled pixels. The factor follows the desktop's settings (ScaleFromSettings in x11/X11Desktop.h);
// QUILL_SCALE overrides it (1 to 8), for testing. Either is the largest factor used: the first
// framed window gets the largest whole factor up to it at which the window, frame and all, fits
// the work area (FitScale), and the layer is told of the new screen (InputEvent::ScreenChanged).
// QUILL_EXIT_AFTER_FIRST_FRAME, when set, ends the process (exit code 0) right after the first
// whole frame has been shown, for measuring start-up.
//
// Its files: this class with its input (SdlInput.cpp) and key map (SdlKeyMap.*), the desktop
// windows (SdlTopLevel.*) and the process entry (SdlMain.cpp) are SDL code; x11/ is the Xlib part,
// what SDL 2 does not do on an X11 desktop (X11Desktop.*: waiting on the X connections, window
// properties, the frame, the scale setting, the pointer grab; X11Clipboard.*: the selections;
// X11Presenter.*: the pixels put from the layer's surface), the only files that include Xlib; the screen-reader bridge is AccessBridge.* (the loader) and atk/
// (the module it loads).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Image.h"
#include "drivers/sdl/AccessBridge.h"
#include "drivers/sdl/SdlTopLevel.h"
#include "drivers/sdl/x11/X11Desktop.h"
#include "quill/driver.h"

namespace quill {

class SdlDriver : public Driver {
 public:
  SdlDriver() = default;
  ~SdlDriver() override;

  const char* Name() const override { return "sdl"; }
  bool Open(RECT* primaryScreen) override;

  bool CreateTopLevel(HWND hwnd, const TopLevelInfo& info) override;
  void UpdateTopLevel(HWND hwnd, const TopLevelInfo& info) override;
  void DestroyTopLevel(HWND hwnd) override;
  void Present(HWND hwnd, const ImageView& surface, const std::vector<RECT>& dirty) override;

  void PumpInput(std::vector<InputEvent>& out, int waitMs) override;
  uint64_t NowMs() override;

  std::string GetClipboardText() override;
  void SetClipboardText(const std::string& utf8) override;
  std::string GetPrimarySelection() override;
  void SetPrimarySelection(const std::string& utf8) override;
  void ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8, UINT type) override;
  void SetPointerShape(UINT standardCursor) override;
  void SetTextInputRect(HWND window, const RECT& screen) override;
  void ResetComposition() override;
  void OfferAccessibility(AccessModel& model) override { access_.Offer(model); }

  // The factor between the layer's pixels and the desktop's; 1 until Open.
  int Scale() const { return scale_; }

 private:
  // Input translation lives in SdlInput.cpp.
  void Translate(const SDL_Event& event, std::vector<InputEvent>& out);
  void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<InputEvent>& out);
  void TranslateComposition(Uint32 windowId, const char* utf8, int start, int length, std::vector<InputEvent>& out);
  void PumpInputUnguarded(std::vector<InputEvent>& out, int waitMs);
  void ShowOverdueWindows();
  void FitScale(SdlTopLevel& window, const TopLevelInfo& info);
  void TranslateGrabbedPointer(std::vector<InputEvent>& out);
  void ReleaseKeysKeptByInputMethod(std::vector<InputEvent>& out);
  // SDL's events, without the keys an input method answered too late for SDL (SdlInput.cpp).
  void TakeSdlEvents(std::vector<InputEvent>& out);
  void Take(const SDL_Event& event, bool late, std::vector<InputEvent>& out);
  void DropKey(const SDL_Keysym& key);
  void HandOnHeld(std::vector<InputEvent>& out);
  // The clipboard and the primary selection take one path.
  enum class Selection { Clipboard, Primary };
  std::string TakeText(Selection which);
  void PutText(Selection which, const std::string& utf8);
  void Expose(HWND hwnd);

  SdlTopLevel* Find(HWND hwnd);
  SdlTopLevel* FindById(Uint32 id);

  bool open_ = false;
  bool displayFailed_ = false;  // Open found no display and said so on standard error
  int scale_ = 1;
  bool scaleFixed_ = false;  // the first framed window has settled the factor
  X11Desktop x11_;  // open on X11 desktops only
  UINT pointerShape_ = ~0u;  // none chosen yet: SDL's own arrow is not the desktop's
  bool lostFrames_ = false;   // a present ran out of memory: present every window whole again
  uint64_t retryFramesAt_ = 0;
  std::vector<std::pair<UINT, SDL_Cursor*>> cursors_;  // made on first use
  std::vector<std::unique_ptr<SdlTopLevel>> windows_;  // in creation order
  Uint32 keyDownWindow_ = 0;  // the last event translated was a key-down in this window
  SDL_Keycode keyDownChord_ = 0;  // that key, when Ctrl or Alt was held with it
  bool composing_ = false;    // the input method shows a composition
  static constexpr int kComposingPollMs = 40;
  // SDL gives the input method 300 ms to answer a key; a pump that took this long gave up on one.
  static constexpr uint64_t kInputMethodWaitMs = 280;
  static constexpr uint64_t kLateLetterHoldMs = 3000;
  struct HeldEvent {
    SDL_Event event;
    bool late;  // reported by a pump that outlasted the input method's time
  };
  std::vector<HeldEvent> held_;  // a late letter and what came after it, in order
  uint64_t heldUntil_ = 0;
  SDL_Keycode droppedText_ = 0;  // the key just dropped: its own text, next, goes too
  std::vector<SDL_Scancode> droppedKeys_;  // keys dropped while down: their releases go too
  std::vector<InputEvent> pending_;  // events the driver raises itself, handed out with the next pump
  AccessBridge access_;  // last declared: it goes first, while the desktop is still there
};

}  // namespace quill
