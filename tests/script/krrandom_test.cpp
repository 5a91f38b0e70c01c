// The one pseudo-random generator.
#include "script/krrandom.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace {

// Draws come from one shared generator, so the result depends on earlier draws unless
// ResetForTests runs first.
std::vector<int32_t> Draws(int count, int32_t range) {
  std::vector<int32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(krrandom::Random(range));
  return out;
}

// Any range of 1 or less, INT32_MIN included, gives 0.
TEST(Random, EmptyRangesGiveZero) {
  krrandom::ResetForTests();
  for (int32_t range : {0, 1, -1, -1000, INT32_MIN}) EXPECT_EQ(krrandom::Random(range), 0) << range;
}

// 20000 draws over 10 values should give about 2000 each; the band 1800 to 2200 allows for chance.
TEST(Random, StaysInRangeAndCoversItEvenly) {
  krrandom::ResetForTests();
  std::array<int, 10> counts{};
  for (int32_t v : Draws(20000, 10)) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    ++counts[static_cast<std::size_t>(v)];
  }
  for (int c : counts) {
    EXPECT_GT(c, 1800);
    EXPECT_LT(c, 2200);
  }
  for (int32_t v : Draws(1000, INT32_MAX)) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, INT32_MAX);
  }
}

// After a reset the sequence repeats exactly; each Randomize seeds from the clock and gives a new
// one.
TEST(Random, SeedingFromTheClockChangesTheSequence) {
  krrandom::ResetForTests();
  const std::vector<int32_t> fixed = Draws(8, 1000000);
  krrandom::ResetForTests();
  EXPECT_EQ(Draws(8, 1000000), fixed);
  krrandom::Randomize();
  const std::vector<int32_t> seeded = Draws(8, 1000000);
  EXPECT_NE(seeded, fixed);
  krrandom::Randomize();
  EXPECT_NE(Draws(8, 1000000), seeded);
}

}  // namespace
