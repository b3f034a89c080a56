// What the two kinds of label share when they paint: their window text, in the window's default
// GUI font and the label's colour, over whatever the area already shows.
#pragma once

#include <windows.h>

// Draws `hwnd`'s text in `area` of `dc` with DrawTextA's `format`, leaving the background as it
// is; draws nothing for an empty text.
void DrawLabelText(HWND hwnd, HDC dc, RECT area, COLORREF colour, UINT format);
