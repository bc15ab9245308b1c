#pragma once
// The children of one tag name under an XMLNode, in document order.
#include <cstddef>
#include <memory>
#include <vector>

namespace oak {

class XMLNode;

class XMLNodeList {
 public:
  // Appends and returns the new count.
  int Push(std::shared_ptr<XMLNode> node);
  // Removes and returns the last node; none when the list is empty.
  std::shared_ptr<XMLNode> Pop();

  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  // None when the index is outside the list.
  std::shared_ptr<XMLNode> At(size_t index) const;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::shared_ptr<XMLNode>> items_;
};

}  // namespace oak
