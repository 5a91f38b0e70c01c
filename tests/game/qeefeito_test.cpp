/*
 * Tests the transition effects. EffectSteps turns an effect name and a picture size into steps,
 * each a group of rectangle copies followed by an optional pause, and always ends with one copy of
 * the whole picture. ApplyTransitionEffect draws a picture through those steps. Describe flattens
 * the steps into a string so each case is compared whole. The drawing tests run against the
 * console window on a virtual clock and check three things: every effect leaves exactly the
 * picture, only DIAGONAL draws past its rectangle, and an effect lasts the sum of its pauses even
 * when single pauses run late.
 */
#include <gtest/gtest.h>

#include <memory>

#include <set>
#include <string>
#include <tuple>

#include "console/KrCrt.h"
#include "game/qeefeito.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "script/krrandom.h"
#include "support/reset_game.h"
#include "support/temp_root.h"

namespace {

using qeefeito::EffectSteps;
using window::Rect;

// Both drawing tests run every one of these names through the pixel and timing checks.
constexpr const char* kAllEffects[] = {"ESQUERDA",  "DIREITA",   "CIMA",     "BAIXO",
                                       "ESQUERDA DIREITA", "CIMA BAIXO", "QUADRADOS",
                                       "CRESCER",   "PREENCHER", "DIAGONAL", "OUTRO"};

std::string Show(Rect r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
         std::to_string(r.h);
}

// "src[->dst]+src...@pause" per step, blank-separated; plain copies show one rectangle.
std::string Describe(const std::vector<qeefeito::TStep>& steps) {
  std::string out;
  for (const auto& step : steps) {
    if (!out.empty()) out += " ";
    for (std::size_t i = 0; i < step.Copies.size(); ++i) {
      const auto& c = step.Copies[i];
      if (i) out += "+";
      out += Show(c.Src);
      // A copy whose destination equals its source shows only the source. A moved or stretched
      // copy adds "->dst".
      bool same = c.Src.x == c.Dst.x && c.Src.y == c.Dst.y && c.Src.w == c.Dst.w &&
                  c.Src.h == c.Dst.h;
      if (!same) out += "->" + Show(c.Dst);
    }
    // A zero pause adds nothing, which is why the final whole copy never carries an "@".
    if (step.PauseMs) out += "@" + std::to_string(step.PauseMs);
  }
  return out;
}

struct StepCase {
  const char* effect;
  int w, h;
  const char* steps;
};

TEST(EffectStepsTest, StripsInOrderWithTheirPausesAndOneWholeCopyAtTheEnd) {
  // ESQUERDA at 40 wide copies 16-pixel strips at x = 0, 16 and 32, the last one running past the
  // edge, with 10 ms after each. DIREITA starts at w - 1 and steps back 16 (39, 23, 7), then
  // clamps to 0. Names match whatever their case, but a leading blank, a trailing blank or an
  // empty name gives only the whole copy.
  const StepCase cases[] = {
      {"ESQUERDA", 40, 10, "0,0,16,10@10 16,0,16,10@10 32,0,16,10@10 0,0,40,10"},
      {"esquerda", 16, 2, "0,0,16,2@10 0,0,16,2"},
      {"ESQUERDA", 0, 10, "0,0,0,10"},
      {"DIREITA", 40, 10, "39,0,16,10@10 23,0,16,10@10 7,0,16,10@10 0,0,16,10@10 0,0,40,10"},
      {"DIREITA", 17, 1, "16,0,16,1@10 0,0,16,1@10 0,0,17,1"},
      {"CIMA", 4, 20, "0,0,4,16@10 0,16,4,16@10 0,0,4,20"},
      {"BAIXO", 4, 20, "0,19,4,16@10 0,3,4,16@10 0,0,4,16@10 0,0,4,20"},
      {"ESQUERDA DIREITA", 10, 3, "0,0,4,3+10,0,4,3@5 4,0,4,3+6,0,4,3@5 0,0,10,3"},
      {"Cima Baixo", 3, 9, "0,0,3,4+0,9,3,4@5 0,4,3,4+0,5,3,4@5 0,0,3,9"},
      {"QUADRADOS", 8, 12,
       "0,0,4,12+8,0,4,12+0,0,8,4+0,12,8,4@5 4,0,4,12+4,0,4,12+0,4,8,4+0,8,8,4@5 0,0,8,12"},
      {"CRESCER", 33, 40, "0,0,33,40"},
      {"CRESCER", 68, 40,
       "0,0,68,40->18,4,32,32@10 0,0,68,40->2,0,64,40@10 0,0,68,40"},
      {"DIAGONAL", 64, 32, "0,0,64,32->64,32,64,32@5 0,0,64,32->32,16,64,32@5 0,0,64,32"},
      {"PREENCHER", 7, 20, "0,0,7,20"},
      {" ESQUERDA", 40, 10, "0,0,40,10"},
      {"", 40, 10, "0,0,40,10"},
      {"ESQUERDA ", 40, 10, "0,0,40,10"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Describe(EffectSteps(c.effect, c.w, c.h)), c.steps)
        << "'" << c.effect << "' " << c.w << "x" << c.h;
}

TEST(EffectStepsTest, DissolveCopiesEveryBlockOnceInShuffledOrderPausingEvery512) {
  krrandom::ResetForTests();
  auto steps = EffectSteps("PREENCHER", 800, 603);  // 100 x 75 blocks; 3 rows left over
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(Describe({steps.back()}), "0,0,800,603");
  std::set<std::tuple<int, int>> seen;
  std::vector<std::tuple<int, int>> order;
  int pauses = 0;
  // The last step is the whole copy, so the loop stops one short of it.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const auto& step = steps[i];
    if (step.PauseMs) {
      EXPECT_EQ(step.PauseMs, 5);
      ++pauses;
    }
    // Block 0 alone, then 512 blocks after each pause, then the rest without a pause.
    std::size_t expected = i == 0 ? 1 : step.PauseMs ? 512 : 7500 - 1 - 512 * 14;
    EXPECT_EQ(step.Copies.size(), expected) << "step " << i;
    for (const auto& c : step.Copies) {
      EXPECT_EQ(c.Src.w, 8);
      EXPECT_EQ(c.Src.h, 8);
      EXPECT_EQ(c.Src.x % 8, 0);
      // Blocks cover only whole 8-pixel rows, so the 3 leftover rows at y 600 to 602 are reached
      // only by the final whole copy.
      EXPECT_LT(c.Src.y, 600);
      seen.insert({c.Src.x, c.Src.y});
      order.push_back({c.Src.x, c.Src.y});
    }
  }
  EXPECT_EQ(pauses, 15);  // after blocks 0, 512, ..., 7168
  EXPECT_EQ(seen.size(), 7500u);
  EXPECT_EQ(order.size(), 7500u);
  // With the generator reset, the first block drawn is not the top-left one.
  EXPECT_NE(order.front(), std::make_tuple(0, 0)) << "the blocks were not shuffled";

  // The shuffle draws from the shared generator: the same seed gives the same order.
  krrandom::ResetForTests();
  EXPECT_EQ(Describe(EffectSteps("PREENCHER", 800, 603)), Describe(steps));
}

class EffectDrawingTest : public ::testing::Test {
 protected:
  // The INI sets 8 x 16 character cells before the reset and before the console window is made.
  // The virtual clock lets pauses move NowMs without real waiting.
  void SetUp() override {
    root.Write("c/windows/HALVUM.INI", "[VIDEO]\nLARGURALETRA=8\nALTURALETRA=16\n");
    testsupport::ResetGame();
    messages::SetVirtualClockForTests(true);
    KrCrt::EnsureConsoleWindow();
  }
  void TearDown() override { testsupport::ResetGame(); }
  testsupport::TempRoot root;
};

// Each pixel holds its own x and y, so a misplaced copy shows as a wrong value. The 0x100000 bit,
// which kOld lacks, keeps every pixel distinct from the old fill and from black.
window::Image Picture(int w, int h) {
  window::Image img{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.pixels.push_back(0x100000u | (x << 8) | y);
  return img;
}

TEST_F(EffectDrawingTest, EveryEffectLeavesExactlyThePictureInTheWindowAtEverySize) {
  constexpr uint32_t kOld = 0xABCDEF;
  for (const char* effect : kAllEffects)
    for (int w = 1; w <= 40; ++w)
      for (int h = 1; h <= 40; ++h) {
        // The 48 x 48 fill reaches the column at x = w and the row at y = h for every size up to
        // 40, so a stray copy there is caught.
        window::FillRect(Rect{0, 0, 48, 48}, kOld);
        window::Image img = Picture(w, h);
        uint64_t before = messages::NowMs();
        qeefeito::ApplyTransitionEffect(effect, img, w, h);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) wrong += window::PixelAt(x, y) != img.pixels[y * w + x];
        ASSERT_EQ(wrong, 0) << effect << " " << w << "x" << h;
        // Only the slide-in draws beyond the picture's own rectangle.
        if (std::string(effect) != "DIAGONAL") {
          for (int y = 0; y <= h; ++y) ASSERT_EQ(window::PixelAt(w, y), kOld) << effect;
          for (int x = 0; x <= w; ++x) ASSERT_EQ(window::PixelAt(x, h), kOld) << effect;
        }
        int pauses = 0;
        for (const auto& s : EffectSteps(effect, w, h)) pauses += s.PauseMs;
        // On the virtual clock the time taken must equal the sum of the step pauses exactly.
        ASSERT_EQ(messages::NowMs() - before, static_cast<uint64_t>(pauses)) << effect;
      }
}

TEST_F(EffectDrawingTest, APauseThatOversleepsShortensThoseAfterItSoThatTheEffectLastsItsPauses) {
  // Every pause ends 4 ms late, as on a busy machine. The task's state outlives the test (the
  // task stays installed), and the clock it moves runs the pause tasks again: it acts once.
  struct TLate {
    uint64_t seen = 0;
    bool inside = false;
  };
  auto late = std::make_shared<TLate>();
  messages::AddPauseTask([late] {
    // inside blocks the re-entry that AdvanceClock causes. seen makes the task act once per clock
    // value, so each pause overruns by 4 ms exactly once.
    if (late->inside || messages::NowMs() == late->seen) return;
    late->inside = true;
    messages::AdvanceClock(4);
    late->seen = messages::NowMs();
    late->inside = false;
  });
  window::Image img = Picture(320, 200);
  for (const char* effect : kAllEffects) {
    int pauses = 0;
    for (const auto& s : EffectSteps(effect, 320, 200)) pauses += s.PauseMs;
    uint64_t before = messages::NowMs();
    qeefeito::ApplyTransitionEffect(effect, img, 320, 200);
    uint64_t took = messages::NowMs() - before;
    EXPECT_GE(took, static_cast<uint64_t>(pauses)) << effect;
    // The total stays within 4 ms of the pauses' sum, so one late pause is made up by shorter
    // pauses after it instead of the lateness piling up.
    EXPECT_LE(took, static_cast<uint64_t>(pauses + 4)) << effect;  // not 4 ms for each pause
  }
}

}  // namespace
