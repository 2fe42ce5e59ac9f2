/*
 * Runs the furnishing phase of a room, from pricing the options to working out the result. Awake
 * collects the slots and their pins from the direct children, and Start gives the options prices
 * and advertisement flags for the current level. Check ends the phase once the pins are done, by
 * showing the complete button or dropping in a furniture box. At the end LoadFurnitureActive
 * gathers the options left active and PercentCalculation compares them with the room's targets,
 * adding gold and investment to the Manager on the way.
 */
#include "room/new_furniture.h"

#include <cmath>
#include <cstdlib>

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "frame/randomizer.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween.h"
#include "room/button_group.h"
#include "room/camera_controller.h"
#include "room/customizable_object.h"
#include "room/furniture.h"
#include "room/furniture_box.h"
#include "room/material_change.h"
#include "room/material_object.h"
#include "room/pin.h"
#include "room/room.h"

namespace Scripts::Decor {

using namespace Engine;
using Orrin::Infrastructure::Utils::Randomizer;

namespace {

// Set-up, clean-up and result share this test, so they agree on which children are slots.
bool IsSlot(const GameObject* g) { return g->CompareTag("furniture") || g->CompareTag("material"); }

// Reading stops at the first character that is not part of a number: "12x" gives 12, and text
// without a leading number gives 0.
int ReadPrice(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// One option of a slot, whichever kind it is.
struct Option {
  // OptionsOf fills exactly one of the two pointers, so each setter reaches one object.
  Furniture* f = nullptr;
  MaterialObject* m = nullptr;
  void SetAds(bool ads) {
    if (f) f->SetIsAds(ads);
    if (m) m->SetIsAds(ads);
  }
  void SetPrice(int p) {
    if (f) f->SetPrice(p);
    if (m) m->SetPrice(p);
  }
};

// Dead references are skipped, so an index into the result counts live options only. A null slot
// gives an empty list.
std::vector<Option> OptionsOf(const CustomizableObject* slot) {
  std::vector<Option> out;
  if (!slot) return out;
  if (slot->Type() == CustomizableObject::ObjectType::MaterialObject) {
    for (auto& m : slot->MaterialObjects())
      if (m) out.push_back({nullptr, m.get()});
  } else {
    for (auto& f : slot->Furnitures())
      if (f) out.push_back({f.get(), nullptr});
  }
  return out;
}

}  // namespace

// ---- set-up -----------------------------------------------------------------------------------

void NewFurniture::Awake() {
  KeepAlive(false);
  Singleton<NewFurniture>::Awake();
  Init();
}

void NewFurniture::Init() {
  pins.clear();
  furnitureCustomizableObjects.clear();
  for (Transform* child : transform()->children()) {
    GameObject* g = child->gameObject();
    if (!IsSlot(g)) continue;
    // The pin is looked for on the slot's first child alone. A slot without one still adds a null
    // entry, which keeps pins and slots at matching indices.
    Pin* p = child->childCount() > 0 ? child->GetChild(0)->gameObject()->GetComponent<Pin>() : nullptr;
    pins.emplace_back(p);
    furnitureCustomizableObjects.emplace_back(g->GetComponent<CustomizableObject>());
  }
  for (auto& b : boxs)
    if (b) b->gameObject()->SetActive(false);
}

void NewFurniture::Start() { AddFurniturePrice(); }

// ---- pricing ----------------------------------------------------------------------------------

bool NewFurniture::CheckIsAds(const std::string& price) { return !price.empty() && price[0] == '0'; }

// The advertisement column is the first whose text starts with '0', and the other two give the
// band: "100", "0", "300" yields 100 to 300. Without such a column the band is 0 to 0.
void NewFurniture::PriceBand(const LevelPrice& row, int& from, int& to) {
  if (CheckIsAds(row.furniture1)) {
    from = ReadPrice(row.furniture2);
    to = ReadPrice(row.furniture3);
  } else if (CheckIsAds(row.furniture2)) {
    from = ReadPrice(row.furniture1);
    to = ReadPrice(row.furniture3);
  } else if (CheckIsAds(row.furniture3)) {
    from = ReadPrice(row.furniture1);
    to = ReadPrice(row.furniture2);
  } else {
    from = to = 0;
  }
}

// a is how many slots are drawn for an advertisement, and b how many of those carry it on the
// first option. Ten slots give 8 and 1. Halves round to the even number in the default rounding
// mode, so six slots give 5 and, from 0.5, 0.
void NewFurniture::AdsCounts(int slots, int& a, int& b) {
  float fa = static_cast<float>(slots) * 0.8f;
  a = static_cast<int>(std::nearbyint(static_cast<double>(fa)));
  float fb = static_cast<float>(a) * 0.1f;
  b = static_cast<int>(std::nearbyint(static_cast<double>(fb)));
}

void NewFurniture::AddFurniturePrice() {
  Manager* manager = Manager::instance();
  int level = manager->CurrentLevel();
  auto& slots = furnitureCustomizableObjects;
  // At level 0 or below the options are free and carry no advertisement.
  if (level <= 0) {
    for (auto& s : slots)
      for (Option o : OptionsOf(s.get())) {
        o.SetAds(false);
        o.SetPrice(0);
      }
    return;
  }
  const LevelPrice* row = manager->levelPriceList ? manager->levelPriceList->RowForLevel(level) : nullptr;
  // Without a row the options keep the prices and flags they already have.
  if (!row) {
    Debug::LogError("NewFurniture: no price row for level " + std::to_string(level));
    return;
  }
  int from = 0, to = 0;
  PriceBand(*row, from, to);
  if (level == 1) {
    // Level 1 has no advertisements, and its slots draw their prices from one common randomizer.
    Randomizer r(from, to, 3);
    for (auto& s : slots)
      for (Option o : OptionsOf(s.get())) {
        o.SetAds(false);
        o.SetPrice(r.SelectNoRepeat(0.1f));
      }
    return;
  }

  bool hasAdsText = CheckIsAds(row->furniture1) || CheckIsAds(row->furniture2) || CheckIsAds(row->furniture3);
  // This falls through to the third column when no text starts with '0'; hasAdsText keeps that
  // value from being used.
  int adsPrice = CheckIsAds(row->furniture1)   ? ReadPrice(row->furniture1)
                 : CheckIsAds(row->furniture2) ? ReadPrice(row->furniture2)
                                               : ReadPrice(row->furniture3);
  Randomizer r2(from, to, 2);
  int n = static_cast<int>(slots.size());
  int a = 0, b = 0;
  AdsCounts(n, a, b);
  std::vector<int> setA, setB;
  {
    Randomizer pick(0, n, a);
    for (int i = 0; i < a; ++i) setA.push_back(pick.SelectNoRepeat());
  }
  // These entries move from setA to setB, so a drawn entry is in one set or the other. With ten
  // slots, setA ends with seven entries and setB with one.
  if (b != 0) {
    Randomizer pick(0, a - 1, b);
    for (int i = 0; i < b && !setA.empty(); ++i) {
      // From 32 slots on a draw could pass the end of the shrinking list: keep it inside.
      size_t at = static_cast<size_t>(pick.SelectNoRepeat()) % setA.size();
      setB.push_back(setA[at]);
      setA.erase(setA.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  auto contains = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
  for (int i = 0; i < n; ++i) {
    CustomizableObject* slot = slots[static_cast<size_t>(i)].get();
    std::vector<Option> opts = OptionsOf(slot);
    auto gold = [&](size_t k) {
      // Slots may have fewer than three options, so a position past the end is ignored.
      if (k >= opts.size()) return;
      opts[k].SetAds(false);
      opts[k].SetPrice(r2.SelectNoRepeat(0.1f));
    };
    auto ads = [&](size_t k) {
      if (k >= opts.size()) return;
      opts[k].SetAds(true);
      // Without an advertisement column the option keeps its earlier price and only the flag
      // changes.
      if (hasAdsText) opts[k].SetPrice(adsPrice);
    };
    // In both advertisement cases just the first three options are set, while a slot in neither
    // set has its whole list priced.
    if (contains(setB, i)) {
      ads(0);
      gold(1);
      gold(2);
    } else if (contains(setA, i)) {
      bool surface = slot && slot->Type() == CustomizableObject::ObjectType::MaterialObject;
      int at = surface ? Randomizer(1, 3, 2).SelectNoRepeat() : Randomizer(1, 3, 1).SelectNoRepeat();
      // The first option costs gold here; the advertisement goes to the second or third, whichever
      // index matches the draw.
      gold(0);
      for (size_t k = 1; k <= 2; ++k) {
        if (static_cast<int>(k) == at) ads(k);
        else gold(k);
      }
    } else {
      // Such a slot draws from a randomizer of its own, so its prices do not depend on what other
      // slots drew.
      Randomizer own(from, to, 3);
      for (Option o : opts) {
        o.SetAds(false);
        o.SetPrice(own.SelectNoRepeat(0.1f));
      }
    }
  }
}

// ---- the phase --------------------------------------------------------------------------------

void NewFurniture::Check() {
  // An empty pin entry does not hold the phase up, but one live pin in another state does.
  for (auto& p : pins)
    if (p && p->Type() != Pin::PinType::Done) return;
  if (boxs.empty()) {
    allDone = true;
    UI::ButtonGroup::instance()->ShowCompleteButton();
    return;
  }
  HideWithAnimation();
  furnitureDone = true;
  // The boxes stay in the list when unpacking is off, and the phase goes straight to the button.
  if (!furnitureBoxUnpacking) UI::ButtonGroup::instance()->ShowCompleteButton();
  else SpawnNewBoxFurniture();
}

void NewFurniture::SpawnNewBoxFurniture() {
  while (!boxs.empty() && !boxs.front()) boxs.erase(boxs.begin());
  // With no live box left this does nothing, not even show the button.
  if (boxs.empty()) return;
  FurnitureBox* box = boxs.front().get();
  Transform* t = box->transform();
  Vector3 p = t->position();
  float targetY = p.y;
  // Aims the camera above the box's position by half the collider's scaled height: a size of 1 at
  // a scale of 2 adds 1.
  if (auto* col = box->GetComponent<BoxCollider>()) targetY += col->size().y * 0.5f * col->transform()->localScale().y;
  t->SetPosition(p + Vector3(0, 2, 0));
  box->gameObject()->SetActive(true);
  Ref<FurnitureBox> ref(box);
  Ref<NewFurniture> self(this);
  Vector3 target(p.x, targetY, p.z);
  DOMove(t, p, 0.5f)
      .SetEase(Ease::OutBounce)
      .OnStart([target] { CameraController::instance()->ZoomCameraToTarget(1.5f, target); })
      .OnComplete([ref, self] {
        if (ref) ref->Scale();
        if (!self) return;
        // The box stays listed until it has landed. It is looked up by identity because the list
        // may have changed during the fall.
        auto& list = self->boxs;
        for (auto it = list.begin(); it != list.end(); ++it)
          if (it->identity() == ref.identity()) {
            list.erase(it);
            // The erase has invalidated the iterator, so the loop must stop here.
            break;
          }
      });
  AudioManager::instance()->PlaySoundBoxFurniture();
}

void NewFurniture::ShowPinWithType() {
  // Pins that are already active are left as they are, so a repeated call does not show them
  // again.
  for (auto& p : pins)
    if (p && !p->gameObject()->activeSelf()) p->ShowPin(Pin::PinType::Brush, 0.03f);
}

void NewFurniture::ShowPin() {
  for (auto& p : pins)
    if (p && !p->gameObject()->activeSelf()) p->ShowPin(0.03f);
}

void NewFurniture::HideWithAnimation() {
  for (auto& p : pins)
    if (p && p->gameObject()->activeSelf()) p->HidePinWithAnimation();
}

void NewFurniture::Hide() {
  for (auto& p : pins)
    if (p && p->gameObject()->activeSelf()) p->HidePin();
}

int NewFurniture::FurnitureCounter() const {
  int n = 0;
  for (Transform* child : transform()->children()) {
    GameObject* g = child->gameObject();
    // Children tagged as boxes count here too, although they are not slots.
    if (g->CompareTag("furniture") || g->CompareTag("box") || g->CompareTag("material")) ++n;
  }
  return n;
}

// ---- result -----------------------------------------------------------------------------------

void NewFurniture::RemoveUselessFurniture() {
  for (Transform* child : transform()->children()) {
    if (!IsSlot(child->gameObject())) continue;
    for (Transform* option : child->children()) {
      GameObject* g = option->gameObject();
      // Options still inactive were not chosen. Only direct children of a slot are looked at.
      if ((g->CompareTag("furniture") || g->CompareTag("material_object")) && !g->activeSelf()) Destroy(g);
    }
  }
}

// Call this once per result: the list is rebuilt, but the percentage step adds to goldReward and
// investment, so a second call would count the pieces twice.
void NewFurniture::LoadFurnitureActive() {
  furniture.clear();
  for (Transform* child : transform()->children()) {
    if (!IsSlot(child->gameObject())) continue;
    for (Transform* option : child->children()) {
      GameObject* g = option->gameObject();
      // An object marked for destruction can still be among the children, so it is filtered out
      // here.
      if ((g->CompareTag("furniture") || g->CompareTag("material_object")) && g->activeSelf() &&
          !g->IsDestroyRequested())
        furniture.emplace_back(g);
    }
  }
  Manager::instance()->completePercent = PercentCalculation();
}

float NewFurniture::PercentCalculation() {
  Manager* manager = Manager::instance();
  int level = manager->CurrentLevel();
  float loseRate = 0, winRate = 0;
  if (level > 0) {
    const LevelPrice* row = manager->levelPriceList ? manager->levelPriceList->RowForLevel(level) : nullptr;
    if (row) {
      // The row holds whole percentages: a draw of 120 becomes a rate of 1.2, and a piece priced
      // at 50 then earns 60 gold. At level 0 or without a row both rates stay 0.
      loseRate = static_cast<float>(Randomizer(row->loseMin, row->loseMax + 1, 3).SelectNoRepeat(0.05f)) / 100.0f;
      winRate = static_cast<float>(Randomizer(row->winMin, row->winMax + 1, 3).SelectNoRepeat(0.05f)) / 100.0f;
    }
  }
  lastLoseRate_ = loseRate;
  lastWinRate_ = winRate;
  Room* room = GetComponentInParent<Room>();
  // If no parent is a Room, the Manager's current room serves instead. With neither, nothing
  // matches and the result is 0.
  if (!room && manager->currentRoom) room = manager->currentRoom->room.get();
  int matches = 0;
  for (auto& entry : furniture) {
    GameObject* g = entry.get();
    if (!g) continue;
    bool match = false;
    int price = 0;
    if (g->CompareTag("furniture")) {
      match = room && room->CheckFurniture(g);
      if (auto* f = g->GetComponent<Furniture>()) price = f->Price();
    } else if (g->CompareTag("material_object")) {
      match = room && room->CheckMaterial(g);
      // This is the price that MaterialChange copied from the chosen option. Without the component
      // it stays 0, but the match still counts.
      if (auto* m = g->GetComponent<MaterialChange>()) price = m->Price();
    } else {
      continue;
    }
    // Gold is rounded piece by piece, so the total can differ from rounding the sum once.
    manager->goldReward += GoldFromRate(match ? winRate : loseRate, price);
    if (match) ++matches;
    manager->investment += price;
  }
  size_t targets = room ? room->ListFurniture().size() + room->ListMaterial().size() : 0;
  // A room without targets is not a NaN percent.
  if (targets == 0) return 0;
  // The share is taken of the room's targets, not of the pieces placed: 3 matches against 4
  // targets give 75.
  return static_cast<float>(matches) / static_cast<float>(targets) * 100.0f;
}

int NewFurniture::GoldFromRate(float rate, int price) {
  float product = rate * static_cast<float>(price);
  return Mathf::RoundToInt(product);
}

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::NewFurniture, "_Scripts.Decor.NewFurniture")
