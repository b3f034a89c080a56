#include "ui/PixelRecord.h"

#include <cstring>
#include <limits>

#include "base/BmpLayout.h"
#include "ui/RecordHash.h"

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'M', 'P', 'X'};
constexpr uint32_t kVersion = 1;

// The folders above the record, each made in turn where it is missing.
const char* const kFolders[] = {
    "C:\\Users\\Administrator\\AppData",
    "C:\\Users\\Administrator\\AppData\\Local",
    "C:\\Users\\Administrator\\AppData\\Local\\Quillmark",
};

void WriteLe64(uint8_t* p, uint64_t v) {
  bmp::WriteLe32(p, static_cast<uint32_t>(v));
  bmp::WriteLe32(p + 4, static_cast<uint32_t>(v >> 32));
}

uint64_t ReadLe64(const uint8_t* p) { return bmp::ReadLe32(p) | static_cast<uint64_t>(bmp::ReadLe32(p + 4)) << 32; }

}  // namespace

PixelRecord::PixelRecord(const uint8_t* png, size_t pngSize, COLORREF background, int width, int height)
    : pngSize_(pngSize), pngHash_(RecordHash(png, pngSize)), background_(background), width_(width), height_(height) {}

void PixelRecord::MakeHeader(uint8_t* header, uint64_t checksum) const {
  std::memset(header, 0, pixel_record::kHeaderSize);
  std::memcpy(header, kMagic, sizeof kMagic);
  bmp::WriteLe32(header + 4, kVersion);
  bmp::WriteLe32(header + 8, static_cast<uint32_t>(width_));
  bmp::WriteLe32(header + 12, static_cast<uint32_t>(height_));
  WriteLe64(header + 16, pngSize_);
  WriteLe64(header + 24, pngHash_);
  bmp::WriteLe32(header + 32, background_);
  WriteLe64(header + pixel_record::kChecksumOffset, checksum);
}

bool PixelRecord::Read(uint8_t* pixels) const {
  // Sharing reads only: a record being replaced by another start is not read half way, and the
  // open never waits for anything (CreateFileA opens only regular files, without following links).
  HANDLE file = CreateFileA(pixel_record::kFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool ok = ReadOpen(file, pixels);
  CloseHandle(file);
  return ok;
}

bool PixelRecord::ReadOpen(HANDLE file, uint8_t* pixels) const {
  // The size first: a file of any other size (cut short, grown, or huge) is not read at all.
  const size_t pixelBytes = PixelBytes();
  LARGE_INTEGER size{};
  if (pixelBytes > std::numeric_limits<DWORD>::max() || !GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
      static_cast<uint64_t>(size.QuadPart) != pixel_record::kHeaderSize + pixelBytes)
    return false;
  uint8_t header[pixel_record::kHeaderSize];
  uint8_t expected[pixel_record::kHeaderSize];
  DWORD got = 0;
  if (!ReadFile(file, header, sizeof header, &got, nullptr) || got != sizeof header) return false;
  MakeHeader(expected, 0);
  if (std::memcmp(header, expected, pixel_record::kChecksumOffset) != 0) return false;
  if (!ReadFile(file, pixels, static_cast<DWORD>(pixelBytes), &got, nullptr) || got != pixelBytes) return false;
  return RecordHash(pixels, pixelBytes) == ReadLe64(header + pixel_record::kChecksumOffset);
}

void PixelRecord::Write(const uint8_t* pixels) const {
  const size_t pixelBytes = PixelBytes();
  if (pixelBytes > std::numeric_limits<DWORD>::max()) return;
  // A folder that is there already is the usual case; one that cannot be made shows in the open.
  for (const char* folder : kFolders) CreateDirectoryA(folder, nullptr);
  HANDLE file = CreateFileA(pixel_record::kFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  uint8_t header[pixel_record::kHeaderSize];
  MakeHeader(header, RecordHash(pixels, pixelBytes));
  DWORD written = 0;
  // A write that fails leaves the name as it was when the handle is closed.
  if (WriteFile(file, header, sizeof header, &written, nullptr))
    WriteFile(file, pixels, static_cast<DWORD>(pixelBytes), &written, nullptr);
  CloseHandle(file);
}
