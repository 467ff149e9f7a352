// Gadget icons: the wall's fade and folded angle, the magic base's online
// messages and colours, the kinds' show rules and sprites, a jammed gadget
// and the marker gadget's frames.

#include "game/hud/minimap/icon_gadget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/net/net_task.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::icon_gadget {
namespace {

// Builds gadget icons over a GadgetStateRecord on the stack, changes the record's flag, state,
// team, sector or yaw, and checks what the icon then shows, colours, posts or draws. Draw checks
// go through drawnKeys, which returns the depth keys of one draw, so a sprite or marker is
// recognised by its depth. Tests that need jamming or markers first call minimap(), which loads
// the shared MinimapHud. Online rules are switched on through a query held by NetTask, and the
// message tests add a bus and a recorder on top of the same fixture.
constexpr float kDt = 1.0f / 30.0f;
constexpr float kPi = 3.14159265f;

// A live player on team 1 for the colour rules. Entries with team 1 count as its own and those
// with team 2 as another's.
class StubPlayer final : public PlayerActor {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return 1; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position_; }
  bool isActorSuspended() const override { return false; }

private:
  ovn::WeakHandle handle_;
  ovn::math::Vector4 position_{};
};

class IconGadgetTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
  void TearDown() override {
    // The query is static and would outlast the test, leaving later tests online, so it is cleared
    // even where none was installed.
    NetTask::setStageOnlineQuery(nullptr);
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  // A loaded minimap (kind n at depth -n - 5000) whose jamming layer jams
  // sector "s_jammed".
  MinimapHud* minimap() {
    // The data file has to be registered before the refresh asks for it, and the poll runs until
    // the HUD's query reports that nothing is pending. The jamming layer is set up only after
    // that.
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    MinimapHud* hud = MinimapHud::createInstance(&root_, false);
    MinimapHud::requestRefresh();
    EXPECT_GE(loader_.pollUntilLoaded([&] { return !hud->query(); }), 0);
    stage_.jammingAllMaskTextureName_ = "mask_all";
    stage_.jammingGroupCount_ = 1;
    stage_.jammingGroups[0].jammingGroupName_ = "g";
    stage_.jammingGroups[0].nameId = ovn::crc32String("g");
    stage_.jammingGroups[0].jammingTexture_ = "";
    // Sectors are listed by the hash of their name. A test jams a gadget by storing this same hash
    // in its entry's sectorId.
    stage_.jammingGroups[0].sectorIds[0] = ovn::crc32String("s_jammed");
    hud->getJammingLayer().setup(stage_);
    return hud;
  }
  // Draws the icon once, flushes, and returns the depth keys sorted, so that a comparison does not
  // hang on the order of submission. The keys are copied out before nextLists moves on, which
  // gives the next call a fresh list.
  std::vector<float> drawnKeys(MinimapIcon& icon) {
    icon.draw(kDt);
    helper_->flush(-1);
    std::vector<float> keys;
    for (const ovn::RenderCommand* entry : entries()) keys.push_back(entry->key);
    nextLists();
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  StageData stage_;
  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(IconGadgetTest, KindsTakeTheirCellsColoursAndShowRules) {
  minimap();
  GadgetStateRecord entry;
  entry.flag = 1;
  // One row per kind. The key follows from the kind's depth in the loaded sample data: the warp
  // hole at -5012 is kind 12, as -12 - 5000.
  struct Case {
    std::unique_ptr<IconGadgetBase> icon;
    std::int32_t subKind, iconType, cell;
    std::int32_t state;  // the state that shows it
    float key;
  };
  std::vector<Case> cases;
  // All seven icons point at the one entry, so a single write to its state or flag below changes
  // what each of them sees.
  cases.push_back({std::make_unique<IconGadgetWarpHole>(&entry, nullptr), 11, 6, 19, 2, -5012.0f});
  cases.push_back({std::make_unique<IconGadgetMagicBase>(&entry, nullptr), 0, 4, 11, 1, -5030.0f});
  cases.push_back({std::make_unique<IconGadgetVirusSprinkler>(&entry, nullptr), 7, 5, 15, 3, -5008.0f});
  cases.push_back({std::make_unique<IconGadgetItemFolder>(&entry, nullptr), 9, 2, 9, 3, -5010.0f});
  cases.push_back({std::make_unique<IconGadgetBlackBox>(&entry, nullptr), 10, 3, 10, 5, -5011.0f});
  cases.push_back({std::make_unique<IconGadgetFireWall>(&entry, nullptr), 13, 8, 17, 0, -5005.0f});
  cases.push_back({std::make_unique<IconGadgetWall>(&entry, nullptr), 8, 1, 7, 0, -5009.0f});
  for (Case& c : cases) {
    IconGadgetBase& icon = *c.icon;
    EXPECT_EQ(icon.getCategory(), 3);
    EXPECT_EQ(icon.getSubKind(), c.subKind);
    EXPECT_EQ(icon.getIconType(), c.iconType);
    float uv[4];
    // The expected rectangle comes from the atlas function itself, so this checks which cell a
    // kind picks and not the cell's coordinates.
    minimapIconAtlasRect(c.cell, uv);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(icon.getUv()[i], uv[i]) << c.iconType;
    entry.state = c.state;
    EXPECT_TRUE(icon.isShown()) << c.iconType;
    EXPECT_EQ(drawnKeys(icon), std::vector<float>{c.key}) << c.iconType;
    // The wall carries its own colour, read through getWallColour in the fade test, so the base
    // colour check leaves it out.
    if (c.iconType == IconGadgetBase::kWall) continue;
    // The base colour of every kind but the black box is yellow (id 5).
    const float g = c.iconType == IconGadgetBase::kBlackBox ? 1.0f : 180.0f / 255.0f;
    EXPECT_FLOAT_EQ(icon.getColour()[1], g) << c.iconType;
  }
  // Other states hide the state-bound kinds; a switched-off entry the rest.
  entry.state = 4;
  // The warp hole shows in state 4 as well as in state 2, while the magic base and the virus
  // sprinkler, shown in states 1 and 3, disappear.
  EXPECT_TRUE(cases[0].icon->isShown());
  EXPECT_FALSE(cases[1].icon->isShown());
  EXPECT_FALSE(cases[2].icon->isShown());
  entry.state = 0;
  EXPECT_FALSE(cases[0].icon->isShown());
  entry.flag = 0;
  // Rows 3 to 5 are the item folder, the black box and the fire wall. The loop stops before row 6,
  // because a wall fades out over several updates instead of hiding at once.
  for (int i = 3; i < 6; ++i) {
    EXPECT_FALSE(cases[static_cast<std::size_t>(i)].icon->isShown()) << i;
    EXPECT_TRUE(drawnKeys(*cases[static_cast<std::size_t>(i)].icon).empty()) << i;
  }
  // Without an entry nothing shows or draws.
  IconGadgetWarpHole bare(nullptr, nullptr);
  EXPECT_FALSE(bare.isShown());
  EXPECT_TRUE(drawnKeys(bare).empty());
}

TEST_F(IconGadgetTest, AWallFadesOutOverAThirdOfASecondAndShowsAtOnce) {
  GadgetStateRecord entry;
  entry.flag = 1;
  IconGadgetWall wall(&entry, nullptr);
  EXPECT_EQ(wall.getPhase(), IconGadgetWall::kShown);
  wall.update(kDt);
  EXPECT_EQ(wall.getPhase(), IconGadgetWall::kShown);
  entry.flag = 0;
  // The update that notices the cleared flag only enters the vanishing phase; alpha is still 1
  // after it and begins to fall on the next one.
  wall.update(kDt);
  ASSERT_EQ(wall.getPhase(), IconGadgetWall::kVanishing);
  EXPECT_FLOAT_EQ(wall.getWallColour()[3], 1.0f);
  // Five updates are 1/6 s, half of the 1/3 s fade, so alpha stands at 0.5. Five more bring it to
  // zero and hide the wall.
  for (int i = 0; i < 5; ++i) wall.update(kDt);
  EXPECT_NEAR(wall.getWallColour()[3], 0.5f, 1e-4f);
  EXPECT_TRUE(wall.isShown());
  for (int i = 0; i < 5; ++i) wall.update(kDt);
  EXPECT_EQ(wall.getPhase(), IconGadgetWall::kHidden);
  EXPECT_FALSE(wall.isShown());
  entry.flag = 1;
  // There is no fade in: the same update that sees the flag again restores full alpha.
  wall.update(kDt);
  EXPECT_EQ(wall.getPhase(), IconGadgetWall::kShown);
  EXPECT_FLOAT_EQ(wall.getWallColour()[3], 1.0f);
}

TEST_F(IconGadgetTest, AWallTurnedTo270DegreesDrawsAt90AndKeepsItsOffset) {
  GadgetStateRecord entry;
  entry.flag = 1;
  entry.yaw = kPi / 2.0f;  // + pi: 270 degrees
  IconGadgetWall wall(&entry, nullptr);
  EXPECT_NEAR(wall.getAngle(), 1.5f * kPi, 1e-5f);
  // Half a turn is taken off the angle for drawing, 270 - 180 = 90, but the offset below still
  // uses the full 270. Turned by 90 instead, (0, -5) would land at x = +5.
  EXPECT_NEAR(wall.getDrawAngle(), 0.5f * kPi, 1e-5f);
  // (0, -5) turned by 270 degrees.
  EXPECT_NEAR(wall.getOffset()[0], -5.0f, 1e-4f);
  EXPECT_NEAR(wall.getOffset()[1], 0.0f, 1e-4f);
  entry.yaw = -1.5f * kPi;  // + pi: -90 degrees
  IconGadgetWall back(&entry, nullptr);
  // A negative angle is folded the other way: -90 + 180 = 90.
  EXPECT_NEAR(back.getDrawAngle(), 0.5f * kPi, 1e-5f);
}

// Adds a message bus and a recorder to the gadget fixture, so a test can read exactly which
// messages an icon posted.
class MagicBaseTest : public IconGadgetTest {
protected:
  void SetUp() override {
    IconGadgetTest::SetUp();
    system_ = message::MessageSystem::create(nullptr);
    recorder_ = std::make_unique<message::MessageSubscription>(
        -1, [this](const message::messageData& m) { seen_.push_back(m); });
  }
  void TearDown() override {
    // The subscription goes first, while the system it is registered with still exists; its
    // callback also writes into this fixture's seen_.
    recorder_.reset();
    system_->destroyNow();
    IconGadgetTest::TearDown();
  }
  // The codes the bus delivered since the last call, with their ints.
  std::vector<message::messageData> delivered() {
    system_->dispatchMain(0.0f);
    std::vector<message::messageData> out;
    // Swapping with an empty vector hands over the recorded messages and clears seen_ in one step,
    // so no message is returned twice.
    out.swap(seen_);
    return out;
  }

  message::MessageSystem* system_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> seen_;
};

TEST_F(MagicBaseTest, OnlineATakenBasePostsItsMessageAndALostOneTheOther) {
  GadgetStateRecord entry;
  entry.messageValue = 77;
  IconGadgetMagicBase base(&entry, nullptr);
  // Offline the same changes of state post nothing, yet the last state is still tracked. It ends
  // at 0, which is where the online run below starts.
  for (std::int32_t state : {4, 1, 0}) {
    entry.state = state;
    base.update(kDt);
  }
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(base.getLastState(), 0);
  EXPECT_FLOAT_EQ(base.getColour()[1], 180.0f / 255.0f);

  NetTask::setStageOnlineQuery([] { return true; });
  std::vector<std::int32_t> codes;
  // Starting from 0, the first and last steps are the same move, 0 to 4, and post nothing. Going
  // from 4 to 1 posts 220011, the repeated 1 is silent, and going from 1 to 0 posts 220012.
  for (std::int32_t state : {4, 1, 1, 0, 4}) {
    entry.state = state;
    base.update(kDt);
    for (const message::messageData& m : delivered()) {
      codes.push_back(m.code);
      EXPECT_EQ(m.category, 2048);
      // An assertion that stops the test, because the two reads below index into the list.
      ASSERT_EQ(m.data.intsA.size(), 2u);
      EXPECT_EQ(m.data.intsA.at(0), 1000);
      // The second integer is the entry's messageValue, set to 77 at the top of the test.
      EXPECT_EQ(m.data.intsA.at(1), 77);
    }
  }
  EXPECT_EQ(codes, (std::vector<std::int32_t>{220011, 220012}));
  // Without a live player the colour stays yellow.
  EXPECT_FLOAT_EQ(base.getColour()[1], 180.0f / 255.0f);
  // With one: yellow without a holder, cyan for the player's team, red for
  // another.
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  StubPlayer player;
  game->setPlayer(&player);
  struct Case {
    std::int32_t team;
    float green;
  };
  // Green alone separates the three colours: 220 for cyan, 50 for red and 180 for yellow.
  for (const Case& c : {Case{1, 220.0f}, Case{2, 50.0f}, Case{-1, 180.0f}}) {
    entry.team = c.team;
    base.update(kDt);
    EXPECT_FLOAT_EQ(base.getColour()[1], c.green / 255.0f) << c.team;
  }
  // The game task outlives this function's stack, so the local player must be detached before
  // returning.
  game->setPlayer(nullptr);
  delivered();
}

TEST_F(IconGadgetTest, AJammedGadgetDrawsNeitherItsSpriteNorItsMarkers) {
  minimap();
  GadgetStateRecord entry;
  // State 2 is one that shows the warp hole, so jamming is what empties the later draw.
  entry.state = 2;
  IconGadgetWarpHole warp(&entry, nullptr);
  warp.createMarkersAtGadget();
  ASSERT_EQ(warp.getMarkerCount(), 2u);
  warp.startMarker(1, 3);
  ASSERT_TRUE(warp.isAnyMarkerActive());
  EXPECT_EQ(warp.marker(1)->getColorIndex(), 1u);
  EXPECT_TRUE(warp.marker(1)->isLooping());
  warp.update(kDt);
  // More than one key means that both the sprite and marker pieces were drawn. The empty result
  // further down has meaning only after this.
  EXPECT_GT(drawnKeys(warp).size(), 1u);
  // The hash is unsigned and the entry's field signed, so the cast keeps the bits while changing
  // the type.
  entry.sectorId = static_cast<std::int32_t>(ovn::crc32String("s_jammed"));
  EXPECT_TRUE(warp.isFiltered());
  EXPECT_TRUE(drawnKeys(warp).empty());
  // Slots above 1 are ignored; a second set-up adds no markers.
  warp.startMarker(2, 0);
  warp.createMarkersAtGadget();
  EXPECT_EQ(warp.getMarkerCount(), 2u);
  warp.startMarker(0, 2);
  EXPECT_EQ(warp.marker(0)->getColorIndex(), 2u);
  EXPECT_FALSE(warp.marker(0)->isLooping());
}

TEST_F(IconGadgetTest, TheMarkerGadgetDrawsOnlyItsMarkersWithTheSectorFrame) {
  minimap();
  GadgetStateRecord entry;
  IconGadgetMarker mark(&entry, nullptr);
  mark.createMarkersAtGadget();
  // The markers exist but none has been started, and this kind has no sprite of its own, so
  // nothing is drawn yet.
  EXPECT_TRUE(drawnKeys(mark).empty());
  ASSERT_NE(dynamic_cast<EmphasisTargetSector*>(mark.marker(1)), nullptr);
  mark.startMarker(1, 0);
  mark.update(kDt);
  const std::vector<float> keys = drawnKeys(mark);
  // Only the sector's target frames, at "ICON_EMPHASIS_TARGET".
  ASSERT_FALSE(keys.empty());
  // Every key must be the target depth. The check for an empty list before it is needed because a
  // count of 0 would equal a size of 0.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), -5014.0f), static_cast<std::ptrdiff_t>(keys.size()));
  // Without an entry even a started marker stays undrawn.
  IconGadgetMarker bare(nullptr, nullptr);
  bare.createMarkersAtGadget();
  bare.startMarker(1, 0);
  bare.update(kDt);
  EXPECT_TRUE(drawnKeys(bare).empty());
}

TEST_F(IconGadgetTest, OnlineAnItemFolderShowsOnlyToItsOwnTeam) {
  minimap();
  GadgetStateRecord entry;
  entry.flag = 1;
  entry.state = 3;
  entry.team = 0;
  IconGadgetItemFolder folder(&entry, nullptr);
  EXPECT_TRUE(folder.isShown());
  NetTask::setStageOnlineQuery([] { return true; });
  // No stage task: its team is -1, which no owner matches.
  EXPECT_FALSE(folder.isShown());
  // Entry and stage team are now both -1, yet the folder stays hidden: two missing teams do not
  // count as a match.
  entry.team = -1;
  EXPECT_FALSE(folder.isShown());
}

}  // namespace
}  // namespace vask::test::icon_gadget
