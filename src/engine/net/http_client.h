// One blocking HTTP(S) exchange over libcurl, for worker threads only.
// Bounded in time and size; cancellable; follows a few redirects to http(s) only.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

struct HttpRequest {
  std::string url;
  std::string method = "GET";  // or "POST"
  std::string body;
  std::vector<std::string> headers;  // "Name: value"
  double timeoutSeconds = 10;
  size_t maxBytes = 1 << 20;
  const std::atomic<bool>* cancel = nullptr;  // set: the exchange stops soon
};

struct HttpResponse {
  bool ok = false;  // a complete answer arrived (any status)
  long status = 0;
  std::string body;
  std::string etag;
  std::string error;  // why not ok
  bool tooLarge = false;
};

HttpResponse HttpPerform(const HttpRequest& request);

}  // namespace eng
