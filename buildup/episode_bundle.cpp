/*
 * Reads a city's JSON bundle and builds the scene objects for it. LoadBuiltIn fetches the text by
 * a checked name and Parse accepts it if it has an objects array; Instantiate then makes a root
 * with an EpisodePrefab, a stage below it, the ground and one image per object with a base
 * picture. Pictures are registered through CityArt under names that start with the bundle's name,
 * which keeps cities apart in the shared atlas. SortStage runs last, once the stage's children
 * exist.
 */
#include "buildup/episode_bundle.h"

#include <algorithm>
#include <vector>

#include "buildup/city_art.h"
#include "buildup/episode_prefab.h"
#include "data/built_in_resources.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace oak {

namespace {

// Entries that are not integers are dropped, so later entries move up and positions may differ
// from the JSON array.
std::vector<int> IntList(const nlohmann::json& j, const char* key) {
  std::vector<int> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  for (const auto& v : *it)
    if (v.is_number_integer()) out.push_back(v.get<int>());
  return out;
}

int Int(const nlohmann::json& j, const char* key, int fallback = 0) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string Str(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads leniently: a missing or mistyped field takes its default, and a row that is no object
// gives a default record. That lets Instantiate pass an empty object for a city object without a
// row.
EpisodeObjectData ReadRow(const nlohmann::json& r) {
  EpisodeObjectData t;
  if (!r.is_object()) return t;
  t.episode = Int(r, "episode");
  t.index = Int(r, "index");
  t.price = Int(r, "price");
  t.icontype = Int(r, "icontype", 1);
  t.effecttype = Int(r, "effecttype");
  t.effectsize = Str(r, "effectsize");
  t.sortingorder = Int(r, "sortingorder");
  t.buildorder = Int(r, "buildorder");
  const int pivot = Int(r, "pivot");
  // The range is checked before the cast so that the enum cannot hold an unknown value; 7, for
  // example, becomes CENTER.
  t.pivot = pivot >= 0 && pivot <= 4 ? static_cast<Pivot>(pivot) : Pivot::CENTER;
  t.en = Str(r, "en");
  // Each language without a text of its own shows the English one, so en has to be read first.
  t.ko = Str(r, "ko").empty() ? t.en : Str(r, "ko");
  t.ja = Str(r, "ja").empty() ? t.en : Str(r, "ja");
  t.de = Str(r, "de").empty() ? t.en : Str(r, "de");
  t.fr = Str(r, "fr").empty() ? t.en : Str(r, "fr");
  t.es = Str(r, "es").empty() ? t.en : Str(r, "es");
  t.listPrecedBuildIndex = IntList(r, "listPrecedBuildIndex");
  t.listBundleProbIndex = IntList(r, "listBundleProbIndex");
  return t;
}

engine::Vector2 Vec(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return {0, 0};
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// A picture of the bundle as a sprite name ("" when it has none or cannot be drawn).
std::string Picture(const nlohmann::json& city, const char* key, const std::string& name) {
  // An empty result tells callers there is no picture; Instantiate skips the ground on it and
  // leaves the other image names empty.
  auto it = city.find(key);
  if (it == city.end() || !it->is_object()) return {};
  return CityArt::Build(name, *it) ? name : std::string();
}

// Makes one stage child. The order is stored in a CitySortingOrder component and has no effect on
// the child's place until SortStage reads it.
engine::Image* StageImage(engine::GameObject* parent, const std::string& name, const std::string& sprite,
                          engine::Vector2 size, engine::Vector2 pivot, engine::Vector2 at, int order) {
  engine::GameObject* go = engine::CreateUIObject(name, parent);
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  auto* img = go->Add<engine::Image>();
  img->SetSprite(sprite);
  img->SetRaycastTarget(false);
  go->Add<CitySortingOrder>()->order = order;
  return img;
}

}  // namespace

bool EpisodeBundleStore::IsBundleName(const std::string& name) {
  // Three characters of prefix plus one to nine digits give lengths 4 to 12: "ep-001" passes,
  // "ep-" and "ep-1a" do not. Names become paths, so separators and dots must stay out.
  if (name.size() < 4 || name.size() > 12 || name.rfind("ep-", 0) != 0) return false;
  return std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EpisodeBundleStore::HasBuiltIn(const std::string& bundleName) {
  return IsBundleName(bundleName) && BuiltInResources::Text("cities/" + bundleName).has_value();
}

std::shared_ptr<EpisodeBundle> EpisodeBundleStore::LoadBuiltIn(const std::string& bundleName) {
  if (!IsBundleName(bundleName)) {
    engine::Log::Warning("[EpisodeBundle] refused bundle name " + bundleName);
    return nullptr;
  }
  std::optional<std::string> text = BuiltInResources::Text("cities/" + bundleName);
  if (!text) {
    engine::Log::Warning("[EpisodeBundle] no built-in bundle " + bundleName);
    return nullptr;
  }
  return Parse(bundleName, *text);
}

std::shared_ptr<EpisodeBundle> EpisodeBundleStore::Parse(const std::string& bundleName, std::string_view text) {
  // With exceptions turned off, bad text gives a discarded value, which fails the is_object test
  // below like any other wrong document.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    engine::Log::Warning("[EpisodeBundle] bundle " + bundleName + " is damaged");
    return nullptr;
  }
  return std::make_shared<EpisodeBundle>(bundleName, std::move(doc));
}

engine::GameObject* EpisodeBundleStore::Instantiate(const EpisodeBundle& bundle, engine::GameObject* parent) {
  const nlohmann::json& city = bundle.city;
  if (!city.is_object()) return nullptr;
  engine::GameObject* root = engine::CreateUIObject(bundle.name, parent);
  auto* rootRt = static_cast<engine::RectTransform*>(root->transform());
  // Anchors at opposite corners with no size delta make the root fill its parent.
  rootRt->SetAnchors({0, 0}, {1, 1});
  rootRt->SetSizeDelta({0, 0});
  auto* prefab = root->Add<EpisodePrefab>();
  const int type = Int(city, "dataType");
  // Set before the stage is sized, because the two size getters below depend on the data type.
  prefab->dataType = type >= 0 && type <= 2 ? static_cast<EpisodeDataType>(type) : EpisodeDataType::Normal;

  // The stage: city units, origin at the centre; scaled to the parent's width by the camera size.
  engine::GameObject* stage = engine::CreateUIObject("Stage", root);
  auto* stageRt = static_cast<engine::RectTransform*>(stage->transform());
  stageRt->SetSizeDelta({2.0f * static_cast<float>(prefab->GetHalfWidthByDataType()),
                         2.0f * static_cast<float>(prefab->GetHeightByDataType())});
  prefab->stage = stage;

  const std::string& n = bundle.name;
  if (std::string ground = Picture(city, "ground", n + "/ground"); !ground.empty()) {
    const nlohmann::json& g = city["ground"];
    // The order of -1000 puts the ground before objects with higher sorting orders, so it is drawn
    // behind them.
    StageImage(stage, "Ground", ground, CityArt::SizeOf(g), CityArt::PivotOf(g), Vec(city, "groundAt"), -1000);
  }
  prefab->removeImage = Picture(city, "removeImage", n + "/remove");
  prefab->bluePrintImage = Picture(city, "blueprint", n + "/blueprint");

  // The city is const here, so the key must exist: Parse guarantees it, and a bundle built by hand
  // has to hold an objects array too.
  for (const nlohmann::json& o : city["objects"]) {
    if (!o.is_object()) continue;
    EpisodePrefabData d;
    d.index = Int(o, "index", -1);
    // A missing index reads as -1 and is refused. Of two objects with the same index the first
    // stays, since the lookup already finds it in the prefab.
    if (d.index < 0 || prefab->GetData(d.index)) {
      engine::Log::Warning("[EpisodeBundle] " + n + ": an object without a unique index is left out");
      continue;
    }
    d.hasTable = o.contains("row") && o["row"].is_object();
    d.table = ReadRow(d.hasTable ? o["row"] : nlohmann::json::object());
    // The object's own index wins over the one in its row, so the table and the prefab data cannot
    // disagree.
    d.table.index = d.index;
    d.buttonPosition = Vec(o, "button");
    const std::string key = n + "/" + std::to_string(d.index);
    auto base = o.find("base");
    // An object without a base picture still gets its data entry below, but no variants, stage
    // image or target.
    if (base != o.end() && base->is_object()) {
      d.baseImage = CityArt::Build(key + "/base", *base) ? key + "/base" : "";
      auto variants = o.find("variants");
      if (variants != o.end() && variants->is_array()) {
        // At most three variants are used. For object 7 of ep-001 the first is named
        // "ep-001/7/v1"; one that cannot be built leaves its image and icon names as they were.
        for (size_t i = 0; i < 3 && i < variants->size(); ++i) {
          const std::string vn = key + "/v" + std::to_string(i + 1);
          if (CityArt::Build(vn, (*variants)[i])) d.images[i] = vn;
          d.icons[i] = d.images[i];
        }
      }
      engine::Image* img = StageImage(stage, "obj_" + std::to_string(d.index), d.baseImage, CityArt::SizeOf(*base),
                                      CityArt::PivotOf(*base), Vec(o, "at"), d.table.sortingorder);
      d.target = img;
    }
    // The record is moved from here, so anything that reads d has to come before.
    prefab->listDatas.push_back(std::move(d));
  }
  SortStage(stage);
  return root;
}

// Collects the children with their orders first and moves them afterwards, because moving a child
// while walking the list would shift the indices.
void EpisodeBundleStore::SortStage(engine::GameObject* stage) {
  if (!stage) return;
  std::vector<std::pair<int, engine::GameObject*>> kids;
  for (int i = 0; i < stage->childCount(); ++i) {
    engine::GameObject* c = stage->GetChild(i);
    const CitySortingOrder* o = c->Get<CitySortingOrder>();
    if (!o) {
      // A pivot parent draws at its object's order.
      for (int k = 0; k < c->childCount() && !o; ++k) o = c->GetChild(k)->Get<CitySortingOrder>();
    }
    // A child with no order on itself or on a direct child counts as 0.
    kids.emplace_back(o ? o->order : 0, c);
  }
  // Stability keeps equal orders in their present sequence: orders 5, -1000, 5 become -1000, first
  // 5, second 5.
  std::stable_sort(kids.begin(), kids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Places are filled from 0 upwards, so a later move does not disturb the children already set.
  for (int i = 0; i < static_cast<int>(kids.size()); ++i) kids[static_cast<size_t>(i)].second->SetSiblingIndex(i);
}

}  // namespace oak
