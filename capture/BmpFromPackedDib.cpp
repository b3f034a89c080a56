#include "capture/BmpFromPackedDib.h"

#include <cstring>

#include "base/SharedHeap.h"
#include "base/BmpLayout.h"

namespace {

// Bytes between the info header and the pixel array: the colour table (one 4-byte entry per
// colour used, or the full palette of a bit count up to 8 when the count is 0), or the three
// colour masks of a BI_BITFIELDS bitmap that has the plain 40-byte header.
uint64_t BytesBeforePixels(const uint8_t* block, uint32_t headerSize) {
  uint32_t bitCount = bmp::ReadLe16(block + bmp::kInfoBitCount);
  uint64_t entries = bmp::ReadLe32(block + bmp::kInfoClrUsed);
  if (entries == 0 && bitCount >= 1 && bitCount <= 8) entries = uint64_t{1} << bitCount;
  uint64_t masks = 0;
  if (headerSize == bmp::kInfoHeaderSize && bmp::ReadLe32(block + bmp::kInfoCompression) == bmp::kCompressionBitfields)
    masks = 12;
  return 4 * entries + masks;
}

}  // namespace

namespace {

// Writes the 14-byte file header for the packed bitmap at `block` into `header`; false when the
// block cannot be serialised safely.
bool WriteFileHeader(uint8_t* header, const uint8_t* block, size_t length) {
  if (!block || length < bmp::kInfoHeaderSize) return false;
  uint32_t headerSize = bmp::ReadLe32(block + bmp::kInfoSize);
  if (headerSize < bmp::kInfoHeaderSize || headerSize > length) return false;
  uint64_t fileSize = uint64_t{bmp::kFileHeaderSize} + length;
  uint64_t pixelOffset = bmp::kFileHeaderSize + uint64_t{headerSize} + BytesBeforePixels(block, headerSize);
  if (fileSize > UINT32_MAX || pixelOffset > fileSize) return false;
  header[0] = 'B';
  header[1] = 'M';
  bmp::WriteLe32(header + 2, static_cast<uint32_t>(fileSize));
  bmp::WriteLe32(header + 6, 0);  // the two reserved words
  bmp::WriteLe32(header + 10, static_cast<uint32_t>(pixelOffset));
  return true;
}

}  // namespace

ImageBytes BmpFromPackedDib(const uint8_t* block, size_t length) {
  uint8_t header[bmp::kFileHeaderSize];
  if (!WriteFileHeader(header, block, length)) return ImageBytes();
  auto* bytes = static_cast<uint8_t*>(TryAllocBlock(bmp::kFileHeaderSize + length));
  if (!bytes) return ImageBytes();
  std::memcpy(bytes, header, bmp::kFileHeaderSize);
  std::memcpy(bytes + bmp::kFileHeaderSize, block, length);
  return ImageBytes::Adopt(bytes, bmp::kFileHeaderSize + length);
}

ImageBytes BmpAroundPackedDib(uint8_t* file, size_t length) {
  if (!file) return ImageBytes();
  if (length < bmp::kFileHeaderSize || !WriteFileHeader(file, file + bmp::kFileHeaderSize, length - bmp::kFileHeaderSize)) {
    FreeBlock(file);
    return ImageBytes();
  }
  return ImageBytes::Adopt(file, length);
}
