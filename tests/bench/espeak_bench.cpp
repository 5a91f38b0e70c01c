// Time from an adapter's speak to the first sample of its speech at the mixer: espeak-ng behind
// the engine types 4 and 5 (54 is the same code as 5), and the built-in voice (type 3). The
// sound device is the real one when there is one (set SDL_AUDIODRIVER=dummy to run without a
// sound card). The built-in voice reads the installed drive tree ($BRELVIN_ROOT).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "console/KrCrt.h"
#include "platform/audio.h"
#include "platform/espeak.h"
#include "platform/text.h"
#include "speech/krSapi5.h"
#include "speech/krsapi4.h"
#include "speech/krwav.h"
#include "speech/krwin.h"
#include "tts/krvendil.h"
#include "tts/mbrola.h"

namespace {

const std::string kText(
    "Bem-vindo ao jogo. Escolha uma opção e pressione Enter para começar."_w);

template <typename Speak, typename Stop>
void SpeakToFirstSample(benchmark::State& state, Speak speak, Stop stop) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    // The worker is idle, so the stream can be started afresh for the count.
    audio::StreamStart(espeak::SampleRate());
    auto start = Clock::now();
    speak(kText);
    while (audio::StreamFramesPlayed() == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    stop();
    espeak::WaitIdle(5000);
  }
}

void BM_Type5SpeakToFirstSample(benchmark::State& state) {
  audio::SetImmediateForTests(false);
  if (!krSapi5::Sapi5Init(1, 0, "")) {
    state.SkipWithError("no espeak-ng voice");
    return;
  }
  SpeakToFirstSample(state, krSapi5::Sapi5Speak, krSapi5::Sapi5Stop);
  krSapi5::Sapi5Close();
}
BENCHMARK(BM_Type5SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Type4SpeakToFirstSample(benchmark::State& state) {
  audio::SetImmediateForTests(false);
  if (!krsapi4::Sapi4Init(1, 0, 0, "")) {
    state.SkipWithError("no espeak-ng voice");
    return;
  }
  auto stop = [] {
    KrCrt::PumpAllMessages();  // the audio start notice, so that the stop resets the engine
    krsapi4::Sapi4Stop();
  };
  SpeakToFirstSample(state, krsapi4::Sapi4Speak, stop);
  krsapi4::Sapi4Close();
}
BENCHMARK(BM_Type4SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

// The built-in voice speaks synchronously and returns only once the last block is queued, so
// the first sample is watched for from another thread.
void BM_Type3SpeakToFirstSample(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  audio::SetImmediateForTests(false);
  // The program lives in tests/ of the build folder, the synthesizer one level up.
  auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
  mbrola::SetLibraryPathForTests((build / "libmbrola.so").string());
  krwin::InitSpeechFrontEnd();
  krvendil::LoadBuiltinVoiceSettings();
  if (!krvendil::BuiltinVoiceInit(1, 0, 0, "")) {
    state.SkipWithError("the built-in voice cannot start (is the drive tree installed?)");
    return;
  }
  for (auto _ : state) {
    uint64_t before = audio::WaveOutFramesPlayed();
    std::atomic<bool> heard = false;
    Clock::time_point first;
    auto start = Clock::now();
    std::thread watcher([&] {
      while (audio::WaveOutFramesPlayed() == before)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      first = Clock::now();
      heard = true;
    });
    krvendil::BuiltinVoiceSpeak(kText);
    while (!heard) KrCrt::PauseMs(1);
    watcher.join();
    state.SetIterationTime(std::chrono::duration<double>(first - start).count());
    krvendil::BuiltinVoiceStop();
  }
  krvendil::BuiltinVoiceClose();
}
BENCHMARK(BM_Type3SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
