// The layer's state, in one object: the installed driver, the state of each part that holds
// objects behind handles (windows with their controls' state, DCs and drawing objects, icons,
// files, the process heap's blocks), and the few records that must outlast a reset.
// quill::ResetLayer destroys the parts and the driver in one fixed order; quill::CountLiveObjects
// asks each part what it still holds.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quill/driver.h"
#include "quill/layer.h"

namespace quill {

// The parts in the order a reset destroys them, whatever order they were first used in: the
// accessibility model first (it only remembers what it saw of the windows), then windows (each takes its control's state with it, and may name any object), then DCs and drawing
// objects, then icons (whose images are drawing objects' pixels), then files, and last the blocks
// the process heap handed out. The layer's start-up makes them in the reverse order, each before
// the parts that use it.
enum class LayerOrder { Access, Windows, Gdi, Icons, Files, Heap };
inline constexpr size_t kLayerParts = 6;

// The state one part keeps in the context. A part's state derives from this and names its place:
// `static constexpr LayerOrder kOrder = ...;`.
class LayerPart {
 public:
  virtual ~LayerPart() = default;
  virtual void CountLive(LiveObjects& into) const = 0;
};

class LayerContext {
 public:
  LayerContext() = default;
  LayerContext(const LayerContext&) = delete;
  LayerContext& operator=(const LayerContext&) = delete;
  ~LayerContext() { Reset(); }

  // The part's state, made on first use (a test of files alone never makes the window part).
  template <class T>
  T& Get() {
    std::unique_ptr<LayerPart>& slot = parts_[static_cast<size_t>(T::kOrder)];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

  Driver* CurrentDriver() const { return driver_.get(); }
  void InstallDriver(std::unique_ptr<Driver> driver) { driver_ = std::move(driver); }

  // Destroys every part in LayerOrder, then the driver, which goes after everything that may still
  // tell it about a window. The records below stay.
  void Reset();
  LiveObjects CountLive() const;

  // Records that outlast a reset, because what they guard spans runs:
  // - the first generation the next handle table of a kind gives out (see core/Handles.h), so a
  //   handle kept from before a reset never names an object made after it;
  // - the count of misuse reports, which a test reads after the reset that ends a program's run.
  uint32_t& TableGeneration(uint32_t kindSlot) { return tableGenerations_[kindSlot & 7]; }
  std::atomic<size_t>& MisuseReports() { return misuseReports_; }

 private:
  std::array<std::unique_ptr<LayerPart>, kLayerParts> parts_{};
  std::unique_ptr<Driver> driver_;
  std::array<uint32_t, 8> tableGenerations_{1, 1, 1, 1, 1, 1, 1, 1};
  // Read by a test thread while the user-interface thread of a program under test may report.
  std::atomic<size_t> misuseReports_{0};
};

// The process's one context, made on first use. At exit it is destroyed in ResetLayer's order.
inline LayerContext& Layer() {
  static LayerContext context;
  return context;
}

// The installed driver; nullptr before SetDriver.
inline Driver* CurrentDriver() { return Layer().CurrentDriver(); }

}  // namespace quill
