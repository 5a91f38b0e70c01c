#include "script/krrandom.h"

#include <chrono>

namespace krrandom {

namespace {

// Until the first seeding every run of the program draws the same numbers, as a generator
// seeded with zero would.
constexpr uint64_t kStartSeed = 0;

uint64_t gState = kStartSeed;

// SplitMix64: small, fast, and every seed gives a full-period sequence.
uint64_t NextBits() {
  gState += 0x9E3779B97F4A7C15ull;
  uint64_t z = gState;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Randomize() {
  gState = static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

int32_t Random(int32_t Range) {
  if (Range <= 0) return 0;
  // Rejection keeps every value equally likely: draws from the incomplete last span of
  // 2^64 are thrown away.
  const uint64_t range = static_cast<uint64_t>(Range);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  uint64_t bits;
  do bits = NextBits();
  while (bits >= limit);
  return static_cast<int32_t>(bits % range);
}

void ResetForTests() { gState = kStartSeed; }

}  // namespace krrandom
