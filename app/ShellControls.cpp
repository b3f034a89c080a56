/*
 * Implements ControlAccess as one function-local static handed out by Controls(). Each method
 * looks a control up by name and forwards to it, giving an empty result or doing nothing when no
 * control, or no control of the needed kind, matches.
 */
#include "app/ShellControls.h"

#include "app/Shell.h"
#include "base/SharedHeap.h"
#include "ui/EditBox.h"
#include "ui/PicBox.h"

namespace {

class ShellControls final : public ControlAccess {
 public:
  char* ReadControlText(const char* name) override {
    if (Control* control = FindControl(name)) return control->ReadText();
    // The fallback empty string also comes from the shared heap, so the caller frees either result
    // with FreeBlock.
    auto* empty = static_cast<char*>(AllocBlock(1));
    empty[0] = '\0';
    return empty;
  }

  void WriteControlText(const char* name, const char* text) override {
    if (Control* control = FindControl(name)) control->WriteText(text);
  }

  HWND ControlWindow(const char* name) override {
    Control* control = FindControl(name);
    return control ? control->Window() : nullptr;
  }

  HWND MainWindowHandle() override { return Shell().main.window; }

  ImageBytes ReadPicture(const char* name) override {
    // dynamic_cast yields nullptr for a name that belongs to a control other than a picture box,
    // which then reads as empty bytes.
    if (auto* box = dynamic_cast<PicBox*>(FindControl(name))) return box->ReadPicture();
    return ImageBytes();
  }

  void WritePicture(const char* name, const ImageBytes& picture) override {
    if (auto* box = dynamic_cast<PicBox*>(FindControl(name))) box->WritePicture(picture);
  }

  void WriteMaxLength(const char* name, int32_t length) override {
    if (auto* box = dynamic_cast<EditBox*>(FindControl(name))) box->SetMaxLength(length);
  }

  void RefreshWindow(HWND window) override { UpdateWindow(window); }
};

}  // namespace

ControlAccess& Controls() {
  static ShellControls controls;
  return controls;
}
