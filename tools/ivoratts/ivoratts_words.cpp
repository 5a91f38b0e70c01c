// ivoratts_words [-m | -t] [FOLDER] < input.txt
//
// Reads words (UTF-8, one a line) and prints "word<TAB>phone phone ..." with the phones the
// built-in voice's rules and exceptions give each (pauses left out); -m keeps the stress mark
// ">" before the stressed phone, so that two versions of the data can be compared for stress.
// -t reads texts instead, one a line, and prints each as the voice's normalisation writes it
// (numbers, units, signs and abbreviations in words), so that what a change of it does to a
// text can be compared.
// FOLDER holds the voice's data files (default: the build's copy).
#include <iostream>
#include <string>

#include "tools/ivoratts/word_phones.h"
#include "tts/uttsPreproc.h"

int main(int argc, char** argv) {
  int a = 1;
  const bool marks = a < argc && std::string(argv[a]) == "-m";
  const bool texts = a < argc && std::string(argv[a]) == "-t";
  if (marks || texts) ++a;
  const std::string folder = a < argc ? argv[a] : BRELVIN_IVORATTS_FOLDER;
  if (texts ? !uttsPreproc::LoadAbbreviations(folder + "/portug.abr") ||
                  !uttsPreproc::LoadNounGenders(folder + "/portug.gen")
            : !wordphones::Load(folder))
    return 1;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string input = text::Utf8ToCp1252(line);
    if (texts) {
      std::cout << text::Cp1252ToUtf8(uttsPreproc::PreprocessText(input)) << '\n';
      continue;
    }
    std::cout << line << '\t'
              << wordphones::Join(marks ? wordphones::Lines(input) : wordphones::Phones(input))
              << '\n';
  }
}
