// The built-in voice's normalised text as the tests compare it.
#pragma once

#include <string>
#include <string_view>

#include "platform/text.h"
#include "tts/uttsPreproc.h"

namespace normalised {

// Words of a normalised text, with runs of blanks counted once.
inline std::string Words(std::string_view text) {
  std::string out;
  bool blank = true;
  for (char c : text) {
    if (c == ' ') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    out += c;
    blank = false;
  }
  return out;
}

// The words the normalisation makes of a text, both in UTF-8.
inline std::string Of(std::string_view utf8) {
  return text::Cp1252ToUtf8(Words(uttsPreproc::PreprocessText(text::Utf8ToCp1252(utf8))));
}

}  // namespace normalised
