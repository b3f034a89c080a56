// A PNG decoded on a worker thread ahead of the picture box that shows it. The background
// picture's decode is most of the work of a start, and the window system's own start (the first
// window opens the display) is most of the rest; neither needs the other, so the shell starts the
// decode before it makes the main window and the box takes the pixels when it is made.
//
// Whatever goes wrong here only costs the time saved: a thread that cannot be started, a decode
// that fails or runs out of memory, bytes that are not the box's own; the box then decodes its
// picture itself, as it would without this. The worker touches nothing but the bytes it was given
// and memory of its own (never the shared heap), and is always joined before this object goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <thread>

#include "ui/PictureDecoder.h"

class DecodeAhead {
 public:
  DecodeAhead() = default;
  ~DecodeAhead() { Finish(); }
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // Starts decoding the PNG of `size` bytes at `bytes`, which must stay where they are until the
  // decode is taken or finished. A decode still running is finished first. When no thread can be
  // started, nothing is started.
  void Start(const uint8_t* bytes, size_t size);

  // The decoded image, when the decode started was of exactly these bytes (the same address and
  // size) and it succeeded: it waits for the worker and hands the image over, once. Otherwise
  // nothing, and a decode of other bytes is left running.
  std::optional<DecodedImage> Take(const uint8_t* bytes, size_t size);

  // Waits for the worker, if any, and drops whatever it made.
  void Finish();

  // Whether a decode was handed over by Take since the last Start.
  bool HandedOver() const { return handedOver_; }

 private:
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  std::thread worker_;
  // Written by the worker only, and read only once it has been joined.
  std::optional<DecodedImage> image_;
  bool handedOver_ = false;
};
