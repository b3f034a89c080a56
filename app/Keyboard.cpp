/*
 * Keyboard handling that runs ahead of the focused control. PreTranslateKey takes only key-down
 * messages aimed at the main window or one of its descendants, and only while neither Ctrl nor Alt
 * is held. Tab goes to the tab-order walk, arrows on a radio box go to the radio walk, and Enter
 * and Esc are consumed according to the definition's flags. Both walks rebuild the tab order from
 * the record's controls on every call, so it follows visibility and enabled state at the moment of
 * the key.
 */
#include "app/Keyboard.h"

#include <algorithm>
#include <vector>

namespace {

// A control counts only while its window exists, is visible and enabled, the control itself
// accepts focus and its definition marks it a tab stop; a hidden parent also makes IsWindowVisible
// false.
bool Focusable(const Control& control) {
  HWND w = control.Window();
  return w && IsWindow(w) && IsWindowVisible(w) && IsWindowEnabled(w) && control.CanTakeFocus() &&
         control.Definition().tabStop;
}

}  // namespace

// The focusable controls by tab position, equal positions in creation order.
std::vector<Control*> KeyboardRules::TabOrder() const {
  std::vector<Control*> order;
  for (auto& control : record_.controls)
    if (Focusable(*control)) order.push_back(control.get());
  // The sort is stable so equal positions keep creation order: controls A, B, C with positions 2,
  // 1, 1 come out as B, C, A.
  std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
    return a->Definition().tabPosition < b->Definition().tabPosition;
  });
  return order;
}

void KeyboardRules::MoveFocusAlongTabOrder(bool backward) {
  std::vector<Control*> order = TabOrder();
  if (order.empty()) return;
  HWND focus = GetFocus();
  auto it = std::find_if(order.begin(), order.end(), [&](Control* c) { return c->Window() == focus; });
  // With the focus outside the order, Tab starts at the first entry and Shift+Tab at the last.
  // Otherwise it steps by 1, or by n-1 for backward, modulo n; with n = 3 at index 0, backward
  // gives (0 + 2) % 3 = 2.
  size_t n = order.size(), next;
  if (it == order.end())
    next = backward ? n - 1 : 0;
  else
    next = (static_cast<size_t>(it - order.begin()) + (backward ? n - 1 : 1)) % n;
  SetFocus(order[next]->Window());
}

// Left/Up choose the previous radio box of the same parent, Right/Down the next one, wrapping.
bool KeyboardRules::MoveAmongRadioBoxes(Control& focused, bool backward) {
  HWND parent = GetParent(focused.Window());
  std::vector<Control*> group;
  for (Control* c : TabOrder())
    if (c->IsRadioBox() && GetParent(c->Window()) == parent) group.push_back(c);
  auto it = std::find(group.begin(), group.end(), &focused);
  // A focused radio box that is not itself in the tab order still swallows the arrow but changes
  // nothing.
  if (it == group.end()) return true;
  size_t n = group.size(), i = static_cast<size_t>(it - group.begin());
  Control* chosen = group[(i + (backward ? n - 1 : 1)) % n];
  // A radio box alone under its parent swallows the arrow and raises no click.
  if (chosen == &focused) return true;
  // Every radio box of that parent is unchecked, including hidden or disabled ones outside the tab
  // order, before the chosen one is checked.
  for (auto& c : record_.controls)
    if (c->IsRadioBox() && GetParent(c->Window()) == parent) SendMessageA(c->Window(), BM_SETCHECK, BST_UNCHECKED, 0);
  SendMessageA(chosen->Window(), BM_SETCHECK, BST_CHECKED, 0);
  // The click handler runs before the focus moves to the chosen box.
  events_.EventHappened(*chosen, EventKind::Click);
  SetFocus(chosen->Window());
  return true;
}

Control* KeyboardRules::FirstInTabOrder() const {
  std::vector<Control*> order = TabOrder();
  return order.empty() ? nullptr : order.front();
}

bool KeyboardRules::PreTranslateKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  HWND window = record_.window;
  if (!window || !record_.definition || (msg.hwnd != window && !IsChild(window, msg.hwnd))) return false;
  // A negative GetKeyState means the key is down; Ctrl or Alt combinations reach the control
  // untouched.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;

  switch (msg.wParam) {
    case VK_TAB:
      MoveFocusAlongTabOrder(GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      Control* focused = record_.FindControl(GetFocus());
      if (!focused || !focused->IsRadioBox()) return false;
      return MoveAmongRadioBoxes(*focused, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
    }
    case VK_RETURN:
      // No default button and Enter does not move the focus: the focused control gets the key.
      return record_.definition->enterMovesFocus;
    case VK_ESCAPE:
      if (!record_.definition->escClosesWindow) return false;
      SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);  // exactly as the close box asks
      return true;
  }
  // Any other key passes on to TranslateMessage and the focused control.
  return false;
}
