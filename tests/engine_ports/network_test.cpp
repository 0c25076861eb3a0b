// The network port: the fake answers in order on a later frame; the desktop's curl answers on
// the main thread at Deliver, keeps the status of a too-long answer, and stops at once while
// a server hangs.
#include "engine/ports/network.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/desktop/curl_network.h"
#include "services/loopback_server.h"

namespace {

using namespace std::chrono_literals;

TEST(FakeNetwork, AnswersComeOnALaterFrameInOrderAndUnansweredOnesWait) {
  eng::FakeNetwork net;
  std::vector<std::string> got;
  auto keep = [&](eng::NetResponse r) { got.push_back(r.ok ? r.body : "error: " + r.error); };
  net.Answer("http://a/x", "first");
  // Answers for one address queue up and are used one per request, so the second does not replace
  // the first.
  net.Answer("http://a/x", "second");
  net.Send({.url = "http://a/x"}, keep);
  net.Send({.url = "http://a/x"}, keep);
  const eng::RequestId hung = net.Send({.url = "http://a/never"}, keep);
  EXPECT_TRUE(got.empty());  // never inside Send
  net.Deliver();
  EXPECT_TRUE(got.empty());  // matched now, delivered next frame
  net.Deliver();
  EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
  // Nothing was registered for /never, so further frames must neither answer it nor drop it: it
  // stays the one pending request.
  for (int i = 0; i < 5; ++i) net.Deliver();
  EXPECT_EQ(net.pending(), 1u);
  net.Cancel(hung);
  net.SetOffline(true);
  net.Send({.url = "http://a/y"}, keep);
  net.Deliver();
  net.Deliver();
  EXPECT_EQ(got.back(), "error: no network");
  EXPECT_EQ(net.requestsTo("http://a/x"), 2);
  net.Stop();
  EXPECT_EQ(net.Send({.url = "http://a/x"}, keep), 0u);
}

// Delivers until `done` or 10 s.
template <class F>
bool DeliverUntil(eng::Network& net, F done) {
  // The 10 s is a minimum, as sleeps may overrun; a met condition ends the loop early.
  for (int i = 0; i < 5000 && !done(); ++i) {
    net.Deliver();
    std::this_thread::sleep_for(2ms);
  }
  return done();
}

TEST(CurlNetwork, AnswersOnTheMainThreadWithStatusHeadersAndLimits) {
  LoopbackServer server;
  server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("ETag", "\"v7\"");
    // Joining the header and the body lets one comparison with "t:hello" show that both reached
    // the server.
    res.set_content(req.get_header_value("X-Tag") + ":" + req.body, "text/plain");
  });
  server.server.Get("/long", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100 * 1024, 'x'), "text/plain");
  });
  server.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  eng::desktop::CurlNetwork net;
  const auto main = std::this_thread::get_id();
  std::map<std::string, eng::NetResponse> got;
  // Combined with &= in the callbacks, so a single one on another thread leaves it false for good.
  bool onMain = true;
  auto keep = [&](std::string name) {
    // name is copied because keep's parameter is gone by the time the answer arrives. Results are
    // stored by name, so the checks don't depend on the order in which the four transfers finish.
    return [&, name](eng::NetResponse r) {
      onMain &= std::this_thread::get_id() == main;
      got[name] = std::move(r);
    };
  };
  net.Send({.method = "POST", .url = server.Url("/echo"), .headers = {"X-Tag: t"}, .body = "hello"}, keep("echo"));
  // The body is 100 * 1024 = 102400 bytes against a limit of 1024, so the transfer has to be cut
  // off.
  net.Send({.url = server.Url("/long"), .maxBytes = 1024}, keep("long"));
  net.Send({.url = server.Url("/gone")}, keep("gone"));
  // A refused scheme is also reported through the callback on a later Deliver, which is why got
  // must still be empty below and why four results are awaited.
  net.Send({.url = "file:///etc/passwd"}, keep("file"));
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(DeliverUntil(net, [&] { return got.size() == 4; }));
  EXPECT_TRUE(onMain);
  EXPECT_TRUE(got["echo"].ok);
  EXPECT_EQ(got["echo"].status, 200);
  EXPECT_EQ(got["echo"].body, "t:hello");
  EXPECT_EQ(got["echo"].etag, "\"v7\"");
  EXPECT_FALSE(got["long"].ok);
  EXPECT_TRUE(got["long"].tooLarge);
  EXPECT_EQ(got["long"].status, 200);  // the server did answer 200
  EXPECT_TRUE(got["long"].body.empty());
  // ok says that an answer arrived whole, not that the server was content: a 404 is still ok, and
  // callers must look at status as well.
  EXPECT_TRUE(got["gone"].ok);
  EXPECT_EQ(got["gone"].status, 404);
  EXPECT_FALSE(got["file"].ok);
  EXPECT_EQ(got["file"].error, "not an http(s) address");
}

TEST(CurlNetwork, StopEndsTransfersToAServerThatNeverAnswersAtOnce) {
  LoopbackServer server;
  // Atomic because the server's handlers raise it on their own threads while the test polls it.
  std::atomic<int> accepted{0};
  server.server.Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
    ++accepted;
    while (!server.releasing) std::this_thread::sleep_for(5ms);
    res.set_content("late", "text/plain");
  });
  auto net = std::make_unique<eng::desktop::CurlNetwork>();
  bool called = false;
  // The 60 s timeout is far longer than the test should take, so a transfer's own timeout can't be
  // mistaken for Stop ending it.
  const eng::RequestId cancelled =
      net->Send({.url = server.Url("/hang"), .timeoutSeconds = 60}, [&](eng::NetResponse) { called = true; });
  net->Send({.url = server.Url("/hang"), .timeoutSeconds = 60}, [&](eng::NetResponse) { called = true; });
  // Waits up to about 2 s for both requests to reach the handler; otherwise Stop might only meet
  // transfers that had not got that far. No Deliver is called here, so transfers must progress
  // without it.
  for (int i = 0; i < 2000 && accepted < 2; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(accepted, 2);
  net->Cancel(cancelled);
  net->Stop();  // the other one: no waiting for the server
  // Gives any result left over from the cancelled or the stopped request a chance to reach its
  // callback; both share called, so either one would fail the check.
  net->Deliver();
  EXPECT_FALSE(called);
  EXPECT_EQ(net->Send({.url = server.Url("/hang")}, nullptr), 0u);
}

}  // namespace
