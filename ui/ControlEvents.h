// How a control tells the program that one of its events happened. The control knows only this
// interface; the program hands its implementation to every control it makes and decides there
// which handler, if any, runs.
#pragma once

#include "ui/WindowDefinition.h"

class Control;

class ControlEvents {
 public:
  // The control's event happened (a click); what runs for it is the program's choice.
  virtual void EventHappened(Control& control, EventKind event) = 0;

 protected:
  ~ControlEvents() = default;
};
