#pragma once
// The same network on every machine for tests that play the game's screens: the connectivity
// check's look-ups fail at once, and the no-internet panel is off, as the remote setting
// "internetRequire" false turns it off. The panel's own tests take the network down and up.
#include <string>

#include "platform/prefs/player_prefs.h"
#include "platform/web/host_lookup.h"

namespace TestSupport {

inline void WithoutNetwork() {
  Engine::Web::HostResolver::Get().UseStandIn([](const std::string&) {
    Engine::Web::LookupResult r;
    r.error = "no network in this test";
    return r;
  });
  Engine::PlayerPrefs::SetInt("InternetRequire", 0);
}

}  // namespace TestSupport
