#pragma once
// A small XML reader for the game's string tables: one pass, no validation, entities left as
// written. Malformed input is read as far as it goes; it never fails.
#include <memory>
#include <string_view>

#include "shell/xml_node.h"

namespace oak {

class XMLParser {
 public:
  static constexpr char SLASH = '/';
  static constexpr char SPACE = ' ';
  static constexpr char DASH = '-';
  static constexpr char EQUALS = '=';
  static constexpr char EXCLAMATION = '!';
  static constexpr char GT = '>';
  static constexpr char LT = '<';
  static constexpr char QMARK = '?';
  static constexpr char QUOTE = '"';
  static constexpr char QUOTE2 = '\'';
  static constexpr char SQR = ']';

  // The root node: "_text" empty, no "_name", the top-level elements under their tag names.
  static std::shared_ptr<XMLNode> Parse(std::string_view content);
};

}  // namespace oak
