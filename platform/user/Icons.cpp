// Icons made from PNG resources, drawn alpha-blended.
#include "user/Icons.h"

#include <utility>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/Handles.h"
#include "core/Diagnostics.h"
#include "core/Layer.h"
#include "kernel/OutOfMemory.h"
#include "gdi/GdiState.h"
#include "gdi/Scale.h"
#include "windows.h"

namespace quill::user {

namespace {

HandleTable<Icon>& Icons() { return Layer().Get<IconTable>().table; }

// libpng's simple API needs the struct zeroed and its version set before reading the header. The
// size check runs before anything is allocated, so the largest image kept is 1024 x 1024 pixels, 4
// MiB as 32-bit BGRA. A zero side is rejected as well. Each failure path frees the image before
// returning false.
bool DecodePng(const uint8_t* bytes, size_t size, Icon* out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
  // Setting the format between begin and finish makes libpng convert whatever the file holds
  // (grey, palette, RGB) into BGRA.
  image.format = PNG_FORMAT_BGRA;
  if (image.width == 0 || image.height == 0 || image.width > 1024 || image.height > 1024) {
    png_image_free(&image);
    return false;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  // Passing a row stride of 0 tells libpng that rows are packed at width x 4 bytes. That matches
  // the vector sized width * height just above.
  bool ok = png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

const Icon* IconOf(HICON icon) {
  return Icons().Get(reinterpret_cast<uintptr_t>(icon));
}

// When the size is unchanged, a plain copy comes back. Otherwise the source is wrapped as a Bgra32
// view with a stride of sw * 4. It is scaled into a zeroed dw x dh buffer, through a canvas
// clipped to the whole output.
PixelVector ScaleBgra(const PixelVector& src, int sw, int sh, int dw, int dh) {
  if (sw == dw && sh == dh) return src;
  PixelBuffer out;
  out.width = dw;
  out.height = dh;
  out.format = PixelFormat::Bgra32;
  out.pixels.assign(static_cast<size_t>(dw) * dh, 0);
  ImageView from;
  from.pixels = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(src.data()));
  from.width = sw;
  from.height = sh;
  from.stride = static_cast<ptrdiff_t>(sw) * 4;
  from.format = PixelFormat::Bgra32;
  gdi::Canvas canvas(out.View(), POINT{0, 0}, RectSet(RECT{0, 0, dw, dh}));
  gdi::ScaleStraightAlpha(from, canvas);
  return std::move(out.pixels);
}

// The big icon is the source, or the small one when the big handle names none. With neither, the
// result is empty. Example: big is 32x32 decoded from a 256x256 PNG, small is 16x16. Then 16 takes
// small's pixels, 32 takes big's pixels, and 48 is scaled from the 256x256 original.
std::vector<TopLevelInfo::Icon> DesktopIcons(HICON big, HICON small) {
  const Icon* source = IconOf(big) ? IconOf(big) : IconOf(small);
  if (!source) return {};
  const Icon* exactSmall = IconOf(small);
  std::vector<TopLevelInfo::Icon> sizes;
  for (int size : {16, 32, 48}) {
    TopLevelInfo::Icon out;
    out.size = size;
    PixelVector pixels;
    if (exactSmall && exactSmall->width == size && exactSmall->height == size) {
      pixels = exactSmall->pixels;
    } else if (source->width == size && source->height == size) {
      pixels = source->pixels;
    } else if (!source->sourcePixels.empty()) {
      pixels = ScaleBgra(source->sourcePixels, source->sourceWidth, source->sourceHeight, size, size);
    } else {
      pixels = ScaleBgra(source->pixels, source->width, source->height, size, size);
    }
    out.pixels.assign(pixels.begin(), pixels.end());
    sizes.push_back(std::move(out));
  }
  return sizes;
}

// The icon is rescaled on every call; no scaled copy is kept between draws.
void DrawIconOnCanvas(gdi::Canvas& canvas, const Icon& icon, int x, int y, int cx, int cy) {
  PixelVector pixels = ScaleBgra(icon.pixels, icon.width, icon.height, cx, cy);
  ImageView view;
  view.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  view.width = cx;
  view.height = cy;
  view.stride = static_cast<ptrdiff_t>(cx) * 4;
  view.format = PixelFormat::Bgra32;
  canvas.BlendImage(x, y, view);
}

}  // namespace quill::user

using namespace quill::user;

// Inputs under 8 bytes are refused before decoding. A zero cx or cy with LR_DEFAULTSIZE takes the
// system icon metric. Any size still not positive takes the PNG's own, so a 48x48 PNG with cx = cy
// = 0 gives 48x48. Sizes over 256 fail. The decoded image moves into sourcePixels for
// DesktopIcons.
static HICON CreateIconFromResourceExUnguarded(LPBYTE bits, DWORD size, BOOL, DWORD, int cx, int cy, UINT flags) {
  if (!bits || size < 8) return nullptr;
  Icon decoded;
  if (!DecodePng(bits, size, &decoded)) return nullptr;
  if (cx == 0 && (flags & LR_DEFAULTSIZE)) cx = GetSystemMetrics(SM_CXICON);
  if (cy == 0 && (flags & LR_DEFAULTSIZE)) cy = GetSystemMetrics(SM_CYICON);
  if (cx <= 0) cx = decoded.width;
  if (cy <= 0) cy = decoded.height;
  if (cx > 256 || cy > 256) return nullptr;
  auto icon = std::make_unique<Icon>();
  icon->width = cx;
  icon->height = cy;
  icon->pixels = ScaleBgra(decoded.pixels, decoded.width, decoded.height, cx, cy);
  icon->sourceWidth = decoded.width;
  icon->sourceHeight = decoded.height;
  icon->sourcePixels = std::move(decoded.pixels);
  return reinterpret_cast<HICON>(Icons().Add(std::move(icon)));
}

namespace {

// An icon handle a program passed in; one that names no icon is reported.
bool ReportUnlessIcon(HICON handle) {
  // A null handle gives false without a report. A handle naming an icon gives true. Anything else
  // is reported and gives false.
  if (IconOf(handle) || !handle) return handle != nullptr;
  quill::ReportMisuse("an icon handle that names no icon (destroyed, or not an icon's)");
  return false;
}

}  // namespace


HICON WINAPI CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL isIcon, DWORD version, int cx, int cy,
                                      UINT flags) {
  return quill::OrFailure<HICON>(nullptr, [&] { return CreateIconFromResourceExUnguarded(bits, size, isIcon, version, cx, cy, flags); });
}

BOOL WINAPI DestroyIcon(HICON icon) {
  if (!ReportUnlessIcon(icon)) return FALSE;
  return Icons().Remove(reinterpret_cast<uintptr_t>(icon)) ? TRUE : FALSE;
}

BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH flickerFree,
                       UINT flags) {
  if (!ReportUnlessIcon(handle) || !quill::gdi::DcArg(hdc)) return FALSE;
  const Icon* icon = IconOf(handle);
  if (flickerFree) return FALSE;  // drawing through an off-screen brush is not needed
  if (cx <= 0) cx = icon->width;
  if (cy <= 0) cy = icon->height;
  // Sizes are defaulted first. A call without DI_IMAGE still succeeds, drawing nothing.
  if (!(flags & DI_IMAGE)) return TRUE;
  quill::gdi::DcCanvas canvas(hdc);  // marks what the icon covered for presentation when it goes
  // A canvas that fails to open skips the drawing, but the call still returns TRUE.
  if (canvas.Ok()) DrawIconOnCanvas(*canvas, *icon, x, y, cx, cy);
  return TRUE;
}
