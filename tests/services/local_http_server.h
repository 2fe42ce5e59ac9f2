#pragma once
// A real HTTP server on 127.0.0.1 for the web tests, on a free port, running on its own thread
// for the life of the object; and helpers that step the engine while worker threads answer.
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/context.h"

namespace TestSupport {

class LocalHttpServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LocalHttpServer() {
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LocalHttpServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Answers GET `path` with `handler`; the number of requests per path is counted.
  void Get(const std::string& path, Handler handler) {
    server_.Get(path, [this, path, handler](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        ++hits_[path];
      }
      handler(req, res);
    });
  }
  void Post(const std::string& path, Handler handler) {
    server_.Post(path, [this, path, handler](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        ++hits_[path];
      }
      handler(req, res);
    });
  }
  int Hits(const std::string& path) {
    std::lock_guard lock(mutex_);
    return hits_[path];
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, int> hits_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then let go).
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  int port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// Steps 1/60 s frames, letting real time pass between them, until `pred` holds or `wallSeconds`
// of real time are gone. Answers from worker threads need real time; the game clock runs faster.
inline bool PumpUntil(Engine::Context& ctx, const std::function<bool()>& pred, double wallSeconds = 10,
                      std::chrono::microseconds pause = std::chrono::microseconds(500)) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    ctx.Step(1.0 / 60.0);
    std::this_thread::sleep_for(pause);
  }
  return true;
}

}  // namespace TestSupport
