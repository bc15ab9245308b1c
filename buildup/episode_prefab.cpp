/*
 * Looks up a city's objects, switches their pictures, orders them and prices them. A caller
 * fetches an EpisodePrefabData by object index or list place and changes its sprite through it.
 * Normal prices come from a formula alone, while event prices are read from the city that
 * BuildUpManager shows. The build order is made once and holds pointers into listDatas, so that
 * list must be filled first and not resized afterwards.
 */
#include "buildup/episode_prefab.h"

#include <algorithm>
#include <cmath>

#include "buildup/build_up_manager.h"
#include "engine/platform/device.h"
#include "engine/ui/rect_transform.h"

namespace oak {

void EpisodePrefabData::SetBaseImage() {
  if (engine::Image* img = target.Get()) img->SetSprite(baseImage);
}

void EpisodePrefabData::ChangeImage(int toIndex) {
  if (toIndex < 1 || toIndex > 3) return;
  // Variants count from 1 and the array from 0, so 3 reads images[2]; an empty name keeps the
  // sprite on show.
  const std::string& name = images[static_cast<size_t>(toIndex - 1)];
  if (name.empty()) return;
  if (engine::Image* img = target.Get()) img->SetSprite(name);
}

std::string EpisodePrefabData::GetName() const {
  switch (engine::Device::Language()) {
    case engine::SystemLanguage::Japanese: return table.ja;
    case engine::SystemLanguage::Korean: return table.ko;
    case engine::SystemLanguage::German: return table.de;
    case engine::SystemLanguage::French: return table.fr;
    case engine::SystemLanguage::Spanish: return table.es;
    default: return table.en;
  }
}

EpisodePrefabData* EpisodePrefab::GetData(int objectIndex) {
  for (auto& d : listDatas)
    if (d.index == objectIndex) return &d;
  return nullptr;
}

EpisodePrefabData* EpisodePrefab::GetDataByListIndex(int i) {
  if (i < 0 || i >= GetDataCount()) return nullptr;
  return &listDatas[static_cast<size_t>(i)];
}

const std::vector<EpisodePrefabData*>& EpisodePrefab::GetSortedDataByBuildOrder() {
  if (!sorted_) {
    sorted_ = true;
    sortedListDatasByBuildOrder.clear();
    for (auto& d : listDatas) sortedListDatasByBuildOrder.push_back(&d);
    std::stable_sort(sortedListDatasByBuildOrder.begin(), sortedListDatasByBuildOrder.end(),
                     [](const EpisodePrefabData* a, const EpisodePrefabData* b) {
                       return a->table.buildorder < b->table.buildorder;
                     });
  }
  return sortedListDatasByBuildOrder;
}

int EpisodePrefab::GetHalfWidthByDataType() const {
  switch (dataType) {
    case EpisodeDataType::Normal: return 1024;
    case EpisodeDataType::FHD: return 960;
    case EpisodeDataType::HD: return 512;
  }
  return 0;
}

int EpisodePrefab::GetHeightByDataType() const {
  switch (dataType) {
    case EpisodeDataType::Normal: return 768;
    case EpisodeDataType::FHD: return 720;
    case EpisodeDataType::HD: return 256;
  }
  return 0;
}

void EpisodePrefab::SetMainCameraSize() {
  engine::GameObject* s = stage.Get();
  const int half = GetHalfWidthByDataType();
  if (!s || half <= 0 || !s->parent()) return;
  auto* parentRect = dynamic_cast<engine::RectTransform*>(s->parent()->transform());
  if (!parentRect) return;
  const float width = parentRect->rect().width;
  if (width <= 0) return;
  // The art is twice half wide: for Normal, a parent 1024 wide gives 1024 / 2048 = 0.5.
  const float k = width / (2.0f * static_cast<float>(half));
  s->transform()->SetLocalScale({k, k, 1});
}

// Odd indexes drop three steps, so prices swing around the base: in episode 3 (base 800, step 10)
// index 1 gives 800 + 10 - 30 = 780 and index 2 gives 820.
int EpisodePrefab::NormalEpisodePrice(int episode, int index) {
  if (episode == 1 && index == 0) return 0;
  int step = 20;
  if (episode <= 2)
    step = 5;
  else if (episode <= 10)
    step = 10;
  else if (episode <= 14)
    step = 15;
  // Episodes past 15 keep the last base, 1280; those below 1 take the first.
  const int base = priceBase[static_cast<size_t>(std::clamp(episode - 1, 0, 14))];
  const int sum = base + index * step - (index % 2 != 0 ? 3 * step : 0);
  return 10 * static_cast<int>(std::lround(sum / 10.0));
}

int EpisodePrefab::GetProbPrice(int episode, int index) {
  if (BuildUpManager::IsEventEpisode(episode)) {
    // Event prices come from the shown city's sheet, even a price of 0.
    BuildUpManager* m = BuildUpManager::Existing();
    // A missing manager, city or object also gives 0, the same as a free object.
    EpisodePrefab* city = m ? m->episodePrefab.Get() : nullptr;
    EpisodePrefabData* d = city ? city->GetData(index) : nullptr;
    return d ? d->table.price : 0;
  }
  return NormalEpisodePrice(episode, index);
}

}  // namespace oak
