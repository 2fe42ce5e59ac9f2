// Fuzzes the MS-NRBF reader and the progress decoder on top of it. Beyond not crashing, leaking or
// hanging: whatever the reader accepts, the writer either refuses or turns into a stream that reads
// again, and a progress that decodes saves as a stream that decodes to a progress again.
#include <cstdint>
#include <cstdlib>

#include "minigame/minigame_data.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<Engine::Nrbf::Graph> graph = Engine::Nrbf::Read({data, size});
  if (!graph) return 0;
  if (auto again = Engine::Nrbf::Write(*graph)) {
    if (!Engine::Nrbf::Read(*again)) std::abort();
  }
  std::shared_ptr<Nolu::MinigameData> progress = Nolu::FromNrbf({data, size}, std::type_identity<Nolu::MinigameData>{});
  if (!progress) return 0;
  auto saved = Nolu::ToNrbf(*progress);
  if (!saved) std::abort();
  if (!Nolu::FromNrbf(*saved, std::type_identity<Nolu::MinigameData>{})) std::abort();
  return 0;
}
