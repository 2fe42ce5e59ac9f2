#pragma once
// Revenue events that go straight to the analytics SDK, whether or not the analytics layer is
// ready: they are the ad networks' own accounting.
#include <string>

namespace Zelvane::Bridge {

// "Total_Ads_Revenue" and then the threshold event ("ads_revenue_0_02" for 0.02), each with
// "value" = cache (currency units) and "currency" = "USD".
void SendRevenueThresholdEvents(float threshold, float cache);

}  // namespace Zelvane::Bridge
