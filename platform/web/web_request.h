#pragma once
// HTTP(S) requests with libcurl on a worker thread; the answer is handed to the main thread at
// the start of a later frame, so `isDone()` and `completed` only ever change there.
//
//   auto req = Web::WebRequest::Get("https://example.org/");
//   co_await req;                       // inside a routine
//   if (req->result() == Web::Result::Success) Use(req->GetResponseHeader("date"));
//
// Peers of https addresses are always verified; only http and https are followed.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/routine.h"

namespace Engine::Web {

// Call first in main, before any thread starts: the web client's library brings a second TLS
// library along (for protocols the game never speaks); this keeps it from starting itself at
// load. The curl flavour built on it starts it explicitly. Processes the game starts get the
// environment back as it was (ChildEnvironment).
void LeaveUnusedTlsUnstarted();
// The process's environment for a program the game starts.
std::vector<char*> ChildEnvironment();

enum class Result {
  InProgress,
  Success,              // an answer with a status below 400
  ConnectionError,      // no answer: refused, unknown host, timed out, TLS failure
  ProtocolError,        // an answer with a status of 400 or more
  DataProcessingError,  // the answer could not be read (too large, bad encoding)
};
const char* ResultName(Result r);

struct RequestOptions {
  double timeoutSeconds = 10;
  std::vector<std::pair<std::string, std::string>> headers;
  long maxRedirects = 8;
  size_t maxBodyBytes = 8u << 20;
};

class WebRequest : public AsyncOperation {
 public:
  static std::shared_ptr<WebRequest> Get(const std::string& url, RequestOptions options = {});
  static std::shared_ptr<WebRequest> Post(const std::string& url, std::string body, const std::string& contentType,
                                          RequestOptions options = {});

  bool isDone() const override { return done_; }
  const std::string& url() const { return url_; }
  Result result() const { return result_; }
  long responseCode() const { return status_; }
  // Case-insensitive; empty when the answer had no such header.
  std::string GetResponseHeader(std::string_view name) const;
  bool HasResponseHeader(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& responseHeaders() const { return headers_; }
  const std::string& text() const { return body_; }
  const std::string& error() const { return error_; }
  bool timedOut() const { return timedOut_; }

  // Stops the transfer; the request then finishes as a connection error "aborted".
  void Abort() { abort_->store(true); }

  // Called on the main thread when the request finishes.
  std::function<void(WebRequest&)> completed;

  // Internal: constructed by Get/Post.
  WebRequest() = default;

 private:
  struct Outcome;
  static std::shared_ptr<WebRequest> Start(std::string method, const std::string& url, std::string body,
                                           std::string contentType, RequestOptions options);
  void Finish(Outcome&& o);

  std::string url_;
  bool done_ = false;
  Result result_ = Result::InProgress;
  long status_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_;
  std::string error_;
  bool timedOut_ = false;
  std::shared_ptr<std::atomic<bool>> abort_ = std::make_shared<std::atomic<bool>>(false);
};

// True for http(s) addresses whose host is this machine (127.0.0.0/8, ::1, localhost).
bool IsLoopbackUrl(std::string_view url);

// `value` as one value of an address's query: every byte but letters, digits and "-._~" written
// as %XX, so it cannot end the value or add parts to the address.
std::string EscapeQueryValue(std::string_view value);

}  // namespace Engine::Web
