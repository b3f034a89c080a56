#include "access/Text.h"

#include <algorithm>

#include "kernel/CodePage.h"
#include "windows.h"

namespace quill::access {

std::string GbkTextOf(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(std::max(GetWindowTextA(hwnd, text.data(), length + 1), 0)));
  return text;
}

int CharOffset(std::string_view gbk, size_t byte) {
  int chars = 0;
  for (size_t i = 0; i < gbk.size() && i < byte; i += cp936::CharLength(gbk, i)) ++chars;
  return chars;
}

int CharCount(std::string_view gbk) { return CharOffset(gbk, gbk.size()); }

std::u32string CharsOf(std::string_view gbk) {
  std::u32string chars;
  for (size_t i = 0; i < gbk.size();) {
    const size_t n = cp936::CharLength(gbk, i);
    const std::u32string one = cp936::ToUnicode(gbk.substr(i, n));
    chars += one.size() == 1 ? one[0] : U'\uFFFD';
    i += n;
  }
  return chars;
}

size_t ByteOffset(std::string_view gbk, int chars) {
  size_t i = 0;
  for (int n = 0; n < chars && i < gbk.size(); ++n) i += cp936::CharLength(gbk, i);
  return std::min(i, gbk.size());
}

Selection SelectionOf(HWND entry, const Selection& before) {
  DWORD from = 0, to = 0;
  SendMessageA(entry, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::string text = GbkTextOf(entry);
  Selection s;
  s.start = CharOffset(text, from);
  s.end = CharOffset(text, to);
  // The edit control tells the selection, not which end of it the caret is at: the caret is the
  // end that moved (Shift+Left moves the start), and the end when it cannot be told.
  s.caret = s.start != before.start && s.end == before.end ? s.start : s.end;
  return s;
}

namespace {

bool Blank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// Word starts are where a non-blank character follows a blank or the start of the text.
bool WordStart(std::u32string_view text, int i) { return !Blank(text[i]) && (i == 0 || Blank(text[i - 1])); }

}  // namespace

AccessTextRange TextAround(std::u32string_view text, int offset, AccessTextUnit unit) {
  const int length = static_cast<int>(text.size());
  offset = std::clamp(offset, 0, length);
  AccessTextRange range;
  switch (unit) {
    case AccessTextUnit::Character:
      range.start = offset;
      range.end = std::min(offset + 1, length);
      break;
    case AccessTextUnit::Word: {
      // From the word start at or before the offset to the next word start: a word with the
      // blanks after it, as assistive technologies read words.
      int start = std::min(offset, length - 1);
      while (start > 0 && !WordStart(text, start)) --start;
      int end = std::max(start, offset) + 1;
      while (end < length && !WordStart(text, end)) ++end;
      range.start = std::max(start, 0);
      range.end = std::min(end, length);
      break;
    }
    case AccessTextUnit::Line:
      // Labels and entry boxes here hold one line.
      range.start = 0;
      range.end = length;
      break;
  }
  range.text = cp936::Utf32ToUtf8(text.substr(static_cast<size_t>(range.start),
                                               static_cast<size_t>(range.end - range.start)));
  return range;
}

}  // namespace quill::access
