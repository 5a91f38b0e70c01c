// What the built-in voice's harnesses share: the project's own data files loaded before the
// input replaces one of them, and texts taken through the whole front end to the
// synthesizer's lines.
#pragma once

#include <string>

#include "fuzz_support.h"
#include "tts/uttsExcessoes.h"
#include "tts/uttsInic.h"
#include "tts/uttsPortug.h"
#include "tts/uttsPreproc.h"
#include "tts/uttsProsodia.h"

namespace ivorattsfuzz {

inline std::string DataFile(const std::string& name) {
  return "Z:" BRELVIN_SOURCE_DIR "/data/ivoratts/" + name;
}

// The list of the voice's diphones is made with its bank; a copy is kept with the seeds.
inline void LoadProjectData() {
  fuzzsupport::DriveC();  // the test mode: messages go to the trace
  uttsInic::LoadPhoneticData(DataFile("portug.nrl"), DataFile("portug.exc"));
  uttsPreproc::LoadAbbreviations(DataFile("portug.abr"));
  uttsProsodia::LoadProsody(DataFile("portug.pro"));
  uttsProsodia::LoadDiphoneList("Z:" BRELVIN_SOURCE_DIR "/tests/fuzz/seeds/ivodiphones/portug.dfn");
}

// Numbers, ordinals, abbreviations, symbols, every accented letter and every mark the
// prosody knows, at a slow and a fast, low and high voice.
inline void SpeakSamples() {
  static const char* const kTexts[] = {
      "Ol\xE1, Sr. Jo\xE3o! Hoje \xE9 25/12/2026, \xE0s 10h30... Voc\xEA tem R$ 3,50? Sim; "
      "n\xE3o: (talvez) 1\xBA e 2\xAA vez, 100% & 7 km.",
      "\xE1\xE0\xE2\xE3\xE4\xE9\xE8\xEA\xEB\xED\xEC\xEE\xEF\xF3\xF2\xF4\xF5\xF6\xFA\xF9\xFB\xFC"
      "\xE7\xF1 ch lh nh rr ss qu gu xa exce\xE7\xE3o PALAVRAS CASAS casam anti-horario",
      "abcdefghijklmnopqrstuvwxyz 0123456789 @#*+-=<>/\\|_~^`'\" 1234567890123456789 -42 3,14",
  };
  for (const char* text : kTexts)
    for (double factor : {0.5, 2.0}) {
      auto keyed = uttsProsodia::SplitIntoKeyedWords(uttsPreproc::PreprocessText(text));
      auto patterned = uttsProsodia::AssignPitchPatterns(keyed, true);
      uttsProsodia::MakeMbrolaLines(uttsPortug::WordsToPhones(patterned), factor, factor);
    }
}

}  // namespace ivorattsfuzz
