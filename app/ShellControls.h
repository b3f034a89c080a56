// The program's side of the handlers' access to controls: the live controls of the main window,
// found by name.
#pragma once

#include "ui/ControlAccess.h"

// The one implementation, over the shell's main window.
ControlAccess& Controls();
