// A screen reader driving the running program: its requests (a click, a focus, a text set into a
// box) come as input and run the program's own handlers, and what changes reaches it as events in
// the order the changes happened.
#include <quill/access.h>

#include <algorithm>
#include <sstream>

#include "support/QuillmarkFixture.h"
#include "ui/ControlNames.h"

namespace {

using namespace names;
using Kind = quill::AccessEvent::Kind;

class AccessibleActionsTest : public QuillmarkFixture {
 protected:
  void SetUp() override {
    QuillmarkFixture::SetUp();
    StartProgram();
    App().RunOnUi([&] { Screen().Accessibility()->Listen(true); });
  }
  void Request(quill::InputEvent::Type type, const char* control, int start = 0, int end = 0,
               const std::string& text = "") {
    quill::InputEvent e;
    e.type = type;
    e.window = Window(control);
    e.start = start;
    e.end = end;
    e.text = text;
    App().AccessRequest(e);
  }
  void Click(const char* control) { Request(quill::InputEvent::Type::AccessAction, control); }
  void SetText(const char* control, const std::string& text) {
    Request(quill::InputEvent::Type::AccessReplace, control, 0, 1000, text);
  }
  std::vector<quill::AccessEvent> Events() {
    std::vector<quill::AccessEvent> events;
    App().RunOnUi([&] { Screen().Accessibility()->TakeEvents(events); });
    return events;
  }
  // The events as lines a person can compare: "kind control details", controls by their names.
  std::vector<std::string> Lines(const std::vector<quill::AccessEvent>& events) {
    static const char* kKinds[] = {"focus",    "state",   "name",        "inserted",  "removed", "caret",
                                   "selection", "activated", "deactivated", "child-added", "child-removed"};
    std::vector<std::string> lines;
    for (const auto& e : events) {
      std::ostringstream line;
      line << kKinds[static_cast<int>(e.kind)] << ' ' << NameOf(e.node);
      if (e.kind == Kind::StateChanged) line << ' ' << std::hex << e.state << (e.on ? " on" : " off");
      if (e.kind == Kind::TextInserted || e.kind == Kind::TextRemoved)
        line << ' ' << e.start << ' ' << e.length << " \"" << e.text << '"';
      if (e.kind == Kind::CaretMoved) line << ' ' << e.start;
      lines.push_back(line.str());
    }
    return lines;
  }
  std::string NameOf(HWND hwnd) {
    for (const char* control : {kButton1, kButton2, kEditBox1, kEditBox2, kEditBox3, kRadioBox1, kRadioBox2,
                                kTransLabel1, kTransLabel2})
      if (Window(control) == hwnd) return control;
    return hwnd == MainWindow() ? "frame" : "other";
  }
};

// `wanted` appears in `lines` in this order (other lines may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  auto at = lines.begin();
  for (const std::string& w : wanted) {
    at = std::find(at, lines.end(), w);
    if (at == lines.end()) {
      std::string all;
      for (const auto& l : lines) all += "\n  " + l;
      return ::testing::AssertionFailure() << "missing (in order): " << w << "\nevents:" << all;
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(AccessibleActionsTest, PreviewAndSavePressedByTheScreenReaderWriteTheFile) {
  SetText(kEditBox1, "39.90421");
  SetText(kEditBox2, "116.40739");
  SetText(kEditBox3, "读屏");
  Click(kButton1);
  EXPECT_EQ(Text(kTransLabel1), "39.90421");
  EXPECT_EQ(Text(kTransLabel2), "116.40739");
  Click(kButton2);
  EXPECT_EQ(ReadHostFile(DesktopPath("读屏.jpg")).size(), 574710u);
  // The click went the mouse's way: the button has the focus it takes when pressed.
  EXPECT_EQ(Focus(), Window(kButton2));
}

TEST_F(AccessibleActionsTest, RequestsKeepTheBoxesRulesAndRunTheRadioHandlers) {
  Click(kRadioBox1);
  EXPECT_TRUE(Checked(kRadioBox1));
  EXPECT_EQ(Limit(kEditBox1), 8);  // the handler of the five-place box ran
  Click(kRadioBox2);
  EXPECT_EQ(Limit(kEditBox1), 9);
  // A text set acts as a paste: held to the limit, and only its first line.
  SetText(kEditBox1, "1234567890123");
  EXPECT_EQ(Text(kEditBox1), "123456789");
  SetText(kEditBox3, "abc\ndef");
  EXPECT_EQ(Text(kEditBox3), "abc");
  // Inserting at an offset keeps the rest.
  Request(quill::InputEvent::Type::AccessReplace, kEditBox3, 1, 1, "X");
  EXPECT_EQ(Text(kEditBox3), "aXbc");
  Request(quill::InputEvent::Type::AccessFocus, kEditBox2);
  EXPECT_EQ(Focus(), Window(kEditBox2));
  // Requests on what has no such action change nothing.
  Request(quill::InputEvent::Type::AccessAction, kEditBox2);
  Request(quill::InputEvent::Type::AccessReplace, kButton1, 0, 2, "x");
  EXPECT_EQ(Text(kButton1), "\xD4\xA4\xC0\xC0");
  EXPECT_EQ(Text(kEditBox2), "115.123456");
}

TEST_F(AccessibleActionsTest, TypingPreviewAndActivationAreToldInOrder) {
  Events();  // what the start-up left
  TypeInto(kEditBox1, "1");
  ClickControl(kButton1);
  ClickControl(kRadioBox1);
  App().Deactivate();
  App().Activate(MainWindow());
  EXPECT_TRUE(InOrder(Lines(Events()), {
      "state " + std::string(kButton1) + " 4 off",
      "focus " + std::string(kEditBox1),
      "selection " + std::string(kEditBox1),  // Ctrl+A
      "removed " + std::string(kEditBox1) + " 0 9 \"35.123456\"",
      "inserted " + std::string(kEditBox1) + " 0 1 \"1\"",
      "caret " + std::string(kEditBox1) + " 1",
      "focus " + std::string(kButton1),
      "removed " + std::string(kTransLabel1) + " 0 9 \"35.123456\"",
      "inserted " + std::string(kTransLabel1) + " 0 1 \"1\"",
      "name " + std::string(kTransLabel1),
      "focus " + std::string(kRadioBox1),
      "state " + std::string(kRadioBox1) + " 40 on",
      "deactivated frame",
      "state " + std::string(kRadioBox1) + " 4 off",
      "activated frame",
      "focus " + std::string(kRadioBox1),
  }));
}

TEST_F(AccessibleActionsTest, WindowsMadeAndDestroyedAreChildrenAddedAndRemoved) {
  Events();
  HWND main = MainWindow(), made = nullptr;
  App().RunOnUi([&] {
    made = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, main, nullptr, nullptr, nullptr);
  });
  ASSERT_NE(made, nullptr);
  App().RunOnUi([&] { DestroyWindow(made); });
  std::vector<quill::AccessEvent> events = Events();
  auto added = std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.kind == Kind::ChildAdded; });
  ASSERT_NE(added, events.end());
  EXPECT_EQ(added->node, main);
  EXPECT_EQ(added->child, made);
  auto removed = std::find_if(added, events.end(), [&](const auto& e) { return e.kind == Kind::ChildRemoved; });
  ASSERT_NE(removed, events.end());
  EXPECT_EQ(removed->node, main);
  EXPECT_EQ(removed->child, made);
  EXPECT_EQ(removed->start, added->start) << "it was where it had come";
  // A node that is gone answers as empty, never as another window.
  App().RunOnUi([&] {
    EXPECT_FALSE(Screen().Accessibility()->Exists(made));
    EXPECT_EQ(Screen().Accessibility()->Name(made), "");
  });
}

}  // namespace
