#pragma once
// The publisher kit's small utilities: text resources, probability draws, distinct random
// numbers, picture files in the data folder, touch hit tests, planar distances, enumeration
// helpers, and text files stored encrypted with AES-256-CBC.
//
// The cipher's pass phrase and initialisation vector are settings, never built in: the
// "publisher" section of sdk_settings.json ({"pass_phrase": "<9 ASCII characters>",
// "init_vector": "<16 ASCII characters>", "product_name": "..."}) or RR_PUBLISHER_PASS_PHRASE,
// RR_PUBLISHER_INIT_VECTOR and RR_PUBLISHER_PRODUCT_NAME. Without them the encrypted files are
// neither written nor read. Neither value is ever logged.
//
// File names handed in name a file of their folder: a name with a path separator, "." or "..",
// or a control character is refused, so outside text cannot reach another place.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/texture.h"
#include "platform/ui/enum_field.h"

namespace Engine {
class EventSystem;
class BaseRaycaster;
}  // namespace Engine

namespace Zelvane {

class Brambel {
 public:
  // Key length of the text cipher, in bits.
  static constexpr int keysize = 256;

  // ---- settings --------------------------------------------------------------------------------
  // The 16 bytes of the initialisation vector; empty when it is not configured (or not 16 ASCII
  // characters). Read once per engine world.
  static const std::vector<uint8_t>& initVectorBytes();
  // The configured pass phrase for WriteString and ReadString, or none.
  static std::optional<std::string> PassPhrase();
  // The folder of picture files inside the data folder.
  static std::string ProductName();

  // ---- texts and resources -----------------------------------------------------------------
  // The text of the text resource at that path ("Story/Chapter1" is content/Resources/
  // Story/Chapter1.txt, or .json), else none.
  static std::optional<std::string> GetDataResource(const std::string& namePatch);
  // As GetDataResource, and none for an empty text.
  static std::optional<std::string> LoadString(const std::string& path);
  // Replaces the encrypted text file `nameFile` with `valueReplace`; false (and logged) when it
  // cannot (no pass phrase, a bad name, a write failure).
  static bool WriteString(const std::string& nameFile, const std::string& valueReplace);
  // None when the file does not exist, cannot be read or does not decrypt with the pass phrase.
  static std::optional<std::string> ReadString(const std::string& nameFile);
  // The encrypted file's path ("<data>/<name>.txt"), or none for a bad name.
  static std::optional<std::string> EncryptedFilePath(const std::string& nameFile);

  // AES-256-CBC with PKCS#7 padding, key derived from the pass phrase, Base64 text. None when
  // the initialisation vector is not configured; Decrypt also for text that is not Base64 or
  // does not decrypt with that key.
  static std::optional<std::string> Encrypt(const std::string& plainText, const std::string& passPhrase);
  static std::optional<std::string> Decrypt(const std::string& cipherText, const std::string& passPhrase);
  // 32 key bytes: PBKDF1 with SHA-1 and 100 iterations, stretched past one hash the way the
  // kit's files were written.
  static std::array<uint8_t, 32> DeriveKey(const std::string& passPhrase);

  // ---- probability and random numbers --------------------------------------------------------
  // 0 to total - 1 in random order, 0 always last; [0] for total 1 or less.
  static std::vector<int> GetSourceXacSuat(int total);
  // One element of `source` drawn at random is below maxValue. False for an empty source.
  static bool CheckXacSuat(const std::vector<int>& source, int maxValue);
  // One element e of `source` drawn at random; the first index i with e < values[i], else 0.
  static int CheckXacSuat(const std::vector<int>& source, std::span<const int> values);
  static int CheckXacSuat(const std::vector<int>& source, const std::vector<int>& values) {
    return CheckXacSuat(source, std::span<const int>(values));
  }

  // `count` distinct whole numbers from [min, max), drawn while the sequence is walked (each
  // walk draws anew). When the range holds fewer than `count` numbers, walking it logs an error
  // and yields nothing.
  class DistinctRandom {
   public:
    class iterator {
     public:
      using value_type = int;
      using difference_type = std::ptrdiff_t;
      iterator() = default;
      int operator*() const { return current_; }
      iterator& operator++();
      void operator++(int) { ++*this; }
      bool operator==(const iterator& o) const { return done_ == o.done_ && (done_ || left_ == o.left_); }

     private:
      friend class DistinctRandom;
      iterator(int count, int min, int max);
      void Draw();
      int min_ = 0, max_ = 0, left_ = 0, current_ = 0;
      bool done_ = true;
      std::vector<int> drawn_;
    };
    DistinctRandom(int count, int min, int max) : count_(count), min_(min), max_(max) {}
    iterator begin() const;
    iterator end() const { return iterator(); }
    std::vector<int> ToList() const;

   private:
    int count_, min_, max_;
  };
  static DistinctRandom Random(int count, int min, int max) { return DistinctRandom(count, min, max); }

  // ---- files -----------------------------------------------------------------------------------
  // Moves the file to `newName` in its own folder; false (and logged) for a bad name or failure.
  static bool RenameFile(const std::filesystem::path& fileInfo, const std::string& newName);
  static bool isExistsTextureFile(const std::string& fileName);
  // "<data>/<product>/<fileName>"; empty for a bad name.
  static std::string GetPathTextureFile(const std::string& fileName);
  // Writes the picture as JPEG unless the file exists already; true when it was written.
  static bool SaveTextureFile(const std::string& fileName, const Engine::Texture2D& texture2D);
  // A plain file name: not empty, not "." or "..", without path separators or control characters.
  static bool IsPlainFileName(const std::string& name);

  // ---- touches and distances -------------------------------------------------------------------
  // The first touch is ray-cast through the user-interface ray caster; true when an object of
  // that name is hit. False without a touch.
  static bool isMouseDownOnObjInCanvas(Engine::EventSystem* m_EventSystem, Engine::BaseRaycaster* m_Raycaster,
                                       const std::string& nameObj);
  // A 2D ray down from the first touch's screen position taken as a world point; true when it
  // hits a collider of an object of that name. False without a touch.
  static bool isMouseDownOnObj(const std::string& name);
  static int ChildCountActive(const Engine::Transform* t);
  static float DistanceVertical(Engine::Vector3 a, Engine::Vector3 b) { return std::fabs(a.y - b.y); }
  static float DistanceHorizontal(Engine::Vector3 a, Engine::Vector3 b) { return std::fabs(a.x - b.x); }
  static float Distance(const Engine::Transform* a, const Engine::Transform* b);
  static float Distance(Engine::Vector2 a, Engine::Vector2 b) { return glm::length(a - b); }
  static bool Distance(const Engine::Transform* a, const Engine::Transform* b, float compare);
  static bool Distance(Engine::Vector2 a, Engine::Vector2 b, float compare);
  // Also logs the distance.
  static bool Distance(const Engine::Transform* a, Engine::Vector2 b, float compare);

  // ---- enumerations (types that declare their value names for content) ------------------------
  template <class K, class V>
  static std::pair<K, V> CreateKeyValuePair(K key, V value) {
    return {std::move(key), std::move(value)};
  }
  template <class E>
  static std::string GetEnumName(E value) {
    const auto& names = Engine::FieldCodec<E, void>::Names();
    auto i = static_cast<size_t>(value);
    return i < names.size() ? names[i] : std::to_string(static_cast<long long>(value));
  }
  // The value whose name matches, ignoring case; none when no name does.
  template <class E>
  static std::optional<E> ToEnum(const std::string& value) {
    const auto& names = Engine::FieldCodec<E, void>::Names();
    for (size_t i = 0; i < names.size(); ++i)
      if (EqualsIgnoreCase(names[i], value)) return static_cast<E>(i);
    return std::nullopt;
  }
  static bool EqualsIgnoreCase(const std::string& a, const std::string& b);
};

}  // namespace Zelvane
