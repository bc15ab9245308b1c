#pragma once
// A list of options with one chosen. A click opens the list below the control, drawn above
// everything else (its own canvas), with a screen-wide blocker behind it that closes the list
// when touched elsewhere; choosing an item sets the value and closes the list. The caption
// (text and image) shows the chosen option.
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Text;
class Image;

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  ENGINE_CLONEABLE(Dropdown)
  struct OptionData {
    std::string text;
    std::string image;  // sprite name, may be empty
  };
  static constexpr int kListSortingOrder = 30000;

  const std::vector<OptionData>& options() const { return options_; }
  void SetOptions(std::vector<OptionData> o);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& o);
  void ClearOptions();

  // Index of the chosen option (0 when there are none).
  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  Event<int> onValueChanged;

  Text* captionText() const;
  void SetCaptionText(Text* t);
  Image* captionImage() const;
  void SetCaptionImage(Image* i);
  void RefreshShownValue();

  // Look of the list.
  float itemHeight() const { return itemHeight_; }
  void SetItemHeight(float h) { itemHeight_ = h; }
  void SetListStyle(std::string listSprite, Color listColor, std::string itemSprite, Color itemColor,
                    Color selectedItemColor, Color textColor, int fontSize);

  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }

  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Set(int v, bool notify);
  void OnItemChosen(int index);

  std::vector<OptionData> options_;
  int value_ = 0;
  Ref<Text> captionText_;
  Ref<Image> captionImage_;
  float itemHeight_ = 0;  // 0: the control's own height
  std::string listSprite_;
  Color listColor_{1, 1, 1, 1};
  std::string itemSprite_;
  Color itemColor_{1, 1, 1, 1};
  Color selectedItemColor_{0.8f, 0.9f, 1, 1};
  Color textColor_{0.2f, 0.2f, 0.2f, 1};
  int fontSize_ = 28;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace engine
