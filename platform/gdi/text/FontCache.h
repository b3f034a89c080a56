// The remembered answer of the font search: one small record in the user's cache folder,
// ${XDG_CACHE_HOME:-$HOME/.cache}/quillmark/default-font, naming the font file with its face index
// and the size and modification time it had when it was found.
//
// The cache folder belongs to the user, not to us, and whatever lies at that name is read at
// every start before the window exists. So only a regular file of a record's size is read, opened
// without following a link and without waiting on a pipe or device; anything else is ignored, as
// is a record that names no regular font file unchanged since it was written.
#pragma once

#include <optional>
#include <string>

#include "gdi/text/FontFile.h"

namespace quill::text {

// Where the record lives for this user; empty when neither folder variable is usable.
std::string FontCachePath();

// The font file the record at `cacheFile` names, when the record is sound and the font file is
// unchanged since the record was written.
std::optional<FontFile> ReadFontCache(const std::string& cacheFile);

// Writes the record for `file` (a regular file) aside and renames it over `cacheFile`, so a
// reader never sees half a record and whatever lay there before (a pipe, say) is replaced.
void WriteFontCache(const std::string& cacheFile, const FontFile& file);

}  // namespace quill::text
