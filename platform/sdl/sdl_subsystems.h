#pragma once
// SDL's parts are started and stopped through here. SDL does not guard its own start-up against
// two threads (its hints and counts are plain globals), and the sound device opens on a thread of
// its own while the window opens on the main one.
#include <SDL.h>

#include <string>

namespace Engine {

// SDL_InitSubSystem under the shared lock, with hints set first; false with SDL's reason.
bool StartSdlSubsystems(Uint32 flags, std::string* error, const char* hint = nullptr, const char* hintValue = nullptr);
void StopSdlSubsystems(Uint32 flags);

}  // namespace Engine
