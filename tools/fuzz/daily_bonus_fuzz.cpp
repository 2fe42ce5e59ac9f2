// "PlayerData.DailyBonus" as the calendar reads it: today is always one of the seven days, and a
// repaired record is stored as it was read.
#include <cstdlib>

#include "platform/json/json_utility.h"
#include "screens/ui_daily_bonus.h"
#include "tools/fuzz/stored_record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::Store("PlayerData.DailyBonus", data, size);
  Scripts::UI::UIDailyBonus bonus;
  auto record = bonus.LoadDailyBonusData();
  if (record.currentId < 0 || record.currentId >= 7) std::abort();
  if (bonus.LoadDailyBonusData().currentId != record.currentId) std::abort();
  Fuzz::ForgetLog();
  return 0;
}
