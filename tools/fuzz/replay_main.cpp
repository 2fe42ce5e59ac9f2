// Plays a fuzz target's committed corpus once, input by input, without libFuzzer: the inputs that
// once broke the game run in every build, the sanitizer build among them.
//   fuzz_replay TARGET FOLDER...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#define RR_FUZZ_TARGET(name) extern "C" int FuzzOne_##name(const uint8_t* data, size_t size);
#include "fuzz_targets.inc"
#undef RR_FUZZ_TARGET

namespace {

using Target = int (*)(const uint8_t*, size_t);

struct Entry {
  const char* name;
  Target run;
};

constexpr Entry kTargets[] = {
#define RR_FUZZ_TARGET(name) {#name, &FuzzOne_##name},
#include "fuzz_targets.inc"
#undef RR_FUZZ_TARGET
};

// As the fuzz runs' -max_len: no corpus input is near it.
constexpr std::uintmax_t kMaxInput = 1 << 20;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TARGET FOLDER...\n", argv[0]);
    return 2;
  }
  const Entry* target = nullptr;
  for (const Entry& e : kTargets)
    if (std::strcmp(e.name, argv[1]) == 0) target = &e;
  if (!target) {
    std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(argv[i], ec))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    if (ec) {
      std::fprintf(stderr, "cannot read %s: %s\n", argv[i], ec.message().c_str());
      return 2;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs for %s\n", target->name);
    return 2;
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& path : inputs) {
    if (fs::file_size(path) > kMaxInput) {
      std::fprintf(stderr, "%s is larger than %ju bytes\n", path.c_str(), kMaxInput);
      return 2;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::printf("%s: %s (%zu bytes)\n", target->name, path.filename().c_str(), bytes.size());
    std::fflush(stdout);
    target->run(bytes.data(), bytes.size());
  }
  std::printf("%s: %zu inputs played\n", target->name, inputs.size());
  return 0;
}
