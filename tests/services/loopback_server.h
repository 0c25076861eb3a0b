// A cpp-httplib server on 127.0.0.1 and a free port, run on its own thread for one test.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class LoopbackServer {
 public:
  LoopbackServer() {
    port_ = server.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() { Stop(); }
  void Stop() {
    if (!thread_.joinable()) return;
    releasing = true;
    server.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

  httplib::Server server;
  // Set when the server stops: handlers that stall on purpose return.
  std::atomic<bool> releasing{false};

 private:
  int port_ = 0;
  std::thread thread_;
};
