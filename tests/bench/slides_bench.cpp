// Drawing a full-screen slide (1920 x 1075 window) whose background is a 1920 x 1080 JPEG
// picture, with a slide picture and three lines of text, beside its parts: decoding the
// picture alone and one plain copy of a ready picture into the window, the floor of every
// slide.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "console/KrCrt.h"
#include "game/qeexibe.h"
#include "platform/picture.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/jpeg_writer.h"
#include "support/temp_root.h"

namespace {

// A picture with detail everywhere, so that the decoder has real work.
window::Image Gradient(int w, int h) {
  window::Image image{w, h, {}};
  image.pixels.reserve(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.pixels.push_back(static_cast<uint32_t>(((x * 255 / w) << 16) | ((y * 255 / h) << 8) |
                                                   ((x ^ y) & 0xFF)));
  return image;
}

struct Setup {
  testsupport::TempRoot root;
  std::string background = testsupport::EncodeJpeg(Gradient(1920, 1080));
  qevars::TLugar place;
  Setup() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    messages::SetVirtualClockForTests(true);
    root.Write("c/windows/HALVUM.INI", "[VIDEO]\nLARGURALETRA=24\nALTURALETRA=43\n");
    root.Write("c/fundo.jpg", background);
    root.Write("c/figura.jpg", testsupport::EncodeJpeg(Gradient(400, 300)));
    KrCrt::EnsureConsoleWindow();
    qevars::Game.Font = qevars::TFonteLetras{"Arial", 24, false};
    qevars::Game.BackgroundPicture = "fundo.jpg";
    place.SlideCount = 1;
    place.Slides[1] = std::make_unique<qevars::TSlide>();
    place.Slides[1]->Picture = "figura.jpg";
    place.Slides[1]->Text = {"Bem-vindo ao jogo", "Escolha uma resposta", "e tecle Enter"};
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_PlainCopy(benchmark::State& state) {
  Setup& s = Shared();
  window::Rect outer = window::WindowRect();
  window::Image ready = qeexibe::ComposeSlide(s.place, 1, outer.w, outer.h);
  for (auto _ : state) {
    window::DrawImage(ready, 0, 0);
    window::Present();
  }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_DecodeBackground(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    window::Image image;
    std::string why;
    benchmark::DoNotOptimize(picture::DecodeJpeg(s.background, image, why));
  }
}
BENCHMARK(BM_DecodeBackground)->Unit(benchmark::kMillisecond);

void BM_DrawSlide(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) qeexibe::DrawSlide(s.place, 1, "");
}
BENCHMARK(BM_DrawSlide)->Unit(benchmark::kMillisecond);

}  // namespace
