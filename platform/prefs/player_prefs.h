#pragma once
// The game's static door to the preferences store. Calls go to the current store, which the
// engine context sets (a file in the persistent data folder for the game, memory for tests).
// Without one, the first call opens a store in memory and warns, so values last only for the run.
#include <string>
#include <string_view>

namespace Engine {

class PrefsStore;

class PlayerPrefs {
 public:
  // Not owned: the owner keeps the store alive while it is current. A store that is destroyed
  // while current unsets itself. nullptr goes back to the in-memory fallback.
  static void SetStore(PrefsStore* store);
  // The current store, opening the fallback when none is set. Never null.
  static PrefsStore* Store();

  static int GetInt(std::string_view key, int def = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float def = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, const std::string& def = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

  // The sets made while it lives go to the file together when it ends, so a kill between two of
  // them keeps neither (a claim's mark and its credit). Reads inside see them. Scopes nest.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PrefsStore* store_;
  };

 private:
  friend class PrefsStore;
  static void Forget(PrefsStore* store);
};

}  // namespace Engine
