// The record of the background picture's decoded pixels, so that a later start copies them
// instead of decoding the PNG again (the decode is most of the work of a start).
//
// One file in the user's local application data folder on C:, written whole or not at all
// (CreateFileA with CREATE_ALWAYS puts a complete file in place when it is closed). It is the
// user's folder, and anything may lie at that name, so nothing in the file is trusted: only a
// regular file of exactly the size a record of this picture has is read, its header must name the
// same PNG bytes (their size and hash), the same size and the same background colour, and the
// pixels must match the checksum in the header. Anything else means the picture is decoded as if
// there were no record, and a fresh one is written. No failure, reading or writing, is shown.
//
// The layout, all numbers little-endian:
//   0  "QMPX"            8  width (u32)        16 PNG size (u64)     32 background (COLORREF)
//   4  version (u32)     12 height (u32)       24 PNG hash (u64)     36 zero (u32)
//   40 checksum of the pixels (u64)            48 the pixels: width * height * 4 bytes, blue,
//                                                 green, red, alpha, rows top first
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace pixel_record {
constexpr char kFileName[] = "C:\\Users\\Administrator\\AppData\\Local\\Quillmark\\background.pixels";
constexpr size_t kHeaderSize = 48;
constexpr size_t kChecksumOffset = 40;
}  // namespace pixel_record

class PixelRecord {
 public:
  // The record that belongs to these PNG bytes decoded to width x height pixels laid over
  // `background`. The PNG's bytes are hashed here, once.
  PixelRecord(const uint8_t* png, size_t pngSize, COLORREF background, int width, int height);

  // Fills `pixels` (width * height * 4 bytes) from the record on the drive. False when there is
  // none that checks out; `pixels` may then hold anything and must be decoded afresh.
  bool Read(uint8_t* pixels) const;
  // Writes the record of `pixels`, making its folders as needed.
  void Write(const uint8_t* pixels) const;

 private:
  size_t PixelBytes() const { return static_cast<size_t>(width_) * height_ * 4; }
  void MakeHeader(uint8_t* header, uint64_t checksum) const;
  bool ReadOpen(HANDLE file, uint8_t* pixels) const;

  uint64_t pngSize_, pngHash_;
  COLORREF background_;
  int width_, height_;
};
