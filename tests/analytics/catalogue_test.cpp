// Every mobile-analytics builder, called for real, against its event name and its parameters in
// order (the stand-in SDK keeps what it was given).
#include <array>
#include <functional>
#include <sstream>

#include "analytics/app_event_manager.h"
#include "tests/analytics/analytics_fixture.h"

namespace oaktest {
namespace {

using oak::AppEventManager;
using oak::BoosterType;
using V = std::vector<std::string>;

const V kItems = {"ITEM_TYPE_USED_1", "ITEM_TYPE_USED_2", "ITEM_TYPE_USED_3", "ITEM_TYPE_USED_4", "ITEM_TYPE_USED_5"};

// Joins lists end to end in the order given. The level-clear rows use it to set the five item
// slots of kItems between their own leading and trailing keys, so a change to the slots is made in
// one place.
V Cat(std::initializer_list<V> parts) {
  V out;
  for (const V& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Turns a key list into one line of text, so a mismatch prints both complete lists and the odd key
// is easy to spot. The space after the last key does no harm, as both sides of the comparison are
// built here.
std::string Join(const V& v) {
  std::ostringstream s;
  for (const auto& k : v) s << k << ' ';
  return s.str();
}

// One event to check. The call is stored and not made while the table is built, which lets the
// loop count the stored events before it sends. The keys are the full expected list in order, not
// a subset.
struct Row {
  const char* event;
  std::function<void()> call;
  V keys;
};

// Goals still open when a level ends or an item is used. The sum, 3 + 0 + 4 = 7, is what
// LEVEL_OBJECTIVE_LEFT is expected to carry. Being at namespace scope, the array can be used by
// the table's lambdas without a capture.
const std::array<int, 3> kGoals = {3, 0, 4};

// Adds nothing to the fixture and only gives these tests their own suite name.
class CatalogueTest : public AnalyticsTest {};

// Adding, removing or moving a parameter in a builder breaks its row here, so builder and row have
// to change together. Apart from the content version, the rows check no values. Those are left to
// the tests further down.
TEST_F(CatalogueTest, EveryBuilderSendsItsParametersInOrder) {
  // This key is in every row but not always last: the rows for SHOP_ENTER, BUILD_PROB and
  // USER_STORY_FLOW, among others, have event-specific keys after it. Its position is therefore
  // written out in each row and not added by the loop.
  const std::string v = "VERSION_MOBILE_CLIENT";
  // The fixture has just replaced the scratch record, so a count of unmatched moves has to be put
  // in by hand. The 2 itself is not compared, because the rows look at names only.
  AppEventManager::m_TempBox.GameUnMatchedMoveBlockCount = 2;
  // The rows run from top to bottom on one scratch record that is not reset between them, so what
  // an earlier builder adds to it is still there for later ones. Name checks are not disturbed by
  // that, but a value check added here could depend on the row order.
  const Row rows[] = {
      {"PLAYER_SESSION_START_M",
       [] { AppEventManager::SendAppEventPlayerSessionStart(-1, oak::SessionStartedAs::First_Launch); },
       {"PLATFORM", "OS_VERSION", "DEVICE_MODEL", "SCREEN_RESOLUTION", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "PLAYER_TOTAL_PURCHASE_COUNT", "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_DAYS_SINCE_LAST_PURCHASE",
        "PLAYER_DAYS_SINCE_LAST_LOGIN", "PLAYER_LEVEL_HIGHEST_PLAYABLE", "IS_FIRST_SESSION", "DID_PLAYER_EVER_PAY",
        "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", "PLAYER_HOURS_SINCE_LAST_SESSION_END", "SESSION_STARTED_AS",
        "PLAYER_TOTAL_ADS_COUNT", v}},
      {"SEGMENT_UA_SOURCE_M",
       [] { AppEventManager::SendAppEventPlayerADSource(); },
       {"IS_ORGANIC_PRESUMABLY", "AD_NETWORK", "AD_CAMPAIGN_NAME", "PLATFORM", "DID_PLAYER_EVER_PAY", v}},
      {"DAILY_PLAYER_STATUS_M_2",
       [] { AppEventManager::SendAppEventDailyPlayerStatus(); },
       {"PLATFORM", "PLAYER_COIN_BALANCE_BEFORE_EVENT", "PLAYER_TOTAL_SPENT_IN_DOLLAR", "PLAYER_TOTAL_PURCHASE_COUNT",
        "PLAYER_AVERAGE_PRICE_PER_PURCHASE", "PLAYER_DAYS_SINCE_LAST_PURCHASE", "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_LEVEL_HIGHEST_PLAYABLE", "DID_PLAYER_EVER_PAY", "PLAYER_ITEM_REMAINS_MAGICHAMMER",
        "PLAYER_ITEM_REMAINS_CANDYBOMB", "PLAYER_NUMBER_OF_GAME_FRIENDS", "PLAYER_DAYS_SINCE_LAST_SESSION_END",
        "PLAYER_RESOURCE_REMAINS_WATER", "PLAYER_RESOURCE_REMAINS_STARCANDY", v}},
      {"TIME_SPENT_M_2",
       [] { AppEventManager::SendAppEventTimeSpent(oak::SceneType::Lobby, 3); },
       {"TIME_SPENT_IN_SECOND", "WHERE", "ORIENTATION", "LEVEL_NUMBER", "LEVEL_PLAY_TYPE", "DID_PLAYER_EVER_PAY",
        "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_DAYS_SINCE_LAST_PURCHASE", "PLAYER_DAYS_SINCE_LAST_LOGIN", "PLATFORM", v}},
      {"FAILED_LOAD_ASSET_BUNDLE",
       [] { AppEventManager::SendAppEventDebugFailedLoadAssetBundleAtTitleScreen(2, 3); },
       {"DID_PLAYER_EVER_PAY", "PLATFORM", "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "SESSION_COUNT_PLAY", "PLAYER_LEVEL_HIGHEST_PLAYABLE", v, "EP_INDEX", "RETRY_COUNT"}},
      {"LEVEL_STARTED_M",
       [] { AppEventManager::SendAppEventLevelStart(3, 1, 2, 3, 4, 5); },
       {"LEVEL_NUMBER", "LEVEL_GAME_MODE", "LEVEL_PLAY_TYPE", "PLATFORM", "PREVIOUSLY_PLAYED_COUNT",
        "PREVIOUSLY_CLEARED_COUNT", "PREVIOUSLY_FAIL_COUNT", "PREVIOUS_RECORD_NUMBER_OF_STARS",
        "PREVIOUS_RECORD_HIGH_SCORE", "PLAYER_HEART_REMAINS", "PLAYER_DAYS_SINCE_INSTALL", "TIME_STAMP_DAY",
        "TIME_STAMP_TIME_IN_A_DAY", "PLAYER_COIN_BALANCE_BEFORE_EVENT", v}},
      {"LEVEL_CLEARED_M", [] { AppEventManager::SendAppEventLevelClear(3, 2, 1500, 4); },
       Cat({{"LEVEL_NUMBER", "LEVEL_GAME_MODE", "IS_FIRST_CLEAR", "LEVEL_PLAY_TYPE", "GAME_RESULT_NUMBER_OF_STARS",
             "GAME_RESULT_SCORE", "PREVIOUSLY_PLAYED_COUNT", "PREVIOUSLY_FAIL_COUNT", "PREVIOUS_RECORD_NUMBER_OF_STARS",
             "PLAYTIME_IN_SECONDS", "NUMBER_OF_MOVES_LEFT", "NUMBER_OF_ITEMS_USED"},
            kItems,
            {"PLAYER_HEART_REMAINS", "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", "AREA_TUTORIAL", v}})},
      {"LEVEL_CLEAR_SCORE_M", [] { AppEventManager::SendAppEventLevelClearScore(3, 2, 1500, 4); },
       Cat({{"LEVEL_NUMBER", "LEVEL_PLAY_TYPE", "LEVEL_GAME_MODE", "IS_FIRST_CLEAR", "GAME_RESULT_NUMBER_OF_STARS",
             "GAME_RESULT_SCORE", "PREVIOUSLY_PLAYED_COUNT", "PREVIOUSLY_FAIL_COUNT", "PREVIOUS_RECORD_NUMBER_OF_STARS",
             "IS_HIGH_SCORE", "NUMBER_OF_MOVES_LEFT", "NUMBER_OF_ITEMS_USED"},
            kItems,
            {"PLAYER_HEART_REMAINS", "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", v}})},
      {"LEVEL_FAILED_M",
       [] { AppEventManager::SendAppEventLevelFail(3, 0, 800, 0, kGoals); },
       {"LEVEL_NUMBER", "LEVEL_GAME_MODE", "LEVEL_PLAY_TYPE", "LEVEL_OBJECTIVE_LEFT", "NUMBER_OF_ITEMS_USED",
        "GAME_RESULT_SCORE", "PLAYTIME_IN_SECONDS", "NUMBER_OF_MOVES_LEFT", "DID_PLAYER_QUIT", "AREA_TUTORIAL",
        "PLAYER_HEART_REMAINS", "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", v}},
      {"LEVEL_RESET_WITHOUT_USING_MOVE_M",
       [] { AppEventManager::SendAppEventLevelResetWithoutUsingMove(3); },
       {"PLATFORM", "PLAYER_HEART_REMAINS", "DID_PLAYER_EVER_PAY", "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_DAYS_SINCE_LAST_SESSION_END", "LEVEL_NUMBER", "LEVEL_GAME_MODE", "PLAYER_COIN_BALANCE_BEFORE_EVENT",
        v}},
      {"MISC_SHUFFLE_OCCURRED_M",
       [] { AppEventManager::SendAppEventShuffleOccurred(3, false, 2); },
       {"TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", "LEVEL_NUMBER", "LEVEL_PLAY_TYPE", "LEVEL_GAME_MODE",
        "IS_THIS_LEVEL_EVER_CLEARED", "HOW_MANY_TIMES", "DID_CLEAR", "NUMBER_OF_ITEMS_USED", v}},
      {"MISC_PERFORM_UNMATCHED_MOVE_M",
       [] { AppEventManager::SendAppEventMISCUnMatchedMove(AppEventManager::ResultReason::Other, 3); },
       {"HOW_MANY_TIMES", "FINISHED_LEVEL_AS", "LEVEL_NUMBER", "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_LEVEL_HIGHEST_PLAYABLE", "USED_HOW_MANY_MOVES", "PLAYER_DAYS_SINCE_LAST_LOGIN",
        "PLAYER_TOTAL_SPENT_IN_DOLLAR", "PLAYER_TOTAL_PURCHASE_COUNT", v}},
      {"ITEM_INGAME_USED_M",
       [] { AppEventManager::SendAppEventInGameItemUsed(3, 2, BoosterType::Hammer, 20, 11, kGoals); },
       {"ITEM_TYPE", "LEVEL_NUMBER", "DYNAMIC_BALANCING", "LEVEL_PLAY_TYPE", "LEVEL_GAME_MODE",
        "NUMBER_OF_THIS_ITEM_IN_STOCK", "NUMBER_OF_ITEMS_ALREADY_USED", "ITEM_TYPE_USED_RIGHT_BEFORE",
        "LEVEL_OBJECTIVE_LEFT", "NUMBER_OF_MOVES_GIVEN", "NUMBER_OF_MOVES_LEFT", "PLAYER_HEART_REMAINS",
        "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", v}},
      {"INGAME_ITEM_EARNED_M",
       [] {
         // Unlike the event for a used item, this one carries no level number or level mode, only
         // the item, its source, the stock and facts about the player and the time.
         AppEventManager::SendAppEventInGameItemEarned(BoosterType::VBomb, oak::ItemEarnedBy::Daily_Bonus, 2, 0, 1);
       },
       {"ITEM_TYPE", "HOW_MANY_ITEMS", "EARNED_BY", "NUMBER_OF_THIS_ITEM_IN_STOCK", "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_LEVEL_HIGHEST_PLAYABLE", "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", v}},
      {"PREBOOSTER_USED",
       [] { AppEventManager::SendAppEventPreBoosterUsed(3, 1); },
       {"PLAYER_HEART_REMAINS", "PLAYER_DAYS_SINCE_INSTALL", "DID_PLAYER_EVER_PAY", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "BOOSTER_TYPE", "LEVEL_NUMBER", v}},
      {"PREBOOSTER_PURCHASED",
       [] { AppEventManager::SendAppEventPreBoosterPurchased(-1, "Rainbow"); },
       {"PLAYER_HEART_REMAINS", "PLAYER_DAYS_SINCE_INSTALL", "DID_PLAYER_EVER_PAY", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "BOOSTER_TYPE", "LEVEL_NUMBER", v}},
      {"MOVE_PACK_PURCHASED_M",
       [] { AppEventManager::SendAppEventMovePackPurchased(BoosterType::Move5, 3, 900, 1, 1000, 100, kGoals); },
       {"SPECIFIC_TYPE",
        "PRICE_IN_COINS",
        "PURCHASE_COUNT_INCLUDING_THIS",
        "TIME_STAMP_DAY",
        "TIME_STAMP_TIME_IN_A_DAY",
        "PLAYER_COIN_BALANCE_BEFORE_EVENT",
        "PLAYER_COIN_BALANCE_AFTER_EVENT",
        "PLAYER_HEART_REMAINS",
        "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "PLAYER_TOTAL_PURCHASE_COUNT",
        "PLAYER_LEVEL_HIGHEST_PLAYABLE",
        "LEVEL_NUMBER",
        "LEVEL_GAME_MODE",
        "LEVEL_PLAY_TYPE",
        "LEVEL_OBJECTIVE_LEFT",
        "COUNT_ALREADY_SPENT_INGAME_ITEM",
        "THROUGH_WHERE",
        "MOVE_PACK_PURCHASED_POPUP_TYPE",
        v}},
      {"COIN_EARNED_M",
       [] { AppEventManager::SendAppEventCoinEarned(3, 10, 5, 15, oak::ItemEarnedBy::Level_Clear_Reward); },
       {"PLAYER_COIN_BALANCE_BEFORE_EVENT", "PLAYER_COIN_BALANCE_AFTER_EVENT", "PLAYER_HEART_REMAINS",
        "PLAYER_TOTAL_SPENT_IN_DOLLAR", "PLAYER_TOTAL_PURCHASE_COUNT", "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_DAYS_SINCE_LAST_LOGIN", "IS_THIS_LEVEL_EVER_CLEARED", "PLAYER_LEVEL_HIGHEST_PLAYABLE", "HOW_MANY_COINS",
        "EARNED_BY", v}},
      {"SOFT_COIN_EARNED_M",
       [] { AppEventManager::SendAppEventSoftCoinEarned(3, 10, 5, 15, oak::ItemEarnedBy::Level_Clear_Reward); },
       {"PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT", "PLAYER_SOFT_COIN_BALANCE_AFTER_EVENT", "PLAYER_HEART_REMAINS",
        "PLAYER_TOTAL_SPENT_IN_DOLLAR", "PLAYER_TOTAL_PURCHASE_COUNT", "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_DAYS_SINCE_LAST_LOGIN", "IS_THIS_LEVEL_EVER_CLEARED", "PLAYER_LEVEL_HIGHEST_PLAYABLE",
        "HOW_MANY_SOFT_COINS", "EARNED_BY", v}},
      {"COIN_CONSUMED_M",
       [] { AppEventManager::SendAppEventCoinConsumed(90, 3, 100, 10, oak::CoinCategory::Move, "Move+", 6); },
       {"TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", "PLAYER_TOTAL_SPENT_IN_DOLLAR", "PLAYER_TOTAL_PURCHASE_COUNT",
        "LEVEL_NUMBER", "PLAYER_COIN_BALANCE_BEFORE_EVENT", "PLAYER_COIN_BALANCE_AFTER_EVENT", "PLAYER_HEART_REMAINS",
        "IS_THIS_LEVEL_EVER_CLEARED", "CATEGORY", "SPECIFIC_TYPE", "HOW_MANY_COINS", "WHERE", "SESSION_TIME_IN_SECONDS",
        "SESSION_COUNT_PLAY", "SESSION_COUNT_CLEAR", "SESSION_COUNT_FAIL", "LEVEL_PLAY_TYPE", v}},
      {"HEART_EARNED",
       [] { AppEventManager::SendAppEventHeartEarned(1, oak::ItemEarnedBy::Timed_Replenish__x__While_Gone); },
       {"EARNED_BY", "HOW_MANY_HEARTS", "PLAYER_DAYS_SINCE_INSTALL", "SESSION_COUNT_PLAY", "TIME_STAMP_DAY",
        "TIME_STAMP_TIME_IN_A_DAY", v}},
      {"HEART_CONSUMED",
       [] { AppEventManager::SendAppEventHeartConsumed(oak::PlayerAction::Game_Over, 3); },
       {"PLAYER_ACTION", "LEVEL_NUMBER", "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", "PLAYER_TOTAL_PURCHASE_COUNT",
        v}},
      {"LIFE_NO_MORE_HEARTS",
       [] { AppEventManager::SendAppEventHeartNoMoreHearts(3); },
       {"PLAYER_TOTAL_SPENT_IN_DOLLAR", "PLAYER_TOTAL_PURCHASE_COUNT", "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_DAYS_SINCE_LAST_PURCHASE", "PLAYER_DAYS_SINCE_LAST_LOGIN", "PLAYER_LEVEL_HIGHEST_PLAYABLE",
        "LEVEL_NUMBER_LAST_PLAYED", "COUNT_FAIL_STREAK", "SESSION_TIME_IN_SECONDS", "SESSION_COUNT_PLAY",
        "SESSION_COUNT_CLEAR", "SESSION_COUNT_FAIL", v}},
      {"COIN_PURCHASED_M",
       [] {
         // This event has the session's clear and fail counts but not SESSION_COUNT_PLAY, while
         // the first-purchase event below has all three. The difference is part of what is
         // checked, so do not copy one key list over the other.
         AppEventManager::SendAppEventCoinPurchased(3, 10, 500, 4.99f, oak::CoinPurchasedProductType::CoinPackage_1);
       },
       {"TIME_STAMP_DAY",
        "TIME_STAMP_TIME_IN_A_DAY",
        "PLAYER_COIN_BALANCE_BEFORE_EVENT",
        "PLAYER_HEART_REMAINS",
        "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "PLAYER_TOTAL_PURCHASE_COUNT",
        "PLAYER_DAYS_SINCE_LAST_LOGIN",
        "PLAYER_DAYS_SINCE_LAST_PURCHASE",
        "PLAYER_LEVEL_HIGHEST_PLAYABLE",
        "LEVEL_NUMBER",
        "HOW_MANY_COINS",
        "PRICE_IN_DOLLAR",
        "NEEDED_COINS_FOR_WHAT",
        "WHERE",
        "PRODUCT_TYPE",
        "IS_FIRST_TIME_PURCHASE",
        "SESSION_TIME_IN_SECONDS",
        "SESSION_COUNT_CLEAR",
        "SESSION_COUNT_FAIL",
        v}},
      {"PURCHASES_M",
       [] {
         // Takes the same leading arguments as the coin purchase above plus the state of the shop
         // page, which appears as SHOP_PAGE_EXPANDED. It has no time stamps, session figures or
         // level number, and ends with the test group and platform instead.
         AppEventManager::SendAppEventPurchased(3, 10, 500, 4.99f, oak::CoinPurchasedProductType::CoinPackage_1,
                                                oak::CoinShopPageExpandedType::Expanded);
       },
       {"PLAYER_COIN_BALANCE_BEFORE_EVENT", "PLAYER_TOTAL_SPENT_IN_DOLLAR", "PLAYER_TOTAL_PURCHASE_COUNT",
        "PLAYER_DAYS_SINCE_LAST_SESSION_END", "PLAYER_DAYS_SINCE_LAST_PURCHASE", "PLAYER_LEVEL_HIGHEST_PLAYABLE",
        "HOW_MANY_COINS", "PRICE_IN_DOLLAR", "NEEDED_COINS_FOR_WHAT", "WHERE", "PRODUCT_TYPE", "IS_FIRST_TIME_PURCHASE",
        "SHOP_PAGE_EXPANDED", "USER_TEST_TYPE", "PLATFORM", v}},
      {"FIRST_TIME_PURCHASE_M",
       [] {
         // The first purchase has no IS_FIRST_TIME_PURCHASE key and no totals of earlier spending.
         // It reports the days since install where the coin purchase reports the days since the
         // last purchase.
         AppEventManager::SendAppEventFirstTimePurchase(3, 10, 500, 4.99f,
                                                        oak::CoinPurchasedProductType::Regular_Coin_Pack);
       },
       {"TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY", "PLAYER_COIN_BALANCE_BEFORE_EVENT", "PLAYER_HEART_REMAINS",
        "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_DAYS_SINCE_LAST_LOGIN", "PLAYER_LEVEL_HIGHEST_PLAYABLE", "LEVEL_NUMBER",
        "HOW_MANY_COINS", "PRICE_IN_DOLLAR", "NEEDED_COINS_FOR_WHAT", "WHERE", "PRODUCT_TYPE",
        "SESSION_TIME_IN_SECONDS", "SESSION_COUNT_PLAY", "SESSION_COUNT_CLEAR", "SESSION_COUNT_FAIL", v}},
      {"PURCHASE_FUNNEL_CONFIRMED_M_1",
       [] {
         // The confirmed step carries the session time, the price and the time elapsed since the
         // step before. The popup-shown step in the next row has none of these and carries the two
         // time stamps instead.
         AppEventManager::SendAppEventPurchaseFunnelConfirmed(oak::PurchaseTypeOfPopup::Regual_Coin_Store, 10, 4.99f,
                                                              12);
       },
       {"WHERE", "NEEDED_COINS_FOR_WHAT", "PLATFORM", "PLAYER_HEART_REMAINS", "PLAYER_DAYS_SINCE_INSTALL",
        "PLAYER_DAYS_SINCE_LAST_PURCHASE", "PLAYER_LEVEL_HIGHEST_PLAYABLE", "SESSION_TIME_IN_SECONDS", "TYPE_OF_POPUP",
        "PLAYER_COIN_BALANCE_BEFORE_EVENT", "PRICE_IN_DOLLAR", "TIME_ELAPSED_SINCE_LAST_STEP_IN_SEC", v}},
      {"PURCHASE_FUNNEL_POPUP_SHOWN_M_1",
       [] { AppEventManager::SendAppEventPurchaseFunnelPopupShown(oak::PurchaseTypeOfPopup::DontGiveUp); },
       {"WHERE", "NEEDED_COINS_FOR_WHAT", "PLATFORM", "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY",
        "PLAYER_HEART_REMAINS", "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_DAYS_SINCE_LAST_PURCHASE",
        "PLAYER_LEVEL_HIGHEST_PLAYABLE", "TYPE_OF_POPUP", "PLAYER_COIN_BALANCE_BEFORE_EVENT", v}},
      {"SHOP_ENTER",
       [] { AppEventManager::SendAppEventShopEnter(); },
       {"DID_PLAYER_EVER_PAY", "PLATFORM", "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "PLAYER_DAYS_SINCE_LAST_PURCHASE", v, "LEVEL_NUMBER", "USER_TEST_TYPE", "ACCESS_WAY"}},
      {"REWARD_AD_WATCHING_COMPLETED_SIMPLE",
       [] { AppEventManager::SendAppEventAdCompleteSimple(oak::AdAccessedBy::Refill1Heart); },
       {"DID_PLAYER_EVER_PAY", "SESSION_COUNT_PLAY", "PLAYER_DAYS_SINCE_INSTALL", "TIME_STAMP_DAY",
        "TIME_STAMP_TIME_IN_A_DAY", "PLAYER_LEVEL_HIGHEST_PLAYABLE", "PLAYER_HOURS_SINCE_LAST_SESSION_END",
        "PLAYER_DAYS_SINCE_LAST_SESSION_END", "WHERE", "PLAYER_COIN_BALANCE_BEFORE_EVENT", "PLATFORM", "ACCESSED_BY",
        v}},
      {"DAILY_SPIN_COLLECTED",
       [] { AppEventManager::SendAppEventDailySpinBonusCollected(true, 2, 1, 100, false); },
       {"DAYS_SINCE_LAST_BONUS_COLLECTED", "REWARD_INDEX", "REWARD_TYPE", "PLAYER_LEVEL_HIGHEST_PLAYABLE",
        "DID_PLAYER_EVER_PAY", "ACCESSED_BY", "PLAYER_DAYS_SINCE_INSTALL", "TIME_STAMP_DAY", "TIME_STAMP_TIME_IN_A_DAY",
        "PLAYER_COIN_BALANCE_BEFORE_EVENT", "SESSION_TIME_IN_SECONDS", "SPIN_TYPE", v}},
      {"EVENT_SPIN_INFO",
       [] { AppEventManager::SendAppEventSpinInfo(true, 3, 100, 100); },
       {"DID_PLAYER_EVER_PAY", "PLATFORM", "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "PLAYER_DAYS_SINCE_LAST_PURCHASE", v, "LEVEL_NUMBER", "SPIN_COUNT", "SPIN_TYPE", "SPIN_REWARD_IDX",
        "REMAINING_TICKET_COUNT", "PLAYER_COIN_BALANCE_BEFORE_EVENT", "PLAYER_COIN_BALANCE_AFTER_EVENT"}},
      {"BUILD_PROB",
       [] { AppEventManager::SendAppEventFirstTimeBuildProb(1, 2, 0, 50, 100, 50, true, false); },
       {"DID_PLAYER_EVER_PAY", "PLATFORM", "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "SESSION_COUNT_PLAY", "PLAYER_LEVEL_HIGHEST_PLAYABLE", v, "PLAYER_LIFE_REMAINS", "CONTINUOUS_BUILD_COUNT",
        "PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT", "PLAYER_SOFT_COIN_BALANCE_AFTER_EVENT", "IS_CHANGED", "EP_INDEX",
        "PROB_INDEX", "VARIATION_INDEX", "PROB_PRICE", "IS_EP_LAST_PROB"}},
      {"BUILD_PROB_FAILED",
       [] { AppEventManager::SendAppEventBuildProbFailed(1, 2, 50, oak::BuildFailedReason::UserCancel); },
       {"DID_PLAYER_EVER_PAY", "PLATFORM", "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "PLAYER_LEVEL_HIGHEST_PLAYABLE", v, "PLAYER_LIFE_REMAINS", "PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT",
        "CONTINUOUS_BUILD_COUNT", "EP_INDEX", "PROB_INDEX", "PROB_PRICE", "FAILED_REASON"}},
      {"USER_STORY_FLOW",
       [] { AppEventManager::SendAppEventUserStoryFlow(1, 4, 2, 3.5f, true); },
       {"DID_PLAYER_EVER_PAY", "PLATFORM", "PLAYER_DAYS_SINCE_INSTALL", "PLAYER_TOTAL_SPENT_IN_DOLLAR",
        "SESSION_COUNT_PLAY", "PLAYER_LEVEL_HIGHEST_PLAYABLE", v, "PLAYER_LIFE_REMAINS", "CONTINUOUS_BUILD_COUNT",
        "EP_INDEX", "STORY_INDEX", "STORY_SEQUENCE", "USED_SKIP_BTN", "KEEPED_STORY_TIME"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.event);
    // Counts only events of this name. The row then needs exactly one more, whatever was stored
    // under the name earlier. An event sent under a different name would not be noticed here.
    const size_t before = oak::MobileAnalyticsSdk::Current().Events(r.event).size();
    r.call();
    // Has to stop the test and not just record a failure: if nothing new was stored, Last would
    // return an older event or an empty list and the checks below would judge the wrong thing. The
    // rows after a failing one are then not run.
    ASSERT_EQ(oak::MobileAnalyticsSdk::Current().Events(r.event).size(), before + 1);
    EXPECT_EQ(Join(Keys(Last(r.event))), Join(r.keys));
    // A missing key would show up as "<absent>" and not as an empty text, so it can be told apart
    // from a version that was sent empty.
    EXPECT_EQ(Value(Last(r.event), v), "0.1") << "the content version, the version's first two numbers";
  }
}

// Fills the scratch record by hand, sends the level events and checks how the record's contents
// turn into texts.
TEST_F(CatalogueTest, LevelValuesFromTheScratchRecord) {
  auto& box = AppEventManager::m_TempBox;
  // Starts the level's record before anything is put in it. The same call clears per-level state,
  // as the move-pack test below shows for the game-over flag, so values set earlier could be lost.
  box.InitGamePlay();
  // Two boosters for five slots: the first two slots take their names in order of use and the rest
  // are filled with "NONE", so the number of keys stays the same. The item count of 2 follows from
  // this list too, since the test sets no counter.
  box.listUsedBoosterOrder = {BoosterType::Hammer, BoosterType::Move5};
  // The clock has stood at kNowUtcMs since SetUp, so this step is the whole playing time. The
  // 61,400 ms are sent as 61 whole seconds. Rounding and cutting off would both give 61, so the
  // test does not tell which is used.
  clock->SetUtcMs(kNowUtcMs + 61'400);
  AppEventManager::SendAppEventLevelClear(3, 2, 1500, 4);
  // Last returns a copy, so the events sent further down do not change what is checked here.
  const Params clear = Last("LEVEL_CLEARED_M");
  // The slots of this event call the hammer "Magic Hammer", while ITEM_TYPE_USED_RIGHT_BEFORE in
  // the next test calls it "Hammer". The two events use different texts for one booster, and both
  // are fixed by these tests.
  EXPECT_EQ(Value(clear, "ITEM_TYPE_USED_1"), "Magic Hammer");
  EXPECT_EQ(Value(clear, "ITEM_TYPE_USED_2"), "Move+5");
  EXPECT_EQ(Value(clear, "ITEM_TYPE_USED_3"), "NONE");
  EXPECT_EQ(Value(clear, "ITEM_TYPE_USED_5"), "NONE");
  EXPECT_EQ(Value(clear, "NUMBER_OF_ITEMS_USED"), "2");
  EXPECT_EQ(Value(clear, "PLAYTIME_IN_SECONDS"), "61");
  EXPECT_EQ(Value(clear, "AREA_TUTORIAL"), "N/A");

  AppEventManager::SendAppEventLevelClearScore(3, 2, 1500, 4);
  EXPECT_EQ(Value(Last("LEVEL_CLEAR_SCORE_M"), "IS_HIGH_SCORE"), "N/A") << "no best score on record";

  // Pairs the record's quit flag with the text sent for it. The flag has three states and is no
  // plain yes or no: 0 means the player did not quit, while -1 and 1 both send a YES, the second
  // marked as a retry. Testing it as a bool would lose that mark.
  struct Quit {
    int didPlayerQuit;
    const char* sent;
  };
  for (Quit q : {Quit{-1, "YES"}, Quit{0, "NO"}, Quit{1, "YES-retry"}}) {
    // The builder takes the flag from the record and not from an argument, so it has to be set
    // before each send.
    box.didPlayerQuit = q.didPlayerQuit;
    AppEventManager::SendAppEventLevelFail(3, 1, 800, 0, kGoals);
    EXPECT_EQ(Value(Last("LEVEL_FAILED_M"), "DID_PLAYER_QUIT"), q.sent);
  }
  // Looks at the event from the loop's last pass. The goals were the same in all three passes, so
  // any of them would give 7.
  EXPECT_EQ(Value(Last("LEVEL_FAILED_M"), "LEVEL_OBJECTIVE_LEFT"), "7");
  EXPECT_EQ(Value(Last("LEVEL_FAILED_M"), "GAME_RESULT_NUMBER_OF_STARS"), "<absent>") << "the stars are not sent";
}

// Sending this event also records the use. Each send reports the state before itself and then
// moves the record on, so a second send for the same use would shift the count and the previous
// type of all later ones.
TEST_F(CatalogueTest, ItemUsesChainTheTypeUsedRightBefore) {
  AppEventManager::m_TempBox.InitGamePlay();
  AppEventManager::SendAppEventInGameItemUsed(3, 2, BoosterType::Hammer, 20, 11, kGoals);
  // First use in the level: nothing came before, so the type is "NONE" and the count 0, although
  // the hammer is being used right now.
  EXPECT_EQ(Value(Last("ITEM_INGAME_USED_M"), "ITEM_TYPE_USED_RIGHT_BEFORE"), "NONE");
  EXPECT_EQ(Value(Last("ITEM_INGAME_USED_M"), "NUMBER_OF_ITEMS_ALREADY_USED"), "0");
  AppEventManager::SendAppEventInGameItemUsed(3, 1, BoosterType::VBomb, 20, 10, kGoals);
  // The second send finds the hammer left by the first, with a count of 1. Its own bomb is not in
  // that count yet and appears only in the total of 2 checked at the end.
  EXPECT_EQ(Value(Last("ITEM_INGAME_USED_M"), "ITEM_TYPE_USED_RIGHT_BEFORE"), "Hammer");
  EXPECT_EQ(Value(Last("ITEM_INGAME_USED_M"), "NUMBER_OF_ITEMS_ALREADY_USED"), "1");
  EXPECT_EQ(Value(Last("ITEM_INGAME_USED_M"), "ITEM_TYPE"), "V Bomb");
  EXPECT_EQ(AppEventManager::m_TempBox.TotalSpendInGameItemsCount, 2);
}

TEST_F(CatalogueTest, MovePackAndCoinTexts) {
  auto& box = AppEventManager::m_TempBox;
  box.InitGamePlay();
  // Must come after InitGamePlay, which clears the flag. With the flag set, the purchase is
  // reported as made on the game-over screen.
  box.isPurchaseInGameOver = true;
  // One hammer and two move packs, so the two counts differ: the expected purchase count of 2
  // matches the Move5 entries, and the expected 1 for items already spent matches the hammer
  // alone. With equal numbers, a mix-up of the two would go unnoticed.
  box.listUsedBoosterOrder = {BoosterType::Hammer, BoosterType::Move5, BoosterType::Move5};
  AppEventManager::SendAppEventMovePackPurchased(BoosterType::Move5, 3, 900, 1, 1000, 100, kGoals);
  const Params p = Last("MOVE_PACK_PURCHASED_M");
  // The text is put together from the pack's number of moves and the price argument: Move5 and 900
  // here, Move1 and 300 further down. The word stays "Moves" even for a single one.
  EXPECT_EQ(Value(p, "SPECIFIC_TYPE"), "5 Moves for 900 Coins");
  EXPECT_EQ(Value(p, "PURCHASE_COUNT_INCLUDING_THIS"), "2");
  EXPECT_EQ(Value(p, "COUNT_ALREADY_SPENT_INGAME_ITEM"), "1");
  EXPECT_EQ(Value(p, "THROUGH_WHERE"), "Game Over Screen - Only 1 left");
  box.InitGamePlay();
  EXPECT_FALSE(box.isPurchaseInGameOver) << "the game-over flag does not outlive its level";
  // Sent with the flag cleared, so the same builder now names the in-game icon as the place of
  // purchase.
  AppEventManager::SendAppEventMovePackPurchased(BoosterType::Move1, 4, 300, 0, 1000, 700, kGoals);
  EXPECT_EQ(Value(Last("MOVE_PACK_PURCHASED_M"), "THROUGH_WHERE"), "Ingame Icon");
  EXPECT_EQ(Value(Last("MOVE_PACK_PURCHASED_M"), "SPECIFIC_TYPE"), "1 Moves for 300 Coins");

  AppEventManager::SendAppEventCoinConsumed(90, 3, 100, 10, oak::CoinCategory::Move, "Move+ Pack : 5 Moves", 6);
  // The builder adds its last argument in brackets after the text it was given, so the 6 becomes "
  // (6)". The category comes from the enum and has a text of its own, "Move+".
  EXPECT_EQ(Value(Last("COIN_CONSUMED_M"), "SPECIFIC_TYPE"), "Move+ Pack : 5 Moves (6)");
  EXPECT_EQ(Value(Last("COIN_CONSUMED_M"), "CATEGORY"), "Move+");
  // Only the 90 coins of the event just sent are in the total. The 300 coins of the move pack sent
  // since InitGamePlay are not, so reporting a pack does not count its price as spent.
  EXPECT_EQ(box.TotalSpentCoin, 90);
  AppEventManager::SendAppEventHeartEarned(1, oak::ItemEarnedBy::Timed_Replenish__x__While_Gone);
  // The sent text follows the enumerator's name: a single underscore stands for a space and
  // "__x__" for " : ". Renaming the enumerator may therefore change what is sent.
  EXPECT_EQ(Value(Last("HEART_EARNED"), "EARNED_BY"), "Timed Replenish : While Gone");
}

}  // namespace
}  // namespace oaktest
