// Option menus and pop-up menus: keys -> result, chosen text, what is heard and the screen.
#include "krform_fixture.h"
#include "platform/text.h"

namespace krformtest {
namespace {

using krform::SelectedOptionText;

const std::vector<std::string> kMain = {"Jogar", "Criar", "Editar"};
const std::vector<std::string> kEight = {"Alfa", "Bravo", "Charlie", "Delta",
                                         "Eco",  "Fox",   "Golf",    "Hotel"};

// result is the chosen option's number, or 0 when the menu ends without one. selected is the text
// SelectedOptionText must hold afterwards.
struct MenuCase {
  const char* name;
  std::vector<std::string> options;
  int start;
  std::vector<std::string> keys;
  int result;
  std::string selected;
  std::vector<std::string> heard;
};

class MenuKeys : public WidgetTest, public ::testing::WithParamInterface<MenuCase> {};

// The chosen text is preset to "left over", so each case proves RunOptionMenu writes it, including
// the empty text when nothing is chosen.
TEST_P(MenuKeys, ResultChosenTextAndSpeech) {
  const MenuCase& c = GetParam();
  Keys(c.keys);
  krform::SetSelectedOptionTextForTests("left over");
  krform::BeginOptionMenu(10, 3, 20);
  for (const auto& o : c.options) krform::AddMenuOption("", o);
  EXPECT_EQ(krform::RunOptionMenu(c.start), c.result);
  EXPECT_EQ(SelectedOptionText, c.selected);
  EXPECT_EQ(Heard(), c.heard);
}

// Position 0 is before the first option and count+1 after the last; getting there beeps, and Enter
// there returns 0. Start 0 speaks nothing until a key moves to option 1. A typed character
// searches forward for an option beginning with it, ignoring case and leading blanks. From Alfa,
// 'a' gives Azul, then Ar, then a beep after the last, then Alfa again from the top. A character
// no option begins with, even Tab or Backspace, goes after the last with a beep.
INSTANTIATE_TEST_SUITE_P(
    Widgets, MenuKeys,
    ::testing::Values(
        MenuCase{"EnterChoosesTheFirst", kMain, 1, {"key:Enter"}, 1, "Jogar", {"say Jogar"}},
        MenuCase{"DownMoves",
                 kMain, 1, {"key:Down", "key:Down", "key:Enter"}, 3, "Editar",
                 {"say Jogar", "say Criar", "say Editar"}},
        MenuCase{"UpBeforeTheFirstBeepsAndEnterGivesNothing",
                 kMain, 1, {"key:Up", "key:Enter"}, 0, "", {"say Jogar", "beep"}},
        MenuCase{"DownFromBeforeTheFirstComesBack",
                 kMain, 1, {"key:Up", "key:Down", "key:Enter"}, 1, "Jogar",
                 {"say Jogar", "beep", "say Jogar"}},
        MenuCase{"DownAfterTheLastBeeps",
                 kMain, 3, {"key:Down", "key:Down", "key:Up", "key:Enter"}, 3, "Editar",
                 {"say Editar", "beep", "beep", "say Editar"}},
        MenuCase{"EscCancels", kMain, 2, {"key:Esc"}, 0, "", {"say Criar"}},
        MenuCase{"StartZeroWaitsForTheFirstKey",
                 kMain, 0, {"key:Down", "key:Enter"}, 1, "Jogar", {"say Jogar"}},
        MenuCase{"StartZeroAndEnterGivesNothing", kMain, 0, {"key:Enter"}, 0, "", {}},
        MenuCase{"FirstLetterSearchWrapsAfterABeep",
                 kMain, 1, {"key:c", "key:e", "key:e", "key:e", "key:Enter"}, 3, "Editar",
                 {"say Jogar", "say Criar", "say Editar", "beep", "say Editar"}},
        MenuCase{"SearchIgnoresCaseAndLeadingBlanks",
                 {"Jogar", "  criar", "*Tudo"}, 1, {"text:C", "text:*", "key:Enter"}, 3, "*Tudo",
                 {"say Jogar", "say   criar", "say *Tudo"}},
        MenuCase{"SearchGoesThroughEveryMatchInOrder",
                 {"Alfa", "Beta", "Azul", "Ar"}, 1, {"key:a", "key:a", "key:a", "key:a", "key:Enter"},
                 1, "Alfa",
                 {"say Alfa", "say Azul", "say Ar", "beep", "say Alfa"}},
        MenuCase{"ALetterNoOptionBeginsWithEndsAfterTheLast",
                 kMain, 1, {"key:x", "key:Enter"}, 0, "", {"say Jogar", "beep"}},
        MenuCase{"ControlCharactersSearchToo",
                 kMain, 1, {"key:Tab", "key:Backspace", "key:Enter"}, 0, "",
                 {"say Jogar", "beep", "beep"}},
        MenuCase{"SpaceAndPunctuationSpeakAgain",
                 kMain, 2, {"key:Space", "text:.", "key:Enter"}, 2, "Criar",
                 {"say Criar", "say Criar", "say Criar"}},
        MenuCase{"RightSpells",
                 kMain, 1, {"key:Down", "key:Right", "key:Enter"}, 2, "Criar",
                 {"say Jogar", "say Criar", "spell Criar"}},
        MenuCase{"HomeAndEnd",
                 kEight, 4, {"key:End", "key:Home", "key:Enter"}, 1, "Alfa",
                 {"say Delta", "say Hotel", "say Alfa"}},
        MenuCase{"CtrlPgDnAndCtrlPgUp",
                 kEight, 4, {"key:Ctrl+PgDn", "key:Ctrl+PgUp", "key:Ctrl+PgDn", "key:Enter"}, 8,
                 "Hotel", {"say Delta", "say Hotel", "say Alfa", "say Hotel"}},
        MenuCase{"PgDnPassesTheLastAndEndComesBack",
                 kEight, 5, {"key:PgDn", "key:End", "key:Enter"}, 8, "Hotel",
                 {"say Eco", "beep", "say Hotel"}},
        MenuCase{"PgDnAndPgUpMoveTen",
                 {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}, 1,
                 {"key:PgDn", "key:PgUp", "key:PgUp", "key:Enter"}, 0, "",
                 {"say A", "say K", "say A", "beep"}},
        MenuCase{"WithoutOptionsEveryKeyBeeps",
                 {}, 1, {"key:Down", "key:Enter"}, 0, "", {"beep", "beep"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys({}) leaves the script empty, so the two keys pushed onto the console are the menu's only
// input. The focus-lost key makes it speak Criar again, and Enter then chooses option 2.
TEST_F(WidgetTest, FocusLostWaitsForAKeyAndSpeaksAgain) {
  Keys({});
  KrCrt::PushKey(static_cast<char>(KrCrt::KeyFocusLost));
  KrCrt::PushKey(13);
  krform::BeginOptionMenu(1, 1, 10);
  for (const auto& o : kMain) krform::AddMenuOption("", o);
  EXPECT_EQ(krform::RunOptionMenu(2), 2);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"say Criar", "say Criar"}));
}

// The recorded sound replaces the spoken name of Jogar, yet Right still spells it. QENADA has no
// file, so Criar is spoken.
TEST_F(WidgetTest, RecordedSoundIsPlayedAndRightStillSpells) {
  RecordedSound("QEJOGAR");
  Keys({"key:Right", "key:Down", "key:Up", "key:Enter"});
  krform::BeginOptionMenu(1, 1, 10);
  krform::AddMenuOption("QEJOGAR", "Jogar");
  krform::AddMenuOption("QENADA", "Criar");
  EXPECT_EQ(krform::RunOptionMenu(1), 1);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"sound QEJOGAR.wav", "spell Jogar", "say Criar",
                                               "sound QEJOGAR.wav"}));
}

// In an eight-column menu at column 5, Jogar is padded and the long option is cut, both to columns
// 5 to 12, so column 13 keeps its '#' in 0x07. Non-current options are 0x1F and the current one
// 0x1E. TextAttribute is 0x1F after the menu, not the 0x17 set before it, and the cursor goes to
// column 1 of the row below the menu.
TEST_F(WidgetTest, OptionsAreWhiteFilledOutAndTheChosenOneYellow) {
  Keys({"key:Down", "key:Enter"});
  KrCrt::TextAttribute = 0x07;
  Write(std::string(80, '#'));
  KrCrt::MoveCursor(1, 2);
  Write(std::string(80, '#'));
  KrCrt::TextAttribute = 0x17;
  krform::BeginOptionMenu(5, 1, 8);
  krform::AddMenuOption("", "Jogar");
  krform::AddMenuOption("", "Criar um jogo novo");
  EXPECT_EQ(krform::RunOptionMenu(1), 2);
  EXPECT_EQ(Row(1), "####Jogar   " + std::string(68, '#'));
  EXPECT_EQ(Row(2), "####Criar um" + std::string(68, '#'));
  for (int col = 5; col <= 12; ++col) {
    EXPECT_EQ(Attr(col, 1), 0x1F) << col;
    EXPECT_EQ(Attr(col, 2), 0x1E) << col;
  }
  EXPECT_EQ(Attr(13, 2), 0x07);
  EXPECT_EQ(KrCrt::TextAttribute, 0x1F);
  EXPECT_EQ(KrCrt::CursorCol(), 1);
  EXPECT_EQ(KrCrt::CursorRow(), 3);
  // While the second option was current, the cursor stood on its first cell.
  auto waits = KeyWaits();
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0].Col, 5);
  EXPECT_EQ(waits[0].Row, 1);
  EXPECT_EQ(waits[1].Col, 5);
  EXPECT_EQ(waits[1].Row, 2);
}

TEST_F(WidgetTest, LongMenuScrollsToKeepTheCurrentOptionOnTheScreen) {
  Keys({"key:End", "key:Home", "key:Enter"});
  krform::BeginOptionMenu(1, 20, 10);
  for (const auto& o : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}) krform::AddMenuOption("", o);
  EXPECT_EQ(krform::RunOptionMenu(1), 1);
  auto waits = KeyWaits();
  ASSERT_EQ(waits.size(), 3u);
  std::vector<std::string> start(waits[0].Rows.begin() + 19, waits[0].Rows.end());
  EXPECT_EQ(start, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  std::vector<std::string> atEnd(waits[1].Rows.begin() + 19, waits[1].Rows.end());
  EXPECT_EQ(atEnd, (std::vector<std::string>{"E", "F", "G", "H", "I", "J"}));
  EXPECT_EQ(waits[1].Row, 25);
  std::vector<std::string> back(waits[2].Rows.begin() + 19, waits[2].Rows.end());
  EXPECT_EQ(back, start);
  EXPECT_EQ(KrCrt::CursorRow(), 25);  // row 20 + 10 lies beyond the screen
}

// Over a screen of many colours, closing the pop-up puts back every character and attribute,
// TextAttribute and the cursor. The rectangle is moved left and up until its right column is at
// most 79 and its bottom row at most 25. So x 70 with width 20 becomes 60, y 20 with height 10
// becomes 16, and the first option is padded to the full width of 20.
TEST_F(WidgetTest, PopupGivesBackEveryCellTheAttributeAndTheCursor) {
  ColourfulScreen();
  KrCrt::TextAttribute = 0x3A;
  KrCrt::MoveCursor(33, 7);
  auto before = KrCrt::SnapshotScreen();
  Keys({"key:Down", "key:Enter"});
  krform::OpenPopupMenu(70, 20, 20, 10, 5);
  for (const auto& o : kMain) krform::AddPopupMenuItem("", o);
  EXPECT_EQ(krform::RunPopupMenu(), 2);
  EXPECT_EQ(SelectedOptionText, "Criar");
  auto after = KrCrt::SnapshotScreen();
  EXPECT_EQ(after.Chars, before.Chars);
  EXPECT_EQ(after.Attrs, before.Attrs);
  EXPECT_EQ(KrCrt::TextAttribute, 0x3A);
  EXPECT_EQ(KrCrt::CursorCol(), 33);
  EXPECT_EQ(KrCrt::CursorRow(), 7);
  // Asked for at (70, 20), 20 wide and 10 high: it opened at (60, 16).
  auto waits = KeyWaits();
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits[0].Col, 60);
  EXPECT_EQ(waits[0].Row, 16);
  EXPECT_EQ(waits[0].Rows[15].substr(59, 20), "Jogar" + std::string(15, ' '));
}

TEST_F(WidgetTest, PopupOnTheMenuBackground) {
  Keys({"key:Enter"});
  KrCrt::TextAttribute = 0x07;
  krform::OpenPopupMenu(2, 2, 6, 2, 5);
  // While the pop-up is open, TextAttribute is 0x57; RunPopupMenu sets it back to the 0x07 the
  // caller had.
  EXPECT_EQ(KrCrt::TextAttribute, 0x57);
  krform::AddPopupMenuItem("", "Sim");
  krform::AddPopupMenuItem("", std::string("NÃO"_w));
  EXPECT_EQ(krform::RunPopupMenu(), 1);
  EXPECT_EQ(SelectedOptionText, "Sim");
  EXPECT_EQ(KrCrt::TextAttribute, 0x07);
}

// col and row are where the first option stands after clamping, and shownWidth is how many cells
// of that row the pop-up covers.
struct FitCase {
  const char* name;
  int x, y, width, height;
  int col, row;            // where the first option stands
  std::size_t shownWidth;  // how much of a row it fills
};

class PopupFit : public WidgetTest, public ::testing::WithParamInterface<FitCase> {};

// The cell just right of the padded first option must still hold the character from before, which
// shows the pop-up covers exactly shownWidth cells. Esc returns 0 with an empty chosen text.
TEST_P(PopupFit, TheRectangleIsClampedIntoTheScreen) {
  const FitCase& c = GetParam();
  ColourfulScreen();
  auto before = KrCrt::SnapshotScreen();
  Keys({"key:Esc"});
  krform::OpenPopupMenu(c.x, c.y, c.width, c.height, 1);
  krform::AddPopupMenuItem("", "Jogo");
  krform::AddPopupMenuItem("", "Outro");
  EXPECT_EQ(krform::RunPopupMenu(), 0);
  EXPECT_EQ(SelectedOptionText, "");
  auto waits = KeyWaits();
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].Col, c.col);
  EXPECT_EQ(waits[0].Row, c.row);
  EXPECT_EQ(waits[0].Rows[c.row - 1].substr(c.col - 1, c.shownWidth + 1),
            "Jogo" + std::string(c.shownWidth - 4, ' ') +
                before.Chars[c.row - 1].substr(c.col - 1 + c.shownWidth, 1));
  auto after = KrCrt::SnapshotScreen();
  EXPECT_EQ(after.Chars, before.Chars);
  EXPECT_EQ(after.Attrs, before.Attrs);
}

// The right column may reach 79 but not 80, so x 75 or 73 with width 8 moves to 72, and 72 stays.
// The bottom may reach row 25, so y 25 with height 2 moves to 24. A top above the screen or a
// height of 40 starts at row 1, and width 95 is cut to columns 1 to 79.
INSTANTIATE_TEST_SUITE_P(
    Widgets, PopupFit,
    ::testing::Values(FitCase{"Inside", 10, 5, 8, 2, 10, 5, 8},
                      FitCase{"RightEdgeMovesLeft", 75, 5, 8, 2, 72, 5, 8},
                      FitCase{"EndingAtColumn80MovesLeft", 73, 5, 8, 2, 72, 5, 8},
                      FitCase{"EndingAtColumn79StaysPut", 72, 5, 8, 2, 72, 5, 8},
                      FitCase{"BottomMovesUp", 10, 25, 8, 2, 10, 24, 8},
                      FitCase{"TopAboveTheScreen", 10, -4, 8, 2, 10, 1, 8},
                      FitCase{"TallerThanTheScreenStartsAtRow1", 10, 5, 8, 40, 10, 1, 8},
                      FitCase{"WiderThanTheScreenTakesColumns1To79", 30, 5, 95, 2, 1, 5, 79}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace krformtest
