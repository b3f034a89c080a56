// The headless driver's scripted input: events a test injects, handed to the layer at its next
// pump, and the place a whole-program harness waits.
//
// Sections: [input] [input wait]
#include "quill/headless.h"

#include <cstdio>
#include <cstdlib>

#include "kernel/CodePage.h"
#include "windows.h"

namespace quill {

// [input] -----------------------------------------------------------------------------------------

void HeadlessDriver::Push(const InputEvent& e) {
  // Every injector ends here. The lock lets a harness thread add events while the layer's thread
  // drains pending_ in PumpInput, and events keep the order in which they were pushed.
  std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(e);
}

void HeadlessDriver::KeyDown(UINT vk) {
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  e.vk = vk;
  Push(e);
}

void HeadlessDriver::KeyUp(UINT vk) {
  InputEvent e;
  e.type = InputEvent::Type::KeyUp;
  e.vk = vk;
  Push(e);
}

// Modifiers go down as Ctrl, Alt, Shift and come up in the reverse order, nested around the key.
// For example, Key(vk, kCtrl | kShift) queues Ctrl down, Shift down, vk down, vk up, Shift up,
// Ctrl up.
void HeadlessDriver::Key(UINT vk, unsigned modifiers) {
  if (modifiers & kCtrl) KeyDown(VK_CONTROL);
  if (modifiers & kAlt) KeyDown(VK_MENU);
  if (modifiers & kShift) KeyDown(VK_SHIFT);
  KeyDown(vk);
  KeyUp(vk);
  if (modifiers & kShift) KeyUp(VK_SHIFT);
  if (modifiers & kAlt) KeyUp(VK_MENU);
  if (modifiers & kCtrl) KeyUp(VK_CONTROL);
}

void HeadlessDriver::Type(const std::string& utf8) {
  for (char32_t c : cp936::Utf8ToUtf32(utf8)) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.codepoint = c;
    Push(e);
  }
}

// The text events sit between the key's down and up and carry byKey, so the layer binds them to
// that key-down instead of taking them as a commit.
void HeadlessDriver::TypeKey(UINT vk, const std::string& utf8) {
  KeyDown(vk);
  for (char32_t c : cp936::Utf8ToUtf32(utf8)) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.codepoint = c;
    e.byKey = true;
    Push(e);
  }
  KeyUp(vk);
}

namespace {

InputEvent Mouse(InputEvent::Type type, int x, int y, int button) {
  InputEvent e;
  e.type = type;
  e.screen = POINT{x, y};
  e.button = button;
  return e;
}

}  // namespace

void HeadlessDriver::MouseMove(int x, int y) { Push(Mouse(InputEvent::Type::MouseMove, x, y, 0)); }
void HeadlessDriver::MouseDown(int x, int y, int button) { Push(Mouse(InputEvent::Type::MouseDown, x, y, button)); }
void HeadlessDriver::MouseUp(int x, int y, int button) { Push(Mouse(InputEvent::Type::MouseUp, x, y, button)); }

void HeadlessDriver::Click(int x, int y, int button) {
  MouseMove(x, y);
  MouseDown(x, y, button);
  MouseUp(x, y, button);
}

// Two clicks at one place and one moment of the virtual clock: a double click by the layer's rule.
void HeadlessDriver::DoubleClick(int x, int y) {
  Click(x, y);
  Click(x, y);
}

static InputEvent WindowEvent(InputEvent::Type type, HWND hwnd) {
  InputEvent e;
  e.type = type;
  e.window = hwnd;
  return e;
}

void HeadlessDriver::Deactivate() { Push(WindowEvent(InputEvent::Type::Deactivate, nullptr)); }
void HeadlessDriver::Activate(HWND hwnd) { Push(WindowEvent(InputEvent::Type::Activate, hwnd)); }
void HeadlessDriver::CloseRequest(HWND hwnd) { Push(WindowEvent(InputEvent::Type::CloseRequest, hwnd)); }
void HeadlessDriver::Minimize(HWND hwnd) { Push(WindowEvent(InputEvent::Type::Minimize, hwnd)); }
void HeadlessDriver::Restore(HWND hwnd) { Push(WindowEvent(InputEvent::Type::Restore, hwnd)); }

// The given position travels in the event's screen field, like the mouse events' position.
void HeadlessDriver::MoveByDesktop(HWND hwnd, int clientX, int clientY) {
  InputEvent e;
  e.type = InputEvent::Type::Moved;
  e.window = hwnd;
  e.screen = POINT{clientX, clientY};
  Push(e);
}

void HeadlessDriver::Compose(const std::string& utf8, int cursor) {
  InputEvent e;
  e.type = InputEvent::Type::Composition;
  e.chars = cp936::Utf8ToUtf32(utf8);
  // A negative cursor puts it after the last character. For example, "ab" with -1 gives cursor 2,
  // counted in code points, not bytes.
  e.cursor = cursor < 0 ? static_cast<int>(e.chars.size()) : cursor;
  Push(e);
}

void HeadlessDriver::Commit(const std::string& utf8) {
  InputEvent e;
  e.type = InputEvent::Type::Commit;
  e.chars = cp936::Utf8ToUtf32(utf8);
  Push(e);
}

// [input wait] ------------------------------------------------------------------------------------

void HeadlessDriver::AttachInputWait(InputWait* wait) {
  std::lock_guard<std::mutex> lock(mutex_);
  inputWait_ = wait;
}

// Appends to `out` rather than replacing it. With no wait attached, a call that would block with
// nothing queued aborts instead of hanging.
void HeadlessDriver::PumpInput(std::vector<InputEvent>& out, int waitMs) {
  InputWait* wait;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // Read under the lock, then used after it is released: Push takes the same mutex, so holding
    // it through Serve would block any harness thread trying to inject.
    wait = inputWait_;
    if (!wait) {
      if (waitMs != 0 && out.empty()) {
        // Single-threaded: nobody can ever inject what the caller would wait for.
        std::fprintf(stderr,
                     "quill: GetMessageA would wait forever: the headless driver has no harness "
                     "attached. Drive single-threaded tests with PeekMessageA or PumpUntilIdle.\n");
        std::abort();
      }
      return;
    }
  }
  // Serve is asked to block only when the caller wants to wait and nothing has arrived yet. The
  // predicate, which locks on its own, tells it when an event has come in.
  wait->Serve(waitMs != 0 && out.empty(), [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return !pending_.empty();
  });
  // A second drain picks up whatever the harness pushed while Serve ran.
  std::lock_guard<std::mutex> lock(mutex_);
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

}  // namespace quill
