#pragma once
// The episode selection: a card per normal episode (locked, current or cleared) closed by a
// coming-soon card, paged with arrows, and, once event episodes exist, a second tab with the
// event episodes reached so far. Entering a card shows that episode's city in the lobby.
// The event info popups announce a new event episode and tell that one has expired.
#include <cstdint>
#include <map>
#include <string>

#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/popup.h"

namespace oak {

enum class SelectEpisodeType : int { Normal = 0, Event = 1 };

class ItemsSelectEpisode : public engine::Component {
 public:
  engine::Ref<engine::Image> ImageBG, ImageChar;
  engine::Ref<engine::Text> TextTitle, TextDesc, ButtonText;
  engine::Ref<engine::GameObject> ButtonEnter, ObjLocked, ObjCleared, ObjExpired;
  engine::Ref<engine::Text> TextRemainEventTime;
  int episodeNo = 0;
  bool isEvent = false;

  int64_t lastLeft_ = -1;
  void SetItem(int episode);
  void SetComingSoon();
  void OnPressEnter();
  // Fetches the card's bundle (progress on the button); a bundle that was already cached is
  // entered at once, a fresh download leaves the card ready to enter.
  engine::Task<> checkEpisodeBundleFile(int episode);
  void Update() override;

 private:
  void CloseMyPopup();
  bool downloading_ = false;
};

class PopupSelectEpisode : public Popup {
 public:
  static constexpr const char* kTemplate = "PopupSelectEpisode";
  static inline SelectEpisodeType CurrentEpisodeType = SelectEpisodeType::Normal;

  engine::Ref<engine::GameObject> EpisodeToggleGroup, RTViewNormalEpisode, RTViewEventEpisode;
  std::map<int, engine::Ref<ItemsSelectEpisode>> dicItems, dicEventItems;
  bool nextPanel = false;
  bool nextEventPanel = false;
  int currentPanel = 0;

  static void RegisterTemplate();
  void Start() override;
  void CreateNormalEpisodeView();
  void CreateEventEpisodeView();
  void OnValueChangedNormalEpisodeType(bool enabled);
  void OnValueChangedEventEpisodeType(bool enabled);
  void ShowPanel(int panel);
  void Page(int delta) { ShowPanel(currentPanel + delta); }
  // The cards of the tab shown, in order.
  std::vector<ItemsSelectEpisode*> Cards() const;

 private:
  ItemsSelectEpisode* MakeCard(engine::GameObject* view, int key);
  std::vector<int> normalOrder_, eventOrder_;
};

class PopupEventEpisodeInfo : public Popup {
 public:
  engine::Ref<engine::Image> ImageEpisodeBG, ImageEpisodeChar;
  engine::Ref<engine::Text> TextRemainTime;  // the entry popup only
  int episodeNo = 0;
  int64_t lastLeft_ = -1;
  static void RegisterTemplates();
  void Open(int episode);
  void Start() override;
  void Update() override;
};

}  // namespace oak
