// Finds the file behind DEFAULT_GUI_FONT through fontconfig: the bitmap-strike CJK face first,
// then its outline sibling, then any installed font that covers Chinese. The answer for the first
// choice is remembered in the user's cache folder (FontCache.h) and used while that font file is
// unchanged, which spares every later start fontconfig's set-up.
#pragma once

#include <optional>

#include "gdi/text/FontFile.h"

namespace quill::text {

// `useRemembered` false skips the cache record, for when the file it named would not load.
std::optional<FontFile> LocateDefaultFontFile(bool useRemembered = true);

}  // namespace quill::text
