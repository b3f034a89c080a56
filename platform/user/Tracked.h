// The one way to keep hold of a window across a call out. A send runs a window procedure, and the
// procedure may destroy any window, so code that sends and then touches the window again (or the
// state a standard control keeps on it) keeps a Tracked reference instead of a pointer. The
// reference looks the handle up again on every use and is false once the window is gone; a
// window handle names no other window after it (see core/Handles.h), so the check is exact.
#pragma once

#include <memory>
#include <type_traits>

#include "user/ControlState.h"
#include "user/UserState.h"

namespace quill::user {

// T is Window (the window's own record) or a ControlState kind (a control's state on its window).
// A control's state may keep a Tracked reference to its own window as a member, while its type is
// still incomplete, so the kind is checked where the reference is made.
template <class T>
class Tracked {
 public:
  explicit Tracked(HWND hwnd) : hwnd_(hwnd) {
    static_assert(std::is_same_v<T, Window> || std::is_base_of_v<ControlState, T>);
  }

  HWND hwnd() const { return hwnd_; }
  T* get() const {
    if constexpr (std::is_same_v<T, Window>)
      return Win(hwnd_);
    else
      return dynamic_cast<T*>(FindControlState(hwnd_));
  }
  explicit operator bool() const { return get() != nullptr; }
  // Only right after a check: null once the window is gone.
  T* operator->() const { return get(); }

  // For a control whose own code runs on its state for a whole message: the state stays valid
  // memory until the holder lets go, even if a handler destroys the window meanwhile (its calls
  // on the dead handle then fail as any stale handle's do).
  std::shared_ptr<T> Hold() const
    requires std::is_base_of_v<ControlState, T>
  {
    return std::dynamic_pointer_cast<T>(HoldControlState(hwnd_));
  }

 private:
  HWND hwnd_;
};

}  // namespace quill::user
