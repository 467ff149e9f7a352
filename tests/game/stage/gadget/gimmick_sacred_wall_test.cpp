// The sacred wall: standing from placement with its paths closed, a break
// and a raise by the scripts' request (effects and sounds where there is no
// motion command, 2/3 s to rise), the short way outside its area, a wall
// hidden at start, and the event command's hold on its drawing.
#include "game/stage/gadget/gimmick_sacred_wall.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/area/area_path.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "tests/support/error_notice.h"

namespace vask::test {
namespace sacred_wall_test {

using Cue = std::pair<std::int32_t, std::string>;

// Keeps the cues sent to a sheet as (sheet, cue) pairs and passes nothing on, so the tests can
// check which sheet a sound came from as well as its name.
class RecordingWall final : public Recording<Gimmick_SacredWall> {
public:
  using Recording<Gimmick_SacredWall>::Recording;
  std::vector<Cue> sheetCues;

protected:
  void playCue(std::int32_t sheet, const char* cue) override { sheetCues.emplace_back(sheet, cue); }
};

// Holds P and R but no Q, the third name in addWall's region text, so the wall also meets a name
// without a path. The order matters too: open() reads P as path 0 and R as path 1.
constexpr const char* kPaths =
    R"([{"path_name": "P", "curve": [{"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 5, "z": 4}],
        "collision": [{"position": {"x": 50, "y": 0, "z": 0}, "size": {"x": 2, "y": 2, "z": 2}}]},
        {"path_name": "R", "curve": [{"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 5, "z": 4}],
        "collision": [{"position": {"x": 80, "y": 0, "z": 0}, "size": {"x": 2, "y": 2, "z": 2}}]}])";

class SacredWallTest : public GimmickFixture {
protected:
  void SetUp() override {
    GimmickFixture::SetUp();
    // Created before the loader because the paths loaded below carry collision boxes.
    jux::CollisionManager::create();
    AreaFileList files;
    std::snprintf(files.name, sizeof files.name, "%s", "A1");
    loader_ = AreaLoader::createInstanceFromFiles(root_, files, {});
    ASSERT_NE(loader_, nullptr);
    // The loader has to be active before its paths are replaced by the test's own.
    for (int i = 0; i < 20 && !loader_->isActive(); ++i) frame();
    loader_->reloadPaths(kPaths);
    // Stops the test here if the paths did not load, since open() indexes both without a check.
    ASSERT_EQ(loader_->pathCount(), 2u);
  }
  void TearDown() override {
    // The fixture tears down its tasks first, while the collision manager they may still use
    // exists; the reverse order would leave them without it.
    GimmickFixture::TearDown();
    jux::CollisionManager::destroy();
  }

  // Makes a wall from a row with effects and cues filled in. The row is rebuilt on each call and
  // the wall keeps a pointer to it, so a second wall in the same test would change the first one's
  // data.
  RecordingWall* addWall(std::uint8_t hidden = 0, std::int32_t kind = 0) {
    row_ = gadgetRecord(GadgetGroup::kTypeGimmick, kind);
    row_.col_type = static_cast<std::int32_t>(GadgetCollisionType::BOX);
    const float size[4] = {2.0f, 4.0f, 0.5f, 0.0f};
    std::copy(size, size + 4, row_.col_size);
    std::snprintf(row_.wakeup_effect, sizeof row_.wakeup_effect, "%s", "rise_fx");
    std::snprintf(row_.wakeup_SE, sizeof row_.wakeup_SE, "%s", "SE_RISE");
    std::snprintf(row_.wait_effect, sizeof row_.wait_effect, "%s", "idle_fx");
    std::snprintf(row_.break_effect, sizeof row_.break_effect, "%s", "break_fx");
    std::snprintf(row_.break_SE, sizeof row_.break_SE, "%s", "SE_BREAK");
    GimmickPlacement placement;
    placement.name = "wall";
    placement.label = "wall_a";
    placement.hidden = hidden;
    placement.extraOffset = Gimmick_SacredWall::kRegionText;
    // The stray blanks are deliberate: the names have to come out as P, R and Q.
    placement.extra = " P, R ,Q";
    const std::uint8_t* bytes = record(placement);
    auto* wall = new ("Gadget") RecordingWall(group_, "wall", ActorBase::kCategoryGadget, group_->id(), bytes, 1);
    wall->gadgetData_ = &row_;
    for (int i = 0; i < 20 && wall->isSettingUp(); ++i) frame();
    EXPECT_FALSE(wall->isSettingUp());
    // The test decides where the wall stands.
    wall->areaCulling_ = 0;
    frames(2);
    return wall;
  }
  // An empty list sends the label id alone, which the wall reads as a break; 0 also breaks and 1
  // raises. The frame at the end delivers the message and already counts towards the rising time.
  void raise(const GadgetBase& wall, std::initializer_list<std::uint8_t> flag) {
    message::appendData data;
    data.pushId(wall.labelId_);
    for (std::uint8_t b : flag) data.pushBool(b != 0);
    post(Gimmick_SacredWall::kCodeRaise, data);
    frame();
  }
  // The paths P and R are open (enabled).
  std::vector<bool> open() const { return {loader_->getPath(0)->enabled, loader_->getPath(1)->enabled}; }
  // Adds the comparison result, 1 for a match and 0 otherwise, over everything played since the
  // wall was made, so later checks see totals and not what is new.
  static std::size_t count(const RecordingWall& wall, const char* effect) {
    std::size_t n = 0;
    for (const auto& play : wall.plays) n += play.name == effect;
    return n;
  }

  AreaLoader* loader_ = nullptr;
};

TEST_F(SacredWallTest, AStandingWallBreaksThenRisesInTwoThirdsOfASecond) {
  RecordingWall* wall = addWall();
  // Q stays in the list of names although no path answers to it; the missing path only raises a
  // notice, and the wall still closes the other two.
  EXPECT_EQ(wall->regionNames(), (std::vector<std::string>{"P", "R", "Q"}));
  EXPECT_TRUE(ovn::test::hasErrorNotice("Not Found Path: Q"));
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kStanding);
  EXPECT_EQ(open(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(wall->isCollisionEnabled());
  EXPECT_EQ(count(*wall, "idle_fx"), 1u);

  raise(*wall, {});  // no byte: a break
  EXPECT_EQ(count(*wall, "break_fx"), 1u);
  EXPECT_EQ(wall->sheetCues, (std::vector<Cue>{{3, "SE_BREAK"}}));
  EXPECT_EQ(wall->wallState(),
            Gimmick_SacredWall::kDown);  // no BREAK command: down on the next frame
  EXPECT_EQ(open(), (std::vector<bool>{true, true}));
  EXPECT_FALSE(wall->isCollisionEnabled());
  raise(*wall, {0});  // breaking a fallen wall does nothing
  EXPECT_EQ(count(*wall, "break_fx"), 1u);

  raise(*wall, {1});
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kRising);
  EXPECT_EQ(count(*wall, "rise_fx"), 1u);
  EXPECT_EQ(wall->sheetCues.back(), (Cue{3, "SE_RISE"}));
  // The paths close and the collision returns as soon as the rise starts, not when it is complete,
  // so nothing can pass a half-risen wall.
  EXPECT_EQ(open(), (std::vector<bool>{false, false}));
  EXPECT_TRUE(wall->isCollisionEnabled());
  // With the frame inside raise this makes 18 frames, 0.6 s, just short of the 2/3 s (20 frames).
  // The four frames after it bring 22, 0.73 s, and the wall stands.
  frames(17);  // 0.6 s
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kRising);
  frames(4);  // 0.73 s
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kStanding);
  // The idle effect comes back one frame after standing is reached. The total of 2 counts the one
  // played at placement.
  frame();
  EXPECT_EQ(count(*wall, "idle_fx"), 2u);
  EXPECT_EQ(count(*wall, "rise_fx"), 1u);
}

TEST_F(SacredWallTest, OutsideItsAreaTheWallSkipsTheRisingAndABreakResetsAtOnce) {
  RecordingWall* wall = addWall();
  // Set by hand; it stays that way because addWall switched the area culling off.
  wall->outOfArea_ = 1;
  raise(*wall, {0});
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kDown);
  EXPECT_EQ(count(*wall, "break_fx"), 0u);
  EXPECT_TRUE(wall->sheetCues.empty());
  EXPECT_EQ(open(), (std::vector<bool>{true, true}));
  raise(*wall, {1});
  // Standing after the single frame inside raise, where a rise in the area would need 20. The
  // paths still have to follow, even though no effect or cue is played.
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kStanding);
  EXPECT_EQ(count(*wall, "rise_fx"), 0u);
  EXPECT_EQ(open(), (std::vector<bool>{false, false}));
}

TEST_F(SacredWallTest, AHiddenWallStaysDownUntilRaisedAndOtherLabelsAreIgnored) {
  RecordingWall* wall = addWall(1, Gimmick_SacredWall::kKindGateKeeperWall);
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kDown);
  EXPECT_EQ(open(), (std::vector<bool>{true, true}));
  EXPECT_FALSE(wall->isCollisionEnabled());
  message::appendData other;
  // The message is otherwise a valid raise, so only the label id can be the reason the wall stays
  // down.
  other.pushId(ovn::crc32String("wall_b"));
  other.pushBool(true);
  post(Gimmick_SacredWall::kCodeRaise, other);
  frame();
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kDown);

  raise(*wall, {1});
  // 26 frames with the one inside raise, about 0.87 s, are enough for the whole rise.
  frames(25);
  ASSERT_EQ(wall->wallState(), Gimmick_SacredWall::kStanding);
  // An event command holds the wall's drawing until its answer.
  post(Gimmick_SacredWall::kCodeEventRequest);
  frame();
  EXPECT_EQ(wall->ready_, 0);
  post(Gimmick_SacredWall::kCodeEventAnswer);
  frame();
  EXPECT_EQ(wall->ready_, 1);
  // The gate keeper's wall breaks from the second sheet; a break request
  // is instant.
  raise(*wall, {0});
  EXPECT_EQ(wall->sheetCues.back(), (Cue{2, "SE_BREAK"}));
  raise(*wall, {1});
  frames(25);
  // Taken after the earlier break, so the comparison at the end shows that requestBreak brings the
  // wall down without playing the effect again.
  const std::size_t breaks = count(*wall, "break_fx");
  wall->requestBreak();
  frame();
  EXPECT_EQ(wall->wallState(), Gimmick_SacredWall::kDown);
  EXPECT_EQ(count(*wall, "break_fx"), breaks);
}

}  // namespace sacred_wall_test
}  // namespace vask::test
