#pragma once
// Counts heap allocations made through operator new while a scope is open, so a test can show
// that a per-frame path allocates nothing. The replacement operators live in alloc_counter.cpp
// and are part of this test program only.
#include <cstddef>

namespace oaktest {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  size_t count() const;

 private:
  size_t start_;
};

}  // namespace oaktest
