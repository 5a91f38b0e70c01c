// Values and texts: SEJA and its functions, the integer commands and the text commands, with
// their error cases.
#include "script/script_fixture.h"

#include <map>
#include <random>

namespace {

using namespace krscript;
using scripttest::ScriptTest;

struct Case {
  const char* line;    // UTF-8; A holds "abcdef", N "10", X "um dois  tres", P "c" before it
  bool ok;
  const char* target;  // the variable looked at afterwards (letter or $NAME)
  const char* value;   // UTF-8
};

class ValueTest : public ScriptTest {
 protected:
  static std::string Var(const std::string& name) {
    if (name[0] == '$') return GetScriptVariable(name.substr(1));
    return detail::ScriptVariable(static_cast<uint8_t>(name[0]));
  }
  void Check(const Case& c) {
    ResetScriptInterpreter();
    detail::ScriptVariable('A') = "abcdef";
    detail::ScriptVariable('N') = "10";
    detail::ScriptVariable('X') = "um dois  tres";
    detail::ScriptVariable('P') = "c";
    int last;
    EXPECT_EQ(Run({c.line}, last), c.ok ? ScriptRunOk : ScriptCommandFailed) << c.line;
    EXPECT_EQ(text::Cp1252ToUtf8(Var(c.target)), c.value) << c.line;
  }
};

TEST_F(ValueTest, Seja) {
  const Case cases[] = {
      {"SEJA B = 5", true, "B", "5"},
      {"SEJA B 5", true, "B", "5"},
      {"seja $Nome = \"Ana \"\"B\"\"\"", true, "$NOME", "Ana \"B\""},
      {"SEJA B = A", true, "B", "abcdef"},
      {"SEJA B = 007", true, "B", "007"},
      {"SEJA B = (N * 2 + 1)", true, "B", "21"},
      {"SEJA B = \"um\" \"dois\"", false, "B", "um"},
      {"SEJA B =", false, "B", ""},
      {"SEJA B", false, "B", ""},
      {"SEJA 5 = 1", false, "B", ""},
      {"SEJA B = \"DATA\"", true, "B", "DATA"},
      {"SEJA B = TAMANHO A", true, "B", "6"},
      {"SEJA B TAMANHO \"\"", true, "B", "0"},
      {"SEJA B = MAIUSC \"ação\"", true, "B", "AÇÃO"},
      {"SEJA B = TRIM \"  x y  \"", true, "B", "x y"},
      {"SEJA B = POS P \"abcabc\"", true, "B", "3"},
      {"SEJA B = POS \"z\" A", true, "B", "0"},
      {"SEJA B = POS \"\" A", true, "B", "0"},
      {"SEJA B = PALAVRA 2 X", true, "B", "dois"},
      {"SEJA B = PALAVRA 3 X", true, "B", "tres"},
      {"SEJA B = PALAVRA 4 X", true, "B", ""},
      {"SEJA B = PALAVRA 1 X", true, "B", "um"},
      {"SEJA B = PALAVRA 0 X", false, "B", ""},
      // The words after the text's last are all empty, and looking for them stops there: two
      // thousand passes, each of which would otherwise step two thousand million times over
      // the empty rest, an hour in all.
      {"SEJA B = 1\nREPETE I 2000\nSEJA B = PALAVRA 2147483647 X\nFIM REPETE", true, "B", ""},
      {"SEJA B = PALAVRA \"x\" X", false, "B", ""},
      {"SEJA B = RAND 1", true, "B", "0"},
      {"SEJA B = RAND 0", true, "B", "0"},
      {"SEJA B = RAND \"x\"", false, "B", ""},
      {"SEJA B = TAMANHO A A", false, "B", ""},
      {"SEJA B = POS P", false, "B", ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(ValueTest, RandDrawsFromTheSharedGenerator) {
  krrandom::ResetForTests();
  std::vector<int32_t> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(krrandom::Random(1000));
  krrandom::ResetForTests();
  int last;
  ASSERT_EQ(Run({"REPETE I 5", "SEJA B = RAND 1000", "CONCATENA S B", "CONCATENA S \",\"",
                 "FIM REPETE"},
                last),
            ScriptRunOk);
  std::string joined;
  for (int32_t v : expected) joined += std::to_string(v) + ",";
  EXPECT_EQ(Var("S"), joined);
}

TEST_F(ValueTest, Arithmetic) {
  const Case cases[] = {
      {"SOMA N 5", true, "N", "15"},
      {"SOMA N -15", true, "N", "-5"},
      {"SOMA A 5", true, "A", "abcdef5"},
      {"SOMA E 5", true, "E", "5"},
      {"SOMA X 1 e mais", true, "X", "um dois  tres1"},
      {"SOMA N \"x\"", false, "N", "10"},
      {"SOMA N", false, "N", "10"},
      {"SEJA B = \"x9\"\nSOMA B 1", true, "B", "x10"},
      {"SEJA B = \"a-3\"\nSOMA B 5", true, "B", "a2"},
      {"SEJA B = \"a-\"\nSOMA B 5", true, "B", "a5"},
      {"SEJA B = 2147483647\nSOMA B 1", true, "B", "-2147483648"},
      {"SUBTRAI N 3", true, "N", "7"},
      {"SUBTRAI N 3 x", false, "N", "7"},
      {"SUBTRAI E 3", false, "E", ""},
      {"SUBTRAI A 3", false, "A", "abcdef"},
      {"SUBTRAI N \"x\"", false, "N", "10"},
      {"MULTIPLICA N -3", true, "N", "-30"},
      {"SEJA B = 65536\nMULTIPLICA B 65536", true, "B", "0"},
      {"SEJA B = 7\nDIVIDE B -2", true, "B", "-3"},
      {"SEJA B = -7\nDIVIDE B 2", true, "B", "-3"},
      {"SEJA B = -2147483648\nDIVIDE B -1", true, "B", "-2147483648"},
      {"DIVIDE N 0", false, "N", "10"},
      {"SEJA B = \" 12\"\nSUBTRAI B 2", true, "B", "10"},
      {"SEJA B = \"12 \"\nSUBTRAI B 2", false, "B", "12 "},
      {"SEJA B = \"$1F\"\nSUBTRAI B 1", true, "B", "30"},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(ValueTest, DivisionByZeroIsSaid) {
  int last;
  ASSERT_EQ(Run({"SEJA B = 7", "DIVIDE B 0"}, last), ScriptCommandFailed);
  EXPECT_EQ(Said(), std::vector<std::string>{"Divisão por zero"});
}

TEST_F(ValueTest, Texts) {
  const Case cases[] = {
      {"CONCATENA A \"gh\"", true, "A", "abcdefgh"},
      {"CONCATENA A N", true, "A", "abcdef10"},
      {"CONCATENA A \"g\" \"h\"", false, "A", "abcdef"},
      {"CONCATENA A", false, "A", "abcdef"},
      {"COPIA B A 2 3", true, "B", "bc"},
      {"COPIA B A 0 2", true, "B", "abc"},
      {"COPIA B A -5 2", true, "B", "abcdef"},
      {"COPIA B A 4 2", true, "B", ""},
      {"COPIA B A 5 99", true, "B", "ef"},
      {"COPIA B A 7 9", true, "B", ""},
      {"COPIA A A 2 2", true, "A", "b"},
      {"COPIA B A 2 3 resto", true, "B", "bc"},
      {"COPIA B A \"x\" 3", false, "B", ""},
      {"COPIA B A 2", false, "B", ""},
      {"COPIA B 5 1 2", false, "B", ""},
      {"SUBSTITUI A \"cd\" \"X\"", true, "A", "abXef"},
      {"SEJA B = \"aba\"\nSUBSTITUI B \"a\" \"aa\"", true, "B", "aabaa"},
      {"SEJA B = \"aaa\"\nSUBSTITUI B \"aa\" \"b\"", true, "B", "ab"},
      // The scan goes on in the changed text: each match takes in the new text before it.
      {"SEJA B = \"aaaab\"\nSUBSTITUI B \"ab\" \"b\"", true, "B", "b"},
      {"SEJA B = \"aab\"\nSUBSTITUI B \"ab\" \"\"", true, "B", "a"},
      {"SEJA B = \"ab\"\nSUBSTITUI B \"\" \"-\"", true, "B", "-a-b-"},
      {"SUBSTITUI A \"CD\" \"X\"", true, "A", "abcdef"},
      {"SUBSTITUI A \"abcdefg\" \"X\"", true, "A", "abcdef"},
      {"SUBSTITUI A \"c\"", false, "A", "abcdef"},
  };
  for (const Case& c : cases) Check(c);
}

struct TClock {
  uint16_t year, month, day, weekday, hour, minute, second, hundredths;
  static TClock Now() {
    TClock c;
    KrCrt::GetTodayDate(c.year, c.month, c.day, c.weekday);
    KrCrt::GetNowTime(c.hour, c.minute, c.second, c.hundredths);
    return c;
  }
  std::string Date() const {
    char out[32];
    std::snprintf(out, sizeof out, "%02u/%02u/%u", day, month, year);
    return out;
  }
  std::string Time() const {
    char out[32];
    std::snprintf(out, sizeof out, "%02u:%02u:%02u", hour, minute, second);
    return out;
  }
};

// The clock words against the console's date and time (the run lies between two readings);
// TEMPO counts from the reset's base.
TEST_F(ValueTest, ClockWords) {
  // The fixture resets the clock below the interpreter after the interpreter took its base;
  // take the base again from the clock TEMPO reads.
  ResetScriptInterpreter();
  int last;
  const TClock before = TClock::Now();
  ASSERT_EQ(Run({"SEJA D = DATA", "SEJA H = hora", "SEJA W = dia", "SEJA T = TEMPO"}, last),
            ScriptRunOk);
  const TClock after = TClock::Now();
  EXPECT_TRUE(Var("D") == before.Date() || Var("D") == after.Date()) << Var("D");
  EXPECT_TRUE(Var("H") == before.Time() || Var("H") == after.Time()) << Var("H");
  const char* names[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
  EXPECT_TRUE(text::Cp1252ToUtf8(Var("W")) == names[before.weekday] ||
              text::Cp1252ToUtf8(Var("W")) == names[after.weekday]);
  int32_t elapsed;
  ASSERT_TRUE(detail::IsIntegerText(Var("T"), elapsed));
  EXPECT_GE(elapsed, 0);
  EXPECT_LT(elapsed, 6000);
  // A base taken yesterday at 23:00 keeps counting across midnight.
  const TClock now = TClock::Now();
  detail::SetScriptClockBaseForTests({(now.weekday + 6) % 7, 23 * 3600 * 100});
  ASSERT_EQ(Run({"SEJA T = TEMPO"}, last), ScriptRunOk);
  const TClock later = TClock::Now();  // a loaded machine may take long over the run
  ASSERT_TRUE(detail::IsIntegerText(Var("T"), elapsed));
  auto sinceBase = [](const TClock& c) {
    return ((c.hour + 1) * 3600 + c.minute * 60 + c.second) * 100 + c.hundredths;
  };
  EXPECT_GE(elapsed, sinceBase(now));
  EXPECT_LE(elapsed, sinceBase(later));
}

// SUBSTITUI as the language describes it: in place, from the end, the scan going on one
// position before each replacement in the changed text.
std::string ReplacedInPlace(std::string T, const std::string& Old, const std::string& New) {
  if (Old.size() > T.size()) return T;
  for (std::size_t p = T.size() - Old.size() + 1; p-- > 0;)
    if (T.compare(p, Old.size(), Old) == 0) T.replace(p, Old.size(), New);
  return T;
}

TEST_F(ValueTest, SubstituiMatchesTheInPlaceScanOnEveryShortText) {
  std::mt19937 random(51);
  auto word = [&](std::size_t most) {
    std::string w(random() % (most + 1), 'a');
    for (char& c : w) c = "ab"[random() % 2];
    return w;
  };
  for (int i = 0; i < 5000; ++i) {
    const std::string t = word(12), old = word(3), replacement = word(4);
    detail::ScriptVariable('T') = t;
    SetScriptVariable("O", old);
    SetScriptVariable("N", replacement);
    ASSERT_TRUE(detail::CmdReplace("T $O $N"));
    ASSERT_EQ(Var("T"), ReplacedInPlace(t, old, replacement))
        << t << " / " << old << " / " << replacement;
  }
}

// A text may not grow past the bound: the command that would pass it fails, says why, and
// leaves its variable as it was; one at the bound is still made.
TEST_F(ValueTest, NoCommandMakesATextLongerThanTheBound) {
  const std::string full(detail::MaxTextValue, 'x');
  const std::string ending9 = std::string(detail::MaxTextValue - 1, 'x') + "9";
  struct Bounded {
    const char* line;
    std::string before;  // of A
  };
  const Bounded cases[] = {
      {"CONCATENA A \"y\"", full},
      {"CONCATENA A A", std::string(detail::MaxTextValue / 2 + 1, 'x')},
      {"SOMA A 1", ending9},
      {"SUBSTITUI A \"x\" \"xy\"", full.substr(1)},
      {"SUBSTITUI A \"\" \"y\"", full.substr(1)},
      {"ESCREVE A \"y\"", full},
      {"FALA A A", full},
  };
  int last;
  for (const Bounded& c : cases) {
    root.Write("trace.txt", "");
    detail::ScriptVariable('A') = c.before;
    EXPECT_EQ(Run({c.line}, last), ScriptCommandFailed) << c.line;
    EXPECT_EQ(Var("A"), c.before) << c.line;
    EXPECT_NE(root.Read("trace.txt").find(" characters is longer than 1048576"),
              std::string::npos) << c.line;
    EXPECT_TRUE(Said().empty()) << c.line;
  }
  detail::ScriptVariable('A') = full.substr(1);
  ASSERT_EQ(Run({"CONCATENA A \"y\"", "SUBSTITUI A \"y\" \"z\"", "SEJA B = A"}, last),
            ScriptRunOk);
  EXPECT_EQ(Var("B"), full.substr(1) + "z");
  EXPECT_EQ(Row(1), "");  // the refused ESCREVE wrote nothing
}

// The scan costs a step or two a character however long the old text is; only a replacement
// that keeps matching into what it put in, hundreds of thousands of times over, is refused.
TEST_F(ValueTest, SubstituiIsBoundedInItsSteps) {
  int last;
  detail::ScriptVariable('A') = std::string(detail::MaxTextValue, 'a');
  SetScriptVariable("O", "b" + std::string(100000, 'a'));
  ASSERT_EQ(Run({"SUBSTITUI A $O \"c\"", "SEJA P = POS $O A"}, last), ScriptRunOk);
  EXPECT_EQ(Var("A"), std::string(detail::MaxTextValue, 'a'));
  EXPECT_EQ(Var("P"), "0");
  // Each replacement ends where the next begins: a thousand steps for each.
  const std::string b(999, 'b');
  detail::ScriptVariable('A') = std::string(20000, 'a') + b;
  SetScriptVariable("O", "a" + b);
  SetScriptVariable("N", b);
  EXPECT_EQ(Run({"SUBSTITUI A $O $N"}, last), ScriptCommandFailed);
  EXPECT_NE(root.Read("trace.txt").find("diag script line 1: the replacement takes more than"),
            std::string::npos);
  detail::ScriptVariable('A') = std::string(1000, 'a') + b;
  ASSERT_EQ(Run({"SUBSTITUI A $O $N"}, last), ScriptRunOk);
  EXPECT_EQ(Var("A"), b);
}

// A long part that almost matches at every place is found in time linear in the lengths.
TEST_F(ValueTest, SearchesForALongText) {
  const std::string a(400000, 'a');
  detail::ScriptVariable('X') = a + "b" + a;
  SetScriptVariable("P", std::string(200000, 'a') + "b");
  int last;
  ASSERT_EQ(Run({"SEJA R = POS $P X", "SE X *=* $P SEJA C = 1", "SE X *= $P SEJA E = 1",
                 "SE X =* $P SEJA S = 1"},
                last),
            ScriptRunOk);
  EXPECT_EQ(Var("R"), "200001");
  EXPECT_EQ(Var("C"), "1");
  EXPECT_EQ(Var("E"), "");
  EXPECT_EQ(Var("S"), "");
}

}  // namespace
