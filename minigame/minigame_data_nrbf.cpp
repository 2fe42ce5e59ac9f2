// The progress records straight to and from an MS-NRBF stream: member names, order and types are
// those of the save file, so the runtime that reads it finds the same classes. The records are
// written in the order and form the graph writer gives a graph of them (the same bytes), without
// building that graph; they are read from the stream's index without one either.
#include <algorithm>
#include <string_view>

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
// A progress nests a room, its sites and their items; anything deeper is not one of ours.
constexpr int kMaxRecordDepth = 8;

// The three kinds of list the records hold, by their item class.
enum ListKind { kSites, kItems, kDrawers, kListKinds };
constexpr std::string_view kListItemClass[kListKinds] = {kSiteDataClass, kItemDataClass, kDrawersDataClass};

// The class records of a save file, with their members as the file describes them.
struct Layouts {
  std::string listClass[kListKinds];
  std::string arrayClass[kListKinds];
  MemberInfo minigame[2];
  MemberInfo room[5];
  MemberInfo list[kListKinds][3];
  MemberInfo site[10];
  MemberInfo drawers[1];

  Layouts() {
    for (int k = 0; k < kListKinds; ++k) {
      listClass[k] = ListClassName(kListItemClass[k], kGameLibrary);
      arrayClass[k] = std::string(kListItemClass[k]) + "[]";
      list[k][0] = ClassMember("_items", arrayClass[k], kGameLibrary);
      list[k][1] = PrimitiveMember("_size", PrimitiveType::Int32);
      list[k][2] = PrimitiveMember("_version", PrimitiveType::Int32);
    }
    minigame[0] = PrimitiveMember("currentPlayRoomId", PrimitiveType::Int32);
    minigame[1] = ClassMember("currentPlayRoomData", kRoomDataClass, kGameLibrary);
    room[0] = PrimitiveMember("currentPlaySiteId", PrimitiveType::Int32);
    room[1] = SystemClassMember("siteDatas", listClass[kSites]);
    room[2] = SystemClassMember("bonusItemDatas", listClass[kItems]);
    room[3] = PrimitiveMember("allSitesCompleted", PrimitiveType::Boolean);
    room[4] = PrimitiveMember("completed", PrimitiveType::Boolean);
    site[0] = PrimitiveMember("completed", PrimitiveType::Boolean);
    site[1] = PrimitiveMember("placed", PrimitiveType::Boolean);
    site[2] = SystemClassMember("drawersDatas", listClass[kDrawers]);
    site[3] = SystemClassMember("itemDatas", listClass[kItems]);
    // An item record is a site record's last six members.
    site[4] = StringMember("itemId");
    site[5] = ClassMember("currentSize", kVector2IntClass, kMathLibrary);
    site[6] = ClassMember("worldPos", kVector3Class, kMathLibrary);
    site[7] = ClassMember("angles", kVector3Class, kMathLibrary);
    site[8] = PrimitiveMember("selfRotated", PrimitiveType::Boolean);
    site[9] = ClassMember("placeStatus", kEPlaceClass, kGameLibrary);
    drawers[0] = PrimitiveMember("IsOpened", PrimitiveType::Boolean);
  }
  std::span<const MemberInfo> Item() const { return std::span<const MemberInfo>(site).subspan(4); }
};

const Layouts& Layout() {
  static const Layouts layouts;
  return layouts;
}

// ---- writing ------------------------------------------------------------------------------------

// Keys to stream ids in one flat table (linear probing): a save looks up each record and each text
// once, and a node map would cost an allocation for each.
template <typename Key, typename Hash>
class IdTable {
 public:
  // The id kept for `key`: 0 the first time, for the caller to set before the next look-up.
  int32_t& operator[](Key key) {
    if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash{}(key) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (!slot.taken) {
        slot = Slot{key, 0, true};
        ++used_;
        return slot.id;
      }
      if (slot.key == key) return slot.id;
    }
  }

 private:
  struct Slot {
    Key key{};
    int32_t id = 0;
    bool taken = false;
  };
  void Grow() {
    std::vector<Slot> old(std::max<size_t>(256, slots_.size() * 2));
    old.swap(slots_);
    used_ = 0;
    for (const Slot& slot : old)
      if (slot.taken) (*this)[slot.key] = slot.id;
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

struct PointerHash {
  size_t operator()(const void* p) const {
    // Records sit on aligned addresses: the low bits say nothing, so the bits are mixed first.
    uint64_t h = reinterpret_cast<uintptr_t>(p);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<size_t>(h);
  }
};

class Encoder {
 public:
  std::vector<uint8_t> Run(const MinigameData& data) {
    const Layouts& l = Layout();
    queue_.reserve(256);
    int32_t root = w_.NewId();
    w_.Header(root);
    w_.ClassHead(root, kMinigameDataClass, kGameLibrary, l.minigame, &described_[kMinigameRecord]);
    w_.Int32(data.currentPlayRoomId);
    if (data.currentPlayRoomData) w_.Reference(Queue({Job::Room, data.currentPlayRoomData.get(), 0, 0}));
    else w_.Null();
    // Breadth first: every object after the one that first refers to it.
    while (next_ < queue_.size()) {
      Job job = queue_[next_++];
      Write(job);
    }
    w_.End();
    return w_.Take();
  }

 private:
  enum Described { kMinigameRecord, kRoomRecord, kSiteRecord, kItemRecord, kDrawersRecord, kVector2Int, kVector3,
                   kEPlace, kListRecord, kDescribedCount = kListRecord + kListKinds };

  struct Job {
    enum Kind { Room, List, Array, EmptyArray, Item, Drawers } kind;
    const void* object;
    int kind2;  // the list kind of a List, Array or EmptyArray
    int32_t id;
  };

  int32_t Queue(Job job) {
    job.id = w_.NewId();
    queue_.push_back(job);
    return job.id;
  }

  // A record held by several lists is one object of the stream.
  int32_t Record(Job::Kind kind, const void* record) {
    int32_t& id = records_[record];
    if (!id) id = Queue({kind, record, 0, 0});
    return id;
  }

  template <typename T>
  void ListValue(const Engine::Nrbf::List<T>& list, int kind) {
    w_.Reference(Queue({Job::List, &list, kind, 0}));
  }

  void Write(const Job& job) {
    switch (job.kind) {
      case Job::Room: return WriteRoom(*static_cast<const RoomData*>(job.object), job.id);
      case Job::List:
        if (job.kind2 == kSites) return WriteList(*static_cast<const Engine::Nrbf::List<std::shared_ptr<SiteData>>*>(job.object), job);
        if (job.kind2 == kItems) return WriteList(*static_cast<const Engine::Nrbf::List<std::shared_ptr<ItemData>>*>(job.object), job);
        return WriteList(*static_cast<const Engine::Nrbf::List<std::shared_ptr<DrawersData>>*>(job.object), job);
      case Job::Array:
        if (job.kind2 == kSites) return WriteArray(*static_cast<const Engine::Nrbf::List<std::shared_ptr<SiteData>>*>(job.object), job);
        if (job.kind2 == kItems) return WriteArray(*static_cast<const Engine::Nrbf::List<std::shared_ptr<ItemData>>*>(job.object), job);
        return WriteArray(*static_cast<const Engine::Nrbf::List<std::shared_ptr<DrawersData>>*>(job.object), job);
      case Job::EmptyArray:
        return w_.ClassArrayHead(job.id, 0, kListItemClass[job.kind2], kGameLibrary);
      case Job::Item: return WriteItem(*static_cast<const ItemData*>(job.object), job.id);
      case Job::Drawers: {
        const auto& drawers = *static_cast<const DrawersData*>(job.object);
        w_.ClassHead(job.id, kDrawersDataClass, kGameLibrary, Layout().drawers, &described_[kDrawersRecord]);
        w_.Boolean(drawers.IsOpened);
        return;
      }
    }
  }

  void WriteRoom(const RoomData& room, int32_t id) {
    w_.ClassHead(id, kRoomDataClass, kGameLibrary, Layout().room, &described_[kRoomRecord]);
    w_.Int32(room.currentPlaySiteId);
    ListValue(room.siteDatas, kSites);
    ListValue(room.bonusItemDatas, kItems);
    w_.Boolean(room.allSitesCompleted);
    w_.Boolean(room.completed);
  }

  template <typename T>
  void WriteList(const Engine::Nrbf::List<T>& list, const Job& job) {
    w_.ClassHead(job.id, Layout().listClass[job.kind2], {}, Layout().list[job.kind2],
                 &described_[kListRecord + job.kind2]);
    if (list.Capacity() == 0) {
      // All lists of one item class that were never filled share one empty array, as in the runtime.
      int32_t& empty = emptyArrays_[job.kind2];
      if (!empty) empty = Queue({Job::EmptyArray, nullptr, job.kind2, 0});
      w_.Reference(empty);
    } else {
      w_.Reference(Queue({Job::Array, &list, job.kind2, 0}));
    }
    w_.Int32(list.Count());
    w_.Int32(list.Version());
  }

  template <typename T>
  void WriteArray(const Engine::Nrbf::List<T>& list, const Job& job) {
    w_.ClassArrayHead(job.id, list.Capacity(), kListItemClass[job.kind2], kGameLibrary);
    size_t nulls = 0;
    for (const T& item : list) {
      if (!item) {
        ++nulls;
        continue;
      }
      w_.NullRun(nulls);
      nulls = 0;
      w_.Reference(Record(job.kind2 == kDrawers ? Job::Drawers : Job::Item, item.get()));
    }
    w_.NullRun(nulls + static_cast<size_t>(list.Capacity() - list.Count()));
  }

  void WriteItem(const ItemData& item, int32_t id) {
    const Layouts& l = Layout();
    if (const auto* site = dynamic_cast<const SiteData*>(&item)) {
      w_.ClassHead(id, kSiteDataClass, kGameLibrary, l.site, &described_[kSiteRecord]);
      w_.Boolean(site->completed);
      w_.Boolean(site->placed);
      ListValue(site->drawersDatas, kDrawers);
      ListValue(site->itemDatas, kItems);
    } else {
      w_.ClassHead(id, kItemDataClass, kGameLibrary, l.Item(), &described_[kItemRecord]);
    }
    // One string object per distinct text.
    w_.String(item.itemId, &strings_[item.itemId]);
    WriteVector2Int(w_, item.currentSize, &described_[kVector2Int]);
    WriteVector3(w_, item.worldPos, &described_[kVector3]);
    WriteVector3(w_, item.angles, &described_[kVector3]);
    w_.Boolean(item.selfRotated);
    WriteEnum(w_, kEPlaceClass, kGameLibrary, static_cast<int32_t>(item.placeStatus), &described_[kEPlace]);
  }

  RecordWriter w_{16384};
  std::vector<Job> queue_;
  size_t next_ = 0;
  int32_t described_[kDescribedCount] = {};
  int32_t emptyArrays_[kListKinds] = {};
  IdTable<const void*, PointerHash> records_;
  IdTable<std::string_view, std::hash<std::string_view>> strings_;
};

// ---- reading ------------------------------------------------------------------------------------

struct Refusal {
  std::string reason;
};

[[noreturn]] void Refuse(std::string reason) { throw Refusal{std::move(reason)}; }

class Decoder {
 public:
  explicit Decoder(const StreamIndex& index)
      : x_(index), items_(index.objects.size()), drawers_(index.objects.size()), open_(index.objects.size(), 0) {}

  std::shared_ptr<MinigameData> Run() {
    IndexValue rootValue;
    rootValue.kind = IndexValue::Kind::Object;
    rootValue.object = x_.root;
    const IndexObject* root = x_.ClassAt(rootValue);
    if (!root || x_.ClassName(*root) != kMinigameDataClass) {
      Refuse("the root is not a " + std::string(kMinigameDataClass) + " but " +
             (root ? "a " + std::string(x_.ClassName(*root)) : std::string("no class at all")));
    }
    auto data = std::make_shared<MinigameData>();
    Field<int32_t>(*root, "currentPlayRoomId", data->currentPlayRoomId);
    if (const IndexValue* room = x_.Member(*root, "currentPlayRoomData")) {
      // The controller counts on a room record; a file without one is not a progress.
      if (room->IsNull()) Refuse("the progress has no room record");
      data->currentPlayRoomData = Room(*room);
    }
    // Ids that name nothing would leave the minigame empty on every entry.
    if (data->currentPlayRoomId < 0) Refuse("the current room " + std::to_string(data->currentPlayRoomId) + " is below 0");
    const RoomData& room = *data->currentPlayRoomData;
    if (room.currentPlaySiteId < -1 || room.currentPlaySiteId >= room.siteDatas.Count()) {
      Refuse("the current site " + std::to_string(room.currentPlaySiteId) + " is not one of the room's " +
             std::to_string(room.siteDatas.Count()));
    }
    return data;
  }

 private:
  // A member read into a field: a missing member keeps the field's default, a member of another
  // type refuses the record.
  template <typename T, typename F>
  void Field(const IndexObject& object, std::string_view name, F& field) {
    const IndexValue* v = x_.Member(object, name);
    if (!v) return;
    std::optional<T> read = ReadPrimitive<T>(*v);
    if (!read) Refuse(std::string(x_.ClassName(object)) + "." + std::string(name) + " has another type");
    field = static_cast<F>(*read);
  }

  // The class object a value refers to, which must be of the named class.
  const IndexObject& Record(const IndexValue& value, std::string_view className) {
    const IndexObject* object = x_.ClassAt(value);
    if (!object || x_.ClassName(*object) != className) {
      Refuse((object ? "a " + std::string(x_.ClassName(*object)) : std::string("something else")) + " where a " +
             std::string(className) + " belongs");
    }
    return *object;
  }

  std::shared_ptr<RoomData> Room(const IndexValue& value) {
    const IndexObject& object = Record(value, kRoomDataClass);
    auto room = std::make_shared<RoomData>();
    Field<int32_t>(object, "currentPlaySiteId", room->currentPlaySiteId);
    Field<bool>(object, "allSitesCompleted", room->allSitesCompleted);
    Field<bool>(object, "completed", room->completed);
    if (const IndexValue* m = x_.Member(object, "siteDatas")) {
      room->siteDatas =
          DecodeList<std::shared_ptr<SiteData>>(*m, kSiteDataClass, [this](const IndexValue& v) { return Site(v); });
    }
    if (const IndexValue* m = x_.Member(object, "bonusItemDatas")) room->bonusItemDatas = ItemList(*m);
    return room;
  }

  template <typename T, typename Decode>
  Engine::Nrbf::List<T> DecodeList(const IndexValue& value, std::string_view itemClass, Decode&& decode) {
    auto list =
        ReadClassList<T>(x_, value, itemClass, [&](const IndexValue& v) { return std::optional<T>(decode(v)); });
    if (!list) Refuse("a list of " + std::string(itemClass) + " does not read as one");
    return std::move(*list);
  }

  Engine::Nrbf::List<std::shared_ptr<ItemData>> ItemList(const IndexValue& value) {
    return DecodeList<std::shared_ptr<ItemData>>(value, kItemDataClass,
                                                 [this](const IndexValue& v) { return Item(v); });
  }

  std::shared_ptr<SiteData> Site(const IndexValue& value) {
    std::shared_ptr<ItemData> item = Item(value);
    if (!item) return nullptr;
    auto site = std::dynamic_pointer_cast<SiteData>(item);
    if (!site) Refuse("a " + std::string(kItemDataClass) + " where a " + std::string(kSiteDataClass) + " belongs");
    return site;
  }

  // An item or site record; nullptr for a null item.
  std::shared_ptr<ItemData> Item(const IndexValue& value) {
    if (value.IsNull()) return nullptr;
    const IndexObject* object = x_.ClassAt(value);
    if (!object) Refuse("an item list holds something that is not a record");
    if (items_[value.object]) return items_[value.object];
    if (open_[value.object]) Refuse("a record holds itself");
    if (++depth_ > kMaxRecordDepth) Refuse("records nested too deep");
    open_[value.object] = 1;

    std::shared_ptr<ItemData> item;
    std::string_view name = x_.ClassName(*object);
    if (name == kSiteDataClass) {
      auto site = std::make_shared<SiteData>(std::string());
      Field<bool>(*object, "completed", site->completed);
      Field<bool>(*object, "placed", site->placed);
      if (const IndexValue* m = x_.Member(*object, "drawersDatas")) {
        site->drawersDatas = DecodeList<std::shared_ptr<DrawersData>>(
            *m, kDrawersDataClass, [this](const IndexValue& v) { return Drawers(v); });
      }
      if (const IndexValue* m = x_.Member(*object, "itemDatas")) site->itemDatas = ItemList(*m);
      item = site;
    } else if (name == kItemDataClass) {
      item = std::make_shared<ItemData>(std::string());
    } else {
      Refuse("a " + std::string(name) + " where a " + std::string(kItemDataClass) + " belongs");
    }
    ItemFields(*object, *item);
    open_[value.object] = 0;
    --depth_;
    items_[value.object] = item;
    return item;
  }

  void ItemFields(const IndexObject& object, ItemData& item) {
    const std::string_view className = x_.ClassName(object);
    auto name = [&] { return std::string(className); };
    if (const IndexValue* m = x_.Member(object, "itemId")) {
      std::optional<std::string_view> id = ReadString(x_, *m);
      if (!id) Refuse(name() + ".itemId is not a string");
      item.itemId.assign(id->data(), id->size());
    }
    if (const IndexValue* m = x_.Member(object, "currentSize")) {
      auto size = ReadVector2Int(x_, *m);
      if (!size) Refuse(name() + ".currentSize is not a two-integer vector");
      item.currentSize = *size;
    }
    if (const IndexValue* m = x_.Member(object, "worldPos")) {
      auto pos = ReadVector3(x_, *m);
      if (!pos) Refuse(name() + ".worldPos is not a three-float vector");
      item.worldPos = *pos;
    }
    if (const IndexValue* m = x_.Member(object, "angles")) {
      auto angles = ReadVector3(x_, *m);
      if (!angles) Refuse(name() + ".angles is not a three-float vector");
      item.angles = *angles;
    }
    Field<bool>(object, "selfRotated", item.selfRotated);
    if (const IndexValue* m = x_.Member(object, "placeStatus")) {
      auto status = ReadEnum(x_, *m);
      if (!status) Refuse(name() + ".placeStatus is not an enumeration");
      item.placeStatus = static_cast<EPlace>(*status);
    }
  }

  std::shared_ptr<DrawersData> Drawers(const IndexValue& value) {
    if (value.IsNull()) return nullptr;
    const IndexObject& object = Record(value, kDrawersDataClass);
    if (drawers_[value.object]) return drawers_[value.object];
    auto drawers = std::make_shared<DrawersData>();
    Field<bool>(object, "IsOpened", drawers->IsOpened);
    drawers_[value.object] = drawers;
    return drawers;
  }

  const StreamIndex& x_;
  // By object index: shared records stay shared.
  std::vector<std::shared_ptr<ItemData>> items_;
  std::vector<std::shared_ptr<DrawersData>> drawers_;
  std::vector<uint8_t> open_;  // records being read: one inside itself has no place in a progress
  int depth_ = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> ToNrbf(const MinigameData& data, std::string* error) {
  try {
    return Encoder().Run(data);
  } catch (const StreamError& failure) {
    if (error) *error = failure.reason;
    return std::nullopt;
  }
}

std::shared_ptr<MinigameData> FromNrbf(std::span<const uint8_t> bytes, std::type_identity<MinigameData>,
                                       std::string* reason) {
  std::optional<StreamIndex> index = IndexStream(bytes, kSaveLimits, reason);
  if (!index) return nullptr;
  try {
    return Decoder(*index).Run();
  } catch (const Refusal& refusal) {
    if (reason) *reason = refusal.reason;
    return nullptr;
  }
}

}  // namespace Nolu
