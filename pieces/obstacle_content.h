#pragma once
// The templates of the obstacle blocks: each kind's class on an object with its picture. Kinds
// whose own behaviour is not on the board yet get the layered stand-in block.
namespace oak {

class ObstacleContent {
 public:
  static constexpr const char* kConnectionTemplate = "Obstacle_Connection";
  static constexpr const char* kFruitsBoxTemplate = "Obstacle_FruitsBox";

  // Registers the templates and installs the boosters' hooks into the blocks (the hammer's
  // working-block step).
  static void RegisterTemplates();
  static void InstallBoosterHooks();
};

}  // namespace oak
