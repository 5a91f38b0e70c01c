// Conditions and control flow: the operators, SE inline and in blocks, the loops, jumps,
// calls, the host call, TERMINA and EXECUTA.
#include "script/script_fixture.h"

#include <map>

namespace {

using namespace krscript;
using scripttest::ScriptTest;

class FlowTest : public ScriptTest {
 protected:
  // The values of letter and named variables after a run, by name ("A", "$NOME").
  static std::string Var(const std::string& name) {
    // A leading '$' selects a named variable, looked up by the text after the sign; any other name
    // reads the letter variable in the slot given by its first character, so "A" reads slot 'A'.
    if (name[0] == '$') return GetScriptVariable(name.substr(1));
    return detail::ScriptVariable(static_cast<uint8_t>(name[0]));
  }
};

// Each condition is fed to the evaluator as code page text, and the result is folded into one
// number so that a malformed condition and a false one can be told apart in the table.
TEST_F(FlowTest, Conditions) {
  struct Case {
    const char* condition;  // UTF-8
    int truth;              // 1 true, 0 false, -1 malformed
    // What the evaluator must leave unread after a well-formed condition, such as the command of
    // an inline SE.
    const char* rest = "";
  };
  // A holds -5, B holds -7, S holds abab, T holds ab, E is empty.
  const Case cases[] = {
      {"10 > 9", 1},
      {"9 < 10", 1},
      {"\"10\" > \"9\"", 1},
      {"007 = 7", 1},
      {"007 == 7", 0},
      {"\"abc\" = \"ABC\"", 1},
      {"\"abc\" == \"ABC\"", 0},
      {"\"ação\" = \"AÇÃO\"", 1},
      {"E = 0", 0},
      {"E < 0", 1},
      {"E = \"\"", 1},
      {"A < B", 1},
      {"A <> B", 1},
      {"A >= -5", 1},
      {"B <= A", 0},
      {"S *= T", 0},
      {"S *=* T", 1},
      {"S =* T", 1},
      {"S *= \"bab\"", 1},
      {"S *=* E", 0},
      {"S =* \"AB\"", 0},
      {"123456789012345678901234 = 345678901234567890123 ", 0},
      {"1234567890123456789012 = 0234567890123456789012", 1},
      {"NÃO A = -5", 0},
      {"não A = 1", 1},
      {"NAO A=-5", 0},
      {"A=-5", 1},
      {"\"x\"=\"x\" ESCREVE 1", 1, "ESCREVE 1"},
      {"NAO", -1},
      {"NÃO ", -1},
      {"A", -1},
      {"A =", -1},
      {"A ! 1", -1},
      {"(1 + ) = 1", 1},
      {"(1 * * 2) = 1", -1},
      {"", -1},
  };
  // The variables are set once, before the loop, and no case changes them; E is never set, so it
  // reads as the empty value.
  detail::DispatchCommand("SEJA", "A = -5");
  detail::DispatchCommand("SEJA", "B = -7");
  detail::DispatchCommand("SEJA", "S = \"abab\"");
  detail::DispatchCommand("SEJA", "T = \"ab\"");
  for (const Case& c : cases) {
    // The table is written in UTF-8, so accented cases like "ação" must be converted to the code
    // page before they reach the evaluator.
    const std::string text = text::Utf8ToCp1252(c.condition);
    std::string_view rest = text;
    bool truth = false;
    // EvaluateCondition consumes the condition from rest, writes truth, and returns false when the
    // condition is malformed.
    const bool wellFormed = detail::EvaluateCondition(rest, truth);
    // A malformed condition maps to -1 and a well-formed one to 1 or 0; for example "NAO" alone
    // fails to parse, so -1 is compared with the case's -1.
    EXPECT_EQ(wellFormed ? int{truth} : -1, c.truth) << c.condition;
    if (wellFormed) {
      // Rest is checked only when parsing succeeded; "\"x\"=\"x\" ESCREVE 1" must stop right
      // before "ESCREVE 1".
      EXPECT_EQ(rest, c.rest) << c.condition;
    }
  }
}

// One whole-script case: the lines to run, the result and last line expected, the variables to
// check afterwards, and the messages expected to be shown.
struct RunCase {
  const char* name;
  std::vector<std::string_view> lines;  // UTF-8
  int result;
  // A run that falls off the end reports one past its last line, as 7 for a six-line script, while
  // TERMINA reports its own line.
  int lastLine;
  std::map<std::string, std::string> vars;  // UTF-8
  // Defaults to empty, so a case that names no messages expects the run to show none.
  std::vector<std::string> said = {};
};

TEST_F(FlowTest, BlocksLoopsJumpsAndCalls) {
  const RunCase cases[] = {
      {"inline SE",
       {"SEJA A = 1", "SE A = 1 SEJA B = 2", "se A = 2 seja C = 3", "SE A = 1 xyz"},
       ScriptCommandFailed, 4, {{"B", "2"}, {"C", ""}}, {"Comando inválido: XYZ"}},
      {"inline SE refuses blocks",
       {"SE 1 = 1 FIM SE"}, ScriptCommandFailed, 1, {}},
      {"malformed condition", {"SE A"}, ScriptCommandFailed, 1, {}},
      {"true block with an else part",
       {"SE 1 = 1", "SEJA A = 1", "SENAO", "SEJA B = 1", "FIM SE", "SEJA C = 1"},
       ScriptRunOk, 7, {{"A", "1"}, {"B", ""}, {"C", "1"}}},
      {"false block with an else part",
       {"SE 1 = 2", "SEJA A = 1", "SENÃO", "SEJA B = 1", "FIM SE", "SEJA C = 1"},
       ScriptRunOk, 7, {{"A", ""}, {"B", "1"}, {"C", "1"}}},
      {"false block over a nested block goes to its own else part",
       {"SE 1 = 2", "  se 1 = 1", "    SEJA A = 1", "  senao", "    SEJA B = 1", "  fim   se",
        "  SE 1 = 1 SEJA C = 1", "SENAO", "SEJA D = 1", "FIM SE"},
       ScriptRunOk, 11, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", "1"}}},
      {"the else part's skip stops at a nested FIM SE",
       {"SE 1 = 1", "SEJA A = 1", "SENAO", "SE 1 = 1", "SEJA B = 1", "FIM SE", "SEJA C = 1",
        "FIM SE"},
       ScriptRunOk, 9, {{"A", "1"}, {"B", ""}, {"C", "1"}}},
      {"a false block's skip evaluates no nested condition",
       {"SE 1 = 2", "SE (1 / 0) = $NOVO", "SEJA A = 1", "FIM SE", "SEJA B = 1", "FIM SE",
        "SEJA C = 1"},
       ScriptRunOk, 8, {{"A", ""}, {"B", ""}, {"C", "1"}}},
      {"a false block without its end ends the run",
       {"SEJA A = 1", "SE A = 2", "SEJA B = 1"}, ScriptRunOk, 4, {{"B", ""}}},
      {"SENAO takes no argument", {"SE 1 = 1", "SENAO x", "FIM SE"}, ScriptCommandFailed, 2, {}},
      {"ENQUANTO",
       {"SEJA I = 0", "ENQUANTO I < 5", "SOMA I 1", "CONCATENA S I", "FIM ENQUANTO", "SEJA F = 1"},
       ScriptRunOk, 7, {{"I", "5"}, {"S", "12345"}, {"F", "1"}}},
      {"ENQUANTO false at once", {"ENQUANTO 1 = 2", "SEJA A = 1", "FIM ENQUANTO", "SEJA B = 1"},
       ScriptRunOk, 5, {{"A", ""}, {"B", "1"}}},
      {"REPETE three times",
       {"REPETE I 3", "CONCATENA S I", "FIM REPETE"}, ScriptRunOk, 4, {{"I", "4"}, {"S", "123"}}},
      {"REPETE zero times",
       {"REPETE I 0", "CONCATENA S I", "FIM REPETE"}, ScriptRunOk, 4, {{"I", "1"}, {"S", ""}}},
      {"REPETE reads its bound at every pass",
       {"SEJA N = 5", "REPETE I N", "SEJA N = 2", "CONCATENA S I", "FIM REPETE"},
       ScriptRunOk, 6, {{"I", "3"}, {"S", "12"}}},
      {"REPETE holding ENQUANTO",
       {"REPETE I 2", "SEJA J = 0", "ENQUANTO J < 2", "SOMA J 1", "CONCATENA S I", "CONCATENA S J",
        "FIM ENQUANTO", "FIM REPETE"},
       ScriptRunOk, 9, {{"S", "11122122"}}},
      {"REPETE with a variable that is not a number",
       {"REPETE I 2", "SEJA I = x", "FIM REPETE"}, ScriptCommandFailed, 1, {}},
      {"REPETE malformed", {"REPETE I"}, ScriptCommandFailed, 1, {}},
      {"REPETE bound not a number", {"REPETE I \"x\""}, ScriptCommandFailed, 1, {}},
      {"FIM alone", {"FIM"}, ScriptCommandFailed, 1, {}},
      {"FIM ENQUANTO without its loop", {"SEJA A = 1", "FIM ENQUANTO"}, ScriptCommandFailed, 2, {}},
      {"FIM REPETE without its loop", {"fim repete"}, ScriptCommandFailed, 1, {}},
      {"FIM of anything else", {"FIM SE", "FIM TUDO"}, ScriptRunOk, 3, {}},
      {"DESVIA to a label",
       {"DESVIA @Fim", "SEJA A = 1", "@FIM", "SEJA B = 1"}, ScriptRunOk, 5,
       {{"A", ""}, {"B", "1"}}},
      {"DESVIA to a label with blanks",
       {"SEJA L = \"fim do caminho\"", "DESVIA L", "SEJA A = 1", "@Fim do Caminho", "SEJA B = 1"},
       ScriptRunOk, 6, {{"A", ""}, {"B", "1"}}},
      {"DESVIA @ with a blank", {"DESVIA @fim do caminho", "@fim do caminho"},
       ScriptCommandFailed, 1, {}},
      {"DESVIA to a missing label", {"DESVIA @nada"}, ScriptCommandFailed, 1, {}},
      {"DESVIA alone", {"DESVIA"}, ScriptCommandFailed, 1, {}},
      {"DESVIA with text after the operand", {"DESVIA \"fim\" x", "@fim"},
       ScriptCommandFailed, 1, {}},
      {"DESVIA backwards is a loop",
       {"@volta", "SOMA I 1", "SE I < 3 DESVIA @volta"}, ScriptRunOk, 4, {{"I", "3"}}},
      {"CHAMA and RETORNA",
       {"CHAMA @sub", "CHAMA \"SUB\"", "TERMINA", "@sub", "CONCATENA S \"x\"", "RETORNA"},
       ScriptRunOk, 3, {{"S", "xx"}}},
      {"CHAMA @ with a blank", {"CHAMA @a b", "@a b"}, ScriptCommandFailed, 1, {}},
      {"CHAMA a missing label", {"CHAMA @nada"}, ScriptCommandFailed, 1, {}},
      {"RETORNA without CHAMA", {"SEJA A = 1", "RETORNA"}, ScriptCommandFailed, 2, {},
       {"Retorno sem chamada"}},
      {"RETORNA takes no argument", {"CHAMA @s", "@s", "RETORNA 1"}, ScriptCommandFailed, 3, {}},
      {"TERMINA", {"SEJA A = 1", "TERMINA MUDO", "SEJA B = 1"}, ScriptRunOk, 2,
       {{"A", "1"}, {"B", ""}}},
      {"CHAMA REMOTO without a host", {"CHAMA REMOTO \"1\" R"}, ScriptCommandFailed, 1, {}},
  };
  // The trace is emptied and the interpreter reset before each case, so variables, call frames and
  // messages from one case cannot reach the next.
  for (const RunCase& c : cases) {
    root.Write("trace.txt", "");
    ResetScriptInterpreter();
    int last = -1;
    EXPECT_EQ(Run(c.lines, last), c.result) << c.name;
    EXPECT_EQ(last, c.lastLine) << c.name;
    // Only the listed names are checked; an expected "" means the variable was never set, which is
    // how skipped lines are proven skipped.
    for (const auto& [name, value] : c.vars) EXPECT_EQ(Var(name), value) << c.name << " " << name;
    EXPECT_EQ(Said(), c.said) << c.name;
  }
}

TEST_F(FlowTest, TwentyCallsDeepAndNoDeeper) {
  int last;
  ASSERT_EQ(Run({"@sub", "SOMA N 1", "CHAMA @sub"}, last), ScriptCommandFailed);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(Var("N"), "21");
  EXPECT_EQ(Said(), std::vector<std::string>{"Muitas chamadas sem retorno"});
  // Twenty calls and twenty returns are fine.
  ResetScriptInterpreter();
  root.Write("trace.txt", "");
  ASSERT_EQ(Run({"CHAMA @sub", "TERMINA", "@sub", "SOMA N 1", "SE N < 20 CHAMA @sub", "SOMA R 1",
                 "RETORNA"},
                last),
            ScriptRunOk);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(Var("R"), "20");
}

TEST_F(FlowTest, DesviaScriptRunsAnotherFile) {
  Script({"SEJA B = 1", "@meio", "SEJA C = 1"}, "outro.pro");
  int last;
  // The jump does not come back: X stays empty, and last is 4, one past the three lines of the
  // other file.
  ASSERT_EQ(Run({"SEJA A = 1", "DESVIA SCRIPT \"c:\\outro.pro\"", "SEJA X = 1"}, last), ScriptRunOk);
  EXPECT_EQ(last, 4);
  // The four values are joined, so "111" holds only if A, B and C are each "1" and X is empty.
  EXPECT_EQ(Var("A") + Var("B") + Var("C") + Var("X"), "111");
  ResetScriptInterpreter();
  // With a label, the other file starts at @meio, so B stays empty; the call frame left open by
  // CHAMA does not make the run fail.
  ASSERT_EQ(Run({"CHAMA @s", "@s", "DESVIA SCRIPT \"c:\\outro.pro\" @MEIO"}, last), ScriptRunOk);
  EXPECT_EQ(Var("B") + Var("C"), "1");
  const struct {
    std::vector<std::string_view> lines;
    int lastLine;
  } failing[] = {
      {{"DESVIA SCRIPT \"c:\\nada.pro\""}, 0},
      {{"DESVIA SCRIPT \"c:\\nada.pro\" @s"}, 0},
      {{"DESVIA SCRIPTc:\\outro.pro"}, 1},
      {{"DESVIA SCRIPT"}, 1},
  };
  for (const auto& f : failing) {
    ResetScriptInterpreter();
    ASSERT_EQ(Run(f.lines, last), ScriptCommandFailed) << f.lines[0];
    EXPECT_EQ(last, f.lastLine) << f.lines[0];
  }
  // A label the new script lacks fails after the load.
  ASSERT_EQ(Run({"DESVIA SCRIPT \"c:\\outro.pro\" @nada"}, last), ScriptCommandFailed);
  // A script that cannot be loaded leaves the running one, whose label is then taken.
  for (std::string_view jump : {"desvia script \"naoha.pro\" @alvo",
                                "DESVIA SCRIPT \"c:\\nada.pro\" \"alvo\""}) {
    ResetScriptInterpreter();
    ASSERT_EQ(Run({"SEJA A = 1", jump, "SEJA X = 1", "@alvo", "SEJA C = 1"}, last),
              ScriptRunOk)
        << jump;
    EXPECT_EQ(Var("A") + Var("X") + Var("C"), "11") << jump;
    EXPECT_EQ(last, 6) << jump;
  }
}

// Holds the request and the reply as the host received them, joined by "|", from the last host
// call.
std::string gLastRequest;

// The host records its inputs, sets LUGAR so the script can read what the host changed, and
// replaces the reply with "$OK$".
void Host(const std::string& Request, std::string& Reply) {
  gLastRequest = Request + "|" + Reply;
  SetScriptVariable("LUGAR", "Sala " + Request);
  Reply = "$OK$";
}

TEST_F(FlowTest, ChamaRemotoAsksTheHost) {
  int last;
  // R starts as "velho" and must become "$OK$", so the reply lands in the named variable; L must
  // read the LUGAR the host set during the first call; F copies R after the second call, which
  // names no variable.
  ASSERT_EQ(RunScriptWithHost(Script({"SEJA R = \"velho\"", "CHAMA REMOTO \"3\" R",
                                      "SEJA L = $lugar", "chama remoto (1 + 1)", "SEJA F = R"}),
                              Host, last),
            ScriptRunOk);
  // Only the second call is recorded: its request evaluates (1 + 1) to "2", and the reply it hands
  // in is empty.
  EXPECT_EQ(gLastRequest, "2|");
  EXPECT_EQ(Var("R"), "$OK$");
  EXPECT_EQ(Var("L"), "Sala 3");
  EXPECT_EQ(Var("F"), "$OK$");
  // A missing request, text after the target, and a target that is not a variable each fail.
  for (std::string_view bad : {"CHAMA REMOTO", "CHAMA REMOTO \"1\" R x", "CHAMA REMOTO \"1\" 5"}) {
    EXPECT_EQ(RunScriptWithHost(Script({bad}), Host, last), ScriptCommandFailed) << bad;
  }
  // The host is installed only for its run.
  EXPECT_EQ(Run({"CHAMA REMOTO \"1\""}, last), ScriptCommandFailed);
}

TEST_F(FlowTest, ExecutaStartsAProgramAndWaitsForTheReturn) {
  // Writes the INI key TEMPOESPERAPROGVOLTAR as 0 before the run.
  root.Write("c/windows/HALVUM.INI", "[HALVUM]\nTEMPOESPERAPROGVOLTAR=0\n");
  int polls = 0;
  // The idle task counts polls while the run waits, posting a focus loss on the fifth poll and a
  // focus gain on the eighth.
  messages::AddIdleTask([&polls] {
    if (++polls == 5) messages::Post(messages::WM_KILLFOCUS);
    if (polls == 8) messages::Post(messages::WM_SETFOCUS);
  });
  int last;
  // The first operand uses doubled quotes to embed a quoted path; the trace must show those quotes
  // dropped and the double blank before b kept. The other two end in "&", with and without a blank
  // before it.
  ASSERT_EQ(Run({"EXECUTA \"\"\"c:\\meus progs\\p.exe\"\" -a  b\"", "EXECUTA \"notepad x.txt\" &",
                 "EXECUTA \"prog\"&", "SEJA A = 1"},
                last),
            ScriptRunOk);
  // At least eight polls means the run was still waiting when the focus came back.
  EXPECT_GE(polls, 8);
  std::vector<std::string> launched;
  std::istringstream in(root.Read("trace.txt"));
  // Only lines beginning "launch " are kept, one for each program started.
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("launch ")) launched.push_back(line);
  const std::vector<std::string> expected = {"launch c:\\meus progs\\p.exe -a  b",
                                             "launch notepad x.txt", "launch prog"};
  EXPECT_EQ(launched, expected);
  // No operand, text after the operand, and an "&" with no operand each fail.
  for (std::string_view bad : {"EXECUTA", "EXECUTA \"p\" x", "EXECUTA &"})
    EXPECT_EQ(Run({bad}, last), ScriptCommandFailed) << bad;
}

}  // namespace
