// ivoratts_words [FOLDER] < words.txt
//
// Reads words (UTF-8, one a line) and prints "word<TAB>phone phone ..." with the phones the
// built-in voice's rules and exceptions give each (stress marks and pauses left out). FOLDER
// holds portug.nrl and portug.exc (default: the build's copy).
#include <iostream>
#include <string>

#include "tools/ivoratts/word_phones.h"

int main(int argc, char** argv) {
  if (!wordphones::Load(argc > 1 ? argv[1] : BRELVIN_IVORATTS_FOLDER)) return 1;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::cout << line << '\t' << wordphones::Join(wordphones::Phones(text::Utf8ToCp1252(line)))
              << '\n';
  }
}
