#include "shop/store_dialog.h"

#include "engine/core/log.h"
#include "engine/platform/purchase_service.h"
#include "shell/popup_common.h"
#include "shell/popup_manager.h"
#include "shell/ui_manager.h"

namespace oak {

void InstallStoreDialog(engine::PurchaseService& store) {
  using Answer = engine::PurchaseService::Answer;
  store.askLater = [](const engine::StoreProduct& product, const engine::PurchaseService::Reply& reply) {
    PopupManager* pm = PopupManager::Instance();
    engine::Ref<PopupCommonYesNo> p = pm ? pm->Create<PopupCommonYesNo>(PopupType::PopupCommonYesNo) : nullptr;
    if (!p) {
      engine::Log::Warning("[Store] no dialog to ask with; purchase of " + product.id + " cancelled");
      reply({Answer::Cancel, {}});
      return;
    }
    const std::string name = product.title.empty() ? product.id : product.title;
    p->Open("Confirm purchase", "Buy " + name + " for " + product.localizedPriceString + "?", "Buy", "Cancel");
    // The store's question is the platform's, over the game: the loading layer the purchase put
    // up while it waits must not sit over it and take its taps and the back key.
    if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
    // The close event runs for No, the close button and the back key; the dialog going away
    // unanswered drops the reply, which cancels.
    p->SetOKEvent([reply] { reply({Answer::Confirm, {}}); });
    p->SetCloseEvent([reply] { reply({Answer::Cancel, {}}); });
  };
}

}  // namespace oak
