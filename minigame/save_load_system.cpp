#include "minigame/save_load_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/device/application.h"
#include "platform/engine/aside.h"
#include "platform/engine/log.h"

namespace Nolu {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStoreFolder = "hollowby";
// Larger files are not saves of ours (they are a few kilobytes); reading them whole would only
// waste memory.
constexpr uintmax_t kMaxFileBytes = 1u << 20;


std::function<void()>& BeforeReplaceHook() {
  static std::function<void()> hook;
  return hook;
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The folder a key lives in; nullopt (logged) when the key or folder is not a plain name.
std::optional<fs::path> FolderFor(const std::string& key, const std::string& folder) {
  for (const std::string* name : {&key, &folder}) {
    if (name == &folder && folder.empty()) continue;
    if (!IsPlainName(*name)) {
      Engine::Debug::LogError("SaveLoadSystem: refused the name \"" + *name + "\": only a plain file name is allowed");
      return std::nullopt;
    }
  }
  fs::path path = fs::path(Engine::Application::persistentDataPath()) / kStoreFolder;
  if (!folder.empty()) path /= folder;
  return path;
}

bool MakeFolder(const fs::path& folder, std::string& reason) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    reason = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }
  return true;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The file a save is written into before it takes the target's place: the spare the last save left
// (it holds the progress that save replaced) when that is a plain file of ours alone, else a fresh
// one. Writing over the spare's blocks, and trading names with the old file instead of renaming
// over it, keeps the disk from freeing a file's blocks during the save: on a journalling file
// system that costs a flush of its own, as long as one of the syncs. A folder that is not there yet
// is made on the way (the first save only).
int OpenSpare(const fs::path& temp, off_t& size, std::string& reason) {
  // Not blocking, so a pipe planted there cannot hold the save up.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(temp.c_str(), flags, 0644);
  if (fd < 0 && errno == ENOENT) {
    if (!MakeFolder(temp.parent_path(), reason)) return -1;
    fd = ::open(temp.c_str(), flags, 0644);
  }
  if (fd >= 0) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1) {
      size = info.st_size;
      return fd;
    }
    ::close(fd);
  }
  // A link, anything else planted there, or a spare we may not write goes; the fresh file is
  // created exclusively so no link can redirect the write.
  ::unlink(temp.c_str());
  size = 0;
  fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) reason = Errno("cannot create the temporary file");
  return fd;
}

// Writes the bytes to a temporary file beside the target, makes them durable and puts the file in
// the target's place in one step, so the target is always either the old file or the complete new
// one; the old file stays behind as the next save's spare.
bool ReplaceFile(const fs::path& target, std::span<const uint8_t> bytes, std::string& reason) {
  fs::path temp = target;
  temp += ".tmp";
  off_t spareSize = 0;
  int fd = OpenSpare(temp, spareSize, reason);
  if (fd < 0) return false;
  FileDescriptor file(fd);
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = ::pwrite(file.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = Errno("write failed");
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // A spare longer than the new save loses its tail.
  if (ok && spareSize > static_cast<off_t>(bytes.size()) && ::ftruncate(file.Get(), static_cast<off_t>(bytes.size())) != 0) {
    reason = Errno("write failed");
    ok = false;
  }
  if (ok && ::fsync(file.Get()) != 0) {
    reason = Errno("flush failed");
    ok = false;
  }
  if (!file.Close() && ok) {
    reason = Errno("close failed");
    ok = false;
  }
  if (ok) {
    if (BeforeReplaceHook()) BeforeReplaceHook()();
    // Names are traded only with an old save that is a plain file; the first save, a link in the
    // target's place, or a file system that cannot trade names take a plain rename.
    struct stat old {};
    bool traded = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
                  ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
    if (!traded && ::rename(temp.c_str(), target.c_str()) != 0) {
      reason = Errno("cannot replace the old file");
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the new name durable; the data is already safe either way.
  int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

void SaveLoadSystem::SetBeforeReplaceHook(std::function<void()> hook) { BeforeReplaceHook() = std::move(hook); }

void SaveLoadSystem::ReportUnwritable(const std::string& key, const std::string& reason) {
  Engine::Debug::LogError("SaveLoadSystem: could not save \"" + key + "\": " + reason);
}

void SaveLoadSystem::ReportUnreadable(const std::string& key, const std::string& folder, const std::string& reason) {
  std::string name = folder.empty() ? key : folder + "/" + key;
  Engine::Debug::LogWarning("SaveLoadSystem: \"" + name + "\" does not hold a readable save: " + reason);
}

void SaveLoadSystem::SetAside(const std::string& key, const std::string& folder, const std::string& reason) {
  std::optional<fs::path> dir = FolderFor(key, folder);
  if (!dir) return;
  fs::path path = *dir / (key + ".wx");
  std::string name = folder.empty() ? key : folder + "/" + key;
  std::error_code ec;
  fs::path aside = Engine::AsideName(path.string());
  fs::rename(path, aside, ec);
  if (ec) {
    Engine::Debug::LogWarning("SaveLoadSystem: \"" + name + "\" does not hold a readable save: " + reason +
                              "; it could not be moved aside: " + ec.message());
    return;
  }
  Engine::Debug::LogWarning("SaveLoadSystem: \"" + name + "\" does not hold a readable save: " + reason +
                            "; kept as " + aside.filename().string() + ", a fresh progress starts");
}

void SaveLoadSystem::WriteBytes(const std::string& key, const std::string& folder, const char* extension,
                                std::span<const uint8_t> bytes) {
  std::optional<fs::path> dir = FolderFor(key, folder);
  if (!dir) return;
  std::string reason;
  if (!ReplaceFile(*dir / (key + extension), bytes, reason)) ReportUnwritable(key, reason);
}

std::optional<std::vector<uint8_t>> SaveLoadSystem::ReadBytes(const std::string& key, const std::string& folder,
                                                              const char* extension) {
  std::optional<fs::path> dir = FolderFor(key, folder);
  if (!dir) return std::nullopt;
  fs::path path = *dir / (key + extension);
  // One open, one size and one read: the file's size is that of the file opened.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) ReportUnreadable(key, folder, Errno("the file cannot be opened"));
    return std::nullopt;
  }
  FileDescriptor file(fd);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    ReportUnreadable(key, folder, Errno("the file cannot be read"));
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    ReportUnreadable(key, folder, "it is not a file");
    return std::nullopt;
  }
  const auto size = static_cast<uintmax_t>(info.st_size);
  if (size > kMaxFileBytes) {
    file.Close();
    std::string why = "the file is " + std::to_string(size) + " bytes, larger than any save";
    if (std::string_view(extension) == ".wx") SetAside(key, folder, why);
    else ReportUnreadable(key, folder, why);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ReportUnreadable(key, folder, "the file cannot be read");
      return std::nullopt;
    }
    done += static_cast<size_t>(n);
  }
  return bytes;
}

bool SaveLoadSystem::HasKey(const std::string& key, const std::string& folder) {
  std::optional<fs::path> dir = FolderFor(key, folder);
  if (!dir) return false;
  std::error_code ec;
  return fs::exists(*dir / (key + ".wx"), ec);
}

void SaveLoadSystem::Delete(const std::string& key, const std::string& folder) {
  std::optional<fs::path> dir = FolderFor(key, folder);
  if (!dir) return;
  fs::path path = *dir / (key + ".wx");
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(path, ec))) return;  // not a save file of ours
  if (fs::exists(fs::symlink_status(path, ec)) && !fs::remove(path, ec) && ec) {
    Engine::Debug::LogError("SaveLoadSystem: could not delete \"" + key + "\": " + ec.message());
  }
  // The spare holds an older progress: it goes with the save.
  fs::path spare = path;
  spare += ".tmp";
  if (fs::is_regular_file(fs::symlink_status(spare, ec))) fs::remove(spare, ec);
}

void SaveLoadSystem::Clear() {
  fs::path root = fs::path(Engine::Application::persistentDataPath()) / kStoreFolder;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(root, ec))) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
    std::error_code removeError;
    // remove_all takes a link away without following it.
    fs::remove_all(entry.path(), removeError);
    if (removeError) {
      Engine::Debug::LogError("SaveLoadSystem: could not delete " + entry.path().string() + ": " +
                              removeError.message());
    }
  }
}

void SaveLoadSystem::SaveText(const std::string& data, const std::string& key, const std::string& folder) {
  WriteBytes(key, folder, ".txt", std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

std::optional<std::string> SaveLoadSystem::LoadText(const std::string& key, const std::string& folder) {
  if (!folder.empty()) {
    std::optional<fs::path> dir = FolderFor(key, folder);
    if (!dir) return std::nullopt;
    std::string reason;
    if (!MakeFolder(*dir, reason)) Engine::Debug::LogError("SaveLoadSystem: " + reason);
  }
  std::optional<std::vector<uint8_t>> bytes = ReadBytes(key, folder, ".txt");
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace Nolu
