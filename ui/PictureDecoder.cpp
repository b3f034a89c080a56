#include "ui/PictureDecoder.h"

#include <png.h>

#include <cmath>
#include <cstring>

#include "base/BmpLayout.h"

namespace {

// Pictures beyond this many pixels are refused before any memory is reserved for them.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

}  // namespace

PictureFormat RecognisePicture(const uint8_t* bytes, size_t size) {
  if (!bytes || size < 8) return PictureFormat::Unknown;
  if (bytes[0] == 0x42 && bytes[1] == 0x4D) return PictureFormat::Bmp;
  if (bytes[0] == 0x89 && bytes[1] == 0x50 && bytes[2] == 0x4E && bytes[3] == 0x47) return PictureFormat::Png;
  return PictureFormat::Unknown;
}

struct PngReader::Record {
  png_image image;
};

PngReader::PngReader(const uint8_t* bytes, size_t size) : image_(new Record) {
  png_image& image = image_->image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!bytes || size < 8 || !png_image_begin_read_from_memory(&image, bytes, size)) return;
  uint64_t pixels = static_cast<uint64_t>(image.width) * image.height;
  ok_ = image.width > 0 && image.height > 0 && pixels <= kMaxPixels;
}

PngReader::~PngReader() {
  png_image_free(&image_->image);
  delete image_;
}

int PngReader::Width() const { return static_cast<int>(image_->image.width); }
int PngReader::Height() const { return static_cast<int>(image_->image.height); }
bool PngReader::HasAlpha() const { return (image_->image.format & PNG_FORMAT_FLAG_ALPHA) != 0; }

bool PngReader::ReadBgra(uint8_t* rows, ptrdiff_t stride) {
  if (!ok_ || !rows) return false;
  ok_ = false;  // libpng reads the pixels once
  image_->image.format = PNG_FORMAT_BGRA;
  return png_image_finish_read(&image_->image, nullptr, rows, static_cast<png_int_32>(stride), nullptr) != 0;
}

std::optional<DecodedImage> DecodePng(const uint8_t* bytes, size_t size) {
  PngReader reader(bytes, size);
  if (!reader.Ok()) return std::nullopt;
  DecodedImage out;
  out.width = reader.Width();
  out.height = reader.Height();
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
  if (!reader.ReadBgra(out.pixels.data(), static_cast<ptrdiff_t>(out.width) * 4)) return std::nullopt;
  return out;
}

std::optional<BmpRows> DecodeBmp(const uint8_t* bytes, size_t size) {
  constexpr size_t kHeaders = bmp::kFileHeaderSize + bmp::kInfoHeaderSize;
  if (!bytes || size < kHeaders) return std::nullopt;
  const uint8_t* info = bytes + bmp::kFileHeaderSize;
  if (bmp::ReadLe32(info + bmp::kInfoCompression) != bmp::kCompressionRgb) return std::nullopt;
  if (bmp::ReadLe16(info + bmp::kInfoBitCount) != 24) return std::nullopt;  // the only kind this program makes
  uint32_t offset = bmp::ReadLe32(bytes + 10);
  if (offset < kHeaders || offset > size) return std::nullopt;
  int32_t width = static_cast<int32_t>(bmp::ReadLe32(info + bmp::kInfoWidth));
  int32_t height = static_cast<int32_t>(bmp::ReadLe32(info + bmp::kInfoHeight));
  if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
  uint64_t rows = height > 0 ? static_cast<uint64_t>(height) : static_cast<uint64_t>(-static_cast<int64_t>(height));
  if (static_cast<uint64_t>(width) * rows > kMaxPixels) return std::nullopt;
  uint64_t stride = static_cast<uint64_t>(bmp::RowStride24(width));
  if (stride * rows > size - offset) return std::nullopt;  // the rows run out
  return BmpRows{width, height, bytes + offset};
}

void LayOverBackground(uint8_t* pixels, size_t count, COLORREF background) {
  const uint8_t bb = GetBValue(background), bg = GetGValue(background), br = GetRValue(background);
  for (uint8_t* p = pixels; p < pixels + count * 4; p += 4) {
    const uint8_t a = p[3];
    if (a == 255) continue;
    p[0] = BlendChannel(p[0], a, bb);
    p[1] = BlendChannel(p[1], a, bg);
    p[2] = BlendChannel(p[2], a, br);
  }
}

uint8_t BlendChannel(uint8_t value, uint8_t alpha, uint8_t background) {
  const double k = static_cast<double>(1.0f / 255.0f);
  double share = alpha * k;
  double v = value * share + background * (1.0 - share);
  v = std::trunc(v);
  if (v < 0) return 0;
  if (v > 255) return 255;
  return static_cast<uint8_t>(v);
}
