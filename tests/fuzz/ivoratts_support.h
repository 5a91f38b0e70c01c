// What the built-in voice's harnesses share: the project's own data files loaded before the
// input replaces one of them, and texts taken through the whole front end to the
// synthesizer's lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tts/uttsExcessoes.h"
#include "tts/uttsInic.h"
#include "tts/uttsPortug.h"
#include "tts/uttsPreproc.h"
#include "tts/uttsProsodia.h"

namespace ivorattsfuzz {

// The program reads the authored files as the build converts them: Windows-1252.
inline std::string ProjectFile(const std::string& name) {
  std::optional<std::string> bytes =
      files::ReadFile("Z:" BRELVIN_SOURCE_DIR "/data/ivoratts/" + name);
  if (!bytes) std::abort();
  return text::Utf8ToCp1252(*bytes);
}

// The list of the voice's diphones is made with its bank; a copy is kept with the seeds.
inline void LoadProjectData() {
  static const std::string rules = ProjectFile("portug.nrl"),
                           exceptions = ProjectFile("portug.exc"),
                           abbreviations = ProjectFile("portug.abr"),
                           genders = ProjectFile("portug.gen"),
                           prosody = ProjectFile("portug.pro"),
                           diphones = *files::ReadFile("Z:" BRELVIN_SOURCE_DIR
                                                       "/tests/fuzz/seeds/ivodiphones/portug.dfn");
  fuzzsupport::DriveC();  // the test mode: messages go to the trace
  if (!uttsInic::LoadNrlRulesText(rules) || !uttsExcessoes::LoadExceptionWordsText(exceptions) ||
      !uttsPreproc::LoadAbbreviationsText(abbreviations) ||
      !uttsPreproc::LoadNounGendersText(genders) ||
      !uttsProsodia::LoadProsodyText(prosody) || !uttsProsodia::LoadDiphoneListText(diphones))
    std::abort();
}

// A text (Windows-1252) through the normalisation, the prosody and the phonetic rules to the
// synthesizer's lines, at a speed and pitch factor.
inline void Speak(std::string_view text, double factor) {
  auto keyed = uttsProsodia::SplitIntoKeyedWords(uttsPreproc::PreprocessText(text));
  auto patterned = uttsProsodia::AssignPitchPatterns(keyed, true);
  uttsProsodia::MakeMbrolaLines(uttsPortug::WordsToPhones(patterned), factor, factor);
}

// Numbers, ordinals, abbreviations, symbols, every accented letter and every mark the
// prosody knows, slow and low, fast and high, and plain; counts of feminine nouns, arithmetic
// and units of measure.
inline void SpeakSamples() {
  static const struct {
    const char* text;
    double factor;
  } kSamples[] = {
      {"Ol\xE1, Sr. Jo\xE3o! Hoje \xE9 25/12/2026, \xE0s 10h30... Voc\xEA tem R$ 3,50? Sim; "
       "n\xE3o: (talvez) 1\xBA e 2\xAA vez, 100% & 7 km.",
       0.5},
      {"\xE1\xE0\xE2\xE3\xE4\xE9\xE8\xEA\xEB\xED\xEC\xEE\xEF\xF3\xF2\xF4\xF5\xF6\xFA\xF9\xFB\xFC"
       "\xE7\xF1 ch lh nh rr ss qu gu xa exce\xE7\xE3o PALAVRAS CASAS casam inconstitucionalmente",
       2.0},
      {"abcdefghijklmnopqrstuvwxyz 0123456789 @#*+-=<>/\\|_~^`'\" 1234567890123456789 -42 3,14",
       1.0},
      {"A turma tem 21 alunas, 2 mil pessoas e 222 p\xE1ginas; 3 x 4 = 12, 10 - 4, 8 \xF7 2. "
       "(Ande 5 km/h, 1 min. depois 25 \xB0" "C.)\nN\xBA 7 na 2\xAA-feira.",
       1.0},
  };
  for (const auto& sample : kSamples) Speak(sample.text, sample.factor);
}

}  // namespace ivorattsfuzz
