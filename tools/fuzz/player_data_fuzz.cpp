// "PlayerData.Data", the stored rooms-done list, as the manager reads it on its first frame: the
// design list keeps its length whatever the record says.
#include <cstdlib>

#include "frame/manager.h"
#include "tools/fuzz/stored_record_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::Store("PlayerData.Data", data, size);
  Scripts::Manager manager;
  manager.levelList.levels.resize(6);
  if (manager.LoadData().size() != 6) std::abort();
  Fuzz::ForgetLog();
  return 0;
}
