// The console commands against a key script: key texts, lines, the password line, edited
// values, colours, the cursor, speech and signal sounds.
#include "script/script_fixture.h"

namespace {

using namespace krscript;
using scripttest::ScriptTest;

// Var gives a script variable converted to UTF-8, Run keeps only the result code, and Trace
// returns the trace file written under the test root.
class ConsoleCommandTest : public ScriptTest {
 protected:
  static std::string Var(char letter) {
    return text::Cp1252ToUtf8(detail::ScriptVariable(static_cast<uint8_t>(letter)));
  }
  int Run(const std::vector<std::string_view>& lines) {
    int last;
    return ScriptTest::Run(lines, last);
  }
  std::string Trace() const { return root.Read("trace.txt"); }
};

TEST_F(ConsoleCommandTest, KeyTexts) {
  Keys("text:a\nkey:Enter\nkey:Esc\nkey:F1\nkey:Up\ntext:b\n");
  // The accented LÊ and the lower-case le are taken as the same command as LE; each &-form reads a
  // single key, and SENHA with & still stores what it reads.
  ASSERT_EQ(Run({"LE A &", "LE B &", "LE C &", "LE D &", "LÊ MUDO E &", "le senha F &"}),
            ScriptRunOk);
  // Read in order: text a gives "a", Enter #13, Esc #27, F1 #0#59, Up #0#72 and text b "b". A key
  // with no character comes as #0 followed by a second code.
  EXPECT_EQ(Var('A') + Var('B') + Var('C') + Var('D') + Var('E') + Var('F'),
            "a#13#27#0#59#0#72b");
}

TEST_F(ConsoleCommandTest, LinesAndTheLoneLe) {
  Keys("text:nada\nkey:Enter\ntext:mudo\nkey:Enter\ntext:falado\nkey:Enter\nkey:x\n");
  // The lone LE takes "nada" without storing it, yet row 1 shows it was echoed; LE MUDO both
  // stores and shows "mudo"; LE & then takes the x key.
  ASSERT_EQ(Run({"LE", "LE MUDO M", "LE P", "LE &"}), ScriptRunOk);
  EXPECT_EQ(Var('M'), "mudo");
  EXPECT_EQ(Var('P'), "falado");
  EXPECT_EQ(Row(1), "nada");
  EXPECT_EQ(Row(2), "mudo");
}

TEST_F(ConsoleCommandTest, PasswordLeavesNoTypedCharacter) {
  Keys("text:segredo\nkey:Backspace\nkey:Enter\nkey:x\n");
  KrCrt::SetForegroundColor(14);
  const uint8_t attribute = KrCrt::TextAttribute;
  ASSERT_EQ(Run({"LE SENHA S", "LE &"}), ScriptRunOk);
  // Backspace removes the last typed character, so segredo becomes segred.
  EXPECT_EQ(Var('S'), "segred");
  // The password read restores the colour attribute set before it, leaves no part of the text in
  // the trace and leaves the first row blank.
  EXPECT_EQ(KrCrt::TextAttribute, attribute);
  EXPECT_EQ(Trace().find("segr"), std::string::npos);
  EXPECT_EQ(KrCrt::SnapshotScreen().Chars[0].find_first_not_of(' '), std::string::npos);
}

TEST_F(ConsoleCommandTest, EditAValue) {
  // End moves past the stored Maria, so typing na gives Mariana; Esc on the second edit leaves O
  // empty rather than keeping Jose.
  Keys("key:End\ntext:na\nkey:Enter\nkey:Esc\n");
  detail::ScriptVariable('N') = "Maria";
  detail::ScriptVariable('O') = "Jose";
  ASSERT_EQ(Run({"LE EDITA N", "LE EDITA O"}), ScriptRunOk);
  EXPECT_EQ(Var('N'), "Mariana");
  EXPECT_EQ(Var('O'), "");
}

TEST_F(ConsoleCommandTest, ALoopThatNeverEndsIsLeftByEsc) {
  Keys("text:a\ntext:b\nkey:Esc\n");
  // Each pass stores one key in K and appends it to S. On the third key, Esc, K equals #27 and
  // TERMINA ends the run with success before it is appended.
  ASSERT_EQ(Run({"@volta", "LE K &", "SE K = \"#27\" TERMINA", "CONCATENA S K",
                 "DESVIA @volta"}),
            ScriptRunOk);
  EXPECT_EQ(Var('S'), "ab");
}

TEST_F(ConsoleCommandTest, ChannelLines) {
  root.Write("c/in.txt", "linha\n");
  ASSERT_EQ(Run({"ABRE #1 \"c:\\in.txt\"", "LE #1 A", "CHECA S", "LE #1 B", "CHECA T"}),
            ScriptRunOk);
  // The first LE reads linha with status 0; the second meets the end of the file, leaving B empty
  // and status 1.
  EXPECT_EQ(Var('A') + "," + Var('S') + "," + Var('B') + "," + Var('T'), "linha,0,,1");
  // A channel read with no variable, and a read from channel 2, which was never opened, both fail
  // with the file-processing message.
  EXPECT_EQ(Run({"LE #1"}), ScriptCommandFailed);
  EXPECT_EQ(Run({"LE #2 A"}), ScriptCommandFailed);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Erro no processamento de arquivo",
                                              "Erro no processamento de arquivo"}));
}

TEST_F(ConsoleCommandTest, ColoursAndTheCursor) {
  ASSERT_EQ(Run({"COR 14", "FUNDO 1", "TELA @10,5", "ESCREVE MUDO \"x\" &"}), ScriptRunOk);
  EXPECT_EQ(KrCrt::ReadCellChar(10, 5), 'x');
  // FUNDO 1 sets the high nibble and COR 14 (0xE) the low one: 0x10 + 0x0E = 0x1E.
  EXPECT_EQ(KrCrt::ReadCellAttr(10, 5), 0x1E);
  detail::ScriptVariable('L') = "limpa";
  detail::ScriptVariable('M') = "LIMPA";
  // L holds the lower-case limpa and fails here, while M's LIMPA below clears the screen, so a
  // word taken from a variable must be upper-case even though the literal limpa is accepted.
  for (std::string_view bad : {"TELA @10", "TELA @x,1", "TELA L", "TELA", "TELA ESCURA", "COR",
                               "COR \"x\"", "FUNDO"})
    EXPECT_EQ(Run({bad}), ScriptCommandFailed) << bad;
  ASSERT_EQ(Run({"TELA M"}), ScriptRunOk);
  EXPECT_EQ(KrCrt::ReadCellChar(10, 5), ' ');
  EXPECT_EQ(Run({"TELA minimizada", "TELA NORMAL", "TELA limpa"}), ScriptRunOk);
}

TEST_F(ConsoleCommandTest, SpeechAndSignals) {
  // FALA joins its values, so "ola " and 1 are said as "ola 1"; FALA with nothing, or with &
  // alone, says nothing.
  ASSERT_EQ(Run({"FALA \"ola \" 1", "FALA \"ja\" &", "FALA", "FALA &", "BIPA 1", "BIPA", "BIPA 0"}),
            ScriptRunOk);
  EXPECT_EQ(Said(), (std::vector<std::string>{"ola 1", "ja"}));
  const std::string trace = Trace();
  // Across the three BIPA forms the trace must hold a click and at least two beeps.
  const std::size_t click = trace.find("click"), beep = trace.find("beep");
  EXPECT_NE(click, std::string::npos);
  EXPECT_NE(beep, std::string::npos);
  EXPECT_NE(trace.find("beep", beep + 1), std::string::npos);
  EXPECT_EQ(Run({"FALA \"a\" !"}), ScriptCommandFailed);
}

TEST_F(ConsoleCommandTest, MousePosition) {
  ASSERT_EQ(Run({"LE MOUSE TELA X Y", "LE RATO A B"}), ScriptRunOk);
  int32_t n;
  // Both LE MOUSE TELA and LE RATO store integer text; LE MOUSE with a single variable fails.
  for (char v : {'X', 'Y', 'A', 'B'}) EXPECT_TRUE(detail::IsIntegerText(Var(v), n)) << v;
  EXPECT_EQ(Run({"LE MOUSE X"}), ScriptCommandFailed);
}

}  // namespace
