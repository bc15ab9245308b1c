#include "online/net_request_resume.h"

#include "data/player_data_manager.h"
#include "engine/core/engine.h"
#include "online/req_packets.h"
#include "online/res_packets.h"
#include "online/web_command.h"

namespace oak {

namespace {

engine::Event<int64_t>& UserIdEvent() {
  static engine::Event<int64_t> e = [] {
    engine::Engine::AddResetHook([] { UserIdEvent().Clear(); });
    return engine::Event<int64_t>();
  }();
  return e;
}

// One handler for every resume: made at the first request and reused.
const WebCommand<ResPacketResume>::NetReqCompleteHandler& Handler() {
  static const WebCommand<ResPacketResume>::NetReqCompleteHandler h = [](std::optional<ResPacketResume> res) {
    // An error status is not the server's word on the id, whatever its body holds.
    if (!res || res->HttpFailed() || !res->data || res->data->uid == 0) return;
    PlayerDataManager::SetUserID(res->data->uid);
    UserIdEvent().Invoke(res->data->uid);
  };
  return h;
}

}  // namespace

engine::Event<int64_t>& NetRequestResume::OnUserId() { return UserIdEvent(); }

void NetRequestResume::Request() {
  NetworkManager::PushWebCommand(WebCommand<ResPacketResume>::MakeForm(kPath, ReqPacketBase(), Handler()));
}

}  // namespace oak
