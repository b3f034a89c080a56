#include "drivers/sdl/atk/AtkBridge.h"

#include <atk-bridge.h>
#include <atk/atk.h>

#include <algorithm>

#include "drivers/sdl/atk/AtkNodes.h"

namespace quill {

namespace {

atknodes::Context context;

// The bridge's complaints when no accessibility bus answers are not the user's business: a
// desktop program says nothing on standard error about a service it can do without.
void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

AtkBridge* AtkBridge::Open(AccessModel* model, int scale) {
  context.model = model;
  context.scale = std::max(scale, 1);
  atknodes::Install(&context);
  const GLogFunc previous = g_log_set_default_handler(&Quiet, nullptr);
  const bool started = atk_bridge_adaptor_init(nullptr, nullptr) == 0;
  g_log_set_default_handler(previous, nullptr);
  if (!started) return nullptr;
  model->Listen(true);
  atknodes::Root();
  auto* bridge = new AtkBridge(model);
  context.requests = &bridge->requests_;
  return bridge;
}

AtkBridge::~AtkBridge() {
  // By now the layer may have gone: the objects answer as empty from here on, and ask nothing.
  context.model = nullptr;
  context.requests = nullptr;
  atk_bridge_adaptor_cleanup();
  atknodes::ForgetAll();
}

void AtkBridge::Flush() {
  events_.clear();
  model_->TakeEvents(events_);
  for (const AccessEvent& e : events_) {
    AtkObject* node = e.node ? atknodes::ObjectFor(e.node) : atknodes::Root();
    if (!node && e.kind != AccessEvent::Kind::ChildRemoved) continue;
    switch (e.kind) {
      case AccessEvent::Kind::Focus:
        atk_object_notify_state_change(node, ATK_STATE_FOCUSED, TRUE);
        break;
      case AccessEvent::Kind::StateChanged:
        atk_object_notify_state_change(node, atknodes::StateFor(e.state), e.on);
        break;
      case AccessEvent::Kind::NameChanged:
        g_object_notify(G_OBJECT(node), "accessible-name");
        break;
      case AccessEvent::Kind::TextInserted:
        g_signal_emit_by_name(node, "text-insert::system", e.start, e.length, e.text.c_str());
        break;
      case AccessEvent::Kind::TextRemoved:
        g_signal_emit_by_name(node, "text-remove::system", e.start, e.length, e.text.c_str());
        break;
      case AccessEvent::Kind::CaretMoved:
        g_signal_emit_by_name(node, "text-caret-moved", e.start);
        break;
      case AccessEvent::Kind::SelectionChanged:
        g_signal_emit_by_name(node, "text-selection-changed");
        break;
      case AccessEvent::Kind::Activated:
      case AccessEvent::Kind::Deactivated: {
        const bool on = e.kind == AccessEvent::Kind::Activated;
        atk_object_notify_state_change(node, ATK_STATE_ACTIVE, on);
        g_signal_emit_by_name(node, on ? "activate" : "deactivate");
        break;
      }
      case AccessEvent::Kind::ChildAdded:
        if (AtkObject* child = atknodes::ObjectFor(e.child)) {
          g_signal_emit_by_name(node, "children-changed::add", e.start, child);
          if (!e.node) g_signal_emit_by_name(child, "create");
        }
        break;
      case AccessEvent::Kind::ChildRemoved: {
        // A child that is gone for good is told as such and let go.
        AtkObject* child = atknodes::ObjectFor(e.child);
        if (!child) {
          // Made and gone between two pumps: nobody has seen it.
          break;
        }
        if (node) g_signal_emit_by_name(node, "children-changed::remove", e.start, child);
        if (!model_->Exists(e.child)) {
          if (!e.node) g_signal_emit_by_name(child, "destroy");
          atknodes::Forget(e.child);
        }
        break;
      }
    }
  }
}

void AtkBridge::Serve() {
  Flush();
  // Whatever GLib has ready (the bus's messages in and out), without waiting; bounded, so that a
  // source that is always ready cannot hold the program.
  for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

void AtkBridge::PrepareWait(std::vector<pollfd>& fds, int* waitMs) {
  GMainContext* main = g_main_context_default();
  if (!g_main_context_acquire(main)) return;
  acquired_ = true;
  g_main_context_prepare(main, &priority_);
  gint timeout = -1;
  glibFds_.resize(std::max<size_t>(glibFds_.size(), 8));
  gint count = 0;
  while ((count = g_main_context_query(main, priority_, &timeout, glibFds_.data(), static_cast<gint>(glibFds_.size()))) >
         static_cast<gint>(glibFds_.size()))
    glibFds_.resize(static_cast<size_t>(count));
  glibFds_.resize(static_cast<size_t>(count));
  firstFd_ = fds.size();
  for (const GPollFD& f : glibFds_) fds.push_back(pollfd{f.fd, static_cast<short>(f.events), 0});
  if (timeout >= 0 && (*waitMs < 0 || timeout < *waitMs)) *waitMs = timeout;
}

void AtkBridge::FinishWait(const std::vector<pollfd>& fds) {
  if (!acquired_) return;
  acquired_ = false;
  for (size_t i = 0; i < glibFds_.size() && firstFd_ + i < fds.size(); ++i)
    glibFds_[i].revents = static_cast<gushort>(fds[firstFd_ + i].revents);
  GMainContext* main = g_main_context_default();
  if (g_main_context_check(main, priority_, glibFds_.data(), static_cast<gint>(glibFds_.size())))
    g_main_context_dispatch(main);
  g_main_context_release(main);
}

void AtkBridge::TakeRequests(std::vector<InputEvent>& out) {
  if (requests_.empty()) return;
  out.insert(out.end(), std::make_move_iterator(requests_.begin()), std::make_move_iterator(requests_.end()));
  requests_.clear();
}

void AtkBridge::SetScale(int scale) { context.scale = std::max(scale, 1); }

}  // namespace quill

// The module's entry (ScreenReaderBridge.h), looked up by name when the driver opens the module.
extern "C" quill::ScreenReaderBridge* quill_open_screen_reader_bridge(quill::AccessModel* model, int scale) {
  return quill::AtkBridge::Open(model, scale);
}
