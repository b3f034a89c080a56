// Bitmaps: screen-compatible (32-bit) bitmaps, and their exchange with device-independent rows
// (24-bit with rows padded to four bytes, or 32-bit; bottom-up for a positive height, top-down for
// a negative one).
#include <algorithm>
#include <cstring>
#include <limits>

#include "kernel/OutOfMemory.h"
#include "gdi/GdiState.h"
#include "windows.h"

using namespace quill;
using namespace quill::gdi;

namespace {

// Bitmaps beyond this many pixels are refused rather than risking an overflow or a huge allocation.
constexpr long long kMaxPixels = 1LL << 28;

// A black bitmap not yet behind a handle, so whatever fills it may fail without leaving one. Its
// pixels are cleared only when they are first read or partly drawn on (BitmapImage).
std::unique_ptr<GdiObject> MakeBitmap(int width, int height) {
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return nullptr;
  auto bm = std::make_unique<GdiObject>();
  bm->kind = ObjKind::Bitmap;
  bm->image.width = width;
  bm->image.height = height;
  bm->image.pixels.resize(static_cast<size_t>(width) * height);
  bm->blank = true;
  return bm;
}

HBITMAP Publish(std::unique_ptr<GdiObject> bm) {
  return bm ? reinterpret_cast<HBITMAP>(G().objects.Add(std::move(bm))) : nullptr;
}

HBITMAP NewBitmap(int width, int height) { return Publish(MakeBitmap(width, height)); }

size_t DibStride(int width, int bitCount) {
  return ((static_cast<size_t>(bitCount) * width + 31) / 32) * 4;
}

bool SupportedDib(const BITMAPINFOHEADER& h) {
  return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biWidth > 0 && h.biHeight != 0 &&
         h.biHeight != std::numeric_limits<LONG>::min() && h.biCompression == BI_RGB &&
         (h.biBitCount == 24 || h.biBitCount == 32) &&
         static_cast<long long>(h.biWidth) * (h.biHeight < 0 ? -h.biHeight : h.biHeight) <= kMaxPixels;
}

// The rows of a DIB as an image, top row first whichever order they are stored in: a bottom-up
// DIB is the same image with a negative stride.
ImageView DibView(uint8_t* bits, int width, int height, int bitCount, bool bottomUp) {
  const ptrdiff_t stride = static_cast<ptrdiff_t>(DibStride(width, bitCount));
  ImageView v;
  v.pixels = bottomUp ? bits + stride * (height - 1) : bits;
  v.width = width;
  v.height = height;
  v.stride = bottomUp ? -stride : stride;
  v.format = bitCount == 24 ? PixelFormat::Bgr24 : PixelFormat::Bgrx32;
  return v;
}

// A canvas over the whole of `image`.
Canvas Over(const ImageView& image) { return Canvas(image, POINT{0, 0}, RectSet(RECT{0, 0, image.width, image.height})); }

}  // namespace

static HBITMAP CreateCompatibleBitmapUnguarded(HDC hdc, int width, int height) {
  if (!DcOf(hdc) || width < 0 || height < 0) return nullptr;
  // A zero extent gives the smallest bitmap there is, as the platform does.
  if (width == 0 || height == 0) width = height = 1;
  return NewBitmap(width, height);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
  return quill::OrFailure<HBITMAP>(nullptr, [&] { return CreateCompatibleBitmapUnguarded(hdc, width, height); });
}

static HBITMAP CreateDIBitmapUnguarded(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, LPCVOID bits,
                                       const BITMAPINFO* info, UINT usage) {
  if ((hdc && !DcOf(hdc)) || !header || header->biWidth <= 0 || header->biHeight == 0 ||
      header->biHeight == std::numeric_limits<LONG>::min())
    return nullptr;
  int width = header->biWidth;
  int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (!(init & CBM_INIT)) return NewBitmap(width, height);
  if (!info || !bits || usage != DIB_RGB_COLORS || !SupportedDib(info->bmiHeader)) return nullptr;
  const BITMAPINFOHEADER& src = info->bmiHeader;
  std::unique_ptr<GdiObject> bm = MakeBitmap(width, height);
  if (!bm) return nullptr;
  const int srcHeight = src.biHeight < 0 ? -src.biHeight : src.biHeight;
  const ImageView from = DibView(static_cast<uint8_t*>(const_cast<void*>(bits)), src.biWidth, srcHeight,
                                 src.biBitCount, src.biHeight > 0);
  // Rows that cover the whole bitmap are copied over it without clearing it first.
  if (src.biWidth >= width && srcHeight >= height) bm->blank = false;
  Over(BitmapImage(*bm).View()).CopyFrom(0, 0, from);
  return Publish(std::move(bm));
}

HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, LPCVOID bits,
                              const BITMAPINFO* info, UINT usage) {
  return quill::OrFailure<HBITMAP>(nullptr, [&] { return CreateDIBitmapUnguarded(hdc, header, init, bits, info, usage); });
}

static int GetDIBitsUnguarded(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                              UINT usage) {
  GdiObject* bm = Obj(bitmap, ObjKind::Bitmap);
  if (!DcOf(hdc) || !bm || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (!bits) {
    // Only the header: a bit count of 0 asks for the bitmap's own format.
    if (h.biBitCount == 0) {
      h.biWidth = bm->image.width;
      h.biHeight = bm->image.height;
      h.biPlanes = 1;
      h.biBitCount = 32;
      h.biCompression = BI_RGB;
    }
    if (!SupportedDib(h)) return 0;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) * height);
    return height;
  }
  if (!SupportedDib(h)) return 0;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  bool bottomUp = h.biHeight > 0;
  size_t stride = DibStride(h.biWidth, h.biBitCount);
  int bpp = h.biBitCount / 8;
  h.biSizeImage = static_cast<DWORD>(stride * height);
  h.biPlanes = 1;
  // Scan lines count from the first row stored: the bottom row of a bottom-up DIB.
  const long long first = start, last = std::min<long long>(first + lines, height);
  if (first >= last) return 0;
  // 24-bit rows leave out the pixels' unused byte, so they may come straight from a window's
  // pixels a capture has not copied yet.
  const ImageView image = h.biBitCount == 24 ? BitmapPixelsToRead(*bm) : BitmapImage(*bm).View();
  const int count = static_cast<int>(last - first);
  const int top = static_cast<int>(bottomUp ? height - last : first);  // the bitmap row of the rows' first
  const ImageView rows = DibView(static_cast<uint8_t*>(bits), h.biWidth, count, h.biBitCount, bottomUp);
  Over(rows).CopyFrom(0, -top, image);
  // Pixels the bitmap does not have and the row's pad bytes are zero.
  const size_t columns = static_cast<size_t>(std::min(static_cast<int>(h.biWidth), bm->image.width)) * bpp;
  for (int y = 0; y < count; ++y) {
    const size_t written = top + y < bm->image.height ? columns : 0;
    std::memset(rows.Row(y) + written, 0, stride - written);
  }
  return count;
}

int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                     UINT usage) {
  return quill::OrFailure<int>(0, [&] { return GetDIBitsUnguarded(hdc, bitmap, start, lines, bits, info, usage); });
}

static HBITMAP CreateDIBSectionUnguarded(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section) {
  if (bits) *bits = nullptr;
  if ((hdc && !DcOf(hdc)) || !info || !bits || section || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // A top-down 32-bit DIB is laid out exactly as the layer keeps a bitmap, so the program's
  // pointer is the bitmap's own pixels; other layouts would need a copy at every use.
  if (!SupportedDib(h) || h.biBitCount != 32 || h.biHeight >= 0) return nullptr;
  std::unique_ptr<GdiObject> bm = MakeBitmap(h.biWidth, -h.biHeight);
  if (!bm) return nullptr;
  *bits = BitmapImage(*bm).pixels.data();
  return Publish(std::move(bm));
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD) {
  return quill::OrFailure<HBITMAP>(nullptr, [&] { return CreateDIBSectionUnguarded(hdc, info, usage, bits, section); });
}
