// The layer's own controls, outside the platform's API: choosing the driver, resetting state
// between tests, and counting live objects and misuse reports so tests can prove nothing leaks
// and nothing was called the wrong way.
#pragma once

#include <cstddef>
#include <memory>

namespace quill {

class Driver;

// Installs the driver the layer talks to, before any window is made. Nothing is chosen by default:
// the program installs the SDL driver, tests and benchmarks install the headless one. It changes
// nothing else in the process (the process heap's allocator settings are made by GetProcessHeap).
void SetDriver(std::unique_ptr<Driver> driver);
Driver* GetDriver();

// Destroys every window, device context, GDI object, icon and open file, then the driver:
// a clean slate for the next test.
void ResetLayer();

struct LiveObjects {
  size_t windows = 0;
  size_t dcs = 0;
  size_t gdiObjects = 0;  // brushes, bitmaps, fonts, palettes created by the program (stock objects excluded)
  size_t icons = 0;
  size_t files = 0;
};
LiveObjects CountLiveObjects();

// How many misuse reports the layer has made since the process started or the last
// ResetMisuseCount: calls given a handle that names no live object of its kind, and paired calls
// out of balance (BeginPaint/EndPaint, GetDC/ReleaseDC, CreateCompatibleDC/DeleteDC, an object
// selected into a DC and not selected out again before the DC or the object goes). ResetLayer
// leaves the count alone, so a test can read it after its program has ended.
size_t CountMisuseReports();
void ResetMisuseCount();

}  // namespace quill
