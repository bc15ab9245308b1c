/*
 * Turns a request record into text or form fields and turns a reply back into JSON for the typed
 * commands. Pack fills RequestString, which FormFields later parses again, so Pack has to run
 * first. The two setters store the reply and call UnPack at once, so ResponseCode and
 * IsRetComressed must be set before them.
 */
#include "online/web_command.h"

#include "engine/core/log.h"
#include "engine/platform/gzip.h"

namespace oak {

void WebCommandBase::Pack() {
  reqBase = request_;
  RequestString = request_.dump();
}

void WebCommandBase::SetResponseStringData(std::string text) {
  ResponseStringData = std::move(text);
  UnPack(IsRetComressed);
}

void WebCommandBase::SetResponseByteData(std::string bytes) {
  ResponseByteData = std::move(bytes);
  UnPack(IsRetComressed);
}

std::vector<std::pair<std::string, std::string>> WebCommandBase::FormFields() const {
  std::vector<std::pair<std::string, std::string>> out;
  // Parsing without exceptions gives a discarded value for bad or empty text, which is not an
  // object and so yields no fields.
  auto doc = nlohmann::ordered_json::parse(RequestString, nullptr, false);
  if (!doc.is_object()) return out;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it->is_null()) continue;  // a text never set is not sent at all
    auto text = engine::jsonrec::FormText(*it);
    if (!text) {
      engine::Log::Warning("[Net] " + SubUrl + ": the nested member \"" + it.key() + "\" cannot travel in a form");
      continue;
    }
    out.emplace_back(it.key(), std::move(*text));
  }
  return out;
}

void WebCommandBase::LogUnreadable(const std::string& why) const {
  engine::Log::Warning("[Net] unreadable reply to " + SubUrl + " (status " + std::to_string(ResponseCode) +
                       "): " + why);
}

std::optional<nlohmann::json> WebCommandBase::ReplyJson(bool compressed) {
  if (compressed) {
    if (!ResponseByteData || ResponseByteData->empty()) return std::nullopt;
    std::string why;
    auto text = engine::Gzip::Inflate(*ResponseByteData, kMaxInflatedReply, &why);
    if (!text) {
      LogUnreadable("not a gzip stream (" + why + ")");
      return std::nullopt;
    }
    // The inflated text replaces ResponseStringData, so both kinds of reply share the parse below
    // and UnPack finds the text there for originalJson.
    ResponseStringData = std::move(*text);
  }
  if (!ResponseStringData || ResponseStringData->empty()) {
    if (!compressed) LogUnreadable("empty reply");
    return std::nullopt;
  }
  auto doc = engine::jsonrec::Parse(*ResponseStringData);
  if (!doc) {
    LogUnreadable("not JSON");
    return std::nullopt;
  }
  return doc;
}

}  // namespace oak
