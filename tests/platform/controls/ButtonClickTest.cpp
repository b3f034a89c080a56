// Which activations of a BUTTON report BN_CLICKED to the parent, and which do not.
#include <functional>

#include "ButtonFixture.h"

namespace quill::test {
namespace {

// A named action on a button and the number of BN_CLICKED reports it must produce.
struct ClickCase {
  const char* name;
  std::function<void(ButtonTest&, HeadlessDriver&, HWND)> act;
  size_t clicks;
};

class ButtonClicks : public ButtonTest {
 protected:
  // Each case gets a fresh button with ID 42, destroyed at the end, so no press, capture or focus
  // carries over to the next case.
  void Run(DWORD style, const ClickCase& c) {
    SCOPED_TRACE(c.name);
    HWND button = Make(style, "OK", 10, 10, 80, 30, 42);
    // Checked first, so a radio button's own check on receiving the focus does not add a report.
    SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
    // Cleared after setup so only the action's reports are counted.
    Notices().clear();
    c.act(*this, *driver, button);
    PumpUntilIdle();
    // Every report must carry the button's ID 42.
    const std::vector<Notice> clicks = ClicksFrom(button);
    EXPECT_EQ(clicks.size(), c.clicks);
    for (const Notice& n : clicks) EXPECT_EQ(n.id, 42);
    // Whatever happened, the button is left raised and holds no capture.
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(button);
  }
};

// (40, 15) lies inside the 80 by 30 button that Run makes.
POINT Inside(ButtonTest&, HWND hwnd) {
  POINT p{40, 15};
  ClientToScreen(hwnd, &p);
  return p;
}
// x = 120 is past the button's 80-pixel width.
POINT Outside(ButtonTest&, HWND hwnd) {
  POINT p{120, 15};
  ClientToScreen(hwnd, &p);
  return p;
}

// Both the push-button and radio-button tests run this table and expect the same counts.
const ClickCase kCases[] = {
    {"click", [](ButtonTest& t, HeadlessDriver& d, HWND b) { auto p = Inside(t, b); d.Click(p.x, p.y); }, 1},
    {"double click counts twice",
     [](ButtonTest& t, HeadlessDriver& d, HWND b) { auto p = Inside(t, b); d.DoubleClick(p.x, p.y); }, 2},
    {"released outside",
     [](ButtonTest& t, HeadlessDriver& d, HWND b) {
       auto in = Inside(t, b), out = Outside(t, b);
       // A press that ends outside the button is cancelled.
       d.MouseDown(in.x, in.y);
       d.MouseMove(out.x, out.y);
       d.MouseUp(out.x, out.y);
     },
     0},
    {"out and back in before the release",
     [](ButtonTest& t, HeadlessDriver& d, HWND b) {
       auto in = Inside(t, b), out = Outside(t, b);
       d.MouseDown(in.x, in.y);
       d.MouseMove(out.x, out.y);
       // Coming back inside before the release re-arms the press.
       d.MouseMove(in.x, in.y);
       d.MouseUp(in.x, in.y);
     },
     1},
    {"space", [](ButtonTest&, HeadlessDriver& d, HWND b) { SetFocus(b); d.Key(VK_SPACE); }, 1},
    {"space held while the focus leaves",
     [](ButtonTest& t, HeadlessDriver& d, HWND b) {
       SetFocus(b);
       d.KeyDown(VK_SPACE);
       // Pumped so the key-down is handled while the button still has the focus; the key-up then
       // arrives after the focus has moved.
       PumpUntilIdle();
       SetFocus(t.other);
       d.KeyUp(VK_SPACE);
     },
     0},
    {"BM_CLICK", [](ButtonTest&, HeadlessDriver&, HWND b) { SendMessageA(b, BM_CLICK, 0, 0); }, 1},
    {"disabled",
     [](ButtonTest& t, HeadlessDriver& d, HWND b) {
       // Disabled, neither a click nor BM_CLICK reports.
       EnableWindow(b, FALSE);
       auto p = Inside(t, b);
       d.Click(p.x, p.y);
       PumpUntilIdle();
       SendMessageA(b, BM_CLICK, 0, 0);
     },
     0},
    {"disabled while held down",
     [](ButtonTest& t, HeadlessDriver& d, HWND b) {
       auto p = Inside(t, b);
       d.MouseDown(p.x, p.y);
       // Pumped so the press is handled before the button is disabled under it.
       PumpUntilIdle();
       EnableWindow(b, FALSE);
       d.MouseUp(p.x, p.y);
     },
     0},
};

TEST_F(ButtonClicks, PushButton) {
  for (const ClickCase& c : kCases) Run(BS_PUSHBUTTON, c);
}

TEST_F(ButtonClicks, RadioButton) {
  for (const ClickCase& c : kCases) Run(BS_AUTORADIOBUTTON, c);
}

TEST_F(ButtonTest, ClickingACheckedRadioButtonReportsAgainAndKeepsItChecked) {
  HWND radio = Make(BS_AUTORADIOBUTTON | BS_MULTILINE, "six", 10, 10, 104, 24, 7);
  Click(radio);
  ASSERT_TRUE(Checked(radio));
  Click(radio);
  SetFocus(radio);
  driver->Key(VK_SPACE);
  PumpUntilIdle();
  // Three reports: two clicks and the space, each reported although the button was already
  // checked.
  EXPECT_EQ(ClicksFrom(radio).size(), 3u);
  EXPECT_TRUE(Checked(radio));
}

TEST_F(ButtonTest, ANotifiedParentMayDestroyTheButton) {
  // The parent now destroys each button from inside its own BN_CLICKED.
  DestroyOnClick(true);
  HWND push = Make(BS_PUSHBUTTON, "a", 10, 10, 60, 24, 1);
  HWND radio = Make(BS_AUTORADIOBUTTON, "b", 10, 50, 60, 24, 2);
  HWND focused = Make(BS_AUTORADIOBUTTON, "c", 10, 90, 60, 24, 3);
  // Checked first, so focusing it at 260 reports nothing and the space key is what destroys it.
  SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
  Click(push);
  SetFocus(radio);
  driver->Key(VK_SPACE);
  PumpUntilIdle();
  SetFocus(focused);  // reports from inside WM_SETFOCUS, and dies there
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(push));
  EXPECT_FALSE(IsWindow(radio));
  EXPECT_FALSE(IsWindow(focused));
  EXPECT_EQ(GetCapture(), nullptr);
}

// A press takes the capture, and the window that held it is told so from inside the press. When
// that window's handler destroys the button, the press ends there: nothing touches the button's
// state or handle again, whether the press came as a message or from BM_CLICK.
TEST_F(ButtonTest, AButtonDestroyedByTheCapturesLastHolderEndsItsPress) {
  // Static so the captureless window procedure below can reach it.
  static HWND doomed;
  WNDCLASSA wc{};
  wc.lpszClassName = "CaptureHolder";
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Destroys the button only while it still exists, so later capture changes do nothing.
    if (msg == WM_CAPTURECHANGED && IsWindow(doomed)) DestroyWindow(doomed);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  };
  ASSERT_TRUE(RegisterClassA(&wc));
  for (UINT press : {UINT{WM_LBUTTONDOWN}, UINT{BM_CLICK}}) {
    SCOPED_TRACE(press == BM_CLICK ? "BM_CLICK" : "WM_LBUTTONDOWN");
    doomed = Make(BS_PUSHBUTTON, "a", 10, 10, 60, 24, 1);
    SetFocus(doomed);
    HWND holder = CreateWindowExA(0, "CaptureHolder", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent, nullptr,
                                  nullptr, nullptr);
    // The holder owns the capture, so the button's press takes it away and the holder gets
    // WM_CAPTURECHANGED.
    SetCapture(holder);
    Notices().clear();
    // Any increase after the press means the button was used after being destroyed.
    const size_t reportsBefore = CountMisuseReports();
    SendMessageA(doomed, press, press == WM_LBUTTONDOWN ? MK_LBUTTON : 0, 0);
    EXPECT_FALSE(IsWindow(doomed));
    EXPECT_EQ(CountMisuseReports(), reportsBefore) << "the press went on with the destroyed button";
    EXPECT_EQ(GetCapture(), nullptr);
    // The press ended with the destruction, so no BN_CLICKED was sent.
    EXPECT_TRUE(Notices().empty());
    DestroyWindow(holder);
  }
}

TEST_F(ButtonTest, DestroyedButtonsFailCleanlyAndLeaveNothingBehind) {
  // Taken before any button exists, so the counts below must come back to it.
  const LiveObjects before = CountLiveObjects();
  HWND push = Make(BS_PUSHBUTTON, "a", 10, 10, 60, 24, 1);
  HWND radio = Make(BS_AUTORADIOBUTTON, "b", 10, 50, 60, 24, 2);
  SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
  const POINT p = ScreenPoint(push, 5, 5);
  driver->MouseDown(p.x, p.y);  // destroyed while held down: the capture goes with it
  PumpUntilIdle();
  ASSERT_EQ(GetCapture(), push);
  DestroyWindow(push);
  DestroyWindow(radio);
  // The release comes after the button is gone.
  driver->MouseUp(p.x, p.y);
  PumpUntilIdle();
  EXPECT_EQ(GetCapture(), nullptr);
  Notices().clear();
  for (HWND gone : {push, radio}) {
    // Each message to a destroyed handle returns 0.
    EXPECT_EQ(SendMessageA(gone, BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(SendMessageA(gone, BM_CLICK, 0, 0), 0);
    EXPECT_EQ(SendMessageA(gone, WM_GETFONT, 0, 0), 0);
  }
  EXPECT_TRUE(Notices().empty());
  const LiveObjects after = CountLiveObjects();
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
}

TEST_F(ButtonTest, AnswersDialogCodesFontsAndState) {
  HWND push = Make(BS_PUSHBUTTON, "a", 10, 10, 60, 24, 1);
  HWND radio = Make(BS_AUTORADIOBUTTON, "b", 10, 50, 60, 24, 2);
  // A push button reports as an undefault push button and a radio button as a radio button.
  EXPECT_EQ(SendMessageA(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendMessageA(radio, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
  EXPECT_EQ(SendMessageA(radio, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
  SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a push button has no check";
  SetFocus(radio);  // checks it (focus from the keyboard's side)
  SendMessageA(radio, BM_SETSTATE, TRUE, 0);
  // The state combines the check, the pushed flag set by BM_SETSTATE and the focus.
  EXPECT_EQ(SendMessageA(radio, BM_GETSTATE, 0, 0), BST_CHECKED | BST_PUSHED | BST_FOCUS);
  SendMessageA(radio, BM_SETSTATE, FALSE, 0);
  SetFocus(other);
  // Unpushed and without the focus, only the check remains.
  EXPECT_EQ(SendMessageA(radio, BM_GETSTATE, 0, 0), BST_CHECKED);
}

}  // namespace
}  // namespace quill::test
