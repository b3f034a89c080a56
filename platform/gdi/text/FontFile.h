// A font file the default face can be loaded from. A header of its own, so the search
// (FontLocator.h) and the record it keeps of its answer (FontCache.h) can both name it without
// including each other.
#pragma once

#include <string>

namespace quill::text {

struct FontFile {
  std::string path;
  int index = 0;            // face index inside a collection file
  bool remembered = false;  // taken from the cache record rather than found just now
  // When not empty, the face is the one of this family in the file, whatever its index: the
  // file is where its package puts it, and was not asked of fontconfig.
  std::string family = {};
};

}  // namespace quill::text
