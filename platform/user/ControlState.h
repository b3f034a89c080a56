// A control's own state, kept on its window rather than in a table beside it: the window record
// owns it, so it goes when the window is freed (or the layer is reset), and a handle that names no
// live window finds none. The program's slots (GWLP_USERDATA, the extra bytes) stay the program's.
#pragma once

#include <memory>

#include "win/base.h"

namespace quill::user {

struct ControlState {
  virtual ~ControlState() = default;
};

// The state a control put on its window; nullptr when the handle names no live window or the
// window carries none.
ControlState* FindControlState(HWND hwnd);
// The same, shared (Tracked<T>::Hold).
std::shared_ptr<ControlState> HoldControlState(HWND hwnd);
// Puts (or, with null, drops) the window's state. False when the handle names no live window.
bool SetControlState(HWND hwnd, std::shared_ptr<ControlState> state);

}  // namespace quill::user
