// Runs a whole program (its real entry, with its real GetMessageA loop) on a user-interface thread
// of its own over the headless driver, and drives it from the test thread.
//
// Every controller call returns only once the program is idle again (its GetMessageA found no
// posted message, no input, nothing to paint and no due timer) or has ended. The test thread
// touches layer state only inside RunOnUi, which runs a closure on the user-interface thread at
// its next pump; the driver's pixels and records may be read between calls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "quill/headless.h"

namespace quill {

// The handoff between the test thread and the user-interface thread. Everything in it is guarded
// by `mutex`.
struct HarnessLink {
  std::mutex mutex;
  std::condition_variable cv;
  uint64_t requests = 0;  // bumped by the controller for every injection or closure
  uint64_t parkedAt = 0;  // the request count when the UI thread last went idle
  bool parked = false;
  bool wake = false;      // the controller changed something (the clock) that needs a look
  bool exited = false;
  int exitCode = 0;
  std::deque<std::function<void()>> closures;
};

class ProgramHarness : private InputWait {
 public:
  explicit ProgramHarness(int screenWidth = 1024, int screenHeight = 768);
  // Ends a program that is still running (by a quit request), joins its thread, resets the layer.
  ~ProgramHarness();

  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  // Installs the driver, starts `program` on the user-interface thread and waits until it is idle.
  void Start(std::function<int()> program);

  HeadlessDriver& Driver() { return *driver_; }

  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  void Key(UINT vk, unsigned modifiers = 0);
  void Type(const std::string& utf8);
  void TypeKey(UINT vk, const std::string& utf8);
  // The input method (HeadlessDriver::Compose, Commit, CancelComposition).
  void Compose(const std::string& utf8, int cursor = -1);
  void Commit(const std::string& utf8);
  void CancelComposition();
  void MouseMove(int x, int y);
  void MouseDown(int x, int y, int button = 0);
  void MouseUp(int x, int y, int button = 0);
  void Click(int x, int y, int button = 0);
  void DoubleClick(int x, int y);
  void Deactivate();
  void Activate(HWND hwnd);
  void CloseRequest(HWND hwnd);
  void Minimize(HWND hwnd);
  void Restore(HWND hwnd);
  void AdvanceTime(uint64_t ms);
  void AccessRequest(const InputEvent& request);
  void RunOnUi(std::function<void()> closure);

  bool Exited();
  // Waits for the program to end and returns its exit code; a program still running after the
  // timeout fails the test and gives INT_MIN.
  int ExitCode(std::chrono::milliseconds timeout = std::chrono::seconds(30));

 private:
  // InputWait, on the user-interface thread: runs the queued closures, and when it may wait and
  // nothing was injected, parks the thread and reports it idle until the controller acts.
  void Serve(bool mayWait, const std::function<bool()>& inputPending) override;
  // Wakes the user-interface thread for what was just injected and waits until it is idle again.
  void Settle(bool wakeForClock = false);

  HeadlessDriver* driver_ = nullptr;
  HarnessLink link_;
  std::thread thread_;
  std::chrono::milliseconds timeout_{std::chrono::seconds(30)};
};

}  // namespace quill
