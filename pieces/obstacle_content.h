#pragma once
// The templates of the obstacle blocks: each kind's class on an object with its picture. Kinds
// whose own behaviour is not on the board yet get the layered stand-in block.
namespace oak {

class ObstacleContent {
 public:
  static constexpr const char* kConnectionTemplate = "Obstacle_Connection";
  static constexpr const char* kFruitsBoxTemplate = "Obstacle_FruitsBox";

  static void RegisterTemplates();
};

}  // namespace oak
