#include "platform/engine/aside.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace Engine {

namespace {
std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}
}  // namespace

std::string AsideName(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string aside = path + ".corrupt-" + Timestamp();
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
  return aside;
}

}  // namespace Engine
