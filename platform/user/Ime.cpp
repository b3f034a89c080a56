// The thread's input context: the input method's composition turned into the platform's messages,
// and the calls a window reads it with.
//
// A composition goes to the window that had the keyboard focus when it began:
// WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (GCS_COMPSTR | GCS_CURSORPOS) at every change of
// its string, and at its end either WM_IME_COMPOSITION (GCS_RESULTSTR) with what the input method
// committed, or nothing more; WM_IME_ENDCOMPOSITION last. Text the input method commits without a
// composition gets the same three messages, so every committed character reaches a window the
// same way (DefWindowProcA makes WM_IME_CHAR and WM_CHAR of the result). The strings are in the
// ANSI code page; a character it lacks becomes '?', as in every conversion of the layer.
//
// When the focus leaves the window composing, the composition ends there and then, and the input
// method is asked to drop it: what it composed never follows the focus into another window.
//
// Sections: [composition state] [input events] [calls]
#include <algorithm>
#include <cstring>

#include "kernel/CodePage.h"
#include "user/UserState.h"
#include "windows.h"

using namespace quill;
using namespace quill::user;

namespace {

// The one input context of the thread, as ImmGetContext hands it out.
const HIMC kThreadContext = reinterpret_cast<HIMC>(static_cast<uintptr_t>(0x1C0));

// WM_IME_COMPOSITION's wParam: the character a change ends with, as a double-byte value (the lead
// byte high) or a single byte.
WPARAM LastCharacter(const std::string& ansi) {
  if (ansi.empty()) return 0;
  size_t at = 0, last = 0;
  while (at < ansi.size()) {
    last = at;
    at += cp936::CharLength(ansi, at);
  }
  const auto byte = [&](size_t i) { return static_cast<WPARAM>(static_cast<unsigned char>(ansi[i])); };
  return at - last == 2 ? (byte(last) << 8) | byte(last + 1) : byte(last);
}

// [composition state] -----------------------------------------------------------------------------

// Opens a composition in `target`. False when the window went away meanwhile.
bool Start(HWND target) {
  UserState& u = U();
  u.ime.target = target;
  u.ime.composition.clear();
  u.ime.cursor = 0;
  u.ime.result.clear();
  Send(target, WM_IME_STARTCOMPOSITION, 0, 0);
  if (Win(target)) return true;
  if (u.ime.target == target) u.ime.target = nullptr;
  return false;
}

// Closes the open composition without a result.
void Finish(bool resetInputMethod) {
  UserState& u = U();
  const HWND target = u.ime.target;
  if (!target) return;
  u.ime.target = nullptr;
  u.ime.composition.clear();
  u.ime.cursor = 0;
  if (resetInputMethod)
    if (Driver* d = Drv()) d->ResetComposition();
  if (Win(target)) Send(target, WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace

namespace quill::user {

// [input events] ----------------------------------------------------------------------------------

void ImeCompositionChanged(const InputEvent& e) {
  UserState& u = U();
  if (e.chars.empty()) {
    // Input methods clear their composition and commit its result in either order: a commit
    // right behind the clearing ends the composition itself, with its result.
    if (!u.input.empty() && u.input.front().type == InputEvent::Type::Commit) return;
    Finish(false);
    return;
  }
  HWND target = Win(u.ime.target) ? u.ime.target : nullptr;
  if (!target) {
    u.ime.target = nullptr;
    target = KeyboardTarget();
    if (!target || !Start(target)) return;
  }
  const size_t before = static_cast<size_t>(std::clamp<int>(e.cursor, 0, static_cast<int>(e.chars.size())));
  std::string composition = cp936::FromUnicode(e.chars);
  const LONG cursor = static_cast<LONG>(cp936::FromUnicode(std::u32string_view(e.chars).substr(0, before)).size());
  // Input methods repeat an unchanged composition now and then; the window hears of changes only.
  if (composition == u.ime.composition && cursor == u.ime.cursor) return;
  u.ime.composition = std::move(composition);
  u.ime.cursor = cursor;
  Send(target, WM_IME_COMPOSITION, LastCharacter(u.ime.composition), GCS_COMPSTR | GCS_CURSORPOS);
}

void ImeCommitted(const InputEvent& e) {
  UserState& u = U();
  if (e.chars.empty()) return;
  HWND target = Win(u.ime.target) ? u.ime.target : nullptr;
  if (!target) {
    u.ime.target = nullptr;
    target = KeyboardTarget();
    if (!target || !Start(target)) return;
  }
  // The composition is over once its result is out: a focus change the result brings about
  // (a handler run by the typing) has nothing left to end.
  u.ime.target = nullptr;
  u.ime.composition.clear();
  u.ime.cursor = 0;
  u.ime.result = cp936::FromUnicode(e.chars);
  Send(target, WM_IME_COMPOSITION, LastCharacter(u.ime.result), GCS_RESULTSTR);
  if (Win(target)) Send(target, WM_IME_ENDCOMPOSITION, 0, 0);
}

void FocusLeavingComposition(HWND hwnd) {
  if (hwnd && U().ime.target == hwnd) Finish(true);
}

void ForgetComposition(HWND hwnd) {
  UserState& u = U();
  if (!hwnd || u.ime.target != hwnd) return;
  u.ime.target = nullptr;
  u.ime.composition.clear();
  u.ime.cursor = 0;
  if (Driver* d = Drv()) d->ResetComposition();
}

}  // namespace quill::user

// [calls] -----------------------------------------------------------------------------------------

HIMC WINAPI ImmGetContext(HWND hwnd) { return WinArg(hwnd) ? kThreadContext : nullptr; }

BOOL WINAPI ImmReleaseContext(HWND hwnd, HIMC himc) { return WinArg(hwnd) && himc == kThreadContext; }

LONG WINAPI ImmGetCompositionStringA(HIMC himc, DWORD index, LPVOID buffer, DWORD bufferSize) {
  if (himc != kThreadContext) return IMM_ERROR_GENERAL;
  const UserState& u = U();
  const std::string* text = nullptr;
  switch (index) {
    case GCS_COMPSTR: text = &u.ime.composition; break;
    case GCS_RESULTSTR: text = &u.ime.result; break;
    case GCS_CURSORPOS: return u.ime.cursor;
    default: return IMM_ERROR_GENERAL;
  }
  if (bufferSize == 0) return static_cast<LONG>(text->size());
  if (!buffer) return IMM_ERROR_GENERAL;
  const size_t n = std::min<size_t>(text->size(), bufferSize);
  std::memcpy(buffer, text->data(), n);
  return static_cast<LONG>(n);
}

BOOL WINAPI ImmNotifyIME(HIMC himc, DWORD action, DWORD index, DWORD) {
  if (himc != kThreadContext || action != NI_COMPOSITIONSTR || index != CPS_CANCEL) return FALSE;
  if (!U().ime.target) return FALSE;
  Finish(true);
  return TRUE;
}
