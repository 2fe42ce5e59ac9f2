#include "frame/singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace SingletonDetail {

std::string FullName(const std::type_info& type) {
  if (const Engine::TypeInfo* t = Engine::TypeRegistry::Get().FindByType(type)) return t->name;
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // C++ scopes read as dots, and the game's namespace keeps its leading underscore.
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name.compare(i, 2, "::") == 0) {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  if (out.rfind("Scripts.", 0) == 0) out = "_" + out;
  return out;
}

}  // namespace SingletonDetail
