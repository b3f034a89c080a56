// The layer's start-up: the one place that knows all of its parts, so that no part has to reach
// up to a part above it. Installing the driver also tells the window manager how the standard
// controls' classes are registered.
#include "controls/StandardClasses.h"
#include "core/Layer.h"
#include "quill/layer.h"
#include "user/UserState.h"

namespace quill {

void SetDriver(std::unique_ptr<Driver> driver) {
  user::SetStandardClasses(&controls::EnsureStandardClasses);
  InstallDriver(std::move(driver));
}

}  // namespace quill
