#pragma once
// Host-name look-ups for worker threads, with a deadline: a resolver that hangs is left behind
// on its own thread and the caller goes on when the deadline passes.
#include <chrono>
#include <functional>
#include <string>

#include "platform/engine/context.h"

namespace Engine::Web {

struct LookupResult {
  bool resolved = false;
  bool timedOut = false;
  std::string error;  // the resolver's message when not resolved
};

// Blocking look-up of one name; may throw (the system one does not).
using Resolver = std::function<LookupResult(const std::string& host)>;

// getaddrinfo, any address family.
LookupResult SystemResolve(const std::string& host);

// Runs `resolver` on a thread of its own and waits for it until `deadline`. Never throws: an
// exception from the resolver comes back as a failed look-up carrying its message.
LookupResult ResolveBefore(const Resolver& resolver, const std::string& host,
                           std::chrono::steady_clock::time_point deadline);

// The system's look-up, unless the environment's RR_HOST_LOOKUP says how every look-up ends:
// "found" or "fail" (QA runs the game's connectivity either way on any machine), a stand-in.
Resolver DefaultResolver();

// A resolver that answers from memory at once (a stand-in): checks ask it in the frame that
// starts them, on the game's clock, instead of waiting for a worker thread in real time.
struct StandInResolver {
  Resolver answer;
  LookupResult operator()(const std::string& host) const { return answer(host); }
};
inline bool AnswersAtOnce(const Resolver& r) { return r.target<StandInResolver>() != nullptr; }

// The resolver the game's look-ups use; tests put a slow or scripted one here, or a stand-in.
class HostResolver : public Service {
 public:
  explicit HostResolver(Context&) {}
  static HostResolver& Get() { return Context::Current().Get<HostResolver>(); }
  Resolver resolver = DefaultResolver();
  void UseStandIn(Resolver answer) { resolver = StandInResolver{std::move(answer)}; }
};

}  // namespace Engine::Web
