/*
 * Keeps a room's list of site records in step with the site being played and passes saving on to
 * SaveLoadSystem.
 */
#include "minigame/minigame_data.h"

#include "minigame/save_load_system.h"

namespace Nolu {

void SiteData::AddItemData(std::shared_ptr<ItemData> itemData) { itemDatas.Add(std::move(itemData)); }

std::shared_ptr<SiteData> RoomData::GetCurrentSiteData() const {
  if (currentPlaySiteId >= 0 && currentPlaySiteId < siteDatas.Count()) return siteDatas[currentPlaySiteId];
  return nullptr;
}

void RoomData::PlayNewSite(std::shared_ptr<SiteData> siteData) {
  siteDatas.Add(std::move(siteData));
  currentPlaySiteId = siteDatas.Count() - 1;
}

// Overwrites in place, so the record count and later site ids do not change; an index out of range
// is ignored.
void RoomData::SiteReplay(std::shared_ptr<SiteData> siteData) {
  if (currentPlaySiteId >= 0 && currentPlaySiteId < siteDatas.Count()) {
    siteDatas.Set(currentPlaySiteId, std::move(siteData));
  }
}

// A record already added by PlayNewSite is not added twice, which would inflate the count
// SiteComplete compares.
void RoomData::FinishSite(std::shared_ptr<SiteData> siteData) {
  if (!siteDatas.Contains(siteData)) siteDatas.Add(std::move(siteData));
}

void MinigameData::Save() const { SaveLoadSystem::Save(*this, "MinigameData", ""); }

}  // namespace Nolu
