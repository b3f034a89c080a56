/*
 * Gives each test a temporary folder whose drive_c subfolder becomes the program's C: drive
 * through QUILLMARK_DRIVE_C, with the drive mapping and the misuse count reset. StartProgram
 * replaces the harness and runs the shell's RunProgram on the harness thread. The readers run on
 * that thread through RunOnUi and copy their results into locals. The input helpers go through
 * App, so each one returns only once the program is idle. TearDown ends the program before it
 * counts misuse and removes the folder.
 */
#include "QuillmarkFixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/Shell.h"
#include "kernel/DriveMapping.h"
#include "quill/layer.h"

void QuillmarkFixture::SetUp() {
  char pattern[] = "/tmp/quillmark-test-XXXXXX";
  // mkdtemp fills in the XXXXXX in place; drive_c itself is not created here.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  drive_ = pattern;
  drive_ += "/drive_c";
  setenv("QUILLMARK_DRIVE_C", drive_.c_str(), 1);
  // The mapping is reset only after the variable names this test's drive.
  quill::kernel::ResetDriveMapping();
  quill::ResetMisuseCount();
}

void QuillmarkFixture::TearDown() {
  // The program has to end, and the layer reset, before the misuse count is read and before its
  // files are deleted.
  harness_.reset();
  // The program ran from start to exit without passing a dead handle or unbalancing a pair.
  EXPECT_EQ(quill::CountMisuseReports(), 0u) << "the layer reported misuse (the reports are on standard error)";
  std::error_code ec;
  // The parent path is the whole mkdtemp folder; the error_code form keeps a failed removal from
  // throwing.
  std::filesystem::remove_all(std::filesystem::path(drive_).parent_path(), ec);
  unsetenv("QUILLMARK_DRIVE_C");
}

void QuillmarkFixture::StartProgram(int screenWidth, int screenHeight, DefinitionSource source) {
  // The destructor's ResetLayer must run first: the new harness's constructor calls SetDriver, and
  // a later reset by the old harness would discard the new driver.
  harness_.reset();  // the old program ends (and the layer resets) before the new one starts
  harness_ = std::make_unique<quill::ProgramHarness>(screenWidth, screenHeight);
  // The program's entry, keeping hold of the one shell it makes so the reads below can reach it.
  harness_->Start([this, source] {
    // The shell lives on the program thread's stack, and shell_ points at it only while RunProgram
    // runs, so readers find nothing before or after.
    Shell shell;
    shell_ = &shell;
    int exitCode = shell.RunProgram(source);
    shell_ = nullptr;
    return exitCode;
  });
}

// A control that is not found leaves the default: nullptr here, an empty RECT, false, or -1 for
// Limit.
HWND QuillmarkFixture::Window(const char* controlName) {
  HWND hwnd = nullptr;
  App().RunOnUi([&] {
    if (Control* c = FindControl(controlName)) hwnd = c->Window();
  });
  return hwnd;
}

HWND QuillmarkFixture::MainWindow() {
  HWND hwnd = nullptr;
  App().RunOnUi([&] { hwnd = shell_ ? shell_->MainWindowHandle() : nullptr; });
  return hwnd;
}

std::string QuillmarkFixture::Text(const char* controlName) {
  std::string text;
  App().RunOnUi([&] {
    HWND hwnd = FindControl(controlName) ? FindControl(controlName)->Window() : nullptr;
    int length = GetWindowTextLengthA(hwnd);
    // One extra byte holds the terminator GetWindowTextA writes; the second resize drops it.
    text.resize(static_cast<size_t>(length) + 1);
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
  });
  return text;
}

RECT QuillmarkFixture::ScreenRect(const char* controlName) {
  RECT r{};
  App().RunOnUi([&] {
    if (Control* c = FindControl(controlName)) GetWindowRect(c->Window(), &r);
  });
  return r;
}

HWND QuillmarkFixture::Focus() {
  HWND f = nullptr;
  App().RunOnUi([&] { f = GetFocus(); });
  return f;
}

bool QuillmarkFixture::Checked(const char* controlName) {
  bool checked = false;
  App().RunOnUi([&] {
    if (Control* c = FindControl(controlName)) checked = SendMessageA(c->Window(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  });
  return checked;
}

int QuillmarkFixture::Limit(const char* controlName) {
  int limit = -1;
  App().RunOnUi([&] {
    if (Control* c = FindControl(controlName))
      limit = static_cast<int>(SendMessageA(c->Window(), EM_GETLIMITTEXT, 0, 0));
  });
  return limit;
}

// A negative offset means the centre: a rectangle from left 100 to right 200 gives x 150, and dx 5
// gives 105.
void QuillmarkFixture::ClickControl(const char* controlName, int dx, int dy) {
  RECT r = ScreenRect(controlName);
  int x = dx < 0 ? (r.left + r.right) / 2 : r.left + dx;
  int y = dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy;
  App().Click(x, y);
}

void QuillmarkFixture::TypeInto(const char* box, const std::string& utf8) {
  ClickControl(box);
  // Ctrl+A selects everything, so the typed text replaces it; for empty text, Delete clears the
  // selection.
  App().Key('A', quill::kCtrl);
  if (utf8.empty())
    App().Key(VK_DELETE);
  else
    App().Type(utf8);
}

void QuillmarkFixture::FocusControl(const char* controlName) {
  App().RunOnUi([&] {
    if (Control* c = FindControl(controlName)) SetFocus(c->Window());
  });
}

COLORREF QuillmarkFixture::Pixel(int x, int y) {
  // The screen is composed before the read, so the pixel reflects the surfaces presented so far.
  Screen().ComposeScreen();
  return Screen().ScreenPixel(x, y);
}

std::string QuillmarkFixture::DesktopPath(const std::string& utf8Name) const {
  return drive_ + "/Users/Administrator/Desktop/" + utf8Name;
}

std::vector<uint8_t> QuillmarkFixture::ReadHostFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  // A missing file opens a failed stream, which yields no characters, so the vector is empty.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFileBytes(const std::string& hostPath) {
  // As one block: a character at a time is slow under the sanitizers.
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& hostPath, const std::string& bytes) {
  // The temporary stream truncates any existing file and is flushed and closed at the end of the
  // statement.
  std::ofstream(hostPath, std::ios::binary) << bytes;
}
