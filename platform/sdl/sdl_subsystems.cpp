/*
 * Starts and stops SDL subsystems under one mutex, a function-local static that is built on first
 * use, so no caller can meet it before it exists.
 */
#include "platform/sdl/sdl_subsystems.h"

#include <mutex>

namespace Engine {

namespace {
std::mutex& SdlLock() {
  static std::mutex m;
  return m;
}
}  // namespace

bool StartSdlSubsystems(Uint32 flags, std::string* error, const char* hint, const char* hintValue) {
  std::lock_guard<std::mutex> lock(SdlLock());
  // Set under the same lock, so another thread's start cannot slip in between.
  if (hint) SDL_SetHint(hint, hintValue);
  if (SDL_InitSubSystem(flags) == 0) return true;
  if (error) *error = SDL_GetError();
  return false;
}

void StopSdlSubsystems(Uint32 flags) {
  std::lock_guard<std::mutex> lock(SdlLock());
  SDL_QuitSubSystem(flags);
}

}  // namespace Engine
