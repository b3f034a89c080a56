#include "drivers/sdl/x11/X11Clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace quill {

namespace {

// How long one step of a transfer may take before it is given up.
constexpr int kStepTimeoutMs = 2000;
// A paste waits for another program at most this long in all, and takes at most this much text
// from it: an owner that keeps sending pieces must not hold the program frozen or fill its
// memory. Both are far beyond what a real paste needs (2 MiB arrive in about a third of a second).
constexpr int kTakeTimeoutMs = 5000;
constexpr size_t kMaxTakenBytes = size_t{64} << 20;
// How long a requestor may stay silent in the middle of an incremental transfer.
constexpr uint64_t kTransferIdleMs = 10000;

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

X11Clipboard::X11Clipboard(Display* display, const char* selection) : display_(display) {
  auto atom = [&](const char* name) { return XInternAtom(display_, name, False); };
  selection_ = atom(selection);
  targets_ = atom("TARGETS");
  utf8_ = atom("UTF8_STRING");
  textAtom_ = atom("TEXT");
  string_ = XA_STRING;
  incr_ = atom("INCR");
  atom_ = XA_ATOM;
  property_ = atom("QUILL_CLIPBOARD");
  // An unmapped window of our own: the owner of our selections and the target of conversions.
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display_, window_, PropertyChangeMask);
  XFlush(display_);
}

X11Clipboard::~X11Clipboard() {
  for (const Transfer& t : transfers_) XSelectInput(display_, t.requestor, NoEventMask);
  if (window_) XDestroyWindow(display_, window_);
}

size_t X11Clipboard::ChunkBytes() const {
  // One request of the connection without the big-requests extension, less its own header.
  const long units = XMaxRequestSize(display_);
  return static_cast<size_t>(std::max(1024L, units * 4 - 256));
}

// [taking] ---------------------------------------------------------------------------------------

bool X11Clipboard::WaitFor(int type, Atom property, XEvent* out, int timeoutMs) {
  const uint64_t deadline = SDL_GetTicks64() + static_cast<uint64_t>(timeoutMs);
  // Events of the connection that are none of the selections' business (the frame's extents, a
  // popup menu's grabbed pointer) are kept and put back for the desktop's own dispatch, in order.
  std::vector<XEvent> others;
  auto putBack = [&] {
    for (auto it = others.rbegin(); it != others.rend(); ++it) XPutBackEvent(display_, &*it);
  };
  for (;;) {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      const bool match =
          event.type == type && event.xany.window == window_ &&
          (type == SelectionNotify ? event.xselection.selection == selection_
                                   : event.xproperty.atom == property && event.xproperty.state == PropertyNewValue);
      if (match) {
        *out = event;
        putBack();
        return true;
      }
      // Requests from other programs keep being served while we wait for ours.
      const bool ours = Handle(event);
      const bool theirs = others_ && others_->Handle(event);
      if (!ours && !theirs) others.push_back(event);
    }
    const uint64_t now = SDL_GetTicks64();
    if (now >= deadline) {
      putBack();
      return false;
    }
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(deadline - now));
  }
}

bool X11Clipboard::ReadProperty(Atom property, std::string* data, Atom* type, size_t budget) {
  data->clear();
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* bytes = nullptr;
  // All of it at once, up to the budget (the length counts 32-bit units), deleting it, which also
  // asks an incremental owner for the next piece. The server deletes it only when nothing is left
  // after what was read.
  const long units = static_cast<long>(std::min<size_t>(budget / 4 + 1, 0x1FFFFFFF));
  if (XGetWindowProperty(display_, window_, property, 0, units, True, AnyPropertyType, &actual, &format, &items,
                         &after, &bytes) != Success) {
    return false;
  }
  *type = actual;
  if (bytes) {
    const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    if (actual != incr_ && unit > 0) data->assign(reinterpret_cast<const char*>(bytes), items * unit);
    XFree(bytes);
  }
  if (after > 0 || data->size() > budget) {
    // More than a paste takes: refused whole, never cut somewhere in the middle.
    XDeleteProperty(display_, window_, property);
    data->clear();
    return false;
  }
  return actual != None;
}

std::string X11Clipboard::Get() {
  if (owned_ && XGetSelectionOwner(display_, selection_) == window_) return text_;
  owned_ = false;
  if (XGetSelectionOwner(display_, selection_) == None) return {};

  const uint64_t deadline = SDL_GetTicks64() + kTakeTimeoutMs;
  // The time left for the next step: a step's own limit, within the whole paste's.
  auto stepMs = [&] {
    const uint64_t now = SDL_GetTicks64();
    return now >= deadline ? 0 : static_cast<int>(std::min<uint64_t>(kStepTimeoutMs, deadline - now));
  };
  // A paste given up leaves nothing half-read behind: the property goes, and an owner still
  // sending pieces hears nothing more from us.
  auto giveUp = [&] {
    XDeleteProperty(display_, window_, property_);
    XFlush(display_);
    return std::string();
  };
  for (Atom target : {utf8_, string_}) {
    XDeleteProperty(display_, window_, property_);
    XConvertSelection(display_, selection_, target, property_, window_, CurrentTime);
    XFlush(display_);
    XEvent event;
    if (!WaitFor(SelectionNotify, None, &event, stepMs())) return giveUp();
    if (event.xselection.property == None) continue;  // the owner has no text of that kind

    std::string piece;
    Atom type = None;
    if (!ReadProperty(property_, &piece, &type, kMaxTakenBytes)) return giveUp();
    if (type != incr_) return piece;

    // Incremental: every new value of the property is the next piece; an empty one ends it.
    std::string whole;
    for (;;) {
      if (!WaitFor(PropertyNotify, property_, &event, stepMs())) return giveUp();
      if (!ReadProperty(property_, &piece, &type, kMaxTakenBytes - whole.size())) return giveUp();
      if (piece.empty()) return whole;
      whole += piece;
    }
  }
  return {};
}

// [serving] --------------------------------------------------------------------------------------

void X11Clipboard::Set(const std::string& utf8) {
  // A selection dragged wider sets the same text again and again; ownership is taken once.
  if (owned_ && text_ == utf8) return;
  text_ = utf8;
  XSetSelectionOwner(display_, selection_, window_, CurrentTime);
  owned_ = XGetSelectionOwner(display_, selection_) == window_;
  XFlush(display_);
}

bool X11Clipboard::Handle(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      if (event.xselectionrequest.owner != window_) return false;
      OnSelectionRequest(event.xselectionrequest);
      return true;
    case SelectionClear:
      if (event.xselectionclear.window != window_) return false;
      // Another program took the selection: our text is no longer what it holds.
      if (event.xselectionclear.selection == selection_) {
        owned_ = false;
        text_.clear();
      }
      return true;
    case PropertyNotify:
      if (event.xproperty.state != PropertyDelete) return event.xproperty.window == window_;
      OnPropertyDeleted(event.xproperty.window, event.xproperty.atom);
      return true;
    default:
      return false;
  }
}

void X11Clipboard::OnSelectionRequest(const XSelectionRequestEvent& request) {
  // Clients from before the current conventions leave the property out: use the target then.
  const Atom property = request.property != None ? request.property : request.target;
  const bool answered = request.selection == selection_ && owned_ && Answer(request, request.target, property);
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = answered ? property : None;
  reply.xselection.time = request.time;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  XFlush(display_);
}

bool X11Clipboard::Answer(const XSelectionRequestEvent& request, Atom target, Atom property) {
  if (target == targets_) {
    std::vector<Atom> offered{targets_, utf8_, textAtom_};
    if (IsAscii(text_)) offered.push_back(string_);
    XChangeProperty(display_, request.requestor, property, atom_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
    return true;
  }
  Atom type = None;
  if (target == utf8_ || target == textAtom_) type = utf8_;
  if (target == string_ && IsAscii(text_)) type = string_;
  if (type == None) return false;

  if (text_.size() <= ChunkBytes()) {
    XChangeProperty(display_, request.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
    return true;
  }
  // Too large for one request: announce the size; the pieces follow as the requestor deletes.
  XSelectInput(display_, request.requestor, PropertyChangeMask);
  const long size = static_cast<long>(text_.size());
  XChangeProperty(display_, request.requestor, property, incr_, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(),
                                  [&](const Transfer& t) {
                                    return t.requestor == request.requestor && t.property == property;
                                  }),
                   transfers_.end());
  transfers_.push_back(Transfer{request.requestor, property, type, 0, SDL_GetTicks64(), text_});
  return true;
}

void X11Clipboard::OnPropertyDeleted(Window window, Atom property) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [&](const Transfer& t) { return t.requestor == window && t.property == property; });
  if (it == transfers_.end()) return;
  const size_t n = std::min(ChunkBytes(), it->data.size() - it->offset);
  XChangeProperty(display_, window, property, it->type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(it->data.data() + it->offset), static_cast<int>(n));
  it->offset += n;
  it->lastMs = SDL_GetTicks64();
  if (n == 0) {
    // The empty piece just written ends the transfer.
    XSelectInput(display_, window, NoEventMask);
    transfers_.erase(it);
  }
  XFlush(display_);
}

void X11Clipboard::ExpireTransfers(uint64_t nowMs) {
  auto idle = [&](const Transfer& t) { return nowMs - t.lastMs > kTransferIdleMs; };
  for (const Transfer& t : transfers_) {
    if (idle(t)) XSelectInput(display_, t.requestor, NoEventMask);
  }
  transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(), idle), transfers_.end());
}

}  // namespace quill
