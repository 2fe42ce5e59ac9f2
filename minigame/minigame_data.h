#pragma once
// The minigame's saved progress: the room being played, its sites with every item's placement, and
// the room phase's bonus items. The records are shared with the live objects, so the next save
// writes whatever the placements are at that moment.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "minigame/item_data.h"
#include "platform/nrbf/list.h"
#include "platform/nrbf/reader.h"

namespace Nolu {

class DrawersData {
 public:
  bool IsOpened = false;
};

// A site's own placement lives in the inherited fields: its id, its size in cells when it starts,
// and where it stands once placed in the room phase.
class SiteData : public ItemData {
 public:
  explicit SiteData(std::string siteId) : ItemData(std::move(siteId)) {}

  // The site's play was won and collected.
  bool completed = false;
  // Placed in the room during the room phase.
  bool placed = false;
  // In the site's drawer order.
  Engine::Nrbf::List<std::shared_ptr<DrawersData>> drawersDatas;
  // In the site's item order.
  Engine::Nrbf::List<std::shared_ptr<ItemData>> itemDatas;

  void AddItemData(std::shared_ptr<ItemData> itemData);
};

class RoomData {
 public:
  // Index in siteDatas of the site being played; -1 before the room's first site.
  int currentPlaySiteId = -1;
  // One record per site started, in play order: the index is the site's id in the room.
  Engine::Nrbf::List<std::shared_ptr<SiteData>> siteDatas;
  // One record per bonus item placed in the room phase, in placing order.
  Engine::Nrbf::List<std::shared_ptr<ItemData>> bonusItemDatas;
  // Every site is finished: the next play is the room phase.
  bool allSitesCompleted = false;
  // The room phase is finished: the next play starts the next room.
  bool completed = false;

  // The site being played; nullptr when currentPlaySiteId is not an index of siteDatas.
  std::shared_ptr<SiteData> GetCurrentSiteData() const;
  void PlayNewSite(std::shared_ptr<SiteData> siteData);
  void SiteReplay(std::shared_ptr<SiteData> siteData);
  void FinishSite(std::shared_ptr<SiteData> siteData);
};

class MinigameData {
 public:
  int currentPlayRoomId = 0;
  std::shared_ptr<RoomData> currentPlayRoomData = std::make_shared<RoomData>();

  void Save() const;
};

// A save file is a few kilobytes: these bounds leave it a hundredfold room and keep a hostile one
// from costing more than a few megabytes.
inline constexpr Engine::Nrbf::ReadLimits kSaveLimits{.maxDepth = 16,
                                                      .maxObjects = 1u << 15,
                                                      .maxArrayItems = 1u << 16,
                                                      .maxMembers = 256,
                                                      .maxRank = 4,
                                                      .maxTextBytes = 16u << 20,
                                                      .maxValues = 1u << 16};

// The save file's stream, and the progress read back from one; nullptr (with the reason) when the
// stream is damaged, its root is not a progress, any record in it does not read as one, its ids
// name no room or site, or its records nest deeper than a progress does.
std::optional<std::vector<uint8_t>> ToNrbf(const MinigameData& data, std::string* error = nullptr);
std::shared_ptr<MinigameData> FromNrbf(std::span<const uint8_t> bytes, std::type_identity<MinigameData>,
                                       std::string* reason = nullptr);

}  // namespace Nolu
