#pragma once
// One element of a parsed XML document as a table: "_name" the tag name, "_text" the text
// content, "@attr" each attribute's value (text, or true for a bare attribute closing an empty
// element), and each child tag name the list of children with that name.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "shell/xml_node_list.h"

namespace oak {

class XMLNode;

// What a path lookup finds: nothing, a text, an attribute's true, an element or a list.
using XMLObject =
    std::variant<std::monostate, std::string, bool, std::shared_ptr<XMLNode>, std::shared_ptr<XMLNodeList>>;

class XMLNode {
 public:
  using Value = std::variant<std::string, bool, std::shared_ptr<XMLNodeList>>;

  void Set(std::string key, Value value) { table_[std::move(key)] = std::move(value); }
  // None when the key is missing.
  const Value* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  size_t Count() const { return table_.size(); }

  // Appends to "_text" (made on first use).
  void AppendText(std::string_view text);
  // The list under a child tag name, made on first use.
  XMLNodeList& ListFor(const std::string& tagName);

  // Walks a path of parts separated by ">": a part names a key of the current element; when
  // that holds a list the next part is a decimal index into it. A key holding anything but a
  // list is returned at once, even if parts remain. A bad index gives nothing (logged).
  XMLObject GetObject(std::string_view path) const;
  std::shared_ptr<XMLNode> GetNode(std::string_view path) const;
  std::shared_ptr<XMLNodeList> GetNodeList(std::string_view path) const;
  // The text found, surrounding white space trimmed; none when nothing or no text is there.
  std::optional<std::string> GetValue(std::string_view path) const;

 private:
  std::map<std::string, Value, std::less<>> table_;
};

}  // namespace oak
