/*
 * Wraps the platform EDIT control. Create builds it from the box's settings, subclasses it so
 * every WM_CHAR passes AcceptsTypedChar first, and makes the solid brush the parent returns on
 * WM_CTLCOLOR. It then raises the window's height to fit one line of the default font.
 */
#include "ui/EditBox.h"

EditBox::EditBox(const ControlDefinition& definition)
    : Control(definition), settings_(std::get<EditBoxSettings>(definition.settings)) {}

EditBox::~EditBox() {
  // The brush belongs to the box, made in Create and handed out by OnControlColour.
  if (background_) DeleteObject(background_);
}

bool EditBox::Create(HWND parent) {
  // Left aligned, scrolling sideways with the caret, selection hidden without the focus.
  DWORD style = WS_CHILD | ES_LEFT | ES_AUTOHSCROLL;
  if (definition_.tabStop) style |= WS_TABSTOP;
  if (!settings_.hideSelection) style |= ES_NOHIDESEL;
  DWORD exStyle = settings_.sunkenBorder ? WS_EX_CLIENTEDGE : 0;
  hwnd_ = CreateWindowExA(exStyle, WC_EDITA, definition_.text, style, definition_.left, definition_.top,
                          definition_.width, definition_.height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!hwnd_) return false;
  Subclass();

  background_ = CreateSolidBrush(settings_.backColour);
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  // A negative length is stored as 0; for example, -5 becomes 0 before EM_LIMITTEXT is sent.
  SetMaxLength(settings_.maxLength);
  // An empty selection at the start scrolled into view shows the beginning of the initial text.
  SendMessageA(hwnd_, EM_SETSEL, 0, 0);
  SendMessageA(hwnd_, EM_SCROLLCARET, 0, 0);

  // A single-line box is at least as tall as its text plus the sunken edge above and below.
  HDC dc = GetDC(hwnd_);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent{0, 0};
  GetTextExtentPoint32A(dc, "\xCE\xE2" /* 吴 */, 2, &extent);
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd_, dc);
  // With a text height of 13 and an edge of 2, the minimum is 17, so a definition height of 15 is
  // raised to 17 while the width and position are kept.
  int minimum = extent.cy + 2 * GetSystemMetrics(SM_CYEDGE);
  if (definition_.height < minimum)
    SetWindowPos(hwnd_, nullptr, 0, 0, definition_.width, minimum, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void EditBox::SetMaxLength(int32_t length) {
  maxLength_ = length < 0 ? 0 : length;
  if (hwnd_) SendMessageA(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

HBRUSH EditBox::OnControlColour(HDC dc) {
  SetTextColor(dc, settings_.textColour);
  SetBkColor(dc, settings_.backColour);
  return background_;
}

bool EditBox::AcceptsTypedChar(InputMode mode, unsigned code) {
  // Codes below 32, such as backspace, always pass so editing keeps working; in decimal mode 'a'
  // (97) is refused and '7' accepted.
  if (mode == InputMode::Normal || code < 32) return true;
  return code == '-' || code == '.' || (code >= '0' && code <= '9');
}

LRESULT EditBox::OnSubclassedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Characters the mode refuses are dropped silently, before the edit control sees them.
  if (message == WM_CHAR && !AcceptsTypedChar(settings_.inputMode, static_cast<unsigned>(wParam & 0xFF))) return 0;
  return CallPlatformProc(hwnd, message, wParam, lParam);
}
