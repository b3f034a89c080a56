/*
 * These are the fixture's helpers for running the whole program against bad input. Start records
 * the layer's live-object counts as a baseline before starting the program. CloseAndExpectNoLeak
 * compares the counts against that baseline after a desktop close, so it must come last and only
 * after Start. Text reaches entry boxes by direct setting, by posted bytes or by clipboard paste.
 * Picture reads and writes go through the user-interface thread, and two tree listings let a case
 * compare the disk with a fresh drive.
 */
#include "ReliabilityFixture.h"

#include <algorithm>
#include <filesystem>

#include "kernel/DriveMapping.h"
#include "ui/ControlNames.h"

namespace {

// Each kind of object is compared separately, so a failure names what was left behind.
void ExpectSameCounts(const quill::LiveObjects& now, const quill::LiveObjects& before) {
  EXPECT_EQ(now.windows, before.windows) << "windows left behind";
  EXPECT_EQ(now.dcs, before.dcs) << "device contexts left behind";
  EXPECT_EQ(now.gdiObjects, before.gdiObjects) << "GDI objects left behind";
  EXPECT_EQ(now.icons, before.icons) << "icons left behind";
  EXPECT_EQ(now.files, before.files) << "files left open";
}

}  // namespace

void ReliabilityFixture::Start() {
  // The drive exists before the program starts, as it does on a machine that has run it before,
  // so a case can put files and modes in place first.
  ASSERT_EQ(quill::kernel::DriveRoot(), drive_);
  // The baseline is taken before the program starts, so objects the layer already held are not
  // counted as the program's.
  baseline_ = quill::CountLiveObjects();
  StartProgram();
}

void ReliabilityFixture::CloseAndExpectNoLeak() {
  // This check keeps the close and the exit-code check from running against a program that has
  // already ended.
  ASSERT_FALSE(App().Exited()) << "the program ended on its own";
  App().CloseRequest(MainWindow());
  EXPECT_EQ(App().ExitCode(), 0);
  // The user-interface thread has ended, so the layer's tables can be read from here.
  ExpectSameCounts(quill::CountLiveObjects(), baseline_);
}

void ReliabilityFixture::SetText(const char* control, const std::string& gbk) {
  HWND hwnd = Window(control);
  // The whole text is set in one call, as bytes that stand as given, without going through
  // keystrokes.
  App().RunOnUi([&] { SetWindowTextA(hwnd, gbk.c_str()); });
}

void ReliabilityFixture::TypeBytes(const char* control, const std::string& gbk) {
  FocusControl(control);
  HWND hwnd = Window(control);
  // Posted, so each byte travels through the program's own message loop as a typed one does.
  App().RunOnUi([&] {
    // An lParam of 1 is a repeat count of one. Each byte is its own WM_CHAR, so a double-byte
    // character arrives as two messages.
    for (unsigned char byte : gbk) PostMessageA(hwnd, WM_CHAR, byte, 1);
  });
}

void ReliabilityFixture::Paste(const char* control, const std::string& utf8) {
  FocusControl(control);
  Screen().SetClipboardText(utf8);
  App().Key('V', quill::kCtrl);
}

void ReliabilityFixture::Preview() { ClickControl(names::kButton1); }
void ReliabilityFixture::Save() { ClickControl(names::kButton2); }

ImageBytes ReliabilityFixture::ReadPicture(const char* control) {
  ImageBytes picture;
  // The control's picture is read on the user-interface thread and handed back by assignment.
  App().RunOnUi([&] { picture = Controls().ReadPicture(control); });
  return picture;
}

void ReliabilityFixture::WritePicture(const char* control, const std::string& bytes) {
  App().RunOnUi([&] { Controls().WritePicture(control, ImageBytes::CopyOf(bytes.data(), bytes.size())); });
}

std::vector<std::string> ReliabilityFixture::TreeAroundDrive() const {
  namespace fs = std::filesystem;
  // The walk starts at the drive's parent folder, so files written beside the drive show up as
  // well.
  const fs::path around = fs::path(drive_).parent_path();
  std::vector<std::string> tree;
  std::error_code ec;
  // The error_code form ends the walk at the first error instead of throwing.
  for (auto it = fs::recursive_directory_iterator(around, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    tree.push_back(fs::relative(it->path(), around).string());
  // The list is sorted so that it compares equal to FreshTreeWith regardless of walk order.
  std::sort(tree.begin(), tree.end());
  return tree;
}

std::vector<std::string> ReliabilityFixture::FreshTreeWith(std::vector<std::string> files) const {
  std::vector<std::string> tree = {"drive_c",
                                   "drive_c/Users",
                                   "drive_c/Users/Administrator",
                                   "drive_c/Users/Administrator/AppData",
                                   "drive_c/Users/Administrator/AppData/Local",
                                   "drive_c/Users/Administrator/AppData/Local/Quillmark",
                                   "drive_c/Users/Administrator/AppData/Local/Quillmark/background.pixels",
                                   "drive_c/Users/Administrator/Desktop"};
  // Given files are relative to the drive's root, so they are prefixed with the drive's folder
  // name.
  for (const std::string& file : files) tree.push_back("drive_c/" + file);
  std::sort(tree.begin(), tree.end());
  return tree;
}

