#include "buildup/build_up_popups.h"

#include "buildup/popup_dialog.h"
#include "buildup/popup_select_episode.h"

namespace oak {

void RegisterBuildUpPopupTemplates() {
  PopupDialog::RegisterTemplate();
  PopupSelectEpisode::RegisterTemplate();
  PopupEventEpisodeInfo::RegisterTemplates();
}

}  // namespace oak
