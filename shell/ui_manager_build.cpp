// The UI manager's objects: the currency bar (hearts, coins, soft coins, and season coins while a
// season runs), the loading indicator, and the templates of the fly effects and main characters.
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/pool/templates.h"
#include "engine/render/camera.h"
#include "engine/render/skeleton_animation.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shell/safe_area.h"
#include "shell/ui_manager.h"
#include "shell/ui_modal_loading.h"
#include "shell/ui_nodes.h"
#include "shell/update_coin.h"
#include "shell/update_heart.h"
#include "shell/update_season_event_coin.h"
#include "shell/update_soft_coin.h"

namespace oak {

namespace {

using engine::Vector2;

// Sparks thrown out from the burst's centre, fading, in unscaled time.
class UIFlyBurst : public engine::Component {
 public:
  float life = 0.6f;
  void Update() override {
    t_ += engine::Time::unscaledDeltaTime();
    const float k = std::min(t_ / life, 1.0f);
    const int n = gameObject()->childCount();
    for (int i = 0; i < n; ++i) {
      engine::GameObject* spark = gameObject()->GetChild(i);
      const float a = 6.2831853f * i / n;
      const float r = 18 + 90 * (1 - (1 - k) * (1 - k));
      spark->transform()->SetLocalPosition({std::cos(a) * r, std::sin(a) * r, 0});
      if (auto* img = spark->Get<engine::Image>()) img->SetAlpha(1 - k);
    }
  }

 private:
  float t_ = 0;
};

// A glow that swells and fades where a coin lands.
class UIFlashPop : public engine::Component {
 public:
  void Update() override {
    t_ += engine::Time::unscaledDeltaTime();
    const float k = std::min(t_ / 0.45f, 1.0f);
    const float s = 0.5f + 1.1f * k;
    transform()->SetLocalScale({s, s, 1});
    if (auto* img = gameObject()->Get<engine::Image>()) img->SetAlpha(1 - k);
  }

 private:
  float t_ = 0;
};

// The main character's picture: the face the skeleton stand-in plays on a drawn body. While it
// shows, the face bobs gently and the plain face blinks (the closed-eye face for a moment).
class UIMainCharView : public engine::Component {
 public:
  static constexpr double kBobPeriod = 2.4, kBobHeight = 4;
  static constexpr double kBlinkEvery = 3.5, kBlinkFor = 0.15;
  engine::Ref<engine::Image> face;
  void OnEnable() override { t_ = 0; }
  void LateUpdate() override {
    auto* skel = gameObject()->Get<engine::SkeletonAnimation>();
    engine::Image* img = face.Get();
    if (!skel || !img) return;
    t_ += engine::Time::deltaTime();
    if (auto* rt = dynamic_cast<engine::RectTransform*>(img->gameObject()->transform())) {
      if (!baseY_) baseY_ = rt->anchoredPosition().y;
      const double bob = kBobHeight * std::sin(t_ / kBobPeriod * 2 * 3.14159265358979);
      rt->SetAnchoredPosition({rt->anchoredPosition().x, *baseY_ + static_cast<float>(bob)});
    }
    const std::string& anim = skel->currentAnimationName();
    const bool plain = anim.empty() || anim == "Normal";
    const bool blink = plain && std::fmod(t_, kBlinkEvery) > kBlinkEvery - kBlinkFor;
    // The names are made only when the animation or the blink changes, not every frame.
    if (anim == shownAnim_ && skel->skin() == shownSkin_ && blink == shownBlink_ && img->sprite() == shownSprite_)
      return;
    shownAnim_ = anim;
    shownSkin_ = skel->skin();
    shownBlink_ = blink;
    std::string want = skel->skin() + "_" + (blink ? std::string("Idle") : plain ? std::string("Normal") : anim);
    if (!engine::SpriteAtlas::Instance().Has(want)) want = skel->skin() + "_Normal";
    if (img->sprite() != want) img->SetSprite(want);
    shownSprite_ = want;
  }

 private:
  double t_ = 0;
  std::optional<float> baseY_;
  std::string shownAnim_, shownSkin_, shownSprite_;
  bool shownBlink_ = false;
};

void RegisterFly(const std::string& prefix, const char* icon, engine::Color tint) {
  engine::Templates::Register(prefix + "1", [tint](engine::GameObject& root) {
    engine::EnsureRectTransform(&root)->SetSizeDelta({40, 40});
    for (int i = 0; i < 8; ++i) {
      engine::GameObject* s = ui::Placed("Spark", &root, {0.5f, 0.5f}, {0, 0}, {34, 34});
      ui::AddImage(s, "spark", tint)->SetRaycastTarget(false);
    }
    root.Add<UIFlyBurst>();
  });
  engine::Templates::Register(prefix + "2", [icon](engine::GameObject& root) {
    engine::EnsureRectTransform(&root)->SetSizeDelta({64, 64});
    ui::AddImage(&root, icon)->SetRaycastTarget(false);
  });
  engine::Templates::Register(prefix + "3", [tint](engine::GameObject& root) {
    engine::EnsureRectTransform(&root)->SetSizeDelta({110, 110});
    ui::AddImage(&root, "glow", tint)->SetRaycastTarget(false);
    root.Add<UIFlashPop>();
  });
}

void RegisterMainChar(const char* name, engine::Color dress, engine::Color trim) {
  engine::Templates::Register(name, [dress, trim](engine::GameObject& root) {
    engine::EnsureRectTransform(&root)->SetSizeDelta({240, 320});
    engine::GameObject* body = ui::Placed("Body", &root, {0.5f, 0}, {0, 80}, {170, 160});
    ui::AddImage(body, "ui_button_gray", dress, true)->SetRaycastTarget(false);
    engine::GameObject* collar = ui::Placed("Collar", body, {0.5f, 1}, {0, -14}, {120, 26});
    ui::AddImage(collar, "ui_bar_fill", trim, true)->SetRaycastTarget(false);
    engine::GameObject* head = ui::Placed("Face", &root, {0.5f, 1}, {0, -100}, {180, 180});
    engine::Image* face = ui::AddImage(head, "char_Normal");
    face->SetRaycastTarget(false);
    root.Add<engine::SkeletonAnimation>("char");
    root.Add<UIMainCharView>()->face = face;
  });
}

struct Widget {
  engine::GameObject* root = nullptr;
  engine::GameObject* icon = nullptr;
  engine::Text* label = nullptr;
  engine::Button* plus = nullptr;
};

// A counter's number: white bold with a dark edge, readable over any scene.
engine::Text* CounterText(engine::GameObject* parent, const char* name, Vector2 pos, Vector2 size, int fontSize) {
  engine::GameObject* go = ui::Placed(name, parent, {0.5f, 0.5f}, pos, size);
  engine::Text* text = ui::AddText(go, "", fontSize, ui::palette::kTextLight, engine::TextAlign::MiddleCenter, true);
  text->SetOutline(ui::Hex(0x1b2233, 0.85f), 2);
  return text;
}

// A counter of the bar: its icon 90 units left of the widget's centre (where flying coins land),
// the number on a dark capsule, and the shop's + at the capsule's right end.
Widget MakeWidget(engine::GameObject* panel, const char* name, Vector2 pos, const char* icon, float iconSize,
                  bool withPlus) {
  Widget w;
  w.root = ui::Placed(name, panel, {0.5f, 0.5f}, pos, {230, 64});
  engine::GameObject* bg = ui::Placed("Bg", w.root, {0.5f, 0.5f}, {12, 0}, {184, 50});
  ui::AddImage(bg, "ui_capsule", {1, 1, 1, 1}, true);
  w.icon = ui::Placed("Icon", w.root, {0.5f, 0.5f}, {-90, 4}, {iconSize, iconSize});
  ui::AddImage(w.icon, icon)->SetRaycastTarget(false);
  // Boxes wider than the room between the icon and the +: the renderer wraps at the box width.
  w.label = withPlus ? CounterText(w.root, "Count", {2, 0}, {160, 50}, ui::font::kCounter)
                     : CounterText(w.root, "Count", {18, 0}, {170, 50}, ui::font::kCounter);
  if (withPlus) {
    engine::GameObject* plus = ui::Placed("Plus", w.root, {0.5f, 0.5f}, {86, 0}, {46, 46});
    ui::AddImage(plus, "ui_plus");
    w.plus = plus->Add<engine::Button>();
  }
  return w;
}

}  // namespace

void UIManager::RegisterTemplates() {
  if (engine::Templates::Has("CoinEffect1")) return;
  RegisterFly("CoinEffect", "icon_coin", ui::Hex(0xffd54f));
  RegisterFly("SoftCoinEffect", "icon_soft_coin", ui::Hex(0xaed581));
  RegisterFly("SeasonCoinEffect", "icon_season_coin", ui::Hex(0xf48fb1));
  RegisterMainChar("MainChar_1", ui::Hex(0xe8743b), ui::Hex(0xffe082));
  RegisterMainChar("MainChar_2", ui::Hex(0x42a5f5), ui::Hex(0xfff6e0));
}

UIManager* UIManager::Create(engine::GameObject* parent) {
  RegisterTemplates();
  engine::GameObject* root = engine::GameObject::Create("UIManager", parent);
  auto* m = root->Add<UIManager>();
  m->BuildCurrencyBar(root);
  m->modalLoading = UIModalLoading::Create(root);
  return m;
}

void UIManager::BuildCurrencyBar(engine::GameObject* root) {
  engine::GameObject* barRoot = engine::GameObject::Create("CoinCurrencyLayer", root);
  engine::GameObject* camGo = engine::GameObject::Create("CoinCurrencyCamera", barRoot);
  auto* cam = camGo->Add<engine::Camera>();
  cam->SetDepth(kBarDepthOverPopups);
  cam->SetClearFlags(engine::CameraClearFlags::Depth);
  cam->SetCullingMask(0);  // it shows the bar's canvas only
  CoinCurrencyCamera = cam;

  engine::GameObject* barGo = engine::CreateUIObject("CoinCurrency", barRoot);
  // An overlay like the popups' canvas, sorted under or over it with the bar's layer.
  barCanvas_ = ui::MakeCanvas(barGo, kBarOrderOverPopups);
  engine::GameObject* safe = ui::Stretched("SafeArea", barGo);
  safe->Add<SafeArea>();

  engine::GameObject* panel = ui::Placed("CoinCurrencyPanel", safe, {0.5f, 1}, {0, kBarShownY}, {720, 84});
  ObjCoinCurrencyPanel = panel;

  // Hearts: the count on the heart, the refill time beside it.
  // Three counters across the 720-wide bar, a dozen units from either edge.
  Widget heart = MakeWidget(panel, "Heart", {-224, 0}, "icon_heart", 72, true);
  auto* uh = heart.root->Add<UpdateHeart>();
  uh->TweenHeartImage = heart.icon;
  uh->TextHeartRefillTime = heart.label;
  uh->ObjHeartPlusButton = heart.plus->gameObject();
  engine::GameObject* count = ui::Placed("HeartCount", heart.icon, {0.5f, 0.5f}, {0, -1}, {72, 72});
  uh->TextHeartCount = ui::AddText(count, "", 30, ui::palette::kTextLight, engine::TextAlign::MiddleCenter, true);
  uh->TextHeartCount->SetOutline(ui::Hex(0x7a0a20), 2);
  engine::GameObject* unlimited = ui::Placed("Unlimited", heart.icon, {0.5f, 0.5f}, {0, -2}, {72, 72});
  ui::AddText(unlimited, "∞", 40, ui::palette::kTextLight, engine::TextAlign::MiddleCenter, true)
      ->SetOutline(ui::Hex(0x7a0a20), 2);
  uh->ObjUnlimitHeart = unlimited;
  unlimited->SetActive(false);
  ObjTopBarHeart = uh;
  engine::Ref<UIManager> self(this);
  heart.plus->onClick.Add([self] {
    if (UIManager* m = self.Get()) m->OnPressHeartShop();
  });

  Widget coin = MakeWidget(panel, "Coin", {8, 0}, "icon_coin", 64, true);
  updateCoin = coin.label->gameObject()->Add<UpdateCoin>();
  ButtonCoin = coin.plus;
  engine::Ref<engine::Button> coinPlus(coin.plus);
  coin.plus->onClick.Add([self, coinPlus] {
    if (UIManager* m = self.Get()) m->OnPopupShopCoin(coinPlus.Get());
  });
  engine::GameObject* adTag = ui::Placed("AdTag", coin.plus->gameObject(), {0.5f, 1}, {0, 6}, {44, 22});
  ui::AddImage(adTag, "ui_bar_fill", {1, 1, 1, 1}, true);
  ui::AddText(ui::Stretched("Text", adTag), "AD", 15, ui::palette::kTextOnCream, engine::TextAlign::MiddleCenter, true);
  ObjAdViewByCoinShopTag = adTag;

  Widget soft = MakeWidget(panel, "SoftCoin", {240, 0}, "icon_soft_coin", 64, false);
  updateSoftCoin = soft.label->gameObject()->Add<UpdateSoftCoin>();
  ObjSoftCoin = soft.root;

  // Season coins: a second row under the soft coins, only while a season runs.
  Widget season = MakeWidget(panel, "SeasonCoin", {240, -66}, "icon_season_coin", 64, false);
  updateSeasonEventCoin = season.label->gameObject()->Add<UpdateSeasonEventCoin>();
  ObjSeasonEventCoin = season.icon;
  season.root->SetActive(false);
}

}  // namespace oak
