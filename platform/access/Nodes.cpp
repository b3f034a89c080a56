/*
 * Reads the accessible tree straight from the window manager's records (user::Win) rather than
 * through messages; the radio check state is the one value asked of the window itself. A role
 * remembered in A().seen wins over one worked out from class and style. An entry box's name,
 * description and relations come from geometry: visible sibling labels are scored by where they
 * sit around the box. The parent, name, description, state, relation and rectangle readers test
 * IsNode first and answer empty for anything it rejects.
 */
#include "access/Nodes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string_view>

#include "access/AccessState.h"
#include "access/Text.h"
#include "controls/ButtonGroup.h"
#include "kernel/CodePage.h"
#include "user/UserState.h"
#include "windows.h"

namespace quill::access {

namespace {

// Class names are compared without regard to case. Lengths are checked first, so std::equal never
// reads past the end of `name`.
bool ClassIs(const user::Window* w, std::string_view name) {
  const std::string& own = w->cls->name;
  return own.size() == name.size() && std::equal(own.begin(), own.end(), name.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// Any button kind other than the two radio kinds, check boxes and group boxes included, counts as
// a push button. A top-level window is a Frame only when both caption bits are set. Any other
// window is told apart only by whether it has text at this moment.
AccessRole FreshRole(const user::Window* w) {
  if (ClassIs(w, WC_BUTTONA)) {
    const DWORD kind = w->style & BS_TYPEMASK;
    return kind == BS_AUTORADIOBUTTON || kind == 4 /* BS_RADIOBUTTON */ ? AccessRole::RadioButton
                                                                        : AccessRole::PushButton;
  }
  if (ClassIs(w, WC_EDITA)) return AccessRole::Entry;
  if (user::IsTopLevel(w) && (w->style & WS_CAPTION) == WS_CAPTION) return AccessRole::Frame;
  return w->text.empty() ? AccessRole::Image : AccessRole::Label;
}

// When the rectangles do not meet, the result is inverted, and Empty counts an inverted or
// zero-size rectangle as nothing.
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Visible, and some of it inside the client areas of the windows around it.
bool Showing(const user::Window* w) {
  // A minimized top window hides all its descendants even though their visible bits stay set.
  if (!user::IsVisibleChain(w) || user::Root(const_cast<user::Window*>(w))->minimized) return false;
  RECT r = user::ScreenWindowRect(w);
  // Each ancestor's client area clips the rectangle in turn. For example, a child spanning x
  // 90..120 inside a parent whose client area ends at 100 keeps 90..100 and shows; one spanning
  // 110..130 is cut to nothing.
  for (const user::Window* p = user::Win(w->parent); p; p = user::Win(p->parent)) r = Intersect(r, user::ScreenClientRect(p));
  return !Empty(r);
}

// The sibling labels of an entry box, with their screen rectangles.
template <class Pick>
HWND NearestLabel(HWND entry, Pick score) {
  const user::Window* w = user::Win(entry);
  if (!w || RoleOf(entry) != AccessRole::Entry) return nullptr;
  const RECT box = user::ScreenWindowRect(w);
  HWND best = nullptr;
  int bestScore = INT_MAX;
  for (HWND sibling : user::Siblings(const_cast<user::Window*>(w))) {
    const user::Window* s = user::Win(sibling);
    if (!s || sibling == entry || RoleOf(sibling) != AccessRole::Label || !(s->style & WS_VISIBLE)) continue;
    const int distance = score(box, user::ScreenWindowRect(s));
    // A score of -1 rejects a label. Only a strictly lower score replaces the best, so ties go to
    // the first label in Siblings order. Only the label's own visible bit is checked.
    if (distance >= 0 && distance < bestScore) best = sibling, bestScore = distance;
  }
  return best;
}

// Works backwards from a label: collects each sibling for which `rule` picks this label. The rules
// return null for anything that is not an entry box, so only entry boxes are collected.
std::vector<HWND> EntriesNamedBy(HWND label, HWND (*rule)(HWND)) {
  std::vector<HWND> entries;
  const user::Window* w = user::Win(label);
  if (!w) return entries;
  for (HWND sibling : user::Siblings(const_cast<user::Window*>(w)))
    if (sibling != label && rule(sibling) == label) entries.push_back(sibling);
  return entries;
}

}  // namespace

bool IsNode(HWND hwnd) {
  const user::Window* w = user::Win(hwnd);
  // A popup menu lives only while it is tracked, with its own loop; it is left out of the tree.
  return w && !(user::IsTopLevel(w) && (w->exStyle & WS_EX_NOACTIVATE));
}

std::vector<HWND> TopLevelNodes() {
  std::vector<HWND> nodes;
  for (HWND top : user::U().topLevels)
    if (IsNode(top)) nodes.push_back(top);
  return nodes;
}

HWND ParentNode(HWND hwnd) {
  const user::Window* w = IsNode(hwnd) ? user::Win(hwnd) : nullptr;
  return w ? w->parent : nullptr;
}

// Children are returned as the window holds them, without the IsNode test.
std::vector<HWND> ChildNodes(HWND hwnd) {
  const user::Window* w = user::Win(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

// A handle with neither a record nor a window reads as Image.
AccessRole RoleOf(HWND hwnd) {
  AccessState& a = A();
  if (auto it = a.seen.find(hwnd); it != a.seen.end()) return it->second.role;
  const user::Window* w = user::Win(hwnd);
  return w ? FreshRole(w) : AccessRole::Image;
}

HWND LabelOf(HWND entry) {
  // On the row: the label's height spans the box's middle; to the left: it ends before the box.
  return NearestLabel(entry, [](const RECT& box, const RECT& label) {
    const int middle = (box.top + box.bottom) / 2;
    // Example: a box from top 10 to bottom 30 has middle 20. A label spanning 12..24 whose right
    // edge is at x 40, beside a box starting at x 50, scores 10. A label whose bottom sits exactly
    // on the middle is rejected.
    if (label.top > middle || label.bottom <= middle || label.right > box.left) return -1;
    return static_cast<int>(box.left - label.right);
  });
}

HWND DescriptionLabelOf(HWND entry) {
  // Just below: it starts under the box, no further down than the box is tall, and overlaps it.
  return NearestLabel(entry, [](const RECT& box, const RECT& label) {
    const int gap = label.top - box.bottom;
    // Example: a box from 100 to 120 is 20 tall. A label starting at 125 has a gap of 5 and is
    // accepted if it overlaps sideways; one starting at 141 has a gap of 21 and is too far. Edges
    // that only touch do not count as overlap.
    if (gap < 0 || gap > box.bottom - box.top || label.right <= box.left || label.left >= box.right) return -1;
    return gap;
  });
}

std::string NameOf(HWND hwnd) {
  if (!IsNode(hwnd)) return {};
  // An entry box's name is its label's text alone, never its contents, so an unlabelled box has an
  // empty name.
  if (RoleOf(hwnd) == AccessRole::Entry) {
    HWND label = LabelOf(hwnd);
    return label ? cp936::ToUtf8(GbkTextOf(label)) : std::string();
  }
  std::string text = GbkTextOf(hwnd);
  if (RoleOf(hwnd) == AccessRole::PushButton || RoleOf(hwnd) == AccessRole::RadioButton) {
    // A button's mnemonic marker is not read: "&&" is an ampersand, a lone "&" underlines.
    std::string plain;
    // Example: "Save && &Quit" becomes "Save & Quit". Each '&' is dropped and the byte after it is
    // kept as it is. A '&' at the very end is kept.
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '&' && i + 1 < text.size()) ++i;
      plain += text[i];
    }
    text = plain;
  }
  return cp936::ToUtf8(text);
}

std::string DescriptionOf(HWND hwnd) {
  HWND label = IsNode(hwnd) ? DescriptionLabelOf(hwnd) : nullptr;
  return label ? cp936::ToUtf8(GbkTextOf(label)) : std::string();
}

uint32_t StatesOf(HWND hwnd) {
  const user::Window* w = IsNode(hwnd) ? user::Win(hwnd) : nullptr;
  if (!w) return 0;
  const user::UserState& u = user::U();
  const AccessRole role = RoleOf(hwnd);
  uint32_t states = 0;
  // Enabled and visible are read through the parent chain, so a child of a disabled or hidden
  // window is neither.
  if (!user::IsDisabledChain(w)) states |= kAccessEnabled;
  if (user::IsVisibleChain(w)) states |= kAccessVisible;
  if (Showing(w)) states |= kAccessShowing;
  if (role == AccessRole::Frame || role == AccessRole::PushButton || role == AccessRole::RadioButton ||
      role == AccessRole::Entry)
    states |= kAccessFocusable;
  if (u.focus == hwnd) states |= kAccessFocused;
  // Only the frame that is the active window counts, and only while the application itself is
  // active.
  if (role == AccessRole::Frame && u.appActive && u.active == hwnd) states |= kAccessActive;
  if (role == AccessRole::RadioButton) {
    states |= kAccessCheckable;
    if (SendMessageA(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) states |= kAccessChecked;
  }
  if (role == AccessRole::PushButton && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) states |= kAccessDefault;
  if (role == AccessRole::Entry) {
    states |= kAccessSingleLine;
    if (!(w->style & ES_READONLY)) states |= kAccessEditable;
  }
  return states;
}

std::vector<AccessRelationSet> RelationsOf(HWND hwnd) {
  std::vector<AccessRelationSet> relations;
  if (!IsNode(hwnd)) return relations;
  auto add = [&](AccessRelation kind, std::vector<HWND> targets) {
    // Relations with no targets are left out, so an empty vector means the node has none.
    if (!targets.empty()) relations.push_back(AccessRelationSet{kind, std::move(targets)});
  };
  switch (RoleOf(hwnd)) {
    case AccessRole::Entry:
      if (HWND label = LabelOf(hwnd)) add(AccessRelation::LabelledBy, {label});
      if (HWND label = DescriptionLabelOf(hwnd)) add(AccessRelation::DescribedBy, {label});
      break;
    case AccessRole::Label:
      // These mirror the entry case: they use the same LabelOf and DescriptionLabelOf rules,
      // applied backwards from the label.
      add(AccessRelation::LabelFor, EntriesNamedBy(hwnd, &LabelOf));
      add(AccessRelation::DescriptionFor, EntriesNamedBy(hwnd, &DescriptionLabelOf));
      break;
    case AccessRole::RadioButton: {
      std::vector<HWND> group;
      // Only the radio buttons among the group's members are listed.
      for (HWND member : controls::GroupMembers(hwnd))
        if (RoleOf(member) == AccessRole::RadioButton) group.push_back(member);
      add(AccessRelation::MemberOf, group);
      break;
    }
    default:
      break;
  }
  return relations;
}

RECT ScreenRectOf(HWND hwnd) {
  const user::Window* w = IsNode(hwnd) ? user::Win(hwnd) : nullptr;
  // A destroyed or excluded window gets an all-zero rectangle.
  return w ? user::ScreenWindowRect(w) : RECT{0, 0, 0, 0};
}

}  // namespace quill::access
