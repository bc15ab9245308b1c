#pragma once
// Weak handle to one playing sound effect. It reads as not playing once the sound ended, was
// stopped, or the sound manager went away; Stop on a dead handle does nothing.
#include <cstdint>

namespace engine {

class SoundHandle {
 public:
  SoundHandle() = default;
  SoundHandle(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

  // Playing, or waiting out its start delay.
  bool IsPlaying() const;
  // Stops it at once; its end callback is not called.
  void Stop() const;
  explicit operator bool() const { return IsPlaying(); }

  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }
  bool operator==(const SoundHandle&) const = default;

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace engine
