// The accessibility model's own state: whether a driver listens, what it last saw of each window
// (to tell what an event changed), and the events kept for the listener. It holds no window and
// no object, only records; a reset drops it before the windows go.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Layer.h"
#include "quill/access.h"

namespace quill::access {

// What the model last saw of one window.
struct Seen {
  HWND parent = nullptr;
  AccessRole role = AccessRole::Image;
  uint32_t states = 0;
  std::string text;  // labels and entry boxes: the text (GBK)
  int selStart = 0, selEnd = 0, caret = 0;  // entry boxes, in characters
};

struct AccessState : LayerPart {
  static constexpr LayerOrder kOrder = LayerOrder::Access;
  void CountLive(LiveObjects&) const override {}

  bool listening = false;
  std::map<HWND, Seen> seen;
  HWND active = nullptr;  // the active window, while the program is in front
  HWND focus = nullptr;
  std::vector<AccessEvent> events;
};

inline AccessState& A() { return Layer().Get<AccessState>(); }

}  // namespace quill::access
