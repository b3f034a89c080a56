// Finds the file behind DEFAULT_GUI_FONT: the bitmap-strike CJK face first, then its outline
// sibling, then any installed font that covers Chinese, through fontconfig. The answer for the
// first choice is remembered in the user's cache folder (FontCache.h) and used while that font
// file is unchanged; without that record, the first choice is looked for where its package puts
// it. Either spares a start fontconfig's set-up.
#pragma once

#include <optional>

#include "gdi/text/FontFile.h"

namespace quill::text {

// `useShortcuts` false skips the cache record and the package's file, for when the file found that
// way would not load: fontconfig is asked.
std::optional<FontFile> LocateDefaultFontFile(bool useShortcuts = true);

}  // namespace quill::text
