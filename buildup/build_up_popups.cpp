#include "buildup/build_up_popups.h"

#include "buildup/popup_dialog.h"
#include "buildup/popup_select_episode.h"
#include "engine/pool/templates.h"

namespace oak {

void RegisterBuildUpPopupTemplates() {
  // The boot registers them and the city again for a lobby made without one: once is enough.
  if (engine::Templates::Has(PopupDialog::kTemplate)) return;
  PopupDialog::RegisterTemplate();
  PopupSelectEpisode::RegisterTemplate();
  PopupEventEpisodeInfo::RegisterTemplates();
}

}  // namespace oak
