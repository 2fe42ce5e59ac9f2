#pragma once
// The grid placement engine, written once for both of its hosts: the daily challenge (the Nolu
// classes) and the room's free-style decor (the Scripts::FreeRoom classes). Each host names its own
// classes and answers the questions the engine asks through a set description:
//
//   struct Set {
//     using Area = ...; using ObstacleStats = ...; using Obstacle = ...; using Placeable = ...;
//     using Draggable = ...;
//     static constexpr bool kRoomSet;       // the room's rules (see below)
//     static GameConfig* Config();          // the host's configuration asset (may be null)
//     static float RoomUnitLength(); static float SiteUnitLength();
//     static bool CanPlay();
//     static Engine::Transform* StandRoot(); // parent of items dropped on Stand areas
//     static void Pressed(bool held);        // an item is pressed (true) or released (false)
//     static void Dropped(Draggable* item, Area* area);  // after a drop onto a new cell
//   };
//
// The room's rules: items always take the site cell size, an obstacle does not look for its area
// when it initialises, an area may forbid turning (`canRotate`), an item may never turn
// (`cantRotate`), and each item deactivates itself on its first frame until its box pops it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "minigame/game_config.h"
#include "minigame/item_data.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/enum_field.h"
#include "room/iclickable.h"

ENGINE_ENUM_FIELD_NAMES(Nolu::EPlace, "Lie", "Stand", "WallHang", "BarHang", "Stick", "Stack")

namespace Placement {

using Engine::Vector2;
using Engine::Vector2Int;
using Engine::Vector3;

const char* PlaceName(Nolu::EPlace p);

// Snaps a raw cell id on one axis to the item's grid: offset + round-half-even(raw - offset).
inline float Snap(float raw, float offset) { return offset + std::nearbyint(raw - offset); }
inline Vector2 Snap(Vector2 raw, Vector2 offset) { return {Snap(raw.x, offset.x), Snap(raw.y, offset.y)}; }

// ---- grid values of one item ------------------------------------------------------------------
// A value record: copies are independent (candidate and turned states are copies).
template <class Set>
struct ObstacleStatsT {
  Vector2Int sizeId{1, 1};
  Vector2 extentsId{0};
  Vector2 offsetId{0};
  Vector2 posId{0};
  Vector3 boxSize{0};
  Vector3 boxExtents{0};
  Vector3 pos{0};
  Vector3 posLocal{0};
  Vector3 graphicsLocalAngles{0};
  bool invertRotate = false;
  float unitLength_ = 0;
  bool _localRotate = false;

  float unitLength() const { return unitLength_; }
  void SetUnitLength(float v) { unitLength_ = v; }
  bool localRotated() const { return _localRotate; }
  void SetLocalRotated(bool value) { SetInitRotate(value); }

  void GetUnitLength() { unitLength_ = Set::StatsUnitLength(static_cast<const typename Set::ObstacleStats&>(*this)); }
  void RefreshSize() {
    extentsId = Vector2(sizeId) / 2.0f;
    offsetId = {sizeId.x % 2 == 0 ? 0.5f : 0.0f, sizeId.y % 2 == 0 ? 0.5f : 0.0f};
    boxSize.x = unitLength_ * static_cast<float>(sizeId.x) - 0.01f;
    boxSize.z = unitLength_ * static_cast<float>(sizeId.y) - 0.01f;
    boxExtents = boxSize / 2.0f;
  }
  void Generate(Vector3 importSize) {
    GetUnitLength();
    boxSize.y = importSize.y;
    RefreshSize();
  }
  // A quarter turn from the current state; the footprint swaps against the authored one.
  void Rotate(Vector2Int originSize) {
    _localRotate = !_localRotate;
    graphicsLocalAngles.y = TurnAngle(_localRotate);
    sizeId = _localRotate ? Vector2Int(originSize.y, originSize.x) : originSize;
    RefreshSize();
  }
  // The turned flag and the graphics angle only; the footprint is left as it is.
  void SetInitRotate(bool rotated) {
    if (rotated == _localRotate) return;
    _localRotate = rotated;
    graphicsLocalAngles.y = TurnAngle(rotated);
  }
  template <class AreaT>
  void UpdatePositions(const AreaT& area) {
    float u = area.unitLength;
    posLocal = {area.offset.x + posId.x * u, boxExtents.y + 0.005f, area.offset.y + posId.y * u};
    pos = area.transform()->TransformPoint(posLocal);
  }

  template <class D>
  static void Describe(D& d) {
    d.Field("sizeId", &ObstacleStatsT::sizeId);
    d.Field("extentsId", &ObstacleStatsT::extentsId);
    d.Field("offsetId", &ObstacleStatsT::offsetId);
    d.Field("posId", &ObstacleStatsT::posId);
    d.Field("boxSize", &ObstacleStatsT::boxSize);
    d.Field("boxExtents", &ObstacleStatsT::boxExtents);
    d.Field("pos", &ObstacleStatsT::pos);
    d.Field("posLocal", &ObstacleStatsT::posLocal);
    d.Field("graphicsLocalAngles", &ObstacleStatsT::graphicsLocalAngles);
    d.Field("invertRotate", &ObstacleStatsT::invertRotate);
  }
  template <class D>
  static void DescribeTail(D& d) {
    d.Field("unitLength", &ObstacleStatsT::unitLength_);
    d.Field("_localRotate", &ObstacleStatsT::_localRotate);
  }

 private:
  float TurnAngle(bool turned) const {
    if (invertRotate) return turned ? 90.0f : -0.0f;
    return turned ? -90.0f : 0.0f;
  }
};

// ---- a grid surface -----------------------------------------------------------------------------
template <class Set>
class AreaT : public Engine::Component {
 public:
  Nolu::EPlace placeType = Nolu::EPlace::Lie;
  std::vector<Nolu::EPlace> ignorePlaceTypes;
  bool isStatic = false;
  bool isRoomSizeLevel = false;
  Engine::Color gizmosColor{0, 0, 0, 0.166667f};
  Vector2Int size{1, 1};
  Vector2 offset{0};
  Vector2 worldSize{0};
  Vector2 extents{0};
  Vector2 center{0};
  Engine::Ref<Engine::BoxCollider> boxCollider;
  float unitLength = 0;
  std::vector<Vector2> aroundIds;

  template <class D>
  static void Describe(D& d) {
    d.Field("placeType", &AreaT::placeType);
    d.Field("ignorePlaceTypes", &AreaT::ignorePlaceTypes);
    d.Field("isStatic", &AreaT::isStatic);
    d.Field("isRoomSizeLevel", &AreaT::isRoomSizeLevel);
    d.Field("gizmosColor", &AreaT::gizmosColor);
    d.Field("size", &AreaT::size);
  }

  // Cell size from the host, the collider one cell larger than the area, the derived geometry.
  void Setup() {
    unitLength = isRoomSizeLevel ? Set::RoomUnitLength() : Set::SiteUnitLength();
    Engine::BoxCollider* c = GetComponent<Engine::BoxCollider>();
    if (!c) c = gameObject()->template AddComponent<Engine::BoxCollider>();
    boxCollider.Reset(c);
    c->SetSize({unitLength * static_cast<float>(size.x + 1) - 0.01f, 0.001f,
                unitLength * static_cast<float>(size.y + 1) - 0.01f});
    worldSize = Vector2(size) * unitLength;
    extents = worldSize / 2.0f;
    offset = (Vector2(1.0f) - Vector2(size)) * unitLength / 2.0f;
    center = (Vector2(size) - Vector2(1.0f)) / 2.0f;
  }
  // The name the editor gives an area after its values change.
  std::string EditorName() const {
    return "area " + std::to_string(size.x) + "x" + std::to_string(size.y) + "  " + PlaceName(placeType);
  }

  void GetLocalPosById(Vector2 id, Vector3& localpos) const {
    localpos = {offset.x + id.x * unitLength, 0, offset.y + id.y * unitLength};
  }
  void GetIdByLocalPos(Vector3 localPos, Vector2& id) const {
    id = {(localPos.x - offset.x) / unitLength, (localPos.z - offset.y) / unitLength};
  }
  // The shift that would bring an item at posId back inside; (0, 0) when it is inside. The high
  // edge is only looked at when the low edge is inside.
  Vector2 GetOffset(Vector2 posId, Vector2Int sizeId) const {
    return {AxisOffset(posId.x, sizeId.x, size.x), AxisOffset(posId.y, sizeId.y, size.y)};
  }
  bool IsInside(Vector2 posId, Vector2Int sizeId) const {
    if (size.x < sizeId.x || size.y < sizeId.y) return false;
    return GetOffset(posId, sizeId) == Vector2(0.0f);
  }
  // Every id in a square window around `c` where the item fits, x-major; the area's own list.
  std::vector<Vector2>& FindAround(Vector2 c, Vector2Int itemSize) {
    aroundIds.clear();
    int w = itemSize.x, h = itemSize.y;
    if (std::min(w, h) > std::min(size.x, size.y) || std::max(w, h) > std::max(size.x, size.y)) return aroundIds;
    int f = (w + h) / 2;
    for (float x = c.x - static_cast<float>(f); x <= c.x + static_cast<float>(f); x += 1.0f)
      for (float y = c.y - static_cast<float>(f); y <= c.y + static_cast<float>(f); y += 1.0f)
        if (GetOffset({x, y}, itemSize) == Vector2(0.0f)) aroundIds.push_back({x, y});
    return aroundIds;
  }
  void ChangePlaceType(Nolu::EPlace type) {
    if (!isStatic) placeType = type;
  }

 protected:
  void Awake() override { Setup(); }

 private:
  static float AxisOffset(float p, int n, int N) {
    float a = static_cast<float>(n - 1) / 2.0f;
    float d = a - p;
    if (d >= 0) return d;
    return std::min((static_cast<float>(N - 1) - a) - p, 0.0f);
  }
};

// ---- the surfaces an item carries ---------------------------------------------------------------
template <class Set>
class PlaceableT : public Engine::Component {
 public:
  std::vector<Engine::Ref<typename Set::Area>> areas;

  template <class D>
  static void Describe(D& d) {
    d.Field("areas", &PlaceableT::areas);
  }
  // The carried surfaces offer what the item itself was placed as.
  void ChangePlaceType(Nolu::EPlace type) {
    for (auto& a : areas)
      if (a && !a->isStatic) a->placeType = type;
  }
};

// ---- an item on the grid that does not move ----------------------------------------------------
template <class Set>
class ObstacleT : public Engine::Component {
 public:
  using Stats = typename Set::ObstacleStats;
  using AreaType = typename Set::Area;

  Stats stats;
  Engine::Ref<AreaType> area;
  Engine::RaycastHit hit;
  Engine::LayerMask areaLM_{0};
  Engine::LayerMask obstableLM_{0};
  Engine::Ref<typename Set::Placeable> selfPlaceable;
  Engine::Ref<Engine::BoxCollider> box;

  template <class D>
  static void Describe(D& d) {
    d.Field("stats", &ObstacleT::stats);
    d.Field("area", &ObstacleT::area);
  }

  Engine::LayerMask areaLM() const { return areaLM_; }
  void SetAreaLM(Engine::LayerMask m) { areaLM_ = m; }
  Engine::LayerMask obstableLM() const { return obstableLM_; }
  void SetObstableLM(Engine::LayerMask m) { obstableLM_ = m; }

  // The cached collider, else the object's, else a new one.
  Engine::BoxCollider* boxCollider() {
    if (box) return box.get();
    Engine::BoxCollider* c = GetComponent<Engine::BoxCollider>();
    if (!c) c = gameObject()->template AddComponent<Engine::BoxCollider>();
    box.Reset(c);
    return c;
  }
  // Grid values from the collider's height; the collider then fits the cells less 0.01.
  void calculateSize() {
    Engine::BoxCollider* c = boxCollider();
    stats.Generate(c->size());
    c->SetSize({stats.boxSize.x, c->size().y, stats.boxSize.z});
  }

  virtual void Init();
  virtual void GetArea();

 protected:
  // Snaps the item onto the cell of its area under its position.
  void SnapToArea();
};

// ---- the tap entry -------------------------------------------------------------------------------
template <class Set>
class ClickCheckT : public Engine::Component {
 public:
  Engine::LayerMask clickLM{0};
  Vector3 mousePos{0};
  Vector3 aimPos{0};
  IClickable* clickable = nullptr;
  Engine::RaycastHit hit;

  template <class D>
  static void Describe(D& d) {
    d.Field("clickLM", &ClickCheckT::clickLM);
  }

 protected:
  void Awake() override;
  void Update() override;
};

// ---- an item the player drags --------------------------------------------------------------------
template <class Set>
class DraggableT : public Set::Obstacle, public IClickable {
 public:
  using Stats = typename Set::ObstacleStats;
  using AreaType = typename Set::Area;
  using Self = typename Set::Draggable;

  Vector2Int originSize{1, 1};
  std::string itemId;
  std::vector<Nolu::EPlace> abilities;
  Engine::Ref<Engine::MeshRenderer> meshRenderer;
  Engine::Ref<Engine::Transform> graphics;
  std::vector<Engine::Event<>> placeEvts;
  Nolu::EPlace currentPlaceStatus = Nolu::EPlace::Lie;
  std::shared_ptr<Nolu::ItemData> itemData_;
  Vector3 scanPoint{0};
  Vector3 hitOffset{0};
  Vector3 mousePos{0}, startMousePos{0};
  bool click = false, drag = false, cant = false, selected = false, shadowOn = false;
  Engine::LayerMask obstacleLM{0};
  std::vector<Engine::Ref<Self>> childs;
  std::vector<Vector2>* arounds = nullptr;
  Stats oldStats, scanStats;
  Engine::Ref<AreaType> oldArea;
  std::shared_ptr<Engine::Material> originMat;
  Vector3 limboPos{0};
  std::vector<Engine::Ref<Engine::Collider>> cols;
  Vector2 dragId{0}, closestId{0}, oldClosestId{0};
  Stats tmpStats;
  bool found = false;
  Engine::TweenHandle tweener, tweener1;
  Engine::Ref<AreaType> oldHitArea;
  // The area `oldClosestId` was searched on: a cell id means nothing on another area.
  Engine::Ref<AreaType> oldClosestArea;
  std::vector<Engine::RaycastHit> hits;

  template <class D>
  static void Describe(D& d) {
    Set::Obstacle::Describe(d);
    d.Field("originSize", &DraggableT::originSize);
    d.Field("itemId", &DraggableT::itemId);
    d.Field("abilities", &DraggableT::abilities);
    d.Field("meshRenderer", &DraggableT::meshRenderer);
    d.Field("graphics", &DraggableT::graphics);
    d.Field("placeEvts", &DraggableT::placeEvts);
    d.Field("currentPlaceStatus", &DraggableT::currentPlaceStatus);
    d.Field("limboPos", &DraggableT::limboPos);
  }

  const std::shared_ptr<Nolu::ItemData>& itemData() const { return itemData_; }
  void SetItemData(std::shared_ptr<Nolu::ItemData> d) { itemData_ = std::move(d); }

  void Init() override;
  void GetArea() override;
  void Click(Vector3 clickPosition) override;
  virtual void IntoLimbo();
  virtual void OnPlacedNewPos() {}
  virtual void Dim(bool value);
  virtual void ShowShadow(bool value);

  void StartDrag();
  void TranslateX(int amount);
  std::shared_ptr<Nolu::ItemData> GenerateItemData();
  void UpdatePlaceData();
  void Phase2Import() {
    GetArea();
    Init();
  }
  void ChangeSelfAreasPlaceType(Nolu::EPlace newType) {
    currentPlaceStatus = newType;
    if (this->selfPlaceable) this->selfPlaceable->ChangePlaceType(newType);
  }
  void _changeToLayer(int layer) { this->gameObject()->SetLayer(layer); }
  void OhYeah() {
    cant = false;
    Dim(false);
  }

  // Internal steps, open for the minigame's site and for tests.
  void getChilds();
  void placeOnArea();
  void ohNo();
  void scanArea(Vector3 scanPoint, Vector3 scanDir, float maxDistance);
  bool parentCallCheck(Self* parent, Vector3 parentCheckPos, bool parentRotate, Engine::Quaternion rotation);
  // The index at which the last search pass stopped (its length when it ran through).
  int lastPassIndex() const { return lastPassIndex_; }

 protected:
  // The creation hook.
  void Awake() override;
  void Update() override;
  void LateUpdate() override;

  // Takes the place type of the area it now stands on and runs that type's place event.
  void TakePlaceStatus();
  void Drop();

 private:
  void DragFrame();
  bool BoxBlocked(const AreaType& a, const Stats& s, Vector2 id) const;
  bool ChildBlocked(const AreaType& a, const Stats& s, Vector2 id);
  void SortByDistance(std::vector<Vector2>& ids, Vector2 to) const;
  Self* self() { return static_cast<Self*>(this); }
  int lastPassIndex_ = 0;
};

}  // namespace Placement
