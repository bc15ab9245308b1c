/*
 * Numbers the game's popups, the alternative popup layouts and the in-app-purchase event kinds as
 * fixed integers. The values are written out one by one, so reordering the lines changes nothing,
 * while renumbering changes what a stored or reported number means.
 */
#pragma once
// Every kind of popup the game opens, by the numbers its template list and analytics use.
#include <cstdint>
#include <string_view>

namespace oak {

// Real popups run from 0 to 51 without gaps. PopupNone lies below that range, so test for it
// before using a value as an index.
enum class PopupType : int {
  PopupNone = -1,
  PopupCommonYesNo = 0,
  PopupCommonInfo = 1,
  PopupGameStart = 2,
  PopupGameMessageStart = 3,
  PopupInAppPurchaseFailed = 4,
  PopupGameOver = 5,
  PopupGameOverAdView = 6,
  PopupGameQuit = 7,
  PopupShopCoin = 8,
  PopupInGameItemStore = 9,
  PopupConnectionLost = 10,
  PopupSetting = 11,
  PopupStarterPack = 12,
  PopupRewardItems = 13,
  PopupLiteTutorial = 14,
  PopupGameClear = 15,
  PopupEpisodeDialog = 16,
  PopupSelectEpisode = 17,
  PopupShopHeart = 18,
  PopupRating = 19,
  PopupPiggyBank = 20,
  PopupPiggyBankInfo = 21,
  PopupCrossPromotion = 22,
  PopupSpecialOffer = 23,
  PopupLikeFanPage = 24,
  PopupAdLoading = 25,
  PopupWinningStreakInfo = 26,
  PopupWinningStreakGameOver = 27,
  PopupHeartCharge2Hour = 28,
  PopupEventEpisodeCoinPack = 29,
  PopupEventEpisodeInfoEnter = 30,
  PopupEventEpisodeInfoExpired = 31,
  PopupSeasonEventOpenAlarm = 32,
  PopupSeasonEventInfo = 33,
  PopupSeasonEventShop = 34,
  PopupSeasonEventPackageSale = 35,
  PopupStarterPackB = 36,
  PopupShopCoinB = 37,
  PopupUserVIPWelcome = 38,
  PopupUserVIPDailyReward = 39,
  PopupBigSalePackage = 40,
  PopupFirstPayRewardInfo = 41,
  PopupFirstPayRewardCompleted = 42,
  PopupSeriesPack = 43,
  Popup1stHappyAnniversaryDailyBonus = 44,
  Popup1stHappyAnniversarySpin = 45,
  Popup1stHappyAnniversarySpinTutorial = 46,
  PopupHotNews = 47,
  PopupPurchaseBooster = 48,
  PopupDontGiveUp = 49,
  PopupUpdateMigration = 50,
  PopupDeleteAccount = 51,
  // One past the last popup, not a popup itself; a new entry takes 52 and moves this to 53.
  Max = 52,
};

// The enumerator's name as written above ("PopupShopCoinB", "PopupNone"); "" for a number
// outside the enumeration.
std::string_view PopupTypeName(PopupType type);

// The alternative layouts a popup may switch between.
enum class LayoutType : int {
  // The eight layouts count through three yes/no choices: 1, plus 4 for Login, plus 2 for
  // FreeLife, plus 1 for FullLife. Login_FreeLife_NotFullLife is thus 1 + 4 + 2 = 7.
  None = 0,
  Logout_NoFreeLife_NotFullLife = 1,
  Logout_NoFreeLife_FullLife = 2,
  Logout_FreeLife_NotFullLife = 3,
  Logout_FreeLife_FullLife = 4,
  Login_NoFreeLife_NotFullLife = 5,
  Login_NoFreeLife_FullLife = 6,
  Login_FreeLife_NotFullLife = 7,
  Login_FreeLife_FullLife = 8,
  Max = 9,
};

enum class PopupTypeForIAPAppEvent : uint8_t { None = 0, HasInAppPurchase = 1, HasMoveStore = 2 };

}  // namespace oak
