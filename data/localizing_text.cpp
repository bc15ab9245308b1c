/*
 * Keeps a text component in step with the string manager: while enabled it listens for reloads,
 * and each one makes it look up its key again and set font and text.
 */
#include "data/localizing_text.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace oak {

void LocalizingText::OnEnable() {
  // The callback holds a Ref rather than a bare pointer, so a component that is gone by then is
  // skipped.
  engine::Ref<LocalizingText> self(this);
  token_.value = LocalizingStringManager::OnReload().Add([self] {
    if (LocalizingText* t = self.Get()) t->Refresh();
  });
  // The language may have changed while the text was hidden.
  if (token_.value != 0 && gameObject()) Refresh();
}

void LocalizingText::OnDisable() {
  if (token_.value != 0) LocalizingStringManager::OnReload().Remove(token_.value);
  token_.value = 0;
}

void LocalizingText::Refresh() {
  engine::Text* text = gameObject() ? gameObject()->Get<engine::Text>() : nullptr;
  LocalizingStringManager* m = LocalizingStringManager::Instance();
  if (!text || !m) return;
  m->SetFont(*text);
  // A missing key leaves the text's present content in place instead of showing the key.
  if (!StringKey.empty() && !m->HasKey(StringKey)) {
    m->GetLangValue(StringKey);  // logs the missing key once
    return;
  }
  std::string value = m->GetLangValue(StringKey, convertType);
  if (!value.empty()) text->SetText(std::move(value));
  if (!isModifiedPosition && engine::Device::Language() == engine::SystemLanguage::Korean) isModifiedPosition = true;
}

engine::Text* LocalizingText::Bind(engine::Text* text, const std::string& key) {
  if (!text) return nullptr;
  engine::GameObject* go = text->gameObject();
  // An existing component is reused, so binding again changes its key without adding a second
  // listener.
  LocalizingText* l = go->Get<LocalizingText>();
  if (!l) l = go->Add<LocalizingText>();
  l->StringKey = key;
  l->Refresh();
  return text;
}

}  // namespace oak
