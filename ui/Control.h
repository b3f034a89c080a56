// A control of the main window: one ControlDefinition made live. Each kind applies its own
// settings while it is created and answers the notifications its window sends to the parent.
//
// The base owns the link between the control and its window. The window may be destroyed first
// (its parent goes, or a handler ends it): the base hears WM_NCDESTROY and drops the handle then,
// once, so no control ever calls the window system with the handle of a window that is gone. A
// control destroyed while its window still exists destroys the window.
#pragma once

#include <windows.h>

#include "ui/ControlEvents.h"
#include "ui/WindowDefinition.h"

class Control {
 public:
  // `events` receives the control's events; kinds that raise none may be given nullptr.
  explicit Control(const ControlDefinition& definition, ControlEvents* events = nullptr)
      : definition_(definition), events_(events) {}
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const ControlDefinition& Definition() const { return definition_; }
  const char* Name() const { return definition_.name; }
  // The control's window; nullptr before Create and once the window is destroyed.
  HWND Window() const { return hwnd_; }

  // Creates the control's window, hidden, as a child of `parent` at its stored place.
  // False when the window system refuses.
  virtual bool Create(HWND parent) = 0;

  // Whether the kind can hold the keyboard focus (entry box, button, radio box).
  virtual bool CanTakeFocus() const { return false; }
  virtual bool IsRadioBox() const { return false; }

  // A notification (WM_COMMAND code) the control's window sent to the parent, handed back.
  virtual void OnNotify(WORD /*code*/) {}
  // The parent's answer to WM_CTLCOLOR*: the brush to paint with, after setting colours on dc.
  virtual HBRUSH OnControlColour(HDC /*dc*/) { return nullptr; }

  // The control's text as a fresh copy from the shared allocator; the caller releases it.
  virtual char* ReadText() const;
  virtual void WriteText(const char* text);

  // The window procedure's way back to the control of a window of the program's own classes:
  // stores the control given to CreateWindowExA on WM_NCCREATE, and on WM_NCDESTROY unlinks the
  // control and answers nullptr, so the procedure treats that last message as any window would.
  static Control* FromWindow(HWND hwnd, UINT message, LPARAM lParam);

 protected:
  // Puts the control in front of a platform control's own window procedure (EDIT, BUTTON): every
  // message then reaches OnSubclassedMessage first.
  void Subclass();
  // A message for a subclassed window; the default hands it to the platform's procedure.
  virtual LRESULT OnSubclassedMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CallPlatformProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const;

  // Raises an event through the interface the control was given.
  void Raise(EventKind event);

  HWND hwnd_ = nullptr;
  const ControlDefinition& definition_;

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // Undoes the link between the control and its window and forgets the handle.
  void Unlink();

  ControlEvents* events_;
  WNDPROC platformProc_ = nullptr;  // the platform's procedure, for subclassed windows
};

// The system's button-face colour when `colour` is the special value, else `colour`.
COLORREF ResolveColour(COLORREF colour);
