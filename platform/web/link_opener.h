#pragma once
// Opening an address outside the game (a store page, a video channel): the engine's OpenURL.
//
// Every address handed over is recorded in the current engine world, where tests read it. Only
// http, https and market addresses without blanks or control characters are accepted; anything
// else is refused with a warning and never reaches the system. On the desktop an accepted
// address is handed to the system's opener ("xdg-open", started directly with the address as its
// only argument, never through a shell) only when the setting allows it; headless runs and tests
// leave it off.
// Settings: the "links" section of sdk_settings.json ({"launch": true, "launcher": "xdg-open"}),
// then RR_OPEN_LINKS (1 to launch, 0 not to).
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/context.h"

namespace Engine::Web {

// http://, https:// or market:// (any case) followed by something, with no blank, control or
// non-ASCII character anywhere.
bool IsOpenableLink(std::string_view url);

class LinkOpener : public Service {
 public:
  explicit LinkOpener(Context& ctx);
  static LinkOpener& Get() { return Context::Current().Get<LinkOpener>(); }

  // True when the address was accepted (recorded, and launched when launching is on).
  bool Open(const std::string& url);

  // Accepted addresses, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  // Addresses handed to the system's opener.
  int launched() const { return launched_; }

  bool launch = false;
  std::string launcher = "xdg-open";

 private:
  std::vector<std::string> opened_;
  int launched_ = 0;
};

}  // namespace Engine::Web

namespace Engine::Application {
// Opens `url` through the current world's link opener.
inline void OpenURL(const std::string& url) { Web::LinkOpener::Get().Open(url); }
}  // namespace Engine::Application
