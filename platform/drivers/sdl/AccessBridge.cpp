#include "drivers/sdl/AccessBridge.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>

#include <string>

namespace quill {

namespace {

bool Set(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}

// A session bus address that names a bus. "disabled:" is what the driver itself puts there when
// there is none, so that nothing launches one (SdlDriver.cpp); it names no bus to talk to.
bool SessionBusNamed() {
  const char* value = SDL_getenv("DBUS_SESSION_BUS_ADDRESS");
  return value && *value && SDL_strncmp(value, "disabled:", 9) != 0;
}

// Whether a screen reader could hear us. Without a session bus or an accessibility bus there is
// nobody to tell, and trying would only make the bus library look for one, or start one.
bool Wanted() {
  const char* off = SDL_getenv("NO_AT_BRIDGE");
  if (off && *off && SDL_strcmp(off, "0") != 0) return false;
  if (Set("AT_SPI_BUS_ADDRESS") || SessionBusNamed()) return true;
  const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
  struct stat s {};
  return runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &s) == 0 && S_ISSOCK(s.st_mode);
}

// The module lies beside the program's own files: lib/quillmark/ next to the bin/ folder that
// holds the program, in the build tree as where it is installed.
std::string ModulePath() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string path(self, static_cast<size_t>(n));
  path.erase(path.find_last_of('/') + 1);
  return path + "../lib/quillmark/quillmark-atk.so";
}

}  // namespace

AccessBridge::~AccessBridge() = default;

void AccessBridge::Start(int scale) {
  if (bridge_ || !model_ || !Wanted()) return;
  const std::string path = ModulePath();
  // The module stays loaded for the rest of the process: the object types it registers with
  // GLib cannot be taken back.
  void* module = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) return;
  auto open = reinterpret_cast<OpenScreenReaderBridge>(::dlsym(module, kOpenScreenReaderBridge));
  if (open) bridge_.reset(open(model_, scale));
}

}  // namespace quill
