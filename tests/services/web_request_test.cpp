/*
 * Exercises HTTP date parsing, the loopback check on addresses, and web requests against a server
 * run by the test itself. A request test registers a route, starts a request and then pumps engine
 * frames until it is done, since an answer is handed over inside a frame and a sleeping test
 * receives nothing. Route delays, body sizes and request limits are chosen as pairs, so that each
 * failure has one clear cause.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/web/http_date.h"
#include "platform/web/web_request.h"
#include "tests/services/local_http_server.h"
#include "tests/support/engine_fixture.h"

using Engine::Web::Result;
using Engine::Web::WebRequest;

TEST(HttpDate, theThreeFormsAndWhatIsRefused) {
  // 06/11/1994 08:49:37 UTC.
  constexpr int64_t kStamp = 784111777;
  // The stamp is 9075 whole days, 784080000 s, plus 31777 s for 08:49:37. All three spellings must
  // give it, with the two-digit year 94 read as 1994.
  EXPECT_EQ(Engine::Web::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), kStamp);
  EXPECT_EQ(Engine::Web::ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), kStamp);
  EXPECT_EQ(Engine::Web::ParseHttpDate("Sun Nov  6 08:49:37 1994"), kStamp);
  EXPECT_EQ(Engine::Web::ParseHttpDate("  Sun, 06 Nov 1994 08:49:37 GMT\r\n"), kStamp);
  EXPECT_EQ(Engine::Web::FormatHttpDate(kStamp), "Sun, 06 Nov 1994 08:49:37 GMT");
  // Zero is a real answer here: the result is an optional, and an empty one would not equal 0.
  EXPECT_EQ(Engine::Web::ParseHttpDate("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
  // Each string breaks one thing, such as a missing zone, day 32, an unknown month, hour 25 or 29
  // February in a common year. Second 60 in the last entry would run past the year 9999.
  for (const char* bad : {"", "not a date", "Sun, 06 Nov 1994 08:49:37", "Sun, 32 Nov 1994 08:49:37 GMT",
                          "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:49:37 GMT", "1994-11-06T08:49:37Z",
                          "Sun, 29 Feb 2023 08:49:37 GMT", "Fri, 31 Dec 9999 23:59:60 GMT"}) {
    EXPECT_FALSE(Engine::Web::ParseHttpDate(bad).has_value()) << bad;
  }
  EXPECT_TRUE(Engine::Web::ParseHttpDate("Thu, 29 Feb 2024 08:49:37 GMT").has_value());
  // The last moment a date can name reads, and writes back as itself.
  auto last = Engine::Web::ParseHttpDate("Fri, 31 Dec 9999 23:59:59 GMT");
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(Engine::Web::FormatHttpDate(*last), "Fri, 31 Dec 9999 23:59:59 GMT");
}

TEST(WebUrls, loopbackAddresses) {
  for (const char* yes : {"http://127.0.0.1:8080/x", "https://localhost/", "http://[::1]:99/", "http://user@127.0.0.2/"})
    EXPECT_TRUE(Engine::Web::IsLoopbackUrl(yes)) << yes;
  // The whole host has to match: 127.0.0.1.example.com merely begins like a loopback address.
  // Another scheme, or none at all, is also refused.
  for (const char* no : {"http://127.0.0.1.example.com/", "https://example.org/", "ftp://127.0.0.1/", "127.0.0.1",
                         "http://localhost.example/"})
    EXPECT_FALSE(Engine::Web::IsLoopbackUrl(no)) << no;
}

class WebRequestTest : public TestSupport::EngineTest {
 protected:
  // Gives false if the request is still unfinished when pumping stops, so callers assert on it
  // before they read a result.
  bool Wait(const std::shared_ptr<WebRequest>& r) { return TestSupport::PumpUntil(ctx(), [&] { return r->isDone(); }); }
  // Belongs to the fixture object, so it outlives the engine, which TearDown destroys first.
  TestSupport::LocalHttpServer server;
};

TEST_F(WebRequestTest, answersArriveOnALaterFrameWithTheirHeaders) {
  server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
    res.set_header("X-Echo", req.get_header_value("X-Ask"));
    res.set_content("hi there", "text/plain");
  });
  Engine::Web::RequestOptions options;
  options.headers = {{"X-Ask", "question"}};
  auto req = WebRequest::Get(server.Url("/hello"), options);
  int calls = 0;
  req->completed = [&](WebRequest& r) {
    ++calls;
    EXPECT_TRUE(ctx().inFrame());  // on the main thread, inside a frame
    EXPECT_EQ(&r, req.get());
  };
  // Even a fast answer is not handed over before the next frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The sleep ran no frames, so the request is still open however quickly the server replied.
  EXPECT_FALSE(req->isDone());
  ASSERT_TRUE(Wait(req));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(req->result(), Result::Success);
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), "hi there");
  // Header names are matched without regard to case: the server set Date and X-Echo.
  EXPECT_EQ(req->GetResponseHeader("date"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(req->GetResponseHeader("X-ECHO"), "question");
  // A missing header reads as empty text, so HasResponseHeader is what tells it from a header with
  // an empty value.
  EXPECT_EQ(req->GetResponseHeader("missing"), "");
  EXPECT_FALSE(req->HasResponseHeader("missing"));
}

TEST_F(WebRequestTest, failuresAreTold) {
  server.Get("/boom", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("nope", "text/plain");
  });
  server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  server.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(4096, 'x'), "text/plain"); });

  // A 500 is still an answer: the result is a protocol error and the status code stays readable.
  auto boom = WebRequest::Get(server.Url("/boom"));
  ASSERT_TRUE(Wait(boom));
  EXPECT_EQ(boom->result(), Result::ProtocolError);
  EXPECT_EQ(boom->responseCode(), 500);

  auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(TestSupport::ClosedPort()) + "/");
  ASSERT_TRUE(Wait(refused));
  EXPECT_EQ(refused->result(), Result::ConnectionError);
  EXPECT_FALSE(refused->error().empty());
  // A refused connection and a timeout share one result value; timedOut tells them apart.
  EXPECT_FALSE(refused->timedOut());

  Engine::Web::RequestOptions quick;
  // The limit of 0.2 s runs out long before the route's 1.5 s delay ends.
  quick.timeoutSeconds = 0.2;
  auto slow = WebRequest::Get(server.Url("/slow"), quick);
  ASSERT_TRUE(Wait(slow));
  EXPECT_EQ(slow->result(), Result::ConnectionError);
  EXPECT_TRUE(slow->timedOut());

  Engine::Web::RequestOptions small;
  // The route sends 4096 bytes, four times this limit.
  small.maxBodyBytes = 1024;
  auto big = WebRequest::Get(server.Url("/big"), small);
  ASSERT_TRUE(Wait(big));
  EXPECT_EQ(big->result(), Result::DataProcessingError);

  // An unsupported scheme also finishes through the normal wait, as a connection error.
  auto other = WebRequest::Get("file:///etc/passwd");
  ASSERT_TRUE(Wait(other));
  EXPECT_EQ(other->result(), Result::ConnectionError);
}

TEST_F(WebRequestTest, anAbortedRequestEndsAsAConnectionError) {
  server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    res.set_content("late", "text/plain");
  });
  auto req = WebRequest::Get(server.Url("/slow"));
  // The predicate is never true, so this just runs frames for 0.1 s and lets the request get under
  // way before the abort.
  TestSupport::PumpUntil(ctx(), [] { return false; }, 0.1);
  req->Abort();
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(Wait(req));
  // About 1.4 s of the route's delay is left at the abort, so a shorter wait shows that the abort
  // ended the request and not the late answer.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
  EXPECT_EQ(req->result(), Result::ConnectionError);
  EXPECT_EQ(req->error(), "aborted");
}

TEST_F(WebRequestTest, answersForAnEngineThatIsGoneAreDropped) {
  server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("late", "text/plain");
  });
  bool called = false;
  {
    // The handle goes out of scope at once, leaving the request in flight with no owner in the
    // test.
    auto req = WebRequest::Get(server.Url("/slow"));
    req->completed = [&](WebRequest&) { called = true; };
  }
  // The engine goes while the route is still in its 300 ms sleep; the 600 ms wait below leaves
  // time for the answer to come back.
  ctx_.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_FALSE(called);
  // ctx() dereferences this pointer, so an engine is put back, and TearDown destroys it like any
  // other.
  ctx_ = std::make_unique<Engine::Context>(options_);
}
