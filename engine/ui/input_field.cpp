/*
 * Keeps a line of UTF-8 text that typing edits only at its end. Text set by code goes through Set
 * and typed text through Update, and both ask Accepts about each character against the text built
 * so far. Refresh then rewrites the attached text component and the placeholder from text_ and
 * focused_. Focus changes only in ActivateInputField and EndEdit; clicks, selection, disabling and
 * a typed line break all lead to one of them.
 */
#include "engine/ui/input_field.h"

#include <cctype>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {
namespace {
// Bytes that start no valid sequence count as 1, so the loops over text move on even through
// broken input.
size_t Utf8Len(unsigned char c) {
  return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}

int CodePoints(std::string_view s) {
  int n = 0;
  for (size_t i = 0; i < s.size(); i += Utf8Len(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Steps back over continuation bytes to the lead byte, so a two-byte character is erased in one
// piece.
void PopCodePoint(std::string& s) {
  if (s.empty()) return;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}
}  // namespace

bool InputField::Accepts(InputContentType type, const std::string& current, std::string_view c) {
  if (c.empty()) return false;
  const unsigned char ch = static_cast<unsigned char>(c[0]);
  if (ch < 0x20 || ch == 0x7F) return false;  // control characters never enter the text
  const bool ascii = c.size() == 1;
  switch (type) {
    case InputContentType::IntegerNumber: return ascii && (std::isdigit(ch) || (ch == '-' && current.empty()));
    case InputContentType::Pin: return ascii && std::isdigit(ch);
    // The sign and the point depend on what is already there: "1.2.3" set on a decimal field
    // becomes "1.23".
    case InputContentType::DecimalNumber:
      return ascii && (std::isdigit(ch) || (ch == '-' && current.empty()) ||
                       (ch == '.' && current.find('.') == std::string::npos));
    case InputContentType::Alphanumeric: return ascii && std::isalnum(ch);
    case InputContentType::EmailAddress: return ascii && ch != ' ';
    default: return true;
  }
}

int InputField::Length() const { return CodePoints(text_); }

void InputField::SetCharacterLimit(int n) {
  limit_ = n < 0 ? 0 : n;
  // Setting the text again cuts what is now too long; listeners are called only if that changes
  // it.
  Set(text_, true);
}

Text* InputField::textComponent() const { return textComponent_.Get(); }
void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  Refresh();
}
Graphic* InputField::placeholder() const { return placeholder_.Get(); }
void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  Refresh();
}

void InputField::Set(std::string t, bool notify) {
  // Keep only what could have been typed, up to the limit.
  std::string clean;
  clean.reserve(t.size());
  int count = 0;
  for (size_t i = 0; i < t.size();) {
    size_t n = std::min(Utf8Len(static_cast<unsigned char>(t[i])), t.size() - i);
    std::string_view c(t.data() + i, n);
    i += n;
    // Refused characters are not counted: with limit 2, an integer field turns "a123" into "12".
    if (limit_ > 0 && count >= limit_) break;
    if (!Accepts(contentType_, clean, c)) continue;
    clean.append(c);
    ++count;
  }
  if (clean == text_) {
    Refresh();
    return;
  }
  text_ = std::move(clean);
  Refresh();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::Refresh() {
  if (Text* t = textComponent_.Get()) {
    display_.clear();
    if (contentType_ == InputContentType::Password || contentType_ == InputContentType::Pin) {
      display_.assign(static_cast<size_t>(Length()), '*');
    } else {
      display_ = text_;
    }
    // The caret and the asterisks go into display_ alone; text_ keeps what was entered.
    if (focused_) display_ += '|';
    if (t->text() != display_) t->SetText(display_);
  }
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty() && !focused_);
}

void InputField::ActivateInputField() {
  if (focused_ || readOnly_ || !IsInteractable()) return;
  // Set before selecting, so that if the selection calls OnSelect, the nested ActivateInputField
  // returns at once.
  focused_ = true;
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
  Refresh();
}

void InputField::DeactivateInputField() { EndEdit(); }

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared first, so a later OnDeselect or OnDisable finds nothing to end and onEndEdit fires
  // once per edit.
  focused_ = false;
  Refresh();
  // A listener may set the text; the copy keeps the argument unchanged during the call.
  std::string copy = text_;
  onEndEdit.Invoke(copy);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  ActivateInputField();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  EndEdit();
  Selectable::OnDeselect();
}

void InputField::Update() {
  if (!focused_) return;
  const std::string& typed = Input::inputString();
  if (typed.empty()) return;
  // The frame's input is applied to a copy, so listeners hear of at most one change, and of none
  // when an accepted character is erased again in the same frame.
  std::string next = text_;
  bool submit = false;
  for (size_t i = 0; i < typed.size();) {
    size_t n = std::min(Utf8Len(static_cast<unsigned char>(typed[i])), typed.size() - i);
    std::string_view c(typed.data() + i, n);
    i += n;
    if (c == "\b") {
      PopCodePoint(next);
    } else if (c == "\n" || c == "\r") {
      submit = true;
      break;
    } else if ((limit_ == 0 || CodePoints(next) < limit_) && Accepts(contentType_, next, c)) {
      next.append(c);
    }
  }
  if (next != text_) {
    text_ = std::move(next);
    Refresh();
    onValueChanged.Invoke(text_);
  }
  if (submit) {
    EndEdit();
    // An onEndEdit listener may already have selected something else; that selection is kept.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
  }
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Refresh();
}

void InputField::OnDisable() {
  EndEdit();
  Selectable::OnDisable();
}

}  // namespace engine
