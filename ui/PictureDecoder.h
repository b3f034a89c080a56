// Decoding a picture box's bytes: the PNG of the background picture and the 24-bit BMP of a
// capture. Pure functions of the bytes; a failure gives no image, never a crash.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

enum class PictureFormat { Unknown, Bmp, Png };

// Recognises the format from the first 8 bytes; fewer than 8 bytes are not recognised.
PictureFormat RecognisePicture(const uint8_t* bytes, size_t size);

// A PNG read in libpng's two steps: the header when it is made, so that the caller can provide the
// memory the pixels go to, then the pixels. The record is freed with the reader in every case.
class PngReader {
 public:
  PngReader(const uint8_t* bytes, size_t size);
  ~PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // The header was read and the picture is of a size the box accepts.
  bool Ok() const { return ok_; }
  int Width() const;
  int Height() const;
  // Whether the file has an alpha channel (or a transparent colour): without one, every pixel is
  // opaque and nothing needs laying over the background.
  bool HasAlpha() const;
  // Blue, green, red, alpha per pixel into `rows` (top row first, `stride` bytes apart). Only once.
  bool ReadBgra(uint8_t* rows, ptrdiff_t stride);

 private:
  struct Record;
  Record* image_;
  bool ok_ = false;
};

// A whole PNG decoded into memory of its own: blue, green, red, alpha per pixel, rows packed top
// row first.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
std::optional<DecodedImage> DecodePng(const uint8_t* bytes, size_t size);

// The rows of a 24-bit BMP where they lie in its bytes: nothing is copied. `height` is signed as
// in the file (positive: the first row stored is the bottom one); rows are padded to 4 bytes.
struct BmpRows {
  int width = 0;
  int height = 0;
  const uint8_t* rows = nullptr;
};
std::optional<BmpRows> DecodeBmp(const uint8_t* bytes, size_t size);

// Lays every pixel that is not fully opaque over the background colour, in place, with
// BlendChannel; the alpha bytes stay. `pixels` holds `count` pixels of blue, green, red, alpha.
void LayOverBackground(uint8_t* pixels, size_t count, COLORREF background);

// One colour channel of a PNG pixel that is not fully opaque, laid over the background channel:
// v * (a * k) + b * (1 - a * k) in double precision with k the single-precision 1/255,
// truncated toward zero and limited to 0..255.
uint8_t BlendChannel(uint8_t value, uint8_t alpha, uint8_t background);
