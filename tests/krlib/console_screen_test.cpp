// The screen model: bytes written into a text window become cells and move the cursor.
#include <fstream>
#include <sstream>

#include "console_fixture.h"
#include "platform/backends.h"

namespace consoletest {
namespace {

using namespace KrCrt;

// A case sets the text window in 1-based screen columns and rows, writes the bytes, then compares
// the listed screen rows from row 1 and the cursor, which CursorCol and CursorRow report relative
// to the window's corner.
struct WriteCase {
  const char* name;
  int x1, y1, x2, y2;  // text window
  std::string bytes;
  std::vector<std::string> rows;  // screen rows 1.. as expected (trailing blanks removed)
  int col, row;                   // cursor afterwards, relative to the window
};

class WriteTest : public ConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, CellsAndCursor) {
  const WriteCase& c = GetParam();
  SmallFont();
  // The window must exist before SetTextWindow: creating it gives the whole screen back, as
  // NothingIsCreatedByWindowCursorOrCaption shows, and would undo the case's window.
  EnsureConsoleWindow();
  SetTextWindow(c.x1, c.y1, c.x2, c.y2);
  Write(c.bytes);
  // Only as many rows as the case lists are compared, so rows below them may hold anything.
  for (std::size_t r = 0; r < c.rows.size(); ++r)
    EXPECT_EQ(Row(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
  EXPECT_EQ(CursorCol(), c.col);
  EXPECT_EQ(CursorRow(), c.row);
}

// Exactly one full 80-column row, which leaves the cursor on column 81 instead of wrapping.
const std::string k80(80, 'a');
// 50 bytes for a window of columns 40 to 80 (41 wide): the 41 'b' fill the first window row, the 9
// 'c' wrap to the second, and the cursor ends on window column 10 of row 2.
const std::string k50 = std::string(41, 'b') + "ccccccccc";

// A full row waits on column 81, so CR LF after it adds no empty row and an 81st character wraps
// before it is drawn. Tab, 0x01, ESC, form feed and bell neither draw nor move, while 0x7F is
// drawn as a cell. "abc" then two backspaces blanks c and b and leaves the cursor on column 2. LF
// also returns to column 1, and Latin-1 bytes are kept as they are.
INSTANTIATE_TEST_SUITE_P(
    Screen, WriteTest,
    ::testing::Values(
        WriteCase{"FullRowLeavesColumn81", 1, 1, 80, 25, k80, {k80, ""}, 81, 1},
        WriteCase{"CrLfAfterFullRowNoEmptyRow", 1, 1, 80, 25, k80 + "\r\nx", {k80, "x"}, 2, 2},
        WriteCase{"Char81WrapsFirst", 1, 1, 80, 25, k80 + "x", {k80, "x"}, 2, 2},
        WriteCase{"WrapInsideWindow", 40, 1, 80, 25, k50,
                  {std::string(39, ' ') + std::string(41, 'b'), std::string(39, ' ') + "ccccccccc"},
                  10, 2},
        WriteCase{"ControlBytesWriteNothing", 1, 1, 80, 25, "ab\tc\x01\x1b\x0c\x7f", {"abc\x7f"},
                  5, 1},
        WriteCase{"BellWritesNothing", 1, 1, 80, 25, "a\x07z", {"az"}, 3, 1},
        WriteCase{"BackspaceBlanks", 1, 1, 80, 25, "abc\b\b", {"a"}, 2, 1},
        WriteCase{"BackspaceAtFirstColumn", 1, 1, 80, 25, "\b\bx", {"x"}, 2, 1},
        WriteCase{"CarriageReturn", 1, 1, 80, 25, "abc\rX", {"Xbc"}, 2, 1},
        WriteCase{"LineFeedReturnsCarriage", 1, 1, 80, 25, "ab\ncd", {"ab", "cd"}, 3, 2},
        WriteCase{"Latin1Bytes", 1, 1, 80, 25, "a\xe7\xe3o", {"a\xe7\xe3o"}, 5, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills every screen row with its own letter so that moved and untouched cells can be told.
void FillScreen() {
  // The whole screen is made the window first, since a test may have narrowed it; each row's
  // MoveCursor takes the cursor off column 81 before the next row is written, so nothing wraps or
  // scrolls.
  SetTextWindow(1, 1, 80, 25);
  for (int r = 0; r < ScreenHeight; ++r) {
    MoveCursor(1, r + 1);
    std::string line(80, static_cast<char>('A' + r));
    WriteChars(line.data(), 80);
  }
}

// The window spans columns 10 to 20 and rows 7 to 13, and the cursor starts on its bottom row
// (screen row 13). One LF scrolls only those 11 columns up: screen rows 7 to 12 take the letter of
// the row below, row 13 is blanked there, and every cell outside is untouched.
TEST_F(ConsoleTest, ScrollStaysInsideTheWindow) {
  SmallFont();
  FillScreen();
  SetTextWindow(10, 7, 20, 13);
  MoveCursor(1, 7);
  WriteChars("\n", 1);
  for (int r = 1; r <= 25; ++r) {
    std::string expected(80, static_cast<char>('A' + r - 1));
    // 'A' + r is the letter FillScreen gave screen row r + 1, the row that moved up into row r.
    if (r >= 7 && r <= 12) std::fill(expected.begin() + 9, expected.begin() + 20, 'A' + r);
    if (r == 13) std::fill(expected.begin() + 9, expected.begin() + 20, ' ');
    EXPECT_EQ(KrCrt::SnapshotScreen().Chars[r - 1], expected) << "row " << r;
  }
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 7);
}

// The new bottom row is blanked in the attribute set now, background 1 over the default foreground
// 15, giving 0x1F. Row 24, which came up from row 25, keeps the 0x0F it was written in.
TEST_F(ConsoleTest, ScrollBlanksTheBottomRowInTheCurrentAttribute) {
  SmallFont();
  FillScreen();
  SetBackgroundColor(1);
  MoveCursor(1, 25);
  WriteChars("\n", 1);
  EXPECT_EQ(Row(24), std::string(80, 'Y'));
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(Attr(1, 25), 0x1F);
  EXPECT_EQ(Attr(1, 24), 0x0F);
}

// ClearWindow blanks only columns 5 to 10 of rows 3 and 4 in the new attribute and puts the cursor
// at the window's 1,1. ClearLineEnd then blanks from window column 2 to the window's right edge,
// leaving the 'x' and the letters past column 10, and it does not move the cursor.
TEST_F(ConsoleTest, ClearsWorkInsideTheWindow) {
  SmallFont();
  FillScreen();
  SetTextWindow(5, 3, 10, 4);
  SetBackgroundColor(2);
  ClearWindow();
  EXPECT_EQ(Row(3), "CCCC      " + std::string(70, 'C'));
  EXPECT_EQ(Attr(5, 3), 0x2F);
  EXPECT_EQ(Attr(4, 3), 0x0F);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 1);
  WriteChars("xyz", 3);
  MoveCursor(2, 1);
  ClearLineEnd();
  EXPECT_EQ(Row(3), "CCCCx     " + std::string(70, 'C'));
  EXPECT_EQ(CursorCol(), 2);
}

// The window is 10 columns by 5 rows, so column 0 becomes 1, row 99 becomes 5, column 15 becomes
// 10 and row -3 becomes 1.
TEST_F(ConsoleTest, CursorIsClampedIntoTheWindow) {
  SetTextWindow(11, 6, 20, 10);
  MoveCursor(0, 99);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 5);
  MoveCursor(15, -3);
  EXPECT_EQ(CursorCol(), 10);
  EXPECT_EQ(CursorRow(), 1);
}

// TextWindow holds 0-based bounds: column 200 clamps to 80 (Right 79), row 99 to 25 (Bottom 24),
// and column 70 gives Left 69. The 30 'z' fill 11 columns on rows 20 and 21 and leave 8 on row 22.
TEST_F(ConsoleTest, TextWindowIsClampedToTheScreen) {
  SmallFont();
  EnsureConsoleWindow();
  SetTextWindow(70, 20, 200, 99);
  EXPECT_EQ(TextWindow.Right, 79);
  EXPECT_EQ(TextWindow.Bottom, 24);
  EXPECT_EQ(TextWindow.Left, 69);
  Write(std::string(30, 'z'));
  EXPECT_EQ(Row(20), std::string(69, ' ') + std::string(11, 'z'));
  EXPECT_EQ(Row(22), std::string(69, ' ') + "zzzzzzzz");
}

// Reader coordinates count from the window's corner (3,4), so 1,1 is screen row 4, which
// FillScreen filled with 'D'.
TEST_F(ConsoleTest, CellReadersCountFromTheWindow) {
  SmallFont();
  FillScreen();
  SetTextWindow(3, 4, 10, 8);
  EXPECT_EQ(ReadCellChar(1, 1), 'D');
  EXPECT_EQ(ReadCellAttr(1, 1), 0x0F);
  // Off the screen: a blank with attribute 0.
  EXPECT_EQ(ReadCellChar(-5, 1), ' ');
  // Window row 30 is screen row 33, past the 25 screen rows.
  EXPECT_EQ(ReadCellAttr(1, 30), 0);
}

// Only the low four bits of each colour are kept: 17 gives foreground 1 and 20 gives background 4.
// The attribute is background times 16 plus foreground, 0x41.
TEST_F(ConsoleTest, ColoursTakeTheLowFourBits) {
  SmallFont();
  SetForegroundColor(17);
  EXPECT_EQ(TextAttribute, 0x01);
  SetBackgroundColor(20);
  EXPECT_EQ(TextAttribute, 0x41);
  Write("q");
  EXPECT_EQ(Attr(1, 1), 0x41);
}

// Setting the window, moving the cursor and setting the caption all leave the window uncreated;
// the first KeyWaiting creates it.
TEST_F(ConsoleTest, NothingIsCreatedByWindowCursorOrCaption) {
  SetTextWindow(2, 2, 5, 5);
  MoveCursor(2, 2);
  SetConsoleCaption("x");
  EXPECT_FALSE(window::Exists());
  EXPECT_EQ(ConsoleWindow, 0u);
  KeyWaiting();
  EXPECT_TRUE(window::Exists());
  EXPECT_NE(ConsoleWindow, 0u);
  // Creation gives the whole screen back.
  EXPECT_EQ(TextWindow.Left, 0);
  EXPECT_EQ(TextWindow.Bottom, 24);
}

// Reads the file's bytes unchanged, in binary mode.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// backends::Choose reads the trace variable, so it is called again after unsetting it to stop
// tracing for later tests. The caption given before the window exists is not traced. The blanks,
// tab and control byte around "Jogo" are dropped, 141 characters are cut to 140 plus "...", and
// the Latin-1 bytes come out as UTF-8.
TEST_F(ConsoleTest, CaptionIsTrimmedAndCutAndTraced) {
  std::string trace = root.path() + "/trace.txt";
  setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
  backends::Choose();
  SmallFont();
  SetConsoleCaption("lost before the window exists");
  EnsureConsoleWindow();
  SetConsoleCaption(" \t  Jogo\x01 ");
  SetConsoleCaption(std::string(141, 'k'));
  SetConsoleCaption("a\xe7\xe3o");
  unsetenv("BRELVIN_TEST_TRACE");
  backends::Choose();
  EXPECT_EQ(ReadAll(trace), "caption Jogo\ncaption " + std::string(140, 'k') +
                                "...\ncaption a\xc3\xa7\xc3\xa3o\n");
}

// Backspace removes the 'b'. The 0 byte is not stored, but the 0x48 after it is stored as 'H'. The
// 0x01 is neither stored nor drawn, and Enter ends the line with CR LF, leaving the cursor at
// column 1 of row 2.
TEST_F(ConsoleTest, StandardOutputDrawsAndInputEchoes) {
  SmallFont();
  ConsoleOutput("Nome: ");
  for (char k : std::string("ab\b") + std::string("\0\x48x\x01\r", 5)) PushKey(k);
  EXPECT_EQ(ConsoleInput(), "aHx\r\n");
  EXPECT_EQ(Row(1), "Nome: aHx");
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 2);
}

// Storing stops at 126 characters (50 x, 50 y, 26 z) before CR LF is added. The echo stops there
// as well: row 1 holds 50 x and 30 y, and row 2 holds the remaining 20 y and 26 z.
TEST_F(ConsoleTest, StandardInputStopsStoringAt126) {
  SmallFont();
  std::string script = root.path() + "/keys.txt";
  std::ofstream(script) << "text:" << std::string(50, 'x') << "\ntext:" << std::string(50, 'y')
                        << "\ntext:" << std::string(50, 'z') << "\nkey:Enter\n";
  setenv("BRELVIN_TEST_INPUT", script.c_str(), 1);
  backends::Choose();
  std::string line = ConsoleInput();
  unsetenv("BRELVIN_TEST_INPUT");
  backends::Choose();
  EXPECT_EQ(line, std::string(50, 'x') + std::string(50, 'y') + std::string(26, 'z') + "\r\n");
  EXPECT_EQ(Row(2), std::string(20, 'y') + std::string(26, 'z'));
}

// The 120 scripted characters are more than the 64-byte key queue holds, yet all of them reach the
// line.
TEST_F(ConsoleTest, AKeyScriptTextLongerThanTheKeyQueueLosesNothing) {
  SmallFont();
  std::string typed;
  for (int i = 0; i < 120; ++i) typed += char('a' + i % 26);
  std::string script = root.path() + "/keys.txt";
  std::ofstream(script) << "text:" << typed << "\nkey:Enter\n";
  setenv("BRELVIN_TEST_INPUT", script.c_str(), 1);
  backends::Choose();
  std::string line = ConsoleInput();
  unsetenv("BRELVIN_TEST_INPUT");
  backends::Choose();
  EXPECT_EQ(line, typed + "\r\n");
}

}  // namespace
}  // namespace consoletest
