// Handle tables: every object the layer hands out behind a handle lives here, owned by the table.
// A handle encodes a kind tag, a slot index and a generation, so a stale or foreign handle is
// recognised at the boundary and the call fails instead of touching freed memory.
//
// A stale handle must never name a live object again, or a program that keeps one by mistake
// would paint into another window's DC or delete another program part's brush. Three things see
// to that: the generation is 24 bits wide; a freed slot goes to the back of the free list, so it
// is reused only after every other free slot (first in, first out); and a slot whose generation
// has run out is retired for good instead of starting again at one. The index has a field of its
// own that Add checks against the table's capacity, so a large index can never spill into the
// generation or the kind. A table made again after quill::ResetLayer starts its generations past
// the last table of its kind (the layer context keeps that record across resets), so a handle kept
// from before the reset stays dead as well.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/Layer.h"

namespace quill {

enum class HandleKind : uint32_t {
  Window = 1,
  Dc = 2,
  GdiObject = 3,
  Icon = 4,
  File = 5,
  Menu = 6,
};

// The first generation the next table of a kind gives its slots: one past the highest any table
// of the kind has handed out in this process.
inline uint32_t& NextTableGeneration(HandleKind kind) { return Layer().TableGeneration(static_cast<uint32_t>(kind)); }

template <class T>
class HandleTable {
 public:
  static constexpr uint32_t kIndexBits = 24, kGenBits = 24;
  static constexpr uint32_t kMaxSlots = (1u << kIndexBits) - 1;  // index + 1 must fit its field

  // `capacity` bounds the number of slots (live, free and retired together); the default is all
  // the index field can express.
  explicit HandleTable(HandleKind kind, uint32_t capacity = kMaxSlots)
      : kind_(kind), capacity_(capacity < kMaxSlots ? capacity : kMaxSlots), firstGen_(NextTableGeneration(kind)) {}

  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // The next table of the kind starts past every generation this one handed out. Past the last
  // generation there is, it starts at one again: a handle would have to be kept through 2^24
  // generations of its kind to come back.
  ~HandleTable() {
    uint64_t after = NextTableGeneration(kind_);
    for (const Slot& s : slots_)  // a retired slot (0) handed out the last generation there is
      after = std::max<uint64_t>(after, s.generation == 0 ? uint64_t{kGenMask} + 1 : uint64_t{s.generation} + 1);
    NextTableGeneration(kind_) = after > kGenMask ? 1 : static_cast<uint32_t>(after);
  }

  // Takes ownership of obj and returns its handle value; 0 (and obj destroyed) when every slot
  // the table may have is in use.
  uintptr_t Add(std::unique_ptr<T> obj) {
    uint32_t index;
    if (freeHead_ < free_.size()) {
      index = free_[freeHead_++];
      if (freeHead_ == free_.size()) free_.clear(), freeHead_ = 0;
    } else if (slots_.size() < capacity_) {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back(Slot{nullptr, firstGen_});
      // Room for every slot on the free list, so that Remove never needs memory: a release that
      // ran out of it would lose the slot and miscount what is alive.
      free_.reserve(slots_.size());
    } else {
      return 0;
    }
    Slot& s = slots_[index];
    s.obj = std::move(obj);
    ++live_;
    return Encode(index, s.generation);
  }

  // The object behind a handle, or nullptr when the handle is stale, foreign or null.
  T* Get(uintptr_t handle) const {
    uint32_t index;
    if (!Decode(handle, &index)) return nullptr;
    return slots_[index].obj.get();
  }

  // Destroys the object; false when the handle does not name a live object.
  bool Remove(uintptr_t handle) {
    uint32_t index;
    if (!Decode(handle, &index)) return false;
    // Move out first so a destructor that looks the handle up again finds it gone.
    std::unique_ptr<T> doomed = std::move(slots_[index].obj);
    Slot& s = slots_[index];
    if (s.generation < kGenMask) {
      ++s.generation;
      // The queue lives in a vector with a moving head; when the vector is full its consumed
      // front is dropped, which frees room without allocating.
      if (free_.size() == free_.capacity() && freeHead_ > 0) {
        free_.erase(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(freeHead_));
        freeHead_ = 0;
      }
      free_.push_back(index);
    } else {
      s.generation = 0;  // retired: no handle decodes to generation 0, and the slot is never reused
    }
    --live_;
    doomed.reset();
    return true;
  }

  size_t Live() const { return live_; }

  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].obj) f(Encode(static_cast<uint32_t>(i), slots_[i].generation), *slots_[i].obj);
  }

  void Clear() {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i].obj) continue;
      Remove(Encode(static_cast<uint32_t>(i), slots_[i].generation));
    }
  }

 private:
  static constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;
  static constexpr uint32_t kGenMask = (1u << kGenBits) - 1;
  static constexpr uint32_t kKindShift = kIndexBits + kGenBits;
  static_assert(sizeof(uintptr_t) >= 8, "handles need 64 bits: index, generation and kind");

  struct Slot {
    std::unique_ptr<T> obj;
    uint32_t generation = 1;  // 1 .. kGenMask while in use; 0 once retired
  };

  uintptr_t Encode(uint32_t index, uint32_t gen) const {
    return (static_cast<uintptr_t>(kind_) << kKindShift) | (static_cast<uintptr_t>(gen) << kIndexBits) |
           (static_cast<uintptr_t>(index) + 1);
  }
  bool Decode(uintptr_t h, uint32_t* index) const {
    if (h == 0 || (h >> kKindShift) != static_cast<uintptr_t>(kind_)) return false;
    uint64_t i = h & kIndexMask;
    if (i == 0 || i > slots_.size()) return false;
    uint32_t gen = static_cast<uint32_t>((h >> kIndexBits) & kGenMask);
    const Slot& s = slots_[i - 1];
    if (gen == 0 || s.generation != gen || !s.obj) return false;
    *index = static_cast<uint32_t>(i - 1);
    return true;
  }

  HandleKind kind_;
  uint32_t capacity_;
  uint32_t firstGen_;  // of every new slot
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;  // slots to reuse, oldest first, from freeHead_ on
  size_t freeHead_ = 0;
  size_t live_ = 0;
};

}  // namespace quill
