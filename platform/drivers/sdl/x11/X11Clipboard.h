// One X selection holding text, for texts of any size: the desktop clipboard (CLIPBOARD) or the
// primary selection (PRIMARY, what is selected, pasted with the middle button).
//
// Taking: the owner is asked for UTF8_STRING (or STRING) into a property of a window of our own;
// an answer of type INCR is then read piece by piece, each piece deleted to ask for the next,
// until an empty piece ends it. Serving: TARGETS, UTF8_STRING, TEXT and STRING (when the text is
// ASCII) are answered; a text larger than one request of the connection goes out incrementally:
// an INCR property with the size first, then one piece each time the requestor deletes the last.
// Several incremental transfers can run at once; one whose requestor stops asking is dropped
// after a while. Taking is bounded: a paste that has not arrived whole within a few seconds, or
// that is larger than any entry box could want, is given up and takes nothing.
//
// SDL 2's own clipboard hands out and takes only what fits in one request, so a paste of a
// megabyte or more from another program did nothing, and neither did one of ours elsewhere.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quill {

class X11Clipboard {
 public:
  // `selection` is the selection's name: "CLIPBOARD" or "PRIMARY".
  X11Clipboard(Display* display, const char* selection);
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // The selection's text as UTF-8; empty when there is none or the owner does not answer.
  std::string Get();
  // Takes the selection with `utf8`.
  void Set(const std::string& utf8);

  // Handles one event of the connection; false when it was none of the clipboard's business.
  bool Handle(const XEvent& event);
  // Events of the connection that arrive while this one waits for an answer go to `other` too
  // (the other selection on the same connection).
  void PassOthersTo(X11Clipboard* other) { others_ = other; }
  // Drops incremental transfers whose requestor went quiet.
  void ExpireTransfers(uint64_t nowMs);

 private:
  struct Transfer {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    size_t offset = 0;
    uint64_t lastMs = 0;
    std::string data;  // a copy: the clipboard may change while the transfer runs
  };

  void OnSelectionRequest(const XSelectionRequestEvent& request);
  bool Answer(const XSelectionRequestEvent& request, Atom target, Atom property);
  void OnPropertyDeleted(Window window, Atom property);
  bool WaitFor(int type, Atom property, XEvent* out, int timeoutMs);
  // False also when the property holds more than `budget` bytes (it is then deleted unread).
  bool ReadProperty(Atom property, std::string* data, Atom* type, size_t budget);
  size_t ChunkBytes() const;

  Display* display_;
  Window window_ = 0;
  Atom selection_, targets_, utf8_, textAtom_, string_, incr_, atom_, property_;
  bool owned_ = false;
  std::string text_;
  std::vector<Transfer> transfers_;
  X11Clipboard* others_ = nullptr;
};

}  // namespace quill
