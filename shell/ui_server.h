#pragma once
// Shows named pages of HUD panels: a page lists the panels it shows, the rest are hidden; a name
// written "?" + name in a page leaves that panel as it is. No page changes while a panel
// animation runs.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace oak {

class CPanel;

class UIServer : public engine::Component {
 public:
  struct Page {
    std::string name;
    std::vector<std::string> panels;
  };

  static inline engine::Ref<UIServer> main;

  std::string currentPage;
  std::string defaultPage;
  std::string previousPage;
  std::vector<Page> pages;
  std::map<std::string, std::set<std::string>> dPages;
  std::map<std::string, engine::Ref<CPanel>> dPanels;

  void Awake() override;
  void Start() override;

  // By value: ShowPreviousPage hands over previousPage itself, which the call overwrites.
  void ShowPage(std::string p);
  void ShowPreviousPage() { ShowPage(previousPage); }
  void HideAll();
  // Game time stops while paused.
  static void SetPause(bool p);
};

}  // namespace oak
