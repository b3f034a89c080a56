// Makes the control object of a definition's kind. The one place that knows all six kinds, so
// the control base knows none of them.
#pragma once

#include <memory>

#include "ui/Control.h"

// The control of the definition's kind; its events go to `events`.
std::unique_ptr<Control> MakeControl(const ControlDefinition& definition, ControlEvents& events);
