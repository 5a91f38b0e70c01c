#include "speech/krinter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_root.h"

namespace {

std::string Fixture(const std::string& name) {
  return files::WindowsPath(std::string(BRELVIN_SOURCE_DIR) + "/tests/krlib/fixtures/voice/" + name);
}

std::string Units(std::string_view text) {
  std::string units = "left over";
  krinter::TranslateToPhoneticUnits(text, units);
  return units;
}

struct Case {
  std::string text;
  std::string units;
};

void ExpectUnits(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(Units(c.text), c.units) << text::Cp1252ToUtf8(c.text);
}

class KrinterIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    krinter::ResetForTests();
    ASSERT_TRUE(krinter::LoadTranslatorRules(Fixture("identity.rgr")));
  }
};

// With rules that write every letter as itself, the output shows the folded word and its mark.
TEST_F(KrinterIdentity, StressPositions) {
  ExpectUnits({
      {"casa", "[c/A/s/a]"},
      {"animal", "[a/n/i/m/A/l]"},
      {"onde", "[O/n/d/e]"},
      {"maria", "[m/a/r/I/a]"},
      {"sol", "[s/O/l]"},                    // one vowel, ending in l
      {"mar", "[m/a/r]"},                    // one vowel: no mark
      {"rainha", "[r/a/I/n/h/a]"},           // i before nh
      {"saia", "[s/A/i/a]"},
      {"cair", "[c/a/I/r]"},
      {"bom", "[b/o/m]"},
      {"homem", "[h/O/m/e/m]"},              // m after e: the vowel before
      {"jardim", "[j/a/r/d/I/m]"},           // m after i: the i itself
      {"garagem", "[g/a/r/A/g/e/m]"},
      {"aquilo", "[a/q/u/I/l/o]"},
      {"aqui", "[a/q/U/i]"},                // the u after q is taken as a vowel here
      {"seguiu", "[s/e/g/u/i/U]"},
      {"guia", "[g/u/I/a]"},
      {"ia", "[i/a]"},                       // nothing decided before the first letter
      {"pingu\"im", "[p/i/n/g/u/\"/I/m]"},  // a diaeresis leaves the stress to the scan
      {std::string("lápis"_w), "[l/a/'/p/i/s]"},            // a written accent: no mark
      {std::string("pôr"_w), "[p/o/^/r]"},
  });
}

TEST_F(KrinterIdentity, FoldingOfBytes) {
  ExpectUnits({
      {std::string("Ação"_w), "[a/s/s/a/ /_~/o]"},  // the tilde has no list: the default unit
      {std::string("d'água"_w), "[d/a/'/g/u/a]"},
      {"yes", "[i/e/s]"},
      {" y ", "[i]"},
      {"www", "[u/U/u]"},
      {"w", "[ /_w]"},
      {"\x98", "[ /_y][ /_-]"},
      {"a\tb", "[a][ /_\x01][ /_b]"},
      {"\xAB", "[ /_\xAA]"},
      {"\xA7", "[ /_\xA7]"},
      {"\xAE", "[\"]"},
      {"\xA9", "[ /_\x01]"},
      {"\xE6", "[A/e]"},
      {"\xF8", "[ /_0]"},
      {"\xD1", "[ /_n][ /_h]"},
      {"\xC5\xFC\xF7", "[a/U/x]"},
      {"\x92", "[ /_-]"},
  });
}

TEST_F(KrinterIdentity, WordsAndSpelling) {
  ExpectUnits({
      {std::string("olá, mundo."_w), "[o/l/a/'][ /_,][m/U/n/d/o][ /_.]"},
      {"rj", "[ /_r][ /_j]"},
      {"km h", "[ /_k][ /_m][ /_h]"},
      {std::string("São Paulo"_w), "[s/a/ /_~/o][p/A/u/l/o]"},
      {"3a", "[ /_3][a]"},
      {"", ""},
  });
}

TEST_F(KrinterIdentity, LongWordIsCut) {
  std::string word(300, 'b');
  word[0] = 'a';
  std::string expected = "[a";
  for (int i = 1; i < 255; ++i) expected += "/b";
  expected += "]";
  EXPECT_EQ(Units(word + " e"), expected + "[e]");
}

TEST_F(KrinterIdentity, ExceptionsWithTrailingLetters) {
  ASSERT_TRUE(krinter::LoadTranslatorExceptions(Fixture("exceptions.exc")));
  ExpectUnits({
      {"casa", "[k/A/z/a]"},
      {"Casas", "[k/A/z/a/s]"},     // upper case in the text is lowered first
      {"casams", "[k/A/z/a/m/s]"},  // both letters come back in their order
      {"bens", "[b/e/m/s]"},        // ben found after taking off the s
      {"bem", "[b/e/m]"},
      {"mudo", ""},                 // empty alias: silent
      {"mudos", "[ /_s]"},
      {"zzz", ""},                  // a line without "=" silences the word
      {"s", "[ /_s]"},
  });
  // A later rules load clears the table.
  ASSERT_TRUE(krinter::LoadTranslatorRules(Fixture("identity.rgr")));
  EXPECT_EQ(Units("casa"), "[c/A/s/a]");
}

TEST(Krinter, MissingFiles) {
  testsupport::TempRoot root;
  krinter::ResetForTests();
  EXPECT_FALSE(krinter::LoadTranslatorRules("c:\\nada\\regras.rgr"));
  ASSERT_TRUE(krinter::LoadTranslatorRules(Fixture("identity.rgr")));
  ASSERT_TRUE(krinter::LoadTranslatorExceptions(Fixture("exceptions.exc")));
  EXPECT_FALSE(krinter::LoadTranslatorExceptions("c:\\nada\\portug.exc"));
  EXPECT_EQ(Units("casa"), "[c/A/s/a]");
  krinter::FreeTranslatorRules();
  EXPECT_EQ(Units("ba"), "[ /_B/ /_A]");
}

TEST(Krinter, ContextSymbols) {
  krinter::ResetForTests();
  ASSERT_TRUE(krinter::LoadTranslatorRules(Fixture("contexts.rgr")));
  ExpectUnits({
      {"ba", "[B1/a]"},        {"ab", "[a/b]"},          // % on the left
      {"ac", "[a/C1]"},        {"ca", "[c/a]"},          // % on the right
      {"adu", "[a/D1/wU]"},    {"ad", "[a/d]"},          // # both sides; stressed output
      {"af", "[a/F1]"},        {"a'f", "[a/'/F1]"},      // ] after a or a with a mark
      {"ef", "[e/f]"},
      {"ga", "[G1/a]"},        {"ag", "[a/G1]"},         // _ at the start or after a vowel
      {"rga", "[r/g/a]"},
      {"nha", "[n/H1/a]"},     {"tha", "[t/h/a]"},       // | after n r s
      {"ajt", "[a/J1/t]"},     {"ajr", "[a/j/r]"},       // * not r or l, never the end
      {"aj", "[a/j]"},
      {"ak", "[a/K1]"},        {"akt", "[a/K1/t]"},      // [ the end or not h
      {"akh", "[a/k/h]"},
      {"ale't", "[a/L1/e/'/t]"}, {"alet", "[A/L1/e/t]"},  // + passes over e and its mark
      {"alat", "[A/l/a/t]"},
      {"mna", "[M1/N1/a]"},     {"mta", "[m/t/a]"},       // & passes over its letter
      {"nsa", "[N1/s/a]"},     {"na", "[N1/a]"},         // \ an optional s
      {"nta", "[n/t/a]"},
      {"pqa", "[X2/a]"},       {"pa", "[p/a]"},          // a centre of two letters
      {"tra", "[t/R1/a]"},     {"ra", "[r/a]"},          // a literal on the left
      {"su", "[S1/wu]"},       {"sa", "[s/a]"},          // the block of S continued later
      {"va", "[/a]"},          {"qa", "[/a]"},           // lines without ")" or "="
      {"xa", "[abcdefghijk/a]"},                          // the output keeps 11 characters
      {"za", "[z/a]"},
  });
}

}  // namespace

namespace {

std::string VoiceData(const std::string& name) {
  return files::WindowsPath(std::string(BRELVIN_SOURCE_DIR) + "/data/som/" + name);
}

// The recorded voice's own rules and exceptions: what common words become.
TEST(KrinterRealRules, CommonWords) {
  krinter::ResetForTests();
  ASSERT_TRUE(krinter::LoadTranslatorRules(VoiceData("regras.rgr")));
  ASSERT_TRUE(krinter::LoadTranslatorExceptions(VoiceData("portug.exc")));
  ExpectUnits({
      {"casa", "[ k/A/ z/a]"},
      {"casas", "[ k/A/ z/a/s]"},
      {std::string("ação"_w), "[a/ s/A~u]"},
      {"porta", "[ p/O/ r/ t/a]"},
      {"quando", "[ ku/A~/ d/u]"},
      {std::string("também"_w), "[ t/a~/ b/E~i]"},
      {"homem", "[/O^/ m/e~i]"},
      {"exame", "[e^/ z/A/ m/i]"},
      {std::string("táxi"_w), "[ t/A/ ks/i]"},
      {"filho", "[ f/I/ lh/u]"},
      {"ninho", "[ n/I/ nh/u]"},
      {"guerra", "[ g/E/ rr/a]"},
      {"gente", "[ j/E~/ tchi]"},
      {"cidade", "[ s/i/ d/A/ dji]"},
      {"leite", "[ l/E^/i/ tchi]"},
      {"futebol", "[ f/u/ t/e^/ b/O/u]"},
      {"escola", "[i/s/ k/O/ l/a]"},
      {"esse", "[E^/ s/i]"},
      {"estar", "[i/s/ t/A/ r]"},
      {"qual", "[ ku/A/u]"},
      {std::string("mãe"_w), "[ m/A~i]"},
      {std::string("põe"_w), "[ p/O~i]"},
      {"hoje", "[/O^/ j/i]"},
      {"chuva", "[ x/U/ v/a]"},
      {"janela", "[ j/a/ n/E/ l/a]"},
      {"carro", "[ k/A/ rr/u]"},
      {"rato", "[ rr/A/ t/u]"},
      {"honra", "[/O~/ rr/a]"},
      {"brasil", "[ b/r/a/ z/I/u]"},
      {std::string("pássaro"_w), "[ p/A/ s/a/ r/u]"},
      {"pequeno", "[ p/e^/ k/E^/ n/u]"},
      {"seguinte", "[ s/e^/ g/I~/ tchi]"},
      {"aqui", "[a/ k/I]"},
      {"zero", "[ z/E/ r/u]"},
      {std::string("fácil"_w), "[ f/A/ s/i/u]"},
      {std::string("canção"_w), "[ k/a~/ s/A~u]"},
      {"bem", "[ b/e~i]"},
      {"digno", "[ dj/I/ gi/ n/u]"},
      {"ok km", "[o^/ k/e^/i][ /_k][ /_m]"},  // the vowels counted are those of "ok"
      // A diaeresis folds away, so the words that say their u carry it in an exception.
      {std::string("freqüente"_w), "[ f/r/e^/ ku//E~/ tchi]"},
      {"frequentes", "[ f/r/e^/ ku//E~/ tchi/s]"},
      {std::string("seqüestro"_w), "[ s/e^/ ku//E/s/ t/r/u]"},
      {std::string("argüir"_w), "[a/ r/ g/u/I/ r]"},
      {"tranquilo", "[ t/r/a~/ ku//I/ l/u]"},
      {std::string("lingüiça"_w), "[ l/i~/ g/u/I/ s/a]"},
      {"quente", "[ k/E~/ tchi]"},
      // x as ks after fl-, fi-, ne-, le- and in oxi-, as z only in ex- at the word's start.
      {std::string("flexível"_w), "[ f/l/e^/ ks/I/ v/e/u]"},
      {"intoxicar", "[i~/ t/o^/ ks/i/ k/A/ r]"},
      {"fixo", "[ f/I/ ks/u]"},
      {"fixar", "[ f/i/ ks/A/ r]"},
      {std::string("conexão"_w), "[ k/o^/ n/e^/ ks/A~u]"},
      {"mexer", "[ m/e^/ x/E^/ r]"},
      {"coxinha", "[ k/o^/ x/I/ nh/a]"},
  });
}

}  // namespace
