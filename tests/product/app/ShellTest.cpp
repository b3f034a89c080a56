// The whole program on the headless desktop: where the window and its controls stand, where the
// keyboard focus goes, how the program ends.
#include <sys/resource.h>

#include <cstdio>

#include "quill/layer.h"
#include "base/SharedHeap.h"
#include "support/LayerTest.h"
#include "support/QuillmarkFixture.h"
#include "ui/ControlNames.h"

namespace {

using namespace names;

// One expected control: its name, the parent that GetParent must return for it, its rectangle and
// the exact bytes of its text.
struct Placement {
  const char* name;
  const char* parent;  // nullptr: the main window
  RECT rect;           // in the parent's client coordinates
  const char* text;    // GBK
};

// Coordinates are relative to each entry's parent, so the two overlay labels are measured inside
// kPicBox1 and not inside the main window.
const Placement kPlacements[] = {
    {kPicBox1, nullptr, {0, 0, 328, 584}, ""},
    {kButton1, nullptr, {384, 168, 464, 224}, "\xD4\xA4\xC0\xC0"},
    {kPicBox2, nullptr, {504, 16, 768, 368}, ""},
    {kTransLabel1, kPicBox1, {150, 104, 238, 132}, "35.123456"},
    {kEditBox1, nullptr, {384, 96, 464, 116}, "35.123456"},
    {kEditBox2, nullptr, {384, 128, 464, 148}, "115.123456"},
    {kTransLabel2, kPicBox1, {144, 120, 240, 152}, "115.123456"},
    {kButton2, nullptr, {384, 304, 464, 336}, "\xB1\xA3\xB4\xE6"},
    {kLabel1, nullptr, {344, 88, 368, 120}, "\xBE\xAD\xB6\xC8"},
    {kLabel2, nullptr, {344, 120, 368, 160}, "\xCE\xB3\xB6\xC8"},
    {kEditBox3, nullptr, {384, 240, 464, 264}, "\xD0\xDE\xB8\xC4\xB5\xC4GPS"},
    {kLabel3, nullptr, {376, 272, 472, 296}, "\xD7\xD4\xB6\xAF\xB1\xA3\xB4\xE6\xD4\xDA\xD7\xC0\xC3\xE6"},
    {kFileNameLabel, nullptr, {336, 232, 376, 272}, "\xCE\xC4\xBC\xFE\xC3\xFB"},
    {kNotice, nullptr, {376, 416, 448, 440}, "Tarvello\xD7\xA8\xD3\xC3"},
    {kRadioBox1, nullptr, {368, 24, 472, 48}, "\xBE\xAB\xB6\xC8\xB1\xA3\xC1\xF4" "5\xCE\xBB"},
    {kRadioBox2, nullptr, {368, 56, 472, 80}, "\xBE\xAB\xB6\xC8\xB1\xA3\xC1\xF4" "6\xCE\xBB"},
    {kNotice1, nullptr, {360, 392, 456, 416}, "Quillmark"},
};

// The expected focus order, starting at kButton1, which holds the focus when the program starts; a
// Tab from the last entry must come back to the first.
const char* const kTabOrder[] = {kButton1, kEditBox1, kEditBox2, kButton2, kEditBox3, kRadioBox1, kRadioBox2};

using ShellTest = QuillmarkFixture;

// The main window measures 484 by 614 (754 - 270, 691 - 77) and is placed at (screen - size) / 2.
// For example, (1024 - 484) / 2 = 270 and (768 - 614) / 2 = 77, while (400 - 484) / 2 = -42.
TEST_F(ShellTest, WindowIsCentredOnThePrimaryScreenByTruncatingDivision) {
  struct Case {
    int screenWidth, screenHeight;
    RECT expected;
  } cases[] = {
      {1024, 768, {270, 77, 754, 691}},
      {1025, 769, {270, 77, 754, 691}},  // (1025 - 484) / 2 = 270.5, truncated
      {400, 300, {-42, -157, 442, 457}},  // a smaller screen gives negative places, used as they are
  };
  // Each case starts its own program and ends it with Esc, checked to exit with 0, before the next
  // case starts another.
  for (const Case& c : cases) {
    StartProgram(c.screenWidth, c.screenHeight);
    RECT r{};
    HWND main = MainWindow();
    App().RunOnUi([&] { GetWindowRect(main, &r); });
    EXPECT_EQ(r.left, c.expected.left) << c.screenWidth;
    EXPECT_EQ(r.top, c.expected.top) << c.screenHeight;
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    App().Key(VK_ESCAPE);
    EXPECT_EQ(App().ExitCode(), 0);
  }
}

TEST_F(ShellTest, EveryControlStandsAtItsPlaceWithItsText) {
  StartProgram();
  for (const Placement& p : kPlacements) {
    RECT actual{}, parentClient{};
    bool visible = false;
    HWND parent = nullptr;
    App().RunOnUi([&] {
      HWND hwnd = FindControl(p.name)->Window();
      parent = GetParent(hwnd);
      GetWindowRect(hwnd, &actual);
      // GetWindowRect gives screen coordinates. Mapping both corners (two POINTs) into the
      // parent's client area makes them comparable with kPlacements.
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&actual), 2);
      visible = IsWindowVisible(hwnd);
    });
    // A null parent in the table stands for the main window.
    EXPECT_EQ(parent, p.parent ? Window(p.parent) : MainWindow()) << p.name;
    EXPECT_EQ(actual.left, p.rect.left) << p.name;
    EXPECT_EQ(actual.top, p.rect.top) << p.name;
    EXPECT_EQ(actual.right, p.rect.right) << p.name;
    EXPECT_EQ(actual.bottom, p.rect.bottom) << p.name;
    EXPECT_EQ(Text(p.name), p.text) << p.name;
    EXPECT_TRUE(visible) << p.name;
    (void)parentClient;
  }
  // The second overlay label lies above the first.
  HWND above = nullptr;
  // GetTopWindow gives the child highest in the z-order. The two overlay labels overlap between y
  // = 120 and y = 132 inside kPicBox1, so this order decides which label is drawn over the other.
  App().RunOnUi([&] { above = GetTopWindow(FindControl(kPicBox1)->Window()); });
  EXPECT_EQ(above, Window(kTransLabel2));
}

// kPicBox2 begins at x = 504 in the main window's client area, which is only 478 wide, so the box
// lies wholly to the right of what is shown. IntersectRect returning false confirms this in screen
// coordinates.
TEST_F(ShellTest, TheStorePictureBoxIsNeverOnTheScreen) {
  StartProgram();
  RECT box = ScreenRect(kPicBox2), client{};
  HWND main = MainWindow();
  App().RunOnUi([&] {
    GetClientRect(main, &client);
    // The client rectangle is mapped to screen coordinates so that it can be compared with
    // ScreenRect.
    MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
  });
  RECT overlap;
  EXPECT_FALSE(IntersectRect(&overlap, &box, &client));
  EXPECT_EQ(client.right - client.left, 478);
  EXPECT_EQ(client.bottom - client.top, 584);
}

TEST_F(ShellTest, FocusStartsOnThePreviewButtonAndTabWrapsBothWays) {
  StartProgram();
  EXPECT_EQ(Focus(), Window(kButton1));
  // n is 7. Tab step i expects kTabOrder[i % n], so step 7 lands on kButton1 again.
  const size_t n = std::size(kTabOrder);
  for (size_t i = 1; i <= n; ++i) {
    App().Key(VK_TAB);
    EXPECT_EQ(Focus(), Window(kTabOrder[i % n])) << "Tab step " << i;
  }
  for (size_t i = 1; i <= n; ++i) {
    App().Key(VK_TAB, quill::kShift);
    // Shift+Tab walks backwards. With n = 7, step 1 expects (14 - 1) % 7 = 6, which is kRadioBox2,
    // and step 7 expects 0, which is kButton1. Adding n * 2 keeps the unsigned index from going
    // below zero.
    EXPECT_EQ(Focus(), Window(kTabOrder[(n * 2 - i) % n])) << "Shift+Tab step " << i;
  }
}

TEST_F(ShellTest, EnterClicksNothingAndMovesNoFocus) {
  StartProgram();
  FocusControl(kEditBox1);
  // End then Backspace removes the last character of the latitude box. A Preview set off by Enter
  // would then change kTransLabel1 away from "35.123456", which the check below would catch.
  App().Key(VK_END);
  App().Key(VK_BACK);
  // Enter is pressed on both buttons and on two entry boxes. The focus must stay on each one.
  for (const char* name : {kButton1, kEditBox1, kButton2, kEditBox3}) {
    FocusControl(name);
    App().Key(VK_RETURN);
    EXPECT_EQ(Focus(), Window(name)) << name;
  }
  // Neither Preview nor Save ran: the label keeps its text and nothing was saved.
  EXPECT_EQ(Text(kTransLabel1), "35.123456");
  // An empty read shows that Save wrote no file under the default name.
  EXPECT_TRUE(ReadHostFile(DesktopPath("\xE4\xBF\xAE\xE6\x94\xB9\xE7\x9A\x84GPS.jpg")).empty());
}

// Five ways of ending the program, each tried on a fresh start. Every way must give exit code 0
// and leave no window behind.
TEST_F(ShellTest, EscTheCloseBoxAndAltF4EachEndTheProgramWithExitCodeZero) {
  enum class Way { Esc, EscInEntryBox, CloseBox, AltF4, DesktopClose };
  for (Way way : {Way::Esc, Way::EscInEntryBox, Way::CloseBox, Way::AltF4, Way::DesktopClose}) {
    StartProgram();
    HWND main = MainWindow();
    RECT r{};
    App().RunOnUi([&] { GetWindowRect(main, &r); });
    switch (way) {
      case Way::Esc: App().Key(VK_ESCAPE); break;
      case Way::EscInEntryBox:
        FocusControl(kEditBox3);
        App().Key(VK_ESCAPE);
        break;
      // This point lies 14 pixels in from the window's top-right corner, inside the caption, where
      // the close box is expected.
      case Way::CloseBox: App().Click(r.right - 14, r.top + 14); break;
      case Way::AltF4: App().Key(VK_F4, quill::kAlt); break;
      case Way::DesktopClose: App().CloseRequest(main); break;
    }
    EXPECT_EQ(App().ExitCode(), 0) << static_cast<int>(way);
    // Once the program has exited, the layer's tables must hold no window.
    EXPECT_EQ(quill::CountLiveObjects().windows, 0u);
  }
}

TEST_F(ShellTest, SwitchingToAnotherApplicationAndBackRestoresTheFocus) {
  StartProgram();
  for (const char* name : {kEditBox2, kRadioBox2, kEditBox3}) {
    FocusControl(name);
    App().Deactivate();
    // While another application is active the program holds no focus. Reactivating it must give
    // the focus back to the control that had it before.
    EXPECT_EQ(Focus(), nullptr);
    App().Activate(MainWindow());
    EXPECT_EQ(Focus(), Window(name)) << name;
  }
}

// A definition like the program's, with the longitude box too low for its text.
const WindowDefinition* ShortEntryBoxDefinition() {
  // The definition is built once, on the first call: a copy of the program's definition in which
  // only kEditBox1's height is changed, to 10.
  static WindowDefinition definition = [] {
    WindowDefinition d = *MainWindowDefinition();
    for (ControlDefinition& c : d.controls)
      if (std::string(c.name) == kEditBox1) c.height = 10;
    return d;
  }();
  return &definition;
}

TEST_F(ShellTest, AnEntryBoxGrowsToItsTextHeightButKeepsAStoredHeightThatSuffices) {
  StartProgram(1024, 768, &ShortEntryBoxDefinition);
  int lineHeight = 0;
  // This measures the height of one double-byte character in the default GUI font. The old object
  // is selected back before the device context is released.
  App().RunOnUi([&] {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE s{};
    GetTextExtentPoint32A(dc, "\xCE\xE2", 2, &s);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    lineHeight = s.cy;
  });
  RECT raised = ScreenRect(kEditBox1), kept = ScreenRect(kEditBox3);
  EXPECT_EQ(raised.bottom - raised.top, lineHeight + 2 * 2);  // text height plus the 3-D edge twice
  // kEditBox3's stored height of 24 (264 - 240) already holds its text, so it is kept as it is.
  EXPECT_EQ(kept.bottom - kept.top, 24);
}

// The error box goes to standard error so the death test can see it.
class NoDisplayDriver : public quill::HeadlessDriver {
 public:
  explicit NoDisplayDriver(bool open) : open_(open) {}
  // The && stops the base Open from being called when open_ is false, so the program finds no
  // display.
  bool Open(RECT* screen) override { return open_ && HeadlessDriver::Open(screen); }
  void ShowMessageBox(const std::string& title, const std::string& text, UINT type) override {
    // Title, text and type are printed in a fixed bracketed form separated by |, which the death
    // test's regular expression matches.
    std::fprintf(stderr, "[box %s|%s|%u]\n", title.c_str(), text.c_str(), type);
  }

 private:
  bool open_;
};

// This definition source gives nothing, so the program has no definition to load.
const WindowDefinition* Unreadable() { return nullptr; }

void RunWithDriver(bool displayOpens, DefinitionSource source) {
  quill::test::InstallDriver<NoDisplayDriver>(displayOpens);
  RunProgram(source);
}

// The program's -1 shows up as exit status 255, because a process exit status keeps only its low 8
// bits.
TEST(ShellFatalTest, FatalErrorsShowTheErrorBoxAndEndWithMinusOne) {
  // The threadsafe style runs the dying code in a freshly started copy of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // "错误" | "运行时出错!" empty line "错误信息：" message line break; MB_ICONERROR is 16.
  const std::string head = "\\[box \xE9\x94\x99\xE8\xAF\xAF\\|\xE8\xBF\x90\xE8\xA1\x8C\xE6\x97\xB6\xE5\x87\xBA\xE9\x94\x99!\r\n\r\n"
                           "\xE9\x94\x99\xE8\xAF\xAF\xE4\xBF\xA1\xE6\x81\xAF\xEF\xBC\x9A";
  // The display opens here, but the definition cannot be loaded. The [ ] | characters are escaped
  // because they are regular-expression metacharacters.
  EXPECT_EXIT(RunWithDriver(true, &Unreadable),
      ::testing::ExitedWithCode(255),
      head + "\xE8\xBD\xBD\xE5\x85\xA5\xE7\xAA\x97\xE5\x8F\xA3\xE6\xA8\xA1\xE6\x9D\xBF\xE6\x95\xB0\xE6\x8D\xAE\xE6\xAE\xB5"
             "\xE5\x87\xBA\xE9\x94\x99!\r\n\\|16\\]");  // 载入窗口模板数据段出错!
  // The definition loads here, but the display cannot be opened.
  EXPECT_EXIT(RunWithDriver(false, &MainWindowDefinition),
      ::testing::ExitedWithCode(255),
      head + "\xE8\xBD\xBD\xE5\x85\xA5\xE5\x90\xAF\xE5\x8A\xA8\xE7\xAA\x97\xE5\x8F\xA3\xE5\xA4\xB1\xE8\xB4\xA5\r\n\\|16\\]");  // 载入启动窗口失败
}

// Leaves a known pattern where the loop's locals will lie, so a value read from an uninitialised
// message is a recognisable one rather than whatever happened to be there.
[[gnu::noinline]] void ScribbleOnTheStack() {
  // volatile keeps the writes from being dropped as unused.
  volatile unsigned char junk[4096];
  for (unsigned char& b : const_cast<unsigned char(&)[4096]>(junk)) b = 0x5A;
}

TEST(ShellLoopTest, AQueueThatFailsEndsTheLoopWithMinusOne) {
  quill::ResetLayer();  // no driver: GetMessageA can never deliver anything and answers -1
  const size_t reportsBefore = quill::CountMisuseReports();
  Shell shell;
  // This is called just before RunMessageLoop, so its frame lies where the loop's frame will lie.
  ScribbleOnTheStack();
  EXPECT_EQ(shell.RunMessageLoop(), -1);
  // The difference is counted because earlier tests in the same process may already have made
  // reports.
  EXPECT_EQ(quill::CountMisuseReports() - reportsBefore, 1u);  // the layer said why
}

#if !defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves far more address space than the limit below allows.
void AllocateUnderALowLimit() {
  quill::test::InstallDriver<NoDisplayDriver>(true);
  // The address space is capped at 512 MiB (512 << 20 bytes). The cap only affects the death-test
  // child that runs this.
  rlimit limit{512u << 20, 512u << 20};
  setrlimit(RLIMIT_AS, &limit);
  Shell shell;  // as the program's start-up does, it records the shared heap with its fatal-error route
  // 1 << 30 = 1073741824 bytes is twice the cap, so the block cannot be had. This number appears
  // in the expected message.
  AllocBlock(size_t{1} << 30);
}

TEST(ShellFatalTest, MemoryThatCannotBeHadForAHandlerBlockIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AllocateUnderALowLimit(),
      ::testing::ExitedWithCode(255),
      "\xE5\x88\x86\xE9\x85\x8D 1073741824 \xE5\xAD\x97\xE8\x8A\x82\xE5\x86\x85\xE5\xAD\x98\xE5\xA4\xB1\xE8\xB4\xA5!");  // 分配 … 字节内存失败!
}
#endif

}  // namespace
