// SdlDriver, continued: waiting for desktop events and turning them into the layer's input.
#include <algorithm>
#include <new>

#include "drivers/sdl/SdlDriver.h"
#include "drivers/sdl/SdlKeyMap.h"
#include "kernel/CodePage.h"

namespace quill {

namespace {

InputEvent Make(InputEvent::Type type, HWND window) {
  InputEvent e;
  e.type = type;
  e.window = window;
  return e;
}

// SDL's left, middle and right buttons as the layer numbers them; 0 for the others.
int ButtonIndex(Uint8 button, bool* known) {
  *known = true;
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: *known = false; return 0;
  }
}

// The text after a key-down with Ctrl or Alt is that key's when it is what the keyboard types
// for it: one character, the key's own (or, as X gives it for Alt with Shift, another printable
// ASCII character). Anything else, Chinese above all, is an input method's commit.
bool IsKeysOwnText(const char* utf8, SDL_Keycode key) {
  const std::u32string text = cp936::Utf8ToUtf32(utf8);
  if (text.size() != 1) return false;
  return static_cast<SDL_Keycode>(text[0]) == key || (text[0] >= U' ' && text[0] < 0x7F);
}

bool IsModifierKey(SDL_Scancode code) {
  return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_MODE;
}

}  // namespace

void SdlDriver::PumpInput(std::vector<InputEvent>& out, int waitMs) {
  try {
    PumpInputUnguarded(out, waitMs);
  } catch (const std::bad_alloc&) {
    // What was translated so far goes to the layer; the rest waits in SDL for the next pump.
  }
}

void SdlDriver::PumpInputUnguarded(std::vector<InputEvent>& out, int waitMs) {
  const size_t before = out.size();
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
  if (!open_) return;

  const uint64_t start = NowMs();
  SDL_Event event;
  for (;;) {
    ShowOverdueWindows();
    if (lostFrames_ && NowMs() >= retryFramesAt_) {
      lostFrames_ = false;
      for (const auto& w : windows_) out.push_back(Make(InputEvent::Type::Expose, w->Hwnd()));
    }
    x11_.ProcessEvents();
    for (const auto& w : windows_) w->TakeLateExtents();
    TranslateGrabbedPointer(out);
    // Only polling: SDL's own wait would send the wake-up message X11Desktop.h tells about.
    TakeSdlEvents(out);
    ReleaseKeysKeptByInputMethod(out);
    access_.Serve();
    access_.TakeRequests(out);
    // Events that mean nothing to the layer (composition in progress, a repaint we did
    // ourselves) do not end a wait.
    if (out.size() > before || waitMs == 0) return;
    int wait = -1;
    const uint64_t now = NowMs();
    if (waitMs > 0) {
      const uint64_t elapsed = now - start;
      if (elapsed >= static_cast<uint64_t>(waitMs)) return;
      wait = waitMs - static_cast<int>(elapsed);
    }
    auto until = [&](uint64_t deadline) {
      const int left = deadline > now ? static_cast<int>(deadline - now) : 0;
      wait = wait < 0 ? left : std::min(wait, left);
    };
    // A window waiting for its first frame must not wait on the input as well.
    for (const auto& w : windows_) {
      if (w->ShowPending()) until(w->ShowDeadline());
    }
    if (lostFrames_) until(retryFramesAt_);
    if (!held_.empty()) until(heldUntil_);
    // What an input method sends on its own (a candidate chosen with the mouse commits) comes
    // over D-Bus, on a connection SDL keeps to itself and reads only when pumped; while a
    // composition is open, SDL is pumped often enough that the commit shows without delay.
    if (composing_) until(now + kComposingPollMs);
    if (x11_.IsOpen() && x11_.KnowsSdlDisplay()) {
      std::vector<pollfd> accessFds;  // the screen readers' bus, served in the same wait
      access_.PrepareWait(accessFds, &wait);
      x11_.Wait(wait, &accessFds);
      access_.FinishWait(accessFds);
    } else {
      // Without the X connections to poll, the screen readers' bus is served every 50 ms.
      if (access_.On()) wait = wait < 0 ? 50 : std::min(wait, 50);
      if (wait < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, wait) == 1) Translate(event, out);
    }
  }
}

// An input method takes the keys it uses, presses and releases alike, and SDL reports none of
// them. A key it lets through but whose release it takes (Ctrl is let through, then Ctrl+A
// while composing is the input method's, and so is the release of Ctrl) would stay held: for
// SDL, which tells the input method every later key with Ctrl, so that composing stops, and
// for the layer, to which every later letter would be a Ctrl shortcut. While SDL believes a
// modifier key held, the keyboard itself is asked, and a key that is up there is released.
void SdlDriver::ReleaseKeysKeptByInputMethod(std::vector<InputEvent>& out) {
  struct Kind {
    SDL_Keymod mod;
    UINT vk;
    bool X11Desktop::ModifierKeys::*down;
  };
  static const Kind kKinds[] = {
      {KMOD_CTRL, 0x11 /* VK_CONTROL */, &X11Desktop::ModifierKeys::control},
      {KMOD_SHIFT, 0x10 /* VK_SHIFT */, &X11Desktop::ModifierKeys::shift},
      {KMOD_ALT, 0x12 /* VK_MENU */, &X11Desktop::ModifierKeys::alt},
      {KMOD_LGUI, 0x5B /* VK_LWIN */, &X11Desktop::ModifierKeys::super},
      {KMOD_RGUI, 0x5C /* VK_RWIN */, &X11Desktop::ModifierKeys::super},
  };
  auto held = [] { return SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT | KMOD_ALT | KMOD_GUI); };
  if (!held() || !x11_.KnowsSdlDisplay()) return;
  const X11Desktop::ModifierKeys keyboard = x11_.ModifierKeysDown();
  // A release the server sent before its answer is real: SDL reports it now.
  TakeSdlEvents(out);
  for (const Kind& kind : kKinds) {
    if (!(held() & kind.mod) || keyboard.*kind.down) continue;
    SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() & ~kind.mod));
    InputEvent up = Make(InputEvent::Type::KeyUp, nullptr);
    up.vk = kind.vk;
    out.push_back(up);
  }
}

// SDL asks the input method about each key and waits at most 300 ms for its answer; a key not
// answered by then is passed on as typed, although the input method goes on to take it (on a busy
// machine, or with the first key after it started, when it loads its dictionaries). An Esc that
// cancels a composition would then close the window as well, and a letter would be typed and
// composed both. A pump that took that long marks the keys it reports:
//   - while a composition is shown, the input method takes every key but the modifiers: they are
//     dropped, with the text they typed and their release;
//   - a letter outside a composition is held, and everything after it behind it, until the input
//     method shows a composition (it took the letter: dropped) or kLateLetterHoldMs pass (it did
//     not, or it is stuck: handed on as typed).
void SdlDriver::TakeSdlEvents(std::vector<InputEvent>& out) {
  SDL_Event event;
  bool late = false;
  for (;;) {
    const uint64_t start = NowMs();
    if (!SDL_PollEvent(&event)) break;
    late = late || NowMs() - start >= kInputMethodWaitMs;
    Take(event, late, out);
  }
  if (!held_.empty() && NowMs() >= heldUntil_) HandOnHeld(out);
}

void SdlDriver::Take(const SDL_Event& event, bool late, std::vector<InputEvent>& out) {
  const bool shownComposition =
      (event.type == SDL_TEXTEDITING && event.edit.text[0] != '\0') ||
      (event.type == SDL_TEXTEDITING_EXT && event.editExt.text && event.editExt.text[0] != '\0');
  if (!held_.empty()) {
    if (!shownComposition) {
      held_.push_back(HeldEvent{event, late});
      return;
    }
    // The input method took the held letter and composes: it took the late keys after it as
    // well. What else came with them goes on, in order.
    std::vector<HeldEvent> held;
    held.swap(held_);
    for (const HeldEvent& h : held) {
      if (h.event.type == SDL_KEYDOWN && h.late && !IsModifierKey(h.event.key.keysym.scancode)) {
        DropKey(h.event.key.keysym);
      } else {
        Take(h.event, false, out);
      }
    }
  }
  switch (event.type) {
    case SDL_KEYDOWN:
      // (Modifier keys are let through by input methods as a rule: they stay the layer's.)
      if (late && composing_ && !IsModifierKey(event.key.keysym.scancode)) {
        DropKey(event.key.keysym);
        return;
      }
      if (late && event.key.keysym.sym >= SDLK_a && event.key.keysym.sym <= SDLK_z &&
          !KeyHasChordModifier(event.key.keysym, false)) {
        held_.push_back(HeldEvent{event, true});
        heldUntil_ = NowMs() + kLateLetterHoldMs;
        return;
      }
      // A new press of a dropped key: its release, wherever it went, is behind it.
      if (!event.key.repeat) {
        droppedKeys_.erase(std::remove(droppedKeys_.begin(), droppedKeys_.end(), event.key.keysym.scancode),
                           droppedKeys_.end());
      }
      break;
    case SDL_TEXTINPUT:
      if (droppedText_ && IsKeysOwnText(event.text.text, droppedText_)) {
        droppedText_ = 0;
        return;
      }
      break;
    case SDL_KEYUP: {
      auto it = std::find(droppedKeys_.begin(), droppedKeys_.end(), event.key.keysym.scancode);
      if (it != droppedKeys_.end()) {
        droppedKeys_.erase(it);
        return;
      }
      break;
    }
    default:
      break;
  }
  droppedText_ = 0;
  Translate(event, out);
}

// A key the input method took: its text (the event right after it) and its release go too.
void SdlDriver::DropKey(const SDL_Keysym& key) {
  droppedText_ = key.sym;
  if (std::find(droppedKeys_.begin(), droppedKeys_.end(), key.scancode) == droppedKeys_.end()) {
    droppedKeys_.push_back(key.scancode);
  }
}

void SdlDriver::HandOnHeld(std::vector<InputEvent>& out) {
  std::vector<HeldEvent> held;
  held.swap(held_);
  for (const HeldEvent& h : held) Take(h.event, false, out);
}

// The pointer while a popup menu holds it: wherever it is, in the layer's screen coordinates.
void SdlDriver::TranslateGrabbedPointer(std::vector<InputEvent>& out) {
  for (const X11Desktop::PointerEvent& p : x11_.TakePointerEvents()) {
    using Kind = X11Desktop::PointerEvent::Kind;
    InputEvent e = Make(p.kind == Kind::Motion  ? InputEvent::Type::MouseMove
                        : p.kind == Kind::Press ? InputEvent::Type::MouseDown
                                                : InputEvent::Type::MouseUp,
                        nullptr);
    e.screen = POINT{p.x / scale_, p.y / scale_};
    if (p.kind != Kind::Motion) {
      if (p.button < 1 || p.button > 3) continue;  // the wheel
      e.button = p.button == 1 ? 0 : p.button == 3 ? 1 : 2;
    }
    out.push_back(e);
  }
}

void SdlDriver::ShowOverdueWindows() {
  const uint64_t now = NowMs();
  for (const auto& w : windows_) {
    if (w->ShowPending() && now >= w->ShowDeadline()) w->ShowNow();
  }
}

void SdlDriver::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
  // SDL reports a key press as its key event immediately followed by the text the press typed
  // (text an input method commits comes without a key event of its own): text right after a
  // key-down we passed on, of a key that can type, is that key's.
  const Uint32 keyDownWindow = keyDownWindow_;
  const SDL_Keycode keyDownChord = keyDownChord_;
  keyDownWindow_ = 0;
  keyDownChord_ = 0;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const UINT vk = VirtualKeyFromSdl(event.key.keysym);
      if (vk == 0) return;
      SdlTopLevel* w = FindById(event.key.windowID);
      InputEvent e = Make(event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp,
                          w ? w->Hwnd() : nullptr);
      // AltGr is Ctrl+Alt to the platform: what it types stays WM_CHAR, never a system character.
      const bool altGr = event.key.keysym.scancode == SDL_SCANCODE_RALT && x11_.RightAltIsAltGr();
      InputEvent ctrl = e;
      ctrl.vk = 0x11;  // VK_CONTROL
      if (altGr && e.type == InputEvent::Type::KeyDown) out.push_back(ctrl);
      e.vk = vk;
      out.push_back(e);
      if (altGr && e.type == InputEvent::Type::KeyUp) out.push_back(ctrl);
      // Only a key with a character has text of its own: text after Tab or an arrow is the input
      // method's commit, which goes to the window as such. With Ctrl or Alt held, the keyboard
      // types the key's own character at most (Alt+7 is a system character to the platform).
      const SDL_Keysym& key = event.key.keysym;
      if (event.type == SDL_KEYDOWN && KeyHasCharacter(key)) {
        keyDownWindow_ = event.key.windowID;
        keyDownChord_ = KeyHasChordModifier(key, (key.mod & KMOD_RALT) && x11_.RightAltIsAltGr()) ? key.sym : 0;
      }
      return;
    }
    case SDL_TEXTINPUT: {
      SdlTopLevel* w = FindById(event.text.windowID);
      if (keyDownWindow != 0 && keyDownWindow == event.text.windowID &&
          (!keyDownChord || IsKeysOwnText(event.text.text, keyDownChord))) {
        // What the key typed.
        for (char32_t ch : cp936::Utf8ToUtf32(event.text.text)) {
          InputEvent e = Make(InputEvent::Type::Text, w ? w->Hwnd() : nullptr);
          e.codepoint = ch;
          e.byKey = true;
          out.push_back(e);
        }
        return;
      }
      // What the input method committed. SDL cuts a long commit into pieces of its short event
      // buffer, which follow each other: they are one commit.
      if (!out.empty() && out.back().type == InputEvent::Type::Commit && out.back().window == (w ? w->Hwnd() : nullptr)) {
        out.back().chars += cp936::Utf8ToUtf32(event.text.text);
        return;
      }
      InputEvent e = Make(InputEvent::Type::Commit, w ? w->Hwnd() : nullptr);
      e.chars = cp936::Utf8ToUtf32(event.text.text);
      out.push_back(e);
      return;
    }
    case SDL_TEXTEDITING:
      TranslateComposition(event.edit.windowID, event.edit.text, event.edit.start, event.edit.length, out);
      return;
    case SDL_TEXTEDITING_EXT:
      // A composition too long for SDL's short event buffer, in a copy that is ours to free.
      TranslateComposition(event.editExt.windowID, event.editExt.text ? event.editExt.text : "", event.editExt.start,
                           event.editExt.length, out);
      SDL_free(event.editExt.text);
      return;
    case SDL_MOUSEMOTION: {
      SdlTopLevel* w = FindById(event.motion.windowID);
      if (!w) return;
      InputEvent e = Make(InputEvent::Type::MouseMove, w->Hwnd());
      e.screen = w->ToScreen(event.motion.x, event.motion.y);
      out.push_back(e);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      SdlTopLevel* w = FindById(event.button.windowID);
      bool known = false;
      const int button = ButtonIndex(event.button.button, &known);
      if (!w || !known) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      InputEvent e = Make(down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp, w->Hwnd());
      e.screen = w->ToScreen(event.button.x, event.button.y);
      e.button = button;
      out.push_back(e);
      return;
    }
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(event.window, out);
      return;
    case SDL_QUIT:
      // Asked to end from outside (a signal, the session ending): treat it as the main window's
      // close button, so the program closes in its own way rather than vanishing.
      if (!windows_.empty()) out.push_back(Make(InputEvent::Type::CloseRequest, windows_.front()->Hwnd()));
      return;
    default:
      return;
  }
}

// The input method's composition. SDL gives its cursor as `start`, or, where the input method marks
// a part of it (the part being converted), that part as `start` and `length`: the caret then goes
// to the end of that part, where typing goes on.
void SdlDriver::TranslateComposition(Uint32 windowId, const char* utf8, int start, int length,
                                     std::vector<InputEvent>& out) {
  SdlTopLevel* w = FindById(windowId);
  InputEvent e = Make(InputEvent::Type::Composition, w ? w->Hwnd() : nullptr);
  e.chars = cp936::Utf8ToUtf32(utf8);
  const int size = static_cast<int>(e.chars.size());
  e.cursor = start < 0 ? size : std::clamp(start + std::max(length, 0), 0, size);
  composing_ = !e.chars.empty();
  out.push_back(e);
}

void SdlDriver::TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<InputEvent>& out) {
  SdlTopLevel* w = FindById(event.windowID);
  if (!w) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!w->Popup()) out.push_back(Make(InputEvent::Type::Activate, w->Hwnd()));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      // Without a window manager SDL hands the keyboard focus to every window it shows, a popup
      // menu included, and the driver hands it straight back: focus moving among our own windows
      // does not put the application in the background.
      SDL_Window* focus = SDL_GetKeyboardFocus();
      if (!w->Popup() && !(focus && FindById(SDL_GetWindowID(focus))))
        out.push_back(Make(InputEvent::Type::Deactivate, w->Hwnd()));
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(Make(InputEvent::Type::CloseRequest, w->Hwnd()));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      if (w->NoteMinimized(true)) out.push_back(Make(InputEvent::Type::Minimize, w->Hwnd()));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (w->NoteMinimized(false)) out.push_back(Make(InputEvent::Type::Restore, w->Hwnd()));
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // SDL's copy of the window's pixels survives an expose, and pushing it again is enough; a
      // window whose only copy is the layer's surface is presented again by the layer.
      if (!w->Repaint()) out.push_back(Make(InputEvent::Type::Expose, w->Hwnd()));
      break;
    case SDL_WINDOWEVENT_MOVED: {
      // Until the window is first shown the desktop has not placed it yet (the frame's place
      // of an unmapped window is no place of its client area).
      POINT origin{0, 0};
      if (w->Shown() && w->NoteMoved(event.data1, event.data2, &origin)) {
        InputEvent e = Make(InputEvent::Type::Moved, w->Hwnd());
        e.screen = origin;
        out.push_back(e);
      }
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The desktop changed the window's size after all, and SDL replaces its pixel buffer with
      // an empty one: the layer must present the whole window again.
      out.push_back(Make(InputEvent::Type::Expose, w->Hwnd()));
      break;
    default:
      break;
  }
}

}  // namespace quill
