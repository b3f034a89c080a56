// Controls and their windows may end in either order: a control whose window went first forgets
// the handle (and never passes it to the window system again), and a control that ends while the
// window system is still running code for it is not touched afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "base/SharedHeap.h"
#include "quill/headless.h"
#include "quill/layer.h"
#include "support/LayerTest.h"
#include "ui/Control.h"
#include "ui/ControlFactory.h"

namespace {

class NoEvents final : public ControlEvents {
 public:
  void EventHappened(Control&, EventKind event) override { raised.push_back(event); }
  std::vector<EventKind> raised;
};

// What a parent window does with the notifications of its child controls in these tests.
std::unique_ptr<Control>* g_endOnClick = nullptr;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && g_endOnClick) g_endOnClick->reset();
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ControlLifetime : public quill::test::DriverTest {
 protected:
  void SetUp() override {
    quill::test::InstallDriver();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ControlLifetimeParent";
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 620, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    misuseBefore_ = quill::CountMisuseReports();
  }
  void TearDown() override {
    g_endOnClick = nullptr;
    EXPECT_EQ(quill::CountMisuseReports(), misuseBefore_) << "a control passed a dead handle";
    if (IsWindow(parent_)) DestroyWindow(parent_);
    DriverTest::TearDown();
  }

  // The first control of each kind in the program's own window definition.
  static std::vector<const ControlDefinition*> OneOfEachKind() {
    std::vector<const ControlDefinition*> kinds;
    for (const ControlDefinition& cd : MainWindowDefinition()->controls) {
      bool seen = false;
      for (const ControlDefinition* k : kinds) seen |= k->kind == cd.kind;
      if (!seen) kinds.push_back(&cd);
    }
    return kinds;
  }

  HWND parent_ = nullptr;
  size_t misuseBefore_ = 0;
  NoEvents events_;
};

TEST_F(ControlLifetime, AControlForgetsItsWindowWhenTheWindowGoesFirst) {
  std::vector<std::unique_ptr<Control>> controls;
  for (const ControlDefinition* cd : OneOfEachKind()) {
    controls.push_back(MakeControl(*cd, events_));
    ASSERT_TRUE(controls.back()->Create(parent_)) << cd->name;
  }
  ASSERT_EQ(controls.size(), 6u);  // every kind the program has
  DestroyWindow(parent_);
  for (const auto& control : controls) {
    EXPECT_EQ(control->Window(), nullptr) << control->Name();
    // Its settings still answer, without a window to ask.
    char* text = control->ReadText();
    EXPECT_NE(text, nullptr);
    FreeBlock(text);
  }
  controls.clear();  // nothing left to destroy: no call with a dead handle (checked in TearDown)
  EXPECT_EQ(quill::CountLiveObjects().windows, 0u);
}

TEST_F(ControlLifetime, AControlThatEndsFirstTakesItsWindowWithIt) {
  for (const ControlDefinition* cd : OneOfEachKind()) {
    std::unique_ptr<Control> control = MakeControl(*cd, events_);
    ASSERT_TRUE(control->Create(parent_)) << cd->name;
    HWND window = control->Window();
    control.reset();
    EXPECT_FALSE(IsWindow(window)) << cd->name;
  }
  EXPECT_EQ(quill::CountLiveObjects().windows, 1u);  // the parent
}

// The platform checks a radio box that gets the focus and tells the parent; a parent that ends
// the control right then must not leave the radio box's code running on freed memory (the
// sanitizer build sees it if it does).
TEST_F(ControlLifetime, ARadioBoxEndedWhileTheFocusArrivesIsNotTouchedAgain) {
  const ControlDefinition* radio = nullptr;
  for (const ControlDefinition* cd : OneOfEachKind())
    if (cd->kind == ControlKind::RadioBox) radio = cd;
  ASSERT_NE(radio, nullptr);
  for (int round = 0; round < 20; ++round) {
    std::unique_ptr<Control> control = MakeControl(*radio, events_);
    ASSERT_TRUE(control->Create(parent_));
    HWND window = control->Window();
    SendMessageA(window, BM_SETCHECK, BST_UNCHECKED, 0);
    ShowWindow(window, SW_SHOWNA);
    g_endOnClick = &control;
    SetFocus(window);
    g_endOnClick = nullptr;
    EXPECT_EQ(control, nullptr);
    EXPECT_FALSE(IsWindow(window));
    SetFocus(parent_);
  }
  // The click the platform made while the focus arrived is no user's click.
  EXPECT_TRUE(events_.raised.empty());
}

}  // namespace
