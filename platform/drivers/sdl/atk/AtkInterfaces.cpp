// The ATK interfaces of the nodes other than AtkObject's: where a node is on the screen and how it
// takes the focus (AtkComponent), a button's click (AtkAction), a label's or an entry box's text
// (AtkText) and an entry box's editing (AtkEditableText). What changes the program is queued as
// input (Request), never done inside the bus's call.
//
// Sections: [AtkComponent] [AtkAction] [AtkText] [AtkEditableText]
#include <algorithm>
#include <cstring>
#include <string>

#include "drivers/sdl/atk/NodeParts.h"

namespace quill::atknodes {

namespace {

// [AtkComponent] ----------------------------------------------------------------------------------

RECT Scaled(HWND hwnd) {
  const RECT r = M().ScreenRect(hwnd);
  const int s = ctx->scale;
  return RECT{r.left * s, r.top * s, r.right * s, r.bottom * s};
}

void Extents(AtkComponent* c, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords) {
  const HWND hwnd = Hwnd(c);
  RECT r = Scaled(hwnd);
  // Window coordinates count from the top-level window, parent coordinates from the parent.
  HWND origin = nullptr;
  if (coords == ATK_XY_WINDOW)
    for (HWND up = M().Parent(hwnd); up; up = M().Parent(up)) origin = up;
  if (coords == ATK_XY_PARENT) origin = M().Parent(hwnd);
  if (origin) {
    const RECT o = Scaled(origin);
    r = RECT{r.left - o.left, r.top - o.top, r.right - o.left, r.bottom - o.top};
  }
  if (x) *x = r.left;
  if (y) *y = r.top;
  if (width) *width = r.right - r.left;
  if (height) *height = r.bottom - r.top;
}

gboolean GrabFocus(AtkComponent* c) {
  if (!(M().States(Hwnd(c)) & kAccessFocusable)) return FALSE;
  Request(InputEvent::Type::AccessFocus, Hwnd(c));
  return TRUE;
}

AtkLayer Layer(AtkComponent* c) {
  return M().Role(Hwnd(c)) == AccessRole::Frame ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

}  // namespace

void InitComponent(gpointer iface, gpointer) {
  auto* i = static_cast<AtkComponentIface*>(iface);
  i->get_extents = &Extents;
  i->grab_focus = &GrabFocus;
  i->get_layer = &Layer;
}

namespace {

// [AtkAction] -------------------------------------------------------------------------------------

gboolean DoAction(AtkAction* a, gint i) {
  if (i < 0 || static_cast<size_t>(i) >= M().Actions(Hwnd(a)).size()) return FALSE;
  Request(InputEvent::Type::AccessAction, Hwnd(a), 0, 0, {}, i);
  return TRUE;
}
gint ActionCount(AtkAction* a) { return static_cast<gint>(M().Actions(Hwnd(a)).size()); }
const gchar* ActionName(AtkAction* a, gint i) {
  // The only action there is; a constant, so the borrowed string stays valid.
  return i == 0 && ActionCount(a) > 0 ? "click" : nullptr;
}
const gchar* ActionNothing(AtkAction*, gint) { return nullptr; }

}  // namespace

void InitAction(gpointer iface, gpointer) {
  auto* i = static_cast<AtkActionIface*>(iface);
  i->do_action = &DoAction;
  i->get_n_actions = &ActionCount;
  i->get_name = &ActionName;
  i->get_localized_name = &ActionName;
  i->get_description = &ActionNothing;
  i->get_keybinding = &ActionNothing;
}

namespace {

// [AtkText] ---------------------------------------------------------------------------------------

gint CharCount(AtkText* t) {
  const std::string text = M().Text(Hwnd(t));
  return static_cast<gint>(g_utf8_strlen(text.c_str(), -1));
}

gchar* GetText(AtkText* t, gint start, gint end) {
  const std::string text = M().Text(Hwnd(t));
  const glong length = g_utf8_strlen(text.c_str(), -1);
  if (end < 0 || end > length) end = static_cast<gint>(length);
  start = std::clamp<gint>(start, 0, end);
  return g_utf8_substring(text.c_str(), start, end);
}

gunichar CharAt(AtkText* t, gint offset) {
  gchar* one = GetText(t, offset, offset + 1);
  const gunichar c = *one ? g_utf8_get_char(one) : 0;
  g_free(one);
  return c;
}

gchar* Around(AtkText* t, gint offset, AccessTextUnit unit, gint* start, gint* end) {
  const AccessTextRange r = M().TextAt(Hwnd(t), offset, unit);
  if (start) *start = r.start;
  if (end) *end = r.end;
  return g_strdup(r.text.c_str());
}

gchar* StringAt(AtkText* t, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  const AccessTextUnit unit = granularity == ATK_TEXT_GRANULARITY_CHAR   ? AccessTextUnit::Character
                              : granularity == ATK_TEXT_GRANULARITY_WORD ? AccessTextUnit::Word
                                                                         : AccessTextUnit::Line;
  return Around(t, offset, unit, start, end);
}

gchar* TextAt(AtkText* t, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  const AccessTextUnit unit =
      boundary == ATK_TEXT_BOUNDARY_CHAR ? AccessTextUnit::Character
      : boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END ? AccessTextUnit::Word
                                                                                            : AccessTextUnit::Line;
  return Around(t, offset, unit, start, end);
}

gint CaretOffset(AtkText* t) { return M().Caret(Hwnd(t)); }

// The whole text is one run without attributes of its own; a screen reader walks the runs to
// split the text by language, so a run must cover the text.
AtkAttributeSet* RunAttributes(AtkText* t, gint, gint* start, gint* end) {
  if (start) *start = 0;
  if (end) *end = CharCount(t);
  return nullptr;
}

gint SelectionCount(AtkText* t) { return M().Selection(Hwnd(t), nullptr, nullptr) ? 1 : 0; }

gchar* GetSelection(AtkText* t, gint n, gint* start, gint* end) {
  int from = 0, to = 0;
  if (n != 0 || !M().Selection(Hwnd(t), &from, &to)) return nullptr;
  if (start) *start = from;
  if (end) *end = to;
  return GetText(t, from, to);
}

gboolean Select(AtkText* t, gint start, gint end) {
  if (M().Role(Hwnd(t)) != AccessRole::Entry) return FALSE;
  Request(InputEvent::Type::AccessSelect, Hwnd(t), start, end);
  return TRUE;
}
gboolean SetSelection(AtkText* t, gint n, gint start, gint end) { return n == 0 && Select(t, start, end); }
gboolean Unselect(AtkText* t, gint n) {
  const gint caret = CaretOffset(t);
  return n == 0 && caret >= 0 && Select(t, caret, caret);
}
gboolean SetCaret(AtkText* t, gint offset) { return Select(t, offset, offset); }

}  // namespace

void InitText(gpointer iface, gpointer) {
  auto* i = static_cast<AtkTextIface*>(iface);
  i->get_text = &GetText;
  i->get_character_at_offset = &CharAt;
  i->get_character_count = &CharCount;
  i->get_string_at_offset = &StringAt;
  i->get_text_at_offset = &TextAt;
  i->get_caret_offset = &CaretOffset;
  i->get_run_attributes = &RunAttributes;
  i->get_n_selections = &SelectionCount;
  i->get_selection = &GetSelection;
  i->add_selection = &Select;
  i->set_selection = &SetSelection;
  i->remove_selection = &Unselect;
  i->set_caret_offset = &SetCaret;
}

namespace {

// [AtkEditableText] -------------------------------------------------------------------------------

void Replace(AtkEditableText* t, gint start, gint end, std::string text) {
  Request(InputEvent::Type::AccessReplace, Hwnd(t), start, end, std::move(text));
}
void SetContents(AtkEditableText* t, const gchar* text) {
  Replace(t, 0, CharCount(ATK_TEXT(t)), text ? text : "");
}
void Insert(AtkEditableText* t, const gchar* text, gint length, gint* position) {
  if (!text || !position) return;
  // A length past the text's end means the whole text (clients pass large numbers for that), so
  // the text is never read beyond its terminator.
  const std::string piece(text, length < 0 ? std::strlen(text) : ::strnlen(text, static_cast<size_t>(length)));
  Replace(t, *position, *position, piece);
  *position += static_cast<gint>(g_utf8_strlen(piece.c_str(), -1));
}
void Delete(AtkEditableText* t, gint start, gint end) { Replace(t, start, end, ""); }

}  // namespace

void InitEditableText(gpointer iface, gpointer) {
  auto* i = static_cast<AtkEditableTextIface*>(iface);
  i->set_text_contents = &SetContents;
  i->insert_text = &Insert;
  i->delete_text = &Delete;
}


}  // namespace quill::atknodes
