// The minigame's save file as its store loads it: the stream's index and the progress decoder
// together. Beyond not crashing, leaking or hanging: a progress that loads saves as a stream that
// loads again to the same bytes; and whatever the graph reader accepts, the graph writer either
// refuses or turns into a stream that reads again.
#include <cstdint>
#include <cstdlib>

#include "minigame/minigame_data.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  if (std::shared_ptr<Nolu::MinigameData> progress = Nolu::FromNrbf(bytes, std::type_identity<Nolu::MinigameData>{})) {
    auto saved = Nolu::ToNrbf(*progress);
    if (!saved) std::abort();
    auto again = Nolu::FromNrbf(*saved, std::type_identity<Nolu::MinigameData>{});
    if (!again || Nolu::ToNrbf(*again) != saved) std::abort();
  }
  if (std::optional<Engine::Nrbf::Graph> graph = Engine::Nrbf::Read(bytes)) {
    if (auto written = Engine::Nrbf::Write(*graph)) {
      if (!Engine::Nrbf::Read(*written)) std::abort();
    }
  }
  return 0;
}
