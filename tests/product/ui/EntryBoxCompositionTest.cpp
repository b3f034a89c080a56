// Typing with an input method into the entry boxes of the whole program: the composition shown in
// place and underlined, with the caret (and so the candidate window) at the input method's cursor;
// nothing in the box changes until the commit, which then goes where typing goes.
#include <algorithm>
#include <string>

#include "support/QuillmarkFixture.h"
#include "ui/ControlNames.h"

namespace {

using namespace names;

const char kNiHao[] = "\xC4\xE3\xBA\xC3";  // 你好

class EntryBoxCompositionTest : public QuillmarkFixture {
 protected:
  // The longest horizontal run of dark pixels inside a box: a glyph's stroke is shorter than one
  // character (12 pixels); the line under a composition of two characters is longer.
  int LongestDarkRun(const char* box) {
    const RECT r = ScreenRect(box);
    int longest = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y) {
      int run = 0;
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const COLORREF c = Pixel(x, y);
        run = GetRValue(c) + GetGValue(c) + GetBValue(c) < 200 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return longest;
  }
  bool CanUndo(const char* box) {
    LRESULT can = 0;
    const HWND hwnd = Window(box);
    App().RunOnUi([&] { can = SendMessageA(hwnd, EM_CANUNDO, 0, 0); });
    return can != 0;
  }
  // The caret as the input method is told of it (its candidate window opens below it).
  RECT Caret() { return Screen().TextInputRect(); }
};

TEST_F(EntryBoxCompositionTest, TheCompositionShowsUnderlinedAtTheCaretAndChangesNothingUntilTheCommit) {
  StartProgram();
  TypeInto(kEditBox3, "");
  const RECT box = ScreenRect(kEditBox3);
  const RECT empty = Caret();
  const bool undoBefore = CanUndo(kEditBox3);
  EXPECT_LT(LongestDarkRun(kEditBox3), 20);

  App().Compose("\xE4\xBD\xA0\xE5\xA5\xBD");  // 你好, the cursor at its end
  EXPECT_GE(LongestDarkRun(kEditBox3), 22);  // the line under both characters
  EXPECT_EQ(Text(kEditBox3), "");
  EXPECT_EQ(CanUndo(kEditBox3), undoBefore);
  const RECT atEnd = Caret();
  EXPECT_GE(atEnd.left - empty.left, 20);  // two characters further on
  EXPECT_GE(atEnd.top, box.top);
  EXPECT_LE(atEnd.bottom, box.bottom);

  App().Compose("\xE4\xBD\xA0\xE5\xA5\xBD", 1);  // the input method's cursor between them
  const RECT between = Caret();
  EXPECT_GT(between.left, empty.left);
  EXPECT_LT(between.left, atEnd.left);

  // Esc while composing is the input method's: it cancels, and the program goes on.
  App().CancelComposition();
  EXPECT_LT(LongestDarkRun(kEditBox3), 20);
  EXPECT_EQ(Caret().left, empty.left);
  EXPECT_FALSE(App().Exited());

  App().Compose("\xE4\xBD\xA0\xE5\xA5\xBD");
  App().Commit("\xE4\xBD\xA0\xE5\xA5\xBD");
  App().CancelComposition();
  EXPECT_EQ(Text(kEditBox3), kNiHao);
  EXPECT_TRUE(CanUndo(kEditBox3));
  EXPECT_LT(LongestDarkRun(kEditBox3), 20);
  EXPECT_EQ(Caret().left, atEnd.left);
}

TEST_F(EntryBoxCompositionTest, ALongCompositionScrollsIntoViewAndTheTextComesBackAfterIt) {
  StartProgram();
  FocusControl(kEditBox3);
  App().Key(VK_END);
  const RECT box = ScreenRect(kEditBox3);
  const RECT before = Caret();
  std::string longer;
  for (int i = 0; i < 5; ++i) longer += "\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA\xE6\xB0\x91";  // 中国人民
  App().Compose(longer);
  const RECT caret = Caret();
  EXPECT_GT(caret.left, box.left);
  EXPECT_LT(caret.right, box.right);
  EXPECT_GE(LongestDarkRun(kEditBox3), (box.right - box.left) / 2);  // underlined across the box
  App().CancelComposition();
  EXPECT_EQ(Caret().left, before.left);
  EXPECT_EQ(Text(kEditBox3), "\xD0\xDE\xB8\xC4\xB5\xC4GPS");  // 修改的GPS
}

TEST_F(EntryBoxCompositionTest, ACommitIsTypedWithTheBoxsLimitAndFilterAndItsConversion) {
  StartProgram();
  // The coordinate boxes take digits, '-' and '.' only: 中 and the full-width １ are refused as
  // typed ones are, and the limit (9 here) cuts what is committed.
  TypeInto(kEditBox1, "");
  App().Commit("\xE4\xB8\xAD\xEF\xBC\x91" "2.5");
  EXPECT_EQ(Text(kEditBox1), "2.5");
  App().Commit("123456789");
  EXPECT_EQ(Text(kEditBox1), "2.5123456");

  // A character the code page lacks comes in as '?', as it does in a paste.
  TypeInto(kEditBox3, "");
  App().Commit("a\xF0\x9F\x98\x80");
  Screen().SetClipboardText("a\xF0\x9F\x98\x80");
  App().Key('V', quill::kCtrl);
  EXPECT_EQ(Text(kEditBox3), "a?a?");
}

TEST_F(EntryBoxCompositionTest, TheFocusLeavingAClickInTheBoxOrTheWindowHidingEndsTheComposition) {
  StartProgram();
  TypeInto(kEditBox3, "");
  App().Compose("\xE4\xBD\xA0\xE5\xA5\xBD");
  ClickControl(kEditBox1);
  EXPECT_LT(LongestDarkRun(kEditBox3), 20);
  EXPECT_EQ(Text(kEditBox3), "");
  EXPECT_EQ(Screen().CompositionResets(), 1);
  EXPECT_EQ(Focus(), Window(kEditBox1));

  TypeInto(kEditBox3, "");
  App().Compose("\xE4\xBD\xA0\xE5\xA5\xBD");
  ClickControl(kEditBox3, 4);
  EXPECT_LT(LongestDarkRun(kEditBox3), 20);
  EXPECT_EQ(Screen().CompositionResets(), 2);

  App().Compose("\xE4\xBD\xA0\xE5\xA5\xBD");
  App().Minimize(MainWindow());
  EXPECT_EQ(Screen().CompositionResets(), 3);
  App().Restore(MainWindow());
  EXPECT_EQ(Text(kEditBox3), "");
  EXPECT_LT(LongestDarkRun(kEditBox3), 20);
}

}  // namespace
