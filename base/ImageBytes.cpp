/*
 * CopyOf and TryCopyOf differ only in how they allocate; both return the empty value for null data
 * or zero size and hand the filled block to Adopt. Copy construction and copy assignment go
 * through CopyOf, so a copy can end the program when memory is short. The copy made for assignment
 * is moved into *this, which releases the old block.
 */
#include "base/ImageBytes.h"

#include <cstring>
#include <utility>

#include "base/SharedHeap.h"

ImageBytes ImageBytes::CopyOf(const void* data, size_t size) {
  if (!data || size == 0) return ImageBytes();
  auto* block = static_cast<uint8_t*>(AllocBlock(size));
  std::memcpy(block, data, size);
  return Adopt(block, size);
}

ImageBytes ImageBytes::TryCopyOf(const void* data, size_t size) {
  if (!data || size == 0) return ImageBytes();
  auto* block = static_cast<uint8_t*>(TryAllocBlock(size));
  if (!block) return ImageBytes();
  std::memcpy(block, data, size);
  return Adopt(block, size);
}

ImageBytes ImageBytes::Adopt(uint8_t* block, size_t size) {
  ImageBytes b;
  // A zero-size block is freed at once, so an empty value never owns memory; FreeBlock ignores
  // null.
  if (size == 0) {
    FreeBlock(block);
    return b;
  }
  b.data_ = block;
  b.size_ = size;
  return b;
}

ImageBytes::ImageBytes(const ImageBytes& other) : ImageBytes(CopyOf(other.data_, other.size_)) {}

ImageBytes::ImageBytes(ImageBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ImageBytes& ImageBytes::operator=(const ImageBytes& other) {
  if (this != &other) *this = CopyOf(other.data_, other.size_);
  return *this;
}

ImageBytes& ImageBytes::operator=(ImageBytes&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ImageBytes::Release() {
  FreeBlock(data_);
  data_ = nullptr;
  size_ = 0;
}
