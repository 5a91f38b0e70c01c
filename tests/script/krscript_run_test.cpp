// The runner: results and last lines, the command table, debug traces, inline refusals,
// the reset and the host interface.
#include "script/script_fixture.h"
#include "platform/backends.h"

namespace {

using namespace krscript;
using scripttest::ScriptTest;

// Lines are UTF-8 and become code page when written. lastLine is where the run stopped: one past
// the last line when it ran to the end.
struct RunCase {
  const char* name;
  std::vector<std::string_view> lines;  // UTF-8
  int result;
  int lastLine;
  std::vector<std::string> said;        // UTF-8
};

class RunTest : public ScriptTest {
 protected:
  int RunLines(const std::vector<std::string_view>& lines, int& last,
               const std::string& label = "") {
    std::string content;
    for (std::string_view l : lines) content += text::Utf8ToCp1252(l) + "\r\n";
    root.Write("c/prog.pro", content);
    return RunScript("c:\\prog.pro", label, last);
  }
};

TEST_F(RunTest, ResultsLastLinesAndMessages) {
  const RunCase cases[] = {
      {"empty file", {}, ScriptRunOk, 1, {}},
      {"comments, labels, blanks, indents",
       {"* nada", "", "   ", "@rótulo", "\t RANDOMIZA  ", "*", "@"},
       ScriptRunOk, 8, {}},
      {"lower-case keyword", {"randomiza", "Randomiza"}, ScriptRunOk, 3, {}},
      {"unknown keyword", {"* um", "randomiza", "xyz abc", "randomiza"},
       ScriptCommandFailed, 3, {"Comando inválido: XYZ"}},
      {"accented unknown keyword", {"ação 1"}, ScriptCommandFailed, 1,
       {"Comando inválido: AÇÃO"}},
      {"tab is not a separator", {"RANDOMIZA\tx"}, ScriptCommandFailed, 1,
       {"Comando inválido: RANDOMIZA\tX"}},
      {"a failing command stops the run silently", {"RANDOMIZA 5", "xyz"},
       ScriptCommandFailed, 1, {}},
      {"accented keywords in any case", {"lê #x"}, ScriptCommandFailed, 1, {}},
      {"accented keywords in any case 2", {"Senão x"}, ScriptCommandFailed, 1, {}},
  };
  for (const RunCase& c : cases) {
    // Emptied before each case, so Said holds only that case's messages.
    root.Write("trace.txt", "");
    ResetScriptInterpreter();
    int last = -1;
    EXPECT_EQ(RunLines(c.lines, last), c.result) << c.name;
    EXPECT_EQ(last, c.lastLine) << c.name;
    EXPECT_EQ(Said(), c.said) << c.name;
    // The loaded lines are gone after every run, whatever its result.
    EXPECT_EQ(detail::ScriptLineCount(), 0) << c.name;
  }
}

// DEBUG announces itself and traces XYZ before running it, so the failure message lands on row 3.
TEST_F(RunTest, FailureMessagesAreWrittenOnTheConsole) {
  int last;
  ASSERT_EQ(RunLines({"DEBUG", "xyz"}, last), ScriptCommandFailed);
  EXPECT_EQ(Row(1), "Debug ligado");
  EXPECT_EQ(Row(2), "XYZ");
  EXPECT_EQ(Row(3), "Comando inválido: XYZ");
}

// Every keyword of the table is known: none of them is an invalid command, in any letter case.
TEST_F(RunTest, EveryKeywordOfTheTableIsKnown) {
  // The list holds both spellings LÊ/LE and SENAO/SENÃO, and the count below guards against a
  // dropped name.
  const char* keywords[] = {
      "DEBUG",    "SEJA",     "TELA",      "COR",        "FUNDO",     "ABRE",     "FECHA",
      "INTERNET", "CONECTA",  "SERVE",     "OBSERVA",    "ESCREVE",   "BIPA",     "SOMA",
      "SUBTRAI",  "MULTIPLICA", "DIVIDE",  "CONCATENA",  "COPIA",     "SUBSTITUI", "TOCA",
      "FALA",     "MCI",      "LÊ",        "LE",         "CHECA",     "REMOVE",   "RENOMEIA",
      "REPLICA",  "CMD",      "ESPERA",    "DIGITA",     "ACIONA",    "CLICA",    "CAPTURA",
      "TRANSFERE", "JANELA",  "DESVIA",    "SE",         "SENAO",     "SENÃO",    "ENQUANTO",
      "REPETE",   "FIM",      "EXECUTA",   "DIR",        "BUSCA",     "TERMINA",  "CHAMA",
      "RETORNA",  "RANDOMIZA", "IP",       "MSAA",       "MENU",      "IMAGEM",   "SENSOR"};
  ASSERT_EQ(std::size(keywords), 56u);
  // The commands that read a line or a key get an Enter each.
  std::string enters;
  // Each keyword runs twice, so 40 Enters let commands that wait for a line or a key go on instead
  // of blocking.
  for (int i = 0; i < 40; ++i) enters += "key:Enter\n";
  root.Write("keys.txt", enters);
  ::setenv("BRELVIN_TEST_INPUT", (root.path() + "/keys.txt").c_str(), 1);
  backends::Choose();
  for (const char* keyword : keywords) {
    // Lowered in the code page so that LÊ becomes lê and SENÃO senão.
    const std::string lower = text::Cp1252ToUtf8(text::LowerCp1252(text::Utf8ToCp1252(keyword)));
    for (const std::string& line : {std::string(keyword), lower}) {
      root.Write("trace.txt", "");
      int last;
      // The result is ignored because many keywords fail without arguments; only the missing
      // "Comando inválido" counts.
      RunLines({line}, last);
      for (const std::string& said : Said())
        EXPECT_FALSE(said.starts_with("Comando inválido")) << said;
    }
  }
  ::unsetenv("BRELVIN_TEST_INPUT");
  backends::Choose();
}

// Six draws straight after a reset are the baseline. RANDOMIZA with an argument fails and leaves
// the seed, so the draws match; without one it reseeds, so they differ.
TEST_F(RunTest, RandomizaSeedsTheSharedGenerator) {
  auto draws = [] {
    std::vector<int32_t> out;
    for (int i = 0; i < 6; ++i) out.push_back(krrandom::Random(1000000));
    return out;
  };
  krrandom::ResetForTests();
  const std::vector<int32_t> fixed = draws();
  int last;
  krrandom::ResetForTests();
  ASSERT_EQ(RunLines({"RANDOMIZA agora"}, last), ScriptCommandFailed);
  EXPECT_EQ(draws(), fixed);
  krrandom::ResetForTests();
  ASSERT_EQ(RunLines({"randomiza"}, last), ScriptRunOk);
  EXPECT_NE(draws(), fixed);
}

TEST_F(RunTest, StartLabel) {
  int last = -1;
  EXPECT_EQ(RunLines({"xyz", "@INICIO", "randomiza", "@fim"}, last, "inicio"), ScriptRunOk);
  EXPECT_EQ(last, 5);
  EXPECT_EQ(RunLines({"randomiza", "@outro", "xyz", "@Início", "xyz"}, last, std::string("INÍCIO"_w)),
            ScriptCommandFailed);
  EXPECT_EQ(last, 5);
  last = -1;
  EXPECT_EQ(RunLines({"randomiza", "@inicio2"}, last, "inicio"), ScriptLabelNotFound);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(detail::ScriptLineCount(), 0);
  EXPECT_EQ(Said(), std::vector<std::string>{"Comando inválido: XYZ"});
}

// Neither a missing file nor a folder loads, and both leave last untouched and say nothing.
TEST_F(RunTest, MissingFileLeavesLastLineAlone) {
  int last = 77;
  EXPECT_EQ(RunScript("c:\\nao\\existe.pro", "", last), ScriptFileNotLoaded);
  EXPECT_EQ(last, 77);
  EXPECT_EQ(RunScript("c:\\", "", last), ScriptFileNotLoaded);
  EXPECT_EQ(last, 77);
  EXPECT_TRUE(Said().empty());
}

// Only the listed spellings turn debug off: "-", "N", "NAO", "NÃO", "Não", with surrounding spaces
// ignored. Others, even "nao" and "n", turn it on.
TEST_F(RunTest, DebugArguments) {
  struct Case {
    const char* args;
    bool on;
  };
  const Case cases[] = {{"", true},     {"-", false},  {"N", false},   {"NÃO", false},
                        {"NAO", false}, {"Não", false}, {"nao", true},  {"n", true},
                        {"SIM", true},  {"-x", true},   {"  N  ", false}};
  for (const Case& c : cases) {
    // Starting from the opposite state proves each case really sets the mode.
    detail::ScriptDebugMode = !c.on;
    EXPECT_TRUE(detail::DispatchCommand("DEBUG", text::Utf8ToCp1252(c.args))) << c.args;
    EXPECT_EQ(detail::ScriptDebugMode, c.on) << c.args;
    EXPECT_EQ(Said().back(), c.on ? "Debug ligado" : "Debug desligado") << c.args;
  }
}

TEST_F(RunTest, DebugTracesEachCommandBeforeItRuns) {
  int last;
  ASSERT_EQ(RunLines({"debug", "* nota", "@rótulo", "randomiza", "  Randomiza   7  ", "x"}, last),
            ScriptCommandFailed);
  EXPECT_EQ(last, 5);
  const std::vector<std::string> traced = {"Debug ligado", "RANDOMIZA ", "RANDOMIZA 7"};
  EXPECT_EQ(Said(), traced);
  // Debug mode outlives the run and the reset, and DEBUG NAO is itself traced.
  ResetScriptInterpreter();
  ASSERT_EQ(RunLines({"DEBUG NAO", "randomiza"}, last), ScriptRunOk);
  std::vector<std::string> all = traced;
  all.insert(all.end(), {"DEBUG NAO", "Debug desligado"});
  EXPECT_EQ(Said(), all);
}

// Blocks and loops cannot be run inline. Each is refused with no message, leaving the failure flag
// as it was, tried from both false and true.
TEST_F(RunTest, InlineCommandsRefuseBlocksAndLoops) {
  for (const char* line : {"REPETE I 3", "enquanto a = 1", "senao", "SENAO", "senão", "SENÃO",
                           "fim se", "Fim"}) {
    for (bool failedBefore : {false, true}) {
      detail::SetScriptFailedForTests(failedBefore);
      EXPECT_FALSE(detail::ExecuteInlineCommand(text::Utf8ToCp1252(line))) << line;
      EXPECT_EQ(detail::ScriptFailed, failedBefore) << line;
    }
  }
  EXPECT_TRUE(Said().empty());
  // Other lines run, and their result sets the failure flag.
  EXPECT_TRUE(detail::ExecuteInlineCommand("randomiza"));
  EXPECT_FALSE(detail::ScriptFailed);
  EXPECT_FALSE(detail::ExecuteInlineCommand("fimx"));
  EXPECT_TRUE(detail::ScriptFailed);
  EXPECT_EQ(Said(), std::vector<std::string>{"Comando inválido: FIMX"});
  // Outside inline mode the same keywords reach the table.
  EXPECT_TRUE(detail::ExecuteScriptLine("fim se", false));
}

// An inline command inside an inline command runs on the stack: a line of them nests at most
// 20 deep, whether by SE or by CMD, and a deeper one fails with the cause diagnosed.
TEST_F(RunTest, InlineCommandsNestAtMostTwentyDeep) {
  // Builds depth copies of "se 1 = 1 " before the final FALA.
  auto nested = [](int depth) {
    std::string line;
    for (int i = 0; i < depth; ++i) line += "se 1 = 1 ";
    return line + "fala \"x\"";
  };
  int last;
  const std::string twenty = nested(20), more = nested(21);
  ASSERT_EQ(RunLines({twenty}, last), ScriptRunOk);
  EXPECT_EQ(Said(), std::vector<std::string>{"x"});
  SetScriptVariable("L", nested(19));
  // L holds 19 SEs, and CMD adds one level: 20 in all, still allowed. "se 1 = 1 cmd $L" below
  // makes 21.
  ASSERT_EQ(RunLines({"cmd $L"}, last), ScriptRunOk);
  for (std::string_view line : {std::string_view(more), std::string_view("se 1 = 1 cmd $L")}) {
    root.Write("trace.txt", "");
    EXPECT_EQ(RunLines({line}, last), ScriptCommandFailed) << line;
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(Said().empty());
    EXPECT_NE(root.Read("trace.txt").find(
                  "diag script line 1: inline commands nested more than 20 deep"),
              std::string::npos);
  }
  // Far deeper than the stack would bear.
  EXPECT_FALSE(detail::ExecuteInlineCommand(nested(20000)));
}

// Leading spaces are dropped from the trace, and the refused "fim se" leaves no trace.
TEST_F(RunTest, InlineCommandsAreTraced) {
  detail::ScriptDebugMode = true;
  EXPECT_TRUE(detail::ExecuteInlineCommand("  randomiza  "));
  EXPECT_FALSE(detail::ExecuteInlineCommand("fim se"));
  EXPECT_EQ(Said(), std::vector<std::string>{"RANDOMIZA "});
}

// Named and letter variables outlive runs, failed ones too. The reset clears values and the name
// table, keeps debug mode and marks the interpreter terminated.
TEST_F(RunTest, VariablesLastFromRunToRunUntilTheReset) {
  SetScriptVariable("Lugar", "Sala");
  detail::ScriptVariable('Q') = "letra";
  int last;
  ASSERT_EQ(RunLines({"randomiza"}, last), ScriptRunOk);
  ASSERT_EQ(RunLines({"xyz"}, last), ScriptCommandFailed);
  EXPECT_EQ(GetScriptVariable("LUGAR"), "Sala");
  EXPECT_EQ(detail::ScriptVariable('Q'), "letra");
  detail::ScriptDebugMode = true;
  ResetScriptInterpreter();
  EXPECT_EQ(GetScriptVariable("Lugar"), "");
  EXPECT_EQ(detail::ScriptVariable('Q'), "");
  EXPECT_TRUE(detail::ScriptDebugMode);
  EXPECT_TRUE(detail::ScriptTerminated);
  // The names went too: the next name takes the first slot again.
  std::string_view ref = "$outro";
  uint8_t slot;
  ASSERT_TRUE(detail::ParseVariableRef(ref, slot));
  EXPECT_EQ(slot, detail::FirstNamedSlot);
}

// Each field is set to a non-default value first, so the reset visibly clears each one. The clock
// base is centiseconds since midnight: 10:15:30.25 gives ((10*60+15)*60+30)*100+25 = 3693025.
// Because it is taken before now is read, it may trail by up to 100, one second.
TEST_F(RunTest, ResetClearsRunStateAndTakesTheClock) {
  detail::CurrentScriptLine = 40;
  detail::SetScriptFailedForTests(true);
  detail::ScriptCallStack.Depth = 3;
  detail::ScriptIoStatus = 9;
  detail::SetScriptHostForTests([](const std::string&, std::string&) {});
  detail::SetScriptClockBaseForTests({});
  ResetScriptInterpreter();
  EXPECT_EQ(detail::CurrentScriptLine, 1);
  EXPECT_FALSE(detail::ScriptFailed);
  EXPECT_EQ(detail::ScriptCallStack.Depth, 0);
  EXPECT_EQ(detail::ScriptIoStatus, 0);
  EXPECT_EQ(detail::ScriptHostCallback, nullptr);
  uint16_t y, mo, d, wd, h, mi, s, cs;
  KrCrt::GetTodayDate(y, mo, d, wd);
  KrCrt::GetNowTime(h, mi, s, cs);
  const int32_t now = ((h * 60 + mi) * 60 + s) * 100 + cs;
  EXPECT_EQ(detail::ScriptClockBase.Weekday, wd);
  EXPECT_LE(detail::ScriptClockBase.Centiseconds, now);
  EXPECT_GE(detail::ScriptClockBase.Centiseconds, now - 100);
}

// A run clears failure, call depth and I/O status itself, without a reset.
TEST_F(RunTest, ARunStartsWithAFreshRunState) {
  detail::SetScriptFailedForTests(true);
  detail::ScriptCallStack.Depth = 5;
  detail::ScriptIoStatus = 3;
  int last;
  ASSERT_EQ(RunLines({"randomiza"}, last), ScriptRunOk);
  EXPECT_EQ(detail::ScriptCallStack.Depth, 0);
  EXPECT_EQ(detail::ScriptIoStatus, 0);
}

// ---- the host interface ----

std::vector<std::string> gRequests;
// Records the request and the reply it received, then answers "$OK$". The host tests below expect
// no call.
void RecordingHost(const std::string& request, std::string& reply) {
  gRequests.push_back(request + "|" + reply);
  reply = "$OK$";
}

// The callback is null again after success, after failure and after a file that fails to load,
// which also leaves last at its earlier 2.
TEST_F(RunTest, HostIsInstalledForTheRunOnly) {
  int last = -1;
  root.Write("c/host.pro", "@inicio\r\nrandomiza\r\n");
  EXPECT_EQ(RunScriptWithHost("c:\\host.pro", RecordingHost, last), ScriptRunOk);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(detail::ScriptHostCallback, nullptr);
  root.Write("c/host.pro", "randomiza\r\nxyz\r\n");
  EXPECT_EQ(RunScriptWithHost("c:\\host.pro", RecordingHost, last), ScriptCommandFailed);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(detail::ScriptHostCallback, nullptr);
  EXPECT_EQ(RunScriptWithHost("c:\\nada.pro", RecordingHost, last), ScriptFileNotLoaded);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(detail::ScriptHostCallback, nullptr);
  EXPECT_TRUE(gRequests.empty());
}

// Names ignore case, so Lugar and LUGAR share one variable, and asking for an unknown name gives
// "" without taking a slot. ParseOperand consumes one reference per call, and the next $ ends the
// name, so "$status$LUGAR" yields two values. "$ESC$" comes back verbatim.
TEST_F(RunTest, HostVariablesAreNamedVariables) {
  EXPECT_EQ(GetScriptVariable("PONTOS"), "");
  SetScriptVariable("Lugar", "Sala");
  SetScriptVariable("LUGAR", "Cozinha");
  EXPECT_EQ(GetScriptVariable("lugar"), "Cozinha");
  SetScriptVariable("Status", "$ESC$");
  SetScriptVariable("Vazio", "");
  std::string_view args = "$status$LUGAR";
  std::string value;
  ASSERT_TRUE(detail::ParseOperand(args, value));
  EXPECT_EQ(value, "$ESC$");
  ASSERT_TRUE(detail::ParseOperand(args, value));
  EXPECT_EQ(value, "Cozinha");
  // PONTOS was only asked for, so Lugar took the first slot.
  std::string_view ref = "$LUGAR";
  uint8_t slot;
  ASSERT_TRUE(detail::ParseVariableRef(ref, slot));
  EXPECT_EQ(slot, detail::FirstNamedSlot);
  // Writing through the slot changes the value read by name.
  detail::ScriptVariable(slot) = "Quarto";
  EXPECT_EQ(GetScriptVariable("Lugar"), "Quarto");
}

}  // namespace
