// The edit control's right-click menu: a small popup window drawn by the control itself, with
// its own modal message loop, so it behaves the same on every driver. Like the platform's menus
// it never takes the activation (WS_EX_NOACTIVATE): the program's window stays active, the
// keyboard focus stays in the edit, and the menu's loop reads the keys before anyone else, so
// Escape closes the menu and nothing more.
#pragma once

#include "win/user.h"

namespace quill::controls {

enum class EditMenuCommand { None, Undo, Cut, Copy, Paste, Delete, SelectAll };

// Which items can be chosen; the others are shown greyed.
struct EditMenuItems {
  bool undo = false;
  bool cut = false;
  bool copy = false;
  bool paste = false;
  bool del = false;
  bool selectAll = false;
};

// Shows the menu with its top-left corner at `screen` and returns once the user chose an item
// (Enter, a click, or the item's underlined letter) or dismissed the menu (Escape, a click outside
// it, the application going to the background, or `owner` going away). Returns None when
// dismissed.
EditMenuCommand TrackEditContextMenu(HWND owner, POINT screen, const EditMenuItems& enabled);

}  // namespace quill::controls
