/*
 * Tests the file chooser, the file lister and the name prompts by running them on a key script and
 * reading back what they said and showed. KrarqTest creates files under the temporary root's "c"
 * folder, which the code under test reaches as drive C:. It points BRELVIN_TEST_INPUT at a key
 * script and BRELVIN_TEST_TRACE at a trace file, then calls backends::Choose again. Each "keywait"
 * line in the trace is followed by a cursor line and 25 screen rows; Events drops those blocks and
 * Waits parses them. An idle task keeps the coloured screen from the last key wait in lastWait for
 * colour checks. AskTest adds a prompt and a fixed set of files and folders.
 */
#include "widgets/krarq.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/KrCrt.h"
#include "console_fixture.h"
#include "platform/backends.h"
#include "platform/files.h"
#include "platform/text.h"
#include "speech/krwav.h"
#include "speech/krwin.h"

namespace {

using consoletest::ConsoleTest;

// The screen as the trace shows it while the program waits for a key.
struct KeyWait {
  // Parsed from the line after "keywait": its first 7 characters are skipped, then the column and
  // the row are read.
  int col = 0, row = 0;
  std::vector<std::string> rows;  // 25 rows, UTF-8, trailing blanks removed
};

class KrarqTest : public ConsoleTest {
 protected:
  // The base setup runs first. The trace variable is set before backends::Choose, and the idle
  // task is added only after that.
  void SetUp() override {
    ConsoleTest::SetUp();
    SmallFont();
    trace = root.path() + "/trace.txt";
    ::setenv("BRELVIN_TEST_TRACE", trace.c_str(), 1);
    backends::Choose();
    // The screen as it stood at the last wait for a key, colours included.
    messages::AddIdleTask([this] {
      // Without a console window the snapshot is skipped, so lastWait keeps the screen from the
      // last wait that had one.
      if (KrCrt::ConsoleWindow != 0) lastWait = KrCrt::SnapshotScreen();
    });
  }
  // Both variables are cleared and the backends chosen again before the base teardown, so the next
  // test starts with neither the script nor the trace.
  void TearDown() override {
    ::unsetenv("BRELVIN_TEST_TRACE");
    ::unsetenv("BRELVIN_TEST_INPUT");
    backends::Choose();
    ConsoleTest::TearDown();
  }

  // The key script (one "key:" or "text:" event a line); it must end the chooser.
  void Keys(const std::vector<std::string>& events) {
    // Each call replaces keys.txt. No closing Esc is appended, so every test's script ends with a
    // key that leaves the chooser.
    std::string script = root.path() + "/keys.txt";
    std::ofstream out(script);
    for (const auto& e : events) out << e << "\n";
    ::setenv("BRELVIN_TEST_INPUT", script.c_str(), 1);
    backends::Choose();
  }

  // Files below drive C: (UTF-8 relative paths), each with `size` bytes.
  void Files(const std::vector<std::string>& names, std::size_t size = 1) {
    // Every file holds `size` copies of 'x', so a size sort can be checked against the counts
    // given here.
    for (const auto& n : names) root.Write("c/" + n, std::string(size, 'x'));
  }
  void Files1(const std::string& name, const std::string& content) { root.Write("c/" + name, content); }
  void Folder(const std::string& relative) {
    // create_directories makes any missing parents and does nothing for a folder that already
    // exists.
    std::filesystem::create_directories(root.path() + "/c/" + relative);
  }
  // Sets the access and modification times to a local wall-clock time. For example, 2024-03-15
  // gives tm_year 124 and tm_mon 2.
  void SetTime(const std::string& relative, int year, int month, int day, int hour, int min,
               int sec) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    // -1 lets mktime work out daylight saving, so the hour given is local time in either season.
    tm.tm_isdst = -1;
    utimbuf times{std::mktime(&tm), std::mktime(&tm)};
    // A failed ASSERT here returns only from SetTime; the test then goes on.
    ASSERT_EQ(::utime((root.path() + "/c/" + relative).c_str(), &times), 0);
  }

  std::vector<std::string> TraceLines() {
    std::ifstream in(trace, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The spoken and sounded events, without the screens of the key waits.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    auto lines = TraceLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // A key wait takes 27 lines: "keywait", the cursor line and 25 rows. Adding 26 and then the
      // loop's step skips all of them.
      if (lines[i] == "keywait") {
        i += 26;
        continue;
      }
      out.push_back(lines[i]);
    }
    return out;
  }
  std::vector<KeyWait> Waits() {
    std::vector<KeyWait> out;
    auto lines = TraceLines();
    // A block is parsed only if 26 lines follow "keywait", so a block cut short at the end of the
    // trace is ignored.
    for (std::size_t i = 0; i + 26 < lines.size() + 0; ++i) {
      if (lines[i] != "keywait") continue;
      KeyWait w;
      std::istringstream(lines[i + 1].substr(7)) >> w.col >> w.row;
      // The first character of each row line is dropped, and the rest is the screen row.
      for (int r = 0; r < 25; ++r) w.rows.push_back(lines[i + 2 + r].substr(1));
      out.push_back(w);
    }
    return out;
  }

  // The result starts as "unchanged", so a test can tell whether ChooseFile wrote it. The defaults
  // list archive files in name order.
  std::string Choose(int x1, int y1, int x2, int y2, const std::string& mask,
                     uint16_t attr = files::AttrArchive, int sort = krarq::SortByName) {
    std::string result = "unchanged";
    krarq::ChooseFile(x1, y1, x2, y2, mask, attr, sort, result);
    return result;
  }

  // A screen full of known content to be covered and given back.
  void FillScreen() {
    KrCrt::TextAttribute = 0x1E;
    for (int r = 1; r <= 25; ++r) {
      KrCrt::MoveCursor(1, r);
      // Row 25 gets 79 characters, so the bottom-right cell is never written.
      std::string line(r == 25 ? 79 : 80, static_cast<char>('a' + r % 26));
      if (r % 2) KrCrt::TextAttribute = 0x2F;
      Write(line);
      KrCrt::TextAttribute = 0x1E;
    }
    KrCrt::MoveCursor(7, 2);
  }

  // Columns and rows are 1-based here and 0-based in the snapshot.
  static uint8_t AttrAt(const KrCrt::TScreenSnapshot& s, int col, int row) {
    return static_cast<uint8_t>(s.Attrs[row - 1][col - 1]);
  }

  std::string trace;
  KrCrt::TScreenSnapshot lastWait;
};

// The attributes the tests expect in the list for a plain file, a folder, a marked file and the
// current file.
constexpr uint8_t kNormal = 0x6F, kFolder = 0x63, kMarked = 0x62, kCurrent = 0x6E;

// "ábaco" sorts before "azul", so name order compares á as a. The rectangle spans columns 5 to 40,
// 36 cells: one prefix cell, then the name padded with 26 blanks.
TEST_F(KrarqTest, NameOrderFoldsAccentsAndThePickInTheCurrentFolderIsBare) {
  Files({"b.txt", "azul.txt", "ábaco.txt", "c.dat"});
  FillScreen();
  auto before = KrCrt::SnapshotScreen();
  std::string folder = files::CurrentFolder();
  Keys({"key:Down", "key:Enter"});
  EXPECT_EQ(Choose(5, 3, 40, 12, "*.txt"), "azul.txt");
  EXPECT_EQ(Events(), (std::vector<std::string>{"say ábaco.txt", "say azul.txt"}));
  auto waits = Waits();
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0].rows[2], "dddd ábaco.txt" + std::string(26, ' ') + std::string(40, 'd'));
  EXPECT_EQ(waits[0].rows[3].substr(4, 36), " azul.txt" + std::string(27, ' '));
  EXPECT_EQ(waits[0].rows[4].substr(4, 36), " b.txt" + std::string(30, ' '));
  // The rectangle reaches row 12, but rows below the last file are not drawn.
  EXPECT_EQ(waits[0].rows[5], std::string(80, 'g'));  // below the three files: untouched
  EXPECT_EQ(waits[0].col, 5);
  EXPECT_EQ(waits[0].row, 3);
  EXPECT_EQ(AttrAt(lastWait, 5, 3), kNormal);
  // The name starts at column 6, after the prefix cell. Only "azul.txt" (columns 6 to 13) takes
  // the current colour, and column 14 is back to normal.
  EXPECT_EQ(AttrAt(lastWait, 6, 4), kCurrent);
  EXPECT_EQ(AttrAt(lastWait, 14, 4), kNormal);
  EXPECT_EQ(AttrAt(lastWait, 40, 4), kNormal);  // the fill keeps its normal colour
  EXPECT_EQ(AttrAt(lastWait, 41, 4), 0x1E);
  EXPECT_EQ(krarq::LastChooserKey, 13);

  // After Enter, the characters, colours, text attribute, cursor and current folder are all as
  // they were before the chooser opened.
  auto after = KrCrt::SnapshotScreen();
  EXPECT_EQ(after.Chars, before.Chars);
  EXPECT_EQ(after.Attrs, before.Attrs);
  EXPECT_EQ(KrCrt::TextAttribute, 0x1E);
  EXPECT_EQ(KrCrt::CursorCol(), 7);
  EXPECT_EQ(KrCrt::CursorRow(), 2);
  EXPECT_EQ(files::CurrentFolder(), folder);
}

TEST_F(KrarqTest, SortModesOrderTheList) {
  Folder("ordem");
  Files1("ordem/b.txt", std::string(30, 'x'));
  Files1("ordem/a.doc", std::string(10, 'x'));
  Files1("ordem/c.TXT", std::string(20, 'x'));
  Files1("ordem/d", std::string(5, 'x'));
  Files1("ordem/e.txt", std::string(20, 'x'));
  SetTime("ordem/a.doc", 2045, 6, 1, 12, 0, 0);  // beyond 2043 the packed time is negative
  SetTime("ordem/b.txt", 2020, 1, 2, 3, 4, 6);
  SetTime("ordem/c.TXT", 2001, 5, 5, 5, 5, 5);
  SetTime("ordem/d", 2020, 1, 2, 3, 4, 4);
  SetTime("ordem/e.txt", 1975, 1, 1, 0, 0, 0);  // before 1980: the earliest DOS time
  ASSERT_TRUE(files::SetCurrentFolder("c:\\ordem"));
  // Extension order puts "d", which has none, first and ignores case. Ties in extension or size
  // fall back to name, so c.TXT comes before e.txt, both of 20 bytes. Mode 7 gives the same order
  // as name order.
  struct Case {
    int mode;
    std::vector<std::string> order;
  } cases[] = {
      {krarq::SortByName, {"a.doc", "b.txt", "c.TXT", "d", "e.txt"}},
      {7, {"a.doc", "b.txt", "c.TXT", "d", "e.txt"}},
      {krarq::SortByExtension, {"d", "a.doc", "b.txt", "c.TXT", "e.txt"}},
      {krarq::SortBySize, {"d", "a.doc", "c.TXT", "e.txt", "b.txt"}},
      {krarq::SortByTime, {"e.txt", "c.TXT", "d", "b.txt", "a.doc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The trace is removed and test mode reset for each case, so Waits sees only this run's single
    // wait.
    std::filesystem::remove(trace);
    testmode::ResetForTests();
    Keys({"key:Esc"});
    EXPECT_EQ(Choose(1, 1, 30, 6, "*", files::AttrArchive, c.mode), "");
    EXPECT_EQ(krarq::LastChooserKey, 27);
    auto waits = Waits();
    ASSERT_EQ(waits.size(), 1u);
    // The trim removes the prefix blank and the padding, leaving just the name on each of the
    // first five rows.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(text::Trim(waits[0].rows[i]), c.order[i]);
  }
}

// These cases show the mask and attribute rules. A mask with no wildcard matches as a prefix: "ab"
// finds abc.txt, and "*.txt" finds y.txtx. A trailing dot ends the name, so "ab." excludes
// abc.txt. Dot-named entries appear only under AttrHidden. Hidden|Directory gives only the hidden
// folder, not abdir or .oculto. A missing folder gives an empty list.
TEST_F(KrarqTest, ListFilesAppliesTheMaskRuleAndTheAttributeFilter) {
  Folder("lista/abdir");
  Folder("lista/.escondida");
  Files({"lista/ab", "lista/ab.txt", "lista/abc.txt", "lista/x.txt", "lista/y.txtx",
         "lista/.oculto", "lista/outro.doc"});
  ASSERT_TRUE(files::SetCurrentFolder("c:\\lista"));
  // ListFiles returns a list by reference, and each use is followed by FreeFileList.
  auto names = [](const std::string& mask, uint16_t attr) {
    std::vector<std::string> out;
    for (const auto& rec : krarq::ListFiles(mask, attr)) out.push_back(rec.Name);
    krarq::FreeFileList();
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names("ab", files::AttrArchive), (V{"ab", "ab.txt", "abc.txt"}));
  EXPECT_EQ(names("*.txt", files::AttrArchive), (V{"ab.txt", "abc.txt", "x.txt", "y.txtx"}));
  EXPECT_EQ(names("x.t", files::AttrArchive), (V{"x.txt"}));
  EXPECT_EQ(names("", files::AttrArchive),
            (V{"ab", "ab.txt", "abc.txt", "outro.doc", "x.txt", "y.txtx"}));
  EXPECT_EQ(names("", files::AttrDirectory), (V{"abdir"}));
  EXPECT_EQ(names("", files::AttrHidden), (V{".oculto"}));
  EXPECT_EQ(names("", files::AttrHidden | files::AttrDirectory), (V{".escondida"}));
  EXPECT_EQ(names("c:\\lista\\ab.", files::AttrArchive), (V{"ab", "ab.txt"}));
  EXPECT_EQ(names("zz", files::AttrArchive), V{});
  EXPECT_EQ(names("nada\\", files::AttrArchive), V{});
  auto& list = krarq::ListFiles("x.txt", files::AttrArchive);
  ASSERT_EQ(list.size(), 1u);
  // A new record starts unmarked and carries the file's size (one byte here) and its attributes.
  EXPECT_FALSE(list[0].Selected);
  EXPECT_EQ(list[0].Size, 1);
  EXPECT_EQ(list[0].Attr & files::AttrDirectory, 0);
  krarq::FreeFileList();
}

TEST_F(KrarqTest, TimeStampIsAPackedLocalDosTime) {
  Files({"t.txt"});
  SetTime("t.txt", 2024, 3, 15, 10, 20, 31);
  auto& list = krarq::ListFiles("t.txt", files::AttrArchive);
  ASSERT_EQ(list.size(), 1u);
  // In the packed DOS date, year 2024 becomes 2024 − 1980 = 44 << 9, with the month << 5 and the
  // day. In the time, seconds are stored in 2-second units, so 31 seconds becomes 15. The date
  // takes the high 16 bits.
  uint32_t date = (44u << 9) | (3u << 5) | 15u, time = (10u << 11) | (20u << 5) | 15u;
  EXPECT_EQ(static_cast<uint32_t>(list[0].Time), (date << 16) | time);
  krarq::FreeFileList();
}

TEST_F(KrarqTest, ShortNamesAreMadeLikeWindowsAndStayUniqueInTheFolder) {
  Files({"curtos/ab.txt", "curtos/ábaco.txt", "curtos/Relatório final.docx",
         "curtos/longname one.txt", "curtos/longname two.txt", "curtos/LONGNA~1.TXT",
         "curtos/.config.json", "curtos/a+b=c.txt", "curtos/x.y.z"});
  // Each expected short name is in uppercase with an accent dropped, '+' and '=' turned into '_'
  // and the extension cut to three letters. In "x.y.z" the inner dots go. A name that already
  // fits, such as "ab.txt", keeps its case. LONGNA~1.TXT exists as a real file, so the two long
  // names get ~2 and ~3.
  struct Case {
    std::string name, shortName;
  } cases[] = {
      {"ab.txt", "ab.txt"},
      {"ábaco.txt", "ABACO~1.TXT"},
      {"Relatório final.docx", "RELATO~1.DOC"},
      {"LONGNA~1.TXT", "LONGNA~1.TXT"},
      {"longname one.txt", "LONGNA~2.TXT"},
      {"longname two.txt", "LONGNA~3.TXT"},
      {".config.json", "CONFIG~1.JSO"},
      {"a+b=c.txt", "A_B_C~1.TXT"},
      {"x.y.z", "XY~1.Z"},
  };
  // Each name listed alone still gets the short name that its place in the folder gives it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list holds names in CP1252, so the UTF-8 test names are converted before the search and
    // the compare.
    std::string name = text::Utf8ToCp1252(c.name);
    // Dot-named files are listed only with the hidden attribute.
    uint16_t attr = name[0] == '.' ? uint16_t{files::AttrHidden} : uint16_t{0};
    const auto& list = krarq::ListFiles("c:\\curtos\\" + name, attr);
    auto rec = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.Name == name; });
    ASSERT_NE(rec, list.end());
    EXPECT_EQ(rec->FindData.FileName, name);
    EXPECT_EQ(rec->FindData.AlternateFileName, c.shortName);
    krarq::FreeFileList();
  }
}

TEST_F(KrarqTest, PatternInAnotherFolderGivesFolderAndNameAndTheFolderComesBack) {
  Files({"docs/nota.txt", "docs/carta.txt", "docs/x.doc"});
  Folder("aqui");
  ASSERT_TRUE(files::SetCurrentFolder("c:\\aqui"));
  // An absolute path with backslashes or with slashes, and a path relative to c:\aqui, all give
  // the full path with an uppercase drive. Down moves from carta.txt to nota.txt.
  for (std::string mask : {"c:\\docs\\*.txt", "c:/docs/*.txt", "..\\docs\\*.txt"}) {
    SCOPED_TRACE(mask);
    testmode::ResetForTests();
    Keys({"key:Down", "key:Enter"});
    EXPECT_EQ(Choose(1, 5, 30, 10, mask), "C:\\docs\\nota.txt");
    EXPECT_EQ(files::CurrentFolder(), "C:\\aqui");
  }
}

// The four masks cover no match in the current folder, a folder with no match, a missing folder
// and a mask that matches nothing. No key script is given because nothing is shown. The preset 'k'
// stays in LastChooserKey because no key is read.
TEST_F(KrarqTest, NothingToChooseShowsNothingAndSaysNothing) {
  Files({"vazio/leia.doc"});
  Folder("aqui");
  ASSERT_TRUE(files::SetCurrentFolder("c:\\aqui"));
  FillScreen();
  auto before = KrCrt::SnapshotScreen();
  krarq::SetLastChooserKeyForTests('k');
  for (std::string mask : {"*.txt", "c:\\vazio\\*.txt", "c:\\nada\\*.txt", "c:\\vazio\\zz"}) {
    SCOPED_TRACE(mask);
    EXPECT_EQ(Choose(1, 5, 30, 10, mask), "");
    EXPECT_EQ(files::CurrentFolder(), "C:\\aqui");
  }
  EXPECT_EQ(Events(), std::vector<std::string>{});
  EXPECT_EQ(KrCrt::SnapshotScreen().Chars, before.Chars);
  EXPECT_EQ(KrCrt::SnapshotScreen().Attrs, before.Attrs);
  EXPECT_EQ(krarq::LastChooserKey, 'k');
}

TEST_F(KrarqTest, TabAndEscLeaveTheList) {
  Files({"a.txt", "b.txt"});
  Keys({"key:Down", "key:Tab"});
  // Tab leaves with the marker "@TAB@" and key 9, and Esc with an empty name and key 27.
  EXPECT_EQ(Choose(1, 1, 30, 5, "*.txt"), "@TAB@");
  EXPECT_EQ(krarq::LastChooserKey, 9);
  testmode::ResetForTests();
  Keys({"key:Down", "key:Esc"});
  EXPECT_EQ(Choose(1, 1, 30, 5, "*.txt"), "");
  EXPECT_EQ(krarq::LastChooserKey, 27);
}

// The files sort as dois, tres, um in a rectangle from (10,5) to (40,14). Up before the first and
// Down past the last both put the cursor on the rectangle's last cell. The script ends past the
// last file, so Enter gives an empty name.
TEST_F(KrarqTest, MovingPastTheEndsBeepsAndOtherKeysSpeakAgain) {
  Files({"um.txt", "dois.txt", "tres.txt"});
  FillScreen();
  Keys({"key:Up", "key:Down", "key:Down", "key:Down", "key:Down", "key:X", "key:F1",
        "key:Down", "key:Down", "key:Down", "key:Enter"});
  EXPECT_EQ(Choose(10, 5, 40, 14, "*.txt"), "");
  EXPECT_EQ(krarq::LastChooserKey, 13);
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          "say dois.txt", "beep", "say dois.txt", "say tres.txt", "say um.txt",
                          "beep", "beep",
                          "say dois.txt",  // 'x' after the last: back to the first
                          "say dois.txt",  // F1 only speaks the current file again
                          "say tres.txt", "say um.txt", "beep", "beep"}));
  auto waits = Waits();
  ASSERT_EQ(waits.size(), 11u);
  EXPECT_EQ(waits[1].col, 40);  // before the first: the rectangle's last cell
  EXPECT_EQ(waits[1].row, 14);
  // After three Downs, um.txt is current on row 7, the third row of the rectangle.
  EXPECT_EQ(waits[4].col, 10);
  EXPECT_EQ(waits[4].row, 7);
  EXPECT_EQ(waits[5].col, 40);
  EXPECT_EQ(waits[5].row, 14);
  EXPECT_EQ(waits[5].rows[7], std::string(80, 'i'))
      << "three files in a ten-row rectangle leave the rows below as they were";
}

TEST_F(KrarqTest, MarksShowInGreenButTheResultIsTheCurrentFile) {
  Files({"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt"});
  Keys({"key:Shift+Down", "key:Shift+Down", "key:Shift+Up", "key:Down", "key:Down",
        "key:Space", "key:Enter"});
  // The result is the current file, f4, not the files that were marked.
  EXPECT_EQ(Choose(1, 1, 20, 6, "*.txt"), "f4.txt");
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          "say f1.txt", "beep", "beep", "say f2.txt",  // f1 and f2 marked
                          "beep", "say f3.txt",                         // f3 marked too
                          "click", "beep", "say f2.txt",                // f3 unmarked
                          "say f3.txt", "say f4.txt", "beep", "say f4.txt"}));
  // At the last wait, f1 and f2 are still marked, f3 was unmarked by Shift+Up, and f4 is current.
  EXPECT_EQ(AttrAt(lastWait, 2, 1), kMarked);
  EXPECT_EQ(AttrAt(lastWait, 2, 2), kMarked);
  EXPECT_EQ(AttrAt(lastWait, 2, 3), kNormal);
  EXPECT_EQ(AttrAt(lastWait, 2, 4), kCurrent);
  EXPECT_EQ(AttrAt(lastWait, 2, 5), kNormal);
}

TEST_F(KrarqTest, MarkKeysOverTheWholeList) {
  Files({"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt"});
  Keys({"key:Down", "text:*", "text:/", "text:+", "key:Shift+End", "key:Up", "text:-",
        "key:Shift+Home", "key:Esc"});
  EXPECT_EQ(Choose(1, 1, 20, 6, "*.txt"), "");
  EXPECT_EQ(Events(), (std::vector<std::string>{
                          "say f1.txt", "say f2.txt",
                          "beep", "say f2.txt",          // '*': all marked
                          "say f2.txt",                  // '/': none
                          "beep", "say f2.txt",          // '+'
                          "beep", "beep", "say f5.txt",  // Shift+End marks f2..f5
                          "beep", "say f4.txt",
                          "say f4.txt",                  // '-'
                          "beep", "say f1.txt"}));       // Shift+Home unmarks f1..f4
  // Shift+Home from f4 unmarks f1 to f4, leaving only f5 marked from Shift+End. The current file
  // shows the current colour.
  EXPECT_EQ(AttrAt(lastWait, 2, 1), kCurrent);
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(AttrAt(lastWait, 2, row), kNormal) << row;
  EXPECT_EQ(AttrAt(lastWait, 2, 5), kMarked);
}

// Twelve files in a five-row rectangle. Past the last counts as position 13, so PgUp from there
// lands on 13 − 10 = 3, which is f03 at the top row.
TEST_F(KrarqTest, PageKeysMoveTenAndScrollTheRectangle) {
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) names.push_back("f" + std::string(i < 10 ? "0" : "") +
                                                std::to_string(i) + ".txt");
  Files(names);
  Keys({"key:Shift+PgDn", "key:PgDn", "key:PgUp", "key:Ctrl+PgDn", "key:Ctrl+PgUp",
        "key:Esc"});
  EXPECT_EQ(Choose(1, 1, 20, 5, "*.txt"), "");
  auto waits = Waits();
  ASSERT_EQ(waits.size(), 6u);
  auto shown = [](const KeyWait& w) {
    std::string s;
    // Of a trimmed row such as "f07.txt", characters 1 and 2 give "07".
    for (int r = 0; r < 5; ++r) s += std::string(text::Trim(w.rows[r])).substr(1, 2);
    return s;
  };
  EXPECT_EQ(shown(waits[1]), "0708091011");  // f11 current on the last row
  EXPECT_EQ(waits[1].row, 5);
  EXPECT_EQ(shown(waits[2]), "0809101112");  // after the last
  EXPECT_EQ(waits[2].col, 20);
  EXPECT_EQ(shown(waits[3]), "0304050607");  // f03: ten up from after the last
  EXPECT_EQ(waits[3].row, 1);
  EXPECT_EQ(shown(waits[4]), "0809101112");
  EXPECT_EQ(shown(waits[5]), "0102030405");
  // Shift+PgDn marked f01 to f11; f12 was not reached.
  auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "beep"), 5);
  // At the last wait, f01 is current on row 1 and shows the current colour even though it is
  // marked.
  for (int row = 1; row <= 5; ++row)
    EXPECT_EQ(AttrAt(lastWait, 2, row), row == 1 ? kCurrent : kMarked) << row;
}

TEST_F(KrarqTest, F5FindsTheNextNameByItsFirstLetter) {
  Files({"alfa", "mar", "bola", "Mesa", "moto", "zebra", "Pato"});
  // F5 takes the next key as a letter, and the search starts after the current name and ignores
  // case. 'm' finds mar. Ctrl+F5 finds Mesa. 'M' finds moto. The last Ctrl+F5 finds no further m
  // and beeps.
  Keys({"key:F5", "text:m", "key:Ctrl+F5", "key:F5", "text:M", "key:Ctrl+F5", "key:Enter"});
  EXPECT_EQ(Choose(1, 1, 20, 8, "*"), "");
  EXPECT_EQ(Events(), (std::vector<std::string>{"say alfa", "say mar", "say Mesa", "say moto",
                                                "beep", "beep"}));
  EXPECT_EQ(krarq::LastChooserKey, 13);

  // Ctrl+F5 before any F5 searches for a blank; a special key after F5 is the byte 0, and its
  // code is not taken as a key of its own.
  std::filesystem::remove(trace);
  testmode::ResetForTests();
  Keys({"key:Ctrl+F5", "key:Home", "key:F5", "key:Down", "key:Enter"});
  EXPECT_EQ(Choose(1, 1, 20, 8, "*"), "");
  EXPECT_EQ(Events(), (std::vector<std::string>{"say alfa", "beep", "say alfa", "beep", "beep"}));
}

TEST_F(KrarqTest, RightSpellsTheLongNameAndLeftTheShortOne) {
  Files({"Relatório final.docx"});
  Keys({"key:Right", "key:Left", "key:Enter"});
  // The opening say gives the long name. Right spells it and Left spells the short name.
  EXPECT_EQ(Choose(1, 1, 40, 3, "*"), "Relatório final.docx"_w);
  EXPECT_EQ(Events(), (std::vector<std::string>{"say Relatório final.docx",
                                                "spell Relatório final.docx",
                                                "spell RELATO~1.DOC"}));
}

// A rectangle from row 20 to row 40 is cut to rows 20 to 25, six rows for eight files. The first
// wait shows arquivo6 on row 25, and End brings arquivo8 there.
TEST_F(KrarqTest, RectangleIsClippedAtTheScreenAndNeverTakesTheLastCell) {
  std::vector<std::string> names;
  for (int i = 1; i <= 8; ++i) names.push_back("arquivo" + std::to_string(i) + ".txt");
  Files(names);
  FillScreen();
  KrCrt::MoveCursor(80, 25);
  Write("Z");
  auto before = KrCrt::SnapshotScreen();
  Keys({"key:End", "key:Down", "key:Enter"});
  EXPECT_EQ(Choose(1, 20, 80, 40, "*.txt"), "");
  auto waits = Waits();
  ASSERT_EQ(waits.size(), 3u);
  // The list's row 25 stops at column 79, so the "Z" in the screen's last cell stays.
  EXPECT_EQ(waits[0].rows[24], " arquivo6.txt" + std::string(66, ' ') + "Z");
  EXPECT_EQ(text::Trim(waits[1].rows[24]), "arquivo8.txt" + std::string(66, ' ') + "Z");
  // Past the last file, the cursor goes to column 79, the last cell the clipped rectangle may use.
  EXPECT_EQ(waits[2].col, 79);
  EXPECT_EQ(waits[2].row, 25);
  EXPECT_EQ(KrCrt::SnapshotScreen().Chars, before.Chars);
  EXPECT_EQ(KrCrt::SnapshotScreen().Attrs, before.Attrs);
}

TEST_F(KrarqTest, OneRowHasNoPrefixAndLongNamesAreCutToTheRectangle) {
  Files({"um nome muito comprido.txt"});
  FillScreen();
  Keys({"key:Enter"});
  EXPECT_EQ(Choose(3, 4, 12, 4, "*.txt"), "um nome muito comprido.txt");
  auto waits = Waits();
  ASSERT_EQ(waits.size(), 1u);
  // With a single row there is no prefix cell, so all ten columns, 3 to 12, show "um nome mu".
  // Column 13 keeps the fill.
  EXPECT_EQ(waits[0].rows[3], "ee" + std::string("um nome mu") + std::string(68, 'e'));
  EXPECT_EQ(AttrAt(lastWait, 12, 4), kCurrent);
  EXPECT_EQ(AttrAt(lastWait, 13, 4), 0x1E);

  testmode::ResetForTests();
  Keys({"key:Enter"});
  EXPECT_EQ(Choose(3, 4, 12, 6, "*.txt"), "um nome muito comprido.txt");
  // With three rows the prefix cell returns, leaving nine characters of the name.
  EXPECT_EQ(Waits().back().rows[3], "ee" + std::string(" um nome m") + std::string(68, 'e'));
}

TEST_F(KrarqTest, FoldersListInCyan) {
  Folder("pastas/jogo1");
  Folder("pastas/jogo2");
  Files({"pastas/leia.txt"});
  ASSERT_TRUE(files::SetCurrentFolder("c:\\pastas"));
  Keys({"key:Down", "key:Enter"});
  // With AttrDirectory only the two folders are listed. Down makes jogo2 current and leaves jogo1
  // in the folder colour.
  EXPECT_EQ(Choose(1, 1, 20, 5, "*", files::AttrDirectory), "jogo2");
  EXPECT_EQ(AttrAt(lastWait, 2, 1), kFolder);
  EXPECT_EQ(AttrAt(lastWait, 2, 2), kCurrent);
}

// ---- the prompt ----

class AskTest : public KrarqTest {
 protected:
  // Fixed files for every prompt test: three .txt files and one .dat at the top, two more in docs,
  // and an empty folder "vazio".
  void SetUp() override {
    KrarqTest::SetUp();
    Files({"b.txt", "azul.txt", "ábaco.txt", "c.dat", "docs/nota.txt", "docs/carta.txt"});
    Folder("vazio");
    Write("Arquivo: ");  // the prompt leaves the cursor at column 10 of row 1
  }
  // The name starts as "unchanged", so a test can tell whether the prompt wrote it.
  std::string Ask(const std::vector<std::string>& keys, const std::string& mask = "*.*",
                  int height = 10) {
    Keys(keys);
    std::string name = "unchanged";
    krarq::AskFileName(height, mask, name);
    return name;
  }
  // Any "say" event means the chooser opened and spoke a file.
  bool ListShown() {
    for (const auto& e : Events())
      if (e.rfind("say ", 0) == 0) return true;
    return false;
  }
};

// Blanks around the typed text are dropped. An existing folder name gets a trailing backslash and
// keeps the case it was typed in. Text that is empty or all blanks gives "". Esc gives "" even
// after typing.
TEST_F(AskTest, TypedNamesAndFoldersComeBackWithoutAList) {
  struct Case {
    std::vector<std::string> keys;
    std::string name;
    int key;
  } cases[] = {
      {{"text:novo.txt", "key:Enter"}, "novo.txt", 13},
      {{"text:  docs  ", "key:Enter"}, "docs\\", 13},
      {{"text:DOCS", "key:Enter"}, "DOCS\\", 13},
      {{"text:c:\\docs\\", "key:Enter"}, "c:\\docs\\", 13},
      {{"text:c:", "key:Enter"}, "c:", 13},
      {{"text:docs\\novo.txt", "key:Enter"}, "docs\\novo.txt", 13},
      {{"key:Enter"}, "", 13},
      {{"text:   ", "key:Enter"}, "", 13},
      {{"key:Esc"}, "", 27},
      {{"text:abc", "key:Esc"}, "", 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    // The trace is removed so ListShown sees only this case. The cursor is moved back to where the
    // field starts.
    std::filesystem::remove(trace);
    testmode::ResetForTests();
    KrCrt::MoveCursor(10, 1);
    EXPECT_EQ(Ask(c.keys), c.name);
    EXPECT_EQ(krarq::LastChooserKey, c.key);
    EXPECT_FALSE(ListShown());
  }
}

TEST_F(AskTest, PatternOpensTheListAtThePromptAndThePickComesBack) {
  auto before = KrCrt::SnapshotScreen();
  EXPECT_EQ(Ask({"text:*.txt", "key:Enter", "key:Down", "key:Enter"}), "azul.txt");
  EXPECT_EQ(krarq::LastChooserKey, 13);
  auto waits = Waits();
  ASSERT_GE(waits.size(), 2u);
  // The last wait comes after Down, so the one before it shows the list as first drawn. The list
  // starts at the prompt's column 10, with the prefix blank there and the name from column 11.
  const KeyWait& list = waits[waits.size() - 2];
  EXPECT_EQ(list.rows[0], "Arquivo:  ábaco.txt");
  EXPECT_EQ(text::Trim(list.rows[1]), "azul.txt");
  EXPECT_EQ(text::Trim(list.rows[2]), "b.txt");
  EXPECT_EQ(list.rows[3], "");
  EXPECT_EQ(AttrAt(lastWait, 11, 2), kCurrent);
  // The list is gone: the prompt shows what was typed, the rest is as before.
  auto after = KrCrt::SnapshotScreen();
  // After the pick, the field shows what was typed, not the chosen name, and the cursor is back at
  // the start of the field.
  EXPECT_EQ(after.Chars[0].substr(0, 14), "Arquivo: *.txt");
  for (int r = 1; r < 25; ++r) {
    EXPECT_EQ(after.Chars[r], before.Chars[r]) << r;
    EXPECT_EQ(after.Attrs[r], before.Attrs[r]) << r;
  }
  EXPECT_EQ(KrCrt::CursorCol(), 10);
  EXPECT_EQ(KrCrt::CursorRow(), 1);
}

TEST_F(AskTest, PatternInASubfolderGivesItsPathOrTheTypedFolderOnEsc) {
  std::string folder = files::CurrentFolder();
  // A pick in a subfolder comes back as a full path. On Esc, the result is the folder part as
  // typed, slash included, and the current folder never changes.
  EXPECT_EQ(Ask({"text:docs\\*.txt", "key:Enter", "key:Down", "key:Enter"}),
            "C:\\docs\\nota.txt");
  EXPECT_EQ(files::CurrentFolder(), folder);
  testmode::ResetForTests();
  KrCrt::MoveCursor(10, 1);
  EXPECT_EQ(Ask({"text:docs/*.txt", "key:Enter", "key:Esc"}), "docs/");
  EXPECT_EQ(krarq::LastChooserKey, 27);
  EXPECT_EQ(files::CurrentFolder(), folder);
}

// Tab or Down at the prompt opens the list with the given mask, or with what was typed plus "*.*".
// Typed text naming a folder lists that folder, and the pick comes back as a full path. A typed
// prefix does not fold accents, even though the name order does.
TEST_F(AskTest, OtherKeysInThePromptOpenTheList) {
  struct Case {
    std::vector<std::string> keys;
    std::string mask, name;
  } cases[] = {
      {{"key:Tab", "key:Enter"}, "*.dat", "c.dat"},
      {{"key:Down", "key:Down", "key:Enter"}, "*.txt", "azul.txt"},
      {{"text:docs", "key:Tab", "key:Enter"}, "*.*", "C:\\docs\\carta.txt"},
      {{"text:a", "key:Tab", "key:Enter"}, "*.*", "azul.txt"},  // "a*.*": not ábaco.txt
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys[0] + " " + c.keys[1]);
    testmode::ResetForTests();
    KrCrt::MoveCursor(10, 1);
    EXPECT_EQ(Ask(c.keys, c.mask), c.name);
    EXPECT_EQ(krarq::LastChooserKey, 13);
  }
}

TEST_F(AskTest, TabInTheListClicksTwiceAndAsksAgain) {
  EXPECT_EQ(Ask({"text:*.txt", "key:Enter", "key:Tab", "text:novo", "key:Enter"}), "novo");
  auto events = Events();
  auto tab = std::find(events.begin(), events.end(), "say ábaco.txt");
  ASSERT_NE(tab, events.end());
  EXPECT_EQ(std::vector<std::string>(tab + 1, events.end()),
            (std::vector<std::string>{"click", "click"}));
  auto waits = Waits();
  ASSERT_EQ(waits.size(), 5u);
  // Back at the prompt, with the list gone and the field empty.
  const KeyWait& prompt = waits[3];
  EXPECT_EQ(prompt.rows[0], "Arquivo:");
  EXPECT_EQ(prompt.rows[1], "");
  EXPECT_EQ(prompt.col, 10);
}

TEST_F(AskTest, NothingMatchingGivesTheTypedFolderOnly) {
  // A pattern that matches nothing gives the typed folder part, empty here, without opening the
  // list. Tab then reports key 9.
  EXPECT_EQ(Ask({"text:*.xyz", "key:Enter"}), "");
  EXPECT_EQ(krarq::LastChooserKey, 13);
  EXPECT_FALSE(ListShown());
  testmode::ResetForTests();
  KrCrt::MoveCursor(10, 1);
  EXPECT_EQ(Ask({"text:vazio\\*.txt", "key:Tab"}), "vazio\\");
  EXPECT_EQ(krarq::LastChooserKey, 9);
  EXPECT_FALSE(ListShown());
}

// The prompt on row 24 leaves the ten-row list just rows 24 and 25. Only files are listed, not
// docs or vazio. Down past the last puts the cursor at column 79 of row 25, and Enter then gives
// an empty name.
TEST_F(AskTest, AnyFileListsEveryFileAndAListNearTheBottomIsCut) {
  KrCrt::MoveCursor(1, 24);
  Write("Nome: ");
  Keys({"key:Tab", "key:End", "key:Down", "key:Enter"});
  std::string name = "unchanged";
  krarq::AskAnyFileName(10, name);
  EXPECT_EQ(name, "");
  auto waits = Waits();
  ASSERT_EQ(waits.size(), 4u);
  EXPECT_EQ(waits[1].rows[23], "Nome:  ábaco.txt");
  EXPECT_EQ(waits[1].rows[24], "       azul.txt");
  EXPECT_EQ(waits[2].rows[24], "       c.dat");  // b.txt and c.dat: every file, no folders
  EXPECT_EQ(waits[3].col, 79);
  EXPECT_EQ(waits[3].row, 25);
}

}  // namespace
