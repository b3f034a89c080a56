// The input method's composition turned into the platform's messages, as an ANSI window gets them.
#include <algorithm>
#include <string>

#include "support/LayerTest.h"

namespace quill::test {
namespace {

// What a window reads of the input context while WM_IME_COMPOSITION is sent.
struct Read {
  LPARAM changed;
  std::string composition;
  LONG cursor;
  std::string result;
};
std::vector<Read> reads;
WNDPROC recording = nullptr;

std::string StringOf(HIMC context, DWORD index) {
  std::string text(static_cast<size_t>(ImmGetCompositionStringA(context, index, nullptr, 0)), '\0');
  if (!text.empty()) ImmGetCompositionStringA(context, index, text.data(), static_cast<DWORD>(text.size()));
  return text;
}

LRESULT CALLBACK ReadingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_IME_COMPOSITION) {
    HIMC context = ImmGetContext(hwnd);
    reads.push_back(Read{lParam, StringOf(context, GCS_COMPSTR), ImmGetCompositionStringA(context, GCS_CURSORPOS, nullptr, 0),
                         StringOf(context, GCS_RESULTSTR)});
    ImmReleaseContext(hwnd, context);
  }
  return CallWindowProcA(recording, hwnd, msg, wParam, lParam);
}

const std::vector<UINT> kImeMessages = {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION,
                                         WM_IME_CHAR, WM_CHAR, WM_KILLFOCUS};

class Ime : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    top = TopLevel(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    box = Child(top, 10, 10, 50, 20);
    other = Child(top, 10, 40, 50, 20);
    recording = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReadingProc)));
    SetFocus(box);
    PumpUntilIdle();
    MessageLog().clear();
    reads.clear();
  }
  // The messages of the log that concern the input method, with their wParam.
  std::vector<std::pair<UINT, WPARAM>> Messages(HWND hwnd) {
    std::vector<std::pair<UINT, WPARAM>> out;
    for (const Logged& l : MessageLog())
      if (l.hwnd == hwnd && std::find(kImeMessages.begin(), kImeMessages.end(), l.msg) != kImeMessages.end())
        out.emplace_back(l.msg, l.msg == WM_IME_STARTCOMPOSITION || l.msg == WM_IME_ENDCOMPOSITION ? 0 : l.wParam);
    return out;
  }
  HWND top = nullptr, box = nullptr, other = nullptr;
};

using M = std::pair<UINT, WPARAM>;

// 你 is C4 E3 and 好 is BA C3 in the code page.
TEST_F(Ime, ACompositionAndItsResultArriveAsTheCompositionMessagesThenAsDoubleByteCharacters) {
  // The input methods tried clear their composition after the commit or before it; both read alike.
  for (bool clearFirst : {false, true}) {
    MessageLog().clear();
    reads.clear();
    driver->Compose("n");
    driver->Compose("你", 1);
    driver->Compose("你好", 1);  // the cursor back between the two
    driver->Compose("你好", 1);  // repeated unchanged: nothing new for the window
    if (clearFirst) driver->CancelComposition();
    driver->Commit("你好");
    if (!clearFirst) driver->CancelComposition();
    PumpUntilIdle();
    EXPECT_EQ(Messages(box), (std::vector<M>{{WM_IME_STARTCOMPOSITION, 0},
                                             {WM_IME_COMPOSITION, 'n'},
                                             {WM_IME_COMPOSITION, 0xC4E3},
                                             {WM_IME_COMPOSITION, 0xBAC3},
                                             {WM_IME_COMPOSITION, 0xBAC3},
                                             {WM_IME_CHAR, 0xC4E3},
                                             {WM_CHAR, 0xC4},
                                             {WM_CHAR, 0xE3},
                                             {WM_IME_CHAR, 0xBAC3},
                                             {WM_CHAR, 0xBA},
                                             {WM_CHAR, 0xC3},
                                             {WM_IME_ENDCOMPOSITION, 0}}))
        << "clear first: " << clearFirst;
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[0].changed, GCS_COMPSTR | GCS_CURSORPOS);
    EXPECT_EQ(reads[0].composition, "n");
    EXPECT_EQ(reads[0].cursor, 1);
    EXPECT_EQ(reads[1].composition, "\xC4\xE3");
    EXPECT_EQ(reads[1].cursor, 2);  // a byte offset in the code page
    EXPECT_EQ(reads[2].composition, "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(reads[2].cursor, 2);
    EXPECT_EQ(reads[3].changed, GCS_RESULTSTR);
    EXPECT_EQ(reads[3].result, "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(reads[3].composition, "");
  }
  EXPECT_EQ(driver->CompositionResets(), 0);  // the input method ended them itself
}

TEST_F(Ime, ACancelledCompositionTypesNothingAndACommitWithoutOneStillComesAsAResult) {
  driver->Compose("ni");
  driver->CancelComposition();  // Esc while composing
  driver->CancelComposition();  // input methods report an empty composition on other keys too
  PumpUntilIdle();
  EXPECT_EQ(Messages(box), (std::vector<M>{{WM_IME_STARTCOMPOSITION, 0}, {WM_IME_COMPOSITION, 'i'}, {WM_IME_ENDCOMPOSITION, 0}}));

  // Punctuation an input method commits at once, and a character the code page lacks ('?').
  MessageLog().clear();
  driver->Commit("，\xF0\x9F\x98\x80");
  PumpUntilIdle();
  EXPECT_EQ(Messages(box), (std::vector<M>{{WM_IME_STARTCOMPOSITION, 0},
                                           {WM_IME_COMPOSITION, '?'},
                                           {WM_IME_CHAR, 0xA3AC},
                                           {WM_CHAR, 0xA3},
                                           {WM_CHAR, 0xAC},
                                           {WM_IME_CHAR, '?'},
                                           {WM_CHAR, '?'},
                                           {WM_IME_ENDCOMPOSITION, 0}}));
}

TEST_F(Ime, TheFocusLeavingEndsTheCompositionThereAndTheInputMethodDropsIt) {
  driver->Compose("你");
  PumpUntilIdle();
  SetFocus(other);
  EXPECT_EQ(Messages(box), (std::vector<M>{{WM_IME_STARTCOMPOSITION, 0},
                                           {WM_IME_COMPOSITION, 0xC4E3},
                                           {WM_IME_ENDCOMPOSITION, 0},
                                           {WM_KILLFOCUS, reinterpret_cast<WPARAM>(other)}}));
  EXPECT_EQ(driver->CompositionResets(), 1);
  // What comes next is a composition of the window that has the focus now.
  driver->Commit("好");
  PumpUntilIdle();
  EXPECT_EQ(Messages(other).front(), M(WM_IME_STARTCOMPOSITION, 0));
  EXPECT_EQ(Messages(box).size(), 4u);

  // A window asks to cancel its composition itself; the application losing the focus ends one too.
  for (int way = 0; way < 2; ++way) {
    SetFocus(box);
    driver->Compose("ni");
    PumpUntilIdle();
    MessageLog().clear();
    const int resets = driver->CompositionResets();
    if (way == 0) {
      HIMC context = ImmGetContext(box);
      EXPECT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
      EXPECT_FALSE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0));  // nothing left to cancel
      ImmReleaseContext(box, context);
    } else {
      driver->Deactivate();
      PumpUntilIdle();
    }
    EXPECT_EQ(Messages(box).front(), M(WM_IME_ENDCOMPOSITION, 0)) << way;
    EXPECT_EQ(driver->CompositionResets(), resets + 1) << way;
    driver->Activate(top);
    PumpUntilIdle();
  }
}

TEST_F(Ime, AStaleWindowOrContextIsAnErrorResult) {
  EXPECT_EQ(ImmGetCompositionStringA(reinterpret_cast<HIMC>(0x1234), GCS_COMPSTR, nullptr, 0), IMM_ERROR_GENERAL);
  EXPECT_FALSE(ImmNotifyIME(reinterpret_cast<HIMC>(0x1234), NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  HWND gone = Child(top, 0, 0, 5, 5);
  DestroyWindow(gone);
  const int before = CountMisuseReports();
  EXPECT_EQ(ImmGetContext(gone), nullptr);
  EXPECT_EQ(CountMisuseReports(), before + 1);
  // A window destroyed while it composes takes its composition with it.
  driver->Compose("ni");
  PumpUntilIdle();
  DestroyWindow(box);
  driver->Commit("你");
  PumpUntilIdle();
  EXPECT_EQ(Messages(top).front(), M(WM_IME_STARTCOMPOSITION, 0));  // the focus fell back to the parent
}

}  // namespace
}  // namespace quill::test
