/*
 * Replaces the program's global new and delete so that allocations can be counted. Each form of
 * new here ends in Allocate, which raises a shared total while at least one AllocationCounter is
 * open. A counter remembers the total at its start and reports the difference, so nested counters
 * work, and allocations from other threads are included.
 */
#include "tests/engine/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_allocations{0};
std::atomic<int> g_open{0};

void* Allocate(size_t size) {
  if (g_open.load(std::memory_order_relaxed) > 0) g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, so one byte is requested to keep null meaning failure.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) { return nullptr; }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace oaktest {

AllocationCounter::AllocationCounter() : start_(g_allocations.load()) { ++g_open; }
AllocationCounter::~AllocationCounter() { --g_open; }
size_t AllocationCounter::count() const { return g_allocations.load() - start_; }

}  // namespace oaktest
