// The four things the tool does, as event handlers bound by name in the window definition,
// and the table that finds a handler by its name.
// Handlers reach the controls only through the access they are given.
#pragma once

#include "ui/ControlAccess.h"

void OnMainWindowCreated(ControlAccess& controls);
void OnPreviewClick(ControlAccess& controls);
void OnSaveClick(ControlAccess& controls);
void OnPrecision5Click(ControlAccess& controls);
void OnPrecision6Click(ControlAccess& controls);

using Handler = void (*)(ControlAccess& controls);

// The handler of that name, or nullptr.
Handler FindHandler(const char* name);
