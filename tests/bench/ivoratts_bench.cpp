// Real-time factor of the built-in voice's whole chain (normalisation, stress, phones,
// prosody, the synthesizer) on a text of the size a game place holds: seconds of speech made
// per second of one core, reported as "realtime" (goal: 300 or better). The voice's samples go
// into a wave file, so no sound device is involved. The front end alone, on the same text, is
// the baseline beside it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/text.h"
#include "support/reset_tts.h"
#include "support/temp_root.h"
#include "tts/mbrola.h"
#include "tts/uttsIvora.h"
#include "tts/uttsPortug.h"
#include "tts/uttsPreproc.h"
#include "tts/uttsProsodia.h"

namespace {

const std::string kPlaceText(
    "Você está na entrada do museu. À sua frente há um grande salão com 3 portas: a porta da "
    "esquerda leva à sala dos dinossauros, a do meio à sala dos planetas e a da direita ao "
    "jardim. O museu abre às 9 horas e fecha às 17h30. Para onde você quer ir? Responda com "
    "o nome da sala e pressione Enter. Se precisar de ajuda, pressione F1."_w);

// The program lives in tests/ of the build folder; the library and the voice's data one
// level up.
bool Start(const std::string& outFile) {
  auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
  std::string data = "Z:" + (build / "data/ivoratts/").string();
  uttsIvora::TtsSetOutputFile(outFile);
  mbrola::SetLibraryPathForTests((build / "libmbrola.so").string());
  return uttsIvora::TtsInit(data + "vq3", data + "portug.nrl", data + "portug.exc",
                            data + "portug.abr", data + "portug.pro", data + "portug.dfn");
}

void BM_BuiltinVoiceWholeChain(benchmark::State& state) {
  testsupport::ResetTts();
  testsupport::TempRoot root;
  if (!Start("c:\\fala.wav")) {
    state.SkipWithError("the built-in voice cannot start");
    return;
  }
  for (auto _ : state) uttsIvora::TtsSpeak(kPlaceText);
  uttsIvora::TtsClose();
  double seconds = double(root.Read("c/fala.wav").size() - 44) / (2 * uttsIvora::kSampleRate);
  state.counters["realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
  testsupport::ResetTts();
}
BENCHMARK(BM_BuiltinVoiceWholeChain)->Unit(benchmark::kMillisecond);

void BM_BuiltinVoiceFrontEndOnly(benchmark::State& state) {
  testsupport::ResetTts();
  testsupport::TempRoot root;
  if (!Start("")) {
    state.SkipWithError("the built-in voice cannot start");
    return;
  }
  for (auto _ : state) {
    auto lines = uttsProsodia::MakeMbrolaLines(
        uttsPortug::WordsToPhones(uttsProsodia::AssignPitchPatterns(
            uttsProsodia::SplitIntoKeyedWords(uttsPreproc::PreprocessText(kPlaceText)), true)),
        1.0, 1.0);
    benchmark::DoNotOptimize(lines);
  }
  testsupport::ResetTts();
}
BENCHMARK(BM_BuiltinVoiceFrontEndOnly)->Unit(benchmark::kMillisecond);

}  // namespace
