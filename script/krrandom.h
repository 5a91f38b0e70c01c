// The program's one pseudo-random generator. The script language seeds it (RANDOMIZA) and
// draws from it (SEJA RAND); the game seeds it when play starts in random order and draws
// from it for the category shuffle and the block-dissolve effect.
#pragma once

#include <cstdint>

namespace krrandom {

// Seeds the generator from the clock.
void Randomize();
// A whole number from 0 to Range - 1, uniformly drawn; 0 when Range is 0 or negative.
int32_t Random(int32_t Range);

// Puts the generator back to its fixed start-up seed.
void ResetForTests();

}  // namespace krrandom
