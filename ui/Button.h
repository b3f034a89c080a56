// A push button: the platform's button control; each click it reports raises the click event.
#pragma once

#include "ui/Control.h"

class Button : public Control {
 public:
  Button(const ControlDefinition& definition, ControlEvents& events) : Control(definition, &events) {}
  bool Create(HWND parent) override;
  bool CanTakeFocus() const override { return true; }
  void OnNotify(WORD code) override;
};
