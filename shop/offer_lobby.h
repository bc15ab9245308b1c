#pragma once
// What the lobby asks of the offers: which offer buttons show, what a button opens, and the
// automatic offer popups of a lobby showing. The lobby calls these; the offers call back
// through the few actions the lobby installs (its buttons' refresh, its tutorial step).
#include <functional>
#include <string>

namespace oak {

class OfferLobby {
 public:
  enum class Button {
    StarterPack,
    SpecialOffer,
    PiggyBank,
    PiggyBankFull,
    BigSale,
    FirstPay,       // the first-purchase button (always there)
    FirstPayBadge,  // its badge while the gift waits
    SeriesPack,
    Anniversary,
    AnniversaryNotice,  // the event button's notification icon
    SeasonShop,
    SeasonPackageSale,
  };

  // Whether the lobby shows a button now (this build's switches included: no special-offer
  // slot, the piggy bank off, no season, the series pack's button hidden).
  static bool IsButtonShown(Button button);
  // A button's press: opens its popup; false when nothing opened.
  static bool OpenFromButton(Button button);
  // The automatic offer popups of a lobby showing come in two runs, around the lobby's own
  // popups (the winning-streak explanation, the retry, the event episode): first the piggy bank
  // a clear asked for and the starter pack, then the season alarm, the VIP gifts, the big sale
  // and the anniversary calendar. Each returns the number opened.
  enum class ShowPhase { BeforeLobbyPopups, AfterLobbyPopups };
  static int OnLobbyShow(ShowPhase phase, bool firstVisitOfRun);
  // Both runs, one after the other.
  static int OnLobbyShow(bool firstVisitOfRun);

  // Installed by the lobby: redraws its offer buttons (after a purchase, a claim, a step taken).
  static void SetRefreshHandler(std::function<void()> refresh);
  static void Refresh();
  // Installed by the lobby: shows or hides its tutorial step (the anniversary's first gift).
  static void SetTutorialHandler(std::function<void(int step, bool active)> tutorial);
  static void SetTutorial(int step, bool active);
  // Whether the anniversary calendar may open by itself on a run's first lobby (the lobby's
  // city has its first object; later visits need no gate); true until the lobby installs its
  // own test.
  static void SetCalendarGate(std::function<bool()> gate);
  // Whether the lobby's tutorial highlight is on (the wheel's tutorial then comes first).
  static bool TutorialActive();
  // A notice shown while the event button has tickets or rewards waiting.
  static inline bool anniversaryNoticeShown = false;
  // Set by a level clear that the piggy bank should open at the next lobby showing; cleared
  // when it opens.
  static inline bool piggyBankAskedByClear = false;
  // Back to a fresh run (tests).
  static void Reset();

  // A debug start (`--offer NAME`): the named offer is switched on, and due, when the lobby
  // starts: "special" (a 12-hour slot), "starter" (level 9), "piggybank", "piggyfull",
  // "bigsale" (past level 100), "seriespack". Nothing is saved for it
  // beyond what the offer itself saves.
  static bool IsDebugOffer(const std::string& name);
  static inline std::string debugOffer;
  // Switches debugOffer on (once per run); false when none is set or it is unknown.
  static bool ApplyDebugOffer();
};

}  // namespace oak
