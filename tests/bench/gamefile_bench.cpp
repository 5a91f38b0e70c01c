// Load and save of the largest game (1000 places of 50 slides), beside a plain INI parse of
// the same file as the floor a reader of this format can reach.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/qearq.h"
#include "game/qevars.h"
#include "platform/files.h"
#include "tests/game/max_game.h"

namespace {

// The largest game written once to a temporary file, shared by the benchmarks.
const std::string& MaximumGameFile() {
  static const std::string path = [] {
    std::string host = files::MakeTempFile("gamefile-bench-");
    qevars::GameFileName = files::WindowsPath(host);
    gametest::BuildMaximumGame();
    if (!qearq::SaveGameFile().Ok) std::fprintf(stderr, "cannot write %s\n", host.c_str());
    std::atexit([] { files::RemoveFile(qevars::GameFileName); });
    return qevars::GameFileName;
  }();
  return path;
}

void SetBytes(benchmark::State& state, const std::string& file) {
  std::size_t size = files::ReadFile(file).value_or("").size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_SaveGameFile(benchmark::State& state) {
  const std::string& file = MaximumGameFile();
  gametest::BuildMaximumGame();
  qevars::GameFileName = file;
  for (auto _ : state)
    if (!qearq::SaveGameFile().Ok) state.SkipWithError("save failed");
  SetBytes(state, file);
}
BENCHMARK(BM_SaveGameFile)->Unit(benchmark::kMillisecond);

void BM_LoadGameFile(benchmark::State& state) {
  const std::string& file = MaximumGameFile();
  for (auto _ : state)
    if (!qearq::LoadGameFile(file).Ok) state.SkipWithError("load failed");
  SetBytes(state, file);
}
BENCHMARK(BM_LoadGameFile)->Unit(benchmark::kMillisecond);

struct IniSection {
  std::string_view Name;
  std::vector<std::pair<std::string_view, std::string_view>> Keys;
};

// Sections and key/value pairs as views into the file: no case rules, no fields, no checks.
void BM_PlainIniParse(benchmark::State& state) {
  const std::string& file = MaximumGameFile();
  for (auto _ : state) {
    std::string content = files::ReadFile(file).value_or("");
    std::vector<IniSection> sections;
    std::string_view rest = content;
    while (!rest.empty()) {
      std::size_t lf = rest.find('\n');
      std::string_view line = rest.substr(0, lf);
      rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty()) continue;
      if (line.front() == '[') {
        sections.push_back({line, {}});
      } else if (!sections.empty()) {
        std::size_t eq = line.find('=');
        sections.back().Keys.emplace_back(
            line.substr(0, eq), eq == std::string_view::npos ? "" : line.substr(eq + 1));
      }
    }
    benchmark::DoNotOptimize(sections.data());
  }
  SetBytes(state, file);
}
BENCHMARK(BM_PlainIniParse)->Unit(benchmark::kMillisecond);

}  // namespace
