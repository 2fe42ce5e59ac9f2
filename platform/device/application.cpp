#include "platform/device/application.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Engine::Application {

namespace {
std::string& DataPath() {
  static std::string path;
  return path;
}
std::string& ContentPathStorage() {
  static std::string path;
  return path;
}
}  // namespace

std::string DefaultPersistentDataPath() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return (base / kGameFolder).string();
}

const std::string& persistentDataPath() {
  std::string& p = DataPath();
  if (p.empty()) SetPersistentDataPath(DefaultPersistentDataPath());
  return p;
}

void SetPersistentDataPath(const std::string& path) {
  DataPath() = path;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
}

const std::string& contentPath() {
  std::string& p = ContentPathStorage();
  if (p.empty()) {
    if (const char* env = std::getenv("RR_CONTENT_DIR"); env && *env) p = env;
    else p = std::string(RR_SOURCE_DIR) + "/content";
  }
  return p;
}

void SetContentPath(const std::string& path) { ContentPathStorage() = path; }

const std::string& version() {
  static const std::string v = "1.0.0";
  return v;
}

const std::string& identifier() {
  static const std::string id = "com.example.roomrenovation";
  return id;
}

}  // namespace Engine::Application
