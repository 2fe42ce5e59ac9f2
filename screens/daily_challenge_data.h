#pragma once
// The design data of the daily-challenge board: the minigame's rooms in play order, each with its
// label, its room tile and its sites in play order.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"
#include "platform/render/texture.h"

namespace Scripts::UI {

enum class SiteStat { Lock = 0, Unlocked = 1, Available = 2, Done = 3, Replay = 4 };

class DailyChallengeData : public Engine::Asset {
 public:
  struct SiteData {
    std::string nameSite;
    std::shared_ptr<Engine::Sprite> siteSprite;
    template <class D>
    static void Describe(D& d) {
      d.Field("nameSite", &SiteData::nameSite);
      d.Field("siteSprite", &SiteData::siteSprite);
    }
  };
  struct RoomData {
    std::string roomName;
    Engine::Color roomColor = Engine::Color::white();
    std::shared_ptr<Engine::Sprite> roomSprite;
    std::string bigRoomName;
    // As many as the minigame's room template holds, in play order.
    std::vector<SiteData> siteSprites;
    template <class D>
    static void Describe(D& d) {
      d.Field("roomName", &RoomData::roomName);
      d.Field("roomColor", &RoomData::roomColor);
      d.Field("roomSprite", &RoomData::roomSprite);
      d.Field("bigRoomName", &RoomData::bigRoomName);
      d.Field("siteSprites", &RoomData::siteSprites);
    }
  };

  std::vector<RoomData> rooms;

  template <class D>
  static void Describe(D& d) {
    d.Field("rooms", &DailyChallengeData::rooms);
  }
};

}  // namespace Scripts::UI
