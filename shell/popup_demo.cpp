/*
 * Provides a small scene for opening popups by name. Register installs the templates and a scene
 * builder; when that scene is built it gets a backdrop with four buttons and a DemoInput, which
 * opens the chosen popup at its start. The buttons and DemoInput both go through Open, which turns
 * a name into a popup and reports whether that worked.
 */
#include "shell/popup_demo.h"

#include <algorithm>

#include "data/localizing_string_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/pool/templates.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "level/popup_game_start.h"
#include "shell/popup_common.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/popup_setting.h"
#include "shell/popup_templates.h"
#include "shell/ui_style.h"
#include "shop/offer_demo.h"
#include "shop/shop_popup_templates.h"

namespace oak::popup_demo {
namespace {

using engine::GameObject;
using engine::Vector2;

// Escape (the back key) goes to the popup stack; the scene itself has nothing to close.
class DemoInput : public engine::Component {
 public:
  // Filled in by the scene builder right after the component is added, and read in Start. Empty or
  // "none" leaves the bare backdrop.
  std::string openAtStart;
  void Start() override {
    if (!openAtStart.empty() && openAtStart != "none") Open(openAtStart);
  }
  void Update() override {
    if (engine::Input::BackKeyUp() || engine::Input::GetKeyUp(engine::KeyCode::Escape)) {
      engine::Input::UseBackKey();
      if (PopupManager* pm = PopupManager::Instance()) pm->HandleBackKey();
    }
  }
};

// Kept outside the scene builder, which reads it when the scene is built; a later Register with
// another name therefore takes effect at the next build.
std::string& StartPopup() {
  static std::string name;
  return name;
}

std::vector<RewardItemData> DemoRewards() {
  return {{ServerItemIndex::Coin, 1200},
          {ServerItemIndex::SoftCoin, 50},
          {ServerItemIndex::BoosterHammer, 2},
          {ServerItemIndex::UnlimitHeartMinute, 30},
          {ServerItemIndex::PreBoosterRainbow, 1}};
}

}  // namespace

const std::vector<std::string>& Names() {
  // Each name here has a branch in Open, so a new popup needs an entry in both places. Offer names
  // are left to offer_demo and do not appear in this list.
  static const std::vector<std::string> names = {"yesno",     "info",     "alarm",    "reward", "stack",
                                                 "adloading", "delete",   "settings", "start",  "clear",
                                                 "gameover",  "coinshop", "none"};
  return names;
}

bool IsKnown(std::string_view name) {
  const auto& n = Names();
  return std::find(n.begin(), n.end(), name) != n.end() || offer_demo::IsKnown(name);
}

void Register(const std::string& popup) {
  RegisterCommonPopupTemplates();
  // The shop templates may have been registered before; one of them stands for the whole set in
  // this test.
  if (!engine::Templates::Has(shop_template::kShopCoin)) RegisterShopPopupTemplates();
  StartPopup() = popup;
  if (engine::Engine* e = engine::Engine::Current()) {
    e->scenes().Register(kSceneName, [](engine::Scene&) {
      BuildBackdrop();
      GameObject* go = GameObject::Create("DemoInput");
      go->Add<DemoInput>()->openAtStart = StartPopup();
    });
  }
}

void BuildBackdrop() {
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->Add<engine::Camera>();
  cam->SetMain(true);
  cam->SetOrthographicSize(6.4f);
  cam->SetBackgroundColor(ui::palette::kSkyBottom);

  GameObject* canvasGo = engine::CreateUIObject("Backdrop");
  canvasGo->Add<engine::Canvas>()->SetSortingOrder(0);
  canvasGo->Add<engine::CanvasScaler>()->SetReferenceResolution({720, 1280});
  canvasGo->Add<engine::GraphicRaycaster>();
  // Sky in two bands, grass, a row of chips: a stand-in for the lobby.
  engine::Image* sky = ui::MakeImage(canvasGo, "Sky", ui::sprite::kWhite, {720, 800}, {0, 240});
  sky->SetColor(ui::palette::kSkyTop);
  // The backdrop pictures take no clicks, so they cannot get in the way of the buttons.
  sky->SetRaycastTarget(false);
  // The sky is 800 high around y 240 and reaches down to -160; the grass is 480 high around -400
  // and reaches up to -160. The two meet there and fill the 1280 of the reference height.
  engine::Image* grass = ui::MakeImage(canvasGo, "Grass", ui::sprite::kWhite, {720, 480}, {0, -400});
  grass->SetColor(ui::palette::kGrass);
  grass->SetRaycastTarget(false);
  engine::Text* name = ui::MakeText(canvasGo, "Name", "Oakenfield", ui::TextRole::Title, {680, 120}, {0, 500});
  name->SetFontSize(72);
  // Centres run from x -250 to 250 in steps of 100, so the row is centred, and icons of size 90
  // leave gaps of 10.
  for (int i = 0; i < 6; ++i) {
    ui::MakeIcon(canvasGo, "Chip" + std::to_string(i), "chip_" + std::to_string(i), {-250.0f + 100.0f * i, -120}, 90);
  }
  struct Entry {
    const char* label;
    const char* popup;
    ui::ButtonKind kind;
  };
  const Entry entries[] = {{"Yes/No", "yesno", ui::ButtonKind::Primary},
                           {"Reward", "reward", ui::ButtonKind::Primary},
                           {"Stack", "stack", ui::ButtonKind::Secondary},
                           {"Info", "info", ui::ButtonKind::Secondary}};
  // Two columns and two rows: entries 0 and 1 go to y -400, entries 2 and 3 to -520, with even
  // ones on the left. The bound must follow the length of the table.
  for (int i = 0; i < 4; ++i) {
    Vector2 pos{i % 2 == 0 ? -150.0f : 150.0f, i < 2 ? -400.0f : -520.0f};
    ui::ButtonParts b =
        ui::MakeButton(canvasGo, std::string("Open_") + entries[i].popup, entries[i].kind, entries[i].label, pos);
    // Each click handler owns a copy of its name, as the table is gone once this function returns.
    std::string popup = entries[i].popup;
    b.button->onClick.Add([popup] { Open(popup); });
  }
}

// Returns false for an unknown name, without a manager, or when the popup could not be made.
bool Open(std::string_view name) {
  PopupManager* pm = PopupManager::Instance();
  if (!pm) return false;
  if (name == "yesno" || name == "stack") {
    auto p = pm->Create<PopupCommonYesNo>(PopupType::PopupCommonYesNo);
    if (!p) return false;
    p->Open(LocalizingStringManager::Lang("POPUP_ANDROID_GAME_QUIT_TITLE"),
            LocalizingStringManager::Lang("POPUP_ANDROID_GAME_QUIT_DESC"), "", "");
    // The second popup opens over the question, which gives the back key a stack to work through.
    // The result reports on the question alone.
    if (name == "stack") {
      pm->OpenCommonPopup(PopupType::PopupCommonInfo, LocalizingStringManager::Lang("POPUP_COMMON_TITLE"),
                          LocalizingStringManager::Lang("POPUP_AD_LOADING_DESC"));
    }
    return true;
  }
  if (name == "info") {
    return static_cast<bool>(pm->OpenCommonPopup(PopupType::PopupCommonInfo, "",
                                                 LocalizingStringManager::Lang("LOCAL_PUSH_HEART_FULL_DESC")));
  }
  if (name == "alarm") {
    auto p = pm->Create(PopupType::PopupConnectionLost);
    // The reference is tested before opening and again for the result, so a template that cannot
    // be created gives false and not a crash.
    if (p) p->BaseOpen();
    return static_cast<bool>(p);
  }
  if (name == "reward") {
    auto p = pm->Create<PopupRewardItems>(PopupType::PopupRewardItems);
    if (p) p->Open(DemoRewards());
    return static_cast<bool>(p);
  }
  if (name == "adloading" || name == "delete") {
    auto p = pm->Create(name == "delete" ? PopupType::PopupDeleteAccount : PopupType::PopupAdLoading);
    if (p) p->BaseOpen();
    return static_cast<bool>(p);
  }
  if (name == "settings") {
    PopupSetting::OpenFrom(UIOptionButton::OptionMenuType::Lobby);
    // The opening call's own result is not used here; success is read from the type the manager
    // holds as current. The coin shop below does the same and accepts either of its two variants.
    return pm->CurrentPopupType == PopupType::PopupSetting;
  }
  if (name == "start") {
    auto p = pm->Create<PopupGameStart>(PopupType::PopupGameStart);
    if (p) p->Open(12);
    return static_cast<bool>(p);
  }
  if (name == "clear" || name == "gameover") {
    auto p = pm->Create(name == "clear" ? PopupType::PopupGameClear : PopupType::PopupGameOver);
    if (p) p->BaseOpen();
    return static_cast<bool>(p);
  }
  if (name == "coinshop") {
    pm->OpenPopupShopCoin();
    return pm->CurrentPopupType == PopupType::PopupShopCoin || pm->CurrentPopupType == PopupType::PopupShopCoinB;
  }
  // A known name that opens nothing, so it counts as success and does not reach the warning.
  if (name == "none") return true;
  // Asked last, so a name handled above wins over an offer of the same name.
  if (offer_demo::IsKnown(name)) return offer_demo::Open(name);
  engine::Log::Warning("[PopupDemo] no demo popup named '" + std::string(name) + "'");
  return false;
}

}  // namespace oak::popup_demo
