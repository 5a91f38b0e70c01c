// Each transition effect in real time on the window of an X server, beside its nominal time
// (the sum of its pauses): wall_ms against nominal_ms, and the processor time of the whole
// program while it runs (cpu_ms, every thread). Run under an X server, loaded or not
// (tests/bench/desktop/desktop_bench.sh run [--busy] build/tests/effects_time_bench).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "console/KrCrt.h"
#include "game/qeefeito.h"
#include "platform/window.h"
#include "support/jpeg_writer.h"

namespace {

constexpr int kW = 800, kH = 600;

const window::Image& Slide() {
  static const window::Image img = [] {
    KrCrt::EnsureConsoleWindow();
    return testsupport::PatternImage(kW, kH);
  }();
  return img;
}

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

void BM_EffectInRealTime(benchmark::State& state, const char* effect) {
  const window::Image& img = Slide();
  double nominal = 0;
  for (const auto& step : qeefeito::EffectSteps(effect, kW, kH)) nominal += step.PauseMs;
  double wall = 0, cpu = 0, worst = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double cpuStart = CpuMs();
    qeefeito::ApplyTransitionEffect(effect, img, kW, kH);
    double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    wall += took;
    worst = std::max(worst, took);
    cpu += CpuMs() - cpuStart;
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["nominal_ms"] = nominal;
  state.counters["wall_ms"] = wall / n;
  state.counters["worst_ms"] = worst;
  state.counters["wall_over_nominal"] = nominal > 0 ? wall / n / nominal : 0;
  state.counters["cpu_ms"] = cpu / n;
}
#define EFFECT(tag, name) \
  BENCHMARK_CAPTURE(BM_EffectInRealTime, tag, name)->Iterations(5)->Unit(benchmark::kMillisecond)
EFFECT(ESQUERDA, "ESQUERDA");
EFFECT(DIREITA, "DIREITA");
EFFECT(CIMA, "CIMA");
EFFECT(BAIXO, "BAIXO");
EFFECT(ESQUERDA_DIREITA, "ESQUERDA DIREITA");
EFFECT(CIMA_BAIXO, "CIMA BAIXO");
EFFECT(QUADRADOS, "QUADRADOS");
EFFECT(CRESCER, "CRESCER");
EFFECT(PREENCHER, "PREENCHER");
EFFECT(DIAGONAL, "DIAGONAL");

}  // namespace
