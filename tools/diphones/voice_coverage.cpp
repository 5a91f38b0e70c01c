// The coverage check of the recorded voice: every word of a corpus goes through the real
// letter-to-sound rules and the real unit chain; a word with a unit that would be silent or
// noise fails the check.
//
// usage: voice_coverage <voice folder> <corpus, UTF-8, one word a line>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/text.h"
#include "speech/krTradut.h"
#include "speech/krinter.h"
#include "voice_setup.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <voice folder> <corpus>\n", argv[0]);
    return 2;
  }
  if (int result = voicetools::OpenVoiceOver(argv[1]); result != 0) {
    std::fprintf(stderr, "the recorded voice did not start: %d\n", result);
    return 1;
  }
  std::ifstream corpus(argv[2]);
  if (!corpus) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  std::set<std::string> unheard;  // of the current word
  krTradut::SetBufferSink([](const uint8_t*, std::size_t) {});
  krTradut::SetUnheardUnitHook([&unheard](const std::string& name, bool noise) {
    unheard.insert(name + (noise ? " (noise)" : " (silent)"));
  });
  std::map<std::string, int> failures;  // unit -> words
  int words = 0, failed = 0;
  std::string line;
  while (std::getline(corpus, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    ++words;
    std::string units;
    krinter::TranslateToPhoneticUnits(text::Utf8ToCp1252(line), units);
    unheard.clear();
    krTradut::SpeakTranscription(units, false);
    if (unheard.empty()) continue;
    ++failed;
    std::string list;
    for (const auto& u : unheard) {
      ++failures[u];
      list += " " + u;
    }
    std::printf("%s\t%s\t%s\n", line.c_str(), text::Cp1252ToUtf8(units).c_str(), list.c_str());
  }
  krTradut::CloseDiphoneBase();
  if (failed == 0) {
    std::printf("recorded voice: all %d words of the corpus have every unit\n", words);
    return 0;
  }
  std::printf("recorded voice: %d of %d words would be partly silent or noise\n", failed, words);
  for (const auto& [unit, count] : failures) std::printf("  %s: %d words\n", unit.c_str(), count);
  return 1;
}
