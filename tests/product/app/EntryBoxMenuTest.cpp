// The entry boxes' right-click menu inside the whole program: while it is open the program's
// window stays the active one, Esc closes only the menu (the program's own Esc would close the
// window), and its items reach the clipboard and the other boxes.
#include "support/QuillmarkFixture.h"
#include "ui/ControlNames.h"

namespace {

using namespace names;

class EntryBoxMenuTest : public QuillmarkFixture {
 protected:
  // What the layer shows while the menu's own loop waits for input.
  struct State {
    HWND menu = nullptr;  // the menu holds the mouse while it is open
    HWND active = nullptr;
    HWND focus = nullptr;
    RECT rect{};
    bool popup = false;  // reported to the driver as a menu-like popup
  };
  State Observe() {
    State s;
    App().RunOnUi([&] {
      s.menu = GetCapture();
      s.active = GetActiveWindow();
      s.focus = GetFocus();
      if (s.menu) GetWindowRect(s.menu, &s.rect);
    });
    if (s.menu) s.popup = Screen().TopLevel(s.menu).popup;
    return s;
  }
  bool IsWindowOnUi(HWND hwnd) {
    bool alive = false;
    App().RunOnUi([&] { alive = IsWindow(hwnd) != 0; });
    return alive;
  }
  // Opens the menu of a box with the right mouse button, at a point `dx` pixels into it.
  POINT RightClick(const char* box, int dx = 20) {
    const RECT r = ScreenRect(box);
    const POINT at{r.left + dx, (r.top + r.bottom) / 2};
    App().Click(at.x, at.y, 1);
    return at;
  }
};

TEST_F(EntryBoxMenuTest, OpensByMouseAndKeyboardWithoutTakingTheActivationAndEscClosesOnlyIt) {
  StartProgram();
  const HWND main = MainWindow();
  const HWND box = Window(kEditBox1);
  const RECT boxRect = ScreenRect(kEditBox1);
  enum class How { RightClick, ShiftF10, MenuKey };
  for (How how : {How::RightClick, How::ShiftF10, How::MenuKey}) {
    const char* what = how == How::RightClick ? "right click" : how == How::ShiftF10 ? "Shift+F10" : "Menu key";
    ClickControl(kEditBox1);
    Screen().AdvanceTime(1000);
    POINT at{0, 0};
    if (how == How::RightClick) at = RightClick(kEditBox1);
    if (how == How::ShiftF10) App().Key(VK_F10, quill::kShift);
    if (how == How::MenuKey) App().Key(VK_APPS);

    const State open = Observe();
    ASSERT_NE(open.menu, nullptr) << what << ": the menu is open";
    EXPECT_NE(open.menu, main) << what;
    EXPECT_TRUE(open.popup) << what;
    EXPECT_EQ(open.active, main) << what;
    EXPECT_EQ(open.focus, box) << what;
    if (how == How::RightClick) {
      EXPECT_EQ(open.rect.left, at.x) << what << ": at the pointer";
      EXPECT_EQ(open.rect.top, at.y) << what;
    } else {
      EXPECT_GE(open.rect.left, boxRect.left) << what << ": at the caret, in the box";
      EXPECT_LT(open.rect.left, boxRect.right) << what;
      EXPECT_GE(open.rect.top, boxRect.top) << what;
      EXPECT_LT(open.rect.top, boxRect.bottom) << what;
    }

    // A desktop that focuses the menu's window (as one without a window manager does) changes
    // nothing: the menu stays open and the program's window active.
    App().Activate(open.menu);
    const State focused = Observe();
    EXPECT_EQ(focused.menu, open.menu) << what;
    EXPECT_EQ(focused.active, main) << what;

    App().Key(VK_ESCAPE);
    EXPECT_FALSE(App().Exited()) << what << ": Esc closed the program";
    const State closed = Observe();
    EXPECT_EQ(closed.menu, nullptr) << what;
    EXPECT_EQ(closed.active, main) << what;
    EXPECT_EQ(closed.focus, box) << what;
    EXPECT_FALSE(IsWindowOnUi(open.menu)) << what;
    EXPECT_FALSE(Screen().HasTopLevel(open.menu)) << what;
  }
  // With the menu closed, Esc is the program's again.
  App().Key(VK_ESCAPE);
  EXPECT_EQ(App().ExitCode(), 0);
}

TEST_F(EntryBoxMenuTest, SelectAllCopyAndPasteCarryATextToAnotherBox) {
  StartProgram();
  const std::string first = Text(kEditBox1);
  ASSERT_FALSE(first.empty());
  ClickControl(kEditBox1);
  RightClick(kEditBox1);
  App().Key('A');  // 全选
  RightClick(kEditBox1);
  App().Key('C');  // 复制
  EXPECT_EQ(Screen().Clipboard(), first);

  Screen().AdvanceTime(1000);
  ClickControl(kEditBox3);
  RightClick(kEditBox3);
  App().Key('A');
  RightClick(kEditBox3);
  App().Key('P');  // 粘贴
  EXPECT_EQ(Text(kEditBox3), first);
  EXPECT_EQ(Focus(), Window(kEditBox3));
  EXPECT_FALSE(App().Exited());
}

// A key the menu takes (an item's letter) types nothing into the name box afterwards, although
// the desktop reports the letter it typed right behind the key-down, as a real keyboard does.
TEST_F(EntryBoxMenuTest, AKeyTheMenuTakesNeverTypesIntoTheBox) {
  StartProgram();
  enum class How { RightClick, ShiftF10 };
  for (How how : {How::RightClick, How::ShiftF10}) {
    const char* what = how == How::RightClick ? "right click" : "Shift+F10";
    TypeInto(kEditBox3, "");
    for (char c : std::string("second")) App().TypeKey(static_cast<UINT>(c - 'a' + 'A'), std::string(1, c));
    ASSERT_EQ(Text(kEditBox3), "second") << what << ": typed keys reach the box";
    App().Key(VK_END);
    auto open = [&] {
      Screen().AdvanceTime(1000);
      if (how == How::RightClick) RightClick(kEditBox3);
      else App().Key(VK_F10, quill::kShift);
      return Observe().menu != nullptr;
    };
    struct Step {
      UINT vk;
      const char* typed;
    };
    for (Step step : {Step{'A', "a"}, Step{'C', "c"}, Step{'P', "p"}}) {
      ASSERT_TRUE(open()) << what;
      App().TypeKey(step.vk, step.typed);
      EXPECT_EQ(Observe().menu, nullptr) << what << ": " << step.typed << " chose an item";
      EXPECT_EQ(Text(kEditBox3), "second") << what << ": " << step.typed << " typed nothing";
    }
    EXPECT_EQ(Screen().Clipboard(), "second") << what;
  }
  EXPECT_FALSE(App().Exited());
}

}  // namespace
