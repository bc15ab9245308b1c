#pragma once
// The lobby's controller. The lobby here is a plain stand-in for the city screen: the sky and the
// grass, the currency bar, and a large play button with the level number that opens the level's
// start popup, whose play enters the level through the loading scene behind the paint-roller
// cover. Back from a lost level the start popup opens again. The back key asks whether to quit.
#include <optional>

#include "online/res_packets.h"
#include "shell/scene_class.h"

namespace oak {

class SceneLobby : public SceneClass {
 public:
  static constexpr const char* kSceneName = "Lobby";
  // The lobby has not been shown yet in this run; cleared at the end of the first show.
  static inline bool firstLobby = true;

  static void Register();
  static void Build();

  void Start() override;
  engine::Task<> OnSceneShow() override;
  void OnSceneHideStart() override {}
  void OnSceneHideEnd() override;

  // The level the play button starts (the player's current level, within the built-in levels).
  static int LevelToPlay();
  // The play button's action: the start popup of the level to play.
  void OnPressPlay();
  // The start popup of a level (straight into the level when there is no such popup); false
  // when there is no such level.
  static bool OpenStartPopup(int level);

  // The reply handler of the support-gift request: the gifts run as a task of the UI manager
  // (it outlives the lobby), one reward popup at a time.
  static void WaitNetworkUserCSReward(std::optional<ResPacketUserCSReward> reply);
};

}  // namespace oak
