#pragma once
// A site of the daily challenge: a piece of furniture whose shelves are grid areas, with drawers
// that slide open on a tap and a belt that holds the items at the start of a play. A site is
// itself a grid item, dragged into the room once it is finished.
#include <memory>
#include <vector>

#include "minigame/draggable.h"
#include "minigame/minigame_data.h"
#include "minigame/view_settings.h"
#include "platform/engine/routine.h"

namespace Nolu {

class Conveyor;
class Drawers;

class Site : public Draggable {
 public:
  // Seconds of the countdown.
  float playTime = 180;
  ViewSettings viewSettings;
  // Switched on when the site ends, won or failed.
  Engine::Ref<Engine::GameObject> completeCamera;
  Engine::Ref<Conveyor> conveyor;
  // Position i holds item record i of the site record.
  std::vector<Engine::Ref<Draggable>> availableItems;
  std::shared_ptr<SiteData> siteData_;
  std::vector<Engine::Ref<Engine::MeshRenderer>> meshRenderers;
  std::vector<Engine::Ref<Drawers>> drawers;

  template <class D>
  static void Describe(D& d) {
    Draggable::Describe(d);
    d.Field("playTime", &Site::playTime);
    d.Field("viewSettings", &Site::viewSettings);
    d.Field("completeCamera", &Site::completeCamera);
    d.Field("conveyor", &Site::conveyor);
    d.Field("availableItems", &Site::availableItems);
  }

  const std::shared_ptr<SiteData>& siteData() const { return siteData_; }

  // A fresh record for a new play; every item keeps its own record inside it.
  std::shared_ptr<SiteData> GenerateSiteData();
  // Rebuilds a finished (or unfinished) site from its record in the room phase.
  void ImportData(std::shared_ptr<SiteData> data, int stt);
  void Finish();
  void TimeOut();

  void Init() override {}
  void OnPlacedNewPos() override;
  void Dim(bool value) override;
  void ShowShadow(bool value) override;

 protected:
  void Awake() override;

 private:
  Engine::Routine ImportItems();
  void CloseDrawersAndBelt();
  std::vector<std::shared_ptr<Engine::Material>> originalMaterials_;
};

// The belt: which items still lie on it, and the gap closing after each drop.
class Conveyor : public Engine::Component {
 public:
  // First and last column the gap scan visits, both included.
  Engine::Vector2Int scanXRange{0, 0};
  Engine::Ref<Area> area;
  std::vector<Engine::Ref<Draggable>> holdingItems;
  ObstacleStats checkStats;
  Engine::LayerMask obstacleLM{0};

  template <class D>
  static void Describe(D& d) {
    d.Field("scanXRange", &Conveyor::scanXRange);
    d.Field("area", &Conveyor::area);
  }

  void GetHoldingItems();
  void CheckScan(Draggable* item, Area* anItemPlaceArea);

 protected:
  void Awake() override;

 private:
  bool Holds(Draggable* item) const;
};

// A drawer of a site: a box that slides out along its local z and back on a tap.
class Drawers : public Engine::Component, public IClickable {
 public:
  float openLength = 0;
  Engine::Ref<Engine::Transform> drawerBox;
  // Active only while the drawer is closed.
  std::vector<Engine::Ref<Engine::GameObject>> blockAreas;
  std::shared_ptr<DrawersData> data_;
  Engine::TweenHandle tweener;

  template <class D>
  static void Describe(D& d) {
    d.Field("openLength", &Drawers::openLength);
    d.Field("drawerBox", &Drawers::drawerBox);
    d.Field("blockAreas", &Drawers::blockAreas);
  }

  const std::shared_ptr<DrawersData>& data() const { return data_; }
  void Click(Engine::Vector3 clickPosition) override;
  void Switch(bool instant);
  std::shared_ptr<DrawersData> GenerateData();
  void ImportData(std::shared_ptr<DrawersData> record);
  void save() {}

 protected:
  void OnEnable() override;

 private:
  void Flipped();
};

}  // namespace Nolu
