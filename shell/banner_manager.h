#pragma once
// Opens notification banners over popups and counts the open ones. A banner type without a
// template opens nothing (logged) and leaves the count alone.
#include <string>

#include "engine/core/game_object.h"
#include "shell/banner.h"
#include "shell/mono_singleton.h"

namespace oak {

class BannerList;

class BannerManager : public MonoSingleton<BannerManager> {
 public:
  static constexpr const char* kBannerListTemplate = "BannerList";
  // Over popups and the currency bar, under the loading indicator.
  static constexpr int kSortingOrder = 15000;

  engine::Ref<BannerList> m_BannerList;
  engine::Ref<engine::GameObject> ParentPopupGroup;
  int OpenedBannerCount = 0;
  std::string PrefabBannerList = kBannerListTemplate;

  // The manager with its canvas under `parent` (or a root of the scene being built).
  static BannerManager* Create(engine::GameObject* parent = nullptr);
  // The game's banner templates and their list (idempotent).
  static void RegisterTemplates();

  void Start() override;
  // The banner of a type, or none for a type without a template.
  engine::Ref<Banner> Open(BannerType type);
  void Close();
};

}  // namespace oak
