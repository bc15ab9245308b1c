/*
 * Switches HUD panels on and off by page name. Start indexes the child panels and the configured
 * pages by name, then opens the default page; ShowPage looks both maps up. Panels and pages must
 * therefore be in place before Start.
 */
#include "shell/ui_server.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "level/c_panel.h"

namespace oak {

void UIServer::Awake() { main = this; }

void UIServer::Start() {
  std::vector<CPanel*> panels;
  gameObject()->GetAllInChildren<CPanel>(panels, true);
  for (CPanel* p : panels) {
    if (!dPanels.emplace(p->gameObject()->name(), p).second)
      engine::Log::Error("[UI] two panels are named '" + p->gameObject()->name() + "'; the first is kept");
  }
  for (const Page& page : pages) {
    if (!dPages.emplace(page.name, std::set<std::string>(page.panels.begin(), page.panels.end())).second)
      engine::Log::Error("[UI] two pages are named '" + page.name + "'; the first is kept");
  }
  if (!defaultPage.empty()) ShowPage(defaultPage);
}

void UIServer::ShowPage(std::string p) {
  // A request made during a panel animation is dropped, not queued.
  if (CPanel::UiAnimation() > 0 || p == currentPage) return;
  previousPage = currentPage;
  currentPage = std::move(p);
  static const std::set<std::string> kNone;
  auto it = dPages.find(currentPage);
  // An unknown page counts as an empty list, so all live panels go off. A page of "Score" and
  // "?Timer" shows Score, leaves Timer alone and hides the rest.
  const std::set<std::string>& listed = it == dPages.end() ? kNone : it->second;
  for (auto& [name, ref] : dPanels) {
    CPanel* panel = ref.Get();
    if (!panel || listed.count("?" + name)) continue;
    panel->SetActive(listed.count(name) != 0);
  }
}

void UIServer::HideAll() {
  // currentPage is left unchanged, so ShowPage with that same name still returns early.
  for (auto& [name, ref] : dPanels) {
    if (CPanel* panel = ref.Get()) panel->SetActive(false);
  }
}

void UIServer::SetPause(bool p) { engine::Time::SetTimeScale(p ? 0.0f : 1.0f); }

}  // namespace oak
