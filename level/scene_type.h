#pragma once
// The scenes of the game, by the numbers the scene flow and the analytics reports use.
namespace oak {

enum class SceneType : int {
  None = -1,
  FirstLoad = 0,
  Title = 1,
  Lobby = 2,
  Game = 3,
  MapTool = 4,
  LevelTestTool = 5,
  Loading = 6,
};

}  // namespace oak
