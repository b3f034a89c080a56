// A plain image record: pixels, size, signed stride (negative for bottom-up rows) and format.
// Surfaces, bitmaps and DIBs are all described this way, so a bottom-up DIB needs no special case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace quill {

enum class PixelFormat : uint8_t {
  Bgrx32,  // 4 bytes a pixel: blue, green, red, unused (surfaces and screen-compatible bitmaps)
  Bgra32,  // 4 bytes a pixel with alpha
  Bgr24,   // 3 bytes a pixel
};

inline int BytesPerPixel(PixelFormat f) { return f == PixelFormat::Bgr24 ? 3 : 4; }

struct ImageView {
  uint8_t* pixels = nullptr;  // address of row 0 (the top row)
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;  // bytes from one row to the next one down; negative for bottom-up storage
  PixelFormat format = PixelFormat::Bgrx32;

  uint8_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
  uint32_t* Row32(int y) const { return reinterpret_cast<uint32_t*>(Row(y)); }
  bool Empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

// An allocator whose elements are left as they are when a vector grows by resize(n): pixels that
// are written whole before anything reads them (a bitmap a blit fills) are then written once
// instead of being cleared first. assign(n, value) and the other calls that name a value still
// set every element.
template <class T>
struct UninitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <class U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using PixelVector = std::vector<uint32_t, UninitAllocator<uint32_t>>;

// The pixels of one image, owned: four bytes a pixel, top row first, rows packed. Window surfaces,
// bitmaps and icons all keep their pixels in one of these.
struct PixelBuffer {
  PixelVector pixels;
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::Bgrx32;  // Bgra32 for icons

  ImageView View() {
    ImageView v;
    v.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    v.width = width;
    v.height = height;
    v.stride = static_cast<ptrdiff_t>(width) * 4;
    v.format = format;
    return v;
  }
};

}  // namespace quill
