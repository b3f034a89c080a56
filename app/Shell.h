// The shell: start-up, building the window from its definition, the message loop, event
// dispatch and shutdown. The program's entry makes one and runs it on the thread that starts it;
// it owns the live window and everything the program keeps between messages.
//
// It is the controls' ControlEvents (a control's event comes here and goes on to the handler
// bound to it) and the handlers' ControlAccess (the live controls, found by name). The keyboard
// rules, the main window's procedure and the shared heap's out-of-memory route are handed it.
#pragma once

#include <windows.h>

#include "app/Keyboard.h"
#include "app/MainWindow.h"
#include "app/WindowRecord.h"
#include "base/SharedHeap.h"
#include "ui/ControlAccess.h"
#include "ui/ControlEvents.h"
#include "ui/WindowDefinition.h"

// Where the window definition comes from; tests replace it to exercise the fatal paths.
using DefinitionSource = const WindowDefinition* (*)();

class Shell final : public ControlEvents, public ControlAccess, private MainWindowHost, private OutOfMemoryRoute {
 public:
  // Records the shared heap with this shell as its route for running out of memory.
  Shell();
  // Releases what is still held and takes the route back from the shared heap.
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The process entry: builds and shows the window, runs the loop, shuts down. Returns the exit
  // code.
  int RunProgram(DefinitionSource source = &MainWindowDefinition);

  // Builds and shows the window. False when it cannot be built (whatever was built is released).
  bool LoadWindow(const WindowDefinition& definition);

  // Runs until a quit request is taken from the queue; returns its exit code, or -1 when the
  // queue fails (GetMessageA answers -1) before any quit request arrives.
  int RunMessageLoop();

  // Runs the handler bound to the control's event (or the window's, for a null control).
  void RaiseEvent(Control* control, EventKind event);

  // Releases everything the shell holds and returns the exit code.
  int ShutDown(int exitCode);

  // Stops dispatching, shows the error box with the message, releases everything and ends the
  // process with exit code -1.
  [[noreturn]] void FatalError(const char* message);

  // The live control of the main window with that name, or nullptr.
  Control* FindControl(const char* name) const { return main_.FindControl(name); }
  Control* FindControl(HWND hwnd) const { return main_.FindControl(hwnd); }

  // ControlEvents: a control's event goes on to RaiseEvent.
  void EventHappened(Control& control, EventKind event) override { RaiseEvent(&control, event); }

  // ControlAccess, over the live controls of the main window.
  char* ReadControlText(const char* name) override;
  void WriteControlText(const char* name, const char* text) override;
  HWND ControlWindow(const char* name) override;
  HWND MainWindowHandle() override { return main_.window; }
  ImageBytes ReadPicture(const char* name) override;
  void WritePicture(const char* name, const ImageBytes& picture) override;
  void WritePicture(const char* name, ImageBytes&& picture) override;
  void WriteMaxLength(const char* name, int32_t length) override;
  void RefreshWindow(HWND window) override;

 private:
  // MainWindowHost
  WindowRecord& Record() override { return main_; }
  const KeyboardRules& Keyboard() const override { return keyboard_; }
  void MainWindowGone(HWND window) override;
  // OutOfMemoryRoute
  [[noreturn]] void OutOfMemory(const char* message) override { FatalError(message); }

  void ReleaseWindow();

  WindowRecord main_;
  KeyboardRules keyboard_{main_, *this};
  bool loopRunning_ = false;
  bool shuttingDown_ = false;  // no event reaches a handler from here on
};

// The program's entry over one shell of its own: Shell().RunProgram(source).
int RunProgram(DefinitionSource source = &MainWindowDefinition);
