// Process-wide bookkeeping of the layer: the installed driver, and the modules (user, gdi, kernel)
// that hold objects behind handles, so a test can reset them all and count what is still alive.
#pragma once

#include "quill/driver.h"
#include "quill/layer.h"

namespace quill {

// The order in which the modules are torn down by ResetLayer, whatever order they were first used
// in: windows first (each takes its control's state with it, and may name any object), then DCs
// and drawing objects, then icons (whose images are drawing objects' pixels), then files.
enum class LayerOrder { Windows, Gdi, Icons, Files };

struct LayerModule {
  const char* name;
  LayerOrder order;
  void (*reset)();                   // destroys everything the module holds
  void (*count)(LiveObjects& into);  // adds the module's live objects
};

// Called by a module when its state is first created. Registering twice is harmless.
void RegisterModule(const LayerModule* module);

// The driver half of SetDriver (platform/startup), which also connects the layer's parts.
void InstallDriver(std::unique_ptr<Driver> driver);

// The installed driver; nullptr before SetDriver.
Driver* CurrentDriver();

}  // namespace quill
