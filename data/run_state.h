#pragma once
// The game's state of one run of the app, in one holder. A module keeps its per-run values in a
// struct whose default member values are the values a run starts with, and reaches it through
// RunState::Of<T>(). An engine reset starts a new run: every struct of the holder is made again
// from its defaults at its next use, so a value kept here needs no reset hook of its own and
// cannot be forgotten by one.
//
// A struct here must not own engine objects or listeners of engine events: it outlives the
// engine until its next use.
#include <memory>

namespace oak {

class RunState {
 public:
  template <class T>
  static T& Of() {
    static Slot<T> slot;
    [[maybe_unused]] static const bool registered = Register();
    if (slot.run != run_ || !slot.value) {
      slot.value = std::make_unique<T>();
      slot.run = run_;
    }
    return *slot.value;
  }
  // A new run: the holder's values start again from their defaults (an engine reset calls it).
  static void Renew() { ++run_; }

 private:
  // Registers the engine reset hook that renews the holder (once, whichever struct asks first).
  static bool Register();
  template <class T>
  struct Slot {
    std::unique_ptr<T> value;
    int run = -1;
  };
  static inline int run_ = 0;
};

}  // namespace oak
