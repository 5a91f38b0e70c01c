// ivoratts_words [-m] [FOLDER] < words.txt
//
// Reads words (UTF-8, one a line) and prints "word<TAB>phone phone ..." with the phones the
// built-in voice's rules and exceptions give each (pauses left out); -m keeps the stress mark
// ">" before the stressed phone, so that two versions of the data can be compared for stress.
// FOLDER holds portug.nrl and portug.exc (default: the build's copy).
#include <iostream>
#include <string>

#include "tools/ivoratts/word_phones.h"

int main(int argc, char** argv) {
  int a = 1;
  const bool marks = a < argc && std::string(argv[a]) == "-m";
  if (marks) ++a;
  if (!wordphones::Load(a < argc ? argv[a] : BRELVIN_IVORATTS_FOLDER)) return 1;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string word = text::Utf8ToCp1252(line);
    std::cout << line << '\t'
              << wordphones::Join(marks ? wordphones::Lines(word) : wordphones::Phones(word))
              << '\n';
  }
}
