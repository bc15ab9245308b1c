#pragma once
// An episode's city: the buildable objects with their sheet rows, pictures and button places,
// the soft-coin price rule, and the sizes of the city's art by resolution class. The city is a
// UI tree: each object's target is an image on the city stage, shown by sprite name.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"

namespace oak {

enum class EpisodeDataType : int { Normal = 0, FHD = 1, HD = 2 };
enum class Pivot : int { CENTER = 0, LEFT = 1, RIGHT = 2, TOP = 3, BOTTOM = 4 };

// One object's row of the designers' sheet.
struct EpisodeObjectData {
  int episode = 0;
  int index = 0;
  int price = 0;  // event episodes only
  int icontype = 1;
  int effecttype = 0;  // 0 none, 1 strong bounce, 2 light punch
  std::string effectsize;
  std::string bundleprobindex;
  std::string precedebuildindex;
  int sortingorder = 0;
  int buildorder = 0;
  Pivot pivot = Pivot::CENTER;
  std::string ko, en, ja, de, fr, es;
  std::vector<int> listPrecedBuildIndex;
  std::vector<int> listBundleProbIndex;

  int Episode() const { return episode; }
  int Index() const { return index; }
  int Price() const { return price; }
  int Effecttype() const { return effecttype; }
  int Buildorder() const { return buildorder; }
  Pivot PIVOT() const { return pivot; }
};

// One buildable object of the city.
struct EpisodePrefabData {
  int index = 0;
  engine::Ref<engine::Image> target;  // none when the object has no picture
  engine::Vector2 buttonPosition{};   // in city units, like the targets
  std::string baseImage;
  std::array<std::string, 3> images;
  std::array<std::string, 3> icons;
  bool hasTable = true;
  EpisodeObjectData table;

  void SetBaseImage();
  // Variants 1 to 3; other values and a missing picture change nothing.
  void ChangeImage(int toIndex);
  // In the device language: Japanese, Korean, else English.
  std::string GetName() const;
};

class EpisodePrefab : public engine::Component {
 public:
  static constexpr std::array<int, 15> priceBase = {500,  700,  800,  900,  950,  1000, 1050, 1100,
                                                    1150, 1180, 1200, 1220, 1240, 1260, 1280};

  std::vector<EpisodePrefabData> listDatas;
  std::string removeImage;     // sprite of the site to clear; "" when none
  std::string bluePrintImage;  // sprite of the blueprint
  EpisodeDataType dataType = EpisodeDataType::Normal;
  // The stage the objects stand on (the city's drawing space).
  engine::Ref<engine::GameObject> stage;

  EpisodePrefabData* GetData(int objectIndex);
  EpisodePrefabData* GetDataByListIndex(int i);
  int GetDataCount() const { return static_cast<int>(listDatas.size()); }
  // listDatas by build order, equal orders in authored order; made on first use.
  const std::vector<EpisodePrefabData*>& GetSortedDataByBuildOrder();
  int GetHalfWidthByDataType() const;
  int GetHeightByDataType() const;
  // Scales the stage so the city's full width fills its parent's width (the camera's size).
  void SetMainCameraSize();

  // The soft-coin price of an object of an episode.
  static int GetProbPrice(int episode, int index);
  // The rule for normal episodes alone (no shown city needed).
  static int NormalEpisodePrice(int episode, int index);

 private:
  std::vector<EpisodePrefabData*> sortedListDatasByBuildOrder;
  bool sorted_ = false;
};

}  // namespace oak
