#include "support/allocations/allocations.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> gHeld{0}, gPeak{0}, gTaken{0};

}  // namespace

namespace testsupport {

TAllocations::TAllocations() : heldAtStart_(gHeld.load()), takenAtStart_(gTaken.load()) {
  gPeak = heldAtStart_;
}

int64_t TAllocations::Peak() const { return gPeak.load() - heldAtStart_; }

int64_t TAllocations::Taken() const { return gTaken.load() - takenAtStart_; }

}  // namespace testsupport

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const auto usable = static_cast<int64_t>(malloc_usable_size(p));
  gTaken += usable;
  int64_t held = gHeld += usable;
  int64_t peak = gPeak.load();
  while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
  }
  return p;
}
// The replaced new takes its memory from malloc, so free is the matching release here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (!p) return;
  gHeld -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
// The library's nothrow forms (std::stable_sort's buffer) would otherwise come from the
// sanitizer's own allocator, whose memory the replaced delete must not free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
