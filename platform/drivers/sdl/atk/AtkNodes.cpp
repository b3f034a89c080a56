// Sections: [objects] [AtkObject] [types] [toolkit hooks] [the node table]
// (The interfaces other than AtkObject's are in AtkInterfaces.cpp.)
#include "drivers/sdl/atk/AtkNodes.h"

#include "drivers/sdl/atk/NodeParts.h"

#include <algorithm>
#include <map>
#include <string>

namespace quill::atknodes {

// Set by Install to the Context that lives in AtkBridge.cpp; null until then, which is why M and
// Request both test it before reaching through it.
Context* ctx = nullptr;

// Reads the hwnd out of the instance as a Node, so it holds only for objects of nodeType and the
// types derived from it, whose instances are sizeof(Node); the application root is a plain
// AtkObject and must never be passed here.
HWND Hwnd(gpointer object) { return reinterpret_cast<Node*>(object)->hwnd; }
namespace {

// What the objects answer once the bridge has stopped: nothing is there any more.
class NoModel : public AccessModel {
 public:
  void Listen(bool) override {}
  bool Listening() override { return false; }
  void TakeEvents(std::vector<AccessEvent>&) override {}
  std::vector<HWND> TopLevels() override { return {}; }
  bool Exists(HWND) override { return false; }
  HWND Parent(HWND) override { return nullptr; }
  std::vector<HWND> Children(HWND) override { return {}; }
  AccessRole Role(HWND) override { return AccessRole::Image; }
  std::string Name(HWND) override { return {}; }
  std::string Description(HWND) override { return {}; }
  uint32_t States(HWND) override { return 0; }
  std::vector<AccessRelationSet> Relations(HWND) override { return {}; }
  RECT ScreenRect(HWND) override { return RECT{0, 0, 0, 0}; }
  bool HasText(HWND) override { return false; }
  std::string Text(HWND) override { return {}; }
  // A caret of -1 makes Unselect refuse, since it requires caret >= 0.
  int Caret(HWND) override { return -1; }
  bool Selection(HWND, int*, int*) override { return false; }
  AccessTextRange TextAt(HWND, int, AccessTextUnit) override { return {}; }
  std::vector<std::string> Actions(HWND) override { return {}; }
};

}  // namespace

// The bridge's model while one is set, else a NoModel that is never destroyed, so it still answers
// during exit handlers. After ~AtkBridge clears context.model, every query gets an empty answer:
// no text, no children, Exists false.
AccessModel& M() {
  static AccessModel& none = *new NoModel;
  return ctx && ctx->model ? *ctx->model : none;
}

// Queues one request for the driver to hand over as input. It is silently dropped while
// ctx->requests is null, which covers the span in Open between Install and the bridge's creation,
// and everything after the destructor.
void Request(InputEvent::Type type, HWND hwnd, int start, int end, std::string text, int index) {
  InputEvent e;
  e.index = index;
  e.type = type;
  e.window = hwnd;
  e.start = start;
  e.end = end;
  e.text = std::move(text);
  if (ctx && ctx->requests) ctx->requests->push_back(std::move(e));
}

namespace {

// [objects] ---------------------------------------------------------------------------------------

// The bridge may be stopped by the exit handlers, after this module's own statics are gone, and
// the AT-SPI bridge still asks and tells things while it stops: what they reach is never freed.
AtkObject* root = nullptr;
// Each entry owns one reference to its object, released by Forget or ForgetAll.
std::map<HWND, AtkObject*>& objects = *new std::map<HWND, AtkObject*>;

// AtkObject's name and description getters return borrowed strings, so the copy is kept in the
// node's slot. It stays valid until the next call replaces it or NodeFinalize frees it.
const gchar* Keep(gchar** slot, const std::string& value) {
  g_free(*slot);
  *slot = g_strdup(value.c_str());
  return *slot;
}

// [AtkObject] -------------------------------------------------------------------------------------

const gchar* NodeName(AtkObject* o) { return Keep(&reinterpret_cast<Node*>(o)->name, M().Name(Hwnd(o))); }
const gchar* NodeDescription(AtkObject* o) {
  return Keep(&reinterpret_cast<Node*>(o)->description, M().Description(Hwnd(o)));
}

// A top-level window has no parent in the model, so its ATK parent is the application root.
AtkObject* NodeParent(AtkObject* o) {
  HWND parent = M().Parent(Hwnd(o));
  return parent ? ObjectFor(parent) : Root();
}

// The children of the node's parent, or the top-level windows when it has none, matching how
// NodeParent and the root enumerate children.
std::vector<HWND> Siblings(HWND hwnd) {
  HWND parent = M().Parent(hwnd);
  return parent ? M().Children(parent) : M().TopLevels();
}

gint NodeChildCount(AtkObject* o) { return static_cast<gint>(M().Children(Hwnd(o)).size()); }

// Returns a new reference, as ref_child requires. It is null for an index out of range and for a
// child that ObjectFor cannot map because it no longer exists.
AtkObject* RefChild(const std::vector<HWND>& children, gint i) {
  if (i < 0 || static_cast<size_t>(i) >= children.size()) return nullptr;
  AtkObject* child = ObjectFor(children[static_cast<size_t>(i)]);
  return child ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}
AtkObject* NodeRefChild(AtkObject* o, gint i) { return RefChild(M().Children(Hwnd(o)), i); }

// -1 when the node is not among its parent's children, e.g. after it has been detached.
gint NodeIndex(AtkObject* o) {
  const std::vector<HWND> siblings = Siblings(Hwnd(o));
  const auto it = std::find(siblings.begin(), siblings.end(), Hwnd(o));
  return it == siblings.end() ? -1 : static_cast<gint>(it - siblings.begin());
}

AtkRole NodeRole(AtkObject* o) {
  switch (M().Role(Hwnd(o))) {
    case AccessRole::Frame: return ATK_ROLE_FRAME;
    case AccessRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessRole::RadioButton: return ATK_ROLE_RADIO_BUTTON;
    case AccessRole::Entry: return ATK_ROLE_ENTRY;
    case AccessRole::Label: return ATK_ROLE_LABEL;
    case AccessRole::Image: return ATK_ROLE_IMAGE;
  }
  return ATK_ROLE_UNKNOWN;
}

// A node gone from the model reports DEFUNCT alone. Otherwise each set bit is mapped separately:
// for states 0b101, bits 1 and 4 are added, 2 is skipped, and 8 exceeds 5 so the walk stops. The
// bit && test ends it when the shift passes the top bit.
AtkStateSet* NodeStates(AtkObject* o) {
  AtkStateSet* set = atk_state_set_new();
  if (!M().Exists(Hwnd(o))) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  const uint32_t states = M().States(Hwnd(o));
  for (uint32_t bit = 1; bit && bit <= states; bit <<= 1)
    if (states & bit) atk_state_set_add_state(set, StateFor(bit));
  // ATK tells a usable widget by SENSITIVE as well as ENABLED, so an enabled node carries both.
  if (states & kAccessEnabled) atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  return set;
}

// Targets with no object are dropped, and a relation left with none is not reported. The set takes
// its own reference to each relation, hence the unref after adding.
AtkRelationSet* NodeRelations(AtkObject* o) {
  AtkRelationSet* set = atk_relation_set_new();
  for (const AccessRelationSet& relation : M().Relations(Hwnd(o))) {
    std::vector<AtkObject*> targets;
    for (HWND target : relation.targets)
      if (AtkObject* t = ObjectFor(target)) targets.push_back(t);
    if (targets.empty()) continue;
    AtkRelationType type = ATK_RELATION_NULL;
    switch (relation.kind) {
      case AccessRelation::LabelFor: type = ATK_RELATION_LABEL_FOR; break;
      case AccessRelation::LabelledBy: type = ATK_RELATION_LABELLED_BY; break;
      case AccessRelation::DescriptionFor: type = ATK_RELATION_DESCRIPTION_FOR; break;
      case AccessRelation::DescribedBy: type = ATK_RELATION_DESCRIBED_BY; break;
      case AccessRelation::MemberOf: type = ATK_RELATION_MEMBER_OF; break;
    }
    AtkRelation* made = atk_relation_new(targets.data(), static_cast<gint>(targets.size()), type);
    atk_relation_set_add(set, made);
    g_object_unref(made);
  }
  return set;
}

// Frees the cached name and description, then chains to AtkObject's finalize; nodeType derives
// directly from AtkObject, and the derived node types inherit this function.
void NodeFinalize(GObject* o) {
  Node* node = reinterpret_cast<Node*>(o);
  g_free(node->name);
  g_free(node->description);
  G_OBJECT_CLASS(g_type_class_peek(ATK_TYPE_OBJECT))->finalize(o);
}

// Set only on nodeType; Derive passes no class_init, so frame, button, label and entry classes
// inherit these functions from the copied parent class.
void NodeClassInit(gpointer klass, gpointer) {
  G_OBJECT_CLASS(klass)->finalize = &NodeFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = &NodeName;
  atk->get_description = &NodeDescription;
  atk->get_parent = &NodeParent;
  atk->get_n_children = &NodeChildCount;
  atk->ref_child = &NodeRefChild;
  atk->get_index_in_parent = &NodeIndex;
  atk->get_role = &NodeRole;
  atk->ref_state_set = &NodeStates;
  atk->ref_relation_set = &NodeRelations;
}

// The application: the root, whose children are the top-level windows.
const gchar* AppName(AtkObject*) { return "Quillmark"; }
// The root's children are the top-level windows, read anew from the model on each call.
gint AppChildCount(AtkObject*) { return static_cast<gint>(M().TopLevels().size()); }
AtkObject* AppRefChild(AtkObject*, gint i) { return RefChild(M().TopLevels(), i); }
AtkRole AppRole(AtkObject*) { return ATK_ROLE_APPLICATION; }
AtkObject* AppParent(AtkObject*) { return nullptr; }

void AppClassInit(gpointer klass, gpointer) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = &AppName;
  atk->get_n_children = &AppChildCount;
  atk->ref_child = &AppRefChild;
  atk->get_role = &AppRole;
  atk->get_parent = &AppParent;
}

// [types] -----------------------------------------------------------------------------------------

GType nodeType = 0, frameType = 0, buttonType = 0, labelType = 0, entryType = 0, appType = 0;

// Registers a subclass of parent with the same class and instance sizes and adds each interface. A
// null init, as for AtkWindow, only marks the type as implementing it.
GType Derive(GType parent, const char* name, std::initializer_list<std::pair<GType, GInterfaceInitFunc>> ifaces) {
  GType type = g_type_register_static_simple(parent, name, sizeof(NodeClass), nullptr, sizeof(Node), nullptr,
                                             GTypeFlags(0));
  for (const auto& [iface, init] : ifaces) {
    const GInterfaceInfo info{init, nullptr, nullptr};
    g_type_add_interface_static(type, iface, &info);
  }
  return type;
}

// Returns at once on later calls, because a GType name can be registered only once per process.
void RegisterTypes() {
  if (nodeType) return;
  nodeType = g_type_register_static_simple(ATK_TYPE_OBJECT, "QuillNode", sizeof(NodeClass), &NodeClassInit,
                                           sizeof(Node), nullptr, GTypeFlags(0));
  const GInterfaceInfo component{&InitComponent, nullptr, nullptr};
  g_type_add_interface_static(nodeType, ATK_TYPE_COMPONENT, &component);
  // Frames implement AtkWindow so that a "window:activate" listener resolves to a real signal,
  // which Flush emits on Activated.
  frameType = Derive(nodeType, "QuillFrame", {{ATK_TYPE_WINDOW, nullptr}});
  buttonType = Derive(nodeType, "QuillButton", {{ATK_TYPE_ACTION, &InitAction}});
  labelType = Derive(nodeType, "QuillLabel", {{ATK_TYPE_TEXT, &InitText}});
  entryType = Derive(nodeType, "QuillEntry", {{ATK_TYPE_TEXT, &InitText}, {ATK_TYPE_EDITABLE_TEXT, &InitEditableText}});
  appType = g_type_register_static_simple(ATK_TYPE_OBJECT, "QuillApplication", sizeof(AtkObjectClass), &AppClassInit,
                                          sizeof(AtkObject), nullptr, GTypeFlags(0));
  // The signals of every kind a listener may ask for exist once their classes do.
  for (GType type : {frameType, buttonType, labelType, entryType, appType}) g_type_class_unref(g_type_class_ref(type));
}

// [toolkit hooks] ---------------------------------------------------------------------------------

// The AT-SPI bridge hears the objects' signals only through listeners it adds here, named
// "Gtk:AtkObject:state-change" (a type and its signal) or "window:activate" (a window signal).
std::map<guint, guint>& hookSignals = *new std::map<guint, guint>;  // hook id -> signal id

// Splits the event name into at most three parts. "Gtk:AtkObject:state-change" yields type
// AtkObject and signal state-change; "window:activate" yields AtkWindow and activate. Any other
// form looks up an empty type name and returns hook 0. The name's copy travels as hook data and is
// freed with the hook.
guint AddListener(GSignalEmissionHook listener, const gchar* eventType) {
  gchar** parts = g_strsplit(eventType ? eventType : "", ":", 3);
  const guint count = g_strv_length(parts);
  const char* typeName = count == 3 ? parts[1] : count == 2 && g_strcmp0(parts[0], "window") == 0 ? "AtkWindow" : "";
  const char* signal = count == 3 ? parts[2] : count == 2 ? parts[1] : "";
  guint hook = 0;
  const GType type = g_type_from_name(typeName);
  const guint signalId = type ? g_signal_lookup(signal, type) : 0;
  if (signalId) {
    hook = static_cast<guint>(
        g_signal_add_emission_hook(signalId, 0, listener, g_strdup(eventType), &g_free));
    hookSignals[hook] = signalId;
  }
  g_strfreev(parts);
  return hook;
}

// Ids this module never handed out are ignored.
void RemoveListener(guint hook) {
  const auto it = hookSignals.find(hook);
  if (it == hookSignals.end()) return;
  g_signal_remove_emission_hook(it->second, hook);
  hookSignals.erase(it);
}

AtkObject* UtilRoot() { return Root(); }
const gchar* ToolkitName() { return "quill"; }
const gchar* ToolkitVersion() { return "1.0"; }

}  // namespace

// Open calls this before atk_bridge_adaptor_init, so the root and listener hooks are in place when
// the AT-SPI bridge first uses them.
void Install(Context* context) {
  ctx = context;
  RegisterTypes();
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->add_global_event_listener = &AddListener;
  util->remove_global_event_listener = &RemoveListener;
  util->get_root = &UtilRoot;
  util->get_toolkit_name = &ToolkitName;
  util->get_toolkit_version = &ToolkitVersion;
  g_type_class_unref(util);
}

// Made on first use; after ForgetAll drops it, the next call makes a fresh one.
AtkObject* Root() {
  if (!root) {
    root = ATK_OBJECT(g_object_new(appType, nullptr));
    atk_object_initialize(root, nullptr);
  }
  return root;
}

// [the node table] --------------------------------------------------------------------------------

AtkObject* ObjectFor(HWND node) {
  // The table is looked up first, so a node already gone from the model still maps to its object
  // until Forget. Flush's ChildRemoved relies on this to announce the removal. An absent or null
  // node is never created.
  if (const auto it = objects.find(node); it != objects.end()) return it->second;
  if (!node || !M().Exists(node)) return nullptr;
  GType type = nodeType;
  switch (M().Role(node)) {
    case AccessRole::Frame: type = frameType; break;
    case AccessRole::PushButton:
    case AccessRole::RadioButton: type = buttonType; break;
    case AccessRole::Label: type = labelType; break;
    case AccessRole::Entry: type = entryType; break;
    case AccessRole::Image: break;
  }
  AtkObject* object = ATK_OBJECT(g_object_new(type, nullptr));
  // The hwnd must be in place before initialize and NodeRole, which read the model through it.
  reinterpret_cast<Node*>(object)->hwnd = node;
  atk_object_initialize(object, nullptr);
  // Cached in the object's role field, so the AtkObject base can answer without calling back.
  object->role = NodeRole(object);
  objects[node] = object;
  return object;
}

// The object leaves the table before DEFUNCT is signalled, so nothing that runs during the
// notification can find it by its hwnd. Only the table's reference is released; holders of other
// references keep the object alive.
void Forget(HWND node) {
  const auto it = objects.find(node);
  if (it == objects.end()) return;
  AtkObject* object = it->second;
  objects.erase(it);
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

// No DEFUNCT here, as this runs after atk_bridge_adaptor_cleanup in the destructor.
void ForgetAll() {
  for (const auto& [node, object] : objects) g_object_unref(object);
  objects.clear();
  if (root) g_object_unref(root);
  root = nullptr;
}

// Maps exactly one flag; a combination or an unknown bit gives ATK_STATE_INVALID. Used per bit by
// NodeStates and by Flush for StateChanged.
AtkStateType StateFor(uint32_t state) {
  switch (state) {
    case kAccessEnabled: return ATK_STATE_ENABLED;
    case kAccessFocusable: return ATK_STATE_FOCUSABLE;
    case kAccessFocused: return ATK_STATE_FOCUSED;
    case kAccessVisible: return ATK_STATE_VISIBLE;
    case kAccessShowing: return ATK_STATE_SHOWING;
    case kAccessCheckable: return ATK_STATE_CHECKABLE;
    case kAccessChecked: return ATK_STATE_CHECKED;
    case kAccessEditable: return ATK_STATE_EDITABLE;
    case kAccessSingleLine: return ATK_STATE_SINGLE_LINE;
    case kAccessActive: return ATK_STATE_ACTIVE;
    case kAccessDefault: return ATK_STATE_DEFAULT;
    default: return ATK_STATE_INVALID;
  }
}

}  // namespace quill::atknodes
