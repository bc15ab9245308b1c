#include "online/net_request_ab_test.h"

#include "data/server_data_table.h"
#include "engine/platform/obscured_prefs.h"
#include "online/game_server.h"

namespace oak {

namespace {

bool IsGroupB(const std::optional<nlohmann::json>& reply) {
  if (!reply || !reply->is_object()) return false;
  auto info = reply->find("abtest_info");
  if (info == reply->end()) {
    // Replies put their payload under "data" too.
    auto data = reply->find("data");
    if (data == reply->end() || !data->is_object()) return false;
    info = data->find("abtest_info");
    if (info == data->end()) return false;
  }
  if (!info->is_object()) return false;
  auto text = [&](const char* key) -> std::string {
    auto it = info->find(key);
    if (it == info->end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
  };
  return text("abtest_name") == "UI_US" && text("abtest_on") == "1" && text("abtest_type") == "b";
}

}  // namespace

bool NetRequestABTest::Request(std::function<void(std::optional<nlohmann::json>)> callback) {
  return GameServer::Post(kPath, {}, [callback = std::move(callback)](std::optional<nlohmann::json> reply) {
    bool b = IsGroupB(reply);
    engine::ObscuredPrefs::SetInt(kGroupKey, b ? 2 : 1);
    if (b) {
      if (auto* t = ServerDataTable::Instance()) t->ABTestGroup = 1;
    }
    if (callback) callback(std::move(reply));
  });
}

}  // namespace oak
