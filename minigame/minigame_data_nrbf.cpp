// The progress records as an MS-NRBF object graph: member names, order and types are those of the
// save file, so the runtime that reads it finds the same classes.
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "minigame/minigame_data.h"
#include "platform/nrbf/binding.h"

namespace Nolu {

namespace {

using namespace Engine::Nrbf;

// The game's code library, named the same in every file.
constexpr std::string_view kGameLibrary = "RoomRenovation.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kMinigameDataClass = "Nolu.MinigameData";
constexpr std::string_view kRoomDataClass = "Nolu.RoomData";
constexpr std::string_view kSiteDataClass = "Nolu.SiteData";
constexpr std::string_view kItemDataClass = "Nolu.ItemData";
constexpr std::string_view kDrawersDataClass = "Nolu.DrawersData";
constexpr std::string_view kEPlaceClass = "Nolu.EPlace";

const std::string& GameLibrary() {
  static const std::string library(kGameLibrary);
  return library;
}

TypeInfo Int32Type() { return TypeInfo::MakePrimitive(PrimitiveType::Int32); }
TypeInfo BooleanType() { return TypeInfo::MakePrimitive(PrimitiveType::Boolean); }
TypeInfo GameClassType(std::string_view name) { return TypeInfo::MakeClass(std::string(name), GameLibrary()); }
TypeInfo ListType(std::string_view itemClass) {
  return TypeInfo::MakeSystemClass(ListClassName(itemClass, GameLibrary()));
}

class Encoder {
 public:
  Graph Run(const MinigameData& data) {
    ClassObject root{std::string(kMinigameDataClass), GameLibrary(), false, {}};
    root.Add("currentPlayRoomId", Int32Type(), static_cast<int32_t>(data.currentPlayRoomId))
        .Add("currentPlayRoomData", GameClassType(kRoomDataClass), Room(data.currentPlayRoomData));
    graph_.root = graph_.AddClass(std::move(root));
    return std::move(graph_);
  }

 private:
  Value Room(const std::shared_ptr<RoomData>& room) {
    if (!room) return Null{};
    ClassObject object{std::string(kRoomDataClass), GameLibrary(), false, {}};
    object.Add("currentPlaySiteId", Int32Type(), static_cast<int32_t>(room->currentPlaySiteId))
        .Add("siteDatas", ListType(kSiteDataClass), SiteList(room->siteDatas))
        .Add("bonusItemDatas", ListType(kItemDataClass), ItemList(room->bonusItemDatas))
        .Add("allSitesCompleted", BooleanType(), room->allSitesCompleted)
        .Add("completed", BooleanType(), room->completed);
    return graph_.AddClass(std::move(object));
  }

  Handle SiteList(const List<std::shared_ptr<SiteData>>& list) {
    return AddClassList(graph_, list, std::string(kSiteDataClass), GameLibrary(), empty_,
                        [this](const std::shared_ptr<SiteData>& site) { return Item(site); });
  }

  Handle ItemList(const List<std::shared_ptr<ItemData>>& list) {
    return AddClassList(graph_, list, std::string(kItemDataClass), GameLibrary(), empty_,
                        [this](const std::shared_ptr<ItemData>& item) { return Item(item); });
  }

  Handle DrawersList(const List<std::shared_ptr<DrawersData>>& list) {
    return AddClassList(graph_, list, std::string(kDrawersDataClass), GameLibrary(), empty_,
                        [this](const std::shared_ptr<DrawersData>& drawers) { return Drawers(drawers); });
  }

  Value Drawers(const std::shared_ptr<DrawersData>& drawers) {
    if (!drawers) return Null{};
    if (auto known = records_.find(drawers.get()); known != records_.end()) return known->second;
    ClassObject object{std::string(kDrawersDataClass), GameLibrary(), false, {}};
    object.Add("IsOpened", BooleanType(), drawers->IsOpened);
    Handle h = graph_.AddClass(std::move(object));
    records_.emplace(drawers.get(), h);
    return h;
  }

  // One record object is one object of the graph, however many lists hold it.
  Value Item(const std::shared_ptr<ItemData>& item) {
    if (!item) return Null{};
    if (auto known = records_.find(item.get()); known != records_.end()) return known->second;
    Handle h = graph_.Add(std::monostate{});
    records_.emplace(item.get(), h);

    ClassObject object{{}, GameLibrary(), false, {}};
    if (const auto* site = dynamic_cast<const SiteData*>(item.get())) {
      object.name = kSiteDataClass;
      object.Add("completed", BooleanType(), site->completed)
          .Add("placed", BooleanType(), site->placed)
          .Add("drawersDatas", ListType(kDrawersDataClass), DrawersList(site->drawersDatas))
          .Add("itemDatas", ListType(kItemDataClass), ItemList(site->itemDatas));
    } else {
      object.name = kItemDataClass;
    }
    object.Add("itemId", TypeInfo::MakeString(), strings_.Get(graph_, item->itemId))
        .Add("currentSize", Vector2IntType(), AddVector2Int(graph_, item->currentSize))
        .Add("worldPos", Vector3Type(), AddVector3(graph_, item->worldPos))
        .Add("angles", Vector3Type(), AddVector3(graph_, item->angles))
        .Add("selfRotated", BooleanType(), item->selfRotated)
        .Add("placeStatus", GameClassType(kEPlaceClass),
             AddEnum(graph_, std::string(kEPlaceClass), GameLibrary(), static_cast<int32_t>(item->placeStatus)));
    graph_.Get(h) = std::move(object);
    return h;
  }

  Graph graph_;
  StringTable strings_;
  EmptyArrays empty_;
  std::unordered_map<const void*, Handle> records_;
};

struct Refusal {
  std::string reason;
};

[[noreturn]] void Refuse(std::string reason) { throw Refusal{std::move(reason)}; }

// A member read into a field: a missing member keeps the field's default, a member of another type
// refuses the record.
template <typename T, typename F>
void Field(const ClassObject& object, std::string_view name, F& field) {
  if (!object.Find(name)) return;
  std::optional<T> v = ReadPrimitive<T>(object, name);
  if (!v) Refuse(object.name + "." + std::string(name) + " has another type");
  field = static_cast<F>(*v);
}

class Decoder {
 public:
  explicit Decoder(const Graph& graph) : graph_(graph) {}

  std::shared_ptr<MinigameData> Run() {
    const ClassObject* root = graph_.ClassAt(graph_.root);
    if (!root || root->name != kMinigameDataClass) {
      Refuse("the root is not a " + std::string(kMinigameDataClass) + " but " +
             (root ? "a " + root->name : std::string("no class at all")));
    }
    auto data = std::make_shared<MinigameData>();
    Field<int32_t>(*root, "currentPlayRoomId", data->currentPlayRoomId);
    if (const Member* room = root->Find("currentPlayRoomData")) {
      // The controller counts on a room record; a file without one is not a progress.
      if (std::holds_alternative<Null>(room->value)) Refuse("the progress has no room record");
      data->currentPlayRoomData = Room(room->value);
    }
    return data;
  }

 private:
  // The class object a value refers to, which must be of the named class.
  const ClassObject& Record(const Value& value, std::string_view className) {
    const ClassObject* object = graph_.ClassAt(value);
    if (!object || object->name != className) {
      Refuse((object ? "a " + object->name : std::string("something else")) + " where a " + std::string(className) +
             " belongs");
    }
    return *object;
  }

  std::shared_ptr<RoomData> Room(const Value& value) {
    const ClassObject& object = Record(value, kRoomDataClass);
    auto room = std::make_shared<RoomData>();
    Field<int32_t>(object, "currentPlaySiteId", room->currentPlaySiteId);
    Field<bool>(object, "allSitesCompleted", room->allSitesCompleted);
    Field<bool>(object, "completed", room->completed);
    if (const Member* m = object.Find("siteDatas")) {
      room->siteDatas =
          DecodeList<std::shared_ptr<SiteData>>(m->value, kSiteDataClass, [this](const Value& v) { return Site(v); });
    }
    if (const Member* m = object.Find("bonusItemDatas")) room->bonusItemDatas = ItemList(m->value);
    return room;
  }

  template <typename T, typename Decode>
  Engine::Nrbf::List<T> DecodeList(const Value& value, std::string_view itemClass, Decode&& decode) {
    auto list = ReadClassList<T>(graph_, value, itemClass, [&](const Value& v) { return std::optional<T>(decode(v)); });
    if (!list) Refuse("a list of " + std::string(itemClass) + " does not read as one");
    return std::move(*list);
  }

  Engine::Nrbf::List<std::shared_ptr<ItemData>> ItemList(const Value& value) {
    return DecodeList<std::shared_ptr<ItemData>>(value, kItemDataClass, [this](const Value& v) { return Item(v); });
  }

  std::shared_ptr<SiteData> Site(const Value& value) {
    std::shared_ptr<ItemData> item = Item(value);
    if (!item) return nullptr;
    auto site = std::dynamic_pointer_cast<SiteData>(item);
    if (!site) Refuse("a " + std::string(kItemDataClass) + " where a " + std::string(kSiteDataClass) + " belongs");
    return site;
  }

  // An item or site record; nullptr for a null item.
  std::shared_ptr<ItemData> Item(const Value& value) {
    if (std::holds_alternative<Null>(value)) return nullptr;
    const Handle* h = std::get_if<Handle>(&value);
    const ClassObject* object = graph_.ClassAt(value);
    if (!h || !object) Refuse("an item list holds something that is not a record");
    if (auto known = items_.find(h->index); known != items_.end()) return known->second;
    if (!open_.insert(h->index).second) Refuse("a record holds itself");

    std::shared_ptr<ItemData> item;
    if (object->name == kSiteDataClass) {
      auto site = std::make_shared<SiteData>(std::string());
      Field<bool>(*object, "completed", site->completed);
      Field<bool>(*object, "placed", site->placed);
      if (const Member* m = object->Find("drawersDatas")) {
        site->drawersDatas = DecodeList<std::shared_ptr<DrawersData>>(m->value, kDrawersDataClass,
                                                                      [this](const Value& v) { return Drawers(v); });
      }
      if (const Member* m = object->Find("itemDatas")) site->itemDatas = ItemList(m->value);
      item = site;
    } else if (object->name == kItemDataClass) {
      item = std::make_shared<ItemData>(std::string());
    } else {
      Refuse("a " + object->name + " where a " + std::string(kItemDataClass) + " belongs");
    }
    ItemFields(*object, *item);
    open_.erase(h->index);
    items_.emplace(h->index, item);
    return item;
  }

  void ItemFields(const ClassObject& object, ItemData& item) {
    if (object.Find("itemId")) {
      std::optional<std::string> id = ReadString(graph_, object, "itemId");
      if (!id) Refuse(object.name + ".itemId is not a string");
      item.itemId = std::move(*id);
    }
    if (const Member* m = object.Find("currentSize")) {
      auto size = ReadVector2Int(graph_, m->value);
      if (!size) Refuse(object.name + ".currentSize is not a two-integer vector");
      item.currentSize = *size;
    }
    if (const Member* m = object.Find("worldPos")) {
      auto pos = ReadVector3(graph_, m->value);
      if (!pos) Refuse(object.name + ".worldPos is not a three-float vector");
      item.worldPos = *pos;
    }
    if (const Member* m = object.Find("angles")) {
      auto angles = ReadVector3(graph_, m->value);
      if (!angles) Refuse(object.name + ".angles is not a three-float vector");
      item.angles = *angles;
    }
    Field<bool>(object, "selfRotated", item.selfRotated);
    if (const Member* m = object.Find("placeStatus")) {
      auto status = ReadEnum(graph_, m->value);
      if (!status) Refuse(object.name + ".placeStatus is not an enumeration");
      item.placeStatus = static_cast<EPlace>(*status);
    }
  }

  std::shared_ptr<DrawersData> Drawers(const Value& value) {
    if (std::holds_alternative<Null>(value)) return nullptr;
    const ClassObject& object = Record(value, kDrawersDataClass);
    uint32_t index = std::get<Handle>(value).index;
    if (auto known = drawers_.find(index); known != drawers_.end()) return known->second;
    auto drawers = std::make_shared<DrawersData>();
    Field<bool>(object, "IsOpened", drawers->IsOpened);
    drawers_.emplace(index, drawers);
    return drawers;
  }

  const Graph& graph_;
  std::unordered_map<uint32_t, std::shared_ptr<ItemData>> items_;  // shared records stay shared
  std::unordered_map<uint32_t, std::shared_ptr<DrawersData>> drawers_;
  std::unordered_set<uint32_t> open_;  // records being read: one inside itself has no place in a progress
};

}  // namespace

Engine::Nrbf::Graph ToNrbfGraph(const MinigameData& data) { return Encoder().Run(data); }

std::shared_ptr<MinigameData> FromNrbfGraph(const Engine::Nrbf::Graph& graph, std::type_identity<MinigameData>,
                                            std::string* reason) {
  try {
    return Decoder(graph).Run();
  } catch (const Refusal& refusal) {
    if (reason) *reason = refusal.reason;
    return nullptr;
  }
}

}  // namespace Nolu
