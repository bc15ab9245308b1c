#pragma once
// Local servers for the network tests, on 127.0.0.1 with a free port, each serving on its own
// thread (the game itself starts none).
//   LocalHttpServer: cpp-httplib; add handlers through server() before Start(). Every request
//                    it answered is recorded.
//   RawTcpServer:    hostile peers that no HTTP library would play: garbage bytes, a reset
//                    connection, a stall that never answers, a body cut short.
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace oaktest {

struct SeenRequest {
  std::string method;
  std::string path;
  std::string body;
  std::multimap<std::string, std::string> headers;               // httplib's case-blind names
  std::multimap<std::string, std::string> params;                // query and form fields
  std::vector<std::pair<std::string, std::string>> formInOrder;  // the form body as sent

  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
  std::string Param(const std::string& name) const;
  bool HasParam(const std::string& name) const;
};

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  httplib::Server& server() { return server_; }
  // Starts serving; the port is already bound by the constructor.
  void Start();
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path (path starts with "/").
  std::string Url(std::string_view path = "/") const;

  std::vector<SeenRequest> Requests() const;
  std::vector<SeenRequest> RequestsTo(const std::string& path) const;
  size_t RequestCount() const;

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

class RawTcpServer {
 public:
  enum class Mode {
    Garbage,      // answers any request with `payload` and closes
    Reset,        // reads the request and resets the connection
    Stall,        // reads the request and never answers
    CutShortBody  // a 200 head announcing 100000 bytes, `payload`, then closes
  };
  explicit RawTcpServer(Mode mode, std::string payload = {});
  ~RawTcpServer();
  RawTcpServer(const RawTcpServer&) = delete;
  RawTcpServer& operator=(const RawTcpServer&) = delete;
  int port() const { return port_; }
  std::string Url(std::string_view path = "/") const;
  int accepted() const { return accepted_; }

 private:
  void Serve();
  Mode mode_;
  std::string payload_;
  int listenFd_ = -1;
  int port_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> stalled_;
  std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
int UnusedLocalPort();

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files; false on failure.
bool WriteSelfSignedCertificate(const std::string& certPath, const std::string& keyPath);

// The bytes of a small PNG picture of one colour.
std::string MakePng(int width, int height, uint8_t r, uint8_t g, uint8_t b);

}  // namespace oaktest
