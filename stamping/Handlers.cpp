#include "stamping/Handlers.h"

#include <cstring>

#include "base/SharedHeap.h"
#include "capture/CaptureWindowImage.h"
#include "stamping/JoinTexts.h"
#include "stamping/WriteBytesToFile.h"
#include "ui/ControlNames.h"

void OnMainWindowCreated(ControlAccess&) {}

void OnPreviewClick(ControlAccess& controls) {
  char* longitude = controls.ReadControlText(names::kEditBox1);
  controls.WriteControlText(names::kTransLabel1, longitude);
  FreeBlock(longitude);

  char* latitude = controls.ReadControlText(names::kEditBox2);
  controls.WriteControlText(names::kTransLabel2, latitude);
  FreeBlock(latitude);

  // Both writes have repainted the picture and the texts; the capture reads them back as shown.
  HWND picture = controls.ControlWindow(names::kPicBox1);
  // The hidden box keeps the capture's own bytes: they are not needed here any more.
  controls.WritePicture(names::kPicBox2, CaptureWindowImage(picture));
}

void OnSaveClick(ControlAccess& controls) {
  char* baseName = controls.ReadControlText(names::kEditBox3);
  const char* parts[] = {"C:\\Users\\Administrator\\Desktop\\", baseName, ".jpg"};
  char* path = JoinTexts(3, parts);
  FreeBlock(baseName);

  ImageBytes picture = controls.ReadPicture(names::kPicBox2);
  // Without a kept image there is nothing to save: writing the empty block would cut an image
  // saved earlier under this name to nothing.
  if (!picture.Empty()) {
    const ImageBytes* blocks[] = {&picture};
    WriteBytesToFile(path, blocks, 1);
  }

  FreeBlock(path);
  picture.Release();
}

void OnPrecision5Click(ControlAccess& controls) {
  controls.WriteMaxLength(names::kEditBox1, 8);
  controls.WriteMaxLength(names::kEditBox2, 9);
  controls.RefreshWindow(controls.MainWindowHandle());
}

void OnPrecision6Click(ControlAccess& controls) {
  controls.WriteMaxLength(names::kEditBox1, 9);
  controls.WriteMaxLength(names::kEditBox2, 10);
  controls.RefreshWindow(controls.MainWindowHandle());
}

Handler FindHandler(const char* name) {
  static const struct {
    const char* name;
    Handler handler;
  } kTable[] = {
      {"OnMainWindowCreated", &OnMainWindowCreated}, {"OnPreviewClick", &OnPreviewClick},
      {"OnSaveClick", &OnSaveClick},                 {"OnPrecision5Click", &OnPrecision5Click},
      {"OnPrecision6Click", &OnPrecision6Click},
  };
  if (!name) return nullptr;
  for (const auto& entry : kTable)
    if (std::strcmp(entry.name, name) == 0) return entry.handler;
  return nullptr;
}
