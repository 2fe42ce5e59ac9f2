/*
 * Keeps the registered colliders in enabling order, by layer and, for small boxes, in a hash table
 * of world cells, and answers ray and overlap queries from them. Moves are only queued as they are
 * reported; Sync files the affected colliders again, and it must run before the cells are read.
 * Overlap queries take candidates from the cells plus the colliders that are not in them, then run
 * the exact test. Ray casts test the live colliders of the mask one by one and don't use the
 * cells. Sequence numbers given on enabling keep result order independent of how candidates were
 * found.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"

namespace Engine {

// ---- layers -----------------------------------------------------------------------------------

int LayerMask::GetMask(std::initializer_list<const char*> names) {
  // Layers 3 and 5 give 8 | 32 = 40. The check for a negative layer also keeps the shift valid.
  int mask = 0;
  for (const char* n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
  int mask = 0;
  for (const auto& n : names)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

int LayerMask::NameToLayer(const std::string& name) { return TypeRegistry::NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return TypeRegistry::LayerToName(layer); }

void FieldCodec<LayerMask>::Read(const Json& j, LayerMask& v, ReadContext& ctx) {
  if (j.is_number_integer()) {
    v.value = j.get<int>();
    return;
  }
  if (!j.is_array()) ctx.Fail("expected a layer mask: a whole number or a list of layer names");
  // A LayerMask starts as -1, every bit set, so it must be cleared before names are added. An
  // empty list therefore selects no layer.
  v.value = 0;
  for (const auto& n : j) {
    if (!n.is_string()) ctx.Fail("expected a layer name");
    int l = LayerMask::NameToLayer(n.get<std::string>());
    // Stricter than GetMask: an unknown name in content is reported instead of being skipped.
    if (l < 0) ctx.Fail("no layer named '" + n.get<std::string>() + "'");
    v.value |= 1 << l;
  }
}

// ---- world ------------------------------------------------------------------------------------

namespace {

bool InMask(const Collider* c, int layerMask) {
  int layer = c->gameObject()->layer();
  // A layer outside 0 to 31 has no bit, so it matches no mask, not even -1.
  return layer >= 0 && layer <= 31 && (layerMask & (1 << layer));
}

// The world box around an oriented box.
void BoxAabb(const OrientedBox& b, Vector3& lo, Vector3& hi) {
  Vector3 e(0);
  for (int i = 0; i < 3; ++i) e += glm::abs(b.axis[i]) * b.halfExtents[i];
  lo = b.center - e;
  hi = b.center + e;
}

// Cells covered by a world box, widened a little: the overlap test itself allows a hair of slack.
bool CellRange(Vector3 lo, Vector3 hi, int cl[3], int ch[3]) {
  // At 0.25 units a cell this limit keeps cell numbers within about 400000 either way, inside the
  // signed 21-bit range of CellKey, so different cells get different keys.
  constexpr float kLimit = 1e5f;  // beyond this a box is not filed
  for (int i = 0; i < 3; ++i) {
    // The padding grows with the coordinates because float spacing does. A side from 0 to 0.5 is
    // padded by about 0.001 and covers cells -1 to 2.
    float pad = 1e-3f + 1e-5f * (std::fabs(lo[i]) + std::fabs(hi[i]));
    float a = lo[i] - pad, b = hi[i] + pad;
    if (!std::isfinite(a) || !std::isfinite(b) || a < -kLimit || b > kLimit) return false;
    cl[i] = static_cast<int>(std::floor(a / PhysicsWorld::kCellSize));
    ch[i] = static_cast<int>(std::floor(b / PhysicsWorld::kCellSize));
  }
  return true;
}

int64_t CellCount(const int cl[3], const int ch[3]) {
  // The first factor is 64-bit, which makes the whole product 64-bit; the largest ranges CellRange
  // accepts would overflow an int.
  return int64_t(ch[0] - cl[0] + 1) * (ch[1] - cl[1] + 1) * (ch[2] - cl[2] + 1);
}

uint64_t CellKey(int x, int y, int z) {
  // Keeps the low 21 bits, so -1 becomes 0x1FFFFF. Three such parts fill 63 bits without
  // overlapping.
  auto part = [](int v) { return static_cast<uint64_t>(static_cast<uint32_t>(v) & 0x1FFFFFu); };
  return part(x) | (part(y) << 21) | (part(z) << 42);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Context& ctx) : ctx_(ctx) { ctx_.AddObserver(this); }

PhysicsWorld::~PhysicsWorld() {
  ctx_.RemoveObserver(this);
  // Takes the moved mark off the transforms still queued, as Sync would have done.
  for (Transform* t : moved_) t->ClearMoved();
}

bool PhysicsWorld::BySeq(const Collider* a, const Collider* b) { return a->worldSeq_ < b->worldSeq_; }

void PhysicsWorld::InsertBySeq(std::vector<Collider*>& list, Collider* c) {
  // The list must already be sorted by sequence number.
  auto at = std::upper_bound(list.begin(), list.end(), c, BySeq);
  list.insert(at, c);
}

void PhysicsWorld::EraseFrom(std::vector<Collider*>& list, Collider* c) {
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

void PhysicsWorld::Add(Collider* c) {
  if (c->registered_) return;
  c->registered_ = true;
  // Each enabling takes a new, highest number, so appending keeps both lists sorted. A collider
  // switched off and on again goes to the end.
  c->worldSeq_ = nextSeq_++;
  colliders_.push_back(c);
  int layer = c->gameObject()->layer();
  c->worldLayer_ = layer >= 0 && layer <= 31 ? layer : -1;
  if (c->worldLayer_ >= 0) byLayer_[c->worldLayer_].push_back(c);
  // Sync skips branches whose count is zero, so this must be matched by the -1 in Remove.
  c->transform()->AddTracked(1);
  File(c);
}

void PhysicsWorld::Remove(Collider* c) {
  // Makes a second call harmless, as when OnDestroy follows OnDisable.
  if (!c->registered_) return;
  Unfile(c);
  EraseFrom(colliders_, c);
  if (c->worldLayer_ >= 0) EraseFrom(byLayer_[c->worldLayer_], c);
  c->worldLayer_ = -1;
  c->registered_ = false;
  if (Transform* t = c->transform()) t->AddTracked(-1);
}

void PhysicsWorld::Refile(Collider* c) {
  if (!c->registered_) return;
  Sync();
  File(c);
}

void PhysicsWorld::Unfile(Collider* c) {
  if (c->hashed_) {
    // Walks the range stored when the collider was filed, not its present one: the shape or
    // transform may have changed since, and entries would be left behind.
    for (int x = c->cellLo_[0]; x <= c->cellHi_[0]; ++x)
      for (int y = c->cellLo_[1]; y <= c->cellHi_[1]; ++y)
        for (int z = c->cellLo_[2]; z <= c->cellHi_[2]; ++z) {
          auto it = cells_.find(CellKey(x, y, z));
          if (it == cells_.end()) continue;
          auto& v = it->second;
          for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == c) {
              // Swapping with the last entry loses the order within the cell, which is fine
              // because Overlapping sorts its results.
              v[i] = v.back();
              v.pop_back();
              break;
            }
          // Dropping empty cells keeps the table from growing as colliders travel.
          if (v.empty()) cells_.erase(it);
        }
    c->hashed_ = false;
  } else {
    EraseFrom(unfiled_, c);
  }
  // A high end below the low end marks an empty range.
  c->cellLo_[0] = c->cellLo_[1] = c->cellLo_[2] = 0;
  c->cellHi_[0] = c->cellHi_[1] = c->cellHi_[2] = -1;
}

void PhysicsWorld::File(Collider* c) {
  int cl[3], ch[3];
  auto* box = dynamic_cast<BoxCollider*>(c);
  bool fits = false;
  if (box) {
    Vector3 lo, hi;
    BoxAabb(box->WorldBox(), lo, hi);
    // A cube spanning 4 cells on each side makes 64 and is still filed. The cell arrays hold
    // usable values only when fits is true, so later code checks it first.
    fits = CellRange(lo, hi, cl, ch) && CellCount(cl, ch) <= kMaxCellsPerCollider;
  }
  // Cells hold pointers, not positions, so a move within the same cells needs no change.
  if (fits && c->hashed_ && std::equal(cl, cl + 3, c->cellLo_) && std::equal(ch, ch + 3, c->cellHi_)) return;
  // A newly added collider is neither hashed nor in this list, so the search is what tells it from
  // one already placed here.
  if (!fits && !c->hashed_ && std::find(unfiled_.begin(), unfiled_.end(), c) != unfiled_.end()) return;
  // Must come before the stored range is overwritten, since Unfile depends on it.
  Unfile(c);
  if (!fits) {
    InsertBySeq(unfiled_, c);
    return;
  }
  for (int x = cl[0]; x <= ch[0]; ++x)
    for (int y = cl[1]; y <= ch[1]; ++y)
      for (int z = cl[2]; z <= ch[2]; ++z) cells_[CellKey(x, y, z)].push_back(c);
  std::copy(cl, cl + 3, c->cellLo_);
  std::copy(ch, ch + 3, c->cellHi_);
  c->hashed_ = true;
}

// Only queued here, so moves made between queries are filed together.
void PhysicsWorld::TransformMoved(Transform* t) { moved_.push_back(t); }

// Keeps Sync from following a pointer to a transform that is gone.
void PhysicsWorld::TransformGone(Transform* t) { moved_.erase(std::remove(moved_.begin(), moved_.end(), t), moved_.end()); }

void PhysicsWorld::LayerChanged(GameObject* g) {
  for (const auto& comp : g->components()) {
    if (!comp->IsKind(kKindCollider)) continue;
    auto* c = static_cast<Collider*>(comp.get());
    if (!c->registered_) continue;
    if (c->worldLayer_ >= 0) EraseFrom(byLayer_[c->worldLayer_], c);
    int layer = g->layer();
    c->worldLayer_ = layer >= 0 && layer <= 31 ? layer : -1;
    // The collider keeps its old sequence number, so it may belong in the middle: number 5 goes
    // between 2 and 9. The cells need no change, as they don't depend on the layer.
    if (c->worldLayer_ >= 0) InsertBySeq(byLayer_[c->worldLayer_], c);
  }
}

void PhysicsWorld::Sync() {
  if (moved_.empty()) return;
  std::vector<Transform*> moved;
  // The queue is emptied and the marks are cleared before the walk, so a move reported during it
  // would land in a fresh queue.
  moved.swap(moved_);
  for (Transform* t : moved) t->ClearMoved();
  auto visit = [this](auto&& self, Transform* t) -> void {
    // A zero count skips the whole branch, including this object's own colliders.
    if (t->trackedBelow() <= 0) return;
    for (const auto& comp : t->gameObject()->components())
      if (comp->IsKind(kKindCollider)) {
        auto* c = static_cast<Collider*>(comp.get());
        if (c->registered_) File(c);
      }
    // Children move with their parent, so their colliders need filing too.
    for (Transform* child : t->children()) self(self, child);
  };
  for (Transform* t : moved) visit(visit, t);
}

std::vector<Collider*> PhysicsWorld::Live(int layerMask) const {
  std::vector<Collider*> out;
  size_t inMask = 0;
  int layers = 0;
  for (int l = 0; l < 32; ++l)
    if ((layerMask & (1 << l)) && !byLayer_[l].empty()) {
      inMask += byLayer_[l].size();
      ++layers;
    }
  if (layers == 0) return out;
  // A single layer's list is already in order. With several, sorting pays only when they hold
  // under a quarter of the colliders: of 100, 24 are gathered and sorted, while 25 lead to the
  // full pass below.
  if (layers == 1 || inMask * 4 < colliders_.size()) {
    // Few colliders on the asked layers: gather them and put them back in enabling order.
    out.reserve(inMask);
    for (int l = 0; l < 32; ++l)
      if (layerMask & (1 << l))
        for (Collider* c : byLayer_[l])
          if (c->isLive()) out.push_back(c);
    if (layers > 1) std::sort(out.begin(), out.end(), BySeq);
    return out;
  }
  for (Collider* c : colliders_)
    if (InMask(c, layerMask) && c->isLive()) out.push_back(c);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlappingByScan(const OrientedBox& box, int layerMask) const {
  std::vector<Collider*> out;
  // Reads nothing from the cells and needs no sort, which lets it serve as the reference for the
  // check in Overlapping.
  for (Collider* c : colliders_)
    if (InMask(c, layerMask) && c->isLive() && c->Overlaps(box)) out.push_back(c);
  return out;
}

std::vector<Collider*> PhysicsWorld::Overlapping(const OrientedBox& box, int layerMask) {
  Sync();
  Vector3 lo, hi;
  BoxAabb(box, lo, hi);
  int cl[3], ch[3];
  std::vector<Collider*> out;
  // 4096 cells is a cube of 16 a side, about 4 world units. Larger boxes, and those CellRange
  // refuses, are answered by the scan.
  if (!CellRange(lo, hi, cl, ch) || CellCount(cl, ch) > 4096) {
    out = OverlappingByScan(box, layerMask);
  } else {
    // A collider filed in several cells is met several times; the stamp lets it be tested once per
    // query. Stamps start at 1, so a new collider's 0 never matches.
    uint64_t stamp = ++queryStamp_;
    auto consider = [&](Collider* c) {
      if (c->queryStamp_ == stamp) return;
      c->queryStamp_ = stamp;
      if (InMask(c, layerMask) && c->isLive() && c->Overlaps(box)) out.push_back(c);
    };
    for (Collider* c : unfiled_) consider(c);
    for (int x = cl[0]; x <= ch[0]; ++x)
      for (int y = cl[1]; y <= ch[1]; ++y)
        for (int z = cl[2]; z <= ch[2]; ++z) {
          auto it = cells_.find(CellKey(x, y, z));
          if (it == cells_.end()) continue;
          for (Collider* c : it->second) consider(c);
        }
    // Candidates arrive in cell order, so enabling order has to be restored.
    std::sort(out.begin(), out.end(), BySeq);
  }
  if (ctx_.options().verifyCaches) {
    std::vector<Collider*> scan = OverlappingByScan(box, layerMask);
    // Compares order as well as contents, so a sorting mistake is caught too.
    if (scan != out) {
      Debug::LogError("Physics cell table is stale: an overlap query found " + std::to_string(out.size()) +
                      " colliders where a full scan finds " + std::to_string(scan.size()));
      std::abort();
    }
  }
  return out;
}

// ---- queries ----------------------------------------------------------------------------------

namespace Physics {

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  for (Collider* c : PhysicsWorld::Get().Live(layerMask)) {
    RaycastHit h;
    if (c->IntersectRay(ray, maxDistance, h)) hits.push_back(h);
  }
  // Stable, so hits at equal distance stay in enabling order.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  bool found = false;
  for (Collider* c : PhysicsWorld::Get().Live(layerMask)) {
    RaycastHit h;
    // The caller's hit is not compared until something has been found, and it stays untouched on a
    // miss. At equal distance the collider enabled first wins.
    if (c->IntersectRay(ray, maxDistance, h) && (!found || h.distance < hit.distance)) {
      hit = h;
      found = true;
    }
  }
  return found;
}

bool Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit h;
  return Raycast(ray, h, maxDistance, layerMask);
}

bool RaycastFromScreen(const Camera& camera, const Vector2& screenPoint, RaycastHit& hit, float maxDistance, int layerMask) {
  return Raycast(camera.ScreenPointToRay(Vector3(screenPoint, 0)), hit, maxDistance, layerMask);
}

std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                  int layerMask) {
  OrientedBox box;
  box.center = center;
  box.halfExtents = glm::abs(halfExtents);
  // Axes must be unit vectors for the overlap tests, and a quaternion of another length would not
  // give them.
  Quaternion q = glm::normalize(orientation);
  box.axis[0] = q * Vector3(1, 0, 0);
  box.axis[1] = q * Vector3(0, 1, 0);
  box.axis[2] = q * Vector3(0, 0, 1);
  return PhysicsWorld::Get().Overlapping(box, layerMask);
}

}  // namespace Physics

}  // namespace Engine
