// The text engine behind DEFAULT_GUI_FONT: one 12-pixel CJK-capable face loaded with FreeType,
// found through fontconfig. It measures and draws GBK text into a 32-bit surface, clipped to a
// list of rectangles. It knows nothing of device contexts: the GDI side resolves an HDC into a
// canvas and the DC's text colours (see gdi/DcAccess.h) and calls in here.
#pragma once

#include <vector>

#include "gdi/Canvas.h"
#include "gdi/text/FontMetrics.h"
#include "win/base.h"

namespace quill::text {

// The DC's colours and background mode, as text uses them.
struct TextColours {
  COLORREF text = 0;
  bool opaqueBackground = false;  // OPAQUE background mode: text cells are filled first
  COLORREF background = 0xFFFFFF;
};

// Loads the face on first use. False when no usable font could be found.
bool EnsureDefaultFont();
const FontMetrics& DefaultFontMetrics();

// Width and height of GBK text on one line, without prefix processing.
SIZE MeasureAnsi(const char* text, int len);

// The work of DrawTextA. `canvas` may be null for DT_CALCRECT. `rect` is in logical (DC)
// coordinates. Returns the height of the text, as DrawTextA does; what was drawn is the canvas's
// touched bounds.
int DrawTextAnsi(gdi::Canvas* canvas, const TextColours& colours, const char* text, int len, RECT* rect,
                 UINT format);

// The work of TextOutA: one line, (x, y) is the top-left of the text cell in logical coordinates.
void TextOutAnsi(gdi::Canvas& canvas, const TextColours& colours, int x, int y, const char* text, int len);

}  // namespace quill::text
