// The headless driver: its making, the seam the layer calls, and its clock, clipboard and message
// boxes. The screen is in HeadlessScreen.cpp, the injected input in HeadlessInput.cpp; see
// quill/headless.h for what it implements.
//
// Sections: [driver seam] [clock, clipboard, message boxes]
#include "quill/headless.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Image.h"
#include "core/Surface.h"
#include "kernel/CodePage.h"
#include "windows.h"

namespace quill {

// A width or height below one is raised to one, so 0 x -5 becomes a 1 x 1 screen.
HeadlessDriver::HeadlessDriver(int screenWidth, int screenHeight, COLORREF desktopColour)
    : screenWidth_(std::max(screenWidth, 1)),
      screenHeight_(std::max(screenHeight, 1)),
      desktopColour_(desktopColour) {
  // Only a set, non-empty QUILL_HEADLESS_DUMP is taken as the dump folder.
  if (const char* dump = std::getenv("QUILL_HEADLESS_DUMP"); dump && *dump) dumpFolder_ = dump;
}

HeadlessDriver::~HeadlessDriver() = default;

// [driver seam] -----------------------------------------------------------------------------------

bool HeadlessDriver::Open(RECT* primaryScreen) {
  // Like every method below, this holds mutex_ for each read and write of the driver's state.
  std::lock_guard<std::mutex> lock(mutex_);
  *primaryScreen = RECT{0, 0, screenWidth_, screenHeight_};
  return true;
}

bool HeadlessDriver::CreateTopLevel(HWND hwnd, const TopLevelInfo& info) {
  std::lock_guard<std::mutex> lock(mutex_);
  // operator[] makes the window's record on first use.
  windows_[hwnd].info = info;
  screenStale_ = true;
  return true;
}

void HeadlessDriver::UpdateTopLevel(HWND hwnd, const TopLevelInfo& info) {
  std::lock_guard<std::mutex> lock(mutex_);
  windows_[hwnd].info = info;
  screenStale_ = true;
}

void HeadlessDriver::DestroyTopLevel(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  windows_.erase(hwnd);
  screenStale_ = true;
}

// Copies the surface into the window's own pixel store; rows are read as four bytes a pixel.
void HeadlessDriver::Present(HWND hwnd, const ImageView& surface, const std::vector<RECT>& dirty) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Presented& p = windows_[hwnd];
    // A size change replaces the whole store, so a list that covers only part of the window still
    // leaves no stale pixels.
    if (p.width != surface.width || p.height != surface.height) {
      p.width = surface.width;
      p.height = surface.height;
      p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0);
      // A new size means every pixel is new, whatever the dirty list says.
      for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width], surface.Row(y), p.width * 4u);
    } else {
      for (const RECT& d : dirty) {
        // Each dirty rectangle is cut to the window before copying; for a 40-pixel-wide window,
        // {-4, 10, 50, 20} becomes {0, 10, 40, 20} and copies 40 pixels on each of 10 rows.
        RECT r{std::max<LONG>(d.left, 0), std::max<LONG>(d.top, 0), std::min<LONG>(d.right, p.width),
               std::min<LONG>(d.bottom, p.height)};
        for (int y = r.top; y < r.bottom; ++y)
          std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width + r.left], surface.Row(y) + r.left * 4,
                      static_cast<size_t>(r.right - r.left) * 4);
      }
    }
    screenStale_ = true;
  }
  // Runs after the block above has released mutex_.
  DumpFrameIfAsked();
}

// [clock, clipboard, message boxes] ---------------------------------------------------------------

uint64_t HeadlessDriver::NowMs() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The clock is virtual: it starts where now_ starts and moves only through AdvanceTime.
  return now_;
}

void HeadlessDriver::AdvanceTime(uint64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Nothing here ties the clock to real time, so a test decides exactly when time passes.
  now_ += ms;
}

std::string HeadlessDriver::GetClipboardText() {
  std::lock_guard<std::mutex> lock(mutex_);
  return clipboard_;
}

void HeadlessDriver::SetClipboardText(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The clipboard and the primary selection are kept apart; setting one leaves the other
  // unchanged.
  clipboard_ = utf8;
}

std::string HeadlessDriver::GetPrimarySelection() {
  std::lock_guard<std::mutex> lock(mutex_);
  return primary_;
}

void HeadlessDriver::SetPrimarySelection(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  primary_ = utf8;
}

void HeadlessDriver::ShowMessageBox(const std::string& title, const std::string& text, UINT type) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The box is recorded in call order and nothing is shown, so the call returns at once.
  boxes_.push_back(RecordedMessageBox{title, text, type});
}

void HeadlessDriver::SetPointerShape(UINT standardCursor) {
  std::lock_guard<std::mutex> lock(mutex_);
  pointerShape_ = standardCursor;
}

void HeadlessDriver::SetTextInputRect(HWND window, const RECT& screen) {
  std::lock_guard<std::mutex> lock(mutex_);
  textInputWindow_ = window;
  textInputRect_ = screen;
}

void HeadlessDriver::ResetComposition() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts the calls; CompositionResets reads the count.
  ++compositionResets_;
}

int HeadlessDriver::CompositionResets() {
  std::lock_guard<std::mutex> lock(mutex_);
  return compositionResets_;
}

UINT HeadlessDriver::PointerShape() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pointerShape_;
}

RECT HeadlessDriver::TextInputRect() {
  std::lock_guard<std::mutex> lock(mutex_);
  return textInputRect_;
}

HWND HeadlessDriver::TextInputWindow() {
  std::lock_guard<std::mutex> lock(mutex_);
  return textInputWindow_;
}

std::vector<RecordedMessageBox> HeadlessDriver::MessageBoxes() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy is returned, so the caller can use the records after the lock is released.
  return boxes_;
}

}  // namespace quill
