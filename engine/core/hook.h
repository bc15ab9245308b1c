#pragma once
// Named hooks: a static function slot that one floor declares and a higher floor (or the app)
// fills. Each one enters its name in one registry when the program starts, so a test of the
// composed app can list every declared hook that nothing installed.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class HookRegistry {
 public:
  struct Entry {
    std::string name;
    std::function<bool()> isSet;
  };
  // Enters a hook or slot; isSet says whether something is installed in it now.
  static void Declare(std::string name, std::function<bool()> isSet);
  static const std::vector<Entry>& All();
  // The names of the declared hooks that are empty now, in declaration order.
  static std::vector<std::string> UnsetNow();
};

template <class Signature>
class Hook : public std::function<Signature> {
 public:
  explicit Hook(const char* name) {
    HookRegistry::Declare(name, [this] { return static_cast<bool>(*this); });
  }
  // The registry keeps this object's address: a hook is never copied or moved.
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;
  using std::function<Signature>::operator=;
};

}  // namespace engine
