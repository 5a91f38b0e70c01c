// The drawing cost of each transition effect on an 800 x 600 slide, apart from its pauses (the
// clock is virtual, so a pause costs nothing), beside one plain copy of the whole picture as
// the floor every effect pays at least once.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "console/KrCrt.h"
#include "game/qeefeito.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/jpeg_writer.h"

namespace {

constexpr int kW = 800, kH = 600;

const window::Image& Slide() {
  static const window::Image img = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    messages::SetVirtualClockForTests(true);
    KrCrt::EnsureConsoleWindow();
    return testsupport::PatternImage(kW, kH);
  }();
  return img;
}

void BM_WholeCopy(benchmark::State& state) {
  const window::Image& img = Slide();
  for (auto _ : state) {
    window::DrawImage(img, 0, 0);
    window::Present();
  }
}
BENCHMARK(BM_WholeCopy)->Unit(benchmark::kMicrosecond);

void BM_Effect(benchmark::State& state, const char* effect) {
  const window::Image& img = Slide();
  for (auto _ : state) qeefeito::ApplyTransitionEffect(effect, img, kW, kH);
}
BENCHMARK_CAPTURE(BM_Effect, ESQUERDA, "ESQUERDA")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, DIREITA, "DIREITA")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, CIMA, "CIMA")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, BAIXO, "BAIXO")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, ESQUERDA_DIREITA, "ESQUERDA DIREITA")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, CIMA_BAIXO, "CIMA BAIXO")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, QUADRADOS, "QUADRADOS")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, CRESCER, "CRESCER")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, PREENCHER, "PREENCHER")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Effect, DIAGONAL, "DIAGONAL")->Unit(benchmark::kMicrosecond);

}  // namespace
