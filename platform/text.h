// Texts inside the system are Windows-1252 bytes; UTF-8 exists only at the edges.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Unicode code point of a Windows-1252 byte (undefined bytes of 0x80..0x9F map to themselves).
char32_t Cp1252ToCodePoint(unsigned char c);
// Windows-1252 byte for a code point; '?' when it has none.
unsigned char CodePointToCp1252(char32_t cp);

std::string Cp1252ToUtf8(std::string_view s);
// Malformed UTF-8 sequences become '?', as unmappable characters do.
std::string Utf8ToCp1252(std::string_view s);
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);
// The text of a file a user may have written with any editor: a file that begins with the
// UTF-8 byte-order mark, or is valid UTF-8 and holds non-ASCII bytes, is taken as UTF-8 and
// converted (the mark dropped); any other file is Windows-1252 already and stays as it is.
std::string FileTextToCp1252(std::string_view content);
// Whether FileTextToCp1252 takes the text as UTF-8.
bool IsUtf8FileText(std::string_view content);
// The same for a file read as lines (line ends are ASCII, so the rule gives the same answer).
void FileLinesToCp1252(std::vector<std::string>& lines);
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The same decision for a file read piece by piece, without keeping it whole.
class Utf8FileCheck {
 public:
  void Take(std::string_view piece);
  bool IsUtf8() const;

 private:
  bool started_ = false, bom_ = false, ascii_ = true, valid_ = true;
  std::string unfinished_;  // a sequence the last piece began and did not end
};

// The upper-casing rules; each caller uses the one its rules name.
unsigned char UpperAsciiChar(unsigned char c);    // a-z only
unsigned char UpperLatin1Char(unsigned char c);   // a-z, and 224..255 lowered by 32
unsigned char UpperCp1252Char(unsigned char c);   // the Latin-1 rule plus 154/156/158/255
unsigned char LowerCp1252Char(unsigned char c);   // the inverse of the Windows-1252 rule
std::string UpperAscii(std::string_view s);
std::string UpperLatin1(std::string_view s);
std::string UpperCp1252(std::string_view s);
std::string LowerCp1252(std::string_view s);
// Case-insensitive equality under the Windows-1252 rule.
bool EqualNoCase(std::string_view a, std::string_view b);

// Removes bytes 0..32 at both ends.
std::string_view Trim(std::string_view s);
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);

// A value a message or a report writes and speaks (a line read from a file, a name in it, an
// operand that failed), cut so that the message still fits the screen (eight rows of it) and
// is heard in a moment, whatever the value's length; a cut text ends by saying at which
// character it was cut.
inline constexpr std::size_t ReportTextLength = 8 * 80;
std::string ReportText(std::string_view s);

// The integer parse of numeric settings: leading blanks, an optional sign, then decimal
// digits or hexadecimal after "$", "x", "X", "0x" or "0X". `value` holds what was read up to
// the first bad character (or the digit that would overflow 32 bits); `complete` tells
// whether the whole text was consumed.
struct ParsedInt {
  int32_t value = 0;
  bool complete = false;
};
ParsedInt ParseInt(std::string_view s);

// A flag setting is true when it is not empty and does not begin with N or n.
bool IsTrueFlag(std::string_view s);

// Compile-time conversion of a UTF-8 literal to Windows-1252: "ação"_w.
namespace detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

// Code points of the bytes 0x80..0x9F (undefined bytes stand for themselves).
inline constexpr char32_t kHigh[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

constexpr unsigned char ToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

template <std::size_t N>
struct Cp1252Bytes {
  char bytes[N]{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval Cp1252Bytes<N> Convert(const Utf8Literal<N>& in) {
  Cp1252Bytes<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {
    auto c = static_cast<unsigned char>(in.bytes[i]);
    char32_t cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else { cp = c & 0x07; extra = 3; }
    ++i;
    for (int k = 0; k < extra && i + 1 < N; ++k, ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(in.bytes[i]) & 0x3F);
    out.bytes[out.size++] = static_cast<char>(ToCp1252(cp));
  }
  return out;
}

template <Utf8Literal L>
struct Stored {
  static constexpr auto value = Convert(L);
};

}  // namespace detail

}  // namespace text

// "Não"_w is the Windows-1252 text of the UTF-8 literal, made by the compiler.
template <text::detail::Utf8Literal L>
constexpr std::string_view operator""_w() {
  return {text::detail::Stored<L>::value.bytes, text::detail::Stored<L>::value.size};
}
