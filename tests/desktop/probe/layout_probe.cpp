// The main window's layout as the program makes it, for the real-window tests: they click and
// look where the controls are, and read that here rather than keep copies of coordinates.
//
// Starts the real program on the headless driver and asks the window tree, not the window
// definition, where each window is. Prints one line for the main window (named by its title) and
// one for each control of the definition, in its order:
//
//   NAME CLASS LEFT TOP WIDTH HEIGHT
//
// NAME and CLASS in UTF-8; the rectangle is the window's client area (inside an entry box's sunken
// edges, where its text is) in the main window's client coordinates, unscaled. Exit code 0, or 1
// when the window cannot be built.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Shell.h"
#include "kernel/CodePage.h"
#include "quill/headless.h"
#include "quill/layer.h"

namespace {

void PrintWindow(const char* name, HWND window, HWND main) {
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  RECT client{};
  GetClientRect(window, &client);
  MapWindowPoints(window, main, reinterpret_cast<POINT*>(&client), 2);
  std::printf("%s %s %d %d %d %d\n", quill::cp936::ToUtf8(name).c_str(), quill::cp936::ToUtf8(className).c_str(),
              static_cast<int>(client.left), static_cast<int>(client.top),
              static_cast<int>(client.right - client.left), static_cast<int>(client.bottom - client.top));
}

}  // namespace

int main() {
  quill::SetDriver(std::make_unique<quill::HeadlessDriver>());
  int status = 1;
  {
    Shell shell;
    const WindowDefinition* definition = MainWindowDefinition();
    if (definition && shell.LoadWindow(*definition)) {
      quill::PumpUntilIdle();
      const HWND main = shell.MainWindowHandle();
      PrintWindow(definition->title, main, main);
      for (const ControlDefinition& control : definition->controls)
        PrintWindow(control.name, shell.ControlWindow(control.name), main);
      status = 0;
    }
    shell.ShutDown(status);
  }
  quill::ResetLayer();
  return status;
}
