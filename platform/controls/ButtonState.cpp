/*
 * Finds, creates and drops the ButtonState kept as a window's control state; adding reuses any
 * existing record, and removing clears only a window that has one.
 */
#include "controls/ButtonState.h"

#include <memory>

#include "user/Tracked.h"

namespace quill::controls {

ButtonState* FindButtonState(HWND hwnd) { return user::Tracked<ButtonState>(hwnd).get(); }

ButtonState* AddButtonState(HWND hwnd) {
  if (ButtonState* existing = FindButtonState(hwnd)) return existing;
  auto state = std::make_shared<ButtonState>();
  ButtonState* raw = state.get();
  // The raw pointer is taken before the shared pointer is moved away, and nullptr comes back when
  // the store is refused.
  return user::SetControlState(hwnd, std::move(state)) ? raw : nullptr;
}

void RemoveButtonState(HWND hwnd) {
  if (FindButtonState(hwnd)) user::SetControlState(hwnd, nullptr);
}

}  // namespace quill::controls
