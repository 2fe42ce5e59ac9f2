// sdk_settings.json as the stand-in SDKs read it when they are made: every setting comes out within
// its bounds and no file setting leaves the data folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/sdk/ad_placeholder.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/consent_form.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/remote_config_sdk.h"
#include "platform/sdk/review.h"
#include "platform/sdk/second_network_sdk.h"
#include "platform/sdk/social.h"
#include "tools/fuzz/fuzz_world.h"

namespace {
// The static initialiser runs once, on the first call, so the variable is set before the target
// builds its first SDK. The process id in the name keeps parallel fuzz processes from overwriting
// each other's input.
const std::string& SettingsFile() {
  static const std::string path = [] {
    std::string p = "/tmp/rr_fuzz_sdk_settings_" + std::to_string(getpid()) + ".json";
    setenv("RR_SDK_SETTINGS", p.c_str(), 1);
    return p;
  }();
  return path;
}

// Both ends count as inside. A NaN fails both comparisons, so it is reported as out of bounds.
bool InSeconds(double v) { return v >= 0 && v <= Engine::Sdk::kMaxSettingSeconds; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine::Context& ctx = Fuzz::World();
  // The temporary stream closes at the end of this statement, so the whole input is on disk before
  // an SDK is made. Truncation drops the tail of a longer previous input.
  std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                           static_cast<std::streamsize>(size));
  {
    Engine::Sdk::RemoteConfigSdk remote(ctx);
    const auto& s = remote.settings();
    // The timeout range is negated as a whole so that NaN aborts too; "timeout < 0.1 || timeout >
    // 600" would let it through.
    if (!InSeconds(s.latency) || !InSeconds(s.throttleSeconds) || !(s.timeout >= 0.1 && s.timeout <= 600) ||
        !Engine::Sdk::IsDataFolderFile(s.file))
      std::abort();
  }
  {
    Engine::Sdk::Analytics analytics(ctx);
    const auto& s = analytics.settings();
    // An empty events file name is accepted here, while the remote configuration's file gets no
    // such exemption.
    if (!InSeconds(s.dependencyLatency) || !InSeconds(s.messagingLatency) || s.messageSenders.size() > 64 ||
        (!s.eventsFile.empty() && !Engine::Sdk::IsDataFolderFile(s.eventsFile)))
      std::abort();
  }
  {
    Engine::Sdk::SecondNetwork network(ctx);
    const auto& s = network.settings();
    if (s.nativeImages < 0 || s.nativeImages > Engine::Sdk::kMaxNativeImages || !InSeconds(s.initLatency)) std::abort();
  }
  { Engine::Sdk::Mediation mediation(ctx); }
  { Engine::Sdk::AdPlaceholder placeholder(ctx); }
  { Engine::Sdk::Review::ReviewService review(ctx); }
  { Engine::Sdk::Social::SocialSdk social(ctx); }
  // Runs after the scopes above have closed, so lines logged by the SDKs' destructors are dropped
  // too.
  Fuzz::ForgetLog();
  return 0;
}
