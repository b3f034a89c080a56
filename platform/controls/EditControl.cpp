#include "controls/EditControl.h"

#include <memory>

#include "controls/EditWindow.h"
#include "user/Tracked.h"
#include "win/controls.h"

namespace quill::controls {

namespace {

// The control's state is kept on its window (the program keeps its own pointer in GWLP_USERDATA
// and subclasses the window). Its code runs on that state, so each call holds it: a control
// destroyed by a notification handler in the middle of a message stays valid memory until that
// message returns.
LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<EditWindow> edit = user::Tracked<EditWindow>(hwnd).Hold();
  if (!edit) {
    if (message != WM_NCCREATE && message != WM_CREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
    edit = std::make_shared<EditWindow>(hwnd);
    user::SetControlState(hwnd, edit);
  }
  const LRESULT result = edit->Handle(message, wParam, lParam);
  // A refused creation or the last message of the window ends the instance. (A window destroyed
  // while a message ran has been through its last message already, in a call of its own.)
  if (message == WM_NCDESTROY || (message == WM_CREATE && result == -1)) {
    if (user::FindControlState(hwnd) == edit.get()) user::SetControlState(hwnd, nullptr);
  }
  return result;
}

}  // namespace

bool RegisterEditClass() {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExA(nullptr, WC_EDITA, &existing)) return existing.lpfnWndProc == &EditWindowProc;

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &EditWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  wc.hbrBackground = nullptr;  // the control paints its whole client area itself
  wc.lpszClassName = WC_EDITA;
  return RegisterClassExA(&wc) != 0;
}

}  // namespace quill::controls
