// The window's own keyboard handling, which sees every key before the focused control does:
// Tab and Shift+Tab along the tab order, arrows among radio boxes, Esc closing the window.
#pragma once

#include <windows.h>

#include "app/WindowRecord.h"
#include "ui/ControlEvents.h"

class KeyboardRules {
 public:
  // The rules act on `record`'s window; a radio box chosen with the arrows raises its click
  // through `events`, as a click with the mouse does.
  KeyboardRules(WindowRecord& record, ControlEvents& events) : record_(record), events_(events) {}

  // True when the window consumed the key message.
  bool PreTranslateKey(const MSG& msg);

  // The first control of the tab order, or nullptr.
  Control* FirstInTabOrder() const;

 private:
  std::vector<Control*> TabOrder() const;
  void MoveFocusAlongTabOrder(bool backward);
  bool MoveAmongRadioBoxes(Control& focused, bool backward);

  WindowRecord& record_;
  ControlEvents& events_;
};
