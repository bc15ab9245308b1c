#pragma once
// The lobby's one controller of the city build-up: shows the current episode's city, restores
// the saved build choices, offers the build buttons, finishes every build (saves the variant,
// pays, copies it to linked objects, opens the story dialog) and completes an episode (opens
// the next one, the ending and its rewards). Its static values outlive the lobby.
//
// The city is a UI tree under the node the lobby hands to AttachCity: the city stage (the
// episode camera's view; its scale is the camera size, its offset the camera's move), the
// build-button layer, the message panel, the variant menu and the tutorial hands.
//
// Saved keys (obscuring store): "{episode}-{object}" the chosen variant (0 not built),
// "{episode}-Started", "{episode}-End", and "{episode}-RewardPending" while an episode's
// rewards are still to be granted (set with "-End", cleared once they are granted and saved).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "buildup/episode_bundle.h"
#include "buildup/episode_bundle_manager.h"
#include "buildup/episode_prefab.h"
#include "data/reward_item_data.h"
#include "engine/core/hook.h"
#include "engine/core/object.h"
#include "engine/render/texture_2d.h"
#include "engine/task/task.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shell/mono_singleton.h"
#include "shell/popup_type.h"

namespace oak {

class BuildButtonEvent;
class UIEpisodeSelectObjectMenu;

enum class BuildUpEffectType : int { Install = 0, Select = 1, Finally = 2 };
enum class DownloadEpisodeImageType : int { TitleImage = 0, CharImage = 1, CharImage1 = 2, CharImage2 = 3 };

class BuildUpManager : public MonoSingleton<BuildUpManager> {
 public:
  static constexpr int EVENT_EPISODE_STARTING_NO = 10000;
  // The canvas of the variant menu and the messages: over the lobby, under the popups (100).
  static constexpr int kOverlaySortingOrder = 40;
  static inline int EpisodeNo = 1;
  // The level background; none until the lobby has made it. Engine resets clear it.
  static engine::Texture2D textureGameBG;
  // The episode bundle currently loaded.
  static inline std::shared_ptr<EpisodeBundle> cachedAssetbundle;
  // The episode bundle manager; the title makes it. Engine resets clear both.
  static inline std::shared_ptr<EpisodeBundleManager> Abm;
  // The bundle manager, made when nothing has made it yet.
  static EpisodeBundleManager& BundleManager();
  // Gives the manager the tables' bundle address and initialises it, unless it is initialised or
  // its initialisation is running.
  static void InitBundleManager();
  // Waits (frame by frame, at most `limitSeconds` of real time) until the manager has come up or
  // its initialisation failed; whether it came up.
  static engine::Task<bool> WaitForBundleManager(double limitSeconds = 20);

  // --- the lobby's entry ---
  // Makes the manager and its layers under `parent` (stretched over it), grants any episode
  // rewards left pending by an earlier run, and shows the player's PlayingEpisodeNo city.
  // Input reaches the city through the event system; the lobby forwards the back key to
  // HandleBackKey first. Returns the manager (none without a parent).
  static BuildUpManager* AttachCity(engine::GameObject* parent);
  // The back key while the city has something open (a build button, the variant menu, a
  // tutorial hand): true when the city took it.
  bool HandleBackKey();
  // Lobby controls hidden while the player works on the city (optional).
  engine::Ref<engine::CanvasGroup> HideAllUIInSelectObjectTimeCanvasGroup;
  std::array<engine::Ref<engine::RectTransform>, 5> anchors;  // top left, top right, bottom left,
                                                              // bottom right, bottom centre

  // --- layout (made by AttachCity) ---
  engine::Ref<engine::GameObject> EpisodeCamera;  // holds the city; its position is the camera's
  engine::Ref<engine::GameObject> ObjViewBuildButtons;
  engine::Ref<engine::GameObject> PanelMessage;
  engine::Ref<UIEpisodeSelectObjectMenu> episodeSelectObjectMenu;
  std::array<engine::Ref<engine::GameObject>, 2> ObjTutorials;
  engine::Ref<engine::GameObject> ButtonEnterEventEpisode, ButtonExitEventEpisode;
  engine::Ref<engine::Text> TextEnterButtonEventEpisodeRemainTime, TextEventEpisodeRemainTime;
  engine::Ref<engine::GameObject> SliderEventEpisodeRemainTime;
  engine::Ref<engine::Image> SliderEventEpisodeFill;

  // --- run-time state ---
  engine::Ref<EpisodePrefab> episodePrefab;
  std::map<int, int> dicUserEpisodeData;
  std::map<int, engine::Ref<BuildButtonEvent>> dicBuildButtons;
  std::vector<engine::Ref<BuildButtonEvent>> listActivedButtons;
  engine::Ref<engine::GameObject> removeObject;
  // The client pictures the story dialog shows (hidden holders of the episode shown; CLIENT,
  // CLIENT_1, CLIENT_2).
  engine::Ref<engine::Image> ImageClientChar, ImageClientChar1, ImageClientChar2;
  // Pictures fetched from the content server in this lobby, by file name; destroyed with the
  // manager. Each is also a sprite (EpisodeImageSpriteName) so images show it by name.
  std::map<std::string, engine::Texture2D> TexturesLoadedEpisode;
  bool isActiveTutorial = false;

  // --- static helpers ---
  static bool IsEventEpisode(int episode) { return episode > EVENT_EPISODE_STARTING_NO; }
  static int ChangeToEventEpisodeOrder(int episode) { return episode - EVENT_EPISODE_STARTING_NO; }
  static int GetEventEpisodeNo(int order) { return order + EVENT_EPISODE_STARTING_NO; }
  static bool ExistNextEventEpisode();
  // The lobby's showing: whether the next event episode should start now (the player is past
  // episode 1, none runs, its start time has come or none was ever started, and the tables hold
  // it), and starting it (numbered, 96 hours, saved). StartNextEventEpisode does nothing and
  // returns false when CanStartNextEventEpisode does not hold.
  static bool CanStartNextEventEpisode();
  static bool StartNextEventEpisode();
  static int GetEventEpisodeCount();
  static std::string GetEpisodeFormatStringName(int episode);
  static std::string ObjectKey(int episode, int objectIndex);
  static int GetSavedBuildIndex(int episode, int objectIndex);
  static bool IsEpisodeEnded(int episode);
  // The episode's rewards in the order they are shown and granted.
  static std::vector<RewardItemData> GetEpisodeRewards(int episode);
  // Grants every episode reward a crash or a close left pending and saves; the granted items
  // (empty when none were pending).
  static std::vector<RewardItemData> GrantPendingEpisodeRewards();
  // Grants one episode's rewards when they are pending, clears the mark and saves.
  static std::vector<RewardItemData> GrantEpisodeRewards(int episode);

  // --- bundles and pictures ---
  static std::string GetEpisodeBundleName(int episode);
  static std::string GetTitleImageFileName(int episode);
  static std::string GetClientImageFileName(int episode);
  static std::string GetClientImageFileName1(int episode);
  static std::string GetClientImageFileName2(int episode);
  static std::string GetEpisodeImageFileName(int episode, DownloadEpisodeImageType type);
  // The sprite name a fetched picture is shown by.
  static std::string EpisodeImageSpriteName(const std::string& fileName);
  // Where a fetched picture is kept on disk (the data folder's "images"); none for a name that
  // is not a bare file name.
  static std::optional<std::string> EpisodeImageCachePath(const std::string& fileName);
  static void UnloadCachedBundle();
  // The blurred city picture for the next level; none when no city is shown.
  static engine::Texture2D CreateGameBackgroundTexture();
  void ReloadEpisodeBundle(int episode);
  // A built-in picture of the episode (1 client, 2 and 3 the extra clients, 0 the title) as a
  // sprite name; "" when the episode has none.
  std::string LoadEpisodeImage(int episode, int type);
  // Whether the episode's pictures come with the game's own files.
  static bool HasBuiltInPictures(int episode);
  // Shows the episode's picture on `target`: built-in episodes at once, later ones from the
  // memory cache, the disk cache or the content server (a task of the manager). The target may
  // be gone by the time the picture comes; a failed read or download leaves it as it was.
  void LoadEpisodeImage(engine::Ref<engine::Image> target, int episode, DownloadEpisodeImageType type);
  // Whether the popup list makes popups of the type from that template (a popup made from
  // another shows the dimmed blocker until it is opened and closed).
  static bool PopupUses(PopupType type, const std::string& templateName);
  // UI input on or off for the city's shows (one lock of its own).
  static void SetUIInput(bool enabled);

  // --- the city ---
  void LoadEpisodeDataFromAssetBundle(int episode, const std::shared_ptr<EpisodeBundle>& bundle);
  engine::Task<> LoadEpisodeData(int episode, engine::Ref<engine::GameObject> city);
  bool IsLoadingEpisode() const { return loading_; }
  // Saves a build or a new variant and runs what follows; false when refused (variant outside
  // 1..3, no such object, or a first build the balance cannot pay).
  bool UpdateUserEpisodeData(int objectIndex, int value);
  void CompleteBuild(int objectIndex);
  engine::Task<> processCleanAnimate();
  void HideAllUIInSelectObjectTime(bool hide, bool exceptHideBuildButton);
  void HideUIButtons(bool hide);
  bool CheckAndOpenDialog(int objectIndex);
  void StartAnimateEpisodeBlueprintEffect(std::function<void()> onComplete);
  void StartAnimateEpisodeEnding();
  void SetActiveTutorial(int index, bool active);
  bool IsEveryObjectBuilt() const;
  int BuiltObjectCount() const;

  // --- build buttons and the variant menu ---
  void UpdateButtonObject(bool hide);
  void ShowActivedBuildButton();
  void HideOtherBuildButton(BuildButtonEvent* button);
  void UpdateBuildButtonState(int objectIndex);
  void OnPressObject(int objectIndex);
  void ShowBuildEffect(int objectIndex, BuildUpEffectType type);
  BuildButtonEvent* GetBuildButton(int objectIndex);

  // --- showing objects ---
  void ChangeObject(int objectIndex, int value, bool tweening);
  void RefreshObjectCollider(int objectIndex, int value);
  void ObjectSelectTweening(int objectIndex, bool hardTween);

  // --- hooks of other screens (optional) ---
  // The lobby's play tutorial step 0 (the first-level tutorial after episode 1's dialogs).
  static inline engine::Hook<void()> onStartPlayTutorial{"BuildUpManager::onStartPlayTutorial"};

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnEventExpireEventEpisode();
  void UpdateEventControls();
  void SetEventSlider();
  void CompleteEpisode();
  void BuildLayers(engine::GameObject* parent);
  engine::Task<> TutorialDragLoop(engine::Ref<BuildButtonEvent> button);
  engine::Task<> PrefetchNextEpisode();
  engine::Task<> ReloadEpisodeBundleTask(int episode);
  engine::Task<> LoadEpisodeImageTask(engine::Ref<engine::Image> target, std::string fileName);
  // Fetches a picture into the memory and disk caches and hands it to `onDone` (not called on
  // failure, nor when the file is already on disk).
  engine::Task<> cachingEpisodeImage(std::string fileName, std::function<void(const std::string& sprite)> onDone);
  // Keeps the picture under its file name (dropping an older one) and returns its sprite name.
  std::string StoreEpisodeImage(const std::string& fileName, engine::Texture2D texture);
  void OpenConnectionLost();

  engine::Ref<engine::GameObject> overlay_;
  int64_t lastRemaining_ = -1;
  bool loading_ = false;
  bool completedThisLoad_ = false;
  engine::TaskHandle loadTask_;
  engine::TaskHandle reloadTask_;
  engine::TaskHandle tutorialTask_;
  std::set<std::string> imagesInFlight_;
};

}  // namespace oak
