// Real-time factor of the built-in voice's synthesizer on a 10-second utterance.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tts/mbrola.h"

namespace {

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
  // The program lives in tests/ of the build folder; the library and the bank one level up.
  auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
  mbrola::SetLibraryPathForTests((build / "libmbrola.so").string());
  if (!mbrola::LoadMbrolaLibrary() ||
      mbrola::init_MBR((build / "data/ivoratts/vq3").c_str()) != 0) {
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
