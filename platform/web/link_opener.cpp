/*
 * Accepts an address only if its scheme is on a short list and its characters are printable ASCII,
 * then records it and, when launching is on, starts an external program with it. Open records the
 * address before it tries the launch, so a failed start still counts as opened but not as
 * launched. The child gets its environment from ChildEnvironment, and a detached thread waits for
 * it.
 */
#include "platform/web/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/engine/log.h"
#include "platform/sdk/analytics_delivery.h"
#include "platform/web/web_request.h"

extern char** environ;

namespace Engine::Web {

namespace {

// Only `s` is folded to lower case, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Starts the opener with the address as its only argument and reaps it off the main thread.
bool Launch(const std::string& launcher, const std::string& url) {
  std::vector<char*> argv{const_cast<char*>(launcher.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  std::vector<char*> env = ChildEnvironment();
  // The error number is the return value itself; posix_spawnp does not report through errno.
  int rc = posix_spawnp(&pid, launcher.c_str(), nullptr, nullptr, argv.data(), env.data());
  if (rc != 0) {
    Debug::LogWarning("Cannot start " + launcher + " to open a link (error " + std::to_string(rc) + ")");
    return false;
  }
  // An unreaped child would stay a zombie after it exits. The thread takes pid by value because
  // Launch may return first.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
  size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) schemeLength = 8;
  else if (StartsWithNoCase(url, "http://")) schemeLength = 7;
  else if (StartsWithNoCase(url, "market://")) schemeLength = 9;
  else return false;
  if (url.size() == schemeLength) return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  return true;
}

LinkOpener::LinkOpener(Context&) {
  nlohmann::json s = Sdk::ReadSettingsSection("links");
  if (auto it = s.find("launch"); it != s.end() && it->is_boolean()) launch = it->get<bool>();
  std::string program = launcher;
  Sdk::ReadSetting(s, "links", "launcher", 255, program);
  if (!program.empty()) launcher = program;
  // Read last so that it overrides the settings; values other than 1 and 0 change nothing.
  std::string env = Sdk::Env("RR_OPEN_LINKS");
  if (env == "1") launch = true;
  else if (env == "0") launch = false;
}

bool LinkOpener::Open(const std::string& url) {
  if (!IsOpenableLink(url)) {
    std::string shown;
    for (char c : url.substr(0, 200)) {
      auto u = static_cast<unsigned char>(c);
      shown += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    Debug::LogWarning("Refused to open a link that is not an http, https or market address: \"" + shown + "\"");
    return false;
  }
  opened_.push_back(url);
  if (launch && Launch(launcher, url)) ++launched_;
  return true;
}

}  // namespace Engine::Web
