#pragma once
// Sample progresses and a deep comparison, shared by the save tests and the interop tool. The
// .NET program under tests/data/nrbf builds the same samples step by step, so both sides agree on
// every list's capacity and change counter.
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "minigame/minigame_data.h"

namespace NoluTest {

using Nolu::DrawersData;
using Nolu::EPlace;
using Nolu::ItemData;
using Nolu::MinigameData;
using Nolu::RoomData;
using Nolu::SiteData;

inline std::shared_ptr<ItemData> MakeItem(const std::string& id, int i) {
  auto item = std::make_shared<ItemData>(id);
  item->currentSize = {i + 1, 2};
  item->worldPos = {0.1f * static_cast<float>(i), 0.001f, -static_cast<float>(i)};
  item->angles = {0.0f, 45.0f * static_cast<float>(i), 0.0f};
  item->selfRotated = i % 2 == 1;
  item->placeStatus = static_cast<EPlace>(i % 6);
  return item;
}

// A room with a finished and placed site, two empty sites (their empty lists share arrays), a site
// replayed in place, shared text and a record held by two lists.
inline std::shared_ptr<MinigameData> SampleProgress() {
  auto data = std::make_shared<MinigameData>();
  data->currentPlayRoomId = 3;
  RoomData& room = *data->currentPlayRoomData;

  auto kitchen = std::make_shared<SiteData>("site_kitchen");
  kitchen->currentSize = {4, 3};
  kitchen->worldPos = {1.5f, 0.0f, -2.25f};
  kitchen->angles = {0.0f, 90.0f, 0.0f};
  kitchen->placeStatus = EPlace::Stand;
  kitchen->completed = true;
  kitchen->placed = true;
  const bool opened[] = {true, false, true};
  for (bool isOpened : opened) {
    auto drawers = std::make_shared<DrawersData>();
    drawers->IsOpened = isOpened;
    kitchen->drawersDatas.Add(drawers);
  }
  const char* ids[] = {"cup", "plate", "cup", "lamp", "vase"};
  for (int i = 0; i < 5; ++i) kitchen->AddItemData(MakeItem(ids[i], i));
  room.PlayNewSite(kitchen);
  room.FinishSite(kitchen);  // already there: no second entry

  auto desk = std::make_shared<SiteData>("site_desk");
  desk->currentSize = {2, 2};
  room.PlayNewSite(desk);
  room.PlayNewSite(std::make_shared<SiteData>("site_shelf"));
  auto chair = std::make_shared<SiteData>("gh\xe1\xba\xbf_g\xe1\xbb\x97");  // "ghế_gỗ"
  chair->currentSize = {1, 1};
  room.SiteReplay(chair);

  room.bonusItemDatas.Add(MakeItem("bonus_rug", 7));
  room.bonusItemDatas.Add(kitchen->itemDatas[3]);
  return data;
}

// Lists whose capacity runs far past their count: a trailing single null, runs of 255, 256 and
// 1024 nulls, and a null inside the count.
inline std::shared_ptr<MinigameData> NullRunsProgress() {
  auto data = std::make_shared<MinigameData>();
  RoomData& room = *data->currentPlayRoomData;

  auto big = std::make_shared<SiteData>("site_big");
  for (int i = 0; i < 600; ++i) big->itemDatas.Add(std::make_shared<ItemData>("junk"));
  big->itemDatas.Clear();  // capacity 1024, count 0
  for (int i = 0; i < 129; ++i) {
    auto drawers = std::make_shared<DrawersData>();
    drawers->IsOpened = i % 3 == 0;
    big->drawersDatas.Add(drawers);
  }
  while (big->drawersDatas.Count() > 1) big->drawersDatas.RemoveAt(big->drawersDatas.Count() - 1);
  room.PlayNewSite(big);
  room.PlayNewSite(std::make_shared<SiteData>("s2"));
  room.PlayNewSite(std::make_shared<SiteData>("s3"));

  for (int i = 0; i < 257; ++i) room.bonusItemDatas.Add(MakeItem("bonus", i % 4));
  room.bonusItemDatas.RemoveAt(256);  // capacity 512, count 256
  room.bonusItemDatas.Set(5, nullptr);
  room.currentPlaySiteId = 0;
  return data;
}

// By the names the interop programs use; nullptr for an unknown name.
inline std::shared_ptr<MinigameData> Scenario(const std::string& name) {
  if (name == "fresh") return std::make_shared<MinigameData>();
  if (name == "progress") return SampleProgress();
  if (name == "nulls") return NullRunsProgress();
  return nullptr;
}

class Comparison {
 public:
  std::vector<std::string> Run(const MinigameData& expected, const MinigameData& actual) {
    Same("currentPlayRoomId", expected.currentPlayRoomId, actual.currentPlayRoomId);
    if (!expected.currentPlayRoomData || !actual.currentPlayRoomData) {
      if (expected.currentPlayRoomData != actual.currentPlayRoomData) Note("currentPlayRoomData", "presence differs");
      return differences_;
    }
    const RoomData& e = *expected.currentPlayRoomData;
    const RoomData& a = *actual.currentPlayRoomData;
    Same("room.currentPlaySiteId", e.currentPlaySiteId, a.currentPlaySiteId);
    Same("room.allSitesCompleted", e.allSitesCompleted, a.allSitesCompleted);
    Same("room.completed", e.completed, a.completed);
    Lists("room.siteDatas", e.siteDatas, a.siteDatas);
    Lists("room.bonusItemDatas", e.bonusItemDatas, a.bonusItemDatas);
    return differences_;
  }

 private:
  template <typename T>
  void Same(const std::string& where, const T& e, const T& a) {
    if (!(e == a)) {
      std::ostringstream s;
      s << "expected " << e << ", got " << a;
      Note(where, s.str());
    }
  }

  void SameFloat(const std::string& where, float e, float a) {
    if (std::memcmp(&e, &a, sizeof e) != 0) Same(where, e, a);
  }

  void Note(const std::string& where, const std::string& what) { differences_.push_back(where + ": " + what); }

  // The same record object on one side must be the same one on the other.
  bool Pair(const std::string& where, const void* e, const void* a) {
    auto [it, fresh] = pairs_.emplace(e, a);
    auto [back, freshBack] = reversePairs_.emplace(a, e);
    if (it->second != a || back->second != e) {
      Note(where, "records are shared differently");
      return false;
    }
    return fresh && freshBack;
  }

  template <typename T>
  void Lists(const std::string& where, const Engine::Nrbf::List<std::shared_ptr<T>>& e,
             const Engine::Nrbf::List<std::shared_ptr<T>>& a) {
    Same(where + ".Count", e.Count(), a.Count());
    Same(where + ".Capacity", e.Capacity(), a.Capacity());
    Same(where + "._version", e.Version(), a.Version());
    for (int i = 0; i < std::min(e.Count(), a.Count()); ++i) {
      std::string at = where + "[" + std::to_string(i) + "]";
      if (!e[i] || !a[i]) {
        if (e[i] || a[i]) Note(at, "null differs");
        continue;
      }
      if (Pair(at, e[i].get(), a[i].get())) Record(at, *e[i], *a[i]);
    }
  }

  void Record(const std::string& where, const DrawersData& e, const DrawersData& a) {
    Same(where + ".IsOpened", e.IsOpened, a.IsOpened);
  }

  void Record(const std::string& where, const ItemData& e, const ItemData& a) {
    const auto* es = dynamic_cast<const SiteData*>(&e);
    const auto* as = dynamic_cast<const SiteData*>(&a);
    if ((es == nullptr) != (as == nullptr)) {
      Note(where, "site and item differ");
      return;
    }
    Same(where + ".itemId", e.itemId, a.itemId);
    Same(where + ".currentSize.x", e.currentSize.x, a.currentSize.x);
    Same(where + ".currentSize.y", e.currentSize.y, a.currentSize.y);
    for (int k = 0; k < 3; ++k) {
      SameFloat(where + ".worldPos[" + std::to_string(k) + "]", e.worldPos[k], a.worldPos[k]);
      SameFloat(where + ".angles[" + std::to_string(k) + "]", e.angles[k], a.angles[k]);
    }
    Same(where + ".selfRotated", e.selfRotated, a.selfRotated);
    Same(where + ".placeStatus", static_cast<int>(e.placeStatus), static_cast<int>(a.placeStatus));
    if (es) {
      Same(where + ".completed", es->completed, as->completed);
      Same(where + ".placed", es->placed, as->placed);
      Lists(where + ".drawersDatas", es->drawersDatas, as->drawersDatas);
      Lists(where + ".itemDatas", es->itemDatas, as->itemDatas);
    }
  }

  std::vector<std::string> differences_;
  std::map<const void*, const void*> pairs_;
  std::map<const void*, const void*> reversePairs_;
};

// One line per difference; empty when the two are equal, including every list's capacity and
// change counter and which records are shared.
inline std::vector<std::string> Differences(const MinigameData& expected, const MinigameData& actual) {
  return Comparison().Run(expected, actual);
}

}  // namespace NoluTest
