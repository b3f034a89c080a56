#include "gdi/text/TextEngine.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/RectSet.h"
#include "gdi/text/DefaultFont.h"
#include "gdi/text/TextLayout.h"
#include "kernel/CodePage.h"
#include "win/text.h"

namespace quill::text {
namespace {

std::u32string Decode(const char* text, int len) {
  if (!text) return {};
  if (len < 0) len = static_cast<int>(std::strlen(text));
  return cp936::ToUnicode(std::string_view(text, static_cast<size_t>(len)));
}

// Draws laid-out lines whose first line's cell starts at `top` (logical coordinates), each line
// placed horizontally by `lineLeft`, with cell fills, glyphs blended in the text colour and prefix
// underlines.
template <typename LineLeft>
void Paint(gdi::Canvas& canvas, const TextColours& colours, const std::vector<TextLine>& lines, int top,
           LineLeft lineLeft) {
  const FontMetrics& m = DefaultFont::Get()->Metrics();
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    const int x0 = lineLeft(line);
    const int y = top + static_cast<int>(i) * m.height;
    const int baseline = y + m.ascent;
    if (colours.opaqueBackground && line.width > 0)
      canvas.Fill(RECT{x0, y, x0 + line.width, y + m.height}, colours.background);
    for (const LaidChar& c : line.chars) {
      const Glyph& g = *c.glyph;
      canvas.BlendMask(x0 + c.x + g.left, baseline - g.top, g.coverage.data(), g.width, g.rows, g.width,
                       colours.text);
      if (c.underline && c.advance > 0)
        canvas.Fill(RECT{x0 + c.x, baseline + 1, x0 + c.x + c.advance, baseline + 2}, colours.text);
    }
  }
}

}  // namespace

bool EnsureDefaultFont() { return DefaultFont::Get() != nullptr; }

const FontMetrics& DefaultFontMetrics() {
  static const FontMetrics none;
  DefaultFont* font = DefaultFont::Get();
  return font ? font->Metrics() : none;
}

SIZE MeasureAnsi(const char* text, int len) {
  DefaultFont* font = DefaultFont::Get();
  if (!font) return SIZE{0, 0};
  const std::u32string chars = Decode(text, std::max(len, 0));
  const std::vector<TextLine> lines = LayOutText(*font, chars, LayoutRules{});
  return SIZE{lines.front().width, font->Metrics().height};
}

int DrawTextAnsi(gdi::Canvas* canvas, const TextColours& colours, const char* text, int len, RECT* rect,
                 UINT format) {
  DefaultFont* font = DefaultFont::Get();
  if (!font || !rect) return 0;
  const std::u32string chars = Decode(text, len);
  if (chars.empty()) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }

  const bool singleLine = (format & DT_SINGLELINE) != 0;
  LayoutRules rules;
  rules.singleLine = singleLine;
  rules.wordBreak = (format & DT_WORDBREAK) != 0;
  rules.prefixes = (format & DT_NOPREFIX) == 0;
  rules.showUnderlines = (format & DT_HIDEPREFIX) == 0;
  rules.expandTabs = (format & DT_EXPANDTABS) != 0;
  rules.endEllipsis = (format & DT_END_ELLIPSIS) != 0 && (format & DT_CALCRECT) == 0;
  rules.wrapWidth = rect->right - rect->left;
  const std::vector<TextLine> lines = LayOutText(*font, chars, rules);

  const int lineHeight = font->Metrics().height;
  const int textHeight = static_cast<int>(lines.size()) * lineHeight;

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    // Wrapped text keeps the rectangle's width unless a word too long to break sticks out.
    if (rules.wordBreak && !singleLine) widest = std::max(widest, rules.wrapWidth);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  // Vertical placement applies to a single line only, as on the desktop.
  int top = rect->top;
  if (singleLine && (format & DT_VCENTER)) {
    top = rect->top + (rect->bottom - rect->top - textHeight) / 2;
  } else if (singleLine && (format & DT_BOTTOM)) {
    top = rect->bottom - textHeight;
  }

  if (canvas) {
    gdi::Canvas::StateSaver saved(*canvas);
    if (!(format & DT_NOCLIP)) canvas->IntersectClip(*rect);
    Paint(*canvas, colours, lines, top, [&](const TextLine& line) {
      if (format & DT_CENTER) return rect->left + (rect->right - rect->left - line.width) / 2;
      if (format & DT_RIGHT) return rect->right - line.width;
      return static_cast<int>(rect->left);
    });
  }

  // With vertical placement the result is the distance from the rectangle's top to the bottom
  // of the text, which is what callers of the desktop's DrawText get.
  if (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) return top + textHeight - rect->top;
  return textHeight;
}

void TextOutAnsi(gdi::Canvas& canvas, const TextColours& colours, int x, int y, const char* text, int len) {
  DefaultFont* font = DefaultFont::Get();
  if (!font || len <= 0) return;
  const std::vector<TextLine> lines = LayOutText(*font, Decode(text, len), LayoutRules{});
  Paint(canvas, colours, lines, y, [x](const TextLine&) { return x; });
}

}  // namespace quill::text
