// The process heap's part of the layer's context: every block HeapAlloc handed out, with its
// size, so HeapFree and HeapSize can answer for any pointer without reading memory around it.
// quill::ResetLayer frees the blocks still out, as the end of a process would; a block freed after
// that is one the heap does not know, and HeapFree refuses it instead of freeing it twice.
#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>

#include "core/Layer.h"

namespace quill::kernel {

struct HeapState : LayerPart {
  static constexpr LayerOrder kOrder = LayerOrder::Heap;
  void CountLive(LiveObjects&) const override {}
  ~HeapState() override;

  // Blocks are freed on whichever thread lets go of them last (a test thread may release a copy
  // the user-interface thread made), so the record is shared under a lock.
  std::mutex mutex;
  std::unordered_map<const void*, size_t> sizes;
};

}  // namespace quill::kernel
