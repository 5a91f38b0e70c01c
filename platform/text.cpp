/*
 * Converts between the Windows-1252 text used inside the program and UTF-8 at its edges, and holds
 * byte-level helpers for case, trimming, integers and flags. Decoding goes byte by byte through
 * Cp1252ToCodePoint and AppendUtf8. Encoding parses each UTF-8 sequence and maps its code point
 * back through detail::ToCp1252. File text is converted only when it passes the UTF-8 test: a
 * byte-order mark, or non-ASCII bytes that form valid UTF-8. FileTextToCp1252, FileLinesToCp1252
 * and Utf8FileCheck apply that test to whole text, to lines and to streamed pieces. Each case
 * helper maps a single byte, and MapBytes applies it to every byte of a copy.
 */
#include "platform/text.h"

#include <cstring>

namespace text {

namespace {

// Picks one to four bytes by the code point's range; 0xE9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The mapping is a template argument, so each instantiation calls one fixed function per byte. The
// result always has the input's length.
template <unsigned char (*F)(unsigned char)>
std::string MapBytes(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(F(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char c) {
  // Only bytes 0x80..0x9F differ from Latin-1; every other byte is its own code point.
  return (c >= 0x80 && c < 0xA0) ? detail::kHigh[c - 0x80] : c;
}

unsigned char CodePointToCp1252(char32_t cp) { return detail::ToCp1252(cp); }

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  // The extra quarter is room for bytes that grow to two or three bytes.
  out.reserve(s.size() + s.size() / 4);
  for (unsigned char c : s) AppendUtf8(out, Cp1252ToCodePoint(c));
  return out;
}

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra;
    char32_t cp;
    // 0xC0, 0xC1, stray continuation bytes and 0xF5 and above are not lead bytes, and each becomes
    // one '?'.
    if (c < 0x80) { cp = c; extra = 0; }
    else if (c >= 0xC2 && c < 0xE0) { cp = c & 0x1F; extra = 1; }
    else if (c >= 0xE0 && c < 0xF0) { cp = c & 0x0F; extra = 2; }
    else if (c >= 0xF0 && c < 0xF5) { cp = c & 0x07; extra = 3; }
    else { out += '?'; ++i; continue; }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    }
    // Resuming at the failing byte lets it be read again as a lead byte, so "\xC3A" gives "?A".
    if (!ok) { out += '?'; i = j > i + 1 ? j : i + 1; continue; }
    out += static_cast<char>(CodePointToCp1252(cp));
    i = j;
  }
  return out;
}

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c < 0xE0) extra = 1;
    else if (c >= 0xE0 && c < 0xF0) {
      extra = 2;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c < 0xF5) {
      extra = 3;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else return false;
    // Rejects a sequence cut off by the end of the text; for example, a three-byte lead with only
    // two bytes left makes size - i equal 2.
    if (s.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      auto b = static_cast<unsigned char>(s[i + k]);
      // Only the second byte has a narrowed range; later bytes need just the 10xxxxxx form.
      if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

bool IsUtf8FileText(std::string_view content) {
  // The mark alone decides, whatever follows it.
  if (content.starts_with(kUtf8Bom)) return true;
  bool ascii = true;
  for (unsigned char c : content) ascii = ascii && c < 0x80;
  // Pure ASCII answers false; its bytes are the same in both encodings, so leaving it unconverted
  // changes nothing.
  return !ascii && IsValidUtf8(content);
}

void FileLinesToCp1252(std::vector<std::string>& lines) {
  // The mark is looked for only at the start of the first line.
  const bool bom = !lines.empty() && lines[0].starts_with(kUtf8Bom);
  bool ascii = true, valid = true;
  for (const std::string& line : lines) {
    for (unsigned char c : line) ascii = ascii && c < 0x80;
    valid = valid && IsValidUtf8(line);
  }
  // The lines stay untouched unless a mark is present, or some byte is non-ASCII and every line is
  // valid.
  if (!bom && (ascii || !valid)) return;
  if (bom) lines[0].erase(0, kUtf8Bom.size());
  for (std::string& line : lines) line = Utf8ToCp1252(line);
}

namespace {

// The bytes at the end of S that begin a sequence S does not finish.
std::size_t UnfinishedTail(std::string_view s) {
  // Looks back at most three bytes, skipping continuation bytes, for the lead byte of the last
  // sequence. For a text ending in 0xE3 0x81, k=2 finds 0xE3, whose length 3 exceeds 2, so two
  // bytes are held back; a finished final sequence gives 0.
  for (std::size_t k = 1; k <= 3 && k <= s.size(); ++k) {
    auto c = static_cast<unsigned char>(s[s.size() - k]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return length > k ? k : 0;
  }
  return 0;
}

}  // namespace

void Utf8FileCheck::Take(std::string_view piece) {
  // The mark is checked only in the first non-empty piece.
  if (!started_ && !piece.empty()) {
    started_ = true;
    bom_ = piece.starts_with(kUtf8Bom);
  }
  // The scan stops at the first word with a high bit set. A short last word is read into a zeroed
  // word, so its padding cannot set a high bit.
  for (std::size_t i = 0; ascii_ && i < piece.size(); i += 8) {  // eight bytes at a time
    uint64_t word = 0;
    std::memcpy(&word, piece.data() + i, std::min<std::size_t>(8, piece.size() - i));
    ascii_ = (word & 0x8080808080808080u) == 0;
  }
  // Nothing is validated while all input so far is ASCII, and nothing more is done once a piece
  // has failed.
  if (!valid_ || ascii_) return;
  // The bytes held back from the previous piece go in front, so a sequence split across pieces is
  // checked whole.
  std::string joined = unfinished_ + std::string(piece);
  std::size_t tail = UnfinishedTail(joined);
  valid_ = IsValidUtf8(std::string_view(joined).substr(0, joined.size() - tail));
  unfinished_ = joined.substr(joined.size() - tail);
}

// A sequence still held back means the text ended inside it, so the answer is false unless a mark
// was seen.
bool Utf8FileCheck::IsUtf8() const { return bom_ || (!ascii_ && valid_ && unfinished_.empty()); }

std::string FileTextToCp1252(std::string_view content) {
  if (!IsUtf8FileText(content)) return std::string(content);
  // The mark is dropped only after the test has accepted the text.
  if (content.starts_with(kUtf8Bom)) content.remove_prefix(kUtf8Bom.size());
  return Utf8ToCp1252(content);
}

unsigned char UpperAsciiChar(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Lowers every byte from 224 to 255 by 32, with no exceptions.
unsigned char UpperLatin1Char(unsigned char c) { return c >= 224 ? c - 32 : UpperAsciiChar(c); }

unsigned char UpperCp1252Char(unsigned char c) {
  switch (c) {
    // These are the Windows-1252 pairs outside the Latin-1 block: 154/138, 156/140, 158/142 and
    // 255/159.
    case 154: return 138;
    case 156: return 140;
    case 158: return 142;
    case 255: return 159;
    // 247 has no upper-case partner and stays as it is.
    default: return (c >= 224 && c != 247) ? c - 32 : UpperAsciiChar(c);
  }
}

unsigned char LowerCp1252Char(unsigned char c) {
  switch (c) {
    case 138: return 154;
    case 140: return 156;
    case 142: return 158;
    case 159: return 255;
    default:
      if (c >= 'A' && c <= 'Z') return c + 32;
      // 192..222 rise by 32, except 215, the byte 247 would map to, which stays.
      return (c >= 192 && c <= 222 && c != 215) ? c + 32 : c;
  }
}

std::string UpperAscii(std::string_view s) { return MapBytes<UpperAsciiChar>(s); }
std::string UpperLatin1(std::string_view s) { return MapBytes<UpperLatin1Char>(s); }
std::string UpperCp1252(std::string_view s) { return MapBytes<UpperCp1252Char>(s); }
std::string LowerCp1252(std::string_view s) { return MapBytes<LowerCp1252Char>(s); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Both sides are upper-cased byte by byte, so a length difference can never match; 233 equals
  // 201.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperCp1252Char(static_cast<unsigned char>(a[i])) !=
        UpperCp1252Char(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= 32) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 32) --n;
  return s.substr(0, n);
}

std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string ReportText(std::string_view s) {
  // Texts of up to ReportTextLength bytes come back whole. Longer ones keep that many bytes plus a
  // note, in the program's language, naming the cut position.
  if (s.size() <= ReportTextLength) return std::string(s);
  return std::string(s.substr(0, ReportTextLength)) + "... (texto cortado no caractere " +
         std::to_string(ReportTextLength) + ")";
}

ParsedInt ParseInt(std::string_view s) {
  ParsedInt r;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  // "+" is accepted and changes nothing.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Reading stops where the value would leave 32 bits: decimal to the signed range,
  // hexadecimal to eight digits (which may give a negative number).
  uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  uint64_t value = 0;
  std::size_t digits = 0;
  for (; i < s.size(); ++i, ++digits) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    uint64_t next = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    // For example, "99999999999" keeps 999999999 after nine digits, because the tenth would give
    // 9999999999, above 2147483647. The loop breaks, so complete is false.
    if (next > limit) break;
    value = next;
  }
  uint32_t bits = static_cast<uint32_t>(value);
  // Negation is done in unsigned arithmetic. "-2147483648" reads 2147483648, and 0u - 0x80000000
  // is 0x80000000, which becomes INT32_MIN; "$FFFFFFFF" gives -1.
  if (negative) bits = 0u - bits;
  r.value = static_cast<int32_t>(bits);
  // digits counts only accepted digits, so "", "-" and "$" are incomplete with value 0.
  r.complete = digits > 0 && i == s.size();
  return r;
}

// "SIM" is true, while "NAO" and "" are false; only the first byte matters.
bool IsTrueFlag(std::string_view s) { return !s.empty() && s[0] != 'N' && s[0] != 'n'; }

}  // namespace text
