/*
 * Fills buffers with random bytes from the kernel's getrandom, and completes whatever it did not
 * deliver with a mixed counter seeded from clock, process id and address.
 */
#include "engine/platform/entropy.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace engine {

void Entropy::Fill(void* out, size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < size) {
    ssize_t n = getrandom(p + done, size - done, 0);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Bytes already delivered are kept; the fallback continues from this position.
    break;
  }
  if (done == size) return;
  // No kernel source: still different per run and per call, which is all the callers need.
  static uint64_t counter = 0;
  uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  (static_cast<uint64_t>(getpid()) << 32) ^ reinterpret_cast<uintptr_t>(&counter);
  while (done < size) {
    // The counter moves on for every eight-byte block, so blocks within one call differ too.
    uint64_t v = Mix(seed + ++counter);
    size_t n = size - done < sizeof v ? size - done : sizeof v;
    std::memcpy(p + done, &v, n);
    done += n;
  }
}

uint64_t Entropy::Next64() {
  uint64_t v = 0;
  Fill(&v, sizeof v);
  return v;
}

}  // namespace engine
