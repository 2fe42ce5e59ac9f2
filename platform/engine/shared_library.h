#pragma once
// Shared libraries opened when first needed rather than when the game starts: the sound mixer
// and the web client each bring a long chain of libraries of their own (codecs, TLS, name
// services) that most runs never touch, and loading them all up front costs start-up time and
// memory. A library once opened stays open for the rest of the process.
#include <string>
#include <vector>

namespace Engine {

class SharedLibrary {
 public:
  // Opens the first of `names` (sonames such as "libcurl.so.4") that loads; false with
  // `error` naming what was tried.
  bool Open(const std::vector<std::string>& names, std::string& error);
  bool isOpen() const { return handle_ != nullptr; }
  const std::string& name() const { return name_; }

  // Looks `symbol` up into `fn`; false (with `error` set) when the library lacks it.
  template <class F>
  bool Bind(F& fn, const char* symbol, std::string& error) const {
    fn = reinterpret_cast<F>(Find(symbol));
    if (!fn) error = name_ + " has no " + symbol;
    return fn != nullptr;
  }

 private:
  void* Find(const char* symbol) const;
  void* handle_ = nullptr;
  std::string name_;
};

}  // namespace Engine
