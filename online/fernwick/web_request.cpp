/*
 * Posts a JSON text and hands the engine's reply back as a plain result; WebRequest::Post only
 * forwards to FeaturePost::Post. Both coroutines take their arguments by value, so the data stays
 * alive across the wait.
 */
#include "online/fernwick/web_request.h"

#include "engine/platform/http.h"

namespace oak::FernWick::Network {

engine::Task<ResponsePost> FeaturePost::Post(std::string address, std::string json, Headers headers) {
  if (json.empty()) json = "{}";
  engine::HttpRequest request = engine::HttpRequest::PostRaw(std::move(address), std::move(json));
  for (auto& [name, value] : headers) {
    // Moving the strings out is fine because the list is this coroutine's own.
    if (!name.empty() && !value.empty()) request.SetHeader(std::move(name), std::move(value));
  }
  engine::HttpResponse reply = co_await engine::HttpClient::Fetch(std::move(request));
  ResponsePost out;
  out.Success = reply.ok();
  out.ResponseCode = reply.status;
  out.Text = std::move(reply.body);
  co_return out;
}

engine::Task<ResponsePost> WebRequest::Post(std::string address, std::string json, Headers headers) {
  ResponsePost r = co_await FeaturePost::Post(std::move(address), std::move(json), std::move(headers));
  co_return r;
}

}  // namespace oak::FernWick::Network
