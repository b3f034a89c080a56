// The headless driver's in-memory screen: composition of the presented windows over the desktop
// colour, their pixels, and PNG dumps of the screen or of one window.
//
// Sections: [screen]
#include "quill/headless.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Image.h"
#include "core/Surface.h"
#include "windows.h"

namespace quill {

namespace {

// Each pixel's bits 16–23, 8–15 and 0–7 become the R, G and B bytes, and the top byte is dropped.
// For example, 0x00112233 is written as 11 22 33. It returns false for an empty size or when
// libpng fails.
bool WritePng(const std::string& path, const uint32_t* bgrx, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    rgb[i * 3] = (bgrx[i] >> 16) & 0xFF;
    rgb[i * 3 + 1] = (bgrx[i] >> 8) & 0xFF;
    rgb[i * 3 + 2] = bgrx[i] & 0xFF;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Rows are packed at width * 3 bytes, with no colormap.
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

// [screen] ----------------------------------------------------------------------------------------

void HeadlessDriver::ComposeScreen() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The composed screen is cached. It is rebuilt only when marked stale or when it has never been
  // built.
  if (!screenStale_ && !screen_.empty()) return;
  screen_.assign(static_cast<size_t>(screenWidth_) * screenHeight_, PixelFromColor(desktopColour_));
  std::vector<const Presented*> order;
  // Hidden windows, minimised windows and windows with no presented pixels are left out, so only
  // the desktop colour shows where they are.
  for (auto& [hwnd, p] : windows_)
    if (p.info.visible && !p.info.minimized && !p.pixels.empty()) order.push_back(&p);
  // Back to front: the largest Z index first.
  std::sort(order.begin(), order.end(),
            [](const Presented* a, const Presented* b) { return a->info.zOrder > b->info.zOrder; });
  // Each window is copied at its windowRect's top-left, clipped one pixel at a time, and later
  // windows overwrite earlier ones. For example, at left -10 a window's first ten columns are
  // skipped.
  for (const Presented* p : order) {
    const RECT& r = p->info.windowRect;
    for (int y = 0; y < p->height; ++y) {
      int sy = r.top + y;
      if (sy < 0 || sy >= screenHeight_) continue;
      for (int x = 0; x < p->width; ++x) {
        int sx = r.left + x;
        if (sx < 0 || sx >= screenWidth_) continue;
        screen_[static_cast<size_t>(sy) * screenWidth_ + sx] = p->pixels[static_cast<size_t>(y) * p->width + x];
      }
    }
  }
  screenStale_ = false;
}

COLORREF HeadlessDriver::ScreenPixel(int x, int y) {
  // ComposeScreen takes and releases the lock itself, and std::mutex is not recursive, so the lock
  // can only be taken after it returns.
  ComposeScreen();
  std::lock_guard<std::mutex> lock(mutex_);
  if (x < 0 || y < 0 || x >= screenWidth_ || y >= screenHeight_) return CLR_INVALID;
  return ColorFromPixel(screen_[static_cast<size_t>(y) * screenWidth_ + x]);
}

COLORREF HeadlessDriver::WindowPixel(HWND hwnd, int x, int y) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return CLR_INVALID;
  const Presented& p = it->second;
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return CLR_INVALID;
  return ColorFromPixel(p.pixels[static_cast<size_t>(y) * p.width + x]);
}

bool HeadlessDriver::HasTopLevel(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  return windows_.count(hwnd) != 0;
}

TopLevelInfo HeadlessDriver::TopLevel(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = windows_.find(hwnd);
  // An unknown window yields a default-constructed TopLevelInfo.
  return it == windows_.end() ? TopLevelInfo{} : it->second.info;
}

bool HeadlessDriver::DumpScreenPng(const std::string& path) {
  ComposeScreen();
  std::lock_guard<std::mutex> lock(mutex_);
  return WritePng(path, screen_.data(), screenWidth_, screenHeight_);
}

bool HeadlessDriver::DumpWindowPng(HWND hwnd, const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = windows_.find(hwnd);
  if (it == windows_.end()) return false;
  // This dumps the window's own presented pixels, not the composed screen, so overlapping windows
  // do not show.
  return WritePng(path, it->second.pixels.data(), it->second.width, it->second.height);
}

void HeadlessDriver::DumpFrameIfAsked() {
  if (dumpFolder_.empty()) return;
  char name[32];
  int frame;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The counter advances only while a folder is set. Names run frame-00000.png, frame-00001.png,
    // and so on, padded to five digits.
    frame = dumpCounter_++;
  }
  std::snprintf(name, sizeof name, "/frame-%05d.png", frame);
  DumpScreenPng(dumpFolder_ + name);
}

}  // namespace quill
