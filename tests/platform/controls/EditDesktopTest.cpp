// What an entry box shows the desktop and takes from it beyond plain typing: characters typed with
// Alt or a Windows key held, the pointer's shape over it, where its caret is for the input method,
// the primary selection (what the user selects; the middle button pastes it); and a window the
// desktop moved.
#include "EditFixture.h"

namespace quill::test {
namespace {

class EditDesktop : public EditFixture {};

TEST_F(EditDesktop, AltAndWindowsKeyCombinationsTypeNothingAltGrTypes) {
  struct Case {
    const char* what;
    std::vector<UINT> held;  // keys held down around the key press and its text
    UINT key;
    const char* text;
    const char* expected;    // the box's text afterwards (it starts empty)
  };
  const Case cases[] = {
      {"Alt+7 is a system character", {VK_MENU}, '7', "7", ""},
      {"Alt+Shift+A too", {VK_MENU, VK_SHIFT}, 'A', "A", ""},
      {"Ctrl+Alt (AltGr) types what the layout gives", {VK_CONTROL, VK_MENU}, 'Q', "@", "@"},
      {"Super+A is the desktop's", {VK_LWIN}, 'A', "a", ""},
      {"Super+Left moves nothing", {VK_RWIN}, VK_LEFT, nullptr, ""},
      {"a plain 7 types", {}, '7', "7", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowTextA(edit, c.key == VK_LEFT ? "xy" : "");
    for (UINT k : c.held) driver->KeyDown(k);
    driver->KeyDown(c.key);
    if (c.text) driver->Type(c.text);
    driver->KeyUp(c.key);
    for (auto k = c.held.rbegin(); k != c.held.rend(); ++k) driver->KeyUp(*k);
    PumpUntilIdle();
    if (c.key == VK_LEFT) {
      EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{0, 0}));  // the caret stayed at the start
      driver->Key(VK_RIGHT);
      PumpUntilIdle();
      EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{1, 1}));  // without Super the arrow acts
    } else {
      EXPECT_EQ(Text(), c.expected);
    }
  }
}

TEST_F(EditDesktop, WhatTheUserSelectsIsThePrimarySelectionAndTheMiddleButtonPastesIt) {
  SetWindowTextA(edit, "hello world");
  Select(0, 5);  // a program's selection is not the user's
  PumpUntilIdle();
  EXPECT_EQ(driver->Primary(), "");
  driver->Key(VK_END);
  driver->KeyDown(VK_SHIFT);
  for (int i = 0; i < 5; ++i) driver->Key(VK_LEFT);
  driver->KeyUp(VK_SHIFT);
  PumpUntilIdle();
  EXPECT_EQ(driver->Primary(), "world");

  // The middle button pastes it where it was pressed, through the paste's own path: the first
  // line only, cut at the box's limit, the clipboard left alone.
  HWND other = MakeEdit(WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL, "ab", 150, kEditW, kEditId + 1);
  driver->SetClipboardText("clip");
  struct Case {
    const char* what;
    const char* primary;
    size_t limit;
    bool atStart;  // pressed left of the text, else right of it
    const char* expected;
  };
  const Case cases[] = {
      {"at the end", "world", 0, false, "abworld"},
      {"at the start", "world", 0, true, "worldab"},
      {"only the first line, cut at the limit", "12345\nsecond", 5, false, "ab123"},
      {"characters typing would not insert (a tab) too", "x\ty", 0, false, "abx\ty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowTextA(other, "ab");
    SendMessageA(other, EM_LIMITTEXT, c.limit, 0);
    driver->SetPrimarySelection(c.primary);
    POINT p{c.atStart ? 1 : kEditW - 10, kEditH / 2 - 2};
    ClientToScreen(other, &p);
    driver->MouseMove(p.x, p.y);
    driver->MouseDown(p.x, p.y, 2);
    driver->MouseUp(p.x, p.y, 2);
    PumpUntilIdle();
    driver->AdvanceTime(1000);
    EXPECT_EQ(Text(other), c.expected);
    EXPECT_EQ(GetFocus(), other);
  }
  EXPECT_EQ(driver->Clipboard(), "clip");
}

TEST_F(EditDesktop, ThePointerIsTheIBeamOverTheBoxAndTheArrowElsewhere) {
  POINT inside = Screen(20, 5);
  driver->MouseMove(inside.x, inside.y);
  PumpUntilIdle();
  EXPECT_EQ(driver->PointerShape(), 32513u);  // IDC_IBEAM, the EDIT class cursor
  driver->MouseMove(200, 80);
  PumpUntilIdle();
  EXPECT_EQ(driver->PointerShape(), 32512u);  // IDC_ARROW, the parent's class cursor

  // A parent that decides for its children wins over their class cursor.
  SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_SETCURSOR) {
                        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
                        return TRUE;
                      }
                      return DefWindowProcA(h, m, w, l);
                    }));
  driver->MouseMove(inside.x, inside.y);
  PumpUntilIdle();
  EXPECT_EQ(driver->PointerShape(), 32514u);
}

TEST_F(EditDesktop, TheCaretRectangleFollowsTheCaretOnTheScreen) {
  PumpUntilIdle();
  const RECT empty = driver->TextInputRect();
  EXPECT_EQ(driver->TextInputWindow(), parent);
  RECT client;
  GetClientRect(edit, &client);
  POINT origin = Screen(0, 0);
  EXPECT_GE(empty.left, origin.x);
  EXPECT_EQ(empty.top, origin.y);
  EXPECT_EQ(empty.bottom - empty.top, client.bottom);

  driver->Type("abc");
  PumpUntilIdle();
  const RECT typed = driver->TextInputRect();
  EXPECT_EQ(typed.left - empty.left, TextWidth("abc"));
  EXPECT_EQ(typed.top, empty.top);
}

TEST_F(EditDesktop, AWindowTheDesktopMovedIsWhereTheDesktopSays) {
  RECT before;
  GetWindowRect(parent, &before);
  driver->MoveByDesktop(parent, 240, 130);  // the client area's new top-left
  PumpUntilIdle();
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  EXPECT_EQ(origin.x, 240);
  EXPECT_EQ(origin.y, 130);
  RECT after;
  GetWindowRect(parent, &after);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(driver->TopLevel(parent).clientRect.left, 240);

  // The mouse at the box's new place reaches the box: a click right of the text puts the caret
  // at its end.
  SetWindowTextA(edit, "hello");
  POINT p = Screen(kEditW - 12, kEditH / 2 - 2);
  EXPECT_GT(p.x, 240);
  driver->Click(p.x, p.y);
  PumpUntilIdle();
  EXPECT_EQ(Selection(), (std::pair<DWORD, DWORD>{5, 5}));
}

}  // namespace
}  // namespace quill::test
