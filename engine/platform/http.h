#pragma once
// The engine's web requests: libcurl's multi interface, polled once a frame on the main thread
// by the engine's platform-events phase (the game starts no thread per request). Every request
// ends in one of the states below and its callback then runs inside a poll, on the main thread,
// unless its owner is gone by then.
//
// Outside input is bounded: every request has a connect and an overall time-out, a cap on the
// bytes received and, for a gzip-encoded reply, a cap on the inflated size. TLS peers are always
// verified, only http and https are spoken, redirects are not followed and "Expect:
// 100-continue" is never sent.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/callback_owner.h"
#include "engine/task/task.h"

namespace engine {

class Texture2D;

enum class HttpState { InProgress = 0, Finished = 1, ConnectionTimedOut = 2, TimedOut = 3, Aborted = 4, Error = 5 };
const char* HttpStateName(HttpState state);

struct HttpLimits {
  double connectTimeoutSeconds = 10.0;
  double timeoutSeconds = 30.0;         // the whole exchange, connection included
  size_t maxReplyBytes = 8u << 20;      // bytes on the wire
  size_t maxInflatedBytes = 32u << 20;  // after gzip decoding
};

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  HttpFields headers;      // in order; SetHeader replaces by name
  std::string body;        // POST only
  bool acceptGzip = true;  // asks for gzip; an encoded reply is inflated under the cap
  // A transfer cut off keeps the bytes it received (for a download resumed with a Range); only
  // for replies that are not gzip-encoded.
  bool keepPartialBody = false;
  HttpLimits limits;

  static HttpRequest Get(std::string url);
  // URL-encoded form fields, in the order given; an empty value is sent empty.
  static HttpRequest PostForm(std::string url, const HttpFields& fields);
  // A raw body: Content-Type as given, Content-Length the body's byte count.
  static HttpRequest PostRaw(std::string url, std::string body, std::string contentType = "application/json");

  // Sets a header, replacing an earlier one of the same name (names compare case-blind).
  void SetHeader(std::string name, std::string value);
  std::string Header(std::string_view name) const;
};

struct HttpResponse {
  HttpState state = HttpState::InProgress;
  long status = 0;    // the HTTP status; 0 when no reply came
  std::string body;   // kept for any status; empty unless Finished
  std::string error;  // why the request did not finish
  std::string contentType;
  std::string contentRange;  // the reply's Content-Range, "" without one

  bool finished() const { return state == HttpState::Finished; }
  // Finished with a status below 400.
  bool ok() const { return state == HttpState::Finished && status > 0 && status < 400; }
};

// form-urlencoded text of the fields ("a=1&b=x%20y").
std::string EncodeForm(const HttpFields& fields);
// A picture from a finished reply (PNG or JPEG bytes); none for a failed request or other bytes.
Texture2D DecodePicture(const HttpResponse& response);

// Whether tokens and device ids may travel to this address: https anywhere, plain http only to
// this machine (127.0.0.1, ::1, localhost). Anything else, or an unreadable address, is false.
bool IsSecureOrLocalUrl(std::string_view url);
// The address's host in lower case; empty when it cannot be read.
std::string UrlHost(std::string_view url);
// Whether the HTTP client's library (libcurl) is in the process: it is loaded by the first
// request or address check, never at start.
bool HttpLibraryLoaded();

class HttpClient;
namespace detail {
struct HttpTransfer;
}

// A weak handle to a request: reads done once the request ended or its client is gone.
class HttpHandle {
 public:
  HttpHandle() = default;
  bool IsDone() const;
  // Ends the request as Aborted; its callback runs at the next poll. Nothing once done.
  void Abort();
  // Body bytes received so far, and the reply's announced length (-1 while unknown).
  size_t BytesReceived() const;
  long long ExpectedBytes() const;

 private:
  friend class HttpClient;
  explicit HttpHandle(std::weak_ptr<detail::HttpTransfer> t) : transfer_(std::move(t)) {}
  std::weak_ptr<detail::HttpTransfer> transfer_;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  HttpClient();
  // Pending requests end without their callbacks.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The running engine's client; none outside a run.
  static HttpClient* Current();

  // Starts the request. The callback runs once, in a later poll, unless `owner` is gone by then.
  HttpHandle Send(HttpRequest request, Callback onDone, CallbackOwner owner = {});
  // Awaitable form: the task resumes in the frame the request ends. Stopping the task aborts the
  // request. Without a running engine it ends at once as an Error.
  static Task<HttpResponse> Fetch(HttpRequest request);

  // Moves the transfers on and delivers every request that ended.
  void Poll();
  // Ends every request without its callback.
  void AbortAll();
  size_t inFlight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
