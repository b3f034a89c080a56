#include "core/Layer.h"

namespace quill {

void LayerContext::Reset() {
  for (std::unique_ptr<LayerPart>& slot : parts_) {
    // Taken out of its slot first, so that nothing run while it goes finds it half destroyed.
    std::unique_ptr<LayerPart> doomed = std::move(slot);
    doomed.reset();
  }
  driver_.reset();
}

LiveObjects LayerContext::CountLive() const {
  LiveObjects live;
  for (const std::unique_ptr<LayerPart>& part : parts_)
    if (part) part->CountLive(live);
  return live;
}

Driver* GetDriver() { return Layer().CurrentDriver(); }

void ResetLayer() { Layer().Reset(); }

LiveObjects CountLiveObjects() { return Layer().CountLive(); }

}  // namespace quill
