#pragma once
// A stored record of the preferences store, read back the way the game reads it at start.
#include <cstdint>
#include <string>

#include "platform/prefs/player_prefs.h"
#include "tools/fuzz/fuzz_world.h"

namespace Fuzz {

inline void Store(const char* key, const uint8_t* data, size_t size) {
  World();
  Engine::PlayerPrefs::SetString(key, std::string(reinterpret_cast<const char*>(data), size));
}

}  // namespace Fuzz
