/*
 * Declares enums that callers pass to the analytics send methods, and an overloaded EnumName that
 * turns a value into its identifier. The argument's type selects the overload, so a caller never
 * names a table. Some of the enums named by the overloads come from the included headers, and
 * their order is relied on in the same way as the order of those written here.
 */
#pragma once
// The enumerations that fill analytics parameters, numbered from 0 in their listed order, with
// their value names (the text forms go through AppEventManager::GetLogTypeString).
#include <string>

#include "analytics/ad_accessed_by.h"
#include "data/booster_type.h"
#include "data/item_earned_by.h"
#include "data/server_item_index.h"

namespace oak {

enum class SessionStartedAs : int { Resumed = 0, Relaunched = 1, First_Launch = 2 };
enum class CoinShopPageExpandedType : int { Expanded = 0, Unexpanded = 1, ETC = 2 };
enum class BuildFailedReason : int { InsufficientSoftCoin = 0, UserCancel = 1, Etc = 2 };
// Has no EnumName overload; the coin-consumed event gets its text from
// AppEventCommonParameters::GetCoinCategroyString.
enum class CoinCategory : int {
  Null = 0,
  InGameItem = 1,
  Heart = 2,
  Move = 3,
  DailySpin = 4,
  PlayBonusGame = 5,
  EventPopup = 6,
  AutomaticPopup = 7,
  PreBooster = 8,
  DailyBonusLevel = 9,
  RandomBox = 10,
  BonusBox = 11,
  CommonEventPack = 12,
  SeasonSpinEvent = 13,
};
enum class LevelPlayType : int {
  Normal = 0,
  Hard_Level = 1,
  Bonus_Level = 2,
  Friend_Help__y__Normal = 3,
  Friend_Help__y__Hard_Level = 4,
  One_Coin = 5,
  Etc = 6,
  Daily_Bonus_Level = 7,
  // The trailing underscore avoids the standard NULL macro. The name table still says "NULL",
  // which GetLogTypeString reports as "N/A".
  NULL_ = 8,
  Max = 9,
};
// Only the first number is written out and the rest follow by counting, so a new product in the
// middle renumbers all the later ones and needs its name at the same position in the table.
enum class CoinPurchasedProductType : int {
  Regular_Coin_Pack = 0,
  CoinPackage_1,
  CoinPackage_2,
  CoinPackage_3,
  CoinPackage_4,
  CoinPackage_5,
  Starter_Pack_1,
  PiggyBankStep_1,
  PiggyBankStep_2,
  PiggyBankStep_3,
  SpecialOffer1,
  SpecialOffer2,
  SpecialOffer3,
  SpecialOffer4,
  HeartCharge2Hour,
  EventEpisodeCoinPack,
  SeasonEventPack1,
  SeasonEventPack2,
  SeasonEventPack3,
  BigSalePack1,
  BigSalePack2,
  SeriesPack1,
  SeriesPack2,
  SeriesPack3,
  SeriesPack4,
  SeriesPack5,
  SeriesPack6,
  SeriesPack7,
  SeriesPack8,
  SeriesPack9,
  DontGiveUp,
  Etc,
};
// Counted from 0 like the product types, ending with Others at 36.
enum class PurchaseTypeOfPopup : int {
  Regual_Coin_Store = 0,
  Starter_Pack_Popup,
  Cohort_Sale_Popup__x__2nd_Purchase,
  Unlimited_Life_Pack,
  Buyback_Pack,
  Ingame_Item_Pack,
  Push__x__1_More_Expensive_Proposal,
  Push__x__1_More_Ingame_Item_Pack,
  Push__x__1_Regular_Coin_Store,
  Double_Coin_Store,
  Step_Double_Coin_Store,
  BoosterPackBomb,
  BoosterPackHammer,
  BoosterPackHBomb,
  BoosterPackVBomb,
  BoosterPackBomb2,
  BoosterCoin9Pack,
  BoosterChristmasPack1,
  BoosterChristmasPack2,
  PeriodEventChristmasPack,
  StepSalePackage,
  GameOver,
  PiggyBankStep1,
  PiggyBankStep2,
  PiggyBankStep3,
  SpecialOffer1,
  SpecialOffer2,
  SpecialOffer3,
  SpecialOffer4,
  VideoADFromCoinShop,
  HeartCharge2Hour,
  EventCoinPack,
  SeasonEventPackage,
  BigSalePackage,
  SeriesPack,
  DontGiveUp,
  Others,
};
enum class FacebookLoginFromWhere : int {
  // The trailing underscore is part of the name that GetLogTypeString recognises when it adds a
  // level number.
  Auto_Popup__x__Cleared_Level_ = 0,
  Auto_Popup__x__No_More_Lives,
  Title_Screen,
  Message_Center,
  Heart_Request_Popup,
  Bonus_Level_Popup,
  Leader_Board__x__Game_Start_Popup,
  Leader_Board__x__Game_Result_Popup,
  Leader_Board__x__Lobby_Popup,
  Option_Popup,
  Get_Help_Request_Popup,
  ETC,
};

// Value names; an out-of-range value gives "".
std::string EnumName(SessionStartedAs v);
std::string EnumName(CoinShopPageExpandedType v);
std::string EnumName(BuildFailedReason v);
std::string EnumName(CoinPurchasedProductType v);
std::string EnumName(PurchaseTypeOfPopup v);
std::string EnumName(AdAccessedBy v);
std::string EnumName(ItemEarnedBy v);
std::string EnumName(PlayerAction v);
std::string EnumName(FacebookLoginFromWhere v);
std::string EnumName(BoosterType v);
std::string EnumName(ServerItemIndex v);
std::string EnumName(LevelPlayType v);

}  // namespace oak
