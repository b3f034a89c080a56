/*
 * Keeps the accessibility model's records of windows in step with window events and turns each
 * difference it finds into an AccessEvent queued in the shared state. Follow(true) clears the
 * state, installs OnWinEvent as the event sink, records every top-level node with its whole
 * subtree, and takes the current active and focused windows without queuing events. After that,
 * OnWinEvent sends each event to a comparer that reads the window as it is now, compares it with
 * its Seen record, updates the record and pushes one event per difference. Records are dropped on
 * destroy, and Follow(false) clears everything and removes the sink.
 */
#include "access/Events.h"

#include <algorithm>

#include "access/AccessState.h"
#include "access/Nodes.h"
#include "access/Text.h"
#include "kernel/CodePage.h"
#include "user/UserState.h"
#include "user/WinEvents.h"

namespace quill::access {

namespace {

using Kind = AccessEvent::Kind;

// Kind and node overwrite whatever the caller put in `e`, so callers fill in only the extra
// fields.
void Push(Kind kind, HWND node, AccessEvent e = {}) {
  e.kind = kind;
  e.node = node;
  A().events.push_back(std::move(e));
}

bool HasText(AccessRole role) { return role == AccessRole::Label || role == AccessRole::Entry; }

// The position among the parent's node children, or among the top-level nodes when the parent is
// null; -1 when the child is not among them.
int IndexIn(HWND parent, HWND child) {
  const std::vector<HWND> siblings = parent ? ChildNodes(parent) : TopLevelNodes();
  const auto it = std::find(siblings.begin(), siblings.end(), child);
  return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

// A window that already has a record is skipped together with its subtree; otherwise the children
// are recorded recursively.
void Remember(HWND hwnd) {
  AccessState& a = A();
  const user::Window* w = user::Win(hwnd);
  if (!w || !IsNode(hwnd) || a.seen.count(hwnd)) return;
  Seen s;
  s.role = RoleOf(hwnd);  // before it is remembered: as the window is now
  s.parent = w->parent;
  s.states = StatesOf(hwnd);
  s.text = GbkTextOf(hwnd);
  if (s.role == AccessRole::Entry) {
    const Selection now = SelectionOf(hwnd, Selection{});
    s.selStart = now.start, s.selEnd = now.end, s.caret = now.caret;
  }
  a.seen.emplace(hwnd, std::move(s));
  for (HWND child : ChildNodes(hwnd)) Remember(child);
}

// Null both when there is no record and when the window no longer exists, so comparers never
// report on a vanished window.
Seen* Find(HWND hwnd) {
  auto it = A().seen.find(hwnd);
  return it == A().seen.end() || !user::Win(hwnd) ? nullptr : &it->second;
}

// States other than the focus and activation, which have events of their own.
void CompareStates(HWND hwnd, bool withChildren) {
  Seen* s = Find(hwnd);
  if (!s) return;
  const uint32_t now = StatesOf(hwnd);
  const uint32_t changed = (now ^ s->states) & ~(kAccessFocused | kAccessActive);
  s->states = now;
  // One StateChanged per changed bit, lowest bit first; `bit &&` ends the loop once the shift
  // passes the top bit. For example, changed = 0b101 gives two events, for bits 1 and 4.
  for (uint32_t bit = 1; bit && bit <= changed; bit <<= 1) {
    if (!(changed & bit)) continue;
    AccessEvent e;
    e.state = bit;
    e.on = (now & bit) != 0;
    Push(Kind::StateChanged, hwnd, e);
  }
  if (withChildren)
    for (HWND child : ChildNodes(hwnd)) CompareStates(child, true);
}

void CompareFocusAndActivation() {
  AccessState& a = A();
  const user::UserState& u = user::U();
  // A window counts as active only while the program is in front and the window is a node.
  HWND active = u.appActive && IsNode(u.active) ? u.active : nullptr;
  HWND focus = user::Win(u.focus) ? u.focus : nullptr;
  auto note = [](HWND hwnd, uint32_t bit, bool on) {
    if (Seen* s = Find(hwnd)) s->states = on ? (s->states | bit) : (s->states & ~bit);
  };
  // `note` keeps the recorded states in step, so the focus and active bits in the record match
  // what was reported.
  if (active != a.active) {
    if (Find(a.active)) Push(Kind::Deactivated, a.active);
    note(a.active, kAccessActive, false);
    a.active = active;
    if (Find(active)) {
      note(active, kAccessActive, true);
      Push(Kind::Activated, active);
    }
  }
  if (focus != a.focus) {
    if (Find(a.focus)) {
      note(a.focus, kAccessFocused, false);
      AccessEvent e;
      e.state = kAccessFocused;
      // Losing the focus is reported as StateChanged with `on` left false; gaining it is reported
      // as a Focus event.
      Push(Kind::StateChanged, a.focus, e);
    }
    a.focus = focus;
    if (Find(focus)) {
      note(focus, kAccessFocused, true);
      Push(Kind::Focus, focus);
    }
  }
}

// The text that changed, as the characters taken out and put in between what stayed the same at
// either end.
void CompareText(HWND hwnd) {
  Seen* s = Find(hwnd);
  if (!s || !HasText(s->role)) return;
  std::string now = GbkTextOf(hwnd);
  if (now == s->text) return;
  // The comparison is in characters rather than GBK bytes, so `start` and `length` count
  // characters.
  const std::u32string before = CharsOf(s->text), after = CharsOf(now);
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  size_t suffix = 0;
  // The suffix is capped at what the prefix leaves, so the two never overlap. For "abc" to "abxc":
  // prefix 2, suffix 1, the removal has length 0 and is skipped, and "x" is inserted at 2.
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  s->text = std::move(now);
  auto tell = [&](Kind kind, const std::u32string& from) {
    const size_t length = from.size() - prefix - suffix;
    if (length == 0) return;
    AccessEvent e;
    e.start = static_cast<int>(prefix);
    e.length = static_cast<int>(length);
    e.text = cp936::Utf32ToUtf8(from.substr(prefix, length));
    Push(kind, hwnd, e);
  };
  // A replacement yields TextRemoved and then TextInserted, both at the same start.
  tell(Kind::TextRemoved, before);
  tell(Kind::TextInserted, after);
}

void CompareSelection(HWND hwnd) {
  Seen* s = Find(hwnd);
  if (!s || s->role != AccessRole::Entry) return;
  const Selection before{s->selStart, s->selEnd, s->caret};
  const Selection now = SelectionOf(hwnd, before);
  s->selStart = now.start, s->selEnd = now.end, s->caret = now.caret;
  if (now.caret != before.caret) {
    AccessEvent e;
    e.start = now.caret;
    Push(Kind::CaretMoved, hwnd, e);
  }
  const bool hadSelection = before.start != before.end, hasSelection = now.start != now.end;
  // Only when a selection existed before or after and one of its ends moved; a collapsed caret
  // that moves gives only CaretMoved.
  if ((hadSelection || hasSelection) && (now.start != before.start || now.end != before.end))
    Push(Kind::SelectionChanged, hwnd);
}

// The window is recorded first, so a window that is not a node gets no ChildAdded.
void ChildCame(HWND hwnd) {
  Remember(hwnd);
  Seen* s = Find(hwnd);
  if (!s) return;
  AccessEvent e;
  e.child = hwnd;
  e.start = IndexIn(s->parent, hwnd);
  Push(Kind::ChildAdded, s->parent, e);
}

void ChildWent(HWND hwnd, HWND parent) {
  AccessEvent e;
  e.child = hwnd;
  e.start = IndexIn(parent, hwnd);
  Push(Kind::ChildRemoved, parent, e);
}

}  // namespace

void Follow(bool on) {
  AccessState& a = A();
  a.listening = on;
  a.seen.clear();
  a.events.clear();
  a.active = a.focus = nullptr;
  user::SetWinEventSink(on ? &OnWinEvent : nullptr);
  if (!on) return;
  for (HWND top : TopLevelNodes()) Remember(top);
  const user::UserState& u = user::U();
  // No events are queued here: only changes after this call are reported.
  a.active = u.appActive && IsNode(u.active) ? u.active : nullptr;
  a.focus = user::Win(u.focus) ? u.focus : nullptr;
}

void OnWinEvent(DWORD event, HWND hwnd) {
  switch (event) {
    case user::EVENT_OBJECT_CREATE:
      ChildCame(hwnd);
      break;
    case user::EVENT_OBJECT_DESTROY:
      // The record is erased before the comparison, so a destroyed active or focused window gets
      // no Deactivated or focus-loss event.
      if (Seen* s = Find(hwnd)) {
        const HWND parent = s->parent;
        ChildWent(hwnd, parent);
        A().seen.erase(hwnd);
        CompareFocusAndActivation();
      }
      break;
    case user::EVENT_OBJECT_PARENTCHANGE:
      // Reported as a removal under the old parent and an addition under the new one; Remember
      // skips the existing record, so only the new index is computed.
      if (Seen* s = Find(hwnd); s && s->parent != user::Win(hwnd)->parent) {
        ChildWent(hwnd, s->parent);
        s->parent = user::Win(hwnd)->parent;
        ChildCame(hwnd);
        CompareStates(hwnd, true);
      }
      break;
    case user::EVENT_OBJECT_SHOW:
    case user::EVENT_OBJECT_HIDE:
      CompareStates(hwnd, true);
      break;
    case user::EVENT_OBJECT_STATECHANGE:
      CompareStates(hwnd, false);
      break;
    case user::EVENT_OBJECT_FOCUS:
    case user::EVENT_SYSTEM_FOREGROUND:
      CompareFocusAndActivation();
      break;
    case user::EVENT_OBJECT_NAMECHANGE:
      // An entry box's name is its label's; its own text is its value.
      if (Seen* s = Find(hwnd); s && s->role != AccessRole::Entry && GbkTextOf(hwnd) != s->text) {
        if (HasText(s->role))
          CompareText(hwnd);
        else
          s->text = GbkTextOf(hwnd);
        Push(Kind::NameChanged, hwnd);
      }
      break;
    case user::EVENT_OBJECT_VALUECHANGE:
      CompareText(hwnd);
      break;
    case user::EVENT_OBJECT_TEXTSELECTIONCHANGED:
      CompareSelection(hwnd);
      break;
    default:
      break;
  }
}

}  // namespace quill::access
