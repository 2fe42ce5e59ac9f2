// "PlayerData.DailyChallenge" as the board reads it: ids never below their first value, and a
// repaired record is stored as it was read.
#include <cstdlib>

#include "screens/ui_daily_challenge.h"
#include "tools/fuzz/stored_record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::Store("PlayerData.DailyChallenge", data, size);
  Scripts::UI::UIDailyChallenge board;
  auto record = board.LoadDailyChallengeData();
  if (record.currentRoomId < 0 || record.currentSiteId < -1) std::abort();
  auto again = board.LoadDailyChallengeData();
  if (again.currentRoomId != record.currentRoomId || again.datePlay != record.datePlay) std::abort();
  Fuzz::ForgetLog();
  return 0;
}
