// The accessible tree as the layer hands it to its driver (quill/access.h).
#pragma once

#include "quill/access.h"

namespace quill::access {

// The one model of the process. It keeps no state of its own (that is the layer's, AccessState),
// so a driver may keep the reference across a reset of the layer.
AccessModel& Model();

}  // namespace quill::access
