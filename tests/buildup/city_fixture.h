#pragma once
// A small city made from a bundle written in the test, shown by a manager attached to a plain UI
// node: no boot, no dialogs (the test episodes have no dialog rows unless a test adds them).
#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "buildup/build_button_event.h"
#include "buildup/build_up_manager.h"
#include "buildup/ui_episode_select_object_menu.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/presentation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "shell/ui_nodes.h"
#include "tests/support/engine_fixture.h"

namespace oaktest {

struct TestObject {
  // A constructor, so the tables below can leave the trailing members out.
  TestObject(int i = 0, int order = 0, std::vector<int> afterIndices = {}, std::vector<int> linked = {}, int effect = 1)
      : index(i), buildorder(order), after(std::move(afterIndices)), link(std::move(linked)), effecttype(effect) {}
  int index = 0;
  int buildorder = 0;
  std::vector<int> after;
  std::vector<int> link;
  int effecttype = 1;
};

class CityTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Presentation::Install();
    engine::EventSystem::EnsureExists();
    canvas_ = engine::CreateUIObject("Canvas");
    oak::ui::MakeCanvas(canvas_, 0);
    oak::PlayerDataManager::Instance();
    oak::ServerDataTable::Instance();
  }
  static nlohmann::json Picture() {
    return {{"size", {100, 100}}, {"pivot", {0.5, 0}}, {"layers", nlohmann::json::array()}};
  }
  static nlohmann::json Bundle(int episode, const std::vector<TestObject>& objects) {
    nlohmann::json objs = nlohmann::json::array();
    for (const TestObject& o : objects) {
      objs.push_back({{"index", o.index},
                      {"at", {o.index * 120 - 600, 0}},
                      {"button", {o.index * 120 - 600, 100}},
                      {"base", Picture()},
                      {"variants", {Picture(), Picture(), Picture()}},
                      {"row",
                       {{"episode", episode},
                        {"index", o.index},
                        {"price", 7},
                        {"buildorder", o.buildorder},
                        {"effecttype", o.effecttype},
                        {"listPrecedBuildIndex", o.after},
                        {"listBundleProbIndex", o.link}}}});
    }
    return {{"name", "ep-test"}, {"dataType", 0}, {"objects", objs}};
  }
  // Shows the city of `episode` from the objects (a first visit unless marked seen).
  oak::BuildUpManager* Show(int episode, const std::vector<TestObject>& objects, bool seen = true) {
    if (seen)
      engine::ObscuredPrefs::SetBool(oak::BuildUpManager::GetEpisodeFormatStringName(episode) + "-Started", false);
    oak::BuildUpManager* m = oak::BuildUpManager::Existing();
    if (!m) {
      engine::GameObject* node = engine::CreateUIObject("City", canvas_);
      auto* rt = static_cast<engine::RectTransform*>(node->transform());
      rt->SetAnchors({0, 0}, {1, 1});
      rt->SetSizeDelta({0, 0});
      m = oak::BuildUpManager::AttachCity(node);
      RunFrames(3);
    }
    auto bundle = std::make_shared<oak::EpisodeBundle>("ep-test", Bundle(episode, objects));
    oak::BuildUpManager::cachedAssetbundle = bundle;
    m->LoadEpisodeDataFromAssetBundle(episode, bundle);
    RunFrames(3);
    return m;
  }
  static void Save(int episode, int object, int variant) {
    engine::ObscuredPrefs::SetInt(oak::BuildUpManager::ObjectKey(episode, object), variant);
  }
  // The offered buttons' objects, in the order they were offered.
  static std::vector<int> Offered() {
    std::vector<int> out;
    for (auto& r : oak::BuildUpManager::Existing()->listActivedButtons)
      if (r.Get()) out.push_back(r.Get()->objectIndex);
    return out;
  }
  static oak::PlayerDataManager& Player() { return *oak::PlayerDataManager::Instance(); }
  engine::GameObject* canvas_ = nullptr;
};

}  // namespace oaktest
