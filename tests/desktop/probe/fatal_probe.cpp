// The real program's start-up with a window definition that cannot be read, on the real desktop
// driver: what the user sees when the program fails before it has a window of its own. The
// program itself always has its definition, so this is the one way to meet that failure for real.
#include "app/Shell.h"
#include "drivers/sdl/SdlDriver.h"
#include "support/LayerTest.h"

namespace {
const WindowDefinition* Unreadable() { return nullptr; }
}  // namespace

int main() {
  quill::test::InstallDriver<quill::SdlDriver>();
  return RunProgram(&Unreadable);
}
