// The desktop's screen readers reach the program through AT-SPI: the layer's accessible tree
// (quill/access.h) as ATK objects, which the AT-SPI bridge (atk-bridge) puts on the
// accessibility bus. No toolkit is involved: the objects are our own (AtkNodes.h).
//
//   - It starts when the driver opens, only where a screen reader could hear: NO_AT_BRIDGE is not
//     set, and a session bus or an accessibility bus is named or at its usual place. Otherwise it
//     loads nothing and asks nothing, and the program starts as fast as without it. A failure to
//     reach the bus leaves it off without a word.
//   - GLib's main context, where the bridge does its D-Bus work, is served from the driver's own
//     wait: its descriptors join the X connections' poll, its timeouts shorten the wait. No thread.
//   - The model's events become ATK signals each time the driver pumps, before it waits.
//   - What a screen reader asks (a click, a focus, a text) is never done inside the bus's call: it
//     is queued, and the driver hands it to the layer as input.
#pragma once

#include <poll.h>

#include <vector>

#include "quill/access.h"
#include "quill/driver.h"

namespace quill {

class AtkBridge {
 public:
  AtkBridge() = default;
  ~AtkBridge();
  AtkBridge(const AtkBridge&) = delete;
  AtkBridge& operator=(const AtkBridge&) = delete;

  void Offer(AccessModel& model) { model_ = &model; }
  // `scale`: desktop pixels per layer pixel.
  void Start(int scale);
  bool On() const { return on_; }

  // Tells the screen readers what changed and serves GLib without waiting.
  void Serve();
  // Around the driver's wait: adds GLib's descriptors to `fds` and its next timeout to `waitMs`;
  // afterwards, dispatches what became ready (`fds` with the poll's answers).
  void PrepareWait(std::vector<pollfd>& fds, int* waitMs);
  void FinishWait(const std::vector<pollfd>& fds);
  // Moves the screen readers' requests to `out`, as input for the layer.
  void TakeRequests(std::vector<InputEvent>& out);

 private:
  void Flush();

  AccessModel* model_ = nullptr;
  bool on_ = false;
  bool acquired_ = false;  // GLib's main context, between PrepareWait and FinishWait
  int priority_ = 0;
  size_t firstFd_ = 0;
  std::vector<AccessEvent> events_;
};

}  // namespace quill
