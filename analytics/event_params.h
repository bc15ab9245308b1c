#pragma once
// An analytics event's parameters: names in first-insertion order (writing a name again replaces
// its value in place), each value an integer, a float or a text. Every value is turned into text
// with the invariant culture, so a comma-decimal device never sends "4,99".
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace oak {

using EventParamValue = std::variant<int, float, std::string>;

class ParamMap {
 public:
  void Set(const std::string& key, EventParamValue value);
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
  const EventParamValue* Find(const std::string& key) const;
  const std::vector<std::pair<std::string, EventParamValue>>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The text form of a value: integers in decimal, floats in the general format, texts as they are.
  static std::string Text(const EventParamValue& value);

 private:
  std::vector<std::pair<std::string, EventParamValue>> entries_;
};

}  // namespace oak
