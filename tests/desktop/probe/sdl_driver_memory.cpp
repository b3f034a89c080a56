// The SDL driver when memory runs out: every call made while allocations fail gives its failure
// result (no frame presented, an empty clipboard) and lets no exception out into the layer; once
// memory is back, the driver asks for the lost frame again and presents it.
//
// Prints one line per check, "ok: ..." or "FAIL: ...", then "N passed, N failed" (the format of
// tests/desktop/support/checks.sh); exits 0 when all passed, 2 without a display.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "drivers/sdl/SdlDriver.h"

namespace {

bool failAllocations = false;
int passed = 0, failed = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
  (ok ? passed : failed)++;
}

}  // namespace

// Every allocation through new fails while failAllocations is set.
void* operator new(std::size_t size) {
  if (!failAllocations) {
    if (void* p = std::malloc(size ? size : 1)) return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  quill::SdlDriver driver;
  RECT screen{};
  if (!driver.Open(&screen)) return 2;

  const HWND main = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010));
  constexpr int kW = 200, kH = 150;
  quill::TopLevelInfo info;
  info.windowRect = RECT{100, 100, 100 + kW, 100 + kH};
  info.clientRect = info.windowRect;
  info.titleUtf8 = "Quillmark memory";
  Check(driver.CreateTopLevel(main, info), "the window is made");
  info.visible = true;
  driver.UpdateTopLevel(main, info);

  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH, 0x336699);
  quill::ImageView surface;
  surface.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  surface.width = kW;
  surface.height = kH;
  surface.stride = kW * 4;
  const std::vector<RECT> whole{RECT{0, 0, kW, kH}};
  std::vector<quill::InputEvent> events;
  events.reserve(64);
  driver.PumpInput(events, 0);
  driver.Present(main, surface, whole);

  bool escaped = false;
  const std::string copied(4096, 'x');  // too long to be copied without the heap
  const std::string other = copied + "y";
  driver.SetClipboardText(copied);
  std::string clip = "unchanged";
  failAllocations = true;
  try {
    driver.Present(main, surface, whole);
    clip = driver.GetClipboardText();
    driver.SetClipboardText(other);
    driver.PumpInput(events, 0);
    driver.UpdateTopLevel(main, info);
  } catch (...) {
    escaped = true;
  }
  failAllocations = false;
  Check(!escaped, "no exception leaves the driver while memory runs out");
  Check(clip.empty(), "the clipboard reads as empty when its text cannot be had");
  Check(driver.GetClipboardText() == copied, "and keeps what it had when a new text cannot be had");

  // The frame that was lost comes back as a request for a whole frame.
  bool asked = false;
  const uint64_t deadline = driver.NowMs() + 5000;
  while (!asked && driver.NowMs() < deadline) {
    events.clear();
    driver.PumpInput(events, 200);
    for (const auto& e : events) asked = asked || (e.type == quill::InputEvent::Type::Expose && e.window == main);
  }
  Check(asked, "the lost frame is asked for again once memory is back");
  bool presented = true;
  try {
    driver.Present(main, surface, whole);
  } catch (...) {
    presented = false;
  }
  Check(presented, "and is presented");
  driver.DestroyTopLevel(main);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
