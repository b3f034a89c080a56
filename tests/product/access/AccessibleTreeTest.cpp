// What a screen reader finds in the running program: every control as a node of the accessible
// tree with its role, name, states, relations and text, read from the layer's model on the
// headless driver while the real program runs its message loop.
#include <quill/access.h>

#include <algorithm>

#include "support/QuillmarkFixture.h"
#include "ui/ControlNames.h"

namespace {

using namespace names;

class AccessibleTreeTest : public QuillmarkFixture {
 protected:
  void SetUp() override {
    QuillmarkFixture::SetUp();
    StartProgram();
  }
  // Runs `read` on the model, on the user-interface thread.
  template <class Read>
  auto Ask(Read read) {
    decltype(read(*Screen().Accessibility())) result{};
    App().RunOnUi([&] { result = read(*Screen().Accessibility()); });
    return result;
  }
};

TEST_F(AccessibleTreeTest, EveryControlHasItsRoleNameDescriptionAndStates) {
  using quill::AccessRole;
  const uint32_t kUsable = quill::kAccessEnabled | quill::kAccessVisible | quill::kAccessShowing;
  struct Row {
    const char* control;
    AccessRole role;
    const char* name;  // UTF-8
    const char* description;
    uint32_t has, lacks;
  } rows[] = {
      {kButton1, AccessRole::PushButton, "预览", "", kUsable | quill::kAccessFocusable | quill::kAccessFocused,
       quill::kAccessCheckable},
      {kButton2, AccessRole::PushButton, "保存", "", kUsable | quill::kAccessFocusable, quill::kAccessFocused},
      {kRadioBox1, AccessRole::RadioButton, "精度保留5位", "", kUsable | quill::kAccessCheckable,
       quill::kAccessChecked},
      {kRadioBox2, AccessRole::RadioButton, "精度保留6位", "", kUsable | quill::kAccessCheckable, 0},
      // Entry boxes are named by the label on their row, whatever order the labels were made in.
      {kEditBox1, AccessRole::Entry, "经度", "",
       kUsable | quill::kAccessEditable | quill::kAccessSingleLine | quill::kAccessFocusable, quill::kAccessFocused},
      {kEditBox2, AccessRole::Entry, "纬度", "", kUsable | quill::kAccessEditable | quill::kAccessSingleLine, 0},
      {kEditBox3, AccessRole::Entry, "文件名", "自动保存在桌面",
       kUsable | quill::kAccessEditable | quill::kAccessSingleLine, 0},
      {kLabel1, AccessRole::Label, "经度", "", kUsable, quill::kAccessFocusable},
      {kLabel3, AccessRole::Label, "自动保存在桌面", "", kUsable, quill::kAccessFocusable},
      {kTransLabel1, AccessRole::Label, "35.123456", "", kUsable, quill::kAccessFocusable},
      {kPicBox1, AccessRole::Image, "", "", kUsable, quill::kAccessFocusable},
      // The hidden picture box lies outside the window: shown, but nowhere to be seen.
      {kPicBox2, AccessRole::Image, "", "", quill::kAccessVisible, quill::kAccessShowing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name[0] ? row.name : row.control);
    HWND node = Window(row.control);
    EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Role(node); }), row.role);
    EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Name(node); }), row.name);
    EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Description(node); }), row.description);
    const uint32_t states = Ask([&](quill::AccessModel& m) { return m.States(node); });
    EXPECT_EQ(states & row.has, row.has) << std::hex << states;
    EXPECT_EQ(states & row.lacks, 0u) << std::hex << states;
  }
  HWND frame = MainWindow();
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Role(frame); }), AccessRole::Frame);
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Name(frame); }), "Quillmark");
  EXPECT_NE(Ask([&](quill::AccessModel& m) { return m.States(frame); }) & quill::kAccessActive, 0u);
  // Once another program is in front, the window is no longer the active one.
  App().Deactivate();
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.States(frame); }) & quill::kAccessActive, 0u);
}

TEST_F(AccessibleTreeTest, TheTreeFollowsTheWindowsWithTheOverlaysInsideThePicture) {
  HWND frame = MainWindow(), picture = Window(kPicBox1);
  EXPECT_EQ(Ask([](quill::AccessModel& m) { return m.TopLevels(); }), std::vector<HWND>{frame});
  std::vector<HWND> children = Ask([&](quill::AccessModel& m) { return m.Children(frame); });
  EXPECT_EQ(children.size(), 15u);
  for (const char* control : {kButton1, kEditBox3, kLabel3, kRadioBox2, kPicBox2})
    EXPECT_NE(std::find(children.begin(), children.end(), Window(control)), children.end()) << control;
  std::vector<HWND> overlays = Ask([&](quill::AccessModel& m) { return m.Children(picture); });
  std::sort(overlays.begin(), overlays.end());
  std::vector<HWND> expected{Window(kTransLabel1), Window(kTransLabel2)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(overlays, expected);
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Parent(expected[0]); }), picture);
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Parent(frame); }), nullptr);
  // Extents are the windows' places on the screen.
  HWND save = Window(kButton2);
  RECT r = Ask([&](quill::AccessModel& m) { return m.ScreenRect(save); });
  RECT expectedRect = ScreenRect(kButton2);
  EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
            std::tie(expectedRect.left, expectedRect.top, expectedRect.right, expectedRect.bottom));
}

TEST_F(AccessibleTreeTest, LabelsNameTheirBoxesAndTheRadioBoxesAreOneGroup) {
  using quill::AccessRelation;
  auto relations = [&](const char* control) {
    HWND node = Window(control);
    return Ask([&](quill::AccessModel& m) { return m.Relations(node); });
  };
  auto targets = [&](const char* control, AccessRelation kind) {
    for (const auto& set : relations(control))
      if (set.kind == kind) return set.targets;
    return std::vector<HWND>{};
  };
  EXPECT_EQ(targets(kEditBox1, AccessRelation::LabelledBy), std::vector<HWND>{Window(kLabel1)});
  EXPECT_EQ(targets(kEditBox2, AccessRelation::LabelledBy), std::vector<HWND>{Window(kLabel2)});
  EXPECT_EQ(targets(kEditBox3, AccessRelation::LabelledBy), std::vector<HWND>{Window(kFileNameLabel)});
  EXPECT_EQ(targets(kLabel2, AccessRelation::LabelFor), std::vector<HWND>{Window(kEditBox2)});
  EXPECT_EQ(targets(kEditBox3, AccessRelation::DescribedBy), std::vector<HWND>{Window(kLabel3)});
  EXPECT_EQ(targets(kLabel3, AccessRelation::DescriptionFor), std::vector<HWND>{Window(kEditBox3)});
  EXPECT_TRUE(relations(kEditBox1).size() == 1) << "no description below the longitude box";
  std::vector<HWND> group = targets(kRadioBox1, AccessRelation::MemberOf);
  std::sort(group.begin(), group.end());
  std::vector<HWND> both{Window(kRadioBox1), Window(kRadioBox2)};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(group, both);
  EXPECT_TRUE(relations(kButton1).empty());
}

TEST_F(AccessibleTreeTest, TextIsReadInCharactersByCharacterWordAndLine) {
  HWND name = Window(kEditBox3);
  quill::InputEvent set;
  set.type = quill::InputEvent::Type::AccessReplace;
  set.window = name;
  set.start = 0;
  set.end = 6;
  set.text = "GPS 新文件 2";
  App().AccessRequest(set);
  EXPECT_EQ(Text(kEditBox3), "GPS \xD0\xC2\xCE\xC4\xBC\xFE 2");  // GBK in the box
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Text(name); }), "GPS 新文件 2");
  struct Case {
    int offset;
    quill::AccessTextUnit unit;
    int start, end;
    const char* text;
  } cases[] = {
      {4, quill::AccessTextUnit::Character, 4, 5, "新"},
      {8, quill::AccessTextUnit::Character, 8, 9, "2"},
      {9, quill::AccessTextUnit::Character, 9, 9, ""},
      {5, quill::AccessTextUnit::Word, 4, 8, "新文件 "},
      {3, quill::AccessTextUnit::Word, 0, 4, "GPS "},
      {8, quill::AccessTextUnit::Word, 8, 9, "2"},
      {2, quill::AccessTextUnit::Line, 0, 9, "GPS 新文件 2"},
  };
  for (const Case& c : cases) {
    quill::AccessTextRange r = Ask([&](quill::AccessModel& m) { return m.TextAt(name, c.offset, c.unit); });
    EXPECT_EQ(std::tie(r.start, r.end, r.text), std::tie(c.start, c.end, c.text)) << c.offset;
  }
  // The caret and the selection, in characters, the caret at the end that moved.
  quill::InputEvent select;
  select.type = quill::InputEvent::Type::AccessSelect;
  select.window = name;
  select.start = 5;
  select.end = 7;
  App().AccessRequest(select);
  int start = -1, end = -1;
  EXPECT_TRUE(Ask([&](quill::AccessModel& m) { return m.Selection(name, &start, &end); }));
  EXPECT_EQ(std::tie(start, end), std::make_tuple(5, 7));
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Caret(name); }), 7);
  // Bytes that are no character of the code page (a lead byte with a trail that cannot follow it)
  // count as one character in the text as in every offset, so the two never disagree.
  App().RunOnUi([&] { SetWindowTextA(name, "\x81\x30" "ab"); });
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Text(name); }), "\uFFFD" "ab");
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.TextAt(name, 1, quill::AccessTextUnit::Character).text; }),
            "a");
  // A label's text is its own; it has no caret.
  HWND overlay = Window(kTransLabel2);
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.TextAt(overlay, 3, quill::AccessTextUnit::Word).text; }),
            "115.123456");
  EXPECT_EQ(Ask([&](quill::AccessModel& m) { return m.Caret(overlay); }), -1);
}

}  // namespace
