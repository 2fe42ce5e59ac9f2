// The QA command that draws a room's pictures: the room before and in its target design.
#include "platform/render/texture.h"
#include "platform/runner/script_runner.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;

class RoomPicturesTest : public RoomTest {};

TEST_F(RoomPicturesTest, theTargetPictureShowsTheRoomOnAClearBackground) {
  ScriptRunner runner(ctx());
  std::string before = (dataDir() / "old.png").string(), after = (dataDir() / "new.png").string();
  // Each script line is one roomshot command: room, design (old or new), output path and size in
  // pixels. Both run in one script, so a single result covers both pictures.
  auto result = runner.RunText("roomshot Rooms/Room1 old " + before + " 96\nroomshot Rooms/Room1 new " + after + " 96\n",
                               "pictures");
  ASSERT_TRUE(result.ok) << result.error;
  auto oldPic = Texture2D::FromFile(before), newPic = Texture2D::FromFile(after);
  ASSERT_TRUE(oldPic && newPic);
  EXPECT_EQ(newPic->width(), 96);
  EXPECT_FLOAT_EQ(newPic->GetPixel(2, 2).a, 0) << "outside the room the picture is clear";
  EXPECT_GT(newPic->GetPixel(48, 48).a, 0.9f);
  int differ = 0;
  // Every fourth pixel each way gives 24 x 24 = 576 samples, of which more than 50 must differ.
  for (int y = 0; y < 96; y += 4)
    for (int x = 0; x < 96; x += 4) differ += !(oldPic->GetPixel(x, y) == newPic->GetPixel(x, y));
  EXPECT_GT(differ, 50) << "new floor, walls and furniture";
  // An unknown room has to fail the script; newPic is already loaded, so reusing its path does no
  // harm.
  EXPECT_FALSE(runner.RunText("roomshot Rooms/Nowhere new " + after + "\n", "bad").ok);
}

}  // namespace
