/*
 * Answers the driver's questions about the accessible tree by forwarding each one to the node and
 * text readers. The layer's shared state, A(), supplies the queued events and each window's last
 * seen selection. Text, offsets and ranges are all built from the same character sequence, so an
 * offset from one call lines up with text from another.
 */
#include "access/Model.h"

#include "access/AccessState.h"
#include "access/Events.h"
#include "access/Nodes.h"
#include "access/Text.h"
#include "kernel/CodePage.h"

namespace quill::access {

namespace {

// IsNode is tested as well, so a destroyed window or a popup menu reports no text even when its
// remembered role is Label or Entry.
bool HasTextRole(HWND node) {
  const AccessRole role = RoleOf(node);
  return IsNode(node) && (role == AccessRole::Label || role == AccessRole::Entry);
}

class WindowTreeModel : public AccessModel {
 public:
  void Listen(bool on) override { Follow(on); }
  bool Listening() override { return A().listening; }
  // Appends the queued events to `out` and empties the queue, so each event is handed over once
  // and events already in `out` stay.
  void TakeEvents(std::vector<AccessEvent>& out) override {
    std::vector<AccessEvent>& kept = A().events;
    out.insert(out.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    kept.clear();
  }

  std::vector<HWND> TopLevels() override { return TopLevelNodes(); }
  bool Exists(HWND node) override { return IsNode(node); }
  HWND Parent(HWND node) override { return ParentNode(node); }
  std::vector<HWND> Children(HWND node) override { return ChildNodes(node); }

  AccessRole Role(HWND node) override { return RoleOf(node); }
  std::string Name(HWND node) override { return NameOf(node); }
  std::string Description(HWND node) override { return DescriptionOf(node); }
  uint32_t States(HWND node) override { return StatesOf(node); }
  std::vector<AccessRelationSet> Relations(HWND node) override { return RelationsOf(node); }
  RECT ScreenRect(HWND node) override { return ScreenRectOf(node); }

  bool HasText(HWND node) override { return HasTextRole(node); }
  // Made from the same characters as every offset (CharsOf), so that bytes that are no character
  // of the code page count alike in the text and in its offsets.
  std::string Text(HWND node) override {
    return HasTextRole(node) ? cp936::Utf32ToUtf8(CharsOf(GbkTextOf(node))) : std::string();
  }
  // The selection remembered in A().seen is passed as `before`, so the caret lands on the end that
  // moved since the model last looked. With no record, a default selection is compared instead.
  int Caret(HWND node) override {
    if (!HasTextRole(node) || RoleOf(node) != AccessRole::Entry) return -1;
    const auto it = A().seen.find(node);
    access::Selection before;
    if (it != A().seen.end()) before = access::Selection{it->second.selStart, it->second.selEnd, it->second.caret};
    return SelectionOf(node, before).caret;
  }
  // No caret is needed here, so an empty `before` is passed. Both ends are still written when the
  // selection is empty, but only a non-empty selection returns true.
  bool Selection(HWND node, int* start, int* end) override {
    if (!HasTextRole(node) || RoleOf(node) != AccessRole::Entry) return false;
    const access::Selection s = SelectionOf(node, access::Selection{});
    if (start) *start = s.start;
    if (end) *end = s.end;
    return s.start != s.end;
  }
  AccessTextRange TextAt(HWND node, int offset, AccessTextUnit unit) override {
    return TextAround(HasTextRole(node) ? CharsOf(GbkTextOf(node)) : std::u32string(), offset, unit);
  }

  std::vector<std::string> Actions(HWND node) override {
    const AccessRole role = RoleOf(node);
    // The single action has index 0, which Perform turns into BM_CLICK for these same two roles.
    if (IsNode(node) && (role == AccessRole::PushButton || role == AccessRole::RadioButton)) return {"click"};
    return {};
  }
};

}  // namespace

AccessModel& Model() {
  static WindowTreeModel model;
  return model;
}

}  // namespace quill::access
