#include "platform/engine/shared_library.h"

#include <dlfcn.h>

namespace Engine {

bool SharedLibrary::Open(const std::vector<std::string>& names, std::string& error) {
  if (handle_) return true;
  std::string tried;
  for (const std::string& n : names) {
    if (n.empty()) continue;
    // Local symbols: what the library brings along cannot stand in for the game's own.
    if (void* h = dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      handle_ = h;
      name_ = n;
      return true;
    }
    const char* why = dlerror();
    tried += (tried.empty() ? "" : "; ") + (why ? std::string(why) : n + ": cannot be loaded");
  }
  error = tried.empty() ? std::string("no library name given") : tried;
  return false;
}

void* SharedLibrary::Find(const char* symbol) const { return handle_ ? dlsym(handle_, symbol) : nullptr; }

}  // namespace Engine
