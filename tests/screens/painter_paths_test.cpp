// Real screens drawn by the software painter's fast path and by its reference path: within one
// step per channel of each other, and the same with one thread or several.
#include <cstdlib>
#include <set>

#include "platform/render/render_service.h"
#include "platform/render/software_painter.h"
#include "tests/screens/screens_fixture.h"

namespace {

using namespace ScreensTesting;
using Engine::SoftwarePainter;

class PainterPathsOnScreens : public ScreensGame {
 protected:
  void TearDown() override {
    SoftwarePainter::SetThreads(0);
    ScreensGame::TearDown();
  }

  std::vector<uint8_t> Frame(SoftwarePainter::Path path, int threads) {
    SoftwarePainter::SetThreads(threads);
    Engine::Texture2D target(540, 960);
    SoftwarePainter p(target, path);
    Engine::RenderService::Get().RenderFrame(p);
    return target.pixels();
  }

  // The frame as it is now, by both paths and thread counts.
  void ExpectSamePicture(const std::string& screen) {
    auto ref = Frame(SoftwarePainter::Path::Reference, 1);
    auto fast = Frame(SoftwarePainter::Path::Fast, 1);
    auto threaded = Frame(SoftwarePainter::Path::Fast, 6);
    ASSERT_EQ(ref.size(), fast.size());
    int most = 0;
    size_t at = 0, changed = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
      int d = std::abs(static_cast<int>(ref[i]) - static_cast<int>(fast[i]));
      if (d > most) most = d, at = i;
      if (d) ++changed;
    }
    EXPECT_LE(most, 1) << screen << ": pixel " << at / 4 % 540 << "," << at / 4 / 540 << " (from the top), channel "
                       << at % 4 << ": " << int(ref[at]) << " by the reference, " << int(fast[at]) << " by the fast path";
    // Rounding differs now and then, not everywhere.
    EXPECT_LT(changed, ref.size() / 20) << screen;
    EXPECT_TRUE(threaded == fast) << screen << ": six threads drew another picture than one";
    // A screen, not an empty frame: many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < ref.size() && colours.size() < 200; i += 4 * 7)
      colours.insert(uint32_t(ref[i]) | uint32_t(ref[i + 1]) << 8 | uint32_t(ref[i + 2]) << 16);
    EXPECT_GE(colours.size(), 200u) << screen;
  }
};

TEST_F(PainterPathsOnScreens, homeBoardAndRoom) {
  Start({6, 900, 2});
  Run(1.5);
  ExpectSamePicture("home");

  ASSERT_TRUE(TapWhenReady("Canvas/Home/Pnl/BtnDailyChallenge"));
  const std::string title = "Canvas/DailyChallenge/PnlDailyChallenge/Title";
  ASSERT_TRUE(RunUntil([&] { return Active(title) && !Moving(title); }, 3));
  Run(1.2);
  ExpectSamePicture("daily-challenge board");
  ASSERT_TRUE(TapWhenReady("Canvas/DailyChallenge/PnlDailyChallenge/Title/BtnClose"));
  Run(1.5);

  ASSERT_TRUE(OpenRoomSelection());
  ASSERT_TRUE(TapWhenReady(Path::Buy(1)));
  ASSERT_TRUE(EnterRoom());
  Run(1);
  ExpectSamePicture("room");
}

TEST_F(PainterPathsOnScreens, firstStart) {
  // A first start: the tutorial room's target picture with the story bar over it.
  Start({0, 0, 0});
  const std::string skip = "Canvas/SelectRoom/ChatBox/BtnSkipAll";
  ASSERT_TRUE(RunUntil([&] { return Active(skip) && !Moving(skip); }, 10));
  Run(1);
  ExpectSamePicture("target picture with story");
}

TEST_F(PainterPathsOnScreens, dailyBonus) {
  Start({6, 900, 2, true});
  const std::string tap = "Canvas/DailyBonus/PnlDailyBonus/ButtonTap";
  ASSERT_TRUE(RunUntil([&] { return Active(tap) && !Moving(tap); }, 6));
  Run(0.3);
  ExpectSamePicture("daily bonus");
}

TEST_F(PainterPathsOnScreens, roomSelectionAndSettings) {
  Start({6, 900, 2});
  Run(1.5);
  ASSERT_TRUE(OpenRoomSelection());
  ExpectSamePicture("room selection");
  ASSERT_TRUE(TapWhenReady(Path::Buy(1)));
  ASSERT_TRUE(EnterRoom());
  ASSERT_TRUE(TapWhenReady(Path::kSettingButton));
  const std::string close = "Canvas/Setting/PnlSetting/Popup/BtnClose";
  ASSERT_TRUE(RunUntil([&] { return Active(close) && !Moving(close); }, 3));
  Run(0.5);
  ExpectSamePicture("settings over a room");
}

}  // namespace
