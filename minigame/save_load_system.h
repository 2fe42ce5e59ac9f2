#pragma once
// The minigame's small file store: one file per key in the "hollowby" folder under the persistent
// data path, or in a sub-folder of it. Records are stored as MS-NRBF streams (".wx"), text as ".txt".
//
// Keys and folders must be plain names (no path separators, no "." or ".."); anything else is
// refused with an error, so the store never reaches outside its folder. A save writes a temporary
// file beside the old one ("<file>.tmp"), flushes it to disk and trades names with the old one in
// one step: a save that fails or is cut short leaves the previous file as it was. The old file stays
// behind under the temporary name, and the next save writes over it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "minigame/minigame_data.h"


namespace Nolu {

class SaveLoadSystem {
 public:
  // T writes itself through ToNrbf(const T&, std::string* error) and reads itself through
  // FromNrbf(bytes, type_identity<T>, std::string* reason).
  template <typename T>
  static void Save(const T& data, const std::string& key, const std::string& folder = "");
  // The file's root object; nullptr when there is no file, or it does not hold a readable stream
  // whose root is a T. A file that does not is kept aside (see SetAside).
  template <typename T>
  static std::shared_ptr<T> Load(const std::string& key, const std::string& folder = "");
  // Moves a damaged save to "<file>.corrupt-<time>" beside it, with one warning naming `reason`,
  // so the next save does not overwrite it and the next load does not warn again.
  static void SetAside(const std::string& key, const std::string& folder, const std::string& reason);

  static bool HasKey(const std::string& key, const std::string& folder = "");
  static void Delete(const std::string& key, const std::string& folder = "");
  // Deletes everything in the store's folder.
  static void Clear();

  static void SaveText(const std::string& data, const std::string& key, const std::string& folder = "");
  static std::optional<std::string> LoadText(const std::string& key, const std::string& folder = "");

  // Runs once the new file is complete on disk, just before it replaces the old one: the moment a
  // crash would hurt most, which tests use to cut a save short.
  static void SetBeforeReplaceHook(std::function<void()> hook);

 private:
  static void WriteBytes(const std::string& key, const std::string& folder, const char* extension,
                         std::span<const uint8_t> bytes);
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& key, const std::string& folder,
                                                       const char* extension);
  static void ReportUnwritable(const std::string& key, const std::string& reason);
  static void ReportUnreadable(const std::string& key, const std::string& folder, const std::string& reason);
};

template <typename T>
void SaveLoadSystem::Save(const T& data, const std::string& key, const std::string& folder) {
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = ToNrbf(data, &error);
  if (!bytes) {
    ReportUnwritable(key, error);
    return;
  }
  WriteBytes(key, folder, ".wx", *bytes);
}

template <typename T>
std::shared_ptr<T> SaveLoadSystem::Load(const std::string& key, const std::string& folder) {
  std::optional<std::vector<uint8_t>> bytes = ReadBytes(key, folder, ".wx");
  if (!bytes) return nullptr;
  std::string error;
  std::shared_ptr<T> data = FromNrbf(*bytes, std::type_identity<T>{}, &error);
  if (!data) SetAside(key, folder, error);
  return data;
}

}  // namespace Nolu
