#pragma once
// Puts the text of a key on the text component of its object, when it starts and again whenever
// the language tables are read anew (the player changed the language), so a label built once
// follows the language. A key missing from the tables leaves the text as it was built.
#include <string>

#include "data/localizing_string_manager.h"
#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace oak {

class LocalizingText : public engine::Component {
 public:
  ENGINE_CLONEABLE(LocalizingText)
  std::string StringKey;
  LocalizingConvertType convertType = LocalizingConvertType::None;
  bool isModifiedPosition = false;

  void Start() override { Refresh(); }
  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

  // Gives `text` the key: a LocalizingText on its object (added when missing) with the key, and
  // the key's text at once. Returns the text.
  static engine::Text* Bind(engine::Text* text, const std::string& key);

 private:
  // A copy of the component subscribes on its own.
  struct Token {
    uint64_t value = 0;
    Token() = default;
    Token(const Token&) {}
    Token& operator=(const Token&) { return *this; }
  };
  Token token_;
};

}  // namespace oak
