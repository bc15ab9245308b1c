/*
 * Builds banner templates and opens banners from them by type. Create registers the templates and
 * makes the canvas; Start then loads the list that Open uses to turn a type into a template name.
 * Open adds one to the count and a banner's CloseBanner takes it off again through Close, so the
 * count stays right only if each opened banner closes once.
 */
#include "shell/banner_manager.h"

#include "engine/core/log.h"
#include "engine/pool/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "shell/banner_list.h"
#include "shell/banner_update_notification.h"
#include "shell/ui_nodes.h"
#include "shell/ui_style.h"

namespace oak {

void BannerManager::RegisterTemplates() {
  // The list template stands for both, since they are registered together; a second call ends
  // here.
  if (engine::Templates::Has(kBannerListTemplate)) return;
  engine::Templates::Register(kBannerListTemplate, [](engine::GameObject& root) {
    auto* list = root.Add<BannerList>();
    // Type and name are paired by position, so the two pushes belong together.
    list->listBannerType.push_back(BannerType::BannerUpdate);
    list->listBannerObject.push_back("BannerUpdate");
  });
  // A cream strip under the top edge: the app icon, the news and the store button.
  engine::Templates::Register("BannerUpdate", [](engine::GameObject& root) {
    auto* rt = engine::EnsureRectTransform(&root);
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({680, 0});
    auto* banner = root.Add<BannerUpdateNotification>();
    // Starts at y 65, where Banner::Life begins its slide down to -65.
    engine::GameObject* view = ui::Placed("MainView", &root, {0.5f, 1}, {0, 65}, {680, 110});
    banner->ObjectMainView = view;
    engine::Image* bg = ui::AddImage(view, ui::sprite::kPanel, {1, 1, 1, 1}, true);
    banner->BGRectTransform = bg->rectTransform();
    ui::MakeIcon(view, "Icon", "icon_star", {-270, 0}, 72);
    engine::GameObject* text = ui::Placed("Text", view, {0.5f, 0.5f}, {-50, 0}, {360, 90});
    ui::Keyed(ui::AddText(text, "", ui::font::kBody, ui::palette::kTextOnCream), "BANNER_UPDATE_DESC");
    ui::ButtonParts go = ui::MakeButton(view, "Update", ui::ButtonKind::Primary, "", {230, 0}, {170, 76});
    ui::Keyed(go.label, "BUTTON_UPDATE");
    // The click handler holds a reference, not the raw pointer, so a click after the banner is
    // gone does nothing.
    engine::Ref<BannerUpdateNotification> self(banner);
    go.button->onClick.Add([self] {
      if (BannerUpdateNotification* b = self.Get()) b->PressGoToMarketButton();
    });
  });
}

BannerManager* BannerManager::Create(engine::GameObject* parent) {
  RegisterTemplates();
  engine::GameObject* go = engine::CreateUIObject("BannerManager", parent);
  ui::MakeCanvas(go, kSortingOrder);
  auto* m = go->Add<BannerManager>();
  m->ParentPopupGroup = ui::Stretched("Banners", go);
  return m;
}

void BannerManager::Start() {
  engine::Ref<engine::GameObject> list = engine::Templates::Instantiate(PrefabBannerList, gameObject());
  if (list) m_BannerList = list->GetInChildren<BannerList>(true);
  if (!m_BannerList) engine::Log::Error("[Banner] no banner list: no banner can be opened");
}

engine::Ref<Banner> BannerManager::Open(BannerType type) {
  // Before Start has run there is no list, so the name is empty and no banner opens.
  BannerList* list = m_BannerList.Get();
  const std::string name = list ? list->GetBanner(type) : std::string();
  if (name.empty()) {
    engine::Log::Warning("[Banner] no template for banner type " + std::to_string(static_cast<int>(type)));
    return {};
  }
  engine::GameObject* parent = ParentPopupGroup ? ParentPopupGroup.Get() : gameObject();
  engine::Ref<engine::GameObject> go = engine::Templates::Instantiate(name, parent);
  Banner* banner = go ? go->GetInChildren<Banner>(true) : nullptr;
  if (!banner) {
    engine::Log::Error("[Banner] the template '" + name + "' has no banner");
    // The instance has already been made under the parent, so it is removed rather than left
    // behind uncounted.
    if (go) engine::GameObject::Destroy(go.Get());
    return {};
  }
  go->transform()->SetLocalPosition({0, 0, 0});
  ++OpenedBannerCount;
  return banner;
}

void BannerManager::Close() { --OpenedBannerCount; }

}  // namespace oak
