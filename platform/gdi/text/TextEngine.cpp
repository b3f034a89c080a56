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

int Held(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

std::u32string Decode(const char* text, int len) {
  if (!text) return {};
  if (len < 0) len = static_cast<int>(std::strlen(text));
  return cp936::ToUnicode(std::string_view(text, static_cast<size_t>(len)));
}

// Draws laid-out lines whose first line's cell starts at `top` (logical coordinates), each line
// placed horizontally by `lineLeft`, with cell fills, glyphs blended in the text colour and prefix
// underlines.
//
// Places are worked out in 64 bits. A line whose cell starts beyond a billion pixels either way
// cannot reach any image (no image or origin comes near that), so it is left out before its
// coordinates could overflow.
template <typename LineLeft>
void Paint(gdi::Canvas& canvas, const TextColours& colours, const std::vector<TextLine>& lines, int64_t top,
           LineLeft lineLeft) {
  constexpr int64_t kFar = int64_t{1} << 30;
  const FontMetrics& m = DefaultFont::Get()->Metrics();
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    const int64_t left = lineLeft(line), cell = top + static_cast<int64_t>(i) * m.height;
    if (left < -kFar || left > kFar || cell < -kFar || cell > kFar) continue;
    const int x0 = static_cast<int>(left), y = static_cast<int>(cell);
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
  rules.wrapWidth = Held(int64_t{rect->right} - rect->left);
  const std::vector<TextLine> lines = LayOutText(*font, chars, rules);

  const int lineHeight = font->Metrics().height;
  const int textHeight = static_cast<int>(lines.size()) * lineHeight;

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    // Wrapped text keeps the rectangle's width unless a word too long to break sticks out.
    if (rules.wordBreak && !singleLine) widest = std::max(widest, rules.wrapWidth);
    rect->right = Held(int64_t{rect->left} + widest);
    rect->bottom = Held(int64_t{rect->top} + textHeight);
    return textHeight;
  }

  // Vertical placement applies to a single line only, as on the desktop.
  int64_t top = rect->top;
  if (singleLine && (format & DT_VCENTER)) {
    top = rect->top + (int64_t{rect->bottom} - rect->top - textHeight) / 2;
  } else if (singleLine && (format & DT_BOTTOM)) {
    top = int64_t{rect->bottom} - textHeight;
  }

  if (canvas) {
    gdi::Canvas::StateSaver saved(*canvas);
    if (!(format & DT_NOCLIP)) canvas->IntersectClip(*rect);
    Paint(*canvas, colours, lines, top, [&](const TextLine& line) {
      if (format & DT_CENTER) return rect->left + (int64_t{rect->right} - rect->left - line.width) / 2;
      if (format & DT_RIGHT) return int64_t{rect->right} - line.width;
      return int64_t{rect->left};
    });
  }

  // With vertical placement the result is the distance from the rectangle's top to the bottom
  // of the text, which is what callers of the desktop's DrawText get.
  if (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) return Held(top + textHeight - rect->top);
  return textHeight;
}

void TextOutAnsi(gdi::Canvas& canvas, const TextColours& colours, int x, int y, const char* text, int len) {
  DefaultFont* font = DefaultFont::Get();
  if (!font || len <= 0) return;
  const std::vector<TextLine> lines = LayOutText(*font, Decode(text, len), LayoutRules{});
  Paint(canvas, colours, lines, y, [x](const TextLine&) { return int64_t{x}; });
}

}  // namespace quill::text
