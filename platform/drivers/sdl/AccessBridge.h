// The desktop's screen readers reach the program through AT-SPI: the layer's accessible tree
// (quill/access.h) as ATK objects on the accessibility bus (atk/AtkBridge.h, a module of its own).
//
// It starts when the driver opens, and only where a screen reader could hear: NO_AT_BRIDGE is not
// set, and a session bus (named, or the user's at its usual place) or an accessibility bus is
// there. Then it loads the module, which registers the program on the bus; otherwise it loads
// nothing and asks nothing, so the program starts as without it. A module or a bus that cannot
// be had leaves it off without a word. While on, the driver calls it at every pump and around its
// wait, so that the bus is served in the same poll as the X connections, with no thread.
#pragma once

#include <memory>
#include <vector>

#include "drivers/sdl/ScreenReaderBridge.h"

namespace quill {

class AccessBridge {
 public:
  AccessBridge() = default;
  ~AccessBridge();
  AccessBridge(const AccessBridge&) = delete;
  AccessBridge& operator=(const AccessBridge&) = delete;

  void Offer(AccessModel& model) { model_ = &model; }
  void Start(int scale);
  bool On() const { return bridge_ != nullptr; }

  void Serve() {
    if (bridge_) bridge_->Serve();
  }
  void PrepareWait(std::vector<pollfd>& fds, int* waitMs) {
    if (bridge_) bridge_->PrepareWait(fds, waitMs);
  }
  void FinishWait(const std::vector<pollfd>& fds) {
    if (bridge_) bridge_->FinishWait(fds);
  }
  void TakeRequests(std::vector<InputEvent>& out) {
    if (bridge_) bridge_->TakeRequests(out);
  }
  void SetScale(int scale) {
    if (bridge_) bridge_->SetScale(scale);
  }

 private:
  AccessModel* model_ = nullptr;
  std::unique_ptr<ScreenReaderBridge> bridge_;
};

}  // namespace quill
