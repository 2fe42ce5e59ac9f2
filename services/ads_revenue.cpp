/*
 * Sends one revenue sum to analytics twice, as a running total and under a name derived from the
 * threshold.
 */
#include "services/ads_revenue.h"

#include "platform/sdk/analytics_sdk.h"
#include "services/bridge_controller.h"

namespace Zelvane::Bridge {

void SendRevenueThresholdEvents(float threshold, float cache) {
  using Engine::Sdk::Parameter;
  auto& sdk = Engine::Sdk::Analytics::Get();
  // Builds a fresh list per event, so both carry equal values.
  auto params = [cache] {
    return std::vector<Parameter>{Parameter::Double("value", static_cast<double>(cache)),
                                  Parameter::Text("currency", "USD")};
  };
  sdk.LogEvent("Total_Ads_Revenue", params());
  sdk.LogEvent(BridgeController::RevenueThresholdEventName(threshold), params());
}

}  // namespace Zelvane::Bridge
