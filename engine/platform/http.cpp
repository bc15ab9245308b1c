/*
 * Sends HTTP requests without blocking, by driving libcurl's multi interface from a poll call.
 * Send prepares a transfer and puts it on the live list; Poll moves the transfers forward, settles
 * those that ended and runs their callbacks; Fetch wraps the same path as an awaitable task. Setup
 * failures and aborts are only noted when they happen and are reported by the next Poll. The
 * client's lists own the transfers, while a handle has a weak reference and reads a dropped
 * transfer as done. Transfer fields are changed without a lock, so sending, polling and handle
 * calls belong on one thread.
 */
#include "engine/platform/http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/gzip.h"
#include "engine/render/texture_2d.h"

namespace engine {

namespace detail {
// One request from Send until its callback has run. The curl handle keeps raw pointers into this
// object (itself, errorText, the request body), so it must not move while `easy` exists; Send
// therefore allocates it on the heap and shares the pointer.
struct HttpTransfer {
  HttpRequest request;
  HttpResponse response;
  HttpClient::Callback onDone;
  CallbackOwner owner;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  std::string contentEncoding;
  // -1 means no usable length was announced.
  long long contentLength = -1;
  std::string setupError;  // refused before it was sent
  bool tooLarge = false;
  // Set through a handle and acted on in Poll, so a transfer is never torn down in the middle of a
  // curl callback.
  bool abortRequested = false;
  bool inMulti = false;
  bool done = false;
};
}  // namespace detail

using detail::HttpTransfer;

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values, which a plain char can hold; hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Header lines arrive from curl with their CR LF still attached, so the back is trimmed of those
  // too.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return std::string(s);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The address without its query, for log lines: queries may carry ids.
std::string LoggedUrl(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// libcurl, loaded when the first request or address check needs it: an offline run (the default)
// never loads it, nor the dozens of libraries it brings. The header gives the types only.
struct CurlApi {
  bool loaded = false;
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;
  CURLM* (*multiInit)() = nullptr;
  CURLMcode (*multiCleanup)(CURLM*) = nullptr;
  CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
  CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
  CURLU* (*url)() = nullptr;
  CURLUcode (*urlSet)(CURLU*, CURLUPart, const char*, unsigned int) = nullptr;
  CURLUcode (*urlGet)(const CURLU*, CURLUPart, char**, unsigned int) = nullptr;
  void (*urlCleanup)(CURLU*) = nullptr;
  void (*free)(void*) = nullptr;
};

// The library's run-time names: the OpenSSL build Debian's libcurl4 installs, then the GnuTLS one.
constexpr const char* kCurlLibraries[] = {"libcurl.so.4", "libcurl-gnutls.so.4"};

// Takes the first library name that opens and fills the table from it. The library is left open
// for the rest of the process because the table points into it. Null when no library opens or a
// symbol is absent.
const CurlApi* LoadCurl() {
  void* lib = nullptr;
  std::string why;
  for (const char* name : kCurlLibraries) {
    lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (lib) break;
    if (const char* e = dlerror()) why = e;
  }
  if (!lib) {
    Log::Error("[Http] the HTTP client's library (libcurl.so.4, Debian package libcurl4) could not be loaded: " + why +
               "; every request fails");
    return nullptr;
  }
  static CurlApi api;
  bool all = true;
  // The field's own type gives the cast, so a pointer declared with the wrong signature would
  // still bind without complaint. An absent symbol does not stop the run, so one start logs all
  // the absent names.
  auto bind = [&](auto& fn, const char* symbol) {
    void* f = dlsym(lib, symbol);
    if (!f) {
      Log::Error(std::string("[Http] libcurl has no ") + symbol + "; every request fails");
      all = false;
    }
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(f);
  };
  bind(api.globalInit, "curl_global_init");
  bind(api.easyInit, "curl_easy_init");
  bind(api.easySetopt, "curl_easy_setopt");
  bind(api.easyGetinfo, "curl_easy_getinfo");
  bind(api.easyCleanup, "curl_easy_cleanup");
  bind(api.easyStrerror, "curl_easy_strerror");
  bind(api.slistAppend, "curl_slist_append");
  bind(api.slistFreeAll, "curl_slist_free_all");
  bind(api.multiInit, "curl_multi_init");
  bind(api.multiCleanup, "curl_multi_cleanup");
  bind(api.multiAddHandle, "curl_multi_add_handle");
  bind(api.multiRemoveHandle, "curl_multi_remove_handle");
  bind(api.multiPerform, "curl_multi_perform");
  bind(api.multiInfoRead, "curl_multi_info_read");
  bind(api.url, "curl_url");
  bind(api.urlSet, "curl_url_set");
  bind(api.urlGet, "curl_url_get");
  bind(api.urlCleanup, "curl_url_cleanup");
  bind(api.free, "curl_free");
  if (!all) return nullptr;
  // Must come before other libcurl calls. It is not thread-safe in older libcurl builds, and the
  // call_once in Curl() keeps it to a single run.
  api.globalInit(CURL_GLOBAL_DEFAULT);
  api.loaded = true;
  return &api;
}

// libcurl loaded and started once; none (logged once) when it is missing.
const CurlApi* Curl() {
  // A failed load is remembered as well: `api` stays null and later calls neither retry nor log
  // again.
  static std::once_flag once;
  static const CurlApi* api = nullptr;
  std::call_once(once, [] { api = LoadCurl(); });
  return api;
}

// Collects the reply body as it arrives. The cap is tested before the append, so with a cap of
// 1000 and 900 bytes held, a piece of 200 is dropped whole. `tooLarge` lets Complete tell this
// stop from other write errors.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  size_t n = size * count;
  if (t->response.body.size() + n > t->request.limits.maxReplyBytes) {
    t->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  t->response.body.append(data, n);
  return n;
}

// Gets one header line per call, including the status line and the blank line that closes the
// head. It has to return the full count even for lines it ignores, since any other number makes
// curl end the transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<HttpTransfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new reply head (after an interim one): forget what the earlier head said.
    t->contentEncoding.clear();
    t->response.contentType.clear();
    t->response.contentRange.clear();
    t->contentLength = -1;
    return n;
  }
  auto colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string_view name = line.substr(0, colon);
  if (EqualsNoCase(name, "Content-Encoding")) {
    // Lowercased here so that End and Complete can compare it exactly.
    t->contentEncoding = Lower(Trim(line.substr(colon + 1)));
  } else if (EqualsNoCase(name, "Content-Type")) {
    t->response.contentType = Trim(line.substr(colon + 1));
  } else if (EqualsNoCase(name, "Content-Range")) {
    t->response.contentRange = Trim(line.substr(colon + 1));
  } else if (EqualsNoCase(name, "Content-Length")) {
    const std::string v = Trim(line.substr(colon + 1));
    char* end = nullptr;
    const long long len = std::strtoll(v.c_str(), &end, 10);
    // Only a whole non-negative number counts: "1234" gives 1234, while "12x", "-5" and an empty
    // value give -1.
    t->contentLength = !v.empty() && end && *end == '\0' && len >= 0 ? len : -1;
  }
  return n;
}

// Whole milliseconds, at least 1, because curl reads 0 as "use the default" rather than "at once".
// 0.25 gives 250 and 0.0004 gives 1.
long Millis(double seconds) { return std::max(1L, static_cast<long>(seconds * 1000.0)); }

// Sets the transfer up; the reason when that failed.
std::string Prepare(const CurlApi& api, HttpTransfer& t) {
  const HttpRequest& r = t.request;
  if (r.method != "GET" && r.method != "POST") return "unsupported method " + r.method;
  t.easy = api.easyInit();
  if (!t.easy) return "curl could not make a request";
  CURL* e = t.easy;
  bool ok = true;
  // After the first failure the remaining options are skipped and `ok` stays false. The value goes
  // through a variadic call, so its type must be exactly what the option expects: long, curl_off_t
  // or a pointer. This is why the literals below carry an L.
  auto set = [&](CURLoption o, auto v) { ok = ok && api.easySetopt(e, o, v) == CURLE_OK; };
  set(CURLOPT_PRIVATE, static_cast<void*>(&t));
  set(CURLOPT_ERRORBUFFER, t.errorText);
  set(CURLOPT_URL, r.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_CONNECTTIMEOUT_MS, Millis(r.limits.connectTimeoutSeconds));
  set(CURLOPT_TIMEOUT_MS, Millis(r.limits.timeoutSeconds));
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.limits.maxReplyBytes));
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
  set(CURLOPT_HEADERFUNCTION, &OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
  set(CURLOPT_USERAGENT, "Oakenfield/" OAK_VERSION);
  // curl keeps the pointer to the body instead of copying it, so request.body must stay unchanged
  // until Release. The explicit size lets a body contain zero bytes.
  if (r.method == "POST") {
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    set(CURLOPT_POSTFIELDS, r.body.c_str());
  } else {
    set(CURLOPT_HTTPGET, 1L);
  }
  for (const auto& [name, value] : r.headers) {
    std::string line = name;
    line += ": ";
    line += value;
    // A failed append returns null and leaves the old list intact. Testing `next` first keeps
    // t.headers valid for Release to free.
    curl_slist* next = api.slistAppend(t.headers, line.c_str());
    if (!next) return "out of memory for headers";
    t.headers = next;
  }
  // An empty "Expect:" stops curl from waiting for a 100 Continue before a large body.
  t.headers = api.slistAppend(t.headers, "Expect:");
  // A caller's own Accept-Encoding wins. The header is added by hand instead of through curl's
  // decoding option, so the body arrives still compressed and Complete can inflate it under its
  // own cap.
  if (r.acceptGzip && r.Header("Accept-Encoding").empty()) {
    t.headers = api.slistAppend(t.headers, "Accept-Encoding: gzip");
  }
  set(CURLOPT_HTTPHEADER, t.headers);
  if (!ok) return "the request could not be set up";
  return {};
}

// Frees the curl side of a transfer and leaves its response readable. The order matters: the
// handle leaves the multi before it is cleaned up, and the header list goes last because the
// handle refers to it. The fields are nulled, so a second call does nothing.
void Release(HttpTransfer& t, CURLM* multi) {
  // Handles exist only once libcurl is loaded.
  const CurlApi* api = t.easy || t.headers ? Curl() : nullptr;
  if (t.easy && api) {
    if (t.inMulti && multi) api->multiRemoveHandle(multi, t.easy);
    api->easyCleanup(t.easy);
  }
  t.easy = nullptr;
  t.inMulti = false;
  if (t.headers && api) api->slistFreeAll(t.headers);
  t.headers = nullptr;
}

// Records the final outcome. A body that did not finish survives only if the request asked for it
// and it is not encoded, since a piece of a gzip stream would be no use as partial content.
void End(HttpTransfer& t, HttpState state, std::string error) {
  t.done = true;
  t.response.state = state;
  t.response.error = std::move(error);
  const bool keep = t.request.keepPartialBody && (t.contentEncoding.empty() || t.contentEncoding == "identity");
  if (state != HttpState::Finished && !keep) t.response.body.clear();
}

// Turns curl's result into a final state. The status is read first so that failures carry it too;
// it stays 0 when no reply came. An HTTP error such as 404 is still CURLE_OK here and ends as
// Finished, so callers must look at the status.
void Complete(const CurlApi& api, HttpTransfer& t, CURLcode rc) {
  long status = 0;
  api.easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = status;
  if (rc == CURLE_OK) {
    if (!t.contentEncoding.empty() && t.contentEncoding != "identity") {
      if (t.contentEncoding != "gzip") {
        End(t, HttpState::Error, "unsupported reply encoding " + t.contentEncoding);
        return;
      }
      std::string why;
      // maxReplyBytes has already limited the compressed bytes; this second cap limits what they
      // expand to.
      auto inflated = Gzip::Inflate(t.response.body, t.request.limits.maxInflatedBytes, &why);
      if (!inflated) {
        End(t, HttpState::Error, "gzip reply could not be read: " + why);
        return;
      }
      t.response.body = std::move(*inflated);
    }
    End(t, HttpState::Finished, {});
    return;
  }
  if (rc == CURLE_OPERATION_TIMEDOUT) {
    // The connect time stays 0 until a connection is made, which separates a server that was never
    // reached from one that was slow to answer.
    curl_off_t connected = 0;
    api.easyGetinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connected);
    End(t, connected > 0 ? HttpState::TimedOut : HttpState::ConnectionTimedOut, "timed out");
    return;
  }
  // Has to precede the general case: a stop by OnBody comes back as a plain write error, whose
  // text would hide the real reason.
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    End(t, HttpState::Error, "reply larger than " + std::to_string(t.request.limits.maxReplyBytes) + " bytes");
    return;
  }
  // curl does not fill the error buffer for every failure, so the generic text for the code stands
  // in.
  std::string text = t.errorText[0] ? std::string(t.errorText) : std::string(api.easyStrerror(rc));
  End(t, HttpState::Error, text);
}

}  // namespace

const char* HttpStateName(HttpState state) {
  switch (state) {
    case HttpState::InProgress: return "in progress";
    case HttpState::Finished: return "finished";
    case HttpState::ConnectionTimedOut: return "connection timed out";
    case HttpState::TimedOut: return "timed out";
    case HttpState::Aborted: return "aborted";
    case HttpState::Error: return "error";
  }
  return "unknown";
}

HttpRequest HttpRequest::Get(std::string url) {
  HttpRequest r;
  r.url = std::move(url);
  return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const HttpFields& fields) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = EncodeForm(fields);
  r.SetHeader("Content-Type", "application/x-www-form-urlencoded");
  return r;
}

HttpRequest HttpRequest::PostRaw(std::string url, std::string body, std::string contentType) {
  HttpRequest r;
  r.method = "POST";
  r.url = std::move(url);
  r.body = std::move(body);
  r.SetHeader("Content-Type", std::move(contentType));
  return r;
}

// Names match without regard to case, so setting "content-type" replaces the value of an existing
// "Content-Type", which keeps its spelling and place.
void HttpRequest::SetHeader(std::string name, std::string value) {
  for (auto& [n, v] : headers) {
    if (EqualsNoCase(n, name)) {
      v = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

// An absent header and one with an empty value both give an empty string.
std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (EqualsNoCase(n, name)) return v;
  }
  return {};
}

// Percent-encodes names and values byte by byte, with a space as %20 and not "+". The pair q and
// "a b&c" becomes q=a%20b%26c: '&' is 0x26, so its digits are kHex[2] and kHex[6].
std::string EncodeForm(const HttpFields& fields) {
  static const char* kHex = "0123456789ABCDEF";
  auto escape = [](std::string& out, std::string_view s) {
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
        out.push_back(static_cast<char>(c));
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
    }
  };
  std::string out;
  for (const auto& [name, value] : fields) {
    // A pair writes at least its '=', so `out` is empty only before the first one, even when names
    // are empty.
    if (!out.empty()) out.push_back('&');
    escape(out, name);
    out.push_back('=');
    escape(out, value);
  }
  return out;
}

Texture2D DecodePicture(const HttpResponse& response) {
  if (!response.ok() || response.body.empty()) return {};
  return Texture2D::Decode(reinterpret_cast<const uint8_t*>(response.body.data()), response.body.size());
}

// The host in lower case, without the port, as curl's own URL parser sees it. Empty when the
// address does not parse or libcurl cannot be loaded.
std::string UrlHost(std::string_view url) {
  const CurlApi* api = Curl();
  CURLU* u = api ? api->url() : nullptr;
  if (!u) return {};
  std::string host;
  // curl needs a terminated string, which a view does not promise.
  std::string text(url);
  if (api->urlSet(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
    char* h = nullptr;
    if (api->urlGet(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) host = Lower(h);
    api->free(h);
  }
  api->urlCleanup(u);
  return host;
}

bool IsSecureOrLocalUrl(std::string_view url) {
  std::string host = UrlHost(url);
  if (host.empty()) return false;
  std::string lower = Lower(std::string(url.substr(0, 8)));
  if (lower.starts_with("https://")) return true;
  if (!lower.starts_with("http://")) return false;
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// A transfer the client has already dropped counts as done.
bool HttpHandle::IsDone() const {
  auto t = transfer_.lock();
  return !t || t->done;
}

// Only leaves a request for the next Poll, which then reports Aborted to the callback. If curl
// finishes the transfer in that same Poll, the finished result wins.
void HttpHandle::Abort() {
  if (auto t = transfer_.lock(); t && !t->done) t->abortRequested = true;
}

// For a gzip reply still in flight this counts compressed bytes, the same measure as
// ExpectedBytes, so the two can be compared for progress.
size_t HttpHandle::BytesReceived() const {
  auto t = transfer_.lock();
  return t ? t->response.body.size() : 0;
}

long long HttpHandle::ExpectedBytes() const {
  auto t = transfer_.lock();
  return t ? t->contentLength : -1;
}

struct HttpClient::Impl {
  CURLM* multi = nullptr;  // made by the first request
  bool multiFailed = false;
  std::vector<std::shared_ptr<HttpTransfer>> live;
  std::vector<std::shared_ptr<HttpTransfer>> ended;  // reused by every poll
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

// The transfers go first, because their easy handles must leave the multi before it is cleaned up.
HttpClient::~HttpClient() {
  AbortAll();
  if (impl_->multi)
    if (const CurlApi* api = Curl()) api->multiCleanup(impl_->multi);
}

bool HttpLibraryLoaded() {
  for (const char* name : kCurlLibraries) {
    // RTLD_NOLOAD only finds a library that is already in the process, but a hit still adds a
    // reference, which dlclose gives back.
    if (void* lib = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(lib);
      return true;
    }
  }
  return false;
}

HttpClient* HttpClient::Current() {
  Engine* e = Engine::Current();
  return e ? &e->http() : nullptr;
}

// Never runs the callback itself. A request that could not be set up still joins the live list, so
// its caller hears of the failure from Poll, as with any other error.
HttpHandle HttpClient::Send(HttpRequest request, Callback onDone, CallbackOwner owner) {
  auto t = std::make_shared<HttpTransfer>();
  t->request = std::move(request);
  t->onDone = std::move(onDone);
  t->owner = std::move(owner);
  // The first request loads and starts libcurl.
  const CurlApi* api = Curl();
  // `multiFailed` makes a failed start final, so the error is logged once and not per request.
  if (api && !impl_->multi && !impl_->multiFailed) {
    impl_->multi = api->multiInit();
    impl_->multiFailed = !impl_->multi;
    if (!impl_->multi) Log::Error("[Http] curl could not start; every request will fail");
  }
  t->setupError = !api           ? "the HTTP client's library is not installed"
                  : impl_->multi ? Prepare(*api, *t)
                                 : "curl did not start";
  if (t->setupError.empty()) {
    if (api->multiAddHandle(impl_->multi, t->easy) == CURLM_OK) {
      t->inMulti = true;
    } else {
      t->setupError = "the request could not be queued";
    }
  }
  impl_->live.push_back(t);
  return HttpHandle(t);
}

// One step for all live transfers: let curl work, collect what it finished, settle refused and
// aborted requests, then run the callbacks. Does not wait for the network.
void HttpClient::Poll() {
  if (impl_->live.empty()) return;
  if (const CurlApi* api = impl_->multi ? Curl() : nullptr) {
    int running = 0;
    api->multiPerform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = api->multiInfoRead(impl_->multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      void* user = nullptr;
      // The private pointer set in Prepare leads from curl's handle back to its transfer.
      api->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &user);
      if (auto* t = static_cast<HttpTransfer*>(user); t && !t->done) Complete(*api, *t, msg->data.result);
    }
  }
  auto& ended = impl_->ended;
  ended.clear();
  // The `done` tests keep the first outcome: curl's result, then a setup error, then an abort.
  for (auto& t : impl_->live) {
    if (!t->done && !t->setupError.empty()) End(*t, HttpState::Error, t->setupError);
    if (!t->done && t->abortRequested) End(*t, HttpState::Aborted, "aborted");
    if (t->done) ended.push_back(t);
  }
  if (ended.empty()) return;
  // Removed before any callback runs, so inFlight() no longer counts them and an AbortAll made by
  // a callback cannot touch them.
  std::erase_if(impl_->live, [](const std::shared_ptr<HttpTransfer>& t) { return t->done; });
  // Callbacks may send new requests or abort others; they see this poll's list already settled.
  std::vector<std::shared_ptr<HttpTransfer>> batch;
  // The loop owns its list, so a callback that polls again may refill impl_->ended without
  // disturbing it. The shared pointers also keep each response alive while its callback reads it.
  batch.swap(ended);
  for (auto& t : batch) {
    Release(*t, impl_->multi);
    const HttpResponse& r = t->response;
    if (r.state != HttpState::Finished) {
      Log::Warning("[Http] " + t->request.method + " " + LoggedUrl(t->request.url) + ": " + HttpStateName(r.state) +
                   " (" + r.error + ")");
    }
    // The callback is skipped when its owner is gone, but the transfer has been released and any
    // failure logged by then.
    if (t->onDone && t->owner.Alive()) SafeCall("Http", [&] { t->onDone(r); });
  }
  batch.clear();
  // If a nested poll left entries in `ended`, they stay and this buffer is let go instead.
  if (ended.empty()) ended.swap(batch);  // keep the capacity for the next poll
}

// Ends the live transfers at once, without waiting for Poll and without running their callbacks.
// The list is emptied first, and handles read these transfers as done afterwards.
void HttpClient::AbortAll() {
  auto live = std::move(impl_->live);
  impl_->live.clear();
  for (auto& t : live) {
    t->done = true;
    t->response.state = HttpState::Aborted;
    Release(*t, impl_->multi);
  }
}

// Includes refused requests that are waiting for the next Poll to report them.
size_t HttpClient::inFlight() const { return impl_->live.size(); }

namespace {
// Aborts the request when the awaiting task's frame goes (a stopped task) before it ended.
struct AbortOnExit {
  HttpHandle handle;
  ~AbortOnExit() { handle.Abort(); }
};
// Shared by the callback and the task's frame. A stopped task destroys its frame first, and the
// Aborted reply that Poll delivers later still needs somewhere to go.
struct FetchSlot {
  std::optional<HttpResponse> response;
};
}  // namespace

// Sends through the current engine's client and suspends until the callback has filled the slot.
// Failures come back as a response with an error state, including when no engine is running.
Task<HttpResponse> HttpClient::Fetch(HttpRequest request) {
  HttpClient* client = Current();
  if (!client) {
    HttpResponse r;
    r.state = HttpState::Error;
    r.error = "no running engine";
    co_return r;
  }
  auto slot = std::make_shared<FetchSlot>();
  // On a normal end the guard's abort has no effect, because the transfer is already done.
  AbortOnExit guard{client->Send(std::move(request), [slot](const HttpResponse& r) { slot->response = r; })};
  std::function<bool()> ended = [slot] { return slot->response.has_value(); };
  co_await Until(ended);
  HttpResponse out = std::move(*slot->response);
  co_return out;
}

}  // namespace engine
