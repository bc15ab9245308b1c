#pragma once
// The store facade. Only what the shell uses is here so far: the initialisation state and the
// (re)start of the store; the product catalogue and the purchase flow join it with the shop.
#include <functional>

#include "shell/mono_singleton.h"

namespace oak {

class IAPManager : public MonoSingleton<IAPManager> {
 public:
  // Store products, numbered as the store ids are listed.
  enum class StoreProductType {
    None = -1,
    Coin1 = 0,
    Coin2 = 1,
    Coin3 = 2,
    Coin4 = 3,
    Coin5 = 4,
    Coin6 = 5,
    CoinPackage_1 = 6,
    CoinPackage_2 = 7,
    CoinPackage_3 = 8,
    CoinPackage_4 = 9,
    CoinPackage_5 = 10,
    StarterPack = 11,
    PiggyBankStep1 = 12,
    PiggyBankStep2 = 13,
    PiggyBankStep3 = 14,
    SpecialOffer1 = 15,
    SpecialOffer2 = 16,
    SpecialOffer3 = 17,
    SpecialOffer4 = 18,
    HeartCharge2Hour = 19,
    EventEpisodeCoinPack = 20,
    SeasonEventPack1 = 21,
    SeasonEventPack2 = 22,
    SeasonEventPack3 = 23,
    BigSalePack1 = 24,
    BigSalePack2 = 25,
    SeriesPack1 = 26,
    SeriesPack2 = 27,
    SeriesPack3 = 28,
    SeriesPack4 = 29,
    SeriesPack5 = 30,
    SeriesPack6 = 31,
    SeriesPack7 = 32,
    SeriesPack8 = 33,
    SeriesPack9 = 34,
    DontGiveUp = 35,
  };

  bool IsStoreInitialized = false;
  bool IsStoreInitFailed = false;
  bool Initializing = false;

  // Marks the store as initialising and starts it. The store answers through
  // OnStoreInitialized / OnStoreInitializeFailed.
  void Initialize();
  void OnStoreInitialized();
  void OnStoreInitializeFailed();

  // How the store is started; the purchase service installs itself here.
  std::function<void()> startStore;
  int initializeCalls = 0;
};

}  // namespace oak
