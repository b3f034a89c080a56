/*
 * Makes the platform's push button from the definition's button settings, subclasses it so the
 * control base hears when the window is destroyed, and turns each BN_CLICKED handed back by the
 * parent into a click event.
 */
#include "ui/Button.h"

bool Button::Create(HWND parent) {
  // std::get throws std::bad_variant_access when the definition's settings are not ButtonSettings.
  const auto& settings = std::get<ButtonSettings>(definition_.settings);
  DWORD style = WS_CHILD | (settings.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  if (settings.multiLine) style |= BS_MULTILINE;
  if (definition_.tabStop) style |= WS_TABSTOP;
  hwnd_ = CreateWindowExA(0, WC_BUTTONA, definition_.text, style, definition_.left, definition_.top,
                          definition_.width, definition_.height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!hwnd_) return false;
  // Only so the control base hears when the window goes.
  Subclass();
  // No redraw is asked for (FALSE), since the window is still hidden.
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return true;
}

void Button::OnNotify(WORD code) {
  if (code == BN_CLICKED) Raise(EventKind::Click);
}
