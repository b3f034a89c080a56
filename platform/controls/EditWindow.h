// One live edit control: its model and view, and the handling of every message the "EDIT" class
// answers. The class's window procedure (EditControl.cpp) finds the instance and calls Handle.
#pragma once

#include <string>

#include "controls/EditContextMenu.h"
#include "controls/EditModel.h"
#include "controls/EditView.h"
#include "user/ControlState.h"
#include "user/Tracked.h"
#include "win/user.h"

namespace quill::controls {

class EditWindow : public user::ControlState {
 public:
  explicit EditWindow(HWND hwnd) : hwnd_(hwnd), self_(hwnd) {}
  EditWindow(const EditWindow&) = delete;
  EditWindow& operator=(const EditWindow&) = delete;

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // [messages]
  LRESULT OnCreate(const CREATESTRUCTA* create);
  LRESULT OnSetText(const char* text);
  LRESULT OnGetText(size_t capacity, char* buffer) const;
  LRESULT OnSetSel(int start, int end);
  LRESULT OnGetSel(DWORD* start, DWORD* end) const;
  void OnChar(unsigned code);
  bool OnKeyDown(UINT vk);
  void OnButtonDown(int x, bool extend);
  void OnMouseMove(int x);
  void EndDrag();  // the button went up or the capture went elsewhere: stop selecting and scrolling
  void OnDoubleClick(int x);
  void OnMiddleClick(int x);
  void OnSetFocus();
  void OnKillFocus();
  void OnPaint();
  void OnDestroy();

  // [input method]
  void OnStartComposition();
  void OnComposition(LPARAM changed);
  void OnEndComposition();
  // A click in the box while composing: the composition is dropped, as the input method drops
  // it when the focus goes. False when that ended the control.
  bool DropComposition();
  // The model as shown: while composing, with the composition in place of the selection (which
  // the result will replace) and the caret at the input method's cursor.
  EditModel Shown() const;

  // [commands shared by keys, messages and the context menu]
  void Copy();
  void Cut();
  void Paste();
  void PasteText(const std::string& utf8);  // the one path of every paste
  void Clear();
  void Undo();
  void ShowContextMenu(POINT screen);

  // [after an action]
  // Tells an assistive technology that the text (when `text`) or the caret and selection may have
  // changed (user/WinEvents.h), before anything else hears of it.
  void TellChange(bool text);
  // Sends the notifications an edit calls for (EN_MAXTEXT, EN_UPDATE, EN_CHANGE) and redraws.
  void AfterEdit(EditModel::Outcome outcome);
  // The caret moved or the selection changed: keep the caret in view, restart its blink, redraw.
  void AfterMove();
  void ScrollCaretIntoView();
  void RestartBlink();
  // WM_COMMAND to the parent. False when the parent's handler destroyed this control.
  bool Notify(WORD code);

  // Whether the window still exists with this state on it. Code that sent a message, or called
  // anything that may (a notification's handler may destroy the control), asks this before it
  // touches the window or the state again; the caller of Handle holds the state, so the memory
  // stays valid until then.
  bool Alive() const { return self_.get() == this; }

  bool ReadOnly() const;
  int ClientWidth() const;
  void Invalidate() const;

  HWND hwnd_;
  user::Tracked<EditWindow> self_;
  EditModel model_;
  EditView view_;
  HFONT font_ = nullptr;
  bool focused_ = false;
  bool caretOn_ = false;
  bool dragging_ = false;
  bool scrollTimer_ = false;  // the auto-scroll timer runs
  int dragX_ = 0;             // where the pointer last was during a drag, in client x
  bool composing_ = false;
  std::string composition_;       // the input method's composition, in the ANSI code page
  size_t compositionCursor_ = 0;  // the input method's cursor: a byte offset in composition_
};

}  // namespace quill::controls
