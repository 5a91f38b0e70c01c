// Check lists: keys -> result, position, ending key, marks, what is heard and the screen.
#include "krform_fixture.h"

namespace krformtest {
namespace {

const std::vector<std::string> kFive = {"Um", "Dois", "Tres", "Quatro", "Cinco"};

// Reads the marks of items 1 to count through GetCheckListItem as a string of '1' and '0'. For
// example, only the second of five marked gives "01000". Each `selected` starts true, so a '0' can
// only come from the getter writing false.
std::string Marks(int count) {
  std::string marks;
  for (int n = 1; n <= count; ++n) {
    std::string text;
    bool selected = true;
    krform::GetCheckListItem(n, text, selected);
    marks += selected ? '1' : '0';
  }
  return marks;
}

// One scripted run of a check list. It gives the items, the start item, whether the start item is
// spoken, and the key script. It also gives what RunCheckList must hand back: its result, the
// final position, the key byte, the extended code (for keys with no character, with key 0), the
// marks afterwards, and the speech and beeps in order.
struct ListCase {
  const char* name;
  std::vector<std::string> items;
  int start;
  bool speakFirst;
  std::vector<std::string> keys;
  bool result;
  int pos;
  int key, ext;
  std::string marks;
  std::vector<std::string> heard;
};

class CheckListKeys : public WidgetTest, public ::testing::WithParamInterface<ListCase> {};

// pos, key and ext start at values no case expects, so each check proves RunCheckList wrote them.
// key and ext are compared as unsigned bytes against the int codes in the case.
TEST_P(CheckListKeys, PositionKeyMarksAndSpeech) {
  const ListCase& c = GetParam();
  Keys(c.keys);
  krform::BeginCheckList(1, 7, 30, 9);
  for (const auto& item : c.items) krform::AddCheckListItem(item);
  int pos = -7;
  char key = 'x', ext = 'x';
  EXPECT_EQ(krform::RunCheckList(c.start, pos, key, ext, c.speakFirst), c.result);
  EXPECT_EQ(pos, c.pos);
  EXPECT_EQ(static_cast<unsigned char>(key), c.key);
  EXPECT_EQ(static_cast<unsigned char>(ext), c.ext);
  EXPECT_EQ(Marks(static_cast<int>(c.items.size())), c.marks);
  EXPECT_EQ(Heard(), c.heard);
  krform::EndCheckList();
}

// Positions run from 0, before the first item, to count+1, after the last. Reaching either beeps,
// a further move the same way beeps again, and Enter there gives false. For example,
// DownAfterTheLast starts on 4; Down speaks Cinco at 5, Down beeps at 6, and Enter returns false
// with pos 6. PgDn from a speaks k at 11, PgUp returns to a at 1, and PgUp again beeps at 0. A
// marked item is announced with a beep before its name.
INSTANTIATE_TEST_SUITE_P(
    Widgets, CheckListKeys,
    ::testing::Values(
        ListCase{"EnterEndsAtTheCurrentItem", kFive, 1, true, {"key:Enter"}, true, 1, 13, 0,
                 "00000", {"say Um"}},
        ListCase{"WithoutSpeakFirstTheStartIsSilent", kFive, 2, false, {"key:Down", "key:Esc"},
                 true, 3, 27, 0, "00000", {"say Tres"}},
        ListCase{"DownAfterTheLastBeepsAndEnterGivesFalse",
                 kFive, 4, true, {"key:Down", "key:Down", "key:Enter"}, false, 6, 13, 0, "00000",
                 {"say Quatro", "say Cinco", "beep"}},
        ListCase{"UpFromAfterTheLastComesBack",
                 kFive, 5, true, {"key:Down", "key:Down", "key:Up", "key:Enter"}, true, 5, 13, 0,
                 "00000", {"say Cinco", "beep", "beep", "say Cinco"}},
        ListCase{"UpBeforeTheFirst",
                 kFive, 1, true, {"key:Up", "key:Up", "key:Enter"}, false, 0, 13, 0, "00000",
                 {"say Um", "beep", "beep"}},
        ListCase{"HomeAndEndBeep",
                 kFive, 3, true, {"key:End", "key:Home", "key:Ctrl+PgDn", "key:Ctrl+PgUp", "text:q"},
                 true, 1, 'q', 0, "00000",
                 {"say Tres", "beep", "say Cinco", "beep", "say Um", "beep", "say Cinco", "beep",
                  "say Um"}},
        ListCase{"PgDnAndPgUpMoveTen",
                 {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, 1, true,
                 {"key:PgDn", "key:PgUp", "key:PgUp", "key:Enter"}, false, 0, 13, 0,
                 "000000000000", {"say a", "say k", "say a", "beep"}},
        ListCase{"SpaceSwitchesAndAMarkedItemBeepsFirst",
                 kFive, 1, true, {"key:Space", "key:Down", "key:Space", "key:Space", "key:Enter"},
                 true, 2, 13, 0, "10000",
                 {"say Um", "beep", "say Um", "say Dois", "beep", "say Dois", "say Dois"}},
        ListCase{"PlusMarksMinusUnmarks",
                 kFive, 2, false, {"text:+", "text:+", "key:Down", "text:-", "key:Enter"}, true, 3,
                 13, 0, "01000", {"beep", "say Dois", "beep", "say Dois", "say Tres", "say Tres"}},
        ListCase{"StarMarksEveryItemSlashNone",
                 {"Um", "Dois"}, 2, false, {"text:*", "text:/", "text:*", "key:Tab"}, true, 2, 9, 0,
                 "11", {"beep", "say Dois", "say Dois", "beep", "say Dois"}},
        ListCase{"F1EndsWithItsCode", kFive, 2, true, {"key:F1"}, true, 2, 0, 59, "00000",
                 {"say Dois"}},
        ListCase{"CtrlF12EndsWithItsCode", kFive, 2, false, {"key:Ctrl+F12"}, true, 2, 0, 105,
                 "00000", {}},
        ListCase{"LeftAndRightEnd", kFive, 3, false, {"key:Left"}, true, 3, 0, 75, "00000", {}},
        ListCase{"InsSpeaksAgain", kFive, 3, true, {"key:Ins", "key:Right"}, true, 3, 0, 77,
                 "00000", {"say Tres", "say Tres"}},
        ListCase{"LettersAndDigitsEnd", kFive, 4, false, {"text:7"}, true, 4, '7', 0, "00000",
                 {}},
        ListCase{"AnEmptyListSpeaksNothing", {}, 1, true, {"key:Space", "key:Enter"}, false, 1,
                 13, 0, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rectangle (3,7)-(10,9) is eight columns by three rows. Each text starts at column 3 and is
// cut at column 10, so the sixth item shows as "Um nome", and row 10 stays empty. After End the
// window has shifted so that item 6 sits on row 9 under items 4 and 5.
TEST_F(WidgetTest, TheListScrollsInItsRectangleWithColoursOfItsOwn) {
  uint8_t outside = Attr(2, 7);
  KrCrt::TextAttribute = 0x17;
  // '+' marks item 1, End moves to item 6, and Enter ends there, so there are three waits for a
  // key.
  Keys({"text:+", "key:End", "key:Enter"});
  krform::BeginCheckList(3, 7, 10, 9);
  for (const auto& item : kFive) krform::AddCheckListItem(item);
  krform::AddCheckListItem("Um nome longo demais");
  int pos = 0;
  char key = 0, ext = 0;
  EXPECT_TRUE(krform::RunCheckList(1, pos, key, ext, true));
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(KrCrt::TextAttribute, 0x17);
  auto waits = KeyWaits();
  ASSERT_EQ(waits.size(), 3u);
  std::vector<std::string> first(waits[0].Rows.begin() + 6, waits[0].Rows.begin() + 10);
  EXPECT_EQ(first, (std::vector<std::string>{"  Um", "  Dois", "  Tres", ""}));
  EXPECT_EQ(waits[0].Col, 3);
  EXPECT_EQ(waits[0].Row, 7);
  std::vector<std::string> last(waits[2].Rows.begin() + 6, waits[2].Rows.begin() + 10);
  EXPECT_EQ(last, (std::vector<std::string>{"  Quatro", "  Cinco", "  Um nome", ""}));
  EXPECT_EQ(waits[2].Row, 9);
  // Now item 6 is current (yellow) and item 1 has scrolled off; show it again, marked.
  Keys({"key:Home", "key:Esc"});
  EXPECT_TRUE(krform::RunCheckList(6, pos, key, ext, false));
  EXPECT_EQ(Row(7), "  Um");
  // The current item (marked item 1) is drawn in 0x1E, and the unmarked item 2 below it in the
  // run-time attribute 0x17.
  for (int col = 3; col <= 10; ++col) {
    EXPECT_EQ(Attr(col, 7), 0x1E) << col;
    EXPECT_EQ(Attr(col, 8), 0x17) << col;
  }
  Keys({"key:Down", "key:Esc"});
  EXPECT_TRUE(krform::RunCheckList(1, pos, key, ext, false));
  // With item 2 current, the marked item 1 shows in 0x12. Cells just outside columns 3 to 10 keep
  // the attribute they had before the list.
  for (int col = 3; col <= 10; ++col) EXPECT_EQ(Attr(col, 7), 0x12) << col;
  EXPECT_EQ(Attr(2, 7), outside);
  EXPECT_EQ(Attr(11, 7), outside);
}

// Marks and the position persist between runs of the same list. The first run marks item 2 and
// ends on it. The second run starts from that pos, moves to 3 and marks it, giving "01100".
TEST_F(WidgetTest, ItemsAndMarksStayUntilTheListEnds) {
  Keys({"key:Down", "key:Space", "key:Enter"});
  krform::BeginCheckList(1, 1, 20, 5);
  for (const auto& item : kFive) krform::AddCheckListItem(item);
  int pos = 0;
  char key = 0, ext = 0;
  krform::RunCheckList(1, pos, key, ext, false);
  Keys({"key:Down", "text:+", "key:Enter"});
  krform::RunCheckList(pos, pos, key, ext, false);
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(Marks(5), "01100");
  std::string text;
  bool selected = false;
  krform::GetCheckListItem(5, text, selected);
  EXPECT_EQ(text, "Cinco");
  EXPECT_FALSE(selected);
  // A position past the last item reads back an empty text.
  krform::GetCheckListItem(6, text, selected);
  EXPECT_EQ(text, "");
  krform::EndCheckList();
  // After EndCheckList the items are gone, so the text is empty and selected is false.
  krform::GetCheckListItem(2, text, selected);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(selected);
}

// Past either bound an item is refused and the list stays as it was; a new list starts empty.
TEST_F(WidgetTest, AListRefusesItemsPastItsBounds) {
  std::string text;
  bool selected = false;
  krform::BeginCheckList(1, 1, 80, 25);
  for (std::size_t n = 0; n < krform::MaxCheckListItems; ++n)
    ASSERT_TRUE(krform::AddCheckListItem("x")) << n;
  EXPECT_FALSE(krform::AddCheckListItem("y"));
  // A position past the last accepted item reads back empty, so the refused "y" was not stored.
  krform::GetCheckListItem(static_cast<int>(krform::MaxCheckListItems) + 1, text, selected);
  EXPECT_EQ(text, "");
  krform::BeginCheckList(1, 1, 80, 25);
  // The texts together may hold MaxCheckListText characters. After one of MaxCheckListText - 1,
  // "b" fills that exactly, while "bc" or a further "c" would pass it and is refused.
  const std::string most(krform::MaxCheckListText - 1, 'a');
  EXPECT_TRUE(krform::AddCheckListItem(most));
  EXPECT_FALSE(krform::AddCheckListItem("bc"));
  EXPECT_TRUE(krform::AddCheckListItem("b"));
  EXPECT_FALSE(krform::AddCheckListItem("c"));
  krform::GetCheckListItem(2, text, selected);
  EXPECT_EQ(text, "b");
  krform::GetCheckListItem(3, text, selected);
  EXPECT_EQ(text, "");
  krform::EndCheckList();
  // EndCheckList also empties the list's text, so a single text of the full MaxCheckListText
  // length is taken.
  EXPECT_TRUE(krform::AddCheckListItem(most + "b"));
  krform::EndCheckList();
}

// ClearCheckListArea writes blanks in the current attribute 0x20 over columns 3 to 9 of rows 2 and
// 3 only. Row 2 keeps two '#' on the left and three on the right, and the cursor is left on the
// rectangle's top-left cell.
TEST_F(WidgetTest, ClearingBlanksTheRectangleOnly) {
  for (int row = 1; row <= 4; ++row) {
    KrCrt::MoveCursor(1, row);
    Write(std::string(12, '#'));
  }
  KrCrt::TextAttribute = 0x20;
  krform::BeginCheckList(3, 2, 9, 3);
  krform::ClearCheckListArea();
  EXPECT_EQ(Row(1), "############");
  EXPECT_EQ(Row(2), "##       ###");
  EXPECT_EQ(Row(3), "##       ###");
  EXPECT_EQ(Row(4), "############");
  EXPECT_EQ(Attr(5, 3), 0x20);
  EXPECT_EQ(KrCrt::CursorCol(), 3);
  EXPECT_EQ(KrCrt::CursorRow(), 2);
  krform::EndCheckList();
}

}  // namespace
}  // namespace krformtest
