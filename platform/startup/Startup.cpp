// The layer's start-up: the one place that knows all of its parts, so that no part has to reach
// up to a part above it. It makes the parts' state in the context, each before the parts that use
// it, hands the drawing part the window manager's answers and the window manager the standard
// controls' registration, installs the driver and offers it the accessible tree, whose requests
// the window manager hands to the model.
#include "access/Model.h"
#include "access/Requests.h"
#include "controls/StandardClasses.h"
#include "core/Layer.h"
#include "gdi/GdiState.h"
#include "kernel/HeapState.h"
#include "kernel/KernelState.h"
#include "quill/layer.h"
#include "user/Icons.h"
#include "user/UserState.h"

namespace quill {

void SetDriver(std::unique_ptr<Driver> driver) {
  LayerContext& layer = Layer();
  layer.Get<kernel::HeapState>();
  layer.Get<kernel::KernelState>();
  layer.Get<user::IconTable>();
  layer.Get<gdi::GdiState>();
  gdi::InstallWindowSide(user::WindowSideForDrawing());
  layer.Get<user::UserState>();
  user::SetStandardClasses(&controls::EnsureStandardClasses);
  user::SetAccessRequests(&access::Perform);
  layer.InstallDriver(std::move(driver));
  if (Driver* installed = layer.CurrentDriver()) installed->OfferAccessibility(access::Model());
}

}  // namespace quill
