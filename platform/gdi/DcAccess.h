// What the text engine's public entry points (DrawTextA, TextOutA, GetTextExtentPoint32A,
// GetTextMetricsA) need from a device context beyond its canvas (DcCanvas in gdi/GdiState.h).
// Implemented by the GDI side.
#pragma once

#include "gdi/GdiState.h"
#include "gdi/text/TextEngine.h"
#include "win/base.h"

namespace quill::gdi {

// The colours and background mode text is drawn with on the DC. False for a stale or null HDC.
bool TextColoursOf(HDC hdc, text::TextColours* colours);

// True when the HDC names a live device context (for the measuring calls, which draw nothing).
bool IsLiveDc(HDC hdc);

}  // namespace quill::gdi
