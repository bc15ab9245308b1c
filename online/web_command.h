#pragma once
// A game-server command: the request record written as JSON, where it is posted (form fields or
// a JSON body), the reply read into the typed response record, and the callback that gets the
// record, or none when the transport failed or the reply could not be read. Made by one of the
// three factories and pushed at once with NetworkManager::PushWebCommand.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/callback_owner.h"
#include "engine/platform/json_record.h"
#include "online/network_manager.h"

namespace oak {

class WebCommandBase {
 public:
  virtual ~WebCommandBase() = default;

  std::string URL;                 // the full address posted to
  std::string SubUrl;              // the endpoint path, as the catalogue names it
  bool requestBodyJson = false;    // true: RequestString is the raw body; false: form fields
  bool IsRetComressed = false;     // the reply comes as gzip bytes (asked with zip = 1)
  nlohmann::ordered_json reqBase;  // the request record, set by Pack
  std::string RequestString;
  std::optional<std::string> ResponseStringData;
  std::optional<std::string> ResponseByteData;
  long ResponseCode = 0;  // the HTTP status of the reply
  // The callback is skipped when its owner is gone by the time the reply comes.
  engine::CallbackOwner owner;

  virtual void Pack();
  virtual void UnPack(bool compressed) {}
  virtual void Complete() {}

  void SetResponseStringData(std::string text);
  void SetResponseByteData(std::string bytes);

  // The form of RequestString: every member that is not null, as its text, in record order.
  // Nested records cannot travel in a form; they are left out with a log line.
  std::vector<std::pair<std::string, std::string>> FormFields() const;

  // Largest reply text a compressed reply may inflate to.
  static constexpr size_t kMaxInflatedReply = 64u << 20;

 protected:
  // The reply as JSON; none (with the reason logged) when there is no reply data, it is not
  // gzip when compressed, or it is not JSON.
  std::optional<nlohmann::json> ReplyJson(bool compressed);
  void LogUnreadable(const std::string& why) const;

  nlohmann::ordered_json request_;  // written by the factory
};

template <class RES_PACKET>
class WebCommand : public WebCommandBase {
 public:
  using NetReqCompleteHandler = std::function<void(std::optional<RES_PACKET>)>;

  std::optional<RES_PACKET> res;
  NetReqCompleteHandler OnComplete;

  // A form post to NetworkManager::URL + path; the reply is compressed when the request asked.
  template <class REQ>
  static std::shared_ptr<WebCommand> MakeForm(std::string path, const REQ& req, NetReqCompleteHandler onComplete,
                                              engine::CallbackOwner owner = {}) {
    std::string url = NetworkManager::URL() + path;
    auto c = Make(std::move(url), std::move(path), req, std::move(onComplete), std::move(owner));
    c->IsRetComressed = req.zip == 1;
    return c;
  }
  // A JSON-body post to NetworkManager::URL + path.
  template <class REQ>
  static std::shared_ptr<WebCommand> MakeCommand(std::string path, const REQ& req, NetReqCompleteHandler onComplete,
                                                 engine::CallbackOwner owner = {}) {
    std::string url = NetworkManager::URL() + path;
    auto c = Make(std::move(url), std::move(path), req, std::move(onComplete), std::move(owner));
    c->requestBodyJson = true;
    return c;
  }
  // A form post to the editor server: MapToolURL + path + "?is_mobile=m".
  template <class REQ>
  static std::shared_ptr<WebCommand> MakeFormForMapTool(std::string path, const REQ& req,
                                                        NetReqCompleteHandler onComplete,
                                                        engine::CallbackOwner owner = {}) {
    std::string url = NetworkManager::MapToolURL() + path + "?is_mobile=m";
    return Make(std::move(url), std::move(path), req, std::move(onComplete), std::move(owner));
  }

  void UnPack(bool compressed) override {
    res.reset();
    auto doc = ReplyJson(compressed);
    if (!doc) return;
    std::string error;
    auto record = engine::jsonrec::ReadStrict<RES_PACKET>(*doc, &error);
    if (!record) {
      LogUnreadable(error);
      return;
    }
    record->originalJson = *ResponseStringData;
    record->httpStatus = ResponseCode;
    res = std::move(record);
  }

  void Complete() override {
    if (!OnComplete || !owner.Alive()) return;
    auto handler = std::move(OnComplete);  // called at most once
    handler(std::move(res));
  }

 private:
  template <class REQ>
  static std::shared_ptr<WebCommand> Make(std::string url, std::string path, const REQ& req,
                                          NetReqCompleteHandler onComplete, engine::CallbackOwner owner) {
    auto c = std::make_shared<WebCommand>();
    c->URL = std::move(url);
    c->SubUrl = std::move(path);
    c->request_ = engine::jsonrec::Write(req);
    c->OnComplete = std::move(onComplete);
    c->owner = std::move(owner);
    return c;
  }
};

}  // namespace oak
