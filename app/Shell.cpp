// [SECTION] Start-up   [SECTION] Building the window   [SECTION] Dispatch   [SECTION] Shutdown
// [SECTION] Access to the controls
#include "app/Shell.h"

#include <utility>

#include "app/FatalError.h"
#include "stamping/Handlers.h"
#include "ui/ControlFactory.h"
#include "ui/EditBox.h"
#include "ui/PicBox.h"

int RunProgram(DefinitionSource source) {
  Shell shell;
  return shell.RunProgram(source);
}

// [SECTION] Start-up

Shell::Shell() { RecordProcessHeap(this); }

Shell::~Shell() {
  ReleaseWindow();
  ForgetOutOfMemoryRoute(this);
}

int Shell::RunProgram(DefinitionSource source) {
  const WindowDefinition* definition = source ? source() : nullptr;
  if (!definition) FatalError("\xD4\xD8\xC8\xEB\xB4\xB0\xBF\xDA\xC4\xA3\xB0\xE5\xCA\xFD\xBE\xDD\xB6\xCE\xB3\xF6\xB4\xED!");  // 载入窗口模板数据段出错!

  if (!LoadWindow(*definition)) FatalError("\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC");  // 载入启动窗口失败

  loopRunning_ = true;
  int exitCode = 0;
  if (IsWindow(main_.window)) exitCode = RunMessageLoop();
  return ShutDown(exitCode);
}

// [SECTION] Building the window

namespace {

HICON LoadProgramIcon(int size) {
  return CreateIconFromResourceEx(const_cast<PBYTE>(ProgramIconBytes()), static_cast<DWORD>(ProgramIconSize()), TRUE,
                                  0x00030000, size, size, LR_DEFAULTCOLOR);
}

}  // namespace

void Shell::ReleaseWindow() {
  WindowRecord& record = main_;
  if (record.window && IsWindow(record.window)) DestroyWindow(record.window);
  record.window = nullptr;
  record.controls.clear();
  if (record.bigIcon) DestroyIcon(record.bigIcon);
  if (record.smallIcon) DestroyIcon(record.smallIcon);
  record.bigIcon = record.smallIcon = nullptr;
  record.loaded = false;
}

bool Shell::LoadWindow(const WindowDefinition& definition) {
  WindowRecord& record = main_;
  record = WindowRecord{};
  record.definition = &definition;

  // 1. The window, hidden, centred on the primary screen.
  HWND window = CreateMainWindow(definition, *this);
  if (!window) return false;
  record.window = window;

  // 2. Its icon and font.
  record.bigIcon = LoadProgramIcon(32);
  record.smallIcon = LoadProgramIcon(16);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(record.bigIcon));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(record.smallIcon));
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);

  // 3. The controls, hidden, in creation order.
  for (const ControlDefinition& cd : definition.controls) {
    std::unique_ptr<Control> control = MakeControl(cd, *this);
    if (!control || !control->Create(window)) {
      ReleaseWindow();
      return false;
    }
    record.controls.push_back(std::move(control));
  }

  // 4. Controls that live in a container move into it, keeping their stored place.
  for (auto& control : record.controls) {
    const ControlDefinition& cd = control->Definition();
    if (!cd.parent) continue;
    Control* container = FindControl(cd.parent);
    if (!container) continue;
    SetParent(control->Window(), container->Window());
    SetWindowPos(control->Window(), nullptr, cd.left, cd.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // 5. Of two children of one parent, the later-created one lies above.
  for (auto& control : record.controls)
    SetWindowPos(control->Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // 6. Show the visible controls without activating anything.
  for (auto& control : record.controls)
    if (control->Definition().visible) ShowWindow(control->Window(), SW_SHOWNA);

  // 7. The created event runs while the window is still hidden; 8. moved and resized have no handlers.
  RaiseEvent(nullptr, EventKind::Created);

  // 9. Show and activate; the focus rule puts the focus on the first control of the tab order.
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);

  // 10.
  record.loaded = true;
  return true;
}

void Shell::MainWindowGone(HWND window) {
  if (main_.window == window) {
    main_.window = nullptr;
    main_.loaded = false;
  }
  // With no loaded window left, the loop ends with exit code 0.
  if (loopRunning_ && !main_.window) PostQuitMessage(0);
}

// [SECTION] Dispatch

int Shell::RunMessageLoop() {
  MSG msg{};
  BOOL got;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    if (keyboard_.PreTranslateKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // -1: the queue itself failed and no quit request was taken; that is no clean end.
  if (got < 0) return -1;
  return static_cast<int>(msg.wParam);
}

void Shell::RaiseEvent(Control* control, EventKind event) {
  if (shuttingDown_ || !main_.definition) return;
  const std::vector<EventBinding>& bindings =
      control ? control->Definition().bindings : main_.definition->bindings;
  for (const EventBinding& binding : bindings) {
    if (binding.event != event) continue;
    if (Handler handler = FindHandler(binding.handler)) handler(*this);
    return;
  }
}

// [SECTION] Shutdown

int Shell::ShutDown(int exitCode) {
  shuttingDown_ = true;
  ReleaseWindow();
  main_.definition = nullptr;
  loopRunning_ = false;
  return exitCode;
}

void Shell::FatalError(const char* message) {
  shuttingDown_ = true;
  ShowFatalErrorBox(message);
  ShutDown(-1);
  ExitProcess(static_cast<UINT>(-1));
}

// [SECTION] Access to the controls

char* Shell::ReadControlText(const char* name) {
  if (Control* control = FindControl(name)) return control->ReadText();
  auto* empty = static_cast<char*>(AllocBlock(1));
  empty[0] = '\0';
  return empty;
}

void Shell::WriteControlText(const char* name, const char* text) {
  if (Control* control = FindControl(name)) control->WriteText(text);
}

HWND Shell::ControlWindow(const char* name) {
  Control* control = FindControl(name);
  return control ? control->Window() : nullptr;
}

ImageBytes Shell::ReadPicture(const char* name) {
  if (auto* box = dynamic_cast<PicBox*>(FindControl(name))) return box->ReadPicture();
  return ImageBytes();
}

void Shell::WritePicture(const char* name, const ImageBytes& picture) {
  if (auto* box = dynamic_cast<PicBox*>(FindControl(name))) box->WritePicture(picture);
}

void Shell::WritePicture(const char* name, ImageBytes&& picture) {
  if (auto* box = dynamic_cast<PicBox*>(FindControl(name))) box->WritePicture(std::move(picture));
}

void Shell::WriteMaxLength(const char* name, int32_t length) {
  if (auto* box = dynamic_cast<EditBox*>(FindControl(name))) box->SetMaxLength(length);
}

void Shell::RefreshWindow(HWND window) { UpdateWindow(window); }
