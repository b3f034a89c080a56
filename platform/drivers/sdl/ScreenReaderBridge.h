// The seam between the SDL driver and its screen-reader bridge, which lives in a module of its
// own (atk/, built as quillmark-atk.so) so that a program started where no screen reader can
// listen never loads ATK, GLib or the AT-SPI bridge: the module is opened only when one could.
#pragma once

#include <poll.h>

#include <vector>

#include "quill/access.h"
#include "quill/driver.h"

namespace quill {

class ScreenReaderBridge {
 public:
  virtual ~ScreenReaderBridge() = default;
  // Tells the screen readers what changed and does the bus's work that is ready, without waiting.
  virtual void Serve() = 0;
  // Around the driver's wait: adds the bus's descriptors to `fds` and shortens `waitMs` to its
  // next timeout; afterwards does what became ready (`fds` with the poll's answers).
  virtual void PrepareWait(std::vector<pollfd>& fds, int* waitMs) = 0;
  virtual void FinishWait(const std::vector<pollfd>& fds) = 0;
  // Moves what the screen readers asked for (clicks, focus, texts) to `out`, as input.
  virtual void TakeRequests(std::vector<InputEvent>& out) = 0;
  // The desktop pixels to the layer's one from now on: the driver lowers its factor when the
  // first window would not fit the screen at the desktop's setting.
  virtual void SetScale(int scale) = 0;
};

// The module's one entry, by this name: the bridge on the accessibility bus for `model`, with
// `scale` desktop pixels to the layer's one; null when no accessibility bus answers.
using OpenScreenReaderBridge = ScreenReaderBridge* (*)(AccessModel* model, int scale);
inline constexpr const char kOpenScreenReaderBridge[] = "quill_open_screen_reader_bridge";

}  // namespace quill
