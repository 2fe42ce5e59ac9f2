#include "platform/web/host_lookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/engine/log.h"

namespace Engine::Web {

LookupResult SystemResolve(const std::string& host) {
  LookupResult r;
  if (host.empty()) {
    r.error = "empty host name";
    return r;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc == 0) {
    r.resolved = found != nullptr;
    if (!r.resolved) r.error = "no address";
  } else if (rc == EAI_SYSTEM) {
    // EAI_SYSTEM means the real cause is in errno, so it is read before any other call can change
    // it.
    r.error = std::strerror(errno);
  } else {
    r.error = gai_strerror(rc);
  }
  if (found) freeaddrinfo(found);
  return r;
}

Resolver DefaultResolver() {
  const char* env = std::getenv("RR_HOST_LOOKUP");
  const std::string how = env ? env : "";
  if (how == "found" || how == "fail") {
    const bool found = how == "found";
    return StandInResolver{[found](const std::string&) {
      LookupResult r;
      r.resolved = found;
      if (!found) r.error = "RR_HOST_LOOKUP=fail";
      return r;
    }};
  }
  if (!how.empty()) Debug::LogWarning("RR_HOST_LOOKUP: \"" + how + "\" is neither found nor fail; look-ups use the system");
  return SystemResolve;
}

LookupResult ResolveBefore(const Resolver& resolver, const std::string& host,
                           std::chrono::steady_clock::time_point deadline) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    LookupResult result;
  };
  // Shared ownership lets a late thread still lock and write after the caller has timed out and
  // returned.
  auto shared = std::make_shared<Shared>();
  if (!resolver) {
    LookupResult r;
    r.error = "no resolver";
    return r;
  }
  try {
    // Everything is captured by value because the detached thread may outlive the caller's
    // arguments.
    std::thread([shared, resolver, host] {
      LookupResult r;
      // An exception leaving a thread's function would end the process, so it becomes an error
      // text here.
      try {
        r = resolver(host);
      } catch (const std::exception& e) {
        r = LookupResult{};
        r.error = e.what();
      } catch (...) {
        r = LookupResult{};
        r.error = "unknown look-up failure";
      }
      std::lock_guard lock(shared->mutex);
      shared->result = std::move(r);
      shared->done = true;
      shared->cv.notify_all();
    }).detach();
  } catch (const std::exception& e) {
    LookupResult r;
    r.error = std::string("could not start the look-up: ") + e.what();
    return r;
  }
  std::unique_lock lock(shared->mutex);
  // The predicate covers spurious wake-ups and an answer that came before the wait began; with the
  // deadline already past, a finished result is still returned.
  if (!shared->cv.wait_until(lock, deadline, [&] { return shared->done; })) {
    LookupResult r;
    r.timedOut = true;
    r.error = "no answer for " + host + " in time";
    return r;
  }
  return shared->result;
}

}  // namespace Engine::Web
