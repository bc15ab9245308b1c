#pragma once
// The editor screen's small controls, in the one look of shell/ui_style: buttons whose label
// shrinks to stay on one line, plain labels, one-line number inputs and on/off switches, and the
// lookups of objects by name the screen rebuilds its panels with.
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "shell/ui_style.h"

namespace engine {
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace oak::editor_ui {

ui::ButtonParts Btn(engine::GameObject* parent, const std::string& name, const std::string& label, engine::Vector2 pos,
                    engine::Vector2 size, ui::ButtonKind kind, std::function<void()> fn);
engine::Text* Label(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vector2 pos,
                    engine::Vector2 size, int fontSize, engine::Color color = ui::palette::kTextLight);
// A whole-number input showing `text`; `onEnd` gets the text when the edit ends (Enter, or the
// focus leaving it).
engine::InputField* NumberInput(engine::GameObject* parent, const std::string& name, const std::string& text,
                                engine::Vector2 pos, engine::Vector2 size, int fontSize,
                                std::function<void(const std::string&)> onEnd);
// The input whose edit is ending right now (its onEnd runs), else none.
engine::GameObject* EndingInput();
// A labelled switch: a box that is filled while on. `onChange` runs when a click changes it.
engine::Toggle* Switch(engine::GameObject* parent, const std::string& name, const std::string& label, bool on,
                       engine::Vector2 pos, engine::Vector2 size, std::function<void(bool)> onChange,
                       engine::Color labelColor = ui::palette::kTextLight);

// The name of goal target t (-1 to 10).
const char* GoalTargetName(int t);

engine::GameObject* FindDeep(engine::GameObject* go, const std::string& name);
void ClearChildren(engine::GameObject* go);

}  // namespace oak::editor_ui
