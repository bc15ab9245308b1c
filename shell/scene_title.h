#pragma once
// The title screen's controller: the version text, the table check (at most 15 s, and not at
// all offline), the move to the next episode when the current one is all cleared, the episode's
// city bundle with its retry ladder, and the start button that records the session and changes
// to the lobby behind a colour cover. No wait here is without a limit.
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "shell/frame_loop.h"
#include "shell/scene_class.h"

namespace oak {

class SceneTitle : public SceneClass {
 public:
  static constexpr const char* kSceneName = "Title";
  // The same title dressed for the anniversary event (loaded while the event runs).
  static constexpr const char* kAnniversarySceneName = "Title_1stHappyAnniversary";
  // Counted on the machine's clock, not in frames: a headless run steps frames faster than the
  // server answers, and a game-time limit would give up on a server that is only slow.
  static constexpr double kTableTimeoutSeconds = 15;
  // Waits for the bundle manager to come up, and for one bundle download, at most this long.
  static constexpr double kBundleInitTimeoutSeconds = 20;
  static constexpr double kBundleDownloadTimeoutSeconds = 90;
  // The clock of that wait (tests set their own); the machine's steady clock when none.
  static inline LoopClock* tableWaitClock = nullptr;
  // A run with no player to tap (headless): start as soon as the start button shows.
  static bool& AutoStart();
  static void Register();
  static void Build(bool anniversary = false);

  engine::Ref<engine::Text> TextVersion;
  engine::Ref<engine::Text> TextInfo;
  engine::Ref<engine::GameObject> GameStartButton;
  int retryCount = 0;  // failed bundle loads so far

  // "Ver : " + AppVersion + "-" + build number + "." + source hash.
  static std::string VersionText();

  void Start() override;
  // The start button's action; the bundle loaders call it after a retry.
  void OnPressGameStart();

  engine::Task<> CheckingAssets();
  void initAssetBundleManager();
  engine::Task<> downloadAssetBundle();
  engine::Task<> loadStreamingAssetBundle();

  // The session-start report the start button sends: duration in hours (or -1, -100, -101) and
  // how the session started; none when no report is due.
  struct SessionStart {
    int duration = 0;
    const char* startedAs = "";
  };
  static std::optional<SessionStart> SessionStartReport();

 private:
  void ShowStartButton();
  bool started_ = false;
};

}  // namespace oak
