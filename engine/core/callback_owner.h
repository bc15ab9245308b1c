#pragma once
// Who a deferred callback belongs to: an engine object (held as a Ref) or a plain object held by
// a shared_ptr (held weakly, a "token"). A callback whose owner is gone, or whose object is being
// destroyed, is skipped. No owner at all means the callback is always run, so it may capture only
// what outlives the wait.
#include <memory>

#include "engine/core/object.h"

namespace engine {

class CallbackOwner {
 public:
  CallbackOwner() = default;
  template <class T>
  CallbackOwner(const Ref<T>& ref) : kind_(Kind::Object), object_(ref) {}  // NOLINT: any handle owns
  template <class T>
  CallbackOwner(const std::shared_ptr<T>& token) : kind_(Kind::Token), token_(token) {}  // NOLINT
  template <class T>
  CallbackOwner(const std::weak_ptr<T>& token) : kind_(Kind::Token), token_(token) {}  // NOLINT

  bool HasOwner() const { return kind_ != Kind::None; }
  bool Alive() const {
    switch (kind_) {
      case Kind::None: return true;
      case Kind::Object: return object_.IsLive();
      case Kind::Token: return !token_.expired();
    }
    return false;
  }

 private:
  enum class Kind { None, Object, Token };
  Kind kind_ = Kind::None;
  Ref<Object> object_;
  std::weak_ptr<const void> token_;
};

}  // namespace engine
