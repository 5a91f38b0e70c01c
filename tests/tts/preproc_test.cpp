/*
 * Tests the built-in voice's text normalisation. It covers numbers, ordinals, abbreviations and
 * spelling, times and money, symbols and single characters, and the loaders of the abbreviation
 * and noun gender files with their caps, and ends with the real data files. Cases go through
 * normalised::Of, which converts UTF-8 to CP1252, runs PreprocessText, collapses runs of blanks
 * and converts back, so expected strings are UTF-8 with single spaces. The tables are global, so
 * the fixture resets them and loads a two-entry abbreviation table before each test.
 */
#include "tts/uttsPreproc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/text.h"
#include "support/reset_tts.h"
#include "support/temp_root.h"
#include "normalised.h"
#include "voice_data.h"

namespace {

using uttsPreproc::PreprocessText;

using normalised::Words;

struct Case {
  std::string in, out;
};

class Preproc : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetTts();
    // The blanks around "=" in the km line test that keys and expansions are trimmed.
    ASSERT_TRUE(uttsPreproc::LoadAbbreviationsText("SR=senhor\r\nkm = quilômetros\r\n"_w));
  }
  void Check(const std::vector<Case>& cases) {
    for (const auto& c : cases)
      EXPECT_EQ(normalised::Of(c.in), c.out) << c.in;
  }
};

TEST_F(Preproc, Numbers) {
  // A period followed by three digits groups thousands ("1.500"), while one digit after it reads
  // "ponto" ("1.5"). A leading zero, as in "007", makes the number read digit by digit, and so
  // does a dash between digits. "1234567890123456" reads its first fifteen digits as one number
  // and the sixteenth alone.
  Check({
      {"0", "zéro"},  // a single character is read by its name
      {"x 0", "xis zero"},
      {"7 e 8", "sete e oito"},
      {"15", "quinze"},
      {"21", "vinte e um"},
      {"100", "cem"},
      {"101", "cento e um"},
      {"110", "cento e dez"},
      {"1000", "mil"},
      {"1001", "mil e um"},
      {"2340", "dois mil e trezentos e quarenta"},
      {"1.500 reais", "mil e quinhentos reais"},
      {"1000000", "um milhão"},
      {"2000000", "dois milhões"},
      {"1000000000", "um bilhão"},
      {"999999999999999", "novecentos e noventa e nove trilhões novecentos e noventa e nove "
                          "bilhões novecentos e noventa e nove milhões novecentos e noventa e "
                          "nove mil e novecentos e noventa e nove"},
      {"1234567890123456", "cento e vinte e três trilhões quatrocentos e cinqüenta e seis "
                           "bilhões setecentos e oitenta e nove milhões doze mil e trezentos e "
                           "quarenta e cinco seis"},
      {"3,14", "três vírgula quatorze"},
      {"1.5", "um ponto cinco"},
      {"007", "zero zero sete"},
      {"-5", "menos cinco"},
      {"2598-3344", "dois cinco nove oito traço três três quatro quatro"},
      {"55x", "cinqüenta e cinco xis"},
  });
}

TEST_F(Preproc, Ordinals) {
  // Ordinals take "º", "ª", or "o."/"a." with an optional plural s, and a leading zero is ignored
  // ("01º"). 1999 is still read as an ordinal, while "2001º" comes out as the cardinal.
  Check({
      {"1º", "primeiro"},
      {"1o. lugar", "primeiro lugar"},
      {"1ª", "primeira"},
      {"2os. lugares", "segundos lugares"},
      {"3as. vezes", "terceiras vezes"},
      {"21º", "vigésimo primeiro"},
      {"01º", "primeiro"},
      {"1999º", "milésimo nongentésimo nonagésimo nono"},
      {"2001º", "dois mil e um"},
      // A word of capitals far longer than any roman numeral, after a word that takes one, is a
      // word: its value is not summed on past what an int holds.
      {"século " + std::string(2'200'000, 'M') + "a",
       "século " + std::string(2'200'000, 'M') + "a"},
  });
  // The 'f' gender argument makes both parts of the compound ordinal feminine; 0 has no ordinal
  // form and reads "zero".
  EXPECT_EQ(text::Cp1252ToUtf8(uttsPreproc::OrdinalToWords('f', 22)), "vigésima segunda");
  EXPECT_EQ(uttsPreproc::OrdinalToWords('m', 0), "zero");
}

TEST_F(Preproc, AbbreviationsAndSpelling) {
  // The table lookup ignores case ("sr." finds "SR"), but a key written without its period is
  // spelled letter by letter. Capital runs such as "RJ" are spelled, while a lower-case hyphenated
  // word stays whole. A dot between letters reads "ponto", and a dash standing between blanks
  // becomes a comma.
  Check({
      {"Sr. Silva", "senhor Silva"},
      {"sr. Silva", "senhor Silva"},
      {"Sr", "ésseérre"},  // not written as an abbreviation: spelled
      {"10 km. depois", "dez quilômetros depois"},
      // Before the text's final period an abbreviation is expanded and the period stays.
      {"o Sr.", "o senhor."},
      // After a number a unit is said without the table, its final period apart.
      {"5 km.", "cinco quilômetros ."},
      {"5 km", "cinco quilômetros"},
      {"o km.", "o quilômetros."},
      {"o km", "o cáême"},
      {"RJ", "érrejóta"},
      {"RJ-SP", "érrejótatraçoéssepê"},
      {"guarda-chuva", "guarda-chuva"},
      {"site.com", "site ponto com"},
      {"a.b", "a ponto bê"},
      {"a - b", "a , bê"},
      {"Fim...", "Fim..."},
      {"Olá, tudo bem?", "Olá, tudo bem?"},
  });
}

TEST_F(Preproc, TimesMoneyAndRepeatedMarksAsAReaderSaysThem) {
  // Times are read as hours and minutes with "e" between them, and "h" or "min" suffixes are
  // swallowed. An hour with no minutes says "hora" or "horas". Money drops zero cents and zero
  // units, and adds "de" after an exact round million. "!!!" and "?!" shrink to a single mark.
  Check({
      {"10:30", "dez e trinta"},
      {"às 17h30.", "às dezessete e trinta ."},
      {"8h", "oito horas"},
      {"1:00", "uma hora"},
      {"22h45min", "vinte e duas e quarenta e cinco"},
      {"21:01h", "vinte e uma e um"},
      {"10horas", "dez horas"},
      {"25:30", "vinte e cinco :trinta"},  // no hour of the day: a number and a colon
      {"10:30:15", "dez :trinta :quinze"},
      {"2:1", "dois :um"},
      {"R$ 25,90", "vinte e cinco reais e noventa centavos"},
      {"R$1,00", "um real"},
      {"R$ 0,05", "cinco centavos"},
      {"R$ 1.500", "mil e quinhentos reais"},
      {"R$ 2.000.000,00", "dois milhões de reais"},
      {"US$ 3", "três dólares"},
      {"R$", "érre cifrão"},
      {"Oi!!!", "Oi!"},
      {"Sério?!", "Sério?"},
      {"Não!! Sim?", "Não! Sim?"},
  });
}

TEST_F(Preproc, SymbolsAndSingleCharacters) {
  // A lone character is read by its name. "\t", "\r" and "\n" vanish without leaving a blank, so
  // "linha" and "um" join, and the euro sign gives nothing.
  Check({
      {"à", "A grave"},
      {"÷", "vezes"},
      {"?", "interrogação"},
      {"c", "sê"},
      {"a+b", "a mais bê"},
      {"50%", "cinqüenta porcento"},
      {"x@y", "xis arrôba ípsilon"},
      {"linha\tum\r\n", "linhaum"},
      {"€", ""},
  });
  // 67 is 'C', whose name comes with a leading blank. 128, the euro sign in CP1252, and 255 have
  // no name.
  EXPECT_EQ(uttsPreproc::CharacterName(67), " s\xEA");
  EXPECT_EQ(uttsPreproc::CharacterName(110), "ene");
  EXPECT_EQ(uttsPreproc::CharacterName(255), "");
  EXPECT_EQ(uttsPreproc::CharacterName(128), "");
}

// Of the five lines, the comment, the blank line and the line without "=" are dropped, and the
// padded "dr" line is trimmed, which leaves two entries.
TEST_F(Preproc, AbbreviationFileRules) {
  testsupport::TempRoot root;
  root.Write("c/abr.txt",
             "; comment\r\n\r\n  dr = doutor  \r\nsem sinal de igual\r\nexma=excelent\xEDssima\r\n");
  ASSERT_TRUE(uttsPreproc::LoadAbbreviations("c:\\abr.txt"));
  EXPECT_EQ(uttsPreproc::AbbreviationCount(), 2);
  EXPECT_EQ(uttsPreproc::LookupAbbreviation("Dr"), "doutor");
  EXPECT_EQ(uttsPreproc::LookupAbbreviation("EXMA"), "excelent\xEDssima");
  // Loading a file replaces the table that SetUp loaded rather than adding to it.
  EXPECT_EQ(uttsPreproc::LookupAbbreviation("sr"), "");  // the earlier table is gone
  EXPECT_FALSE(uttsPreproc::LoadAbbreviations("c:\\missing.txt"));
  // A missing file fails and also leaves the table empty.
  EXPECT_EQ(uttsPreproc::AbbreviationCount(), 0);

  std::string many;
  // Five lines past the capacity check that the load still succeeds and keeps exactly
  // kMaxAbbreviations entries.
  for (int i = 0; i < uttsPreproc::kMaxAbbreviations + 5; ++i)
    many += "A" + std::to_string(i) + "=x\r\n";
  ASSERT_TRUE(uttsPreproc::LoadAbbreviationsText(many));
  EXPECT_EQ(uttsPreproc::AbbreviationCount(), uttsPreproc::kMaxAbbreviations);
}

TEST_F(Preproc, NounGenderFileRulesAndLookup) {
  testsupport::TempRoot root;
  // A key starting with "-" is an ending, and the gender letter is accepted in either case
  // ("dia=M"). Refused: the line without "=", the empty ending "-=f", the gender "x", and a key
  // one character past kMaxNounGenderText.
  root.Write("c/gen.txt",
             "; comment\r\n\r\n -a = f \r\n-ema=m\r\ndia=M\r\nflor=f\r\nm\xE3o=f\r\n"
             "sem sinal\r\n-=f\r\ncasa=x\r\n" +
                 std::string(uttsPreproc::kMaxNounGenderText + 1, 'a') + "=f\r\n");
  ASSERT_TRUE(uttsPreproc::LoadNounGenders("c:\\gen.txt"));
  EXPECT_EQ(uttsPreproc::NounGenderCount(), 5);  // the malformed and the too long left out
  // The longest matching ending wins, so "-ema" beats "-a" for "problema". A whole word beats any
  // ending. Plurals in -s and -es are tried as their singulars, and a noun nothing fits is
  // masculine.
  const std::pair<const char*, char> kNouns[] = {
      {"hora", 'f'},   {"Horas", 'f'},   {"HORAS", 'f'},   // an ending, a plural, any case
      {"problema", 'm'}, {"sistemas", 'm'},               // the longest ending
      {"dia", 'm'},    {"dias", 'm'},                      // a word beats every ending
      {"flores", 'f'}, {"m\xC3os", 'f'},                  // the singular of -es and -s plurals
      {"livro", 'm'},  {"sol", 'm'},     {"", 'm'},        // nothing fits: masculine
  };
  for (const auto& [noun, gender] : kNouns) EXPECT_EQ(uttsPreproc::NounGender(noun), gender) << noun;
  EXPECT_FALSE(uttsPreproc::LoadNounGenders("c:\\missing.txt"));
  EXPECT_EQ(uttsPreproc::NounGenderCount(), 0);
  // After the failed load the table is empty, so even "hora" falls back to masculine.
  EXPECT_EQ(uttsPreproc::NounGender("hora"), 'm');

  std::string many;
  for (int i = 0; i < uttsPreproc::kMaxNounGenders + 5; ++i) many += "a" + std::to_string(i) + "=f\r\n";
  ASSERT_TRUE(uttsPreproc::LoadNounGendersText(many));
  EXPECT_EQ(uttsPreproc::NounGenderCount(), uttsPreproc::kMaxNounGenders);
}

// The real genders file: every line taken, none twice, and the nouns of a classroom right.
TEST(PreprocData, TheNounGendersFileLoadsWholeWithoutDuplicates) {
  // Compares the loaded count with the non-comment lines of the source file, so a line the loader
  // skipped or merged shows up as a difference.
  ASSERT_TRUE(uttsPreproc::LoadNounGenders(voicedata::File("portug.gen")));
  std::ifstream source(BRELVIN_SOURCE_DIR "/data/ivoratts/portug.gen");
  ASSERT_TRUE(source);
  std::set<std::string> seen;
  int entries = 0;
  for (std::string line; std::getline(source, line);) {
    if (line.empty() || line[0] == ';') continue;
    ++entries;
    // The key is the text before "=", so two lines that differ only in gender still count as
    // duplicates.
    EXPECT_TRUE(seen.insert(line.substr(0, line.find('='))).second) << line << " twice";
  }
  EXPECT_EQ(uttsPreproc::NounGenderCount(), entries);
  const std::pair<const char*, char> kNouns[] = {
      {"hora", 'f'},     {"vez", 'f'},      {"alunas", 'f'},   {"páginas", 'f'},
      {"pessoas", 'f'},  {"escolas", 'f'},  {"irmã", 'f'},     {"lições", 'f'},
      {"flores", 'f'},   {"mães", 'f'},     {"viagens", 'f'},  {"cidades", 'f'},
      {"questões", 'f'}, {"listas", 'f'},   {"noites", 'f'},   {"vogais", 'f'},
      {"dia", 'm'},      {"mapas", 'm'},    {"problema", 'm'}, {"planetas", 'm'},
      {"sistema", 'm'},  {"programas", 'm'}, {"clima", 'm'},   {"gramas", 'm'},
      {"quilômetros", 'm'}, {"alunos", 'm'}, {"pães", 'm'},    {"meses", 'm'},
      {"artistas", 'm'}, {"milhões", 'm'},  {"corações", 'm'}, {"da", 'm'},
  };
  for (const auto& [noun, gender] : kNouns)
    EXPECT_EQ(uttsPreproc::NounGender(text::Utf8ToCp1252(noun)), gender) << noun;
  testsupport::ResetTts();
}

TEST(PreprocData, TheAbbreviationFileLoadsWithoutDuplicates) {
  ASSERT_TRUE(uttsPreproc::LoadAbbreviations(voicedata::File("portug.abr")));
  EXPECT_GE(uttsPreproc::AbbreviationCount(), 100);
  EXPECT_EQ(uttsPreproc::LookupAbbreviation("Profa"), "professora");
  EXPECT_EQ(text::Cp1252ToUtf8(uttsPreproc::LookupAbbreviation("SP")), "São Paulo");
  // "RJ." in mid-text expands and loses its period. Only the text's final period stays, as "etc."
  // shows.
  EXPECT_EQ(text::Cp1252ToUtf8(Words(PreprocessText(text::Utf8ToCp1252("A Dra. Ana mora no RJ. Ok")))),
            "A doutora Ana mora no Rio de Janeiro Ok");
  EXPECT_EQ(text::Cp1252ToUtf8(Words(PreprocessText(text::Utf8ToCp1252("Lápis, papel etc.")))),
            "Lápis, papel etcétera.");
  // A letter alone is never an abbreviation: games that teach the alphabet write them so.
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    EXPECT_EQ(uttsPreproc::LookupAbbreviation(std::string(1, letter)), "") << letter;
  // Because single letters have no entry, "R." and "S." are spelled by their names and keep the
  // sentence period.
  EXPECT_EQ(text::Cp1252ToUtf8(Words(PreprocessText(text::Utf8ToCp1252("A letra é R. Agora digite S.")))),
            "A letra é érre. Agora digite ésse.");
  testsupport::ResetTts();
}

}  // namespace
