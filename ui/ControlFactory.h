// Makes the control object of a definition's kind. The one place that knows all six kinds, so
// the control base knows none of them.
#pragma once

#include <memory>

#include "ui/Control.h"
#include "ui/DecodeAhead.h"

// The control of the definition's kind; its events go to `events`. A picture box looks in
// `ahead`, when given, for its picture decoded already.
std::unique_ptr<Control> MakeControl(const ControlDefinition& definition, ControlEvents& events,
                                     DecodeAhead* ahead = nullptr);
