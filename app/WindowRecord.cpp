/*
 * Both lookups scan the controls in creation order, so the first match wins among duplicate names;
 * a null name or handle finds nothing.
 */
#include "app/WindowRecord.h"

#include <cstring>

Control* WindowRecord::FindControl(const char* name) const {
  if (!name) return nullptr;
  for (auto& control : controls)
    if (std::strcmp(control->Name(), name) == 0) return control.get();
  return nullptr;
}

Control* WindowRecord::FindControl(HWND hwnd) const {
  if (!hwnd) return nullptr;
  for (auto& control : controls)
    if (control->Window() == hwnd) return control.get();
  return nullptr;
}
