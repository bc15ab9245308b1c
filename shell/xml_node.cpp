/*
 * Holds the parsed XML tree and answers path queries on it. GetNode, GetNodeList and GetValue all
 * run GetObject and keep its result only when it is of their own kind. Elements and lists are
 * shared, so one returned from a query stays usable after the root is released, while Find lends a
 * pointer into the node's own table.
 */
#include "shell/xml_node.h"

#include <charconv>

#include "engine/core/log.h"

namespace oak {

int XMLNodeList::Push(std::shared_ptr<XMLNode> node) {
  items_.push_back(std::move(node));
  return static_cast<int>(items_.size());
}

std::shared_ptr<XMLNode> XMLNodeList::Pop() {
  if (items_.empty()) return nullptr;
  auto last = std::move(items_.back());
  items_.pop_back();
  return last;
}

std::shared_ptr<XMLNode> XMLNodeList::At(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }

const XMLNode::Value* XMLNode::Find(std::string_view key) const {
  auto it = table_.find(key);
  return it == table_.end() ? nullptr : &it->second;
}

void XMLNode::AppendText(std::string_view text) {
  auto it = table_.find("_text");
  if (it == table_.end()) {
    table_.emplace("_text", std::string(text));
    return;
  }
  if (auto* s = std::get_if<std::string>(&it->second)) {
    s->append(text);
  } else {
    // A value of another kind under this key is replaced, not joined.
    it->second = std::string(text);
  }
}

XMLNodeList& XMLNode::ListFor(const std::string& tagName) {
  // A new slot starts as an empty string, the variant's first alternative, so the check below
  // turns both a new key and a non-list value into a fresh list.
  auto& slot = table_[tagName];
  auto* list = std::get_if<std::shared_ptr<XMLNodeList>>(&slot);
  if (!list || !*list) {
    slot = std::make_shared<XMLNodeList>();
    list = std::get_if<std::shared_ptr<XMLNodeList>>(&slot);
  }
  return **list;
}

XMLObject XMLNode::GetObject(std::string_view path) const {
  const XMLNode* node = this;
  std::shared_ptr<XMLNode> found;  // the element reached by the last index
  std::shared_ptr<XMLNodeList> list;
  size_t start = 0;
  for (;;) {
    size_t end = path.find('>', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (list) {
      size_t index = 0;
      auto r = std::from_chars(part.data(), part.data() + part.size(), index);
      // The whole part must be a number within the list: "", "-1" and "1x" are refused, and so is
      // "2" for two children.
      if (r.ec != std::errc() || r.ptr != part.data() + part.size() || index >= list->Count()) {
        engine::Log::Warning("[XML] bad list index \"" + std::string(part) + "\" in path \"" + std::string(path) +
                             "\"");
        return std::monostate{};
      }
      found = list->At(index);
      node = found.get();
      list.reset();
    } else {
      const Value* value = node->Find(part);
      if (!value) return std::monostate{};
      if (auto* l = std::get_if<std::shared_ptr<XMLNodeList>>(value)) {
        list = *l;
      } else if (auto* s = std::get_if<std::string>(value)) {
        return *s;
      } else {
        return std::get<bool>(*value);
      }
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // The list is tested first because both can be set: "a>0>b" leaves the element from "0" in found
  // and the children named b in list, and the path means the latter.
  if (list) return list;
  if (found) return found;
  return std::monostate{};
}

std::shared_ptr<XMLNode> XMLNode::GetNode(std::string_view path) const {
  auto obj = GetObject(path);
  auto* node = std::get_if<std::shared_ptr<XMLNode>>(&obj);
  return node ? *node : nullptr;
}

std::shared_ptr<XMLNodeList> XMLNode::GetNodeList(std::string_view path) const {
  auto obj = GetObject(path);
  auto* list = std::get_if<std::shared_ptr<XMLNodeList>>(&obj);
  return list ? *list : nullptr;
}

std::optional<std::string> XMLNode::GetValue(std::string_view path) const {
  auto obj = GetObject(path);
  auto* s = std::get_if<std::string>(&obj);
  if (!s) return std::nullopt;
  constexpr std::string_view kWhite = " \t\r\n\f\v";
  size_t b = s->find_first_not_of(kWhite);
  // White space alone gives an empty string, which callers can tell from none.
  if (b == std::string::npos) return std::string();
  size_t e = s->find_last_not_of(kWhite);
  return s->substr(b, e - b + 1);
}

}  // namespace oak
