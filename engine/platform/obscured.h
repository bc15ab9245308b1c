#pragma once
// Obscured<T>: a number kept masked in memory, so a memory scanner looking for the shown coin
// count does not find it. Each value has its own key drawn from a random per-run mask; reading
// converts back (implicitly, so arithmetic and comparison read like the plain type).
// Integer compound operators wrap like the unchecked arithmetic the game was balanced on;
// division or remainder by zero is refused with a log line and leaves the value unchanged.
#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "engine/core/log.h"

namespace engine {

namespace detail {
// A fresh, well-spread key for each new obscured value (per-run random base, counter mix).
uint64_t NextObscureKey();
}  // namespace detail

template <class T>
class Obscured {
  static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, bool> ||
                    std::is_same_v<T, float>,
                "Obscured holds int32_t, int64_t, bool or float");
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  static constexpr bool kNumber = !std::is_same_v<T, bool>;
  static constexpr bool kInteger = std::is_integral_v<T> && kNumber;

 public:
  Obscured() : Obscured(T{}) {}
  Obscured(T value) : key_(static_cast<Bits>(detail::NextObscureKey())) { Set(value); }  // NOLINT: implicit by design
  Obscured(const Obscured& other) : Obscured(other.Value()) {}
  Obscured& operator=(const Obscured& other) {
    Set(other.Value());
    return *this;
  }
  Obscured& operator=(T value) {
    Set(value);
    return *this;
  }

  operator T() const { return Value(); }  // NOLINT: implicit by design
  T Value() const { return FromBits(hidden_ ^ key_); }
  void Set(T value) { hidden_ = ToBits(value) ^ key_; }

  // Changes the key, keeping the value (for values that live long).
  void Rekey() {
    T v = Value();
    key_ = static_cast<Bits>(detail::NextObscureKey());
    Set(v);
  }

  Obscured& operator+=(T v) requires kNumber {
    Set(Add(Value(), v));
    return *this;
  }
  Obscured& operator-=(T v) requires kNumber {
    Set(Sub(Value(), v));
    return *this;
  }
  Obscured& operator*=(T v) requires kNumber {
    Set(Mul(Value(), v));
    return *this;
  }
  Obscured& operator/=(T v) requires kNumber {
    if constexpr (kInteger) {
      if (v == 0) {
        Log::Error("[Obscured] division by zero refused");
        return *this;
      }
      if (v == -1) {
        Set(Sub(T{0}, Value()));
        return *this;
      }  // min / -1 wraps
    }
    Set(Value() / v);
    return *this;
  }
  Obscured& operator%=(T v) requires kInteger {
    if (v == 0) {
      Log::Error("[Obscured] remainder by zero refused");
      return *this;
    }
    Set(v == -1 ? T{0} : Value() % v);
    return *this;
  }
  Obscured& operator++() requires kNumber { return *this += T{1}; }
  Obscured& operator--() requires kNumber { return *this -= T{1}; }
  T operator++(int) requires kNumber {
    T old = Value();
    *this += T{1};
    return old;
  }
  T operator--(int) requires kNumber {
    T old = Value();
    *this -= T{1};
    return old;
  }

  // The raw stored bits, for tests that check the value is not held in plain form.
  Bits HiddenBits() const { return hidden_; }

 private:
  using U = std::make_unsigned_t<std::conditional_t<kInteger, T, int32_t>>;
  static T Add(T a, T b) {
    if constexpr (kInteger)
      return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
    else
      return a + b;
  }
  static T Sub(T a, T b) {
    if constexpr (kInteger)
      return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
    else
      return a - b;
  }
  static T Mul(T a, T b) {
    if constexpr (kInteger)
      return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
    else
      return a * b;
  }
  static Bits ToBits(T v) {
    if constexpr (std::is_same_v<T, float>)
      return std::bit_cast<uint32_t>(v);
    else if constexpr (std::is_same_v<T, bool>)
      return v ? 1u : 0u;
    else
      return static_cast<Bits>(v);
  }
  static T FromBits(Bits b) {
    if constexpr (std::is_same_v<T, float>)
      return std::bit_cast<float>(b);
    else if constexpr (std::is_same_v<T, bool>)
      return b != 0;
    else
      return static_cast<T>(b);
  }

  Bits hidden_ = 0;
  Bits key_ = 0;
};

using ObscuredInt = Obscured<int32_t>;
using ObscuredLong = Obscured<int64_t>;
using ObscuredBool = Obscured<bool>;
using ObscuredFloat = Obscured<float>;

}  // namespace engine
