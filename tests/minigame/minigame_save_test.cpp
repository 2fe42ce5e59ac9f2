// The minigame's save file through its store: what goes in comes back, the stream has the layout
// the runtime expects, damaged files read as none, and no save can destroy the progress it replaces.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/device/application.h"
#include "platform/engine/log.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"
#include "tests/minigame/progress_samples.h"

namespace {

namespace fs = std::filesystem;
using namespace Nolu;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Nrbf::ClassObject;
using Engine::Nrbf::Graph;
using Engine::Nrbf::Handle;

// A file that cannot be opened reads as an empty vector, just like an empty file, so a test that
// relies on the file being there has to check that separately.
std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Makes missing parent folders first and truncates, so a shorter content leaves no tail of the old
// one.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The graph of a progress's stream, for tests that look inside a save or damage one.
Graph GraphOf(const MinigameData& data) {
  // The data goes through the real encoder and reader, so the graph is what a save holds. A
  // failure is recorded with EXPECT and answered with an empty graph, because ASSERT macros only
  // work in functions that return void.
  auto bytes = ToNrbf(data);
  EXPECT_TRUE(bytes);
  auto graph = Engine::Nrbf::Read(bytes ? *bytes : std::vector<uint8_t>{});
  EXPECT_TRUE(graph);
  return graph ? std::move(*graph) : Graph{};
}

// A member of a graph's class object: a primitive, or a string ("" for null).
template <typename T>
std::optional<T> Primitive(const ClassObject& object, std::string_view name) {
  // The type must match exactly: an int32 member asked for as int64_t gives nullopt, as does a
  // missing member, so a comparison with the expected value fails without throwing.
  const Engine::Nrbf::Member* m = object.Find(name);
  const T* v = m ? std::get_if<T>(&m->value) : nullptr;
  return v ? std::optional<T>(*v) : std::nullopt;
}
// Nullopt means that the member is missing or is no string. A null string and an empty one both
// come back as "", so callers cannot tell those two apart.
std::optional<std::string> Text(const Graph& graph, const ClassObject& object, std::string_view name) {
  const Engine::Nrbf::Member* m = object.Find(name);
  if (!m) return std::nullopt;
  if (std::holds_alternative<Engine::Nrbf::Null>(m->value)) return std::string();
  const auto* s = graph.StringAt(m->value);
  return s ? std::optional<std::string>(s->value) : std::nullopt;
}

std::vector<uint8_t> Encode(const Graph& graph) {
  auto bytes = Engine::Nrbf::Write(graph);
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : std::vector<uint8_t>{};
}

// The iterator that walks the folder holds a descriptor of its own, so the number is one too high.
// It is so in each call, which is why the result is only good for comparing before with after.
int OpenFiles() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// The class object of a record with the given item id.
ClassObject* FindRecord(Graph& graph, std::string_view className, std::string_view itemId) {
  // Walks the handles in order and returns the first match; ClassAt gives null for strings and
  // arrays, which are passed over. The pointer leads into `graph`, so it must not outlive it, and
  // changes through it are changes to the graph.
  for (uint32_t i = 0; i < graph.Size(); ++i) {
    ClassObject* c = graph.ClassAt(Handle{i});
    if (!c || c->name != className) continue;
    auto id = Text(graph, *c, "itemId");
    if (id && *id == itemId) return c;
  }
  return nullptr;
}

// Gives each test its own folder as the persistent data path, and a mark in the log. The store
// lies two levels below root_, which leaves room beside it for files that a save, a delete or a
// clear must not touch.
class MinigameSave : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rr_minigame_save_XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs the string's own mutable
    // buffer.
    root_ = mkdtemp(pattern.data());
    Engine::Application::SetPersistentDataPath((root_ / "data").string());
    // The log is shared by the whole process; the checks below look only at entries from this mark
    // on, so warnings of earlier tests do not count.
    cursor_ = LogCapture::Get().Count();
  }
  void TearDown() override {
    // The hook is set through a static call and would otherwise stay in place for the tests that
    // follow.
    SaveLoadSystem::SetBeforeReplaceHook(nullptr);
    fs::remove_all(root_);
  }

  fs::path Store() const { return root_ / "data" / "hollowby"; }
  fs::path File() const { return Store() / "MinigameData.wx"; }
  bool Logged(LogLevel level, std::string_view text) const {
    return LogCapture::Get().ContainsAt(level, text, cursor_);
  }
  bool LoggedAnyProblem() const {
    for (const auto& e : LogCapture::Get().Since(cursor_)) {
      // Whatever is not a plain message counts, warnings as well as errors.
      if (e.level != LogLevel::Message) return true;
    }
    return false;
  }
  static std::shared_ptr<MinigameData> Load() { return SaveLoadSystem::Load<MinigameData>("MinigameData"); }

  fs::path root_;
  size_t cursor_ = 0;
};

TEST_F(MinigameSave, freshInstallHasNoFileThenSavesRoomZeroSiteMinusOne) {
  EXPECT_FALSE(SaveLoadSystem::HasKey("MinigameData"));
  EXPECT_EQ(Load(), nullptr);
  EXPECT_FALSE(LoggedAnyProblem()) << "no file is not a fault";

  MinigameData fresh;
  fresh.Save();
  EXPECT_TRUE(fs::is_regular_file(File()));
  EXPECT_TRUE(SaveLoadSystem::HasKey("MinigameData"));
  auto loaded = Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->currentPlayRoomId, 0);
  EXPECT_EQ(loaded->currentPlayRoomData->currentPlaySiteId, -1);
  EXPECT_EQ(NoluTest::Differences(fresh, *loaded), std::vector<std::string>{});
  EXPECT_FALSE(LoggedAnyProblem());
}

TEST_F(MinigameSave, progressReadsBackEqualWithCapacitiesCountersAndSharedRecords) {
  for (const char* name : {"progress", "nulls"}) {
    auto data = NoluTest::Scenario(name);
    data->Save();
    auto loaded = Load();
    ASSERT_TRUE(loaded) << name;
    EXPECT_EQ(NoluTest::Differences(*data, *loaded), std::vector<std::string>{}) << name;
  }
  // Each round of the loop saved to the same file, so this reads "nulls", the last of the two
  // scenarios. Their order in the loop matters to the numbers below.
  auto loaded = Load();
  ASSERT_TRUE(loaded);
  const RoomData& room = *loaded->currentPlayRoomData;
  // A capacity of 512 for 256 entries cannot be worked out from the count; it has to come from the
  // length of the stored array.
  EXPECT_EQ(room.bonusItemDatas.Capacity(), 512);
  EXPECT_EQ(room.bonusItemDatas.Count(), 256);
  EXPECT_EQ(room.bonusItemDatas[5], nullptr);
  EXPECT_EQ(room.siteDatas[0]->itemDatas.Capacity(), 1024);
  EXPECT_EQ(room.siteDatas[0]->drawersDatas.Capacity(), 256);
  EXPECT_EQ(room.siteDatas[0]->drawersDatas.Count(), 1);
}

// A .NET list grows by doubling, from 4 to 8 when the fifth item arrives, and its whole backing
// array goes into the stream. So _size is 5, the array has length 8, and the slots 5 to 7 are
// nulls.
TEST_F(MinigameSave, aListOfFiveIsWrittenWithAnArrayOfEight) {
  NoluTest::SampleProgress()->Save();
  auto graph = Engine::Nrbf::Read(ReadAll(File()));
  ASSERT_TRUE(graph);
  ClassObject* kitchen = FindRecord(*graph, "Nolu.SiteData", "site_kitchen");
  ASSERT_TRUE(kitchen);
  const ClassObject* list = graph->ClassAt(kitchen->Find("itemDatas")->value);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->name,
            "System.Collections.Generic.List`1[[Nolu.ItemData, RoomRenovation.Game, Version=1.0.0.0, "
            "Culture=neutral, PublicKeyToken=null]]");
  // A system class is written without a library of its own, even though the item type in its name
  // belongs to the game's assembly.
  EXPECT_TRUE(list->library.empty()) << "the list is a system class";
  EXPECT_EQ(Primitive<int32_t>(*list, "_size"), 5);
  const auto* items = graph->ArrayAt(list->Find("_items")->value);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->lengths, std::vector<int32_t>{8});
  for (int i = 5; i < 8; ++i) EXPECT_TRUE(std::holds_alternative<Engine::Nrbf::Null>(items->items[i]));

  auto loaded = Load();
  ASSERT_TRUE(loaded);
  const auto& read = loaded->currentPlayRoomData->siteDatas[0]->itemDatas;
  EXPECT_EQ(read.Count(), 5);
  EXPECT_EQ(read.Capacity(), 8);
}

TEST_F(MinigameSave, emptyListsOfOneItemClassShareOneArrayButNotAfterLoading) {
  NoluTest::SampleProgress()->Save();
  auto graph = Engine::Nrbf::Read(ReadAll(File()));
  ASSERT_TRUE(graph);
  ClassObject* desk = FindRecord(*graph, "Nolu.SiteData", "site_desk");
  ClassObject* chair = FindRecord(*graph, "Nolu.SiteData", "gh\xe1\xba\xbf_g\xe1\xbb\x97");
  ASSERT_TRUE(desk && chair);
  // Returns the handle of the backing array rather than its contents: two separate empty arrays
  // would look alike, and only the handle shows that they are one object in the stream.
  auto itemsArray = [&](const ClassObject& site, const char* member) {
    return std::get<Handle>(graph->ClassAt(site.Find(member)->value)->Find("_items")->value);
  };
  EXPECT_EQ(itemsArray(*desk, "itemDatas"), itemsArray(*chair, "itemDatas"));
  EXPECT_EQ(itemsArray(*desk, "drawersDatas"), itemsArray(*chair, "drawersDatas"));
  EXPECT_NE(itemsArray(*desk, "itemDatas"), itemsArray(*desk, "drawersDatas")) << "one empty array per item class";

  auto loaded = Load();
  ASSERT_TRUE(loaded);
  auto& sites = loaded->currentPlayRoomData->siteDatas;
  ASSERT_EQ(sites.Count(), 3);
  EXPECT_EQ(sites[1]->itemDatas.Count(), 0);
  EXPECT_EQ(sites[2]->itemDatas.Count(), 0);
  // Sharing is a matter of the file only. If the loaded lists still shared their storage, this add
  // could show up in the other site's list, so its count and capacity are both checked to be 0.
  sites[1]->AddItemData(std::make_shared<ItemData>("new"));
  EXPECT_EQ(sites[2]->itemDatas.Count(), 0);
  EXPECT_EQ(sites[2]->itemDatas.Capacity(), 0);
}

TEST_F(MinigameSave, longNullRunsUseTheMultipleNullRecords) {
  NoluTest::NullRunsProgress()->Save();
  std::vector<uint8_t> bytes = ReadAll(File());
  auto contains = [&](std::vector<uint8_t> pattern) {
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
  };
  // The record type comes first, then the count as a little-endian int32: 00 04 00 00 is 0x400, or
  // 1024, and 00 01 00 00 is 256. Type 0x0D has a single byte for its count, so 255 (FF) is the
  // longest run it can hold and 256 already needs the wider record.
  EXPECT_TRUE(contains({0x0E, 0x00, 0x04, 0x00, 0x00})) << "1024 nulls: ObjectNullMultiple";
  EXPECT_TRUE(contains({0x0E, 0x00, 0x01, 0x00, 0x00})) << "256 nulls: ObjectNullMultiple";
  EXPECT_TRUE(contains({0x0D, 0xFF})) << "255 nulls: ObjectNullMultiple256";
}

TEST_F(MinigameSave, resavingAnUnchangedProgressWritesTheSameBytes) {
  for (const char* name : {"fresh", "progress", "nulls"}) {
    NoluTest::Scenario(name)->Save();
    std::vector<uint8_t> first = ReadAll(File());
    // The second save is made from loaded objects. Equal bytes therefore mean that the order of
    // the objects, the shared records and the capacities all survive the trip.
    Load()->Save();
    EXPECT_EQ(ReadAll(File()), first) << name;
  }
}

TEST_F(MinigameSave, theSampleProgressSavesToTheStoredFileByteForByteAndLoadsFromIt) {
  // The file as this format has always written it: any change to the bytes on disk shows here.
  const std::vector<uint8_t> stored = ReadAll(fs::path(RR_SOURCE_DIR) / "tests/data/nrbf/progress.wx");
  // A stored file that is missing would read as empty, and this stops the test before that is
  // compared.
  ASSERT_FALSE(stored.empty());
  NoluTest::SampleProgress()->Save();
  EXPECT_EQ(ReadAll(File()), stored);

  // The check above does not end the test when it fails, so the stored bytes are put in place
  // explicitly; what follows tests reading that file whatever the save wrote.
  WriteAll(File(), stored);
  auto loaded = Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(NoluTest::Differences(*NoluTest::SampleProgress(), *loaded), std::vector<std::string>{});
}

TEST_F(MinigameSave, aSaveIsReadThroughALinkAndNothingButAFileIsReadAsOne) {
  NoluTest::SampleProgress()->Save();
  fs::rename(File(), root_ / "elsewhere.wx");
  fs::create_symlink(root_ / "elsewhere.wx", File());
  auto loaded = Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->currentPlayRoomId, 3);

  fs::remove(File());
  fs::create_directories(File());
  // On Linux a folder can be opened for reading, so refusing it may leave a descriptor to release;
  // the count is compared after the load.
  int openBefore = OpenFiles();
  EXPECT_EQ(Load(), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"MinigameData\" does not hold a readable save: it is not a file"));
  EXPECT_EQ(OpenFiles(), openBefore) << "the folder is closed again";
  EXPECT_TRUE(fs::is_directory(File())) << "a folder is left where it is";
}

TEST_F(MinigameSave, damagedFilesReadAsNoneAndTheNextSaveReplacesThem) {
  std::vector<uint8_t> valid = *ToNrbf(*NoluTest::SampleProgress());
  // Changes a good progress in its graph and encodes it again. The result is still a well-formed
  // stream, so these cases get past the reader and have to be caught where records are built from
  // it; the cut and random bytes fail earlier.
  auto mutated = [](const std::function<void(Graph&)>& change) {
    Graph g = GraphOf(*NoluTest::SampleProgress());
    change(g);
    return Encode(g);
  };
  // The fixed seed gives the same 700 bytes on each run.
  std::mt19937 rng(7);
  std::vector<uint8_t> random(700);
  for (uint8_t& b : random) b = static_cast<uint8_t>(rng());

  struct Case {
    const char* what;
    const char* reason;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty file", "the stream ends early", {}},
      {"cut in half", "the stream ends early", std::vector<uint8_t>(valid.begin(), valid.begin() + valid.size() / 2)},
      {"last byte missing", "the stream ends early", std::vector<uint8_t>(valid.begin(), valid.end() - 1)},
      {"random bytes", "not a serialisation stream", random},
      {"root of another class", "the root is not a Nolu.MinigameData but a Nolu.RoomData",
       mutated([](Graph& g) { g.ClassAt(g.root)->name = "Nolu.RoomData"; })},
      {"root is a string", "the root is not a Nolu.MinigameData but no class at all",
       mutated([](Graph& g) { g.root = g.AddString("MinigameData"); })},
      {"no room record", "the progress has no room record",
       mutated([](Graph& g) { g.ClassAt(g.root)->Find("currentPlayRoomData")->value = Engine::Nrbf::Null{}; })},
      {"room id of another type", "Nolu.MinigameData.currentPlayRoomId has another type", mutated([](Graph& g) {
         // The declared type and the value change together so that the stream stays consistent.
         // The number is still the sample's 3, which leaves the type as the only thing wrong.
         auto* m = g.ClassAt(g.root)->Find("currentPlayRoomId");
         m->type = Engine::Nrbf::TypeInfo::MakePrimitive(Engine::Nrbf::PrimitiveType::Int64);
         m->value = int64_t{3};
       })},
      {"a count past its array", "a list of Nolu.ItemData does not read as one", mutated([](Graph& g) {
         // The list's array has length 8, so a size of 9 claims one item more than is stored.
         ClassObject* kitchen = FindRecord(g, "Nolu.SiteData", "site_kitchen");
         g.ClassAt(kitchen->Find("itemDatas")->value)->Find("_size")->value = int32_t{9};
       })},
      {"an item where a site belongs", "a Nolu.ItemData where a Nolu.SiteData belongs",
       mutated([](Graph& g) { FindRecord(g, "Nolu.SiteData", "site_desk")->name = "Nolu.ItemData"; })},
  };
  {
    // Sites inside sites: a long enough chain used to overflow the stack of the decoder at every
    // start.
    auto data = std::make_shared<MinigameData>();
    // A site can stand where an item is expected, so each new site goes into the item list of the
    // one before: s0 holds s1, and so on down to s999.
    auto outer = std::make_shared<SiteData>("s0");
    data->currentPlayRoomData->PlayNewSite(outer);
    for (int i = 1; i < 1000; ++i) {
      auto inner = std::make_shared<SiteData>("s" + std::to_string(i));
      outer->AddItemData(inner);
      outer = inner;
    }
    cases.push_back({"sites nested 1000 deep", "records nested too deep", *ToNrbf(*data)});
  }
  {
    // Ids that name no site would leave the minigame scene empty on every entry.
    auto site = [](int id) {
      auto data = NoluTest::SampleProgress();
      data->currentPlayRoomData->currentPlaySiteId = id;
      return *ToNrbf(*data);
    };
    // With the sample's three sites the valid indexes are 0 to 2, so the id 3 is the first one
    // past the end. Below, -1 stays legal as "no site yet" and -2 is the first refused value.
    const int sites = NoluTest::SampleProgress()->currentPlayRoomData->siteDatas.Count();
    // Static because a Case keeps only the pointer from c_str(), and the cases are read after this
    // block has ended.
    static const std::string past = "the current site " + std::to_string(sites) + " is not one of the room's " +
                                    std::to_string(sites);
    cases.push_back({"a current site past the sites", past.c_str(), site(sites)});
    cases.push_back({"a current site at the largest int", "the current site 2147483647 is not one of", site(INT_MAX)});
    cases.push_back({"a current site below -1", "the current site -2 is not one of", site(-2)});
    auto data = NoluTest::SampleProgress();
    // Unlike the site id, the room id has no "none" value, so -1 is already refused.
    data->currentPlayRoomId = -1;
    cases.push_back({"a room below 0", "the current room -1 is below 0", *ToNrbf(*data)});
  }
  {
    // One class of 200 Boolean members, its records repeated by ClassWithId: each member costs a
    // byte of the file and used to cost a full member entry in memory (a 4 MB file of these took
    // 650 MB).
    Graph g = GraphOf(*NoluTest::SampleProgress());
    ClassObject wide{"Wide", "RoomRenovation.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", false, {}};
    for (int i = 0; i < 200; ++i)
      wide.Add("m" + std::to_string(i), Engine::Nrbf::TypeInfo::MakePrimitive(Engine::Nrbf::PrimitiveType::Boolean), true);
    Engine::Nrbf::ArrayObject many;
    // 400 records of 200 members each make the 80000 of the case's name. They hang on a member
    // that the progress does not have, so the limit must count what the stream holds and not just
    // what is used.
    many.lengths = {400};
    many.itemType = Engine::Nrbf::TypeInfo::MakeObject();
    for (int i = 0; i < 400; ++i) many.items.push_back(g.AddClass(wide));
    g.ClassAt(g.root)->Add("extra", Engine::Nrbf::TypeInfo::MakeObject(), g.AddArray(std::move(many)));
    cases.push_back({"80000 members", "too many members and items", Encode(g)});
  }
  {
    // A site inside its own item list: the runtime could write it, but it is no progress.
    auto data = NoluTest::SampleProgress();
    auto site = data->currentPlayRoomData->siteDatas[0];
    site->AddItemData(site);
    cases.push_back({"a site inside itself", "a record holds itself", *ToNrbf(*data)});
    // The site owns itself through its own list; clearing the list breaks the cycle, without which
    // the shared pointers would never free it.
    site->itemDatas.Clear();
  }

  int openBefore = OpenFiles();
  for (const Case& c : cases) {
    WriteAll(File(), c.bytes);
    // A fresh mark for each case, so that the warning of an earlier one cannot satisfy the check.
    size_t cursor = LogCapture::Get().Count();
    EXPECT_EQ(Load(), nullptr) << c.what;
    EXPECT_TRUE(LogCapture::Get().ContainsAt(
        LogLevel::Warning, std::string("\"MinigameData\" does not hold a readable save: ") + c.reason, cursor))
        << c.what;
    EXPECT_EQ(OpenFiles(), openBefore) << c.what << ": the file is closed again";

    // Saved over the damaged file: a save must not depend on the old content being readable.
    MinigameData().Save();
    auto fresh = Load();
    ASSERT_TRUE(fresh) << c.what;
    EXPECT_EQ(fresh->currentPlayRoomId, 0) << c.what;
  }
}

TEST_F(MinigameSave, aSaveCutShortBeforeItsRenameLeavesTheOldFileReadable) {
  NoluTest::SampleProgress()->Save();
  std::vector<uint8_t> before = ReadAll(File());

  // The child shares the folder but not the memory. It must leave through _exit, since going on
  // into TearDown would delete the folder the parent is about to read.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The process dies the moment the new file is complete, just before it replaces the old one.
    SaveLoadSystem::SetBeforeReplaceHook([] { _exit(0); });
    MinigameData().Save();
    // Exit code 3 tells a save that ran to its end from one stopped in the hook, which exits with
    // 0.
    _exit(3);  // the hook was never reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the save was not cut short where it should be";

  EXPECT_TRUE(fs::exists(Store() / "MinigameData.wx.tmp")) << "the new file was written, not renamed";
  EXPECT_EQ(ReadAll(File()), before);
  auto loaded = Load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(NoluTest::Differences(*NoluTest::SampleProgress(), *loaded), std::vector<std::string>{});

  // At this point the save holds the sample and the .tmp holds the child's fresh progress. This
  // save writes its own content to the .tmp and swaps the two, so the sample's bytes end up in the
  // .tmp.
  MinigameData().Save();
  ASSERT_TRUE(Load());
  EXPECT_EQ(Load()->currentPlayRoomData->siteDatas.Count(), 0);
  EXPECT_EQ(ReadAll(Store() / "MinigameData.wx.tmp"), before) << "the leftover is written over and traded "
                                                                  "for the save it replaced";
}

TEST_F(MinigameSave, aSaveKilledAtAnyMomentLeavesTheOldOrTheNewSaveWhole) {
  // Two progresses saved in turn by a child that is killed at a random moment of its saves, over
  // and over: the file is always one of the two, byte for byte, and the next save goes through.
  const std::vector<uint8_t> sample = *ToNrbf(*NoluTest::SampleProgress());
  const std::vector<uint8_t> nulls = *ToNrbf(*NoluTest::NullRunsProgress());
  // A save has to exist before the first round, or a child killed before finishing its first one
  // would leave no file to compare.
  NoluTest::SampleProgress()->Save();
  std::mt19937 rng(11);
  // The seed fixes the delays but not where in a save the kill lands, as that depends on
  // scheduling; several rounds spread it over different moments.
  for (int round = 0; round < 12; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Never returns: even turns save the null runs and odd ones the sample until the parent's
      // SIGKILL, which cannot be caught and so allows no cleanup.
      for (int i = 0;; ++i) (i % 2 ? NoluTest::SampleProgress() : NoluTest::NullRunsProgress())->Save();
    }
    // Between 0 and 29999 microseconds, so some children may die before their first save and
    // others after several.
    usleep(static_cast<useconds_t>(rng() % 30000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::vector<uint8_t> now = ReadAll(File());
    EXPECT_TRUE(now == sample || now == nulls) << "round " << round << ": a file of " << now.size() << " bytes";
    ASSERT_TRUE(Load()) << "round " << round;
  }
  // Whatever temporary file the last kill left behind must not stop an ordinary save.
  MinigameData().Save();
  ASSERT_TRUE(Load());
  EXPECT_EQ(Load()->currentPlayRoomData->siteDatas.Count(), 0);
}

TEST_F(MinigameSave, aSpareThatIsNotAPlainFileOfOursIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    // Puts something foreign at the path where the store writes its new file; `other` is the file
    // that would suffer if the store wrote through it.
    std::function<void(const fs::path& spare, const fs::path& other)> plant;
  };
  const Case cases[] = {
      {"a link to another file", [](const fs::path& spare, const fs::path& other) { fs::create_symlink(other, spare); }},
      {"a second name of another file",
       [](const fs::path& spare, const fs::path& other) { fs::create_hard_link(other, spare); }},
      {"a pipe", [](const fs::path& spare, const fs::path&) { ASSERT_EQ(mkfifo(spare.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    MinigameData().Save();
    const fs::path spare = Store() / "MinigameData.wx.tmp", other = root_ / "other.txt";
    // An earlier round leaves a plain file here, and neither a link nor a pipe can be made over an
    // existing name.
    fs::remove(spare);
    WriteAll(other, {'k', 'e', 'e', 'p'});
    c.plant(spare, other);
    // For the two links, writing in place would change other.txt. For the pipe, a blocking open
    // for writing would wait for a reader that never comes, so a wrong store would hang here
    // instead of failing.
    NoluTest::SampleProgress()->Save();
    EXPECT_EQ(ReadAll(other), (std::vector<uint8_t>{'k', 'e', 'e', 'p'})) << c.what;
    ASSERT_TRUE(Load()) << c.what;
    EXPECT_EQ(Load()->currentPlayRoomId, 3) << c.what;
    // symlink_status looks at the entry itself; a link that was left in place would otherwise pass
    // as the regular file it points to.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(spare))) << c.what << ": a plain file in its place";
    fs::remove(other);
  }
}

TEST_F(MinigameSave, aFailedWriteIsAnErrorAndKeepsTheOldFile) {
  NoluTest::SampleProgress()->Save();
  std::vector<uint8_t> before = ReadAll(File());
  // Something the store cannot clear where its temporary file goes.
  fs::create_directories(Store() / "MinigameData.wx.tmp" / "blocker");

  int openBefore = OpenFiles();
  // The .tmp path is a folder with something in it, which can be neither opened for writing nor
  // removed by a plain delete. The save has to give up before it touches the real file.
  MinigameData().Save();
  EXPECT_TRUE(Logged(LogLevel::Error, "SaveLoadSystem: could not save \"MinigameData\""));
  EXPECT_EQ(OpenFiles(), openBefore);
  EXPECT_EQ(ReadAll(File()), before);
  ASSERT_TRUE(Load());
  EXPECT_EQ(Load()->currentPlayRoomId, 3);
}

TEST_F(MinigameSave, aDiskThatFillsUpMidWriteKeepsTheOldFile) {
  MinigameData().Save();
  std::vector<uint8_t> before = ReadAll(File());

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may not grow past 100 bytes: the write fails once the temporary file is open.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process, so the store's own handling runs. The limit holds for the whole process, hence the
    // child: the parent and later tests keep theirs.
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    int openBefore = OpenFiles();
    size_t cursor = LogCapture::Get().Count();
    NoluTest::SampleProgress()->Save();
    bool logged = LogCapture::Get().ContainsAt(LogLevel::Error, "could not save \"MinigameData\": write failed", cursor);
    // The child's log and descriptors cannot be seen from the parent, so the verdict travels in
    // the exit code, with the missing log entry reported first.
    _exit(!logged ? 1 : OpenFiles() != openBefore ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error logged, 2: a file left open";
  EXPECT_EQ(ReadAll(File()), before);
  EXPECT_FALSE(fs::exists(Store() / "MinigameData.wx.tmp")) << "the partial file is removed";
}

TEST_F(MinigameSave, aStoreFolderThatCannotBeMadeIsAnError) {
  // WriteAll makes the data folder and then a plain file under the store's name, so creating the
  // store folder fails.
  WriteAll(root_ / "data" / "hollowby", {'x'});  // a file where the folder belongs
  MinigameData().Save();
  EXPECT_TRUE(Logged(LogLevel::Error, "SaveLoadSystem: could not save \"MinigameData\""));
  EXPECT_EQ(ReadAll(root_ / "data" / "hollowby"), std::vector<uint8_t>{'x'});
}

TEST_F(MinigameSave, namesThatAreNotPlainAreRefusedAndTouchNothing) {
  // Each pair is a key and a sub-folder. An empty folder means the store itself and is allowed,
  // while an empty key is refused; the backslash is refused too, although Linux would take it as
  // part of a name.
  const std::pair<const char*, const char*> cases[] = {
      {"../escape", ""},   {"a/b", ""},  {"..", ""},        {".", ""},     {"", ""},
      {"back\\slash", ""}, {"ok", ".."}, {"ok", "../../x"}, {"ok", "x/y"}, {"/etc/passwd", ""},
  };
  // A path that climbs out, such as hollowby/../escape, resolves only if hollowby exists. Without
  // this folder a wrong store could fail for that reason alone and the test would still pass.
  fs::create_directories(Store());
  for (auto [key, folder] : cases) {
    size_t cursor = LogCapture::Get().Count();
    SaveLoadSystem::Save(MinigameData(), key, folder);
    SaveLoadSystem::SaveText("text", key, folder);
    EXPECT_EQ(SaveLoadSystem::Load<MinigameData>(key, folder), nullptr) << key << " in " << folder;
    EXPECT_FALSE(SaveLoadSystem::HasKey(key, folder)) << key << " in " << folder;
    SaveLoadSystem::Delete(key, folder);
    EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "SaveLoadSystem: refused the name", cursor))
        << key << " in " << folder;
  }
  // Starts at root_ and not at the store, so that a file which climbed one or two levels up is
  // found as well.
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
  }
}

TEST_F(MinigameSave, subFoldersDeleteAndClearStayInsideTheStore) {
  SaveLoadSystem::Save(MinigameData(), "slotData", "slot1");
  EXPECT_TRUE(fs::is_regular_file(Store() / "slot1" / "slotData.wx"));
  EXPECT_TRUE(SaveLoadSystem::HasKey("slotData", "slot1"));
  // The folder is part of a save's identity: the same key without it names another file.
  EXPECT_FALSE(SaveLoadSystem::HasKey("slotData"));
  ASSERT_TRUE(SaveLoadSystem::Load<MinigameData>("slotData", "slot1"));
  SaveLoadSystem::Save(MinigameData(), "slotData", "slot1");  // the first is kept as its spare
  ASSERT_TRUE(fs::is_regular_file(Store() / "slot1" / "slotData.wx.tmp"));
  SaveLoadSystem::Delete("slotData", "slot1");
  EXPECT_FALSE(SaveLoadSystem::HasKey("slotData", "slot1"));
  EXPECT_FALSE(fs::exists(Store() / "slot1" / "slotData.wx.tmp")) << "the spare goes with the save";
  SaveLoadSystem::Delete("slotData", "slot1");  // deleting what is not there is fine
  EXPECT_FALSE(LoggedAnyProblem());

  MinigameData().Save();
  SaveLoadSystem::SaveText("note", "notes", "deep");
  WriteAll(root_ / "outside" / "keep.txt", {'k'});
  // Gives Clear a way out of the store: if it went through the link, it would delete keep.txt.
  fs::create_directory_symlink(root_ / "outside", Store() / "link");
  SaveLoadSystem::Clear();
  // Clear empties the store folder but keeps the folder itself.
  EXPECT_TRUE(fs::is_directory(Store()));
  EXPECT_TRUE(fs::is_empty(Store()));
  EXPECT_EQ(ReadAll(root_ / "outside" / "keep.txt"), std::vector<uint8_t>{'k'}) << "a link is removed, not followed";
}

TEST_F(MinigameSave, textVariantKeepsTextWhole) {
  // A text that was never saved is nullopt, which keeps it distinct from a saved empty one.
  EXPECT_EQ(SaveLoadSystem::LoadText("note"), std::nullopt);
  SaveLoadSystem::SaveText("h\xc3\xa9llo\nworld", "note");
  EXPECT_EQ(SaveLoadSystem::LoadText("note"), "h\xc3\xa9llo\nworld");
  SaveLoadSystem::SaveText("x", "note");
  EXPECT_EQ(SaveLoadSystem::LoadText("note"), "x") << "a shorter text replaces the whole file";
  // Texts end in .txt and progresses in .wx, so the same key can be used for both without one
  // replacing the other.
  EXPECT_TRUE(fs::is_regular_file(Store() / "note.txt"));

  EXPECT_EQ(SaveLoadSystem::LoadText("missing", "fresh"), std::nullopt);
  EXPECT_TRUE(fs::is_directory(Store() / "fresh")) << "reading from a sub-folder makes it";
}

}  // namespace
