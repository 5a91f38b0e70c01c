/*
 * Turns a named transition effect into a list of steps and plays it into the console window. Each
 * step is a set of rectangle copies from the composed picture, followed by a pause. EffectSteps
 * upper-cases the name, runs the matching builder from kEffects to fill a TPlan, and closes with a
 * whole-picture copy unless that builder already ends with one. ApplyTransitionEffect draws each
 * step's copies, presents the window once per step, then sleeps until a running deadline.
 */
#include "game/qeefeito.h"

#include <string>
#include <utility>

#include "console/KrCrt.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "script/krrandom.h"

namespace qeefeito {

namespace {

using window::Rect;

constexpr int kWideStrip = 16;   // the wipes
constexpr int kNarrowStrip = 4;  // the openings from the edges
constexpr int kBlock = 8;        // the dissolve's blocks
constexpr int kGrowStep = 16;
constexpr int kDiagonalStep = 32;
constexpr int kBlocksPerPause = 512;
constexpr int kLongPause = 10;
constexpr int kShortPause = 5;

TCopy Same(Rect r) { return TCopy{r, r}; }

struct TPlan {
  int W, H;
  std::vector<TStep> Steps;

  void Step(std::vector<TCopy> copies, int pause) { Steps.push_back({std::move(copies), pause}); }
  void Whole() { Step({Same(Rect{0, 0, W, H})}, 0); }
};

// A position counted down from Last in steps of Step; the last one is always 0.
template <typename F>
void CountDown(int last, int step, F each) {
  // With last 639 and step 16 the positions run 639, 623, … 15, then -1 becomes 0 so the edge
  // strip is drawn; a position reaching 0 exactly goes to -16 and ends the loop, so 0 is not taken
  // twice.
  for (int p = last; p >= 0;) {
    each(p);
    p -= step;
    if (p < 0 && p > -step) p = 0;
  }
}

void Left(TPlan& p) {
  for (int x = 0; x < p.W; x += kWideStrip)
    p.Step({Same(Rect{x, 0, kWideStrip, p.H})}, kLongPause);
}

void Right(TPlan& p) {
  CountDown(p.W - 1, kWideStrip,
            [&](int x) { p.Step({Same(Rect{x, 0, kWideStrip, p.H})}, kLongPause); });
}

void Up(TPlan& p) {
  for (int y = 0; y < p.H; y += kWideStrip)
    p.Step({Same(Rect{0, y, p.W, kWideStrip})}, kLongPause);
}

void Down(TPlan& p) {
  CountDown(p.H - 1, kWideStrip,
            [&](int y) { p.Step({Same(Rect{0, y, p.W, kWideStrip})}, kLongPause); });
}

// Two strips per step, one from each side, meet at the middle; x runs up to W/2 inclusive.
void SidesToMiddle(TPlan& p) {
  for (int x = 0; x <= p.W / 2; x += kNarrowStrip)
    p.Step({Same(Rect{x, 0, kNarrowStrip, p.H}), Same(Rect{p.W - x, 0, kNarrowStrip, p.H})},
           kShortPause);
}

void TopAndBottomToMiddle(TPlan& p) {
  for (int y = 0; y <= p.H / 2; y += kNarrowStrip)
    p.Step({Same(Rect{0, y, p.W, kNarrowStrip}), Same(Rect{0, p.H - y, p.W, kNarrowStrip})},
           kShortPause);
}

void Squares(TPlan& p) {
  // Stops at the smaller half-dimension, so on a wide picture the side strips stop short of the
  // middle and the closing whole copy fills the rest.
  for (int d = 0; d <= p.H / 2 && d <= p.W / 2; d += kNarrowStrip)
    p.Step({Same(Rect{d, 0, kNarrowStrip, p.H}), Same(Rect{p.W - d, 0, kNarrowStrip, p.H}),
            Same(Rect{0, d, p.W, kNarrowStrip}), Same(Rect{0, p.H - d, p.W, kNarrowStrip})},
           kShortPause);
}

// The whole picture is stretched into a centred square that grows by kGrowStep a step. For
// 640x480, cx=320 and cy=240, so s runs 16 to 304. From s=240 the square's top reaches 0, and its
// height is held at 480 while its width keeps growing.
void Grow(TPlan& p) {
  int cx = p.W / 2, cy = p.H / 2;
  for (int s = kGrowStep; s < cx; s += kGrowStep) {
    Rect to{cx - s, cy - s, 2 * s, 2 * s};
    if (cy - s <= 0) {
      to.y = 0;
      to.h = 2 * cy;
    }
    p.Step({TCopy{Rect{0, 0, p.W, p.H}, to}}, kLongPause);
  }
  p.Whole();
}

void Dissolve(TPlan& p) {
  int cols = p.W / kBlock, rows = p.H / kBlock;
  std::vector<Rect> blocks;
  blocks.reserve(static_cast<std::size_t>(cols) * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) blocks.push_back(Rect{c * kBlock, r * kBlock, kBlock, kBlock});
  auto n = static_cast<int32_t>(blocks.size());
  // Each position is swapped with a random one, which scatters the blocks.
  for (int32_t i = 0; i < n; ++i) std::swap(blocks[i], blocks[krrandom::Random(n)]);
  std::vector<TCopy> group;
  for (int32_t i = 0; i < n; ++i) {
    group.push_back(Same(blocks[i]));
    // Because i=0 divides evenly, the first step holds block 0 alone; after it, each step holds
    // the next 512 blocks.
    if (i % kBlocksPerPause == 0) p.Step(std::exchange(group, {}), kShortPause);
  }
  if (!group.empty()) p.Step(std::move(group), 0);
  // Edge pixels left over when W or H is not a multiple of kBlock are drawn by this whole copy.
  p.Whole();
}

void Diagonal(TPlan& p) {
  for (int x = 0; x < p.W; x += kDiagonalStep) {
    // y keeps the diagonal's slope: for 640x480 and x=32, y=24, so the full-size picture is placed
    // at (608, 456) and moves up and left as x grows.
    auto y = static_cast<int>(static_cast<double>(x) * p.H / p.W);
    p.Step({TCopy{Rect{0, 0, p.W, p.H}, Rect{p.W - x, p.H - y, p.W, p.H}}}, kShortPause);
  }
  p.Whole();
}

struct TEffect {
  std::string_view Name;
  void (*Build)(TPlan&);
  bool EndsWhole;  // its own last step copies the whole picture
};

constexpr TEffect kEffects[] = {
    {"ESQUERDA", Left, false},          {"DIREITA", Right, false},
    {"CIMA", Up, false},                {"BAIXO", Down, false},
    {"ESQUERDA DIREITA", SidesToMiddle, false},
    {"CIMA BAIXO", TopAndBottomToMiddle, false},
    {"QUADRADOS", Squares, false},      {"CRESCER", Grow, true},
    {"PREENCHER", Dissolve, true},      {"DIAGONAL", Diagonal, true},
};

}  // namespace

std::vector<TStep> EffectSteps(std::string_view Effect, int Width, int Height) {
  TPlan plan{Width, Height, {}};
  std::string name = text::UpperLatin1(Effect);
  bool whole = false;
  // There is no break, so each table entry whose name matches runs its builder. A name that
  // matches nothing leaves the plan empty, and only the whole copy below remains.
  for (const auto& e : kEffects)
    if (e.Name == name) {
      e.Build(plan);
      whole = e.EndsWhole;
    }
  // Strips that do not divide the picture evenly may leave a stripe: one whole copy closes it.
  if (!whole) plan.Whole();
  return std::move(plan.Steps);
}

void ApplyTransitionEffect(std::string_view Effect, const window::Image& Source, int Width,
                           int Height) {
  KrCrt::EnsureConsoleWindow();
  // Each pause ends where the effect's own schedule says: the time a step took to draw, or a
  // pause that overslept on a busy machine, comes off the pauses after it, so that the
  // effect lasts as long as its pauses add up to.
  uint64_t due = messages::NowMs();
  for (const TStep& step : EffectSteps(Effect, Width, Height)) {
    for (const TCopy& c : step.Copies) {
      // Copies of equal size are blitted. Others, such as Grow's growing square, are stretched.
      if (c.Src.w == c.Dst.w && c.Src.h == c.Dst.h)
        window::BlitImage(Source, c.Src, c.Dst.x, c.Dst.y);
      else
        window::StretchImage(Source, c.Src, c.Dst);
    }
    window::Present();
    if (step.PauseMs <= 0) continue;
    // Only steps with a pause move the deadline, but drawing time from pause-free steps still
    // shortens the next pause. A step already past its deadline waits 0 ms.
    due += static_cast<uint64_t>(step.PauseMs);
    uint64_t now = messages::NowMs();
    KrCrt::PauseMs(static_cast<uint16_t>(due > now ? due - now : 0));
  }
}

}  // namespace qeefeito
