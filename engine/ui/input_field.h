#pragma once
// A one-line text entry. A click focuses it (it becomes the selected object); while focused it
// takes the frame's typed text from Input: characters are appended (filtered by the content type
// and the character limit), "\b" erases the last character, "\n" ends the edit. Losing the
// selection also ends it. onValueChanged fires on every change, onEndEdit when editing ends.
#include <string>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Text;
class Graphic;

enum class InputContentType {
  Standard = 0,
  Autocorrected = 1,
  IntegerNumber = 2,
  DecimalNumber = 3,
  Alphanumeric = 4,
  Name = 5,
  EmailAddress = 6,
  Password = 7,
  Pin = 8,
};

class InputField : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_CLONEABLE(InputField)

  const std::string& text() const { return text_; }
  // Sets the text (filtered and cut to the limit) and notifies.
  void SetText(std::string t) { Set(std::move(t), true); }
  void SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }
  int characterLimit() const { return limit_; }
  void SetCharacterLimit(int n);
  InputContentType contentType() const { return contentType_; }
  void SetContentType(InputContentType t) { contentType_ = t; }
  bool readOnly() const { return readOnly_; }
  void SetReadOnly(bool r) { readOnly_ = r; }
  Text* textComponent() const;
  void SetTextComponent(Text* t);
  Graphic* placeholder() const;
  void SetPlaceholder(Graphic* g);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  // Whether `c` (one character, UTF-8) may be typed at the end of `current`.
  static bool Accepts(InputContentType type, const std::string& current, std::string_view c);

 private:
  void Set(std::string t, bool notify);
  void Refresh();
  void EndEdit();
  int Length() const;

  std::string text_;
  int limit_ = 0;
  InputContentType contentType_ = InputContentType::Standard;
  bool readOnly_ = false;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
  std::string display_;
};

}  // namespace engine
