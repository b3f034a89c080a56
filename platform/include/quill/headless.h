// The headless driver: an in-memory desktop for tests and benchmarks.
//
// What it implements:
//   - a screen of a size the test chooses (1024 x 768 by default), composed on request from the
//     presented surfaces of the visible top-level windows in Z order over the desktop colour it
//     was made with;
//   - each top-level window's own presented pixels;
//   - injected input (keys, typed text, mouse, activation, close, minimise, restore), appended to
//     a pending list that the layer pumps; coordinates are screen points;
//   - a virtual clock that moves only when the test calls AdvanceTime, so timers fire on request;
//   - an in-memory clipboard and primary selection (UTF-8) and recorded message boxes (answered
//     OK at once);
//   - an input method scripted by the test: compositions (text and cursor), commits and
//     cancellations as input, and a count of the resets the layer asked of it;
//   - the pointer shape and the input method's caret rectangle, as last set;
//   - the accessible tree (quill/access.h), for a test to read on the user-interface thread, and
//     the requests of an assistive technology injected as input;
//   - PNG dumps of the screen or of one window; with the environment variable QUILL_HEADLESS_DUMP
//     naming a folder, every presentation also writes the screen there as a numbered PNG;
//   - a place for a whole-program harness to wait (InputWait, implemented by
//     tests/support/ProgramHarness.h). Without one the driver never blocks; a GetMessageA that would wait forever stops the test with a
//     message instead of hanging.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "quill/driver.h"
#include "win/base.h"

namespace quill {

// Modifier keys held around Key().
enum KeyModifier : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

struct RecordedMessageBox {
  std::string title;  // UTF-8
  std::string text;   // UTF-8
  UINT type = 0;
};

// Where the user-interface thread waits when a whole program runs on a thread of its own
// (tests/support/ProgramHarness.h implements it). The driver calls it at every pump; it may run
// work the test queued for that thread, and when `mayWait` holds and `inputPending` says nothing
// was injected, it blocks until the test injects something or moves the clock.
class InputWait {
 public:
  virtual ~InputWait() = default;
  virtual void Serve(bool mayWait, const std::function<bool()>& inputPending) = 0;
};

class HeadlessDriver : public Driver {
 public:
  explicit HeadlessDriver(int screenWidth = 1024, int screenHeight = 768,
                          COLORREF desktopColour = kDesktopColour);
  ~HeadlessDriver() override;

  // Driver
  const char* Name() const override { return "headless"; }
  bool Open(RECT* primaryScreen) override;
  bool CreateTopLevel(HWND hwnd, const TopLevelInfo& info) override;
  void UpdateTopLevel(HWND hwnd, const TopLevelInfo& info) override;
  void DestroyTopLevel(HWND hwnd) override;
  void Present(HWND hwnd, const ImageView& surface, const std::vector<RECT>& dirty) override;
  void PumpInput(std::vector<InputEvent>& out, int waitMs) override;
  uint64_t NowMs() override;
  std::string GetClipboardText() override;
  void SetClipboardText(const std::string& utf8) override;
  std::string GetPrimarySelection() override;
  void SetPrimarySelection(const std::string& utf8) override;
  void ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8, UINT type) override;
  void SetPointerShape(UINT standardCursor) override;
  void SetTextInputRect(HWND window, const RECT& screen) override;
  void ResetComposition() override;

  void OfferAccessibility(AccessModel& model) override { access_ = &model; }

  // The screen, composed from what was presented.
  void ComposeScreen();
  COLORREF ScreenPixel(int x, int y);  // CLR_INVALID outside the screen
  // A top-level window's own presented pixels, in window coordinates; CLR_INVALID when unknown.
  COLORREF WindowPixel(HWND hwnd, int x, int y);
  bool HasTopLevel(HWND hwnd);
  TopLevelInfo TopLevel(HWND hwnd);
  bool DumpScreenPng(const std::string& path);
  bool DumpWindowPng(HWND hwnd, const std::string& path);

  // Input. Each call appends events; the layer takes them at its next pump.
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  void Key(UINT vk, unsigned modifiers = 0);  // press and release, with modifiers held around it
  void Type(const std::string& utf8);         // one text event per character
  // A key that types, in the order a desktop reports it: the key-down, the text it typed (bound
  // to that key-down), the key-up.
  void TypeKey(UINT vk, const std::string& utf8);
  void MouseMove(int x, int y);
  void MouseDown(int x, int y, int button = 0);
  void MouseUp(int x, int y, int button = 0);
  void Click(int x, int y, int button = 0);
  void DoubleClick(int x, int y);  // two clicks with no time between them
  void Deactivate();  // the user switched to another application
  void Activate(HWND hwnd);
  void CloseRequest(HWND hwnd);
  void Minimize(HWND hwnd);
  void Restore(HWND hwnd);
  void MoveByDesktop(HWND hwnd, int clientX, int clientY);  // the desktop moved the window
  // The input method: its composition is now `utf8` with the cursor before character `cursor`
  // (-1: at the end); it commits `utf8`; it drops its composition (Esc while composing).
  void Compose(const std::string& utf8, int cursor = -1);
  void Commit(const std::string& utf8);
  void CancelComposition() { Compose(""); }

  // What an assistive technology asks (an InputEvent of an Access... type).
  void AccessRequest(const InputEvent& request) { Push(request); }

  // The accessible tree the layer offered; null before SetDriver. Read it on the user-interface
  // thread only; it keeps events once a test asks it to Listen.
  AccessModel* Accessibility() { return access_; }

  UINT PointerShape();    // the standard cursor number last set (0 before any)
  RECT TextInputRect();   // screen rectangle of the caret last reported
  HWND TextInputWindow();
  int CompositionResets();  // how often the layer asked the input method to drop its composition

  void AdvanceTime(uint64_t ms);
  std::vector<RecordedMessageBox> MessageBoxes();
  std::string Clipboard() { return GetClipboardText(); }
  std::string Primary() { return GetPrimarySelection(); }

  // Used by the program harness only: nullptr detaches it.
  void AttachInputWait(InputWait* wait);

 private:
  struct Presented {
    TopLevelInfo info;
    std::vector<uint32_t> pixels;  // Bgrx32
    int width = 0;
    int height = 0;
  };
  void Push(const InputEvent& e);
  void DumpFrameIfAsked();

  std::mutex mutex_;  // guards everything below (the harness may read from the test thread)
  int screenWidth_, screenHeight_;
  COLORREF desktopColour_;
  std::map<HWND, Presented> windows_;
  std::vector<uint32_t> screen_;
  bool screenStale_ = true;
  std::vector<InputEvent> pending_;
  uint64_t now_ = 0;
  std::string clipboard_;
  std::string primary_;
  UINT pointerShape_ = 0;
  RECT textInputRect_{0, 0, 0, 0};
  HWND textInputWindow_ = nullptr;
  int compositionResets_ = 0;
  std::vector<RecordedMessageBox> boxes_;
  std::string dumpFolder_;
  int dumpCounter_ = 0;
  InputWait* inputWait_ = nullptr;
  AccessModel* access_ = nullptr;
};

// Single-threaded tests: processes every message, input event and paint until nothing is left,
// then presents. Returns true when a WM_QUIT is waiting (it stays queued for the caller).
bool PumpUntilIdle();

}  // namespace quill
