#include "ui/DecodeAhead.h"

#include <new>
#include <system_error>
#include <utility>

void DecodeAhead::Start(const uint8_t* bytes, size_t size) {
  Finish();
  handedOver_ = false;
  try {
    worker_ = std::thread([this, bytes, size] {
      // Nothing may leave the worker: an exception there would end the process. A decode that
      // runs out of memory is no decode, and the box decodes the picture itself.
      try {
        image_ = DecodePng(bytes, size);
      } catch (...) {
        image_.reset();
      }
    });
  } catch (const std::system_error&) {
    return;  // no thread to be had: the box decodes in place
  } catch (const std::bad_alloc&) {
    return;
  }
  bytes_ = bytes;
  size_ = size;
}

std::optional<DecodedImage> DecodeAhead::Take(const uint8_t* bytes, size_t size) {
  if (!bytes_ || bytes != bytes_ || size != size_) return std::nullopt;
  if (worker_.joinable()) worker_.join();
  bytes_ = nullptr;
  size_ = 0;
  std::optional<DecodedImage> image = std::move(image_);
  image_.reset();
  handedOver_ = image.has_value();
  return image;
}

void DecodeAhead::Finish() {
  if (worker_.joinable()) worker_.join();
  bytes_ = nullptr;
  size_ = 0;
  image_.reset();
}
