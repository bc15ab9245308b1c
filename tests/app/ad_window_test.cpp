// An advert in front of the lobby: the back key belongs to it. One press closes the advert and
// nothing else; the next press is the lobby's again.
#include <gtest/gtest.h>

#include "data/player_data_manager.h"
#include "shop/ad_network_manager.h"
#include "tests/app/first_hour_fixture.h"

namespace {

class AdWindowTest : public oaktest::FirstHourTest {};

TEST_F(AdWindowTest, OneBackKeyDuringAnAdvertClosesOnlyTheAdvert) {
  StartToLobby();
  oak::AdNetworkManager* ads = oak::AdNetworkManager::Instance();
  oak::PlayerDataManager::Instance()->adsTimer = 0;  // its first interval is over
  ASSERT_TRUE(RunUntil([&] { return ads->ShowInterstitialAd(); }, 10)) << "an interstitial loads and shows";
  RunFrames(5);
  ASSERT_TRUE(ads->isWatchingInterstitialVideo);
  oaktest::Back();
  ASSERT_TRUE(RunUntil([&] { return !ads->isWatchingInterstitialVideo; }, 2)) << "the advert closes";
  RunFrames(30);
  EXPECT_EQ(pm()->CurrentPopupType, oak::PopupType::PopupNone) << "and the lobby asks nothing";
  oaktest::Back();
  EXPECT_TRUE(WaitTop(oak::PopupType::PopupCommonYesNo)) << "the next press is the lobby's quit question";
}

}  // namespace
