// The built-in voice's synthesizer: opening its bank beside the start of espeak-ng (the
// engine a user waits for otherwise), and the real-time factor on a 10-second utterance.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/espeak.h"
#include "tts/mbrola.h"

namespace {

// The program lives in tests/ of the build folder; the library and the bank one level up.
std::filesystem::path BuildFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

bool LoadLibrary() {
  mbrola::SetLibraryPathForTests((BuildFolder() / "libmbrola.so").string());
  return mbrola::LoadMbrolaLibrary();
}

std::string BankPath() { return (BuildFolder() / "data/ivoratts/vq3").string(); }

void BM_OpenBank(benchmark::State& state) {
  if (!LoadLibrary()) {
    state.SkipWithError("no synthesizer in the build folder");
    return;
  }
  for (auto _ : state)
    if (mbrola::init_MBR(BankPath().c_str()) != 0) state.SkipWithError("no bank");
  mbrola::close_MBR();
  mbrola::UnloadMbrolaLibrary();
}
BENCHMARK(BM_OpenBank)->Unit(benchmark::kMillisecond);

// Initialising espeak-ng and listing its Portuguese voices, as the engines' start does. Once
// per run: espeak-ng cannot be started again after it was stopped.
void BM_EspeakStart(benchmark::State& state) {
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    bool ready = espeak::Ready();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ready) state.SkipWithError("no espeak-ng voice");
  }
}
BENCHMARK(BM_EspeakStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

const char* kPhones[] = {"a", "t", "e",  "s", "i",  "m",  "o",  "l",  "u",  "k", "an", "r",
                         "@", "d", "eh", "v", "on", "nh", "oh", "ch", "in", "p", "y",  "z"};

// 125 phones of 80 ms with a pitch point each, rising and falling.
std::string TenSeconds() {
  std::string lines = "_ 100\r\n";
  for (int i = 0; i < 123; ++i)
    lines += std::string(kPhones[i % 24]) + " 80 50 " + std::to_string(100 + (i * 7) % 60) + "\r\n";
  return lines + "_ 60\r\n";
}

void SynthesizeTenSeconds(benchmark::State& state) {
  if (!LoadLibrary() || mbrola::init_MBR(BankPath().c_str()) != 0) {
    state.SkipWithError("no synthesizer or bank in the build folder");
    return;
  }
  std::string lines = TenSeconds();
  std::vector<short> buffer(16000);
  std::size_t samples = 0;
  for (auto _ : state) {
    mbrola::reset_MBR();
    mbrola::write_MBR(lines.c_str());
    mbrola::flush_MBR();
    while (int n = mbrola::read_MBR(buffer.data(), int(buffer.size()))) samples += std::size_t(n);
  }
  // Seconds of speech per second of work.
  state.counters["realtime"] =
      benchmark::Counter(double(samples) / 16000, benchmark::Counter::kIsRate);
  mbrola::close_MBR();
  mbrola::UnloadMbrolaLibrary();
}
BENCHMARK(SynthesizeTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
