// The layer's one way to read an environment variable: its value, or empty when it is not set.
// An empty value and an unset one mean the same everywhere the layer asks (the drive root, the
// desktop folder, the home folder), so the callers need no second case.
#pragma once

#include <cstdlib>
#include <string>

namespace quill::kernel {

inline std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace quill::kernel
