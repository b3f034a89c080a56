#include "access/Requests.h"

#include "access/Nodes.h"
#include "access/Text.h"
#include "kernel/CodePage.h"
#include "windows.h"

namespace quill::access {

namespace {

// Selects characters [start, end) of an entry box, the caret at `end`.
void SelectChars(HWND entry, int start, int end) {
  const std::string text = GbkTextOf(entry);
  SendMessageA(entry, EM_SETSEL, ByteOffset(text, start), static_cast<LPARAM>(ByteOffset(text, end)));
}

}  // namespace

void Perform(const InputEvent& request) {
  const HWND hwnd = request.window;
  if (!IsNode(hwnd)) return;
  const AccessRole role = RoleOf(hwnd);
  const uint32_t states = StatesOf(hwnd);
  if (!(states & kAccessEnabled)) return;
  switch (request.type) {
    case InputEvent::Type::AccessAction:
      if (request.index == 0 && (role == AccessRole::PushButton || role == AccessRole::RadioButton))
        SendMessageA(hwnd, BM_CLICK, 0, 0);
      break;
    case InputEvent::Type::AccessFocus:
      if (states & kAccessFocusable) SetFocus(hwnd);
      break;
    case InputEvent::Type::AccessSelect:
      if (role != AccessRole::Entry) break;
      SelectChars(hwnd, request.start, request.end);
      SendMessageA(hwnd, EM_SCROLLCARET, 0, 0);
      break;
    case InputEvent::Type::AccessReplace: {
      if (role != AccessRole::Entry || !(states & kAccessEditable)) break;
      // As a paste: only the first line, and the box cuts it to what its limit leaves room for.
      const std::string firstLine = request.text.substr(0, request.text.find_first_of("\r\n"));
      SelectChars(hwnd, request.start, request.end);
      const std::string gbk = cp936::FromUtf8(firstLine);
      if (IsWindow(hwnd)) SendMessageA(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(gbk.c_str()));
      break;
    }
    default:
      break;
  }
}

}  // namespace quill::access
