#include "core/Layer.h"

#include <algorithm>
#include <vector>

namespace quill {

namespace {

struct LayerState {
  std::unique_ptr<Driver> driver;
  std::vector<const LayerModule*> modules;
};

LayerState& State() {
  static LayerState state;
  return state;
}

}  // namespace

void RegisterModule(const LayerModule* module) {
  auto& mods = State().modules;
  if (std::find(mods.begin(), mods.end(), module) != mods.end()) return;
  // Kept in reset order, so that neither a reset nor a count depends on which module a test
  // happened to use first.
  auto at = std::upper_bound(mods.begin(), mods.end(), module,
                             [](const LayerModule* a, const LayerModule* b) { return a->order < b->order; });
  mods.insert(at, module);
}

Driver* CurrentDriver() { return State().driver.get(); }

void InstallDriver(std::unique_ptr<Driver> driver) { State().driver = std::move(driver); }

Driver* GetDriver() { return CurrentDriver(); }

void ResetLayer() {
  // In LayerOrder: windows first (with their controls' state), then DCs and drawing objects,
  // icons, and files last. The driver goes after everything that
  // may still tell it about a window.
  auto mods = State().modules;
  for (const LayerModule* m : mods) m->reset();
  State().driver.reset();
}

LiveObjects CountLiveObjects() {
  LiveObjects live;
  for (const LayerModule* m : State().modules) m->count(live);
  return live;
}

}  // namespace quill
