#include "platform/engine/asset.h"

#include <filesystem>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "platform/device/application.h"
#include "platform/engine/log.h"

namespace Engine {

struct Resources::State {
  std::recursive_mutex mutex;
  std::unordered_map<std::type_index, Loader> loaders;
  std::unordered_map<std::type_index, std::type_index> aliases;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
  TemplateLoader templateLoader;
  TemplateUnloader templateUnloader;
  std::map<std::string, int> templateIds;
};

Resources::State& Resources::state() {
  static State s;
  return s;
}

void Resources::RegisterLoader(const std::type_info& type, Loader loader) {
  std::lock_guard lock(state().mutex);
  state().loaders[std::type_index(type)] = std::move(loader);
}

void Resources::RegisterAlias(const std::type_info& type, const std::type_info& loaderType) {
  std::lock_guard lock(state().mutex);
  state().aliases.insert_or_assign(std::type_index(type), std::type_index(loaderType));
}

std::shared_ptr<Asset> Resources::LoadAny(const std::type_info& type, const std::string& path) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::type_index key(type);
  if (auto a = s.aliases.find(key); a != s.aliases.end()) key = a->second;
  auto cached = s.cache.find({key, path});
  if (cached != s.cache.end()) return cached->second;
  auto it = s.loaders.find(key);
  if (it == s.loaders.end()) {
    Debug::LogError("Resources: no loader for assets of type " + std::string(type.name()));
    return nullptr;
  }
  std::shared_ptr<Asset> a = it->second(path);
  if (a) {
    if (a->name.empty()) a->name = std::filesystem::path(path).filename().string();
    a->resourcePath = path;
    s.cache[{key, path}] = a;
  }
  return a;
}

GameObject* Resources::LoadTemplate(const std::string& path) {
  std::lock_guard lock(state().mutex);
  if (!state().templateLoader) {
    Debug::LogError("Resources: templates cannot be loaded yet");
    return nullptr;
  }
  return state().templateLoader(path);
}

void Resources::SetTemplateLoader(TemplateLoader loader) {
  std::lock_guard lock(state().mutex);
  state().templateLoader = std::move(loader);
}

void Resources::UnloadTemplate(const std::string& path) {
  TemplateUnloader unloader;
  {
    std::lock_guard lock(state().mutex);
    unloader = state().templateUnloader;
  }
  if (unloader) unloader(path);
}

void Resources::SetTemplateUnloader(TemplateUnloader unloader) {
  std::lock_guard lock(state().mutex);
  state().templateUnloader = std::move(unloader);
}

int Resources::TemplateInstanceId(const std::string& path) {
  std::lock_guard lock(state().mutex);
  auto [it, added] = state().templateIds.try_emplace(path, 0);
  if (added) it->second = Object::ReserveInstanceId();
  return it->second;
}

int Resources::UnloadUnusedAssets() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  int released = 0;
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    if (it->second.use_count() == 1) {
      it = s.cache.erase(it);
      ++released;
    } else {
      ++it;
    }
  }
  return released;
}

size_t Resources::cachedCount() {
  std::lock_guard lock(state().mutex);
  return state().cache.size();
}

void Resources::Reset() {
  std::lock_guard lock(state().mutex);
  state().cache.clear();
  state().templateIds.clear();
}

std::string Resources::FindFile(const std::string& path, const std::string& extension) {
  std::filesystem::path p = std::filesystem::path(Application::contentPath()) / "Resources" / (path + extension);
  std::error_code ec;
  if (std::filesystem::is_regular_file(p, ec)) return p.string();
  return {};
}

}  // namespace Engine
