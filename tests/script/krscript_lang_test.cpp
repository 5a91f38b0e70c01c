// The language: integer texts, operands, variable and channel references, expressions with
// their recovery rules, the trailing "&", the variable table, loading and labels.
#include <climits>

#include "script/script_fixture.h"

namespace {

using namespace krscript::detail;
using scripttest::ScriptTest;

// Converts a UTF-8 literal to the code page, the form in which the script functions are tested
// here.
std::string W(std::string_view utf8) { return text::Utf8ToCp1252(utf8); }

// ---- integer texts ----

TEST(IntegerText, Rule) {
  struct Case {
    const char* text;
    bool integer;
    int32_t value;
  };
  // Blanks may lead but not trail, and a tab is not a blank; hexadecimal takes a "$", "x", "X" or
  // "0x" prefix, but not "0X"; the sign comes before the prefix, and the range is checked after
  // the sign, so "-$80000000" is INT32_MIN while "$80000000" is refused.
  const Case cases[] = {
      {"12", true, 12},         {" 12", true, 12},          {"  -7", true, -7},
      {"+7", true, 7},          {"-0", true, 0},            {"007", true, 7},
      {"$ff", true, 255},       {"x1A", true, 26},          {"X1a", true, 26},
      {"0x10", true, 16},       {"-$10", true, -16},        {"-x7fffffff", true, -INT32_MAX},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
      {"$7FFFFFFF", true, INT32_MAX},  {"-$80000000", true, INT32_MIN},
      {"$FFFFFFFF", false, 0},  {"$80000000", false, 0},   {"-$80000001", false, 0},
      {"-$FFFFFFFF", false, 0}, {"0X10", false, 0},        {"-0X10", false, 0},
      {"0x", false, 0},         {"$-1", false, 0},
      {"12 ", false, 0},        {"", false, 0},             {" ", false, 0},
      {"2147483648", false, 0}, {"-2147483649", false, 0},  {"$100000000", false, 0},
      {"1a", false, 0},         {"-", false, 0},            {"$", false, 0},
      {"\t12", false, 0},       {"1 2", false, 0},          {"--1", false, 0},
  };
  for (const Case& c : cases) {
    // The value starts at a sentinel and is compared only for accepted texts.
    int32_t value = 12345;
    EXPECT_EQ(IsIntegerText(c.text, value), c.integer) << c.text;
    if (c.integer) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(IntegerText, DecimalForm) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(-5), "-5");
  EXPECT_EQ(IntegerText(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntegerText(INT32_MAX), "2147483647");
}

TEST(IntegerText, ArithmeticWrapsAt32Bits) {
  EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(WrapSub(INT32_MIN, 1), INT32_MAX);
  // 65536 times 65536 is 2^32, which wraps to 0 in 32 bits.
  EXPECT_EQ(WrapMul(65536, 65536), 0);
  EXPECT_EQ(WrapMul(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(WrapNeg(INT32_MIN), INT32_MIN);
  EXPECT_EQ(WrapDiv(INT32_MIN, -1), INT32_MIN);
  // Division truncates toward zero: 7 / -2 gives -3, not -4.
  EXPECT_EQ(WrapDiv(7, -2), -3);
  EXPECT_EQ(WrapDiv(-7, 2), -3);
}

// ---- operands ----

// Reads operands until one fails, as the commands that take a list of them do; the values
// are joined with "|" so that the split between operands shows.
std::string ReadOperands(std::string_view args, std::string* rest = nullptr) {
  std::string joined, value;
  bool first = true;
  // ParseOperand consumes each operand from args, so the loop ends at the first text that is not
  // an operand, leaving it in args.
  while (ParseOperand(args, value)) {
    joined += (first ? "" : "|") + value;
    first = false;
  }
  // The unread text is reported so that a case can show where parsing stopped.
  if (rest) *rest = args;
  return first ? "<none>" : joined;
}

class OperandTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Letter X holds "3" and named $X holds "5", so a case can show which of the two an operand
    // reads.
    ScriptVariable('A') = "va";
    ScriptVariable('B') = "vb";
    ScriptVariable('C') = "vc";
    ScriptVariable('X') = "3";
    krscript::SetScriptVariable("NOME", "Ana");
    krscript::SetScriptVariable("X", "5");
  }
};

TEST_F(OperandTest, Forms) {
  struct Case {
    const char* args;  // UTF-8
    const char* values;
    const char* rest;
  };
  // Letters are read one at a time, so "AB" gives two operands; digits run together; "-12x" splits
  // into -12 and letter X; a doubled quote inside quotes is one quote; an unclosed quote runs to
  // the end; "( x*x )" uses letter X, giving 9; a parenthesis that fails leaves its text unread.
  const Case cases[] = {
      {"A B", "va|vb", ""},
      {"AB", "va|vb", ""},
      {"12abc", "12|va|vb|vc", ""},
      {"a  \"x\" b", "va|x|vb", ""},
      {"007", "007", ""},
      {"-", "-", ""},
      {"-12x", "-12|3", ""},
      {"1-2", "1|-2", ""},
      {"\"a\"\"b\"", "a\"b", ""},
      {"\"\"", "", ""},
      {"\"abc", "abc", ""},
      {"\"a b\"c", "a b|vc", ""},
      {"$nome$NOME", "Ana|Ana", ""},
      {"$nome_x", "", ""},
      {"(2 * (3 + 4)) A", "14|va", ""},
      {"(7 / -2)", "-3", ""},
      {"(2147483647 + 1)", "-2147483648", ""},
      {"( x*x )", "9", ""},
      {"(2 + ))", "2", ")"},
      {"(2", "<none>", "(2"},
      {"(", "<none>", "("},
      {"($X_1)", "<none>", "($X_1)"},
      {"A (2", "va", "(2"},
      {"A ; B", "va", "; B"},
      {"é", "<none>", "é"},
      {"$", "<none>", "$"},
      {"", "<none>", ""},
  };
  for (const Case& c : cases) {
    // Both the input and the expected rest are converted, since "é" must be compared as code page
    // text.
    std::string args = W(c.args), rest;
    std::string values = ReadOperands(args, &rest);
    EXPECT_EQ(values, c.values) << c.args;
    EXPECT_EQ(rest, W(c.rest)) << c.args;
  }
  // An operand naming a new variable adds it, empty.
  EXPECT_EQ(krscript::GetScriptVariable("NOME_X"), "");
}

TEST_F(OperandTest, NamesIgnoreCase) {
  std::string value;
  std::string_view args = "$x_1";
  uint8_t lower, upper;
  // Both spellings must resolve to the same slot, and a value written there must be found through
  // a lower-case name.
  ASSERT_TRUE(ParseVariableRef(args, lower));
  args = "$X_1";
  ASSERT_TRUE(ParseVariableRef(args, upper));
  EXPECT_EQ(lower, upper);
  ScriptVariable(lower) = "1";
  EXPECT_EQ(krscript::GetScriptVariable("x_1"), "1");
}

// ---- target variable and channel references ----

TEST_F(ScriptTest, VariableReferences) {
  struct Case {
    const char* args;
    bool ok;
    // Named slots are assigned as names are met, so only the bound below is checked.
    int slot;  // 0: a named variable
    const char* rest;
  };
  // A letter reference may be followed by "_" or an operator but not by a letter or digit, so "AB"
  // and "a1" fail; blanks are skipped before a reference and after it; "$" must be followed at
  // once by a name.
  const Case cases[] = {
      {"  A = 1", true, 'A', "= 1"}, {"z", true, 'Z', ""},       {"a_b", true, 'A', "_b"},
      {"a+1", true, 'A', "+1"},      {"$soma  x", true, 0, "x"}, {"AB", false, 0, ""},
      {"a1", false, 0, ""},          {"1", false, 0, ""},        {"$", false, 0, ""},
      {"$ x", false, 0, ""},         {"", false, 0, ""},         {"\"a\"", false, 0, ""},
  };
  for (const Case& c : cases) {
    std::string_view rest = c.args;
    uint8_t slot = 0;
    ASSERT_EQ(ParseVariableRef(rest, slot), c.ok) << c.args;
    if (!c.ok) continue;
    if (c.slot) {
      EXPECT_EQ(slot, c.slot) << c.args;
    } else {
      EXPECT_GE(slot, FirstNamedSlot) << c.args;
    }
    EXPECT_EQ(rest, c.rest) << c.args;
  }
  // A slot taken through a lower-case reference must be readable under the upper-case name.
  std::string_view rest = "$soma";
  uint8_t slot;
  ASSERT_TRUE(ParseVariableRef(rest, slot));
  ScriptVariable(slot) = "9";
  EXPECT_EQ(krscript::GetScriptVariable("SOMA"), "9");
}

TEST(ChannelReference, Forms) {
  struct Case {
    const char* args;
    bool ok;
    char channel;
    const char* rest;
  };
  // A channel is "#" and exactly one digit, which must be followed by the end or by blanks;
  // "#1\tx" fails, so a tab does not count as a separator.
  const Case cases[] = {
      {"#1", true, '1', ""},      {"  #0   linha", true, '0', "linha"},
      {"#9 #2", true, '9', "#2"}, {"#1A", false, 0, ""},
      {"#12", false, 0, ""},      {"#", false, 0, ""},
      {"#a", false, 0, ""},       {"1", false, 0, ""},
      {"#1\tx", false, 0, ""},
  };
  for (const Case& c : cases) {
    std::string_view rest = c.args;
    char channel = 0;
    ASSERT_EQ(ParseChannelRef(rest, channel), c.ok) << c.args;
    if (!c.ok) continue;
    EXPECT_EQ(channel, c.channel) << c.args;
    EXPECT_EQ(rest, c.rest) << c.args;
  }
}

// ---- expressions ----

class ExpressionTest : public ScriptTest {};

TEST_F(ExpressionTest, GrammarAndRecovery) {
  ScriptVariable('A') = "6";
  ScriptVariable('B') = "abc";
  // N has a leading blank, which integer texts allow, and M a trailing blank, which they refuse; H
  // holds hexadecimal.
  krscript::SetScriptVariable("N", " 12");
  krscript::SetScriptVariable("M", "12 ");
  krscript::SetScriptVariable("H", "$1F");
  krscript::SetScriptVariable("X", "5");
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
    const char* rest;
  };
  // Integer literals wrap to 32 bits (4294967297 gives 1); an operator with nothing after it
  // before ")" or the end is dropped; "1 + (2" gives 1 and consumes everything; a variable that is
  // not an integer ends the expression after what was read, so "A+b" gives 6 and leaves "b", but
  // "b" alone fails; "$X_1" reads $X and stops at "_".
  const Case cases[] = {
      {"7 / -2", true, -3, ""},
      {"-7 / 2", true, -3, ""},
      {"2147483647 + 1", true, INT32_MIN, ""},
      {"2 * (3 + 4)", true, 14, ""},
      {"2 + 3 * 4", true, 14, ""},
      {"1 - 2 - 3", true, -4, ""},
      {"64 / 4 / 2", true, 8, ""},
      {"- - 5", true, 5, ""},
      {"-2147483648 / -1", true, INT32_MIN, ""},
      {"4294967297", true, 1, ""},
      {"2147483648", true, INT32_MIN, ""},
      {"65536 * 65536", true, 0, ""},
      {"2 * + 3", true, 5, ""},
      {"2 + )", true, 2, ")"},
      {"2 * )", true, 2, ")"},
      {"2 * - )", true, 2, ")"},
      {"1 + (2", true, 1, ""},
      {"3 4", true, 3, "4"},
      {"3)  x", true, 3, ")  x"},
      {"a*a-a", true, 30, ""},
      {"A+b", true, 6, "b"},
      {"$N + 1", true, 13, ""},
      {"$h", true, 31, ""},
      {"$X_1", true, 5, "_1"},
      {"2 * * 3", false, 0, ""},
      {"2 + + 3", false, 0, ""},
      {"2 / * 3", false, 0, ""},
      {"$M + 1", false, 0, ""},
      {"(1", false, 0, ""},
      {")", false, 0, ""},
      {"", false, 0, ""},
      {"   ", false, 0, ""},
      {"b", false, 0, ""},
      {"$", false, 0, ""},
      {"#", false, 0, ""},
  };
  for (const Case& c : cases) {
    std::string_view textv = c.text;
    int32_t value = 999;
    ASSERT_EQ(EvaluateIntExpr(textv, value), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(textv, c.rest) << c.text;
  }
  // None of these cases, including the failures, may show a message.
  EXPECT_TRUE(Said().empty());
}

TEST_F(ExpressionTest, ANameMetOnlyInsideAnExpressionIsAdded) {
  std::string_view expr = "$PRIMEIRO + 1";
  int32_t value;
  // $PRIMEIRO holds the empty value, so the expression fails, yet its name takes a slot; $SEGUNDO
  // then lands one slot later.
  EXPECT_FALSE(EvaluateIntExpr(expr, value));
  std::string_view ref = "$SEGUNDO";
  uint8_t slot;
  ASSERT_TRUE(ParseVariableRef(ref, slot));
  EXPECT_EQ(slot, FirstNamedSlot + 1);
}

TEST_F(ExpressionTest, NestingDeeperThanTwoHundredFailsTheWholeExpression) {
  auto nested = [](int depth, const std::string& inside) {
    return std::string(std::size_t(depth), '(') + inside + std::string(std::size_t(depth), ')');
  };
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {nested(200, "7"), true},
      {std::string(200, '-') + "7", true},
      {nested(100, std::string(100, '-') + "7"), true},
      {nested(201, "7"), false},
      {"1 + " + nested(201, "7"), false},
      {"2 * " + std::string(150000, '-') + "7", false},
      {std::string(150000, '('), false},
  };
  for (const auto& c : cases) {
    std::string_view textv = c.text;
    int32_t value = 0;
    EXPECT_EQ(EvaluateIntExpr(textv, value), c.ok) << c.text.substr(0, 20);
    if (c.ok) {
      EXPECT_EQ(value, 7);
    }
  }
  // The outer parenthesis makes 301 levels, so the operand form fails too.
  std::string operand = "(" + nested(300, "1") + ")";
  std::string_view operandv = operand;
  std::string v;
  EXPECT_FALSE(ParseOperand(operandv, v));
}

TEST_F(ExpressionTest, DivisionByZeroFailsTheWholeExpression) {
  // Each expression divides by zero at a different depth, and each one must fail as a whole.
  for (const char* textc : {"1 / 0", "2 + 1 / 0", "2 * (4 / (1 - 1))", "(5/0) + 1"}) {
    std::string_view textv = textc;
    int32_t value;
    EXPECT_FALSE(EvaluateIntExpr(textv, value)) << textc;
  }
  // Each failure shows the message once, so four messages are expected, the last on row 1.
  EXPECT_EQ(Said(), std::vector<std::string>(4, "Divisão por zero"));
  EXPECT_EQ(Row(1), "Divisão por zero");
  std::string_view operand = "(1/0)";
  std::string v;
  EXPECT_FALSE(ParseOperand(operand, v));
}

// ---- the trailing "&" ----

TEST(TrailingAmpersand, OnlyTheLastCharacter) {
  struct Case {
    const char* args;
    bool taken;
    const char* rest;
  };
  // Only the final character counts: "a & b" is left alone, "a&&" loses one "&", and a blank
  // before the "&" is dropped with it.
  const Case cases[] = {
      {"musica.wav &", true, "musica.wav"}, {"\"texto&", true, "\"texto"},
      {"&", true, ""},                       {"a & b", false, "a & b"},
      {"a&&", true, "a&"},                   {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string_view args = c.args;
    EXPECT_EQ(TakeTrailingAmpersand(args), c.taken) << c.args;
    EXPECT_EQ(args, c.rest) << c.args;
  }
}

// ---- the variable table ----

TEST_F(ScriptTest, HostNamesAreKeptAsGivenAndFoundInAnyCase) {
  // The name is stored as given but found in any case, both by the host lookup and by a "$lugar"
  // operand.
  krscript::SetScriptVariable("Lugar", "Sala");
  EXPECT_EQ(krscript::GetScriptVariable("LUGAR"), "Sala");
  std::string_view args = "$lugar";
  std::string value;
  ASSERT_TRUE(ParseOperand(args, value));
  EXPECT_EQ(value, "Sala");
  // The host name A is $A, never the letter variable A.
  krscript::SetScriptVariable("A", "named");
  EXPECT_EQ(ScriptVariable('A'), "");
  args = "$a";
  ASSERT_TRUE(ParseOperand(args, value));
  EXPECT_EQ(value, "named");
}

TEST_F(ScriptTest, At101NamesTheTableIsFullAndNothingElseChanges) {
  // Reading 300 unknown names through the host lookup must not take slots, or the 101 names below
  // would not fit.
  for (int i = 0; i < 300; ++i) EXPECT_EQ(krscript::GetScriptVariable("G" + std::to_string(i)), "");
  ScriptVariable('Z') = "letter";
  // V1 to V101 fill the table; after that, setting a new name is dropped, and an operand, a
  // reference or an expression naming a new one each fail.
  for (int i = 1; i <= 101; ++i) krscript::SetScriptVariable("V" + std::to_string(i), std::to_string(i));
  krscript::SetScriptVariable("V102", "lost");
  EXPECT_EQ(krscript::GetScriptVariable("V102"), "");
  std::string_view args = "$V103";
  std::string value;
  EXPECT_FALSE(ParseOperand(args, value));
  uint8_t slot;
  args = "$V104";
  EXPECT_FALSE(ParseVariableRef(args, slot));
  std::string_view expr = "$V105";
  int32_t number;
  EXPECT_FALSE(EvaluateIntExpr(expr, number));
  // The names already stored keep their values, found in lower case, and the letter variable is
  // untouched.
  for (int i = 1; i <= 101; ++i)
    EXPECT_EQ(krscript::GetScriptVariable("v" + std::to_string(i)), std::to_string(i));
  EXPECT_EQ(ScriptVariable('Z'), "letter");
  args = "$V101";
  ASSERT_TRUE(ParseVariableRef(args, slot));
  // The 101st name sits in the last slot.
  EXPECT_EQ(slot, LastSlot);
}

// ---- loading and labels ----

TEST_F(ScriptTest, LoadingTrimsEveryLineAndKeepsTheRest) {
  // Lines mix CRLF and LF endings, leading blanks and a tab, an empty line, and no final newline;
  // each line is trimmed at both ends and the empty line is kept.
  root.Write("c/a.pro", W("  \tDEBUG NÃO \r\n\r\n* nota  \n@Início\r\nsem fim de linha"));
  ASSERT_TRUE(LoadScript("c:\\A.PRO"));
  ASSERT_EQ(ScriptLineCount(), 5);
  EXPECT_EQ(ScriptLine(1), W("DEBUG NÃO"));
  EXPECT_EQ(ScriptLine(2), "");
  EXPECT_EQ(ScriptLine(3), "* nota");
  EXPECT_EQ(ScriptLine(4), W("@Início"));
  EXPECT_EQ(ScriptLine(5), "sem fim de linha");
  // Line numbers start at 1, and numbers outside 1 to the count read as empty.
  EXPECT_EQ(ScriptLine(0), "");
  EXPECT_EQ(ScriptLine(6), "");
  // A file that cannot be opened leaves the table as it was.
  EXPECT_FALSE(LoadScript("c:\\nada.pro"));
  EXPECT_EQ(ScriptLineCount(), 5);
}

TEST_F(ScriptTest, AScriptSavedAsUtf8IsReadInTheCodePage) {
  // The first file holds a UTF-8 byte order mark and the UTF-8 spelling of the two lines in the
  // second file, which is written in the code page; both must load as the same code page lines.
  root.Write("c/u.pro", "\xEF\xBB\xBF@In\xC3\xAD" "cio\nseja $A = \"a\xC3\xA7\xC3\xA3o\"\n");
  root.Write("c/w.pro", W("@Início\r\nseja $A = \"ação\"\r\n"));
  for (const char* name : {"c:\\u.pro", "c:\\w.pro"}) {
    ASSERT_TRUE(LoadScript(name)) << name;
    ASSERT_EQ(ScriptLineCount(), 2) << name;
    EXPECT_EQ(ScriptLine(1), W("@Início")) << name;
    EXPECT_EQ(ScriptLine(2), W("seja $A = \"ação\"")) << name;
  }
}

TEST_F(ScriptTest, AScriptLongerThanTheTableIsRefusedWhole) {
  std::string lines;
  // Exactly MaxLines lines are accepted; one line more is refused as a whole and the table keeps
  // the previous script.
  for (std::size_t i = 0; i < files::kScriptFileBounds.MaxLines; ++i) lines += "RANDOMIZA\r\n";
  root.Write("c/full.pro", lines);
  root.Write("c/over.pro", lines + "* uma a mais\r\n");
  ASSERT_TRUE(LoadScript("c:\\full.pro"));
  EXPECT_EQ(static_cast<std::size_t>(ScriptLineCount()), files::kScriptFileBounds.MaxLines);
  EXPECT_FALSE(LoadScript("c:\\over.pro"));
  EXPECT_EQ(static_cast<std::size_t>(ScriptLineCount()), files::kScriptFileBounds.MaxLines);
  int last = -5;
  // RunScript reports the refused load and leaves last as it was.
  EXPECT_EQ(krscript::RunScript("c:\\over.pro", "", last), krscript::ScriptFileNotLoaded);
  EXPECT_EQ(last, -5);
}

// A script past one of its bounds (its size, a line, its lines) is refused as it is read, and
// so is one that cannot be read, each with the cause on standard error and in the trace; a
// missing one is refused without a word, since its callers say so.
TEST_F(ScriptTest, AScriptPastItsBoundsIsRefusedWithTheCause) {
  const std::string longest(files::kScriptFileBounds.MaxLineBytes, 'x');
  // "* " plus MaxLineBytes minus 2 characters makes a line of exactly MaxLineBytes bytes, which is
  // accepted; the second line of long.pro is two bytes over.
  root.Write("c/longest.pro", "* " + longest.substr(2) + "\r\nRANDOMIZA\r\n");
  ASSERT_TRUE(LoadScript("c:\\longest.pro"));
  EXPECT_EQ(ScriptLineCount(), 2);
  root.Write("c/long.pro", "RANDOMIZA\r\n* " + longest + "\r\n");
  std::string large;
  // Lines are added until the file is larger than MaxBytes.
  while (large.size() <= files::kScriptFileBounds.MaxBytes)
    large += "* " + longest.substr(2) + "\n";
  root.Write("c/large.pro", large);
  std::string lines;
  for (std::size_t i = 0; i <= files::kScriptFileBounds.MaxLines; ++i) lines += "RANDOMIZA\r\n";
  root.Write("c/lines.pro", lines);
  // Writing a file inside pasta.pro makes that path a directory, which the load cannot read.
  root.Write("c/pasta.pro/x", "");
  const std::pair<const char*, const char*> refused[] = {
      {"c:\\long.pro", "diag script c:\\long.pro: line 2 is longer than 65536 bytes"},
      {"c:\\large.pro", "diag script c:\\large.pro: larger than 4194304 bytes"},
      {"c:\\lines.pro", "diag script c:\\lines.pro: more than 5000 lines"},
      {"c:\\pasta.pro", "diag script c:\\pasta.pro: Is a directory"},
  };
  // Each refusal keeps the two lines of longest.pro and writes its cause to the trace.
  for (const auto& [name, diag] : refused) {
    EXPECT_FALSE(LoadScript(name)) << name;
    EXPECT_EQ(ScriptLineCount(), 2) << name;
    EXPECT_NE(root.Read("trace.txt").find(diag), std::string::npos) << diag;
  }
  // The trace is emptied so that the missing file can be shown to add nothing to it.
  root.Write("trace.txt", "");
  EXPECT_FALSE(LoadScript("c:\\nada.pro"));
  EXPECT_EQ(root.Read("trace.txt"), "");
}

TEST_F(ScriptTest, LabelsIgnoreCaseAndTheFirstWins) {
  Script({"@Fim do caminho", "@ inicio", "@Início", "@fim DO caminho", "x"});
  ASSERT_TRUE(LoadScript("c:\\prog.pro"));
  struct Case {
    const char* name;
    int line;  // 0: not found
  };
  const Case cases[] = {{"fim do CAMINHO", 1}, {"FIM DO CAMINHO", 1}, {"INÍCIO", 3},
                        {"início", 3},          {" inicio", 2},       {"inicio", 0},
                        {"fim do caminho ", 0}, {"x", 0}};
  for (const Case& c : cases) {
    // A preset of 99 shows that a miss leaves the current line alone, while a hit moves it to the
    // label's line.
    CurrentScriptLine = 99;
    EXPECT_EQ(FindScriptLabel(W(c.name)), c.line != 0) << c.name;
    EXPECT_EQ(CurrentScriptLine, c.line ? c.line : 99) << c.name;
  }
}

}  // namespace
