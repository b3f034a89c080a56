// Window creation and destruction order, and the Z order of siblings.
#include "support/LayerTest.h"

namespace quill::test {
namespace {

class WindowTree : public LayerTest {};

// Walks from the topmost child down the GW_HWNDNEXT chain, so the result runs top to bottom and is
// empty for a parent with no children.
std::vector<HWND> ChildrenTopDown(HWND parent) {
  std::vector<HWND> out;
  for (HWND h = GetTopWindow(parent); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

TEST_F(WindowTree, LaterCreatedSiblingsLieAboveAndSetWindowPosRestacks) {
  HWND parent = TopLevel();
  HWND a = Child(parent, 0, 0, 10, 10), b = Child(parent, 0, 0, 10, 10), c = Child(parent, 0, 0, 10, 10);
  // Each new child goes on top, so creating a, b, c reads top-down as c, b, a.
  EXPECT_EQ(ChildrenTopDown(parent), (std::vector<HWND>{c, b, a}));
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), nullptr);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), c);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), c);

  // HWND_TOP is a null handle, so a null insertAfter stands for it; HWND_BOTTOM is not null, so it
  // needs the local `bottom` to point at.
  struct Case {
    HWND* window;
    HWND* insertAfter;  // nullptr: HWND_TOP; &bottom: HWND_BOTTOM
    std::vector<HWND*> expected;
  };
  HWND bottom = HWND_BOTTOM;
  // The cases run in order, each from the stacking the last one left: c,b,a, then a to top gives
  // a,c,b, a to bottom gives c,b,a, c after a gives b,a,c, and b after itself leaves b,a,c.
  Case cases[] = {
      {&a, nullptr, {&a, &c, &b}},
      {&a, &bottom, {&c, &b, &a}},
      {&c, &a, {&b, &a, &c}},   // after a: just below it
      {&b, &b, {&b, &a, &c}},   // after itself: nothing moves
  };
  for (const Case& k : cases) {
    HWND after = k.insertAfter ? *k.insertAfter : HWND_TOP;
    // The flags keep position, size and activation, so only the Z order can change.
    ASSERT_TRUE(SetWindowPos(*k.window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    std::vector<HWND> expected;
    for (HWND* h : k.expected) expected.push_back(*h);
    EXPECT_EQ(ChildrenTopDown(parent), expected);
  }
}

TEST_F(WindowTree, SetParentMovesAChildToTheTopOfItsNewParentKeepingItsCoordinates) {
  HWND top = TopLevel();
  HWND box = Child(top, 0, 0, 100, 100);
  HWND other = Child(box, 0, 0, 5, 5);
  HWND label = Child(top, 20, 30, 10, 10);
  // SetParent returns the previous parent.
  EXPECT_EQ(SetParent(label, box), top);
  EXPECT_EQ(GetParent(label), box);
  // The moved child lands above the box's existing child.
  EXPECT_EQ(ChildrenTopDown(box), (std::vector<HWND>{label, other}));
  RECT r, b;
  GetWindowRect(label, &r);
  GetWindowRect(box, &b);
  // Its offset inside the new parent equals its old client position (20, 30).
  EXPECT_EQ(r.left - b.left, 20);
  EXPECT_EQ(r.top - b.top, 30);
  EXPECT_EQ(SetParent(box, label), nullptr);  // a window cannot go inside its own descendant
  // The refused SetParent leaves label under box, still inside top.
  EXPECT_TRUE(IsChild(top, label));
  EXPECT_EQ(GetAncestor(label, GA_ROOT), top);
}

TEST_F(WindowTree, CreationAndDestructionSendMessagesInThePlatformOrder) {
  HWND top = TopLevel();
  HWND child = Child(top, 0, 0, 10, 10);
  HWND grandchild = Child(child, 0, 0, 5, 5);
  // Entries from all three windows are logged, so only the first five are compared against the
  // creation order.
  auto created = Sequence({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE});
  ASSERT_GE(created.size(), 5u);
  std::vector<UINT> firstFive;
  for (size_t i = 0; i < 5; ++i) firstFive.push_back(created[i].second);
  EXPECT_EQ(firstFive, (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));

  // Cleared so the next Sequence sees only destruction messages.
  MessageLog().clear();
  EXPECT_TRUE(DestroyWindow(top));
  using P = std::pair<HWND, UINT>;
  // WM_DESTROY goes parent first, down the tree; WM_NCDESTROY comes back up, deepest first.
  EXPECT_EQ(Sequence({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<P>{{top, WM_DESTROY}, {child, WM_DESTROY}, {grandchild, WM_DESTROY},
                            {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(CountLiveObjects().windows, 0u);
}

TEST_F(WindowTree, WindowLongsSubclassingAndText) {
  HWND top = TopLevel();
  // The last argument becomes the control ID that GetDlgCtrlID and GetDlgItem answer with.
  HWND child = Child(top, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 42);
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  EXPECT_EQ(GetDlgItem(top, 42), child);
  EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP);
  SetWindowLongPtrA(child, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrA(child, GWLP_USERDATA), 1234);

  // Static because the captureless lambda below, turned into a plain function by unary +, cannot
  // capture locals.
  static WNDPROC original;
  static int seen;
  seen = 0;
  original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(child, GWLP_WNDPROC));
  // The subclass answers WM_USER + 1 with a running count and passes every other message to the
  // saved procedure.
  SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_USER + 1) return ++seen;
                      return CallWindowProcA(original, h, m, w, l);
                    }));
  EXPECT_EQ(SendMessageA(child, WM_USER + 1, 0, 0), 1);
  EXPECT_TRUE(SetWindowTextA(child, "\xCE\xE2 text"));  // GBK bytes are kept as they are
  char buf[8];
  // Seven bytes: two GBK bytes, a space and four letters, plus the terminator in the 8-byte
  // buffer.
  EXPECT_EQ(GetWindowTextA(child, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "\xCE\xE2 text");
  // With 4 bytes of room, three bytes are copied and the fourth holds the terminator.
  EXPECT_EQ(GetWindowTextA(child, buf, 4), 3);  // cut to the buffer, terminated
  EXPECT_EQ(GetWindowTextLengthA(child), 7);
  char cls[16];
  EXPECT_EQ(GetClassNameA(child, cls, sizeof cls), 3);
  EXPECT_STREQ(cls, "Rec");
}

}  // namespace
}  // namespace quill::test
