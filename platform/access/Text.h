// The text side of labels and entry boxes: their text as the window holds it (GBK), read in
// characters, the caret and selection of an entry box, and the character, word or line around an
// offset. Offsets count characters, never bytes, so a double-byte character is one.
#pragma once

#include <string>
#include <string_view>

#include "quill/access.h"

namespace quill::access {

std::string GbkTextOf(HWND hwnd);  // the window text (WM_GETTEXT)

// The text as characters: one code point for each character of the code page (U+FFFD for a
// byte that starts none), so that offsets here and in the edit control's bytes always agree.
std::u32string CharsOf(std::string_view gbk);
int CharCount(std::string_view gbk);
int CharOffset(std::string_view gbk, size_t byte);  // characters before `byte`
size_t ByteOffset(std::string_view gbk, int chars);  // clamped to the text

// An entry box's selection [start, end) in characters, and its caret: the end of the selection
// that moved since `before` (the selection seen last), else its end.
struct Selection {
  int start = 0, end = 0, caret = 0;
};
Selection SelectionOf(HWND entry, const Selection& before);

AccessTextRange TextAround(std::u32string_view text, int offset, AccessTextUnit unit);

}  // namespace quill::access
