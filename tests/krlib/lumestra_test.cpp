/*
 * Tests the screen review mode. Each table case draws the same screen, queues its keys with Esc
 * appended so that the mode ends, places the text cursor, and runs ScreenReviewMode. The speech
 * and sounds recorded by the editor fixture are then compared with the case, and the text cursor
 * must end where it started. Two further tests cover copying the whole screen to the clipboard and
 * a search text that is kept from one review to the next.
 */
#include "widgets/lumestra.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "editor_fixture.h"
#include "platform/window.h"
#include "speech/krwin.h"

namespace {

using editortest::EditorTest;

struct ReviewCase {
  const char* name;
  int col, row;  // where the text cursor stands when the review starts
  // Each entry is "key:" plus a key name or "text:" plus typed text, as the fixture's Keys takes
  // them.
  std::vector<std::string> keys;
  // For example, two Rights from column 1 put the review cursor on column 3, so Ctrl+K gives "say
  // 1 3".
  std::string speech;             // say and spell lines, "say R C" from Ctrl+K
  const char* sounds = nullptr;   // without the beep at the start and the two at the end
  // Copied into krwin::SpeechEngineActive before the review; with an engine, fields are read cell
  // by cell.
  bool engine = false;
};

// Lets gtest print only the case name when a parameter shows up in a failure message.
void PrintTo(const ReviewCase& c, std::ostream* os) { *os << c.name; }

const std::string kDashes(70, '-');

const std::vector<ReviewCase> kCases = {
    {"LeftOnColumnOneBeepsTwice", 1, 1, {"key:Left", "key:Ctrl+K"}, "say 1 1", "beep beep"},
    {"BackspaceIsLeft", 3, 1, {"key:Backspace", "key:Ctrl+K"}, "say 1 2", "'o'"},
    {"RightAfterTheRowSaysABlank", 1, 24, {"key:End", "key:Right", "key:Ctrl+K"}, "say 24 80",
     "' ' beep"},
    {"RightSaysTheCharacterUnderTheCursor", 1, 1, {"key:Right", "key:Right", "key:Ctrl+K"},
     "say 1 3", "'N' 'o'"},
    {"SpaceReadsTheRowAndPutsTheCursorBack", 8, 1, {"key:Space", "key:Ctrl+K"},
     "say Nome / say : / say Ana / say |Idade / say : / say 30 / say 1 8"},
    {"TTLeavesTheCursorAfterTheLastRow", 1, 1, {"text:t", "text:t", "key:Ctrl+K"},
     "say Nome / say : / say Ana / say |Idade / say : / say 30 / spell rst / "
     "say casa / say casa / say --- / say abcdef / say fim / say 25 4"},
    {"FTReadsFromTheCursorOn", 10, 3, {"text:f", "text:t", "key:Ctrl+K"},
     "say casa / say --- / say abcdef / say fim / say 25 4"},
    {"FTWithAnEngineReadsWholeRowsAfterTheFirst", 75, 24, {"text:F", "text:T", "key:Ctrl+K"},
     "say      a / say fim" + std::string(77, ' ') + " / say 25 4", nullptr, true},
    {"FLReadsTheRestOfTheRowAndPutsBack", 10, 1, {"text:f", "text:l", "key:Ctrl+K"},
     "say |Idade / say : / say 30 / say 1 10"},
    {"ILStopsBeforeTheCursor", 7, 1, {"text:i", "text:l"}, "say Nome / say :"},
    {"ICReadsUpToTheCursorInTheField", 7, 1, {"text:i", "text:c"}, "say Ana"},
    {"ITOnTheFirstCellIsEmpty", 1, 1, {"text:i", "text:t"}, "", "beep"},
    {"FieldStopsAtSeparators", 8, 1, {"key:Ctrl+F1", "key:Ctrl+K"}, "say Ana / say 1 8"},
        // Read cell by cell, as with a speech engine, a field shows its bounds.
    {"FieldStopsAtAnotherColour", 2, 22, {"text:t", "text:c"}, "say abc", nullptr, true},
    {"FieldEndsAtTheRowEdge", 4, 22, {"text:f", "text:c"}, "say def" + std::string(74, ' '),
     nullptr, true},
    {"WordsRunOverTheFieldEnd", 2, 22, {"text:t", "text:c"}, "say abcdef"},
    {"F1OnDashesSpeaksThree", 3, 20, {"key:F1", "key:Ctrl+K"}, "say --- / say 20 71"},
    {"F1SpellsConsonantsAndSpeaksWords", 1, 3, {"key:F1", "key:F1", "key:Ctrl+K"},
     "spell rst / say casa / say 3 9", "'r' 's' 't'"},
    {"F1ReadsNothingAtColumnEighty", 80, 24, {"key:F1", "key:Ctrl+K"}, "say 24 81", "click"},
    {"TabGoesToTheNextField", 1, 1, {"key:Tab", "key:Ctrl+K", "key:Tab", "key:Ctrl+K"},
     "say 1 6 / say 1 11", "click click"},
    {"NextWordBeepsAtTheEndOfTheRow", 1, 3,
     {"key:Ctrl+Right", "key:Ctrl+Right", "key:Ctrl+Right", "key:Ctrl+K"}, "say 3 14",
     "click click beep"},
    {"PreviousWord", 14, 3, {"key:Ctrl+Left", "key:Ctrl+Left", "key:Ctrl+Left", "key:Ctrl+K"},
     "say 3 1", "click click beep"},
    {"PreviousWordOnAnEmptyRowStart", 5, 2, {"key:Ctrl+Left", "key:Ctrl+K"}, "say 2 1", "beep"},
    {"UpOnTheFirstRowBeeps", 5, 1, {"key:Up", "key:Ctrl+K"}, "say 1 5", "beep"},
    {"UpReadsThePreviousRow", 5, 4, {"key:Up", "key:Ctrl+K"}, "spell rst / say casa / say casa / say 3 1"},
    {"DownPastTheLastRowBeeps", 5, 25, {"key:Down", "key:Ctrl+K"}, "say 25 5", "click beep"},
    {"EnterGoesToTheNextRowSilently", 5, 2, {"key:Enter", "key:Ctrl+K"}, "say 3 1", "click"},
    {"PageDownReadsTheLastRow", 5, 2, {"key:PgDn", "key:Ctrl+K"}, "say fim / say 25 1"},
    {"CtrlPageDownFindsTheLastLetter", 5, 2, {"key:Ctrl+PgDn", "key:Ctrl+K"}, "say fim / say 25 3"},
    {"CtrlPageUpFindsTheFirstLetter", 5, 2, {"key:Ctrl+PgUp", "key:Ctrl+K"},
     "say Nome / say : / say Ana / say |Idade / say : / say 30 / say 1 1"},
    {"SearchFindsAfterTheCursorAndAgain", 1, 1,
     {"key:F5", "text:c", "text:a", "text:x", "key:Backspace", "text:s", "text:a", "key:Enter",
      "key:Ctrl+K", "key:Ctrl+F5", "key:Ctrl+K", "key:Ctrl+F5", "key:Ctrl+K"},
     "say Qual texto / say 3 5 / say 3 10 / say 3 10",
     "'c' 'a' 'x' _DEL 'x' 's' 'a' click click beep beep"},
    {"SearchEscLeavesWithoutSearching", 1, 1, {"key:F5", "text:c", "key:Esc", "key:Ctrl+K"},
     "say Qual texto / say 1 1", "'c'"},
    {"GoToRowAndColumn", 1, 1, {"key:F6", "text:2", "text:5", "text:8", "text:0", "key:Ctrl+K"},
     "say Entre linha e coluna / say 25 80", "'2' '5' '8' '0'"},
    {"GoToPastTheScreenIsCorrected", 1, 1,
     {"key:F6", "text:3", "text:0", "text:0", "text:1", "key:Ctrl+K"},
     "say Entre linha e coluna / say 25 1", "'3' '0' '0' '1' beep"},
    {"GoToRefusesANonDigit", 4, 2, {"key:F6", "text:0", "text:x", "key:Ctrl+K"},
     "say Entre linha e coluna / say 2 4", "'0' beep beep"},
    {"BadTwoKeyCommands", 1, 1, {"text:x", "text:t", "text:t", "text:x", "key:Ctrl+K"},
     "say 1 1", "beep click beep beep click beep"},
    {"OtherKeys", 1, 1, {"text:5", "key:Ctrl+K"}, "say 1 1", "beep click beep"},
};

class ReviewTable : public EditorTest, public ::testing::WithParamInterface<ReviewCase> {
 protected:
  // Moves the cursor first, since WriteChars writes at the cursor; the length is narrowed to 16
  // bits.
  static void Put(int col, int row, const std::string& s) {
    KrCrt::MoveCursor(col, row);
    KrCrt::WriteChars(s.data(), static_cast<uint16_t>(s.size()));
  }
  // The screen every case reviews.
  static void DrawScreen() {
    KrCrt::ClearWindow();
    Put(1, 1, "Nome: Ana|Idade: 30");
    Put(1, 3, "rst casa casa");
    Put(1, 20, kDashes);
    // A single letter in the last column of row 24, for the cases that read across the row edge.
    Put(80, 24, "a");
    // Only "abc" gets background 1, so the field on row 22 is bounded by the colour change before
    // "def" at column 4.
    KrCrt::SetBackgroundColor(1);
    Put(1, 22, "abc");
    KrCrt::SetBackgroundColor(0);
    Put(4, 22, "def");
    Put(1, 25, "fim");
  }
};

TEST_P(ReviewTable, KeysReadTheScreen) {
  const ReviewCase& c = GetParam();
  DrawScreen();
  // The flag is global, so every case sets it rather than inheriting it from the previous case.
  krwin::SpeechEngineActive = c.engine;
  std::vector<std::string> keys = c.keys;
  // The keys are queued before ScreenReviewMode runs, and the final Esc is what makes it return.
  keys.push_back("key:Esc");
  Keys(keys);
  // The cursor is placed after drawing, because drawing the screen leaves the cursor wherever the
  // last write ended.
  KrCrt::MoveCursor(c.col, c.row);
  lumestra::ScreenReviewMode();
  EXPECT_EQ(Speech(), c.speech);
  if (c.sounds) {
    std::string sounds = Sounds();
    // The case's sounds are framed by the opening beep and the two closing beeps. An empty string
    // adds no extra space, so "" would give "beep beep beep".
    std::string expected = std::string("beep ") + c.sounds + (*c.sounds ? " " : "") + "beep beep";
    EXPECT_EQ(sounds, expected);
  }
  EXPECT_EQ(KrCrt::CursorCol(), c.col);  // the text cursor goes back
  EXPECT_EQ(KrCrt::CursorRow(), c.row);
}

INSTANTIATE_TEST_SUITE_P(Review, ReviewTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ReviewCopiesTheWholeScreen) {
  KrCrt::ClearWindow();
  KrCrt::MoveCursor(1, 25);
  KrCrt::WriteChars("fim", 3);
  Keys({"key:Ctrl+C", "key:Esc"});
  lumestra::ScreenReviewMode();
  std::string expected;
  // Rows 1 to 24 are blank, each padded to 80 cells and ended with CRLF; row 25 carries "fim"
  // padded to 80.
  for (int row = 1; row < 25; ++row) expected += std::string(80, ' ') + "\r\n";
  expected += "fim" + std::string(77, ' ') + "\r\n";
  // If the clipboard has no text, the comparison is against an empty string and fails.
  EXPECT_EQ(window::ClipboardText(4096).value_or(""), expected);
}

TEST_F(EditorTest, SearchTextIsKeptForTheNextReview) {
  KrCrt::ClearWindow();
  KrCrt::MoveCursor(1, 10);
  KrCrt::WriteChars("um dois um", 10);
  KrCrt::MoveCursor(1, 1);
  // The first review searches "um" from 1,1, which finds row 10 column 1, and then leaves.
  Keys({"key:F5", "text:u", "text:m", "key:Enter", "key:Esc"});
  lumestra::ScreenReviewMode();
  Keys({"key:Ctrl+F5", "key:Ctrl+K", "key:Esc"});
  KrCrt::MoveCursor(5, 10);
  // The second review repeats the kept search with Ctrl+F5 from column 5. In "um dois um" the next
  // "um" starts at column 9, hence "say 10 9".
  lumestra::ScreenReviewMode();
  EXPECT_EQ(Speech(), "say 10 9");
}

}  // namespace
