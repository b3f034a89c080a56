/*
 * Runs the program on its own thread and passes control back and forth through HarnessLink, under
 * one mutex and condition variable. Each controller call first injects through the driver, then
 * Settle bumps the request count. It waits until Serve, which the user-interface thread calls when
 * it would wait, has parked with a parkedAt no older than that request and an empty closure queue,
 * or until the program has exited. RunOnUi queues closures for Serve to run. The destructor asks a
 * running program to quit and joins its thread.
 */
#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "quill/layer.h"
#include "windows.h"

namespace quill {

// driver_ is a plain pointer because SetDriver takes ownership; it stays valid until the
// destructor's ResetLayer.
ProgramHarness::ProgramHarness(int screenWidth, int screenHeight) {
  auto driver = std::make_unique<HeadlessDriver>(screenWidth, screenHeight);
  driver_ = driver.get();
  driver_->AttachInputWait(this);
  SetDriver(std::move(driver));
}

// Closures are popped one at a time and run with the lock released, because RunOnUi's wrapper
// locks the same mutex to set its flag. With the queue empty, the function returns at once when it
// may not wait or input is pending; a pending wake is consumed once and also returns.
void ProgramHarness::Serve(bool mayWait, const std::function<bool()>& inputPending) {
  for (;;) {
    std::function<void()> closure;
    {
      std::unique_lock<std::mutex> lock(link_.mutex);
      if (!link_.closures.empty()) {
        closure = std::move(link_.closures.front());
        link_.closures.pop_front();
      } else {
        if (!mayWait || inputPending()) return;
        if (link_.wake) {
          link_.wake = false;
          return;  // the clock moved: the caller looks at its timers again
        }
        // Idle: nothing queued, nothing to paint, no timer due. Park until the controller acts.
        link_.parked = true;
        // parkedAt lets Settle tell this idle from an earlier one: Settle's request makes requests
        // 5, this wait wakes, the loop runs and parks again with parkedAt 5, which satisfies it; a
        // park stamped 4 would not.
        link_.parkedAt = link_.requests;
        link_.cv.notify_all();
        uint64_t seen = link_.requests;
        // The predicate ignores spurious wakeups; only a new request resumes the thread.
        link_.cv.wait(lock, [&] { return link_.requests != seen; });
        link_.parked = false;
        continue;
      }
    }
    closure();
    // A closure may have posted or drawn something; let the caller look before waiting.
    mayWait = false;
  }
}

// The quit goes through RunOnUi, so it is posted on the program's own thread. If the program still
// has not ended after timeout_, joining would hang the run, so the process aborts. ResetLayer
// comes last, once the thread can no longer touch the layer.
ProgramHarness::~ProgramHarness() {
  if (thread_.joinable()) {
    if (!Exited()) {
      // Still running: ask its loop to end the way any program's loop ends.
      RunOnUi([] { PostQuitMessage(0); });
    }
    std::unique_lock<std::mutex> lock(link_.mutex);
    if (!link_.cv.wait_for(lock, timeout_, [&] { return link_.exited; })) {
      // The program ignores the quit request; the process cannot be saved from a hung thread.
      std::fprintf(stderr, "ProgramHarness: the program did not end\n");
      std::abort();
    }
    lock.unlock();
    thread_.join();
  }
  ResetLayer();
}

void ProgramHarness::Start(std::function<int()> program) {
  // exited and exitCode are set under the lock and announced, which ends the waits in Start,
  // Settle, ExitCode and the destructor.
  thread_ = std::thread([this, program = std::move(program)] {
    int code = program();
    std::lock_guard<std::mutex> lock(link_.mutex);
    link_.exited = true;
    link_.exitCode = code;
    link_.cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(link_.mutex);
  // No request number is needed here: the first park is the first idle.
  if (!link_.cv.wait_for(lock, timeout_, [&] { return link_.exited || link_.parked; }))
    ADD_FAILURE() << "the program did not become idle after starting";
}

// After exit nothing would ever park again, so this returns at once.
void ProgramHarness::Settle(bool wakeForClock) {
  std::unique_lock<std::mutex> lock(link_.mutex);
  if (link_.exited) return;
  // wake makes a parked thread return to its caller, which looks at its timers again, rather than
  // parking straight away.
  if (wakeForClock) link_.wake = true;
  uint64_t request = ++link_.requests;
  link_.cv.notify_all();
  if (!link_.cv.wait_for(lock, timeout_, [&] {
        return link_.exited || (link_.parked && link_.parkedAt >= request && link_.closures.empty());
      }))
    ADD_FAILURE() << "the program did not become idle again";
}

// Each input call injects first and settles second, so when it returns the program has handled the
// input.
void ProgramHarness::KeyDown(UINT vk) { driver_->KeyDown(vk); Settle(); }
void ProgramHarness::KeyUp(UINT vk) { driver_->KeyUp(vk); Settle(); }
void ProgramHarness::Key(UINT vk, unsigned modifiers) { driver_->Key(vk, modifiers); Settle(); }
void ProgramHarness::Type(const std::string& utf8) { driver_->Type(utf8); Settle(); }
void ProgramHarness::TypeKey(UINT vk, const std::string& utf8) { driver_->TypeKey(vk, utf8); Settle(); }
void ProgramHarness::Compose(const std::string& utf8, int cursor) { driver_->Compose(utf8, cursor); Settle(); }
void ProgramHarness::Commit(const std::string& utf8) { driver_->Commit(utf8); Settle(); }
void ProgramHarness::CancelComposition() { driver_->CancelComposition(); Settle(); }
void ProgramHarness::MouseMove(int x, int y) { driver_->MouseMove(x, y); Settle(); }
void ProgramHarness::MouseDown(int x, int y, int b) { driver_->MouseDown(x, y, b); Settle(); }
void ProgramHarness::MouseUp(int x, int y, int b) { driver_->MouseUp(x, y, b); Settle(); }
void ProgramHarness::Click(int x, int y, int b) { driver_->Click(x, y, b); Settle(); }
void ProgramHarness::AccessRequest(const InputEvent& request) { driver_->AccessRequest(request); Settle(); }
void ProgramHarness::DoubleClick(int x, int y) { driver_->DoubleClick(x, y); Settle(); }
void ProgramHarness::Deactivate() { driver_->Deactivate(); Settle(); }
void ProgramHarness::Activate(HWND hwnd) { driver_->Activate(hwnd); Settle(); }
void ProgramHarness::CloseRequest(HWND hwnd) { driver_->CloseRequest(hwnd); Settle(); }
void ProgramHarness::Minimize(HWND hwnd) { driver_->Minimize(hwnd); Settle(); }
void ProgramHarness::Restore(HWND hwnd) { driver_->Restore(hwnd); Settle(); }

void ProgramHarness::AdvanceTime(uint64_t ms) {
  driver_->AdvanceTime(ms);
  Settle(true);
}

// `done` is set under the mutex by the wrapper; once Settle sees an empty queue and a later park,
// the closure has run, unless the program ended first.
void ProgramHarness::RunOnUi(std::function<void()> closure) {
  bool done = false;
  {
    std::lock_guard<std::mutex> lock(link_.mutex);
    // After exit nothing drains the queue, so the closure is refused.
    if (link_.exited) {
      ADD_FAILURE() << "RunOnUi after the program ended";
      return;
    }
    link_.closures.push_back([closure = std::move(closure), &done, this] {
      closure();
      std::lock_guard<std::mutex> lock(link_.mutex);
      done = true;
    });
  }
  Settle();
  std::lock_guard<std::mutex> lock(link_.mutex);
  if (!done && !link_.exited) ADD_FAILURE() << "the closure did not run";
}

bool ProgramHarness::Exited() {
  std::lock_guard<std::mutex> lock(link_.mutex);
  return link_.exited;
}

// This wait uses the same condition variable the program thread notifies as it ends; on timeout
// the result is INT_MIN.
int ProgramHarness::ExitCode(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(link_.mutex);
  if (!link_.cv.wait_for(lock, timeout, [&] { return link_.exited; })) {
    ADD_FAILURE() << "the program is still running";
    return INT_MIN;
  }
  return link_.exitCode;
}

}  // namespace quill
