#pragma once
// The reward items the server, the shop and the game grant.
namespace oak {

enum class ServerItemIndex : int {
  None = 0,
  Coin = 1,
  BoosterHammer = 7,
  BoosterCandyPack = 8,
  BoosterShuffle = 16,
  BoosterHBomb = 17,
  BoosterVBomb = 18,
  PreBoosterRainbow = 19,
  PreBoosterHBomb = 20,
  PreBoosterSimpleBomb = 21,
  SoftCoin = 22,
  UnlimitHeartHour = 23,
  Heart = 24,
  UnlimitHeartMinute = 25,
  SeasonEventCoin = 26,
  SpinTicket = 27,
  Max = 28,
};

}  // namespace oak
