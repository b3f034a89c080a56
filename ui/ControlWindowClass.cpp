/*
 * Registers the classes of the program's own controls and creates their windows, passing the
 * control object as the creation parameter so Control::FromWindow can link it on WM_NCCREATE.
 */
#include "ui/ControlWindowClass.h"

const char* RegisterControlClass(const char* name, WNDPROC proc, HBRUSH background) {
  WNDCLASSEXA wc{};
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // Success means an earlier control of the same class registered it, so the name is returned as
  // is.
  if (GetClassInfoExA(instance, name, &wc)) return name;
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassExA(&wc) ? name : nullptr;
}

HWND CreateControlWindow(DWORD exStyle, const char* cls, const char* text, DWORD style,
                         const ControlDefinition& definition, HWND parent, Control* self) {
  return CreateWindowExA(exStyle, cls, text, style, definition.left, definition.top, definition.width,
                         definition.height, parent, nullptr, GetModuleHandleA(nullptr), self);
}
