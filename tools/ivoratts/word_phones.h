// The phones the built-in voice gives a single word, for the word tools.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tts/uttsInic.h"
#include "tts/uttsPortug.h"

namespace wordphones {

inline bool Load(const std::string& folder) {
  if (uttsInic::LoadPhoneticData(folder + "/portug.nrl", folder + "/portug.exc")) return true;
  std::fprintf(stderr, "cannot load the rules and exceptions of %s\n", folder.c_str());
  return false;
}

// The phone lines of a word (Windows-1252) as the voice writes them, without its header,
// pauses and empty lines.
inline std::vector<std::string> Lines(const std::string& word) {
  std::vector<std::string> out;
  for (std::string line : uttsPortug::WordsToPhones({"555|" + word}))
    if (!line.empty() && line[0] != ';' && line[0] != '_') out.push_back(line);
  return out;
}

// The phones of a word (Windows-1252), without stress marks and pauses.
inline std::vector<std::string> Phones(const std::string& word) {
  std::vector<std::string> out;
  for (std::string line : Lines(word)) {
    if (line[0] == uttsPortug::kStressMark) line.erase(0, 1);
    if (!line.empty() && line[0] == uttsPortug::kRuleMark) line.erase(0, 1);
    out.push_back(line);
  }
  return out;
}

inline std::string Join(const std::vector<std::string>& phones) {
  std::string out;
  for (const auto& p : phones) out += (out.empty() ? "" : " ") + p;
  return out;
}

}  // namespace wordphones
