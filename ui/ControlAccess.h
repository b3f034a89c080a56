// How handlers reach the window's controls: by name, reading and writing their settings. Every
// value read is a fresh copy the handler releases; every write has taken effect (repaint
// included) when it returns. The program implements it over its live window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/ImageBytes.h"

class ControlAccess {
 public:
  // The control's text, from the shared allocator (release with FreeBlock); empty when there is
  // no control of that name.
  virtual char* ReadControlText(const char* name) = 0;
  virtual void WriteControlText(const char* name, const char* text) = 0;

  virtual HWND ControlWindow(const char* name) = 0;
  virtual HWND MainWindowHandle() = 0;

  virtual ImageBytes ReadPicture(const char* name) = 0;
  // The box keeps a copy of the bytes; given them to keep, it takes them over instead.
  virtual void WritePicture(const char* name, const ImageBytes& picture) = 0;
  virtual void WritePicture(const char* name, ImageBytes&& picture) = 0;

  virtual void WriteMaxLength(const char* name, int32_t length) = 0;

  // Repaints the window's pending invalid areas at once.
  virtual void RefreshWindow(HWND window) = 0;

 protected:
  ~ControlAccess() = default;
};
