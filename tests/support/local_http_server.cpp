/*
 * Gives network tests a peer on the loopback address. One server answers real HTTP and records
 * each request under a mutex, since its threads write while the test reads; the other speaks raw
 * TCP from a single thread and misbehaves in a chosen way. Both take a port picked by the system
 * and join their thread on destruction. The rest makes inputs for such tests: a closed port, a
 * certificate with its key, and a PNG.
 */
#include "tests/support/local_http_server.h"

#include <SDL.h>
#include <SDL_image.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>

namespace oaktest {

namespace {

// A missing key and an empty value both give "", which is why the Has methods exist. With a
// repeated key, one of its values is returned.
std::string Find(const std::multimap<std::string, std::string>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? std::string() : it->second;
}

std::string Decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      // Form encoding writes a space as a plus sign; "a+b%21" becomes "a b!". A percent sign
      // without two hex digits after it is kept as it stands.
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Keeps order and duplicates: "a=1&b&a=x%20y" gives (a, 1), (b, empty), (a, "x y"). Splitting
// comes before decoding, so an encoded & or = stays part of its value.
std::vector<std::pair<std::string, std::string>> SplitForm(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> out;
  while (!body.empty()) {
    auto amp = body.find('&');
    std::string_view part = body.substr(0, amp);
    auto eq = part.find('=');
    if (eq == std::string_view::npos) {
      out.emplace_back(Decode(part), "");
    } else {
      out.emplace_back(Decode(part.substr(0, eq)), Decode(part.substr(eq + 1)));
    }
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  return out;
}

// Returns the listening socket, which the caller must close, or -1 with the port left unset.
int ListenLocal(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname below reads back which it was.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// Reads until the end of a request head (or 2 s, or the peer closing).
void ReadHead(int fd) {
  std::string got;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (got.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // The short poll brings the loop back to its deadline even when the peer sends nothing.
    if (::poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    got.append(buf, static_cast<size_t>(n));
  }
}

void SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error here; SIGPIPE would end the whole test process.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    data.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

// Names are compared with their case, so ask for a header as the client spelled it.
std::string SeenRequest::Header(const std::string& name) const { return Find(headers, name); }
bool SeenRequest::HasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
std::string SeenRequest::Param(const std::string& name) const { return Find(params, name); }
bool SeenRequest::HasParam(const std::string& name) const { return params.find(name) != params.end(); }

LocalHttpServer::LocalHttpServer() {
  // One request per connection: an idle kept-alive connection would hold the server's shutdown
  // for its whole keep-alive time.
  server_.set_keep_alive_max_count(1);
  // The port is bound here and not in Start, so Url is usable before the server runs.
  port_ = server_.bind_to_any_port("127.0.0.1");
  server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
    SeenRequest s;
    s.method = req.method;
    s.path = req.path;
    s.body = req.body;
    for (const auto& [k, v] : req.headers) s.headers.emplace(k, v);
    for (const auto& [k, v] : req.params) s.params.emplace(k, v);
    // The params map sorts by name; the raw body is split again to keep the order in which the
    // fields were sent.
    if (req.get_header_value("Content-Type").starts_with("application/x-www-form-urlencoded")) {
      s.formInOrder = SplitForm(req.body);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(std::move(s));
  });
}

LocalHttpServer::~LocalHttpServer() {
  // Stopping makes the listen call return, without which the join would wait for ever. A server
  // never started has no thread to join.
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::Start() {
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

std::string LocalHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<SeenRequest> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

std::vector<SeenRequest> LocalHttpServer::RequestsTo(const std::string& path) const {
  std::vector<SeenRequest> out;
  // Works on the copy that Requests makes. Taking the mutex here as well would deadlock, as it
  // isn't recursive.
  for (auto& r : Requests()) {
    if (r.path == path) out.push_back(r);
  }
  return out;
}

size_t LocalHttpServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_.size();
}

RawTcpServer::RawTcpServer(Mode mode, std::string payload) : mode_(mode), payload_(std::move(payload)) {
  // The socket and port are set before the thread starts, because Serve reads the socket at once.
  // If listening failed, Serve returns straight away.
  listenFd_ = ListenLocal(port_);
  thread_ = std::thread([this] { Serve(); });
}

RawTcpServer::~RawTcpServer() {
  stop_ = true;
  // Only after the join may the stalled sockets be closed, since until then Serve may still add to
  // them.
  if (thread_.joinable()) thread_.join();
  for (int fd : stalled_) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string RawTcpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void RawTcpServer::Serve() {
  while (!stop_ && listenFd_ >= 0) {
    pollfd p{listenFd_, POLLIN, 0};
    // An idle server wakes every 20 ms to look at the stop flag.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    ++accepted_;
    // Closing a socket with unread input can reset the connection and lose the answer, so the
    // request head is taken in first. Connections are served one by one, so a silent client can
    // hold up the next for about 2 s.
    ReadHead(fd);
    switch (mode_) {
      case Mode::Garbage:
        SendAll(fd, payload_);
        ::close(fd);
        break;
      case Mode::Reset: {
        linger l{1, 0};  // close with RST instead of FIN
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd);
        break;
      }
      // The client stays connected and gets no answer until this server is destroyed.
      case Mode::Stall: stalled_.push_back(fd); break;
      case Mode::CutShortBody:
        // The head promises 100000 bytes; with a shorter payload the client sees the connection
        // end in mid-body.
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
        SendAll(fd, payload_);
        ::close(fd);
        break;
    }
  }
}

int UnusedLocalPort() {
  int port = -1;
  int fd = ListenLocal(port);
  // Once closed, the port has no listener, so connecting to it is refused unless another program
  // takes it. The result is -1 when no socket could be opened.
  if (fd >= 0) ::close(fd);
  return port;
}

bool WriteSelfSignedCertificate(const std::string& certPath, const std::string& keyPath) {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  bool ok = key && cert;
  if (ok) {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    // The certificate is valid for one hour from now.
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // Issuer and subject are the same name, and the key signs its own certificate: that makes it
    // self-signed.
    X509_set_issuer_name(cert, name);
    // X509_sign returns the signature's size, or 0 on failure.
    ok = X509_sign(cert, key, EVP_sha256()) > 0;
  }
  if (ok) {
    FILE* c = std::fopen(certPath.c_str(), "wb");
    FILE* k = std::fopen(keyPath.c_str(), "wb");
    ok = c && k && PEM_write_X509(c, cert) == 1 &&
         PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) std::fclose(c);
    if (k) std::fclose(k);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

std::string MakePng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
  // The memory stream can't grow, so room is made for the raw pixels plus 64 KiB: 10 by 10 gives
  // 65536 + 400 bytes.
  std::string out(64 * 1024 + static_cast<size_t>(width * height * 4), '\0');
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  // The 0 keeps the stream open after saving, because its position then tells how many bytes were
  // written.
  bool ok = rw && IMG_SavePNG_RW(s, rw, 0) == 0;
  Sint64 size = ok ? SDL_RWtell(rw) : 0;
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(s);
  // Cuts off the unused room; a failed save gives an empty string.
  out.resize(static_cast<size_t>(size > 0 ? size : 0));
  return out;
}

}  // namespace oaktest
