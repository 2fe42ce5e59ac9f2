/*
 * Implements static helpers around one per-world settings object that supplies the cipher's phrase
 * and vector and the picture folder. Encrypted text goes from WriteString through Encrypt and
 * DeriveKey to WriteWhole, and ReadString takes the way back through Decrypt. One name test,
 * IsPlainFileName, stands before the paths built from resource, text, rename and picture names.
 * Failures in the file and cipher helpers come back as false, none or an empty path. The random,
 * touch and distance helpers keep no state between calls; a DistinctRandom walk holds its own in
 * the iterator.
 */
#include "services/brambel.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/crypto/crypto.h"
#include "platform/crypto/jpeg.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/sdk/analytics_delivery.h"
#include "platform/ui/event_system.h"
#include "services/brambel_physics2d.h"

namespace Zelvane {

namespace Crypto = Engine::Crypto;

namespace {

bool IsPrintableAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

// The publisher's settings of one engine world, read on first use.
class PublisherSettings : public Engine::Service {
 public:
  // Validation runs after the environment has overridden the file, so a bad environment value does
  // not fall back on the file's: product_name "kit" in the file with "a/b" in the environment ends
  // at the default folder. An empty variable counts as unset.
  explicit PublisherSettings(Engine::Context&) {
    nlohmann::json s = Engine::Sdk::ReadSettingsSection("publisher");
    auto text = [&](const char* key, const char* env) -> std::optional<std::string> {
      std::optional<std::string> v;
      if (auto it = s.find(key); it != s.end() && it->is_string()) v = it->get<std::string>();
      if (std::string e = Engine::Sdk::Env(env); !e.empty()) v = e;
      return v;
    };
    if (auto phrase = text("pass_phrase", "RR_PUBLISHER_PASS_PHRASE")) {
      if (!phrase->empty() && IsPrintableAscii(*phrase)) passPhrase = *phrase;
      else Engine::Debug::LogWarning("The publisher's pass phrase setting is not ASCII text; it is not used");
    }
    if (auto iv = text("init_vector", "RR_PUBLISHER_INIT_VECTOR")) {
      // CBC needs exactly one block of vector, so the field is either empty or 16 bytes; Encrypt
      // and Decrypt rely on this when they test only for empty.
      if (iv->size() == Crypto::kAesBlockSize && IsPrintableAscii(*iv)) initVector = Crypto::ToBytes(*iv);
      else Engine::Debug::LogWarning("The publisher's init_vector setting is not 16 ASCII characters; it is not used");
    }
    if (auto name = text("product_name", "RR_PUBLISHER_PRODUCT_NAME")) {
      if (Brambel::IsPlainFileName(*name)) productName = *name;
      else Engine::Debug::LogWarning("The publisher's product_name setting is not a folder name; using the default");
    }
  }
  static PublisherSettings& Get() { return Engine::Context::Current().Get<PublisherSettings>(); }

  std::optional<std::string> passPhrase;
  std::vector<uint8_t> initVector;
  std::string productName = Engine::Application::kGameFolder;
};

// The stream's default is six significant digits: 1234.5678 prints as 1234.57.
std::string FormatFloat(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// A resource path stays inside content/Resources: relative, no "." or ".." parts.
bool IsResourcePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (!Brambel::IsPlainFileName(part)) return false;
  // getline yields no last empty part for "a/b/", so the loop would pass it and the trailing slash
  // needs its own test. An inner empty part, as in "a//b", already fails the name test.
  return path.back() != '/';
}

bool WriteWhole(const std::string& path, const std::string& content) {
  // Written beside the file and renamed over it, so a cut-off write leaves the old file whole.
  std::string part = path + ".part";
  {
    // Binary mode keeps the bytes as given, which the JPEG data from SaveTextureFile needs where
    // text mode would translate line ends.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
      std::error_code ignore;
      std::filesystem::remove(part, ignore);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  return !ec;
}

}  // namespace

// ---- settings -------------------------------------------------------------------------------

const std::vector<uint8_t>& Brambel::initVectorBytes() { return PublisherSettings::Get().initVector; }

std::optional<std::string> Brambel::PassPhrase() { return PublisherSettings::Get().passPhrase; }

std::string Brambel::ProductName() { return PublisherSettings::Get().productName; }

// Both separators are refused on each platform. Bytes from 0x80 up pass, so UTF-8 names such as
// "Ảnh" are accepted, unlike in IsPrintableAscii.
bool Brambel::IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '/' || c == '\\') return false;
  }
  return true;
}

// Compares byte by byte; the unsigned casts matter because tolower is undefined for most negative
// values. In the default C locale only ASCII letters fold, so "É" and "é" in UTF-8 differ.
bool Brambel::EqualsIgnoreCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// ---- texts and resources --------------------------------------------------------------------

std::optional<std::string> Brambel::GetDataResource(const std::string& namePatch) {
  if (!IsResourcePath(namePatch)) return std::nullopt;
  std::string file = Engine::Resources::FindFile(namePatch, ".txt");
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

std::optional<std::string> Brambel::LoadString(const std::string& path) {
  std::optional<std::string> text = GetDataResource(path);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::optional<std::string> Brambel::EncryptedFilePath(const std::string& nameFile) {
  if (!IsPlainFileName(nameFile)) return std::nullopt;
  std::string path = "/{0}.txt";
  path.replace(path.find("{0}"), 3, nameFile);
  return Engine::Application::persistentDataPath() + path;
}

bool Brambel::WriteString(const std::string& nameFile, const std::string& valueReplace) {
  std::optional<std::string> path = EncryptedFilePath(nameFile);
  if (!path) {
    Engine::Debug::LogError("WriteString: \"" + nameFile + "\" is not a file name of the data folder");
    return false;
  }
  std::optional<std::string> phrase = PassPhrase();
  if (!phrase) {
    Engine::Debug::LogError("WriteString: no pass phrase is configured for the publisher's text files");
    return false;
  }
  std::optional<std::string> cipher = Encrypt(valueReplace, *phrase);
  if (!cipher) return false;
  if (!WriteWhole(*path, *cipher)) {
    Engine::Debug::LogError("WriteString: cannot write " + *path);
    return false;
  }
  return true;
}

// A failed decryption returns none just like a missing file, so the caller cannot tell a wrong
// phrase from a first run.
std::optional<std::string> Brambel::ReadString(const std::string& nameFile) {
  std::optional<std::string> path = EncryptedFilePath(nameFile);
  if (!path) {
    Engine::Debug::LogError("ReadString: \"" + nameFile + "\" is not a file name of the data folder");
    return std::nullopt;
  }
  std::error_code ec;
  // Tested before the pass phrase, so asking for a file that was not yet written stays quiet even
  // when no phrase is configured.
  if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  std::optional<std::string> phrase = PassPhrase();
  if (!phrase) {
    Engine::Debug::LogError("ReadString: no pass phrase is configured for the publisher's text files");
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  if (!in) {
    Engine::Debug::LogError("ReadString: cannot read " + *path);
    return std::nullopt;
  }
  return Decrypt(buf.str(), *phrase);
}

// ---- the text cipher ------------------------------------------------------------------------

std::array<uint8_t, 32> Brambel::DeriveKey(const std::string& passPhrase) {
  // The steps and their order fix the key, so altering any of them makes files already written
  // undecryptable.
  Crypto::Bytes bytes = Crypto::ToBytes(passPhrase);
  Crypto::Sha1Digest b = Crypto::Sha1(bytes).value_or(Crypto::Sha1Digest{});
  // One hash above and 98 here make 99; the hundredth, taken below, gives the first 20 key bytes.
  for (int i = 1; i < 99; ++i) b = Crypto::Sha1(b).value_or(Crypto::Sha1Digest{});
  Crypto::Sha1Digest first = Crypto::Sha1(b).value_or(Crypto::Sha1Digest{});
  // SHA-1 gives 20 bytes and the key needs 32, so key bytes 20 to 31 come from a second hash, of
  // the same 99-round value with one byte put in front.
  Crypto::Bytes prefixed{0x31};
  prefixed.insert(prefixed.end(), b.begin(), b.end());
  Crypto::Sha1Digest second = Crypto::Sha1(prefixed).value_or(Crypto::Sha1Digest{});
  std::array<uint8_t, 32> key{};
  std::copy(first.begin(), first.end(), key.begin());
  std::copy(second.begin(), second.begin() + 12, key.begin() + 20);
  return key;
}

std::optional<std::string> Brambel::Encrypt(const std::string& plainText, const std::string& passPhrase) {
  const std::vector<uint8_t>& iv = initVectorBytes();
  if (iv.empty()) {
    Engine::Debug::LogError("Encrypt: no initialisation vector is configured for the publisher's cipher");
    return std::nullopt;
  }
  std::array<uint8_t, 32> key = DeriveKey(passPhrase);
  // Padding always adds at least one byte: a 16-character ASCII text becomes 32 cipher bytes and
  // then 44 Base64 characters, an empty text 16 and then 24.
  std::optional<Crypto::Bytes> cipher = Crypto::AesCbcEncrypt(Crypto::ToBytes(plainText), key, iv);
  if (!cipher) return std::nullopt;
  return Crypto::Base64Encode(*cipher);
}

std::optional<std::string> Brambel::Decrypt(const std::string& cipherText, const std::string& passPhrase) {
  const std::vector<uint8_t>& iv = initVectorBytes();
  if (iv.empty()) {
    Engine::Debug::LogError("Decrypt: no initialisation vector is configured for the publisher's cipher");
    return std::nullopt;
  }
  std::optional<Crypto::Bytes> cipher = Crypto::Base64Decode(cipherText);
  if (!cipher) return std::nullopt;
  std::array<uint8_t, 32> key = DeriveKey(passPhrase);
  std::optional<Crypto::Bytes> plain = Crypto::AesCbcDecrypt(*cipher, key, iv);
  if (!plain) return std::nullopt;
  return Crypto::ToString(*plain);
}

// ---- probability and random numbers ---------------------------------------------------------

std::vector<int> Brambel::GetSourceXacSuat(int total) {
  std::vector<int> list{0};
  // Range leaves out its upper end, so each new number lands before the last element and 0 keeps
  // its place. For total 3 the list goes [0], [1, 0], then [2, 1, 0] or [1, 2, 0].
  for (int i = 1; i < total; ++i) list.insert(list.begin() + Engine::Random::Range(0, i), i);
  return list;
}

// With the 0 to 99 of GetSourceXacSuat(100) and maxValue 30, the 30 elements 0 to 29 pass, a 30
// percent chance.
bool Brambel::CheckXacSuat(const std::vector<int>& source, int maxValue) {
  if (source.empty()) {
    Engine::Debug::LogWarning("CheckXacSuat: the source list is empty");
    return false;
  }
  return source[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(source.size())))] < maxValue;
}

// The values act as rising cumulative limits. With a source of 0 to 99 and values {20, 50, 100}, a
// draw of 35 fails 20, passes 50 and returns 1, so the odds are 20, 30 and 50 percent. A draw
// below none of the limits returns 0, the same as the first index, so the last limit has to exceed
// the largest source element to keep them apart.
int Brambel::CheckXacSuat(const std::vector<int>& source, std::span<const int> values) {
  if (source.empty()) {
    Engine::Debug::LogWarning("CheckXacSuat: the source list is empty");
    return 0;
  }
  int e = source[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(source.size())))];
  for (size_t i = 0; i < values.size(); ++i)
    if (e < values[i]) return static_cast<int>(i);
  return 0;
}

// Draws at once so that the first dereference has a value; a count of zero or less starts out
// equal to end().
Brambel::DistinctRandom::iterator::iterator(int count, int min, int max) : min_(min), max_(max), left_(count) {
  done_ = count <= 0;
  if (!done_) Draw();
}

void Brambel::DistinctRandom::iterator::Draw() {
  // left_ counts numbers still to draw, not to read: for count 2 it is 1 at the first value and 0
  // at the second, and only the next step sets done_.
  if (left_ <= 0) {
    done_ = true;
    return;
  }
  int value;
  // Redraws until the number is new. This ends only because begin() has made sure that the range
  // holds at least count numbers; the closer count is to the range size, the more redraws.
  do {
    value = Engine::Random::Range(min_, max_);
  } while (std::find(drawn_.begin(), drawn_.end(), value) != drawn_.end());
  drawn_.push_back(value);
  current_ = value;
  --left_;
}

Brambel::DistinctRandom::iterator& Brambel::DistinctRandom::iterator::operator++() {
  Draw();
  return *this;
}

Brambel::DistinctRandom::iterator Brambel::DistinctRandom::begin() const {
  // Widened to long long because max - min can exceed int, as with -2000000000 and 2000000000.
  if (count_ > 0 && static_cast<long long>(max_) - min_ < count_) {
    std::string text = "Lỗi rồi bạn ê! count = {0} > max - min ({2}-{1})";
    text.replace(text.find("{0}"), 3, std::to_string(count_));
    text.replace(text.find("{2}"), 3, std::to_string(max_));
    text.replace(text.find("{1}"), 3, std::to_string(min_));
    Engine::Debug::LogError(text);
    return end();
  }
  return iterator(count_, min_, max_);
}

std::vector<int> Brambel::DistinctRandom::ToList() const {
  std::vector<int> out;
  for (int v : *this) out.push_back(v);
  return out;
}

// ---- files ----------------------------------------------------------------------------------

bool Brambel::RenameFile(const std::filesystem::path& fileInfo, const std::string& newName) {
  if (!IsPlainFileName(newName)) {
    Engine::Debug::LogError("RenameFile: \"" + newName + "\" is not a file name");
    return false;
  }
  std::filesystem::path target = fileInfo.parent_path() / newName;
  std::error_code ec;
  // Also true when newName is the file's present name, so renaming a file to itself returns false.
  if (std::filesystem::exists(target, ec)) {
    // Renaming over another file would lose it.
    Engine::Debug::LogError("RenameFile: " + target.string() + " exists already");
    return false;
  }
  std::filesystem::rename(fileInfo, target, ec);
  if (ec) {
    Engine::Debug::LogError("RenameFile: cannot move " + fileInfo.string() + ": " + ec.message());
    return false;
  }
  return true;
}

std::string Brambel::GetPathTextureFile(const std::string& fileName) {
  if (!IsPlainFileName(fileName)) return {};
  std::filesystem::path p = std::filesystem::path(Engine::Application::persistentDataPath()) / ProductName() / fileName;
  return p.string();
}

bool Brambel::isExistsTextureFile(const std::string& fileName) {
  std::string path = GetPathTextureFile(fileName);
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

bool Brambel::SaveTextureFile(const std::string& fileName, const Engine::Texture2D& texture2D) {
  std::string path = GetPathTextureFile(fileName);
  if (path.empty()) {
    Engine::Debug::LogError("SaveTextureFile: \"" + fileName + "\" is not a file name");
    return false;
  }
  std::filesystem::path folder = std::filesystem::path(Engine::Application::persistentDataPath()) / ProductName();
  std::error_code ec;
  // WriteWhole does not create folders, so this one must exist first. A failure to create it is
  // not examined here and shows as a write error further down.
  if (!std::filesystem::exists(folder, ec)) {
    Engine::Debug::LogError("chưa có thư mục " + ProductName());
    std::filesystem::create_directories(folder, ec);
  }
  // An existing picture is kept, so replacing one means removing it first; testing before the
  // encoding also spares that work.
  if (std::filesystem::exists(path, ec)) {
    Engine::Debug::LogError("Ảnh " + fileName + " đã có rồi!!");
    return false;
  }
  Engine::Debug::LogError("Ảnh " + fileName + " chưa có!!");
  std::optional<std::vector<uint8_t>> jpeg =
      Crypto::EncodeJpeg(texture2D.pixels(), texture2D.width(), texture2D.height());
  if (!jpeg) return false;
  if (!WriteWhole(path, std::string(jpeg->begin(), jpeg->end()))) {
    Engine::Debug::LogError("SaveTextureFile: cannot write " + path);
    return false;
  }
  return true;
}

// ---- touches and distances ------------------------------------------------------------------

bool Brambel::isMouseDownOnObjInCanvas(Engine::EventSystem* m_EventSystem, Engine::BaseRaycaster* m_Raycaster,
                                       const std::string& nameObj) {
  if (Engine::Input::touchCount() == 0 || !m_Raycaster) return false;
  Engine::PointerEventData data(m_EventSystem);
  data.position = Engine::Input::GetTouch(0).position;
  std::vector<Engine::RaycastResult> results;
  m_Raycaster->Raycast(data, results);
  // The whole list is searched, so the named object counts even when another lies over it.
  for (const Engine::RaycastResult& hit : results) {
    if (hit.gameObject && hit.gameObject->name() == nameObj) {
      Engine::Debug::Log("Hit " + nameObj);
      return true;
    }
  }
  return false;
}

bool Brambel::isMouseDownOnObj(const std::string& name) {
  if (Engine::Input::touchCount() == 0) return false;
  Engine::Vector2 position = Engine::Input::GetTouch(0).position;
  Engine::Debug::Log("(" + FormatFloat(position.x) + ", " + FormatFloat(position.y) + ")");
  // Just the one hit returned is compared, and by the name of the collider's own object, not of
  // its parents.
  std::optional<Physics2D::RaycastHit2D> hit = Physics2D::Raycast(position, {0, -1});
  if (hit && hit->collider->gameObject()->name() == name) {
    Engine::Debug::Log("Hit " + name);
    return true;
  }
  return false;
}

int Brambel::ChildCountActive(const Engine::Transform* t) {
  if (!t) return 0;
  int n = 0;
  // Looks at direct children only; deeper descendants are not counted.
  for (const Engine::Transform* child : t->children())
    if (child->gameObject()->activeSelf()) ++n;
  return n;
}

// Both transforms must be non-null. z is dropped: (0, 0, 0) and (3, 4, 10) are 5 apart.
float Brambel::Distance(const Engine::Transform* a, const Engine::Transform* b) {
  Engine::Vector3 pa = a->position(), pb = b->position();
  return Distance(Engine::Vector2(pa.x, pa.y), Engine::Vector2(pb.x, pb.y));
}

// The limit is inclusive: at distance 5 a compare of 5 is true.
bool Brambel::Distance(const Engine::Transform* a, const Engine::Transform* b, float compare) {
  return compare >= Distance(a, b);
}

bool Brambel::Distance(Engine::Vector2 a, Engine::Vector2 b, float compare) { return compare >= Distance(a, b); }

bool Brambel::Distance(const Engine::Transform* a, Engine::Vector2 b, float compare) {
  Engine::Vector3 pa = a->position();
  float d = Distance(Engine::Vector2(pa.x, pa.y), b);
  Engine::Debug::Log(FormatFloat(d));
  return compare >= d;
}

}  // namespace Zelvane
