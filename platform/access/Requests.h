// What an assistive technology asks the program to do, performed from the message loop
// (InputEvent::Type::Access...) the way the platform's proxies do it for a standard control: a
// button's click is BM_CLICK, the press and release a mouse click gives; a text set into an
// entry box replaces the selection as a paste does, within the box's limit.
#pragma once

#include "quill/driver.h"

namespace quill::access {

void Perform(const InputEvent& request);

}  // namespace quill::access
