#pragma once
// The app's folders and identity as the game sees them.
#include <string>

namespace Engine::Application {

constexpr const char* kGameFolder = "room-renovation";

// Folder where the game keeps its preferences and save files; created on first use.
// Defaults to $XDG_DATA_HOME/room-renovation (or ~/.local/share/room-renovation).
const std::string& persistentDataPath();
void SetPersistentDataPath(const std::string& path);
std::string DefaultPersistentDataPath();

// Folder with the game's authored content (scenes, templates, Resources).
const std::string& contentPath();
void SetContentPath(const std::string& path);

const std::string& version();
const std::string& identifier();

}  // namespace Engine::Application
