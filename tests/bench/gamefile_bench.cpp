// Load and save of the largest game (1000 places of 50 slides), beside the floors a reader and a
// writer of this format can reach: a plain INI parse of the same file, and writing its bytes to
// a new file with fsync. Each also reports its memory peak (peak_bytes: the most bytes held from
// operator new at once while it ran, above what was held before: for the load, an empty game).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/qearq.h"
#include "game/qevars.h"
#include "platform/files.h"
#include "support/allocations/allocations.h"
#include "tests/game/max_game.h"

namespace {

// The most bytes held from operator new at once since it was made, above what was held then.
class PeakBytes {
 public:
  void Report(benchmark::State& state) const {
    state.counters["peak_bytes"] = benchmark::Counter(static_cast<double>(taken_.Peak()),
                                                      benchmark::Counter::kDefaults,
                                                      benchmark::Counter::kIs1024);
  }

 private:
  testsupport::TAllocations taken_;
};

// The largest game written once to a temporary file, shared by the benchmarks.
const std::string& MaximumGameFile() {
  static const std::string path = [] {
    std::string host = files::MakeTempFile("gamefile-bench-");
    qevars::GameFileName = files::WindowsPath(host);
    gametest::BuildMaximumGame();
    // Over the empty file the bench made itself.
    if (!qearq::SaveGameFile(true).Ok) std::fprintf(stderr, "cannot write %s\n", host.c_str());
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
  PeakBytes peak;
  for (auto _ : state)
    if (!qearq::SaveGameFile().Ok) state.SkipWithError("save failed");
  peak.Report(state);
  SetBytes(state, file);
}
BENCHMARK(BM_SaveGameFile)->Unit(benchmark::kMillisecond);

void BM_LoadGameFile(benchmark::State& state) {
  const std::string& file = MaximumGameFile();
  qevars::NewGame();
  PeakBytes peak;
  for (auto _ : state)
    if (!qearq::LoadGameFile(file).Ok) state.SkipWithError("load failed");
  peak.Report(state);
  SetBytes(state, file);
}
BENCHMARK(BM_LoadGameFile)->Unit(benchmark::kMillisecond);

// The floor of a save: the same bytes into a new file in the same folder, fsync, rename.
void BM_WriteAndFsync(benchmark::State& state) {
  const std::string& file = MaximumGameFile();
  std::string host = files::HostPath(file);
  std::string bytes = files::ReadFile(file).value_or("");
  std::string copy = host + ".copy";
  PeakBytes peak;
  for (auto _ : state) {
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (fd < 0 || done < bytes.size() || ::fsync(fd) != 0) state.SkipWithError("write failed");
    if (fd >= 0) ::close(fd);
    ::rename(copy.c_str(), (host + ".renamed").c_str());
  }
  peak.Report(state);
  ::unlink((host + ".renamed").c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_WriteAndFsync)->Unit(benchmark::kMillisecond);

struct IniSection {
  std::string_view Name;
  std::vector<std::pair<std::string_view, std::string_view>> Keys;
};

// Sections and key/value pairs as views into the file: no case rules, no fields, no checks.
void BM_PlainIniParse(benchmark::State& state) {
  const std::string& file = MaximumGameFile();
  PeakBytes peak;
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
  peak.Report(state);
  SetBytes(state, file);
}
BENCHMARK(BM_PlainIniParse)->Unit(benchmark::kMillisecond);

}  // namespace
