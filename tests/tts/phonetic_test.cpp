/*
 * Tests the Portuguese letter-to-phone stage. It covers parsing and loading the rule text, the
 * exception word table, stress placement, the context matcher over a small made-up rule set, and
 * the phone lines that WordsToPhones builds with liaison between words. It ends by comparing the
 * real voice data with a table of words and phones. The rule and exception tables are global
 * state, so fixtures and tests call testsupport::ResetTts to keep one test's tables out of the
 * next. Words are handled as CP1252, so UTF-8 literals go through text::Utf8ToCp1252 first.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/text.h"
#include "support/reset_tts.h"
#include "support/temp_root.h"
#include "tts/uttsExcessoes.h"
#include "tts/uttsInic.h"
#include "tts/uttsPortug.h"
#include "tts/uttsTonica.h"
#include "voice_data.h"

namespace {

using uttsInic::NrlRule;

// Joins the four fields with bars so one comparison checks them all; an empty field shows as two
// bars side by side.
std::string Fields(const NrlRule& r) { return r.Left + "|" + r.Centre + "|" + r.Right + "|" + r.Output; }

// The cases show the cuts. Left and Centre keep five characters and Output twenty: "a" to "t" is
// twenty letters. Text after the closing bar is dropped. A missing "=" leaves Output empty. A
// missing ")" leaves the rest of the line in Centre, as in "(AB=x|", whose five characters all
// stay. A line without "(" is all Left.
TEST(NrlRules, ParseTakesTheFieldsApartAndCutsThem) {
  struct {
    const char* line;
    const char* fields;
  } cases[] = {
      {"A(B)C=x|", "A|B|C|x"},
      {"ABCDEFG(B)=x|", "ABCDE|B||x"},
      {"(ABCDEFG)=x|", "|ABCDE||x"},
      {"(A)=abcdefghijklmnopqrstuvwxyz|", "|A||abcdefghijklmnopqrst"},
      {"(A)=a| comment (B)=b|", "|A||a"},
      {"(A)=a", "|A||a"},
      {"(A)B", "|A|B|"},
      {"(AB=x|", "|AB=x|||"},
      {"(ABCDEFG", "|ABCDE||"},
      {"L(A)B", "L|A|B|"},
      {"AB", "AB|||"},
      {"", "|||"},
  };
  for (const auto& c : cases) EXPECT_EQ(Fields(uttsInic::ParseNrlRuleLine(c.line)), c.fields) << c.line;
}

TEST(NrlRules, LoadKeepsFileOrderPerLetterAndTakesMalformedLinesAsTheyRead) {
  testsupport::ResetTts();
  // Rules are filed under the first letter of their centre, in file order. The line starting with
  // ";" adds nothing to the A list even though it holds "(A)".
  ASSERT_TRUE(uttsInic::LoadNrlRulesText(
      "; a comment (A)=no|\r\n"
      "\r\n"
      "no centre at all\r\n"
      "()=empty|\r\n"
      "(A)B=first|\r\n"
      "(AB=unclosed|\r\n"
      "(A)B no equals sign\r\n"
      "(A)=second|\r\n"
      "(B)=b|\r\n"));
  // A line without ")" or "=" is a rule all the same, its missing fields empty.
  const auto& a = uttsInic::NrlRuleList('A');
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].Output, "first");
  // "(AB=unclosed|" has no ")", so Centre runs on over the "=" and is cut at five characters to
  // "AB=un".
  EXPECT_EQ(Fields(a[1]), "|AB=un||");
  // With no "=", Right takes the rest of the line, cut at five characters to "B no ".
  EXPECT_EQ(Fields(a[2]), "|A|B no |");
  EXPECT_EQ(a[3].Output, "second");
  EXPECT_EQ(uttsInic::NrlRuleList('B').size(), 1u);
  // A letter with no rules yields an empty list, not a failure.
  EXPECT_TRUE(uttsInic::NrlRuleList(10).empty());
  uttsInic::FreeNrlRules();
  EXPECT_TRUE(uttsInic::NrlRuleList('A').empty());
  // A missing file makes the load fail.
  EXPECT_FALSE(uttsInic::LoadNrlRules("c:\\no\\such\\file.nrl"));
}

// The table lowercases nothing itself: entries are lower case while the words looked up are upper
// case, so these cases also test case-insensitive matching.
class Exceptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four entries result: the text after "|" is dropped from "kaza", and the line with no "=" and
    // the blank line add nothing.
    ASSERT_TRUE(uttsExcessoes::LoadExceptionWordsText(
        "zebra=zêbra\r\ncasa=kaza| a comment\r\nsem igual\r\n\r\nbola=bóla\r\nAMOR=amôr\r\n"_w));
  }
  void TearDown() override { testsupport::ResetTts(); }
  // LookupExceptionWord rewrites its argument in place when the word is found and leaves it when
  // not; this helper wraps it in CP1252 conversion.
  static std::string Look(std::string word) {
    word = text::Utf8ToCp1252(word);
    uttsExcessoes::LookupExceptionWord(word);
    return text::Cp1252ToUtf8(word);
  }
};

TEST_F(Exceptions, LookupFindsWordsAndStemsWithoutTheirLastSOrM) {
  EXPECT_EQ(uttsExcessoes::ExceptionCount(), 4);
  struct {
    const char* word;
    const char* result;
  } cases[] = {
      {"CASA", "KAZA"},   {"CASAS", "KAZAS"}, {"CASASM", "KAZASM"}, {"ZEBRA", "ZÊBRA"},
      {"AMOR", "AMÔR"},   {"BOLA", "BÓLA"},   {"CASO", "CASO"},     {"SSMM", "SSMM"},
      {"AMORES", "AMORES"}, {"", ""},        {"SEM IGUAL", "SEM IGUAL"},
  };
  // A final S or M is taken off before the lookup and put back after it, so "CASAS" finds "casa"
  // and gives "KAZAS", and "CASASM" gives "KAZASM". "AMORES" loses only its S, and "AMORE" has no
  // entry, so it is left unchanged.
  for (const auto& c : cases) EXPECT_EQ(Look(c.word), c.result) << c.word;
}

TEST_F(Exceptions, SortingOrdersEveryEntryByBytes) {
  std::string text;
  // 7919 and 1000 share no factor, so i from 0 to 499 gives 500 distinct keys in scrambled order:
  // 0, 919, 838 and so on. Finding each one shows that the load orders every entry, not just a
  // prefix.
  for (int i = 0; i < 500; ++i) text += "W" + std::to_string((i * 7919) % 1000) + "=R" + std::to_string(i) + "\r\n";
  ASSERT_TRUE(uttsExcessoes::LoadExceptionWordsText(text));
  for (int i = 0; i < 500; ++i) {
    std::string word = "W" + std::to_string((i * 7919) % 1000);
    uttsExcessoes::LookupExceptionWord(word);
    EXPECT_EQ(word, "R" + std::to_string(i));
  }
}

TEST_F(Exceptions, LoadStopsAtTheCapacityAndNeedsTheFile) {
  std::string text;
  // The loop runs to kMaxExceptions inclusive, one line more than the table holds, so the last
  // line must be dropped.
  for (int i = 0; i <= uttsExcessoes::kMaxExceptions; ++i) text += "P" + std::to_string(i) + "=X\r\n";
  ASSERT_TRUE(uttsExcessoes::LoadExceptionWordsText(text));
  EXPECT_EQ(uttsExcessoes::ExceptionCount(), uttsExcessoes::kMaxExceptions);
  std::string last = "P" + std::to_string(uttsExcessoes::kMaxExceptions);
  uttsExcessoes::LookupExceptionWord(last);
  // The lookup of the dropped entry leaves the word unchanged, and the literal expects the
  // capacity to be 15000.
  EXPECT_EQ(last, "P15000");
  // A failed load also empties the table, as the count of 0 after it shows.
  EXPECT_FALSE(uttsExcessoes::LoadExceptionWords("c:\\no\\such\\file.exc"));
  EXPECT_EQ(uttsExcessoes::ExceptionCount(), 0);
}

// The result is the 1-based position of the stressed vowel in the CP1252 word, or 0 when there is
// none. For example, "casa" gives 2 for its first a, "falar" gives 4 for its final a, and "prq"
// and the empty word give 0.
TEST(Stress, FindStressedVowel) {
  struct {
    const char* word;
    int pos;
  } cases[] = {
      {"casa", 2},    {"casas", 2},    {"falar", 4},   {"homem", 2},   {"comum", 4},
      {"aqui", 4},    {"rua", 2},      {"café", 4},    {"lâmpada", 2}, {"pássaros", 2},
      {"água", 1},    {"quente", 3},   {"guerra", 3},  {"tatu", 4},    {"aguei", 4},
      {"cantam", 2},  {"jardim", 5},   {"sol", 2},     {"dia", 2},     {"BRASIL", 5},
      {"prq", 0},     {"", 0},         {"equinos", 4}, {"qui", 3},
      // An acute or a circumflex beats a tilde; a grave is no stress.
      {"ímã", 1},     {"órgão", 1},    {"bênção", 2},  {"irmã", 4},    {"àquele", 4},
      // -ens as -em; a final diphthong after a vowel; an i that closes its syllable or
      // stands before nh after a vowel; an i between vowels is the glide of the first.
      {"homens", 2},  {"jovens", 2},   {"parabéns", 6}, {"bombons", 5}, {"jardins", 5},
      {"reais", 3},   {"doai", 3},     {"preceituei", 9}, {"pai", 2},   {"Uruguai", 6},
      {"ainda", 2},   {"incluindo", 6}, {"rainha", 3},  {"sairmos", 3}, {"muito", 2},
      {"praia", 3},   {"meio", 2},     {"joia", 2},    {"saiam", 2},   {"guia", 3},
      {"uivo", 1},    {"mãezinha", 5}, {"cafezinho", 6}, {"Tarawa", 4}, {"Ulysses", 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(uttsTonica::FindStressedVowel(text::Utf8ToCp1252(c.word)), c.pos) << c.word;
}

TEST(Stress, UnstressedWords) {
  for (const char* w : {"A", "DE", "POR", "DAS", "DOS", "COM", "NÃO", "SIM"})
    EXPECT_TRUE(uttsTonica::IsUnstressedWord(text::Utf8ToCp1252(w))) << w;
  for (const char* w : {"PORTA", "SOL", "MAR"})
    EXPECT_FALSE(uttsTonica::IsUnstressedWord(w)) << w;
}

// Rules of a small made-up notation, to test the matcher without the real data.
class Matcher : public ::testing::Test {
 protected:
  // Each context-symbol rule comes before a plain rule for the same letter, so its special output
  // shows only when the context fits. The plain rule catches every other case. "(S)%=s2" likewise
  // comes before "(S)=s", and "(Z)=" has an empty output.
  void SetUp() override {
    testsupport::ResetTts();
    ASSERT_TRUE(uttsInic::LoadNrlRulesText(
        "%(A)=ini|\r\n"
        "#(B)=vb|\r\n"
        "](C)=bc|\r\n"
        "_(D)=ud|\r\n"
        "|(E)=pe|\r\n"
        "(F)+=ff|\r\n"
        "(G)&=gl|\r\n"
        "(H)\\%=hs|\r\n"
        "(J)[=jc|\r\n"
        "(K)*=kc|\r\n"
        "(LM)=l&m|\r\n"
        "(A)=a|\r\n(B)=b|\r\n(C)=c|\r\n(D)=d|\r\n(E)=e|\r\n(F)=f|\r\n(G)=g|\r\n(H)=h|\r\n"
        "(J)=j|\r\n(K)=k|\r\n(O)=o|\r\n(S)%=s2|\r\n(S)=s|\r\n(R)=r2|\r\n(Z)=|\r\n"));
  }
  void TearDown() override { testsupport::ResetTts(); }
  // ApplyNrlRules appends one line per phone and ends each word with an empty line, which shows as
  // the trailing "//" in every expected string.
  static std::string Phones(std::string_view word, int stress = 0) {
    std::vector<std::string> lines;
    uttsPortug::ApplyNrlRules(word, stress, lines);
    std::string out;
    for (const auto& l : lines) out += l + "/";
    return out;
  }
};

TEST_F(Matcher, ContextSymbols) {
  struct {
    const char* word;
    const char* phones;
  } cases[] = {
      {"AA", "ini/a//"},        // % word start
      {"AB", "ini/vb//"},       // # vowel before
      {"SB", "s/b//"},
      {"OC", "o/bc//"},         // ] back vowel
      {"EC", "e/c//"},
      {"D", "ud//"},            // _ word start
      {"OD", "o/ud//"},         // _ or a vowel
      {"SD", "s/d//"},
      {"SE", "s/pe//"},         // | N R S
      {"OE", "o/e//"},
      {"FE", "ff/e//"},         // + front vowel
      {"FO", "f/o//"},
      {"GR", "gl/r2//"},        // & liquid or nasal
      {"GO", "g/o//"},
      {"H", "hs//"},            // \ optional S, then % word end
      {"HS", "hs/s2//"},
      {"HO", "h/o//"},
      {"J", "jc//"},            // [ word end or a consonant but H
      {"JK", "jc/k//"},
      {"JH", "j/hs//"},
      {"KS", "kc/s2//"},        // * consonant but L or R
      {"KR", "k/r2//"},
      {"K", "k//"},
      {"LM", "l/m//"},          // & splits phones
      {"ZZO", "o//"},           // an empty output gives nothing
      {"XO", "o//"},            // a letter without rules gives nothing
  };
  for (const auto& c : cases) EXPECT_EQ(Phones(c.word), c.phones) << c.word;
}

TEST_F(Matcher, StressMarksThePhoneOfTheStressedLetterOrTheNextOne) {
  // Stress 2 marks the phone of the second letter, O, with ">". In "SZOS" the Z at position 2
  // outputs nothing, so the mark passes to the O after it. For "LMA" with stress 1, the split
  // "l&m" output takes the mark on its first phone, and stress 0 marks nothing.
  EXPECT_EQ(Phones("SOS", 2), "s/>o/s2//");
  EXPECT_EQ(Phones("SZOS", 2), "s/>o/s2//");
  EXPECT_EQ(Phones("LMA", 1), ">l/m/a//");
  EXPECT_EQ(Phones("SOS", 0), "s/o/s2//");
}

TEST_F(Matcher, WordsToPhonesLinesAndLiaison) {
  auto join = [](const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "/";
    return out;
  };
  // Even an empty list of words yields the closing "__" line.
  EXPECT_EQ(join(uttsPortug::WordsToPhones({})), "__/");
  // Each item gives a ";" line holding it, then its phones. A mark such as "," or "?" gives its
  // pause phone "_," or "_?". The blank item "555| " gives only its ";" line.
  EXPECT_EQ(join(uttsPortug::WordsToPhones({"555|", "457|,", "555| ", "555|?"})),
            ";555|/__//;457|,/_,/;555| /;555|?/_?/__/");
  // Before a word that starts with a vowel, a final R gives "r" where the rule alone gives "r2".
  // Before a comma or at the end it stays "r2".
  EXPECT_EQ(join(uttsPortug::WordsToPhones({"555|sor", "555|osor", "555|sor", "555|,", "555|osor"})),
            ";555|sor/s/>o/r//;555|osor/o/s/>o/r2//;555|sor/s/>o/r2//;555|,/_,/"
            ";555|osor/o/s/>o/r2//__/");
  // In the same way, a final S before a vowel-initial word becomes "z" rather than the "s2" its
  // rule gives.
  EXPECT_EQ(join(uttsPortug::WordsToPhones({"555|sos", "555|osor"})),
            ";555|sos/s/>o/z//;555|osor/o/s/>o/r2//__/");
  // A stressed first vowel is marked, and so not taken for a vowel.
  EXPECT_EQ(join(uttsPortug::WordsToPhones({"555|sor", "555|oso"})),
            ";555|sor/s/>o/r2//;555|oso/>o/s/o//__/");
}

TEST(VoiceData, RulesAndExceptionsLoadAndGiveTheExpectedPhones) {
  // LoadPhoneticData loads the rules and the exceptions together; the count of at least 300 shows
  // that the exception file was read and not just opened.
  ASSERT_TRUE(uttsInic::LoadPhoneticData(voicedata::File("portug.nrl"), voicedata::File("portug.exc")));
  EXPECT_GE(uttsExcessoes::ExceptionCount(), 300);
  std::ifstream table(BRELVIN_SOURCE_DIR "/tests/tts/fixtures/palavras_fones.tsv");
  ASSERT_TRUE(table);
  std::string line;
  int words = 0;
  // word TAB phones [TAB # why espeak-ng says it otherwise]; lines starting with "#" are notes.
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    auto note = line.find('\t', tab + 1);
    std::string word = text::Utf8ToCp1252(line.substr(0, tab)), phones;
    for (const auto& l : uttsPortug::WordsToPhones({"555|" + word}))
      if (!l.empty() && l[0] != ';' && l[0] != '_') phones += (phones.empty() ? "" : " ") + l;
    // Without a note, the length passed is npos and substr takes the rest of the line; with a
    // note, it stops at the second tab.
    EXPECT_EQ(phones, line.substr(tab + 1, note == std::string::npos ? note : note - tab - 1))
        << line.substr(0, tab);
    ++words;
  }
  // The minimum count keeps an empty or truncated table from passing with no checks.
  EXPECT_GE(words, 300);
  testsupport::ResetTts();
}

}  // namespace
