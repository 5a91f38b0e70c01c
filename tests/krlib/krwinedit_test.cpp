/*
 * Tests the spoken line editor, krwin::EditField, and the calls built on it. The editor fixture
 * queues keys, either named keys or plain text, and afterwards reports the sounds played, the
 * speech said, screen rows and trace lines. Table-driven cases check, for each key sequence, the
 * text left in the field, the code of the key that ended the edit, the sounds and speech, and the
 * drawn row. Further tests cover scrolling, selection colours, clipboard copy and paste, time and
 * date, launching the word under the cursor, ReadLnSpoken, and the speed-level prompt that chooses
 * a diphone base.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "editor_fixture.h"
#include "platform/window.h"
#include "speech/krTradut.h"
#include "speech/krwin.h"
#include "speech/krwinInternal.h"

namespace {

using editortest::EditorTest;

// Describes one editing case: the starting text, the keys to feed, and the text, ending key,
// sounds and speech expected afterwards.
struct EditCase {
  const char* name;
  std::string start;
  // maxLen caps the text length. width is the number of columns the field shows.
  int maxLen, width;
  std::vector<std::string> keys;
  std::string text;    // S afterwards
  int key;             // the ending key's code
  std::string sounds;  // as editortest::EditorTest::Sounds gives them
  std::string speech = "";
  // When false, the keys move through the field but change none of its text.
  bool editable = true;
};

// gtest uses this to print a parameter, so a failing case shows its name instead of its raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

constexpr int kRow = 5;

// In "TypingInAFullFieldDropsTheLast", inserting X after "a" in a full field of maxLen 5 pushes
// the last character out: "abcde" becomes "aXbcd". The first printable key or paste replaces the
// text and clicks twice, while a first special key keeps the text.
const std::vector<EditCase> kCases = {
    {"FirstKeyReplacesTheText", "abc", 10, 10, {"text:x", "key:Enter"}, "x", 13,
     "click click 'x'"},
    {"FirstSpecialKeyKeepsTheText", "abc", 10, 10, {"key:End", "text:x", "key:Enter"}, "abcx", 13,
     "'x'"},
    {"FirstControlKeyOnlyClicks", "abc", 10, 10, {"key:Ctrl+A", "text:x", "key:Enter"}, "xabc",
     13, "click click 'x'"},
    {"EmptyFieldDoesNotClick", "", 10, 10, {"text:a", "text:b", "key:Enter"}, "ab", 13, "'a' 'b'"},
    {"TypingBeyondMaxLenBeeps", "abcde", 5, 5, {"key:End", "text:f", "text:g", "key:Tab"},
     "abcde", 9, "beep beep"},
    {"TypingInAFullFieldDropsTheLast", "abcde", 5, 5, {"key:Right", "text:X", "key:Enter"},
     "aXbcd", 13, "'a' 'X'"},
    {"BackspaceDeletesBeforeTheCursor", "abc", 10, 10, {"key:End", "key:Backspace", "key:Enter"},
     "ab", 13, "_DEL 'c'"},
    {"BackspaceAtTheStartBeeps", "abc", 10, 10, {"key:Backspace", "key:Enter"}, "abc", 13,
     "beep"},
    {"LeftAtTheStartBeeps", "abc", 10, 10, {"key:Left", "key:Right", "key:Left", "key:Enter"},
     "abc", 13, "beep 'a' 'a'"},
    {"RightBeyondMaxLenBeeps", "ab", 2, 2, {"key:End", "key:Right", "key:Enter"}, "ab", 13,
     "beep"},
    {"AltRightPlaysTheLetterName", "a1", 5, 5, {"key:Alt+Right", "key:Alt+Right", "key:Enter"},
     "a1", 13, "_FON97 '1'"},
    {"DelDeletesAtTheCursor", "abc", 10, 10, {"key:Right", "key:Del", "key:Enter"}, "ac", 13,
     "'a' _DEL 'b'"},
    {"ShiftDelDeletesTheSelection", "abcdef", 10, 10,
     {"key:Right", "key:Shift+Right", "key:Shift+Right", "key:Shift+Del", "key:Enter"}, "adef",
     13, "'a' 'b' 'c' _DEL 'b' 'c'"},
    {"PlainDelAfterASelectionDeletesOne", "abcdef", 10, 10,
     {"key:Right", "key:Shift+Right", "key:Shift+Right", "key:Del", "key:Enter"}, "abcef", 13,
     "'a' 'b' 'c' _DEL 'd'"},
    {"CtrlDBlanksToTheEnd", "abcdef", 10, 10, {"key:Right", "key:Right", "key:Ctrl+D",
     "key:Enter"}, "ab", 13, "'a' 'b' _APFCPO"},
    {"CtrlSDeletesBeforeTheCursor", "abcdef", 10, 10,
     {"key:Right", "key:Right", "key:Ctrl+S", "text:x", "key:Enter"}, "xcdef", 13,
     "'a' 'b' _APICPO 'x'"},
    {"CtrlYBlanksTheField", "abcdef", 10, 10, {"key:Ctrl+Y", "key:Enter"}, "", 13, "_CPOAPA"},
    {"CtrlUUndoesToTheStart", "abc", 10, 10,
     {"text:q", "key:End", "text:r", "key:Ctrl+U", "text:z", "key:Enter"}, "zabc", 13,
     "click click 'q' 'r' beep beep beep 'z'"},
    {"WordRightStopsAtWordsAndBeepsAtTheEnd", "alfa beta 42 ok", 20, 20,
     {"key:Ctrl+Right", "key:Ctrl+Right", "key:Ctrl+Right", "key:Ctrl+Right", "text:!",
      "key:Enter"},
     "alfa beta 42 ok!", 13, "click click click beep '!'"},
    {"WordLeftStopsAtWordStarts", "alfa beta 42 ok", 20, 20,
     {"key:End", "key:Ctrl+Left", "key:Ctrl+Left", "key:Ctrl+Left", "text:X", "key:Enter"},
     "alfa Xbeta 42 ok", 13, "click click click 'X'"},
    {"WordLeftAtTheStartBeeps", "alfa", 10, 10, {"key:Ctrl+Left", "text:X", "key:Enter"},
     "Xalfa", 13, "beep 'X'"},
    {"CtrlBackspaceAfterAWord", "alfa beta gama", 20, 20,
     {"key:Ctrl+Right", "key:Ctrl+Right", "key:Left", "key:Ctrl+Backspace", "key:Enter"},
     "alfa gama", 13, "click click ' ' click click click _DEL 'b' 'e' 't' 'a' ' '"},
    {"CtrlBackspaceInsideAWord", "alfa beta gama", 20, 20,
     {"key:Ctrl+Right", "key:Right", "key:Right", "key:Ctrl+Backspace", "key:Enter"},
     "alfa gama", 13, "click 'b' 'e' click click click _DEL 'b' 'e' 't' 'a' ' '"},
    {"F1SpellsConsonantsAndSpeaksWords", "pdf casa", 10, 10,
     {"key:F1", "key:F1", "key:F1", "key:Enter"}, "pdf casa", 13, "'p' 'd' 'f' beep",
     "spell pdf / say casa"},
    {"F1SpeaksNumbersWithTheirSign", "-12x", 10, 10, {"key:F1", "key:F1", "key:Enter"}, "-12x",
     13, "'x'", "say -12 / spell x"},
    {"CtrlF1SpeaksTheWholeText", "um dois", 10, 10, {"key:Ctrl+F1", "key:Enter"}, "um dois", 13,
     "", "say um dois"},
    {"CtrlKSpeaksTheCursorColumn", "abc", 10, 10, {"key:End", "key:Ctrl+K", "key:Enter"}, "abc",
     13, "", "say 4"},
    {"F4TurnsTheEchoOffAndOn", "", 10, 10,
     {"key:F4", "text:a", "key:F4", "text:b", "key:Enter"}, "ab", 13, "_FALDLG _FALACI 'b'"},
    {"AltQTakesTheNextByteAsTheKey", "", 10, 10, {"key:Alt+Q", "text:x", "key:Enter"}, "x", 13,
     "'x'"},
    {"AltQBeforeASpecialKeyEnds", "ab", 10, 10, {"key:Alt+Q", "key:F1"}, "ab", 16, ""},
    {"AltDigitsDoNothing", "ab", 10, 10, {"key:Alt+3", "text:x", "key:Enter"}, "xab", 13, "'x'"},
    {"NotEditableChangesNothing", "abc", 10, 10,
     {"key:End", "key:Backspace", "text:x", "key:Ctrl+Y", "key:Del", "key:Enter"}, "abc", 13,
     "", "", false},
    {"EndingKeys", "ab", 10, 10, {"key:Up"}, "ab", 72, ""},
    {"EndingKeysTab", "ab", 10, 10, {"key:Tab"}, "ab", 9, ""},
    {"EndingKeysCtrlEnter", "ab", 10, 10, {"key:Ctrl+Enter"}, "ab", 10, ""},
    {"EndingKeysEsc", "ab", 10, 10, {"key:Esc"}, "ab", 27, ""},
    {"EndingKeysAltF1", "ab", 10, 10, {"key:Alt+F1"}, "ab", 104, ""},
    {"EndingKeysCtrlF9", "ab", 10, 10, {"key:Ctrl+F9"}, "ab", 102, ""},
    {"EndingKeysF2", "ab", 10, 10, {"key:F2"}, "ab", 60, ""},
    {"ScreenReviewGoesOnEditing", "ab", 10, 10, {"key:Ctrl+Alt+F9", "key:Esc", "key:Enter"}, "ab",
     13, "beep beep beep"},
};

class EditTable : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

// The field starts at column 3 of row kRow. The drawn row is the two blank columns before it plus
// the text cut to width.
TEST_P(EditTable, KeysGiveTextEndingKeyAndSounds) {
  const EditCase& c = GetParam();
  Keys(c.keys);
  std::string s = c.start;
  // The ending key is read as unsigned char, so codes above 127 compare as positive ints, for
  // example 104 for Alt+F1.
  int key = static_cast<unsigned char>(krwin::EditField(s, 3, kRow, c.maxLen, c.width, c.editable));
  EXPECT_EQ(s, c.text);
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(Sounds(), c.sounds);
  EXPECT_EQ(Speech(), c.speech);
  EXPECT_EQ(Row(kRow), Trimmed("  " + c.text.substr(0, static_cast<std::size_t>(c.width))));
}

// Each instance is named after its case, so failures and filters use names such as
// FirstKeyReplacesTheText.
INSTANTIATE_TEST_SUITE_P(Editor, EditTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With 24 characters and width 10, End puts the cursor at position 25. The view shows positions 15
// to 24, and the cursor waits at column 11, one past the visible part. The 26 hash marks show that
// the rest of the row is cleared.
TEST_F(EditorTest, ScrollsSoThatTheCursorMayStandAfterTheVisiblePart) {
  Keys({"key:End", "key:Enter"});
  std::string s = "abcdefghijklmnopqrstuvwx";  // 24 characters: End is position 25
  KrCrt::MoveCursor(1, 3);
  KrCrt::WriteChars("##########################", 26);
  EXPECT_EQ(krwin::EditField(s, 1, 3, 40, 10, true), 13);
  EXPECT_EQ(WaitRow(3), "opqrstuvwx");  // positions 15 to 24, the rest of the row cleared
  EXPECT_EQ(waitCol, 11);
  // When the edit ends, the field is redrawn from the start of the text.
  EXPECT_EQ(Row(3), "abcdefghij");      // at the end, the start of the text again
  EXPECT_EQ(s, "abcdefghijklmnopqrstuvwx");
}

// Home after End scrolls the view back so the cursor waits at column 1 over "abcdefghij".
TEST_F(EditorTest, ScrollsBackWhenTheCursorGoesBeforeTheVisiblePart) {
  Keys({"key:End", "key:Home", "key:Enter"});
  std::string s = "abcdefghijklmnopqrstuvwx";
  krwin::EditField(s, 1, 3, 40, 10, true);
  EXPECT_EQ(WaitRow(3), "abcdefghij");
  EXPECT_EQ(waitCol, 1);
}

TEST_F(EditorTest, SelectionIsDrawnOnDarkGrey) {
  // Yellow (14) on blue (1) gives the attribute 0x1E. The two selected cells, b and c, take dark
  // grey, 0x8E, while keeping the foreground.
  KrCrt::SetForegroundColor(14);
  KrCrt::SetBackgroundColor(1);
  Keys({"key:Right", "key:Shift+Right", "key:Shift+Right", "key:Enter"});
  std::string s = "abcdef";
  krwin::EditField(s, 1, 2, 10, 10, true);
  std::vector<int> attrs;
  for (int col = 1; col <= 5; ++col) attrs.push_back(WaitAttr(col, 2));
  EXPECT_EQ(attrs, (std::vector<int>{0x1E, 0x8E, 0x8E, 0x1E, 0x1E}));
  // After the edit, the text is drawn without highlight and TextAttribute is back to 0x1E.
  EXPECT_EQ(KrCrt::ReadCellAttr(2, 2), 0x1E);  // the end is drawn without highlight
  EXPECT_EQ(KrCrt::TextAttribute, 0x1E);
}

TEST_F(EditorTest, LastRowNeverReachesTheLastCell) {
  Keys({"key:Enter"});
  std::string s = "abcdefghij";
  // A field of width 10 at column 71 of row 25 would fill column 80 of the last row. Only 9
  // characters are drawn, and that last cell stays blank.
  krwin::EditField(s, 71, 25, 10, 10, true);
  EXPECT_EQ(KrCrt::SnapshotScreen().Chars[24].substr(70), "abcdefghi ");
}

TEST_F(EditorTest, EditFieldAtEndsTwoCellsBeforeTheWindowEdge) {
  KrCrt::EnsureConsoleWindow();
  // The window covers screen columns 11 to 40. Window column 5 is screen column 15, and the field
  // ends two cells before the edge, which leaves 24 columns for its x characters.
  KrCrt::SetTextWindow(11, 1, 40, 25);  // 30 columns wide
  Keys({"key:Enter"});
  std::string s(40, 'x');
  krwin::EditFieldAt(s, 5, 1, 40, true);
  EXPECT_EQ(Trimmed(KrCrt::SnapshotScreen().Chars[0]), std::string(14, ' ') + std::string(24, 'x'));
}

TEST_F(EditorTest, LongTextIsCutToMaxLenAndTrailingBlanksGo) {
  Keys({"key:Enter"});
  std::string s = "abc   def";
  // "abc   def" is first cut to maxLen 5, which gives "abc  ", and its trailing blanks are then
  // dropped, leaving "abc". A field of only blanks comes back empty.
  krwin::EditField(s, 1, 1, 5, 5, true);
  EXPECT_EQ(s, "abc");
  Keys({"key:Enter"});
  s = "      ";
  krwin::EditField(s, 1, 1, 5, 5, true);
  EXPECT_EQ(s, "");
}

TEST_F(EditorTest, CopyTakesTheSelectionWithoutALineEnd) {
  Keys({"key:Right", "key:Shift+Right", "key:Shift+Right", "key:Shift+Right", "key:Ctrl+C",
        "key:Enter"});
  std::string s = "abcdef";
  krwin::EditField(s, 1, 1, 10, 10, true);
  // Three Shift+Right presses from position 2 select "bcd". Only the selection is copied, with no
  // CR LF.
  EXPECT_EQ(window::ClipboardText(4096).value_or(""), "bcd");
}

TEST_F(EditorTest, CopyWithoutASelectionTakesTheWholeTextAndALineEnd) {
  for (const char* key : {"key:Ctrl+C", "key:Ctrl+Ins"}) {
    Keys({"key:Right", key, "key:Enter"});
    // With no selection, both copy keys take the whole text and add CR LF. The field is full at
    // maxLen 6, and its last character is still copied.
    std::string s = "abcdef";  // a full field: the very last character is copied too
    krwin::EditField(s, 1, 1, 6, 6, true);
    EXPECT_EQ(window::ClipboardText(4096).value_or(""), "abcdef\r\n") << key;
  }
}

// Describes one paste case: the clipboard text, the keys, and the resulting text and sounds,
// always starting from "abcdef" with maxLen 10.
struct PasteCase {
  const char* name;
  std::string clip;
  std::vector<std::string> keys;
  std::string text;
  std::string sounds;
};

// The clipboard text stops at its first CR LF. It is also cut to what maxLen leaves, so
// "0123456789" after "abcdef" adds only "0123". The pasted text stays selected, and a plain Del
// then removes only its first character.
const std::vector<PasteCase> kPastes = {
    {"ShiftInsInsertsAtTheCursor", "XY", {"key:Right", "key:Shift+Ins", "key:Enter"}, "aXYbcdef",
     "'a'"},
    {"CtrlVInsertsAtTheCursor", "XY", {"key:Right", "key:Ctrl+V", "key:Enter"}, "aXYbcdef", "'a'"},
    {"FirstKeyPasteReplacesTheText", "XY", {"key:Ctrl+V", "key:Enter"}, "XY", "click click"},
    {"PasteReplacesTheSelection", "XY",
     {"key:Right", "key:Shift+Right", "key:Shift+Right", "key:Ctrl+V", "key:Enter"}, "aXYdef",
     "'a' 'b' 'c'"},
    {"PastedTextIsCutAtItsLineEnd", "XY\r\nZ", {"key:End", "key:Ctrl+V", "key:Enter"},
     "abcdefXY", ""},
    {"PastedTextIsCutToMaxLen", "0123456789", {"key:End", "key:Ctrl+V", "key:Enter"},
     "abcdef0123", ""},
    {"EmptyClipboardRemovesTheSelection", "",
     {"key:Right", "key:Shift+Right", "key:Shift+Right", "key:Ctrl+V", "key:Enter"}, "adef",
     "'a' 'b' 'c'"},
    {"PastedTextIsSelected", "XY", {"key:End", "key:Ctrl+V", "key:Del", "key:Enter"}, "abcdefY",
     "_DEL 'X'"},
    {"PastedTextIsSelectedForShiftDel", "XY",
     {"key:Right", "key:Ctrl+V", "key:Shift+Del", "key:Enter"}, "abcdef", "'a' _DEL 'X' 'Y'"},
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class PasteTable : public EditorTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PasteTable, ClipboardTextGoesIn) {
  const PasteCase& c = GetParam();
  // The clipboard is filled before any key is queued, so the paste keys find it ready.
  KrCrt::CopyTextToClipboard(c.clip.c_str());
  Keys(c.keys);
  std::string s = "abcdef";
  krwin::EditField(s, 1, 1, 10, 10, true);
  EXPECT_EQ(s, c.text);
  EXPECT_EQ(Sounds(), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(Editor, PasteTable, ::testing::ValuesIn(kPastes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, PrefixBeforeASpecialKeyLeavesItsCodeQueued) {
  Keys({"key:Alt+W", "key:F1"});
  std::string s;
  // Alt+W is a prefix, and the following special key ends the edit with 17. Its code, 59 for F1,
  // stays queued for the caller to read.
  EXPECT_EQ(krwin::EditField(s, 1, 1, 10, 10, true), 17);
  ASSERT_TRUE(KrCrt::KeyWaiting());
  EXPECT_EQ(KrCrt::ReadKeyChar(), 59);
}

TEST_F(EditorTest, EchoSettingOutlivesTheEdit) {
  Keys({"key:F4", "key:Enter"});
  std::string s;
  krwin::EditField(s, 1, 1, 10, 10, true);
  // F4 turns the echo off, and the global LineEditorEcho keeps that setting after the edit
  // returns.
  EXPECT_FALSE(krwin::LineEditorEcho);
}

TEST_F(EditorTest, FocusGainedSpeaksTheTextAndKeepsTheSelection) {
  // A focus-gained key speaks the whole text and does not count as a first key, so no click plays
  // and the text is kept.
  KrCrt::PushKey(static_cast<char>(KrCrt::KeyFocusGained));
  Keys({"key:Enter"});
  std::string s = "abc";
  krwin::EditField(s, 1, 1, 10, 10, true);
  EXPECT_EQ(Speech(), "say abc");
  EXPECT_EQ(Sounds(), "");  // not a first key that clicks
}

TEST_F(EditorTest, CtrlBackslashPlaysTheTelephoneTones) {
  // Key 28 plays one telephone tone for each digit of the text, and the blank between them plays
  // nothing.
  KrCrt::PushKey(28);
  Keys({"key:Enter"});
  std::string s = "1 2";
  krwin::EditField(s, 1, 1, 10, 10, true);
  EXPECT_EQ(Sounds(), "dtmf_1 dtmf_2");
}

TEST_F(EditorTest, TimeAndDateAreSpoken) {
  Keys({"key:F8", "key:Ctrl+F8", "key:Enter"});
  std::string s;
  krwin::EditField(s, 1, 1, 10, 10, true);
  std::string sounds = Sounds();
  // F8 speaks the time, so the sounds start with "_hora". Ctrl+F8 speaks the date, which includes
  // "_de".
  EXPECT_TRUE(sounds.rfind("_hora", 0) == 0) << sounds;
  EXPECT_NE(sounds.find("_de"), std::string::npos) << sounds;
}

TEST_F(EditorTest, F12OpensTheWordUnderTheCursorWithoutItsMarks) {
  Keys({"key:Ctrl+Right", "key:Right", "key:F12", "key:Enter"});
  // Ctrl+Right and Right put the cursor inside "[doc.txt.". F12 launches that word with the
  // leading bracket and the trailing period removed.
  std::string s = "veja [doc.txt.";
  krwin::EditField(s, 1, 1, 20, 20, true);
  bool launched = false;
  for (const auto& line : TraceLines())
    if (line.rfind("launch ", 0) == 0) launched = line.find("doc.txt") != std::string::npos &&
                                                  line.find("[doc") == std::string::npos &&
                                                  line.find("txt.") == std::string::npos;
  EXPECT_TRUE(launched);
}

TEST_F(EditorTest, F12OnNothingBeeps) {
  // The cursor ends past the text, on a blank, so F12 finds no word: it beeps and launches
  // nothing.
  Keys({"key:End", "key:Right", "key:F12", "key:Enter"});
  std::string s = "veja";
  krwin::EditField(s, 1, 1, 20, 20, true);
  EXPECT_EQ(Sounds(), "' ' beep");
  for (const auto& line : TraceLines()) EXPECT_NE(line.rfind("launch", 0), 0u);
}

TEST_F(EditorTest, ReadLnSpokenReadsALine) {
  KrCrt::ConsoleOutput("Nome: ");
  Keys({"text:Ana", "key:Enter"});
  std::string s = "old";
  // ReadLnSpoken edits at the cursor after the prompt, replaces the old text, and then moves to
  // column 1 of the next row.
  krwin::ReadLnSpoken(s);
  EXPECT_EQ(s, "Ana");
  EXPECT_EQ(Row(1), "Nome: Ana");
  EXPECT_EQ(KrCrt::CursorRow(), 2);
  EXPECT_EQ(KrCrt::CursorCol(), 1);
}

TEST_F(EditorTest, EscInReadLnSpokenBlanksTheTextAndGivesNothing) {
  KrCrt::ConsoleOutput("Nome: ");
  // Esc blanks the typed text on screen, returns an empty string and still moves to the next row.
  Keys({"text:Ana", "key:Esc"});
  std::string s;
  krwin::ReadLnSpoken(s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(Row(1), "Nome:");
  EXPECT_EQ(KrCrt::CursorRow(), 2);
}

}  // namespace

namespace {

std::string VoiceFixture(const std::string& name) {
  std::ifstream in(std::string(BRELVIN_SOURCE_DIR) + "/tests/krlib/fixtures/voice/" + name,
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct SpeedCase {
  const char* name;
  std::vector<std::string> keys;
  std::string base;  // the diphone base of the level speech runs at afterwards
};

class SpeedChange : public EditorTest, public ::testing::WithParamInterface<SpeedCase> {};

// The settings give speed 2 and bases for levels 2, 3 and 5. An empty index and data file for each
// base are enough for this test. The base starts as BASE1, and Ctrl+F4 opens the speed prompt,
// whose sound starts with "_VELOC".
TEST_P(SpeedChange, LastKeyChoosesTheLevel) {
  root.Write("c/windows/HALVUM.INI",
             "[VIDEO]\r\nLARGURALETRA=8\r\nALTURALETRA=16\r\n[TRADUTOR]\r\nVELOCIDADE=2\r\n"
             "[SINTETIZADOR]\r\nDIFONES2=BASE2\r\nDIFONES3=BASE3\r\nDIFONES5=BASE5\r\n");
  for (const char* base : {"BASE2", "BASE3", "BASE5"}) {
    root.Write(std::string("c/tarquo/som/difones/") + base + ".IND", "");
    root.Write(std::string("c/tarquo/som/difones/") + base + ".DIF", "");
  }
  root.Write("c/tarquo/som/difones/regras.rgr", VoiceFixture("identity.rgr"));
  root.Write("c/tarquo/som/difones/portug.exc", VoiceFixture("exceptions.exc"));
  krTradut::DiphoneBaseName = "BASE1";
  std::vector<std::string> keys = {"key:Ctrl+F4"};
  keys.insert(keys.end(), GetParam().keys.begin(), GetParam().keys.end());
  // This final Enter ends the field itself. The case keys have already answered the speed prompt.
  keys.push_back("key:Enter");
  Keys(keys);
  std::string s;
  krwin::EditField(s, 1, 1, 10, 10, true);
  EXPECT_EQ(krTradut::DiphoneBaseName, GetParam().base);
  EXPECT_EQ(Sounds().rfind("_VELOC", 0), 0u) << Sounds();
}

INSTANTIATE_TEST_SUITE_P(
    Editor, SpeedChange,
    ::testing::Values(SpeedCase{"DigitChoosesTheLevel", {"text:5"}, "BASE5"},
                      SpeedCase{"EscKeepsTheLevel", {"key:Esc"}, "BASE1"},
                      SpeedCase{"EnterKeepsTheLevel", {"key:Enter"}, "BASE1"},
                      SpeedCase{"LastOfSeveralKeysCounts", {"text:35"}, "BASE5"},
                      SpeedCase{"ZeroGivesTheConfiguredLevel", {"text:0"}, "BASE2"},
                      SpeedCase{"LetterGivesTheMiddleLevel", {"text:x"}, "BASE3"},
                      SpeedCase{"SpaceGivesTheMiddleLevel", {"key:Space"}, "BASE3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
