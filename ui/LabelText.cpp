/*
 * Draws a window's text transparently in the default GUI font, shared by both label kinds.
 */
#include "ui/LabelText.h"

#include <vector>

void DrawLabelText(HWND hwnd, HDC dc, RECT area, COLORREF colour, UINT format) {
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return;
  std::vector<char> text(static_cast<size_t>(length) + 1);
  // The count actually copied, which may be shorter, is what DrawTextA draws.
  length = GetWindowTextA(hwnd, text.data(), length + 1);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextA(dc, text.data(), length, &area, format);
  SelectObject(dc, oldFont);
}
