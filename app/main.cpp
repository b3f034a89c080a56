#include <windows.h>

#include "app/Shell.h"

// The one shell of the process, for the whole run.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Shell shell;
  return shell.RunProgram();
}
