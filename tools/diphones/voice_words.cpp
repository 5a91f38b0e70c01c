// Prints each word (UTF-8, one a line on standard input) with the phonetic units the
// recorded voice's letter-to-sound rules make of it.
//
// usage: voice_words [voice folder with regras.rgr and portug.exc]

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/files.h"
#include "platform/text.h"
#include "speech/krinter.h"

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : BRELVIN_VOICE_FOLDER;
  const std::string windows = files::WindowsPath(std::filesystem::absolute(folder).string()) + "\\";
  if (!krinter::LoadTranslatorRules(windows + "regras.rgr") ||
      !krinter::LoadTranslatorExceptions(windows + "portug.exc")) {
    std::fprintf(stderr, "cannot read the rules or exceptions in %s\n", folder.c_str());
    return 1;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::string units;
    krinter::TranslateToPhoneticUnits(text::Utf8ToCp1252(line), units);
    std::printf("%s\t%s\n", line.c_str(), text::Cp1252ToUtf8(units).c_str());
  }
  return 0;
}
