// Activation and focus messages in the platform's order.
#include <functional>

#include "support/LayerTest.h"

namespace quill::test {
namespace {

// The fixture adds nothing of its own to LayerTest.
class Focus : public LayerTest {};

using P = std::pair<HWND, UINT>;
// This is the filter passed to Sequence, so the comparisons look only at activation and focus
// messages.
const std::vector<UINT> kFocusMessages = {WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};

TEST_F(Focus, ShowingActivatesAndFocusesTheWindowThenSetFocusMovesIt) {
  HWND top = TopLevel();
  HWND a = Child(top, 0, 0, 10, 10), b = Child(top, 20, 0, 10, 10);
  // The log is cleared so that only what ShowWindow causes is compared.
  MessageLog().clear();
  ShowWindow(top, SW_SHOWNORMAL);
  // With no child focused yet, the top-level window itself takes the focus after activation.
  EXPECT_EQ(Sequence(kFocusMessages), (std::vector<P>{{top, WM_ACTIVATEAPP}, {top, WM_NCACTIVATE},
                                                      {top, WM_ACTIVATE}, {top, WM_SETFOCUS}}));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetForegroundWindow(), top);
  EXPECT_EQ(GetFocus(), top);

  MessageLog().clear();
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(SetFocus(a), top);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(Sequence(kFocusMessages), (std::vector<P>{{top, WM_KILLFOCUS}, {a, WM_SETFOCUS},
                                                      {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  // wParam names the other window of each change.
  const auto& log = MessageLog();
  // This returns the wParam of the first logged match, or a sentinel when the message was never
  // logged, so a missing message fails the checks below.
  auto find = [&](HWND h, UINT m) {
    for (const Logged& l : log) if (l.hwnd == h && l.msg == m) return l.wParam;
    return WPARAM(~0u);
  };
  EXPECT_EQ(find(a, WM_KILLFOCUS), reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(find(b, WM_SETFOCUS), reinterpret_cast<WPARAM>(a));
}

TEST_F(Focus, SwitchingToAnotherApplicationAndBack) {
  HWND top = TopLevel(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  HWND edit = Child(top, 0, 0, 10, 10);
  // The focus is set and the queue pumped before clearing, so the setup messages stay out of the
  // compared log.
  SetFocus(edit);
  PumpUntilIdle();
  MessageLog().clear();
  driver->Deactivate();
  PumpUntilIdle();
  // On deactivation the order is reversed from activation: the non-client area and WM_ACTIVATE go
  // first, then the application notice, and the focused child loses the focus last.
  EXPECT_EQ(Sequence(kFocusMessages), (std::vector<P>{{top, WM_NCACTIVATE}, {top, WM_ACTIVATE},
                                                      {top, WM_ACTIVATEAPP}, {edit, WM_KILLFOCUS}}));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  for (const Logged& l : MessageLog()) {
    if (l.msg == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(l.wParam), WA_INACTIVE);
    }
    if (l.msg == WM_ACTIVATEAPP) {
      EXPECT_EQ(l.wParam, static_cast<WPARAM>(FALSE));
    }
  }

  MessageLog().clear();
  // When the window is activated again, the focus goes to `top` itself rather than back to `edit`.
  driver->Activate(top);
  PumpUntilIdle();
  EXPECT_EQ(Sequence(kFocusMessages), (std::vector<P>{{top, WM_ACTIVATEAPP}, {top, WM_NCACTIVATE},
                                                      {top, WM_ACTIVATE}, {top, WM_SETFOCUS}}));
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(Focus, ClickingAnInactiveWindowActivatesItWithClickActive) {
  HWND back = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND front = TopLevel(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  PumpUntilIdle();
  // `front` was made last, so it is the active window before the click.
  ASSERT_EQ(GetActiveWindow(), front);
  MessageLog().clear();
  // (50, 50) lies inside `back` only; `front` starts at x = 200.
  driver->Click(50, 50);
  PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), back);
  EXPECT_EQ(GetTopWindow(nullptr), back);
  auto seq = Sequence({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN});
  // The four messages are WM_MOUSEACTIVATE, two WM_ACTIVATEs and the button press; only the first
  // and last places are fixed.
  ASSERT_EQ(seq.size(), 4u);  // front deactivates, back activates
  EXPECT_EQ(seq[0], (P{back, WM_MOUSEACTIVATE}));
  EXPECT_EQ(seq[3], (P{back, WM_LBUTTONDOWN}));
  for (const Logged& l : MessageLog())
    if (l.hwnd == back && l.msg == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(l.wParam), WA_CLICKACTIVE);
    }
}

TEST_F(Focus, DestroyingAndDisablingCleanUpFocusCaptureAndActivation) {
  HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = Child(top, 0, 0, 10, 10);
  SetFocus(child);
  SetCapture(child);
  // Disabling the child takes both its focus and its capture.
  EnableWindow(child, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SetFocus(child), nullptr);  // a disabled window takes no focus
  EnableWindow(child, TRUE);
  SetFocus(child);
  // Destroying the focused child hands the focus to its parent; destroying the parent leaves
  // neither focus nor an active window.
  DestroyWindow(child);
  EXPECT_EQ(GetFocus(), top);
  DestroyWindow(top);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// Every way a window stops taking input takes the focus and the mouse from whatever lies inside
// it, not only from the window itself: the focus goes to the leaving window's parent (to nobody
// when it is disabled), and an active top-level that goes hands activation to the next one.
TEST_F(Focus, AWindowThatLeavesTakesFocusAndCaptureFromEverythingInsideIt) {
  struct Case {
    const char* how;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    void (*leave)(HWND);
    bool focusToParent;
  };
  const Case cases[] = {
      {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, true},
      {"disabled", [](HWND w) { EnableWindow(w, FALSE); }, false},
      {"destroyed", [](HWND w) { DestroyWindow(w); }, true},
  };
  // The count is taken before all the cases and checked after them, so no way of leaving may
  // report a misuse.
  const size_t misuseBefore = CountMisuseReports();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND panel = Child(top, 0, 0, 50, 50);
    HWND inner = Child(panel, 0, 0, 10, 10);
    SetFocus(inner);
    SetCapture(inner);
    c.leave(panel);
    EXPECT_EQ(GetFocus(), c.focusToParent ? top : nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // Only a child left, so activation stays with `top`.
    EXPECT_EQ(GetActiveWindow(), top);
    DestroyWindow(top);
  }

  // `focusToParent` is not read in this loop; the focus is checked against `other` instead.
  const Case topLevelCases[] = {
      {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, false},
      {"minimised", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }, false},
      {"destroyed", [](HWND w) { DestroyWindow(w); }, false},
  };
  for (const Case& c : topLevelCases) {
    SCOPED_TRACE(c.how);
    // `other` is made first, so `top`, made after it, is active and the next in line is `other`.
    HWND other = TopLevel(WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    HWND top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND inner = Child(top, 0, 0, 10, 10);
    SetFocus(inner);
    ASSERT_EQ(GetActiveWindow(), top);
    c.leave(top);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    // The destroyed case has already ended `top`, so it is destroyed here only when it is still a
    // window.
    if (IsWindow(top)) DestroyWindow(top);
    DestroyWindow(other);
  }
  EXPECT_EQ(CountMisuseReports(), misuseBefore);
}


// The layer tells each window of an activation or focus change only while it is still there: a
// window whose handler ends it part-way through is passed over, with no misuse reported (the
// program passed no dead handle), and the change completes for the others.
HWND g_vanishing = nullptr;
// The message and wParam that make VanishingProc end `g_vanishing` are set per case through
// globals, since a window procedure takes no extra arguments.
UINT g_vanishOn = 0;
WPARAM g_vanishWParam = 0;
LRESULT CALLBACK VanishingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == g_vanishing && msg == g_vanishOn && wParam == g_vanishWParam) {
    // This is cleared before DestroyWindow, so messages sent during the destruction never match
    // and the window ends once.
    g_vanishing = nullptr;
    DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(Focus, AWindowEndedPartWayThroughAChangeIsPassedOver) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = VanishingProc;
  wc.lpszClassName = "Vanishing";
  ASSERT_TRUE(RegisterClassA(&wc));
  // Windows made with WS_VISIBLE are shown, and are expected to become active, as soon as they are
  // created.
  auto top = [](DWORD style) {
    return CreateWindowExA(0, "Vanishing", "", WS_OVERLAPPED | WS_CAPTION | style, 10, 10, 100, 100, nullptr,
                           nullptr, nullptr, nullptr);
  };
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool endsTheFirst;  // the first window is the one that ends, else the second
    std::function<void(HeadlessDriver&, HWND first, HWND second)> act;
  };
  const Case cases[] = {
      {"losing activation", WM_NCACTIVATE, FALSE, true,
       [](HeadlessDriver&, HWND, HWND second) { ShowWindow(second, SW_SHOW); }},
      {"gaining activation", WM_NCACTIVATE, TRUE, false,
       [](HeadlessDriver&, HWND, HWND second) { ShowWindow(second, SW_SHOW); }},
      {"the application losing activation", WM_ACTIVATEAPP, FALSE, true,
       [](HeadlessDriver& d, HWND, HWND) { d.Deactivate(); }},
      {"losing the focus when disabled", WM_KILLFOCUS, 0, true,
       [](HeadlessDriver&, HWND first, HWND) { EnableWindow(first, FALSE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND first = top(WS_VISIBLE);
    HWND second = top(0);
    ASSERT_EQ(GetActiveWindow(), first);
    // The queue is pumped before the trap is armed, so messages still pending from creation cannot
    // set it off.
    PumpUntilIdle();
    g_vanishing = c.endsTheFirst ? first : second;
    g_vanishOn = c.message;
    g_vanishWParam = c.wParam;
    const size_t reportsBefore = CountMisuseReports();
    // Each act causes the change whose message ends the chosen window part-way through.
    c.act(*driver, first, second);
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(c.endsTheFirst ? first : second));
    EXPECT_EQ(CountMisuseReports(), reportsBefore) << "a window that was gone was still sent to";
    g_vanishing = nullptr;
    // The survivor is destroyed so that the next case starts with no windows of this class.
    DestroyWindow(c.endsTheFirst ? second : first);
  }
}

}  // namespace
}  // namespace quill::test
