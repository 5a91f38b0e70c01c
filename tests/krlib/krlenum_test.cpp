/*
 * Checks three things: the Portuguese number speller, the mapping from spelled words to the names
 * of recorded files, and the weekday calculation in krHora. Each test walks a table of cases and
 * shows the input when a result differs.
 */
#include "speech/krlenum.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "speech/krHora.h"

namespace {

// Round thousands and millions end with a trailing blank, and as 2107 shows, "e" joins each group
// after the thousands; the largest int is included so the billions are reached.
TEST(NumberToWords, PortugueseNumbers) {
  struct Case {
    int n;
    std::string words;
  } cases[] = {
      {0, "zero"},
      {16, "dezesseis"},
      {17, "dezessete"},
      {21, "vinte e um"},
      {100, "cem"},
      {101, "cento e um"},
      {115, "cento e quinze"},
      {400, "quatrocentos"},
      {1000, "mil "},
      {1001, "mil e um"},
      {1234, "mil e duzentos e trinta e quatro"},
      {2500, "dois mil e quinhentos"},
      {1000000, std::string("um milhão "_w)},
      {1000001, std::string("um milhão e um"_w)},
      {2000000, std::string("dois milhões "_w)},
      {2107, "dois mil e cento e sete"},
      {2147483647, std::string("dois bilhões cento e quarenta e sete milhões quatrocentos e "
                               "oitenta e tres mil e seiscentos e quarenta e sete"_w)},
  };
  for (const auto& c : cases) {
    std::string words;
    krlenum::NumberToWords(c.n, words);
    EXPECT_EQ(words, c.words) << c.n;
  }
}

// Each file name is an underscore followed by at most seven letters of the word, with accents
// folded; the feminine flag turns um and dois into uma and duas but leaves tres as it is.
TEST(NumberToWords, RecordedFileNames) {
  struct Case {
    std::string word;
    bool feminineLast;
    const char* file;
  } cases[] = {
      {"quatrocentos", false, "_quatroc"}, {"dezesseis", false, "_dezesse"},
      {"dezessete", false, "_dezeset"},    {std::string("milhão"_w), false, "_milhao"},
      {std::string("trilhões"_w), false, "_trilhoe"}, {"um", true, "_uma"},
      {"dois", true, "_duas"},             {"um", false, "_um"},
      {"tres", true, "_tres"},
  };
  for (const auto& c : cases) EXPECT_EQ(krlenum::WordFileName(c.word, c.feminineLast), c.file) << c.word;
}

// Monday is 1, Wednesday 3 and Saturday 6; the cases include a leap day and a century year.
TEST(WeekdayOf, KnownDates) {
  EXPECT_EQ(krHora::WeekdayOf(16, 12, 2026), 3);  // a Wednesday
  EXPECT_EQ(krHora::WeekdayOf(1, 1, 2000), 6);    // a Saturday
  EXPECT_EQ(krHora::WeekdayOf(29, 2, 2024), 4);   // a Thursday
  EXPECT_EQ(krHora::WeekdayOf(1, 3, 2100), 1);    // a Monday
}

// Month 0 is read as December of the year before and 13 as January of the next. Year 0 with any of
// these months, even 65535, still gives a value from 0 to 6.
TEST(WeekdayOf, MonthsOutsideTheYearRollOver) {
  EXPECT_EQ(krHora::WeekdayOf(1, 0, 2027), krHora::WeekdayOf(1, 12, 2026));
  EXPECT_EQ(krHora::WeekdayOf(1, 13, 2026), krHora::WeekdayOf(1, 1, 2027));
  for (int month : {0, 1, 2, 65535}) {
    int day = krHora::WeekdayOf(1, month, 0);
    EXPECT_TRUE(day >= 0 && day < 7) << month;
  }
}

}  // namespace
