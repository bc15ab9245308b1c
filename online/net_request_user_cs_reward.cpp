#include "online/net_request_user_cs_reward.h"

#include <algorithm>
#include <sstream>

#include "data/item_earned_by.h"
#include "data/player_data_manager.h"
#include "data/server_item_index.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"
#include "online/req_packets.h"
#include "online/web_command.h"

namespace oak {

namespace {

// Enough for years of support gifts; the oldest ids go first.
constexpr size_t kMaxHandled = 500;

std::vector<int> HandledIds() {
  std::vector<int> out;
  std::stringstream in(engine::ObscuredPrefs::GetString(NetRequestUserCSReward::kHandledKey));
  std::string piece;
  while (std::getline(in, piece, ',')) {
    if (piece.empty()) continue;
    try {
      out.push_back(std::stoi(piece));
    } catch (...) {
      // a damaged entry is dropped; the rest of the record stands
    }
  }
  return out;
}

void StoreHandled(std::vector<int> ids) {
  if (ids.size() > kMaxHandled) ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(kMaxHandled));
  std::string text;
  for (int id : ids) {
    if (!text.empty()) text += ',';
    text += std::to_string(id);
  }
  engine::ObscuredPrefs::SetString(NetRequestUserCSReward::kHandledKey, text);
}

}  // namespace

bool NetRequestUserCSReward::Request(std::function<void(std::optional<ResPacketUserCSReward>)> handler,
                                     engine::CallbackOwner owner) {
  return NetworkManager::PushWebCommand(
      WebCommand<ResPacketUserCSReward>::MakeForm(kPathNotices, ReqPacketBase(), std::move(handler), std::move(owner)));
}

void NetRequestUserCSReward::RequestRewarded(int nid) {
  ReqPackageUserCSRewarded req;
  req.nid = std::to_string(nid);
  NetworkManager::PushWebCommand(WebCommand<ResPacketBase>::MakeForm(kPathRead, req, nullptr));
}

bool NetRequestUserCSReward::IsHandled(int nid) {
  auto ids = HandledIds();
  return std::find(ids.begin(), ids.end(), nid) != ids.end();
}

std::vector<PackageDataUserCSRewardData> NetRequestUserCSReward::NoticesToGrant(
    const std::optional<ResPacketUserCSReward>& reply) {
  std::vector<PackageDataUserCSRewardData> out;
  if (!reply || reply->HttpFailed() || reply->error_code != 0 || !reply->data || !reply->data->user_notice) {
    return out;
  }
  for (const auto& n : *reply->data->user_notice) {
    // A notice the server already counts as read was granted through another device or an
    // earlier run; granting it again would pay twice.
    if (n.is_read != 0) {
      engine::Log::Info("[CS reward] notice " + std::to_string(n.nid) + " is read already; skipped");
      continue;
    }
    if (IsHandled(n.nid)) {
      engine::Log::Info("[CS reward] notice " + std::to_string(n.nid) + " was granted before; only marked read again");
      RequestRewarded(n.nid);
      continue;
    }
    out.push_back(n);
  }
  return out;
}

bool NetRequestUserCSReward::GrantNotice(const PackageDataUserCSRewardData& n) {
  if (IsHandled(n.nid)) return false;
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return false;
  // The id goes into the same store as the balances before the grant writes it, so the gift and
  // its record reach the disk together. Recorded whatever the grant says: a refused gift is not
  // tried again at every start.
  auto ids = HandledIds();
  ids.push_back(n.nid);
  StoreHandled(std::move(ids));
  bool granted = p->RewardServerItem(static_cast<ServerItemIndex>(n.item_idx), n.item_count, ItemEarnedBy::CS_Reward,
                                     "CS", "CS", 0, true);
  engine::ObscuredPrefs::Save();
  RequestRewarded(n.nid);
  return granted;
}

engine::Task<> NetRequestUserCSReward::HandleNotices(
    std::optional<ResPacketUserCSReward> reply, std::function<bool()> popupOpen,
    std::function<void(const PackageDataUserCSRewardData&)> showReward) {
  auto notices = NoticesToGrant(reply);
  std::function<bool()> busy = [popupOpen] { return popupOpen && popupOpen(); };
  for (const auto& n : notices) {
    co_await engine::While(busy);
    if (GrantNotice(n) && showReward) showReward(n);
  }
}

}  // namespace oak
