// The screen-reader bridge of the module quillmark-atk.so (the seam: ScreenReaderBridge.h): the
// accessible tree as ATK objects (AtkNodes.h), which the AT-SPI bridge (atk-bridge) puts on the
// accessibility bus. No toolkit is involved: the objects are our own.
//
//   - GLib's main context, where atk-bridge does its D-Bus work, is served from the driver's
//     wait: its descriptors join the X connections' poll, its timeouts shorten the wait.
//   - The model's events become ATK signals each time the driver pumps, before it waits.
//   - What a screen reader asks (a click, a focus, a text) is never done inside the bus's call: it
//     is queued, and the driver hands it to the layer as input.
#pragma once

#include <glib.h>

#include "drivers/sdl/ScreenReaderBridge.h"

namespace quill {

class AtkBridge : public ScreenReaderBridge {
 public:
  ~AtkBridge() override;
  // Registers the program on the accessibility bus; null when no bus answers.
  static AtkBridge* Open(AccessModel* model, int scale);

  void Serve() override;
  void PrepareWait(std::vector<pollfd>& fds, int* waitMs) override;
  void FinishWait(const std::vector<pollfd>& fds) override;
  void TakeRequests(std::vector<InputEvent>& out) override;
  void SetScale(int scale) override;

 private:
  explicit AtkBridge(AccessModel* model) : model_(model) {}
  void Flush();

  AccessModel* model_;
  bool acquired_ = false;  // GLib's main context, between PrepareWait and FinishWait
  int priority_ = 0;
  size_t firstFd_ = 0;
  std::vector<GPollFD> glibFds_;
  std::vector<AccessEvent> events_;
  std::vector<InputEvent> requests_;  // what the screen readers asked, until the driver takes it
};

}  // namespace quill
