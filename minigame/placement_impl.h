/*
 * Drags items over surfaces found by raycast and snaps them to grid cells. A press clicks the
 * nearest clickable component at or above the hit object; a dragged item then rescans for a
 * surface each frame, tests cells for overlaps, glides to the one chosen, and commits or goes back
 * on release. During a drag scanStats is the trial pose and stats the settled one, with oldStats
 * and oldArea kept for the way back. Init must run before a press, as it fills the layer masks the
 * scans use. Set supplies each host's types, config and callbacks.
 */
#pragma once
// The engine's behaviour, included only by the two files that build each host's set.
#include <algorithm>

#include "frame/audio_manager.h"
#include "minigame/placement.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "room/game_ultils.h"

namespace Placement {

using Nolu::EPlace;
using Nolu::GameUltils;

// The point is taken at screen depth 0, so callers go along the camera's forward from it to reach
// the scene. Without a main camera it is the origin.
inline Vector3 PointerWorldPoint() {
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return Vector3(0);
  Vector3 m = Engine::Input::mousePosition();
  return cam->ScreenToWorldPoint({m.x, m.y, 0});
}
inline Vector3 CameraForward() {
  Engine::Camera* cam = Engine::Camera::main();
  return cam ? cam->transform()->forward() : Vector3(0, 0, 1);
}
// A held item that fits nowhere hangs where the scan starts, behind the camera, where nothing is
// drawn: it is shown there along the view instead (the same screen point), just past the near
// plane, so it stays under the finger, dimmed, over everything.
inline Vector3 InSight(Vector3 p) {
  Engine::Camera* cam = Engine::Camera::main();
  // Sliding along the view keeps the screen point only in an orthographic camera; in any other the
  // point is returned as it came.
  if (!cam || !cam->orthographic) return p;
  Vector3 forward = cam->transform()->forward();
  float depth = glm::dot(p - cam->transform()->position(), forward);
  // depth is measured along the view and is negative behind the camera. With a near plane of 0.3
  // the least depth is 0.8, so a point at depth -15 moves 15.8 forward.
  float least = cam->nearClipPlane + 0.5f;
  return depth < least ? p + forward * (least - depth) : p;
}

// ---- Obstacle ----------------------------------------------------------------------------------

template <class Set>
void ObstacleT<Set>::Init() {
  if (Nolu::GameConfig* config = Set::Config()) {
    areaLM_ = config->areaLM;
    obstableLM_ = config->obstableLM;
  }
  calculateSize();
  // Room items keep the area their template gives; the minigame's look below themselves.
  if constexpr (!Set::kRoomSet) GetArea();
  if (area) SnapToArea();
}

// Puts the item on the cell nearest its present place. area must be set, which the callers here
// test first.
template <class Set>
void ObstacleT<Set>::SnapToArea() {
  AreaType* a = area.get();
  Engine::Transform* t = this->transform();
  stats.pos = t->position();
  stats.posLocal = a->transform()->InverseTransformPoint(stats.pos);
  float u = a->unitLength;
  // Takes the local position to cell units: local x 1.3 with offset 0.3 and unit 0.5 gives 2.0.
  // Local z pairs with the offset's y, because cell ids are two-dimensional.
  Vector2 raw{(stats.posLocal.x - a->offset.x) / u, (stats.posLocal.z - a->offset.y) / u};
  stats.posId = Snap(raw, stats.offsetId);
  stats.UpdatePositions(*a);
  t->SetPosition(stats.pos);
}

template <class Set>
void ObstacleT<Set>::GetArea() {
  Engine::Transform* t = this->transform();
  float height = boxCollider()->size().y;
  Vector3 down = -t->up();
  // For a box centred on the transform, 0.501 of the height starts the ray just outside the
  // underside: a height of 2 starts 1.002 down and reaches 0.1 further. The direction is the
  // item's own down, so a tilted item looks where its base points.
  Vector3 from = t->position() + down * (0.501f * height);
  Engine::RaycastHit h;
  if (Engine::Physics::Raycast(Engine::Ray(from, down), h, 0.1f, areaLM_)) {
    hit = h;
    // A miss, or a surface without an area, keeps the area the item already had.
    if (AreaType* a = GameUltils::GetComponentT<AreaType>(h.gameObject())) area.Reset(a);
  }
}

// ---- ClickCheck ---------------------------------------------------------------------------------

template <class Set>
void ClickCheckT<Set>::Awake() {
  if (Nolu::GameConfig* config = Set::Config()) clickLM = config->clickLM;
}

template <class Set>
void ClickCheckT<Set>::Update() {
  if (!Set::CanPlay() || !Engine::Input::GetMouseButtonDown(0)) return;
  Engine::Camera* cam = Engine::Camera::main();
  if (!cam) return;
  mousePos = PointerWorldPoint();
  aimPos = mousePos + cam->transform()->forward();
  Engine::RaycastHit h;
  if (!Engine::Physics::Raycast(Engine::Ray(mousePos, aimPos - mousePos), h, 1000.0f, clickLM)) return;
  // Asked only after a physics hit. A press over the interface leaves hit and clickable as the
  // previous press set them.
  if (GameUltils::IsPointerOverUIObject()) return;
  hit = h;
  clickable = nullptr;
  // The collider may belong to a child, so the walk goes from the hit object up through its
  // parents and stops at the nearest clickable. Components waiting to be destroyed are passed
  // over.
  for (Engine::Transform* t = h.transform(); t && !clickable; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (auto* ic = dynamic_cast<IClickable*>(c.get()); ic && !c->IsDestroyRequested()) {
        clickable = ic;
        break;
      }
  if (clickable) clickable->Click(mousePos);
}

// ---- Draggable: life ----------------------------------------------------------------------------

template <class Set>
void DraggableT<Set>::Awake() {
  // Dim(false) puts this material back, so it has to be read before the first Dim(true) replaces
  // it.
  if (meshRenderer) originMat = meshRenderer->sharedMaterial();
}

template <class Set>
void DraggableT<Set>::Init() {
  // Returning here leaves the layer masks, the area and the restore point unset.
  if (!graphics || !meshRenderer) {
    Engine::Debug::LogWarning(this->gameObject()->name() + ": chua co graphics || meshrenderer");
    return;
  }
  Set::Obstacle::Init();
  if (Nolu::GameConfig* config = Set::Config()) obstacleLM = config->obstableLM;
  if constexpr (!Set::kRoomSet) {
    if (this->area) {
      placeOnArea();
      this->selfPlaceable.Reset(this->template GetComponent<typename Set::Placeable>());
      currentPlaceStatus = this->area->placeType;
      if (this->selfPlaceable) this->selfPlaceable->ChangePlaceType(currentPlaceStatus);
    }
  }
  // A press released before StartDrag makes Drop restore these, so they must match the item even
  // before its first drag.
  oldStats = this->stats;
  oldArea = this->area;
}

template <class Set>
void DraggableT<Set>::GetArea() {
  // scanArea checks the size in scanStats, not in stats, so the settled values are copied over
  // first. Unlike the base version, a scan that finds no suitable area clears the one held.
  scanStats = this->stats;
  Engine::Transform* t = this->transform();
  float height = this->boxCollider()->size().y;
  Vector3 down = -t->up();
  scanArea(t->position() + down * ((height + 0.005f) / 2.0f), down, 0.1f);
  if (this->area) this->SnapToArea();
}

template <class Set>
void DraggableT<Set>::placeOnArea() {
  if (!this->area) return;
  Engine::Transform* parent = this->area->placeType == EPlace::Stand ? Set::StandRoot() : this->area->transform();
  this->transform()->SetParent(parent, true);
}

// Rebuilt at each press, for the item and the draggables below it; the blocking tests, dimming and
// records all walk this list. Leaving out the item itself keeps the recursion from running for
// ever.
template <class Set>
void DraggableT<Set>::getChilds() {
  childs.clear();
  for (Self* c : GameUltils::GetComponentsInAllChilds<Self>(this->transform()))
    if (c != self()) childs.emplace_back(c);
  for (auto& c : childs)
    if (c) c->getChilds();
}

// ---- Draggable: the press ------------------------------------------------------------------------

template <class Set>
void DraggableT<Set>::Click(Vector3 clickPosition) {
  mousePos = startMousePos = clickPosition;
  // Keeps the item at the same distance from the pointer as when it was grabbed, raised by 0.5 in
  // world y.
  hitOffset = this->transform()->position() - clickPosition + Vector3(0, 0.5f, 0);
  scanPoint = clickPosition - CameraForward() * 5.0f + hitOffset;
  // The children are gathered before ohNo, which dims them through this list, and scanPoint is set
  // before it because ohNo moves the item there.
  getChilds();
  ohNo();
  click = true;
  Set::Pressed(true);
}

// Switches the item's colliders off so that its overlap tests and rays do not meet itself. Only
// colliders that were enabled are remembered, so Drop does not turn on one that was off before.
// The trial pose starts from the settled one.
template <class Set>
void DraggableT<Set>::StartDrag() {
  drag = true;
  this->boxCollider()->SetEnabled(false);
  cols.clear();
  for (Engine::Collider* c : this->template GetComponentsInChildren<Engine::Collider>())
    if (c->enabled()) {
      c->SetEnabled(false);
      cols.emplace_back(c);
    }
  oldStats = scanStats = this->stats;
  oldArea = this->area;
}

// Shows the item as not placeable. The cant flag limits the killed glide and the material change
// to the first call of a blocked spell, while the position follows the pointer on each call.
template <class Set>
void DraggableT<Set>::ohNo() {
  if (!cant) {
    cant = true;
    tweener.Kill();
    Dim(true);
  }
  this->transform()->SetPosition(InSight(scanPoint));
}

template <class Set>
void DraggableT<Set>::Update() {
  if (click) {
    if (!selected) {
      Scripts::AudioManager::instance()->PlaySoundBoxClick();
      selected = true;
    }
    mousePos = PointerWorldPoint();
    // Until the pointer has moved more than 0.05 world units this is still a tap, and Drop puts a
    // tapped item back where it was.
    if (!drag && glm::length(mousePos - startMousePos) > 0.05f) StartDrag();
    if (Engine::Input::GetMouseButtonUp(0)) {
      Drop();
      return;
    }
  }
  if (drag) DragFrame();
}

// Runs after Update and overrides the place ohNo chose, raising the item by half its height along
// its own up.
template <class Set>
void DraggableT<Set>::LateUpdate() {
  if (cant) this->transform()->SetPosition(InSight(scanPoint + this->transform()->up() * scanStats.boxExtents.y));
}

// ---- Draggable: the search -----------------------------------------------------------------------

template <class Set>
void DraggableT<Set>::scanArea(Vector3 from, Vector3 dir, float maxDistance) {
  // Takes the hits in the order given and stops at the first area that accepts the item. area is
  // overwritten with each candidate on the way.
  hits = GameUltils::CastRayAll(from, dir, maxDistance, this->areaLM());
  if (hits.empty()) {
    this->area.Reset();
    return;
  }
  for (const Engine::RaycastHit& h : hits) {
    this->hit = h;
    AreaType* a = h.gameObject()->template GetComponent<AreaType>();
    this->area.Reset(a);
    if (!a) return;  // a surface without an area hides whatever lies deeper
    // One shared entry between the area's ignored types and the item's abilities refuses it;
    // otherwise the area's own type must be among the abilities.
    if (GameUltils::Interference(a->ignorePlaceTypes, abilities)) continue;
    if (std::find(abilities.begin(), abilities.end(), a->placeType) == abilities.end()) continue;
    if (!childs.empty()) {
      // An item carrying others may go on BarHang or Stack, and on Lie when none of those it
      // carries has the status Stick.
      bool ok = a->placeType == EPlace::BarHang || a->placeType == EPlace::Stack;
      if (a->placeType == EPlace::Lie) {
        ok = std::none_of(childs.begin(), childs.end(),
                          [](const Engine::Ref<Self>& c) { return c && c->currentPlaceStatus == EPlace::Stick; });
      }
      if (!ok) continue;
    }
    if ((a->placeType == EPlace::Stick || a->placeType == EPlace::Stack) && !GameUltils::FitTo(a->size, scanStats.sizeId))
      continue;
    bool own = false;
    if (this->selfPlaceable)
      for (auto& mine : this->selfPlaceable->areas)
        if (mine.get() == a) own = true;
    // Parent and rotation change only on entering a different area. The item's own surfaces are
    // excluded, since taking one as parent would put the item beneath itself.
    if (!own && oldHitArea.get() != a) {
      oldHitArea.Reset(a);
      placeOnArea();
      this->transform()->SetRotation(a->transform()->rotation());
    }
    return;
  }
  // All hits were refused, and area still holds the last of them.
  this->area.Reset();
}

// Tests the item's box standing on a cell. With offset 0, unit 0.5 and id.x 3 the local x is 1.5;
// half a height of 0.4 gives a local y of 0.405, the extra 0.005 lifting the box clear of the
// surface.
template <class Set>
bool DraggableT<Set>::BoxBlocked(const AreaType& a, const Stats& s, Vector2 id) const {
  float u = a.unitLength;
  Vector3 local{a.offset.x + id.x * u, s.boxExtents.y + 0.005f, a.offset.y + id.y * u};
  Vector3 centre = a.transform()->TransformPoint(local);
  return !Engine::Physics::OverlapBox(centre, s.boxExtents, a.transform()->rotation(), obstacleLM).empty();
}

// Asks each carried item whether it would collide if this one stood on the cell, using the same
// centre as BoxBlocked.
template <class Set>
bool DraggableT<Set>::ChildBlocked(const AreaType& a, const Stats& s, Vector2 id) {
  float u = a.unitLength;
  Vector3 centre = a.transform()->TransformPoint({a.offset.x + id.x * u, s.boxExtents.y + 0.005f, a.offset.y + id.y * u});
  for (auto& c : childs)
    if (c && c->parentCallCheck(self(), centre, s.localRotated(), a.transform()->rotation())) return true;
  return false;
}

// Moves this child's box to where it would be if the parent stood at parentCheckPos, then asks its
// own children in turn from that place. The trial turn is made on tmpStats, so the settled stats
// stay as they are.
template <class Set>
bool DraggableT<Set>::parentCallCheck(Self* parent, Vector3 parentCheckPos, bool parentRotate,
                                      Engine::Quaternion rotation) {
  tmpStats = this->stats;
  // A quarter turn of the parent turns the child too; a child with a square footprint has no sides
  // to swap.
  if (parentRotate && originSize.x != originSize.y) tmpStats.Rotate(originSize);
  Vector3 axis = this->area ? this->area->transform()->up() : Vector3(0, 1, 0);
  Vector3 offset = GameUltils::PlusAngle(this->transform()->position() - parent->transform()->position(),
                                         tmpStats.graphicsLocalAngles.y, axis);
  Vector3 p = parentCheckPos + offset;
  if (!Engine::Physics::OverlapBox(p, tmpStats.boxExtents, rotation, obstacleLM).empty()) return true;
  bool turned = tmpStats.localRotated();
  for (auto& c : childs)
    if (c && c->parentCallCheck(self(), p, turned, rotation)) return true;
  return false;
}

// Nearest first, so the first free cell met is also the nearest. Cells equally far away come in no
// fixed order.
template <class Set>
void DraggableT<Set>::SortByDistance(std::vector<Vector2>& ids, Vector2 to) const {
  std::sort(ids.begin(), ids.end(),
            [to](Vector2 a, Vector2 b) { return GameUltils::Distance(a, to) < GameUltils::Distance(b, to); });
}

template <class Set>
void DraggableT<Set>::DragFrame() {
  mousePos = PointerWorldPoint();
  Vector3 forward = CameraForward();
  // Starts 15 units back along the view, so surfaces in front of the pointer's own point are also
  // met.
  scanPoint = mousePos - forward * 15.0f + hitOffset;
  scanArea(scanPoint, forward, 1000.0f);
  AreaType* a = this->area.get();
  if (!a) {
    ohNo();
    return;
  }
  bool mayTurn = true;
  if constexpr (Set::kRoomSet) {
    // An area that forbids turning brings the item back to its authored footprint.
    if (!a->canRotate && scanStats.sizeId != originSize && originSize.x != originSize.y) scanStats.Rotate(originSize);
    mayTurn = a->canRotate && !this->cantRotate;
  }
  // dragId is where the ray met the area, in cells; closestId is that point snapped for the
  // footprint. The search works around closestId, but the two passes are compared by distance to
  // dragId.
  dragId = GameUltils::GetPosIdOf(this->hit.point, a, this->stats.unitLength());
  closestId = Snap(dragId, scanStats.offsetId);
  // The searches below run overlap queries for many cells, so they are repeated only when the
  // snapped cell or the area changes.
  if (closestId == oldClosestId && oldClosestArea.get() == a) return;
  oldClosestId = closestId;
  oldClosestArea.Reset(a);
  found = false;

  // First pass: the nearest free cell for the footprint as it is.
  bool turnedPass = true;
  int foundIndex = -1;
  std::vector<Vector2>& first = a->FindAround(closestId, scanStats.sizeId);
  SortByDistance(first, closestId);
  arounds = &first;
  // The list's size stands for no cell free for the item's own box; otherwise the index of the
  // first such cell replaces it.
  lastPassIndex_ = static_cast<int>(first.size());
  for (size_t k = 0; k < first.size(); ++k) {
    if (BoxBlocked(*a, scanStats, first[k])) continue;
    lastPassIndex_ = static_cast<int>(k);
    // Children are asked only about the first cell that is free for the item's own box. If they
    // are blocked there, this pass ends with nothing found and does not try farther cells.
    if (!ChildBlocked(*a, scanStats, first[k])) {
      scanStats.posId = first[k];
      found = true;
      foundIndex = static_cast<int>(k);
    }
    break;
  }
  if (found) {
    bool mixedParity = (scanStats.sizeId.x % 2) != (scanStats.sizeId.y % 2);
    // A turn is worth trying when the cell found is more than one cell from the pointer, or is not
    // the nearest and one side is odd and the other even. A 1x2 footprint qualifies for the second
    // case, a 1x3 does not.
    turnedPass = GameUltils::Distance(scanStats.posId, dragId) > 1.0f || (foundIndex > 0 && mixedParity);
  }
  // Where turning is forbidden, a cell from the first pass is used as it is, and without one the
  // item shows as blocked.
  if (turnedPass && !mayTurn) {
    if (!found) {
      ohNo();
      return;
    }
    turnedPass = false;
  }

  if (turnedPass) {
    // Turned pass: the footprint a quarter turn round, taken only when strictly nearer.
    tmpStats = scanStats;
    tmpStats.Rotate(originSize);
    Stats turned = tmpStats;
    // The turned footprint has its own offsetId, so the pointer's place is snapped afresh and may
    // give another cell.
    Vector2 turnedClosest = Snap(dragId, turned.offsetId);
    std::vector<Vector2>& second = a->FindAround(turnedClosest, turned.sizeId);
    SortByDistance(second, turnedClosest);
    arounds = &second;
    lastPassIndex_ = static_cast<int>(second.size());
    bool better = false;
    for (size_t k = 0; k < second.size(); ++k) {
      if (BoxBlocked(*a, turned, second[k])) continue;
      lastPassIndex_ = static_cast<int>(k);
      // Blocked children end the frame as not placeable here, even when the first pass had found a
      // cell.
      if (ChildBlocked(*a, turned, second[k])) {
        ohNo();
        return;
      }
      if (GameUltils::Distance(second[k], dragId) < GameUltils::Distance(scanStats.posId, dragId) &&
          a->IsInside(second[k], turned.sizeId)) {
        scanStats = turned;
        scanStats.posId = second[k];
        found = true;
        better = true;
      }
      break;
    }
    if (!better && !found) {
      ohNo();
      return;
    }
  }

  // Placing on the cell found.
  scanStats.UpdatePositions(*a);
  if (scanStats.sizeId.x == scanStats.sizeId.y && lastPassIndex_ > 0 && mayTurn) {
    // A square item turns towards the pointer.
    float dx = mousePos.x - scanStats.pos.x, dz = mousePos.z - scanStats.pos.z;
    float u = this->stats.unitLength();
    // With a unit of 0.5, dx 0.8 and dz 0.5 give 0.64 against 0.25, and 0.64 exceeds 0.5, so the
    // item turns. With dx 0.6 the square is 0.36, which is too small. The threshold stops small
    // pointer movements near the centre from flipping it.
    bool want = dx * dx > dz * dz && (dx * dx > u || dz * dz > 2.0f * u);
    if (want != scanStats.localRotated()) scanStats.Rotate(originSize);
  }
  this->boxCollider()->SetSize(scanStats.boxSize);
  // The earlier glides are ended first, so that two do not pull the same transform to different
  // places.
  tweener.Kill();
  tweener1.Kill();
  // The item may be destroyed before the glide ends, so the callback holds a checked reference.
  // The shadow comes back only on landing.
  Engine::Ref<Self> me(self());
  tweener = Engine::DOMove(this->transform(), scanStats.pos, 0.07f).OnComplete([me] {
    if (me) me->ShowShadow(true);
  });
  if (graphics) tweener1 = Engine::DOLocalRotate(graphics.get(), scanStats.graphicsLocalAngles, 0.07f);
  cant = false;
  Dim(false);
}

// ---- Draggable: the drop ------------------------------------------------------------------------

template <class Set>
void DraggableT<Set>::Drop() {
  // A move counts only if a drag had begun and the last frame had a place for the item.
  bool moved = drag && !cant;
  if (!moved) {
    this->stats = oldStats;
    this->area = oldArea;
    // Whatever the hover started is not where it goes back to.
    tweener.Kill();
    tweener1.Kill();
    // The shadow otherwise returns at the end of the glide, which has just been stopped.
    ShowShadow(true);
  } else {
    this->stats = scanStats;
  }
  oldStats = this->stats;
  oldArea = this->area;
  this->boxCollider()->SetEnabled(true);
  for (auto& c : cols)
    if (c) c->SetEnabled(true);
  click = drag = selected = false;
  Set::Pressed(false);
  // An item that has never had an area has no place to return to, so it goes to its limbo
  // position.
  if (!this->area) {
    IntoLimbo();
    return;
  }
  AreaType* a = this->area.get();
  placeOnArea();
  Engine::Transform* t = this->transform();
  t->SetRotation(a->transform()->rotation());
  this->stats.UpdatePositions(*a);
  t->SetPosition(this->stats.pos);
  if (graphics) graphics->SetLocalEulerAngles(this->stats.graphicsLocalAngles);
  this->boxCollider()->SetSize(this->stats.boxSize);
  TakePlaceStatus();
  cant = false;
  Dim(false);
  // A tap or a refused drop changes no record and raises no event. For a real move the record is
  // brought up to date before the callbacks run, so they can read it.
  if (moved) {
    if (!itemData_) itemData_ = std::make_shared<Nolu::ItemData>(itemId);
    UpdatePlaceData();
    OnPlacedNewPos();
    Set::Dropped(self(), a);
  }
}

// abilities and placeEvts are matched by index: an area type found at abilities[1] invokes
// placeEvts[1]. A shorter event list means no event for the rest.
template <class Set>
void DraggableT<Set>::TakePlaceStatus() {
  currentPlaceStatus = this->area->placeType;
  if (this->selfPlaceable) this->selfPlaceable->ChangePlaceType(currentPlaceStatus);
  auto it = std::find(abilities.begin(), abilities.end(), this->area->placeType);
  if (it != abilities.end()) {
    size_t i = static_cast<size_t>(it - abilities.begin());
    if (i < placeEvts.size()) placeEvts[i].Invoke();
  }
}

// ---- Draggable: looks and records ---------------------------------------------------------------

template <class Set>
void DraggableT<Set>::IntoLimbo() {
  cant = false;
  Dim(false);
  this->stats.pos = limboPos;
  this->transform()->SetPosition(limboPos);
}

// Undimming restores the material but not the shadow, which waits for ShowShadow at the end of a
// glide or on a return. Children follow even when this item has no renderer.
template <class Set>
void DraggableT<Set>::Dim(bool value) {
  if (meshRenderer) {
    if (value) {
      Nolu::GameConfig* config = Set::Config();
      meshRenderer->SetSharedMaterial(config ? config->funitureTransparentMat : nullptr);
      ShowShadow(false);
      shadowOn = false;
    } else {
      meshRenderer->SetSharedMaterial(originMat);
      shadowOn = true;
    }
  }
  for (auto& c : childs)
    if (c) c->Dim(value);
}

template <class Set>
void DraggableT<Set>::ShowShadow(bool value) {
  if (meshRenderer)
    meshRenderer->shadowCastingMode = value ? Engine::ShadowCastingMode::On : Engine::ShadowCastingMode::Off;
}

// Shifts the item by whole cells. UpdatePlaceData comes before the glide because it recalculates
// stats.pos from the new cell, so the record already holds the destination while the item is still
// moving. The box is off until it arrives.
template <class Set>
void DraggableT<Set>::TranslateX(int amount) {
  this->stats.posId.x += static_cast<float>(amount);
  UpdatePlaceData();
  Engine::BoxCollider* box = this->boxCollider();
  box->SetEnabled(false);
  Engine::Ref<Engine::BoxCollider> boxRef(box);
  tweener.Kill();
  tweener = Engine::DOMove(this->transform(), this->stats.pos, 0.07f).OnComplete([boxRef] {
    if (boxRef) boxRef->SetEnabled(true);
  });
}

template <class Set>
std::shared_ptr<Nolu::ItemData> DraggableT<Set>::GenerateItemData() {
  if (graphics) {
    float yaw = graphics->localEulerAngles().y;
    // Brings the yaw to within half a turn of zero, so 359.5 becomes -0.5 and counts as unturned,
    // while 350 becomes -10 and counts as turned. The limit is one degree either way.
    if (yaw > 180.0f) yaw -= 360.0f;
    bool turned = yaw * yaw > 1.0f;
    if (turned != this->stats.localRotated()) this->stats.SetInitRotate(turned);
  }
  Init();
  itemData_ = std::make_shared<Nolu::ItemData>(itemId);
  UpdatePlaceData();
  return itemData_;
}

template <class Set>
void DraggableT<Set>::UpdatePlaceData() {
  // Only a placed item with a record has anything to write.
  if (this->area) this->stats.UpdatePositions(*this->area);
  // A later press that ends without a move now returns to this pose and not to an older one.
  oldStats = this->stats;
  if (itemData_) {
    itemData_->currentSize = this->stats.sizeId;
    itemData_->worldPos = this->stats.pos;
    itemData_->angles = this->transform()->eulerAngles();
    itemData_->selfRotated = this->stats.localRotated();
    itemData_->placeStatus = currentPlaceStatus;
  }
  // Carried items move with this one, so their records need writing too.
  for (auto& c : childs)
    if (c) c->UpdatePlaceData();
}

}  // namespace Placement
