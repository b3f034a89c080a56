// The accessible tree of the program's windows: what an assistive technology (a screen reader)
// reads, and the events it follows. The layer builds it from the window tree the way the
// platform's own accessibility proxies build it for standard controls (role from class and style,
// name from the window text or, for an entry box, from the label beside it, states, text, the
// click of a button). A driver that reaches the desktop's accessibility service is handed it
// (Driver::OfferAccessibility); the headless driver hands it to tests. Nothing here knows how the
// desktop carries it.
//
// A node is a window and is named by its handle, which names no other window once it is gone; a
// node that is gone answers as empty. Texts are UTF-8, and text offsets count characters (Unicode
// code points). Everything here is called on the user-interface thread, while the layer waits
// for input or between its messages. What an assistive technology asks the program to do goes
// the other way, as input (InputEvent::Type::Access...), so that it runs from the message loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/base.h"

namespace quill {

enum class AccessRole : uint8_t {
  Frame,        // a top-level window with a caption
  PushButton,   // BUTTON
  RadioButton,  // BUTTON with BS_AUTORADIOBUTTON or BS_RADIOBUTTON
  Entry,        // EDIT (single line)
  Label,        // a window of the program's own that shows a text
  Image,        // a window of the program's own that shows no text (a picture)
};

// States, as a bit set.
enum AccessState : uint32_t {
  kAccessEnabled = 1u << 0,    // takes input: neither it nor a window around it is disabled
  kAccessFocusable = 1u << 1,
  kAccessFocused = 1u << 2,
  kAccessVisible = 1u << 3,    // it and every window around it are shown
  kAccessShowing = 1u << 4,    // visible, and some of it lies inside the windows around it
  kAccessCheckable = 1u << 5,
  kAccessChecked = 1u << 6,
  kAccessEditable = 1u << 7,
  kAccessSingleLine = 1u << 8,
  kAccessActive = 1u << 9,     // the active window, while the program is in front
  kAccessDefault = 1u << 10,   // the default push button
};

enum class AccessRelation : uint8_t {
  LabelFor,       // a label naming an entry box
  LabelledBy,     // an entry box named by a label
  DescriptionFor,
  DescribedBy,
  MemberOf,       // a radio box with every box of its group (itself included)
};
struct AccessRelationSet {
  AccessRelation kind;
  std::vector<HWND> targets;
};

enum class AccessTextUnit : uint8_t { Character, Word, Line };
struct AccessTextRange {
  int start = 0;
  int end = 0;
  std::string text;
};

struct AccessEvent {
  enum class Kind : uint8_t {
    Focus,             // `node` took the keyboard focus
    StateChanged,      // `state` of `node` turned `on` or off
    NameChanged,
    TextInserted,      // `text`, `length` characters, at `start`
    TextRemoved,       // `text`, `length` characters, from `start`
    CaretMoved,        // to `start`
    SelectionChanged,
    Activated,         // a top-level window became the active window
    Deactivated,
    ChildAdded,        // `child` became a child of `node`, at `start`
    ChildRemoved,      // `child` left `node`; it was at `start`
  };
  Kind kind = Kind::Focus;
  HWND node = nullptr;
  HWND child = nullptr;
  uint32_t state = 0;
  bool on = false;
  int start = 0;
  int length = 0;
  std::string text;
};

class AccessModel {
 public:
  virtual ~AccessModel() = default;

  // Starts or stops following the window tree. While it follows, every change an assistive
  // technology hears about becomes an event, kept until TakeEvents; stopped, it keeps nothing.
  virtual void Listen(bool on) = 0;
  virtual bool Listening() = 0;
  // Appends the events kept since the last call, in the order the changes happened.
  virtual void TakeEvents(std::vector<AccessEvent>& out) = 0;

  // The tree: the program's top-level windows, and each window's child windows in Z order.
  virtual std::vector<HWND> TopLevels() = 0;
  virtual bool Exists(HWND node) = 0;
  virtual HWND Parent(HWND node) = 0;  // null for a top-level window
  virtual std::vector<HWND> Children(HWND node) = 0;

  virtual AccessRole Role(HWND node) = 0;
  virtual std::string Name(HWND node) = 0;
  virtual std::string Description(HWND node) = 0;
  virtual uint32_t States(HWND node) = 0;
  virtual std::vector<AccessRelationSet> Relations(HWND node) = 0;
  // The window's rectangle on the screen, in the layer's pixels (the driver scales it).
  virtual RECT ScreenRect(HWND node) = 0;

  // Text, for labels and entry boxes.
  virtual bool HasText(HWND node) = 0;
  virtual std::string Text(HWND node) = 0;
  virtual int Caret(HWND node) = 0;  // -1 where there is none
  // The selected characters [start, end); false when nothing is selected.
  virtual bool Selection(HWND node, int* start, int* end) = 0;
  // The character, word (with the blanks after it) or line around `offset`.
  virtual AccessTextRange TextAt(HWND node, int offset, AccessTextUnit unit) = 0;

  // The actions AccessAction can do, by number: "click" for buttons and radio boxes.
  virtual std::vector<std::string> Actions(HWND node) = 0;
};

}  // namespace quill
