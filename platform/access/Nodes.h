// The nodes of the accessible tree, read from the window tree as the platform's proxies read a
// standard control: the role from the class and style, the name from the window text (an entry
// box's from the label on its row), the states, the relations and the place on the screen.
#pragma once

#include <string>
#include <vector>

#include "quill/access.h"

namespace quill::access {

bool IsNode(HWND hwnd);  // a live window the tree shows (popup menus are not in it)
std::vector<HWND> TopLevelNodes();
HWND ParentNode(HWND hwnd);  // null for a top-level window
std::vector<HWND> ChildNodes(HWND hwnd);

// The role a window gets when it is first seen, and keeps: a window of the program's own class
// is a label when it shows a text then, and an image when it shows none, so an overlay label
// whose text is emptied later stays a label.
AccessRole RoleOf(HWND hwnd);
std::string NameOf(HWND hwnd);
std::string DescriptionOf(HWND hwnd);
uint32_t StatesOf(HWND hwnd);
std::vector<AccessRelationSet> RelationsOf(HWND hwnd);
RECT ScreenRectOf(HWND hwnd);

// The label that names an entry box: on the box's row, to its left, the nearest one. (A rule of
// place rather than of order: this window makes its captions after their boxes.)
HWND LabelOf(HWND entry);
// The label that describes an entry box: the nearest one just below it, overlapping it sideways.
HWND DescriptionLabelOf(HWND entry);

}  // namespace quill::access
