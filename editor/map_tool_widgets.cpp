/*
 * Builds the editor's controls from the shared ui parts and hooks the caller's callbacks to them.
 * Panels are rebuilt by destroying their children, so a control can outlive its panel for a while;
 * Doomed detects that, and a number input then drops its edit. While an edit is being committed,
 * endingInput names the field, and EndingInput hands it out.
 */
#include "editor/map_tool_widgets.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace oak::editor_ui {

using engine::GameObject;
using engine::Vector2;

namespace {
// Set only while an onEnd callback runs. As a Ref it does not dangle if that callback destroys the
// field.
engine::Ref<GameObject> endingInput;
}  // namespace

GameObject* EndingInput() { return endingInput.Get(); }

// The object or one of its parents is being destroyed (a panel drawn again).
bool Doomed(GameObject* go) {
  // Destroying a panel may mark only the panel itself, so the whole parent chain is searched. A
  // null object counts as doomed too.
  for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject()->IsPendingDestroy()) return true;
  return !go;
}

ui::ButtonParts Btn(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                    ui::ButtonKind kind, std::function<void()> fn) {
  ui::ButtonParts b = ui::MakeButton(parent, name, kind, label, pos, size);
  if (b.label) {
    // Small editor buttons: the label fills the button and shrinks to stay on one line.
    static_cast<engine::RectTransform*>(b.label->gameObject()->transform())->SetSizeDelta({size.x - 6, size.y - 4});
    // Takes the smallest of a height limit, a width estimate and 22, but at least 10. A 100 x 30
    // button with 10 characters gives 12.6 by height and 14.5 by width, so the size is 12. The
    // inner max avoids dividing by zero for an empty label.
    float fit = (size.x - 10) / (0.62f * std::max<size_t>(1, label.size()));
    b.label->SetFontSize(std::max(10, static_cast<int>(std::min({size.y * 0.42f, fit, 22.0f}))));
  }
  b.button->onClick.Add(std::move(fn));
  return b;
}

engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size,
                    int fontSize, engine::Color color) {
  engine::Text* t = ui::MakeText(parent, name, text, ui::TextRole::Small, size, pos);
  t->SetFontSize(fontSize);
  t->SetColor(color);
  // Keeps the text from taking clicks meant for the control beneath it.
  t->SetRaycastTarget(false);
  return t;
}

engine::InputField* NumberInput(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos,
                                Vector2 size, int fontSize, std::function<void(const std::string&)> onEnd) {
  engine::Image* box = ui::MakeImage(parent, name, ui::sprite::kInset, size, pos, true);
  auto* field = box->gameObject()->Add<engine::InputField>();
  engine::Text* typed =
      Label(box->gameObject(), "Text", "", {0, 0}, {size.x - 8, size.y - 4}, fontSize, ui::palette::kTextOnCream);
  field->SetTextComponent(typed);
  field->SetContentType(engine::InputContentType::IntegerNumber);
  field->SetCharacterLimit(11);
  field->SetTextWithoutNotify(text);
  // The callback holds a Ref, not a pointer, because the edit can end after the object is gone.
  engine::Ref<GameObject> self(box->gameObject());
  field->onEndEdit.Add([self, onEnd = std::move(onEnd)](const std::string& t) {
    // A field of a panel already drawn again commits nothing: its value is shown by the new one.
    if (Doomed(self.Get())) return;
    endingInput = self;
    onEnd(t);
    endingInput.Reset();
  });
  return field;
}

engine::Toggle* Switch(GameObject* parent, const std::string& name, const std::string& label, bool on, Vector2 pos,
                       Vector2 size, std::function<void(bool)> onChange, engine::Color labelColor) {
  GameObject* root = ui::MakeRect(parent, name, size, pos);
  engine::Image* hit = root->Add<engine::Image>();
  hit->SetSprite(ui::sprite::kWhite);
  hit->SetColor({0, 0, 0, 0.001f});  // takes the click over the whole row
  // For a 200 x 40 row the box is 24 wide and centred at -86, 2 inside the left edge. The label is
  // 168 wide around 16, so it starts 6 to the right of the box.
  const float box = std::min(size.y - 6, 24.0f);
  engine::Image* frame =
      ui::MakeImage(root, "Box", ui::sprite::kWhite, {box, box}, {-size.x * 0.5f + box * 0.5f + 2, 0});
  frame->SetColor(ui::palette::kPanelOutline);
  frame->SetRaycastTarget(false);
  engine::Image* check = ui::MakeImage(frame->gameObject(), "Check", ui::sprite::kWhite, {box - 8, box - 8});
  check->SetColor(ui::Hex(0x66bb6a));
  check->SetRaycastTarget(false);
  Label(root, "Label", label, {box * 0.5f + 4, 0}, {size.x - box - 8, size.y}, 14, labelColor);
  auto* toggle = root->Add<engine::Toggle>();
  toggle->SetGraphic(check);
  // Sets the starting state without running onChange, which is meant for later changes.
  toggle->SetIsOnWithoutNotify(on);
  toggle->onValueChanged.Add(std::move(onChange));
  return toggle;
}

const char* GoalTargetName(int t) {
  static const char* names[] = {"NotAssign",  "Score",       "BringDown",       "Marigrove",
                                "RescueVS",   "RescueMouse", "RescueGingerMan", "BonusRoulette",
                                "BonusScore", "Jelly",       "Digging",         "CollectCracker"};
  // The names start at -1, hence the shift by one: -1 reads names[0] and 10 reads names[11].
  return t >= -1 && t <= 10 ? names[t + 1] : "?";
}

GameObject* FindDeep(GameObject* go, const std::string& name) {
  if (!go) return nullptr;
  // The search includes the object itself and goes depth first, so with duplicate names the first
  // one met on that path wins.
  if (go->name() == name) return go;
  for (int i = 0; i < go->transform()->childCount(); ++i)
    if (GameObject* hit = FindDeep(go->transform()->GetChild(i)->gameObject(), name)) return hit;
  return nullptr;
}

void ClearChildren(GameObject* go) {
  if (!go) return;
  // Runs from the last child down, so the remaining indexes stay valid even if a child leaves the
  // list at once. The object itself stays.
  for (int i = go->transform()->childCount() - 1; i >= 0; --i)
    GameObject::Destroy(go->transform()->GetChild(i)->gameObject());
}

}  // namespace oak::editor_ui
