/*
 * Turns analytics enum values into the text that reports carry. Every overload but the one for
 * ServerItemIndex keeps a fixed array whose positions are the enum's numbers and hands it to Pick,
 * which checks the range and returns the name; ServerItemIndex goes through a switch instead. The
 * tables are constant and no call changes any state, so the functions can be called in any order.
 * What ties a name to its value is position alone, so a table and its enum have to be edited
 * together.
 */
#include "analytics/app_event_enums.h"

#include <array>

namespace oak {

namespace {

// Looks a name up by position, so the table needs one entry for each number from 0 upward. N is
// deduced from the array's type, which keeps the bound equal to the declared size. An array given
// fewer names than its size still compiles and fills the tail with null pointers, and building a
// std::string from a null pointer is undefined behaviour, so raise the size and add the name in
// one step.
template <size_t N, class E>
std::string Pick(const std::array<const char*, N>& names, E v) {
  // A scoped enum does not convert to a number by itself, hence the cast. The signed type keeps a
  // negative value visible as negative for the test that follows.
  int i = static_cast<int>(v);
  // The sign is tested first because a negative i cast to size_t would turn into a huge number.
  // With N = 3, the value 2 gives the third name, while 3 and -1 both give an empty string.
  return i >= 0 && static_cast<size_t>(i) < N ? names[i] : "";
}

}  // namespace

// The session start event passes this name through AppEventManager::GetLogTypeString, which swaps
// underscores for spaces, so First_Launch is sent as "First Launch".
std::string EnumName(SessionStartedAs v) {
  // Being static, the table is not rebuilt on each call; being const, it cannot be changed by one
  // caller under another.
  static const std::array<const char*, 3> kNames = {"Resumed", "Relaunched", "First_Launch"};
  return Pick(kNames, v);
}

// The PURCHASES_M event sends this name just as it is returned, without GetLogTypeString, so these
// entries are the exact values of SHOP_PAGE_EXPANDED.
std::string EnumName(CoinShopPageExpandedType v) {
  // Case is part of the value: the last entry here is "ETC", while the last one for
  // BuildFailedReason is "Etc".
  static const std::array<const char*, 3> kNames = {"Expanded", "Unexpanded", "ETC"};
  return Pick(kNames, v);
}

// Sent unchanged as FAILED_REASON when a build attempt fails, so renaming an entry changes the
// reported value directly.
std::string EnumName(BuildFailedReason v) {
  static const std::array<const char*, 3> kNames = {"InsufficientSoftCoin", "UserCancel", "Etc"};
  return Pick(kNames, v);
}

// Supplies PRODUCT_TYPE for the purchase events, after GetLogTypeString has replaced the
// underscores: Regular_Coin_Pack arrives as "Regular Coin Pack", while SpecialOffer1 has none and
// passes through unchanged.
std::string EnumName(CoinPurchasedProductType v) {
  // Holds 32 names for the numbers 0 to 31. The enum leaves its numbers after the first implicit,
  // so counting is the only check: CoinPackage_1 is 1, PiggyBankStep_1 is 7, HeartCharge2Hour is
  // 14 and Etc is 31. A name inserted here but not at the same place in the enum would shift every
  // later product to its neighbour's name.
  static const std::array<const char*, 32> kNames = {
      "Regular_Coin_Pack", "CoinPackage_1",    "CoinPackage_2",    "CoinPackage_3",
      "CoinPackage_4",     "CoinPackage_5",    "Starter_Pack_1",   "PiggyBankStep_1",
      "PiggyBankStep_2",   "PiggyBankStep_3",  "SpecialOffer1",    "SpecialOffer2",
      "SpecialOffer3",     "SpecialOffer4",    "HeartCharge2Hour", "EventEpisodeCoinPack",
      "SeasonEventPack1",  "SeasonEventPack2", "SeasonEventPack3", "BigSalePack1",
      "BigSalePack2",      "SeriesPack1",      "SeriesPack2",      "SeriesPack3",
      "SeriesPack4",       "SeriesPack5",      "SeriesPack6",      "SeriesPack7",
      "SeriesPack8",       "SeriesPack9",      "DontGiveUp",       "Etc"};
  return Pick(kNames, v);
}

// Supplies TYPE_OF_POPUP for both purchase funnel events, so one popup value reads the same in the
// shown step and the confirmed step.
std::string EnumName(PurchaseTypeOfPopup v) {
  // Holds 37 names for 0 to 36, with GameOver at 21 and Others at 36. The "__x__" inside a name is
  // a marker for GetLogTypeString: the underscores become spaces and the inner " x " becomes a
  // colon, so Push__x__1_More_Expensive_Proposal ends as "Push : 1 More Expensive Proposal".
  static const std::array<const char*, 37> kNames = {"Regual_Coin_Store",
                                                     "Starter_Pack_Popup",
                                                     "Cohort_Sale_Popup__x__2nd_Purchase",
                                                     "Unlimited_Life_Pack",
                                                     "Buyback_Pack",
                                                     "Ingame_Item_Pack",
                                                     "Push__x__1_More_Expensive_Proposal",
                                                     "Push__x__1_More_Ingame_Item_Pack",
                                                     "Push__x__1_Regular_Coin_Store",
                                                     "Double_Coin_Store",
                                                     "Step_Double_Coin_Store",
                                                     "BoosterPackBomb",
                                                     "BoosterPackHammer",
                                                     "BoosterPackHBomb",
                                                     "BoosterPackVBomb",
                                                     "BoosterPackBomb2",
                                                     "BoosterCoin9Pack",
                                                     "BoosterChristmasPack1",
                                                     "BoosterChristmasPack2",
                                                     "PeriodEventChristmasPack",
                                                     "StepSalePackage",
                                                     "GameOver",
                                                     "PiggyBankStep1",
                                                     "PiggyBankStep2",
                                                     "PiggyBankStep3",
                                                     "SpecialOffer1",
                                                     "SpecialOffer2",
                                                     "SpecialOffer3",
                                                     "SpecialOffer4",
                                                     "VideoADFromCoinShop",
                                                     "HeartCharge2Hour",
                                                     "EventCoinPack",
                                                     "SeasonEventPackage",
                                                     "BigSalePackage",
                                                     "SeriesPack",
                                                     "DontGiveUp",
                                                     "Others"};
  return Pick(kNames, v);
}

// Returns the raw name. The level number that belongs after the first entry is added later by
// GetLogTypeString, not here.
std::string EnumName(FacebookLoginFromWhere v) {
  // The first entry must keep its exact spelling, trailing underscore included, because
  // GetLogTypeString compares the whole name with it before appending a level number. That last
  // underscore also becomes the space in front of the number.
  static const std::array<const char*, 12> kNames = {"Auto_Popup__x__Cleared_Level_",
                                                     "Auto_Popup__x__No_More_Lives",
                                                     "Title_Screen",
                                                     "Message_Center",
                                                     "Heart_Request_Popup",
                                                     "Bonus_Level_Popup",
                                                     "Leader_Board__x__Game_Start_Popup",
                                                     "Leader_Board__x__Game_Result_Popup",
                                                     "Leader_Board__x__Lobby_Popup",
                                                     "Option_Popup",
                                                     "Get_Help_Request_Popup",
                                                     "ETC"};
  return Pick(kNames, v);
}

// Friend_Help__y__Normal uses the "y" marker, which GetLogTypeString turns into a hyphen, giving
// "Friend Help - Normal".
std::string EnumName(LevelPlayType v) {
  // Entry 8 is the text "NULL" although its enumerator is spelled NULL_. GetLogTypeString tests
  // for exactly "NULL" and answers "N/A", so adding the underscore here would break that match.
  static const std::array<const char*, 10> kNames = {"Normal",
                                                     "Hard_Level",
                                                     "Bonus_Level",
                                                     "Friend_Help__y__Normal",
                                                     "Friend_Help__y__Hard_Level",
                                                     "One_Coin",
                                                     "Etc",
                                                     "Daily_Bonus_Level",
                                                     "NULL",
                                                     "Max"};
  return Pick(kNames, v);
}

// Used in two forms when an advert completes: the trace carries this raw name, and the event
// carries the GetLogTypeString form, so No_more_life_Popup is sent as "No more life Popup".
std::string EnumName(AdAccessedBy v) {
  // Holds 37 names for 0 to 36. The enum is declared in analytics/ad_accessed_by.h, so a change of
  // order there has to be repeated here; the compiler checks only that there are not too many
  // names.
  static const std::array<const char*, 37> kNames = {"Life_Icon_from_Lobby",
                                                     "No_more_life_Popup",
                                                     "No_more_life_Automatic_Popup",
                                                     "BounsLevelBall_from_Lobby",
                                                     "BounsLevelBall_Automatic_Popup",
                                                     "Levelball_from_Lobby",
                                                     "GameStart_Automatic_Popup",
                                                     "Coin_Store_Popup",
                                                     "Coin_Store_Automatic_Popup",
                                                     "Coin_ADReward_Popup",
                                                     "AD_Booster_Icon_from_Ingame",
                                                     "AD_Package_Popup",
                                                     "AlienMessage",
                                                     "OneCoin_RewardAD_Retry_popup",
                                                     "AD_Help_Popup",
                                                     "Level_Result_Popup",
                                                     "LevelReward_Popup",
                                                     "Guest_GameStartPopup_RankingUI",
                                                     "LifeMessage",
                                                     "StepSpinPopup",
                                                     "StepSpinTutorialPopup",
                                                     "Level_Clear_Click_Next_Button",
                                                     "Game_Continue",
                                                     "Game_Start_HV_Booster",
                                                     "Game_Retry",
                                                     "Game_Exit",
                                                     "Game_Start",
                                                     "Game_Fail",
                                                     "Game_Clear",
                                                     "Game_Next",
                                                     "DailySpin",
                                                     "DailyFreeCoin",
                                                     "PreMoveBooster",
                                                     "First_Session_Game_Start",
                                                     "Refill1Heart",
                                                     "GameClearRewardSoftCoin50Percent",
                                                     "Etc"};
  return Pick(kNames, v);
}

// Supplies EARNED_BY for the item, coin, soft coin and heart events, so one edit to a name shows
// up in all of those reports.
std::string EnumName(ItemEarnedBy v) {
  // Holds 64 names for 0 to 63, in the order this lookup expects from data/item_earned_by.h.
  // Adding a source means extending that enum, this list and the size together; a value past 63
  // would otherwise be reported with an empty name. Free_Replenish__x__First_Time_No_More_Lives
  // shows the marker at work and is sent as "Free Replenish : First Time No More Lives".
  static const std::array<const char*, 64> kNames = {"Initial_Coin_for_New_Player",
                                                     "Timed_Replenish__x__While_Gone",
                                                     "Timed_Replenish__x__While_Playing",
                                                     "Free_Replenish__x__First_Time_No_More_Lives",
                                                     "Free_Lives_for_New_Player",
                                                     "Free_Replenish",
                                                     "Initial_Water_for_New_Player",
                                                     "Initial_Items_When_Unlocked",
                                                     "Initial_Star_Candy_for_New_Player",
                                                     "Level_Clear_Reward",
                                                     "Viral_Alien",
                                                     "Daily_Bonus_Level_Reward",
                                                     "Purchased_with_Real_Money",
                                                     "Purchased_with_Coins",
                                                     "Bonus_Level_Reward",
                                                     "Daily_Bonus",
                                                     "Daily_Bonus_Double_Watch_AD",
                                                     "Event_Reward",
                                                     "CS_Reward",
                                                     "Fanpange_Reward",
                                                     "Welcome_Back_Bonus",
                                                     "Become_a_Hero_Reward",
                                                     "Facebook_Login_Reward",
                                                     "Daily_Spin_Bonus",
                                                     "AD_Watching_Reward",
                                                     "Package_Product",
                                                     "Fast_Level_Achievement_Reward",
                                                     "Friends_Help",
                                                     "Hard_Level_Reward",
                                                     "Metagame__x__Tree_Reward",
                                                     "Rating_Reward",
                                                     "OneCoin",
                                                     "Step_Spin_Bonus",
                                                     "Reward_Life_Message",
                                                     "Guest_Bonus",
                                                     "Random_Box",
                                                     "League",
                                                     "Second_Level_Clear_Reward",
                                                     "Quest_Reward",
                                                     "Quest_All_Clear_Reward",
                                                     "Step_Spin_Tutorial",
                                                     "BonusBox",
                                                     "Free_Coin",
                                                     "CommonEventPack",
                                                     "EpisodeClear",
                                                     "PiggyBank",
                                                     "HeartRefillSpecialChance",
                                                     "SpeicalOffer",
                                                     "HeartCharge2Hour",
                                                     "EventCoinPack",
                                                     "SeasonEventShop",
                                                     "SeasonEventPackage",
                                                     "SeasonEventSpecialBonus",
                                                     "VIP_WELCOME",
                                                     "VIP_DAILY_REWARD",
                                                     "VIP_SURVEY_REWARD",
                                                     "FIRST_PAY_REWARD",
                                                     "BigSalePack",
                                                     "SeriesPack",
                                                     "DailyReward",
                                                     "FirstHappyAnniversaryDailyReward",
                                                     "HotNewsReward",
                                                     "Other_Reward",
                                                     "UpdateMigrationReward"};
  return Pick(kNames, v);
}

// Supplies PLAYER_ACTION of the HEART_CONSUMED event, where Player_Did_Quit reads "Player Did
// Quit".
std::string EnumName(PlayerAction v) {
  static const std::array<const char*, 3> kNames = {"Game_Over", "Player_Did_Quit", "Terminated_Unfinished"};
  return Pick(kNames, v);
}

// Gives the identifier of a booster, not its display name, which comes from
// AppEventCommonParameters::GetBoosterName. The item-used event carries both: the display name for
// the current item and this one for the item used just before.
std::string EnumName(BoosterType v) {
  // Max stands at position 8, ahead of Move5, Move1 and NONE, so it does not mark the end of the
  // list. Moving it last would give those three wrong names.
  static const std::array<const char*, 12> kNames = {"Hammer", "CandyPack",  "Shuffle",  "HBomb",
                                                     "VBomb",  "PreRainbow", "PreHBomb", "PreSimpleBomb",
                                                     "Max",    "Move5",      "Move1",    "NONE"};
  return Pick(kNames, v);
}

// Names are matched by enumerator rather than by position, so this overload stays right whatever
// numbers data/server_item_index.h assigns and needs no range check.
std::string EnumName(ServerItemIndex v) {
  // There is no default label, which lets a compiler that checks enum switches warn when an
  // enumerator is added without a name.
  switch (v) {
    // A real None yields the text "None", which stays distinct from the empty string given for an
    // unlisted number.
    case ServerItemIndex::None: return "None";
    case ServerItemIndex::Coin: return "Coin";
    case ServerItemIndex::BoosterHammer: return "BoosterHammer";
    case ServerItemIndex::BoosterCandyPack: return "BoosterCandyPack";
    case ServerItemIndex::BoosterShuffle: return "BoosterShuffle";
    case ServerItemIndex::BoosterHBomb: return "BoosterHBomb";
    case ServerItemIndex::BoosterVBomb: return "BoosterVBomb";
    case ServerItemIndex::PreBoosterRainbow: return "PreBoosterRainbow";
    case ServerItemIndex::PreBoosterHBomb: return "PreBoosterHBomb";
    case ServerItemIndex::PreBoosterSimpleBomb: return "PreBoosterSimpleBomb";
    case ServerItemIndex::SoftCoin: return "SoftCoin";
    case ServerItemIndex::UnlimitHeartHour: return "UnlimitHeartHour";
    case ServerItemIndex::Heart: return "Heart";
    case ServerItemIndex::UnlimitHeartMinute: return "UnlimitHeartMinute";
    case ServerItemIndex::SeasonEventCoin: return "SeasonEventCoin";
    case ServerItemIndex::SpinTicket: return "SpinTicket";
    case ServerItemIndex::Max: return "Max";
  }
  // Reached when v holds a number that matches no case, which a cast from a plain int can produce.
  // It gives the same empty result as Pick and keeps control from running off the end of a
  // function that must return a value.
  return "";
}

}  // namespace oak
