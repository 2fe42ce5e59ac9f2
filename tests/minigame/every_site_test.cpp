// Every site of every room of the daily challenge played with a finger: entered from a progress
// in which the sites before it are done, its whole belt put on its shelf, and the result shown.
#include <string>
#include <vector>

#include "frame/close_panel.h"
#include "tests/minigame/minigame_fixture.h"

namespace MinigameTesting {
namespace {

struct SiteCase {
  int room;
  std::vector<std::string> before;  // ids of the room's sites already done
  const char* site;
};

class EverySite : public MinigameTest, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(EverySite, itsWholeBeltGoesOnItsShelf) {
  const SiteCase& c = GetParam();
  Nolu::MinigameData progress;
  progress.currentPlayRoomId = c.room;
  for (const auto& id : c.before) {
    auto s = std::make_shared<Nolu::SiteData>(id);
    s->completed = true;
    progress.currentPlayRoomData->siteDatas.Add(s);
  }
  progress.currentPlayRoomData->currentPlaySiteId = static_cast<int>(c.before.size()) - 1;
  StoreProgress(progress);
  ASSERT_NE(Enter(), nullptr);
  ASSERT_NE(site(), nullptr) << LogDump();
  EXPECT_EQ(site()->itemId, c.site);
  ASSERT_GE(site()->availableItems.size(), 3u) << "a site has a belt of items";
  PlaceAll();
  EXPECT_TRUE(site()->conveyor->holdingItems.empty()) << "the belt is empty";
  EXPECT_TRUE(RunUntil([this] { return result()->phase1 && result()->phase1->gameObject()->activeInHierarchy(); }, 3))
      << "no result after the last item";
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, EverySite,
    ::testing::Values(SiteCase{0, {}, "shelf"}, SiteCase{0, {"shelf"}, "desk"}, SiteCase{1, {}, "dresser"},
                      SiteCase{1, {"dresser"}, "shelf"}, SiteCase{2, {}, "pantry"}, SiteCase{2, {"pantry"}, "counter"},
                      SiteCase{3, {}, "vanity"}, SiteCase{3, {"vanity"}, "cabinet"}, SiteCase{4, {}, "toyshelf"},
                      SiteCase{4, {"toyshelf"}, "changer"}),
    [](const ::testing::TestParamInfo<SiteCase>& info) { return std::string(info.param.site) + std::to_string(info.param.room); });

}  // namespace
}  // namespace MinigameTesting
