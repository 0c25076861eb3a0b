// Web requests in the browser go through fetch, which cannot be waited for on the main thread: the
// blocking exchange answers at once with a failure, so every caller falls back as it does offline.
#include "engine/net/http_client.h"

namespace eng {

HttpResponse HttpPerform(const HttpRequest&) {
  HttpResponse r;
  r.error = "no blocking web requests in the browser";
  return r;
}

}  // namespace eng
