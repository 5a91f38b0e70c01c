/*
 * Tests qemsg's spoken and written messages and its one-key question against the console screen
 * and the speech trace, and checks that each message key quoted in the game sources has a text.
 * The fixture turns the trace on, resets the game and points the sound folders at c:\sons\, where
 * a test can put a recording.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "console/KrCrt.h"
#include "game/qemsg.h"
#include "platform/backends.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text.h"
#include "speech/krwin.h"
#include "support/reset_game.h"
#include "support/temp_root.h"

namespace {

using testsupport::TempRoot;

class SayMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("BRELVIN_TEST_TRACE", (root.path() + "/trace.txt").c_str(), 1);
    backends::Choose();
    testsupport::ResetGame();
    krwin::SetSoundFoldersForTests("c:\\sons\\", krwin::LetterSoundFolder);
  }
  void TearDown() override {
    testsupport::ResetGame();
    ::unsetenv("BRELVIN_TEST_TRACE");
    backends::Choose();
  }
  // Unlike the fixture in qemci_test, this returns the whole file, so each expectation repeats
  // everything said before it.
  std::string Trace() const { return root.Read("trace.txt"); }
  // Rows are numbered from 1, and trailing blanks are trimmed so a row compares equal to just its
  // text.
  static std::string Row(int row) {
    std::string r = KrCrt::SnapshotScreen().Chars[row - 1];
    return r.substr(0, r.find_last_not_of(' ') + 1);
  }
  TempRoot root;
};

TEST_F(SayMessageTest, WritesThenSpeaksOrPlaysTheRecording) {
  KrCrt::ClearWindow();
  // A count of -1 writes nothing and only speaks; writing with 2 from row 1 leaves the cursor on
  // row 3.
  qemsg::SayMessage("QEFIM", -1);  // spoken only
  EXPECT_EQ(Row(1), "");
  qemsg::SayMessage("QEFIM", 2);
  EXPECT_EQ(Row(1), "Fim do Brelvin");
  EXPECT_EQ(KrCrt::CursorRow(), 3);
  EXPECT_EQ(Trace(), "say Fim do Brelvin\nsay Fim do Brelvin\n");

  // A file holding only RIFF makes the recording take the place of speech; the message is still
  // written, and the failed play is reported as a diagnostic.
  root.Write("c/sons/QEFIM.wav", "RIFF");
  qemsg::SayMessage("QEFIM", 0);
  EXPECT_EQ(Row(3), "Fim do Brelvin");  // still written
  // The recording is no wave file: it says so.
  EXPECT_EQ(Trace(), "say Fim do Brelvin\nsay Fim do Brelvin\nsound QEFIM.wav\n"
                     "diag sound c:\\sons\\QEFIM.wav: not a RIFF file\n");

  // A key that is not in the table is spoken as the key itself.
  qemsg::SayMessage("QENADA", -1);  // a missing key stands for itself
  EXPECT_NE(Trace().find("say QENADA\n"), std::string::npos);
}

TEST_F(SayMessageTest, AskKeyReadsOneKey) {
  KrCrt::ClearWindow();
  KrCrt::PushKey('s');
  // The typed key comes back upper-cased and is echoed after the question; 0x10 | 15 is attribute
  // 15 on background 1.
  EXPECT_EQ(qemsg::AskKeyMessage("QEJOGCRI", 1, 1), 'S');
  EXPECT_EQ(Row(1), std::string("Opção: Jogar, Criar ou Editar? s"_w));
  EXPECT_EQ(KrCrt::ReadCellAttr(1, 1), 0x10 | 15);  // asked on blue
  EXPECT_EQ(KrCrt::CursorRow(), 3);                  // NewLines + 1 line breaks
  KrCrt::MoveCursor(1, 10);
  // An extended key arrives as a zero followed by its code; both are consumed, 0 is returned, and
  // the cursor stays on row 10.
  KrCrt::PushKey('\0');
  KrCrt::PushKey('\x48');  // Up
  EXPECT_EQ(qemsg::AskKeyMessage("QEJOGCRI", 1, 1), 0);
  EXPECT_EQ(KrCrt::CursorRow(), 10);
  EXPECT_FALSE(KrCrt::KeyWaiting());  // the code was dropped
}

// Every message key written in the game's sources is in the table.
TEST(MessageTable, HoldsEveryKeyTheCodeUses) {
  // Captures quoted strings made of QE followed by capitals, digits or underscores.
  std::regex key("\"(QE[A-Z0-9_]*)\"");
  std::set<std::string> missing;
  for (const char* folder : {"game", "placescripts"}) {
    std::filesystem::path dir = std::filesystem::path(BRELVIN_SOURCE_DIR) / folder;
    // A folder absent from the source tree is skipped rather than failing.
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().filename() == "qemsg.cpp") continue;  // the table itself
      std::ifstream in(entry.path());
      std::stringstream ss;
      ss << in.rdbuf();
      std::string source = ss.str();
      for (std::sregex_iterator it(source.begin(), source.end(), key), end; it != end; ++it)
        if (qemsg::GetMessageText((*it)[1].str()) == (*it)[1].str()) missing.insert((*it)[1].str());
    }
  }
  // The streamed message is only evaluated on failure, so begin() is never dereferenced on an
  // empty set.
  EXPECT_TRUE(missing.empty()) << *missing.begin();
}

}  // namespace
