/*
 * Checks the Windows-1252 text helpers: the _w literal made at compile time, conversion to and
 * from UTF-8, deciding whether file content is UTF-8, three upper-case rules, trimming, integer
 * parsing and the flag rule.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

// constexpr and static_assert prove the conversion happens at compile time and that one accented
// letter becomes one byte.
TEST(Text, LiteralBecomesWindows1252AtCompileTime) {
  constexpr std::string_view s = "Não é ação €"_w;
  EXPECT_EQ(s, std::string_view("N\xE3o \xE9 a\xE7\xE3o \x80"));
  static_assert("ç"_w.size() == 1);
}

// Byte zero is left out; every other byte must come back unchanged after going to UTF-8 and back.
TEST(Text, Utf8RoundTripsEveryDefinedByte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(text::Utf8ToCp1252(text::Cp1252ToUtf8(all)), all);
}

// Each sequence that cannot be converted gives one '?'. A bad continuation byte is read again on
// its own, so "\xC3\x28" gives "?(".
TEST(Text, Utf8EdgeCases) {
  struct Case {
    std::string utf8, cp1252;
  } cases[] = {
      {"\xE2\x82\xAC", "\x80"},           // euro sign
      {"\xC5\xB8", "\x9F"},               // Y with diaeresis
      {"\xE4\xB8\xAD", "?"},              // not in the code page
      {"\xC3", "?"},                      // cut short
      {"a\xFF" "b", "a?b"},               // invalid lead byte
      {"\xC3\x28", "?("},                 // bad continuation keeps the next byte
      {"\xF0\x9F\x98\x80!", "?!"},        // outside the BMP
  };
  for (const auto& c : cases) EXPECT_EQ(text::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

// The whole content decides: it is converted only when all of it is valid UTF-8, so one bad
// sequence keeps every byte as it was. A leading byte-order mark is dropped.
TEST(Text, FileTextIsReadAsUtf8OnlyWhenItIsUtf8) {
  struct Case {
    const char* name;
    std::string content, cp1252;
  } cases[] = {
      {"plain ASCII stays", "seja $A = 1\r\n", "seja $A = 1\r\n"},
      {"UTF-8 accents are converted", "Programa\xC3\xA7\xC3\xA3o \xE2\x82\xAC", std::string("Programação €"_w)},
      {"Windows-1252 accents stay", "Programa\xE7\xE3o", "Programa\xE7\xE3o"},
      {"a mark makes ASCII UTF-8", "\xEF\xBB\xBFsenao", "senao"},
      {"a mark before UTF-8", "\xEF\xBB\xBFs\xC3\xA3o", "s\xE3o"},
      {"one bad byte makes it all Windows-1252", "s\xC3\xA3o \xE9", "s\xC3\xA3o \xE9"},
      {"an overlong form is not UTF-8", "\xC0\xAF\xE0\x80\xAF", "\xC0\xAF\xE0\x80\xAF"},
      {"a surrogate is not UTF-8", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"a sequence cut at the end is not UTF-8", "a\xC3", "a\xC3"},
      {"the empty file", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(text::FileTextToCp1252(c.content), c.cp1252) << c.name;
  // The first sequence is accepted and the one just above it rejected, so the valid range ends
  // between them.
  EXPECT_TRUE(text::IsValidUtf8("\xF4\x8F\xBF\xBF"));
  EXPECT_FALSE(text::IsValidUtf8("\xF4\x90\x80\x80"));
}

// ASCII changes only a to z. The Latin-1 rule also moves the upper half, ÷ included. The
// Windows-1252 rule also moves the letters below 0xA0 and leaves ÷ alone.
TEST(Text, UpperCaseRules) {
  struct Case {
    unsigned char in, ascii, latin1, cp1252;
  } cases[] = {
      {'a', 'A', 'A', 'A'}, {'z', 'Z', 'Z', 'Z'}, {'A', 'A', 'A', 'A'},
      {0xE7, 0xE7, 0xC7, 0xC7},  // ç
      {0xE3, 0xE3, 0xC3, 0xC3},  // ã
      {0xFF, 0xFF, 0xDF, 0x9F},  // ÿ
      {0xF7, 0xF7, 0xD7, 0xF7},  // ÷: only the Latin-1 rule moves it
      {0x9A, 0x9A, 0x9A, 0x8A},  // š
      {0x9C, 0x9C, 0x9C, 0x8C},  // œ
      {0x9E, 0x9E, 0x9E, 0x8E},  // ž
      {'1', '1', '1', '1'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::UpperAsciiChar(c.in), c.ascii) << int(c.in);
    EXPECT_EQ(text::UpperLatin1Char(c.in), c.latin1) << int(c.in);
    EXPECT_EQ(text::UpperCp1252Char(c.in), c.cp1252) << int(c.in);
  }
  EXPECT_EQ(text::LowerCp1252("AÇÃO Ÿ"_w), "ação ÿ"_w);
  EXPECT_TRUE(text::EqualNoCase("São Paulo"_w, "SÃO PAULO"_w));
  EXPECT_FALSE(text::EqualNoCase("abc", "abd"));
}

// Control bytes count as blanks: the trailing \x01 is cut along with tab, CR and LF.
TEST(Text, TrimRemovesControlBytesAndBlanks) {
  EXPECT_EQ(text::Trim("\t\r\n  a b \x01"), "a b");
  EXPECT_EQ(text::Trim("   "), "");
  EXPECT_EQ(text::TrimLeft("  x "), "x ");
  EXPECT_EQ(text::TrimRight("  x "), "  x");
}

// value is what was read before parsing stopped; complete is true only if the whole string was
// used, so a trailing blank makes it false. "2147483648" stops after 214748364. Hex wraps within
// 32 bits, so "$FFFFFFFF" gives -1, while a ninth digit stops "$100000000" at 268435456.
TEST(Text, IntegerParse) {
  struct Case {
    const char* in;
    int32_t value;
    bool complete;
  } cases[] = {
      {"42", 42, true},       {"  -17", -17, true},   {"+5", 5, true},
      {"$1F", 31, true},      {"x10", 16, true},      {"0x1a", 26, true},
      {"X", 0, false},        {"12ab", 12, false},    {"", 0, false},
      {"abc", 0, false},      {"7 ", 7, false},       {"-0x10", -16, true},
      {"2147483647", 2147483647, true}, {"-2147483648", INT32_MIN, true},
      {"2147483648", 214748364, false},  // stops before the digit that overflows
      {"$FFFFFFFF", -1, true},           {"$100000000", 268435456, false},
  };
  for (const auto& c : cases) {
    auto r = text::ParseInt(c.in);
    EXPECT_EQ(r.value, c.value) << c.in;
    EXPECT_EQ(r.complete, c.complete) << c.in;
  }
}

// Only the listed true words count; the empty string, "nao" and "NÃO" are false.
TEST(Text, FlagRule) {
  EXPECT_TRUE(text::IsTrueFlag("SIM"));
  EXPECT_TRUE(text::IsTrueFlag("1"));
  EXPECT_FALSE(text::IsTrueFlag(""));
  EXPECT_FALSE(text::IsTrueFlag("NÃO"_w));
  EXPECT_FALSE(text::IsTrueFlag("nao"));
}

}  // namespace
