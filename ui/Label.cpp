/*
 * A label paints itself in its own window class. The object is linked through the window's user
 * data from WM_NCCREATE, background erasing is swallowed, and each WM_PAINT fills the client area
 * with the resolved background brush, then draws the window text aligned as the settings say.
 */
#include "ui/Label.h"

#include "ui/ControlWindowClass.h"
#include "ui/LabelText.h"

Label::Label(const ControlDefinition& definition)
    : Control(definition), settings_(std::get<LabelSettings>(definition.settings)) {}

Label::~Label() {
  if (background_) DeleteObject(background_);
}

bool Label::Create(HWND parent) {
  // The class gets no background brush, since each paint fills the area itself.
  const char* cls = RegisterControlClass("QuillmarkLabel", &Label::WindowProc, nullptr);
  if (!cls) return false;
  // The brush exists before the window does, so the first paint finds it; the destructor deletes
  // it.
  background_ = CreateSolidBrush(ResolveColour(settings_.backColour));
  hwnd_ = CreateControlWindow(0, cls, definition_.text, WS_CHILD | WS_CLIPSIBLINGS, definition_, parent, this);
  return hwnd_ != nullptr;
}

LRESULT CALLBACK Label::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = ControlFromWindow<Label>(hwnd, message, lParam);
  // self is null before WM_NCCREATE and after WM_NCDESTROY, and such paints fall to
  // DefWindowProcA.
  if (self && message == WM_PAINT) {
    self->Paint();
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;  // the paint fills every pixel
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Label::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT area;
  GetClientRect(hwnd_, &area);
  FillRect(dc, &area, background_);
  // DT_VCENTER and DT_BOTTOM take effect only with DT_SINGLELINE.
  UINT format = DT_SINGLELINE | DT_NOCLIP;
  format |= settings_.align == HorizontalAlign::Centre ? DT_CENTER
            : settings_.align == HorizontalAlign::Right ? DT_RIGHT
                                                        : DT_LEFT;
  format |= settings_.valign == VerticalAlign::Centre ? DT_VCENTER
            : settings_.valign == VerticalAlign::Bottom ? DT_BOTTOM
                                                        : DT_TOP;
  DrawLabelText(hwnd_, dc, area, settings_.textColour, format);
  EndPaint(hwnd_, &ps);
}
