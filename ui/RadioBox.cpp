#include "ui/RadioBox.h"

#include "ui/TrackedWindow.h"

RadioBox::RadioBox(const ControlDefinition& definition, ControlEvents& events)
    : Control(definition, &events), settings_(std::get<RadioBoxSettings>(definition.settings)) {}

RadioBox::~RadioBox() {
  if (background_) DeleteObject(background_);
}

bool RadioBox::Create(HWND parent) {
  DWORD style = WS_CHILD | BS_AUTORADIOBUTTON | BS_LEFT | BS_VCENTER;
  if (settings_.multiLine) style |= BS_MULTILINE;
  if (definition_.tabStop) style |= WS_TABSTOP;
  hwnd_ = CreateWindowExA(0, WC_BUTTONA, definition_.text, style, definition_.left, definition_.top,
                          definition_.width, definition_.height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!hwnd_) return false;
  Subclass();
  background_ = CreateSolidBrush(ResolveColour(settings_.backColour));
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageA(hwnd_, BM_SETCHECK, settings_.checked ? BST_CHECKED : BST_UNCHECKED, 0);
  return true;
}

void RadioBox::OnNotify(WORD code) {
  if (code == BN_CLICKED && focusChanges_ == 0) Raise(EventKind::Click);
}

HBRUSH RadioBox::OnControlColour(HDC dc) {
  SetTextColor(dc, settings_.textColour);
  SetBkColor(dc, ResolveColour(settings_.backColour));
  return background_;
}

LRESULT RadioBox::OnSubclassedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SETFOCUS && message != WM_KILLFOCUS) return CallPlatformProc(hwnd, message, wParam, lParam);
  // The platform's answer to a focus change notifies the parent, and what the parent runs then
  // may end the window and this control with it: the count is touched again only if it survived.
  TrackedWindow window(hwnd);
  ++focusChanges_;
  LRESULT result = CallPlatformProc(hwnd, message, wParam, lParam);
  if (window.Alive()) --focusChanges_;
  return result;
}
