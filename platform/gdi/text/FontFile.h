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
};

}  // namespace quill::text
