// What the code under measure takes from operator new: every allocation of a program linked
// with allocations.cpp passes through its replaced operator new, so that a test can hold code
// to the memory it may use, or to the bytes it may copy, and a benchmark can report them.
#pragma once

#include <cstdint>

namespace testsupport {

// Counts from its making on; one at a time.
class TAllocations {
 public:
  TAllocations();
  // The most bytes held at once since, above what was held then.
  int64_t Peak() const;
  // All the bytes taken since, whether given back or not.
  int64_t Taken() const;

 private:
  int64_t heldAtStart_, takenAtStart_;
};

}  // namespace testsupport
