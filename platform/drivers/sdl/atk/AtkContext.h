// What the ATK objects need from the bridge while it runs: the layer's model to read, the scale
// factor for screen extents, and where a screen reader's requests are queued.
#pragma once

#include <vector>

#include "quill/access.h"
#include "quill/driver.h"

namespace quill::atknodes {

struct Context {
  AccessModel* model = nullptr;
  int scale = 1;
  std::vector<InputEvent>* requests = nullptr;
};

}  // namespace quill::atknodes
