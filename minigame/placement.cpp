/*
 * Turns a place type into the text that ends an area's editor name, and registers the game
 * configuration asset.
 */
#include "minigame/placement.h"

#include "platform/content/content_loader.h"

namespace Placement {

const char* PlaceName(Nolu::EPlace p) {
  switch (p) {
    case Nolu::EPlace::Lie: return "Lie";
    case Nolu::EPlace::Stand: return "Stand";
    case Nolu::EPlace::WallHang: return "WallHang";
    case Nolu::EPlace::BarHang: return "BarHang";
    case Nolu::EPlace::Stick: return "Stick";
    case Nolu::EPlace::Stack: return "Stack";
  }
  // A value outside the six cases gives empty text, not null, so EditorName can still append it.
  return "";
}

}  // namespace Placement

ENGINE_REGISTER_RECORD_ASSET(Nolu::GameConfig)
