// How long each media command string holds the program, with the real players: a place's
// sound of 150 ms opened, played to its end, stopped and closed again and again, as a game
// does from place to place. Each command's median and worst are counters in milliseconds,
// and so is the time from the play to its end notice (end_notice), which is due once the
// whole sound has been heard. Run it where
// sound has somewhere to go (tests/bench/desktop/desktop_bench.sh run runs it beside a
// PulseAudio null sink); with SDL_AUDIODRIVER=dummy the players play into nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/media.h"
#include "platform/messages.h"
#include "support/temp_root.h"

namespace {

std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// 150 ms of a stereo square wave at 48000 Hz.
std::string WaveFile() {
  std::string data;
  for (int i = 0; i < 48 * 150; ++i) data += Le((i / 50) % 2 ? 8000 : static_cast<uint16_t>(-8000), 2) + Le(0, 2);
  return "RIFF" + Le(36 + data.size(), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(2, 2) +
         Le(48000, 4) + Le(192000, 4) + Le(4, 2) + Le(16, 2) + "data" + Le(data.size(), 4) + data;
}

void BM_PlaceSoundCommands(benchmark::State& state) {
  testsupport::TempRoot root;
  root.Write("c/marca.wav", WaveFile());
  bool ended = false;
  messages::SetHandler([&](const messages::Message& m) {
    if (m.msg == messages::MM_MCINOTIFY) ended = true;
  });
  std::map<std::string, std::vector<double>> took;
  auto send = [&](const std::string& name, const std::string& command) {
    std::string reply;
    auto start = std::chrono::steady_clock::now();
    media::SendCommand(command, reply, 1);
    took[name].push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  };
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) {
      ended = false;
      send("open", "open \"c:\\marca.wav\" alias midiaLugar");
      send("play", "play midiaLugar notify");
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      auto played = std::chrono::steady_clock::now();
      while (!ended && std::chrono::steady_clock::now() < until) messages::PauseMs(5);
      took["end_notice"].push_back(std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - played).count());
      send("status", "status midiaLugar position");
      send("stop", "stop midiaLugar");
      send("close", "close midiaLugar");
    }
  }
  for (auto& [name, ms] : took) {
    std::sort(ms.begin(), ms.end());
    state.counters[name + "_median_ms"] = ms[ms.size() / 2];
    state.counters[name + "_worst_ms"] = ms.back();
  }
  messages::SetHandler(nullptr);
}
BENCHMARK(BM_PlaceSoundCommands)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
