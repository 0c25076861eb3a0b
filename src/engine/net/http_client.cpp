// libcurl easy interface, one handle per exchange.
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace eng {

namespace {

// Passed to the libcurl callbacks as their user pointer. It borrows both sides, which outlive the
// blocking transfer in HttpPerform.
struct Exchange {
  const HttpRequest* request;
  HttpResponse* response;
};

// Returning fewer bytes than were offered makes libcurl fail the transfer. With maxBytes at
// 1048576 a body of exactly that size is accepted and one more byte aborts; tooLarge then tells
// HttpPerform which error text to give.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const size_t n = size * count;
  if (x->response->body.size() + n > x->request->maxBytes) {
    x->response->tooLarge = true;
    return 0;  // aborts the transfer
  }
  x->response->body.append(data, n);
  return n;
}

// libcurl calls this for one header line at a time, without a terminating zero, hence the explicit
// length. Names are lower-cased because HTTP ignores their case. An ETag keeps its quotes and
// loses only the surrounding blanks and line end; a blank value becomes "".
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* x = static_cast<Exchange*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "etag") {
      std::string v = line.substr(colon + 1);
      auto b = v.find_first_not_of(" \t");
      auto e = v.find_last_not_of(" \t\r\n");
      x->response->etag = b == std::string::npos ? "" : v.substr(b, e - b + 1);
    }
  }
  return n;
}

// A non-zero result aborts the transfer, which is how a cancel flag set on another thread ends the
// blocking call.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* x = static_cast<Exchange*>(user);
  return x->request->cancel && x->request->cancel->load() ? 1 : 0;
}

}  // namespace

HttpResponse HttpPerform(const HttpRequest& request) {
  static std::once_flag once;
  // Workers may get here at the same moment, so the global setup is guarded to run once per
  // process.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  HttpResponse response;
  if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0) {
    response.error = "not an http(s) address";
    return response;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "cannot start a transfer";
    return response;
  }
  Exchange x{&request, &response};
  const long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  // Keeps libcurl from using signals for timeouts, which would be unsafe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  // Connecting gets at most 5 seconds of the total: a 10 second limit gives 5000 ms here, a 2
  // second limit 2000.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 5000L));
  // Refuses early when the server announces its size; OnBody covers answers that don't.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &x);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &x);
  // Progress calls are off by default, and without them OnProgress would never see a cancel.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &x);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tether");
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so the request must stay unchanged until the
    // transfer ends. The explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  CURLcode rc = curl_easy_perform(curl);
  // An HTTP error status still counts as ok: a 404 arrives with ok true and status 404.
  if (rc == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.ok = true;
  } else {
    if (rc == CURLE_FILESIZE_EXCEEDED) response.tooLarge = true;
    response.error = response.tooLarge ? "answer larger than " + std::to_string(request.maxBytes) + " bytes"
                                       : curl_easy_strerror(rc);
    // Drops a partial body so that a failed exchange never looks like a short answer.
    response.body.clear();
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

}  // namespace eng
