// The minimap element: its loading steps, the map scale and sector records
// it builds from stage data, and the gates and geometry of its draw pass
// (frame, backdrop, map square and the hostile soldiers' squares, read back
// from the queued commands).

#include "game/hud/minimap/minimap_hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "engine/app/config.h"
#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "game/actor/actor_manager.h"
#include "game/database/stage_data.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::minimap_hud {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
// The map base row's drawPri: the map base depth is -5003.
constexpr float kBase = -5003.0f;

// What one queued command covers.
struct Drawn {
  enum Kind { kTextured, kUntextured } kind;
  const ovn::Texture* texture;
  float key;
  float left, top, right, bottom;
  // The colour of the last vertex read, so it speaks for the whole command only if all its
  // vertices share one colour.
  std::uint32_t color;
  ovn::ClipRect clip;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
};

// The player: of team 1, in area 7.
class AreaPlayer final : public PlayerActor {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return 1; }
  std::int32_t getPlayerAreaId() const override { return 7; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position_; }
  bool isActorSuspended() const override { return false; }

private:
  ovn::WeakHandle handle_;
  ovn::math::Vector4 position_{};
};

class MinimapHudTest : public ovn::test::DrawTest {
protected:
  // The base class sets up the drawing first, since the passes below need its helper. The data
  // file and textures are registered before any element asks for them; "map_missing", used later,
  // is left out so that its load fails.
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    std::vector<ovn::test::MinimapIconRow> rows = ovn::test::sampleMinimapRows();
    // A drawPri of 3 puts the map base at -5000 - 3 = -5003, the kBase from which the tests derive
    // the backdrop's and the map's keys.
    rows[0].drawPri = 3.0f;
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, rows));
    for (const char* name : {MinimapHud::kSquareLineName, MinimapHud::kSquareName, "map_meadow.dds"}) {
      loader_.addTexture(name);
    }
  }
  void TearDown() override {
    // The element and its textures go while the drawing set up by the base class still exists; the
    // reverse order would tear it down under them.
    root_.destroyChildren();
    DrawTest::TearDown();
  }

  // A stage of w x h map units naming the map texture, two sectors.
  static StageData stage(float w, float h, const char* map = "map_meadow") {
    StageData out;
    out.meterWidth_ = w;
    out.meterHeight_ = h;
    out.minimapTextureName_ = map;
    return out;
  }
  // The element, its map built from stage before the load request, loaded.
  MinimapHud* ready(const StageData& data) {
    // createInstance returns a living element as it is, so a test that calls this twice must
    // destroy root_'s children in between.
    MinimapHud* hud = MinimapHud::createInstance(&root_, false);
    hud->buildMap(data, 0);
    MinimapHud::requestRefresh();
    // query returns true once loading is done, while the poll wants to hear whether it is still
    // going on, hence the negation. A negative result means that loading did not end.
    EXPECT_GE(loader_.pollUntilLoaded([&] { return !hud->query(); }), 0);
    // A loaded element draws nothing until it is made visible.
    hud->applyVisible(true);
    return hud;
  }
  // The commands of one post-update pass.
  std::vector<Drawn> pass(MinimapHud* hud) {
    // The update queues the commands and the flush moves them to the lists that entries reads, so
    // reading before the flush would find nothing of this pass.
    hud->collisionParallelPostUpdate(kFrame);
    helper_->flush(-1);
    std::vector<Drawn> out;
    for (const ovn::RenderCommand* entry : entries()) {
      // The bounds start inside out, so the first vertex sets all four edges. lowest is needed
      // because a float's min is the smallest positive value, which would spoil negative
      // coordinates.
      Drawn d{Drawn::kTextured, nullptr, entry->key, std::numeric_limits<float>::max(),
              std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
              std::numeric_limits<float>::lowest(), 0, {}};
      const auto extend = [&d](float x, float y, std::uint32_t color) {
        d.left = std::min(d.left, x);
        d.top = std::min(d.top, y);
        d.right = std::max(d.right, x);
        d.bottom = std::max(d.bottom, y);
        d.color = color;
      };
      if (const auto* tex = dynamic_cast<const ovn::DrawHelper::ComDrawTexture*>(entry->item)) {
        d.texture = tex->texture_;
        d.clip = tex->clip_;
        // The command stores its vertices untyped; this cast relies on the textured commands read
        // here being made of ColorTexVertex.
        const auto* v = static_cast<const ovn::ColorTexVertex*>(tex->vertices_);
        for (std::uint32_t i = 0; i < tex->vertexCount_; ++i) extend(v[i].x, v[i].y, v[i].color);
      } else if (const auto* line = dynamic_cast<const ovn::DrawHelper::ComDrawLine*>(entry->item)) {
        d.kind = Drawn::kUntextured;
        d.clip = line->clip_;
        for (std::uint32_t i = 0; i < line->vertexCount_; ++i) {
          extend(line->vertices_[i].x, line->vertices_[i].y, line->vertices_[i].color);
        }
      } else {
        // Commands of other types are left out, so the sizes the tests compare count textured and
        // untextured geometry only.
        continue;
      }
      out.push_back(d);
    }
    // Moves on to fresh lists, or the next pass would read this one's commands again.
    nextLists();
    return out;
  }
  // The minimap window's clip as a command holds it (render-target pixels).
  static ovn::ClipRect windowClip() {
    const ovn::ClipRect window = MinimapHud::windowClip();
    ovn::ClipRect out;
    ovn::DrawHelper::copyClip(out, &window);
    return out;
  }
  // Returns the first command with the key, or null. Exact comparison works because the keys are
  // small whole numbers, which a float holds exactly. The pointer lives only as long as the vector
  // passed in.
  static const Drawn* find(const std::vector<Drawn>& drawn, float key) {
    for (const Drawn& d : drawn) {
      if (d.key == key) return &d;
    }
    return nullptr;
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(MinimapHudTest, LoadingWaitsForTheRequestThenRunsItsSteps) {
  MinimapHud* hud = MinimapHud::createInstance(&root_, true);
  ASSERT_NE(hud, nullptr);
  // Later calls give back the first element and ignore their arguments: the flag stays true
  // despite the false passed here, and even a null parent is accepted.
  EXPECT_EQ(MinimapHud::createInstance(&root_, false), hud);
  EXPECT_EQ(MinimapHud::createInstance(nullptr, false), hud);
  EXPECT_TRUE(hud->hasDistinctMasters());
  // No refresh was requested, so however often it is polled, loading stays at the step that waits
  // for data.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_FALSE(hud->query());
    loader_.settle();
  }
  EXPECT_EQ(hud->getLoadStep(), MinimapHud::kWaitData);
  hud->applyVisible(true);
  // Being visible is not enough: nothing is queued before the element is set up.
  EXPECT_TRUE(pass(hud).empty());

  hud->buildMap(stage(800.0f, 480.0f), 0);
  MinimapHud::requestRefresh();
  std::set<std::int32_t> steps;
  // The step is recorded only after a query that returned false, so the set holds the steps in
  // which the element waited between two calls; it does not record their order.
  for (int i = 0; i < 100 && !hud->query(); ++i) {
    steps.insert(hud->getLoadStep());
    loader_.settle();
  }
  EXPECT_EQ(steps, (std::set<std::int32_t>{1, 3, 4}));
  EXPECT_TRUE(hud->isSetUp());
  EXPECT_TRUE(hud->query());
  EXPECT_TRUE(hud->getEnabled());
  const ovn::NineSliceDesc& frame = hud->getFrame();
  EXPECT_EQ(frame.centerX, 1684.0f);
  EXPECT_EQ(frame.centerY, 276.0f);
  EXPECT_EQ(frame.key, -5000.0f);
  // The frame is 16 units wider than the 400 x 480 window on every side: 400 + 32 = 432 and 480 +
  // 32 = 512.
  EXPECT_EQ(frame.width, 432.0f);
  EXPECT_EQ(frame.height, 512.0f);
  EXPECT_EQ(frame.color, 0x40FFFFFFu);
  EXPECT_EQ(frame.texture, &hud->getSquareLineTexture());
  for (float border : {frame.borderLeft, frame.borderRight, frame.borderTop, frame.borderBottom}) {
    EXPECT_EQ(border, 8.0f);
  }
  EXPECT_TRUE(hud->getMapTexture().isReady());
  EXPECT_FLOAT_EQ(hud->getData().mapFrameSize, 512.0f);
}

TEST_F(MinimapHudTest, WithoutAMapNameItIsDisabledAndAFailedMapDrawsWithSizeZero) {
  {
    // An empty map name still completes the loading, so nothing waits for it forever, but the
    // element ends up disabled and neither counts updates nor draws.
    MinimapHud* hud = ready(stage(800.0f, 480.0f, ""));
    EXPECT_TRUE(hud->isSetUp());
    EXPECT_TRUE(hud->query());
    EXPECT_FALSE(hud->getEnabled());
    hud->collisionParallelUpdate(kFrame);
    EXPECT_EQ(hud->getUpdatedFrames(), 0);
    EXPECT_TRUE(pass(hud).empty());
    // Without this the second ready call would get the disabled element back.
    root_.destroyChildren();
  }
  EXPECT_EQ(MinimapHud::getInstance(), nullptr);
  MinimapHud* hud = ready(stage(800.0f, 480.0f, "map_missing"));
  EXPECT_TRUE(hud->getEnabled());
  EXPECT_FALSE(hud->getMapTexture().isReady());
  // buildMap had worked out a size from the stage; the failed load sets it to 0. The map command
  // is still queued, with no extent.
  EXPECT_EQ(hud->getData().mapFrameSize, 0.0f);
  const std::vector<Drawn> drawn = pass(hud);
  const Drawn* map = find(drawn, kBase - 2.0f);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->width(), 0.0f);
  EXPECT_EQ(map->height(), 0.0f);
}

TEST_F(MinimapHudTest, TheFrameBackdropAndMapFollowTheScale) {
  MinimapHud* hud = ready(stage(800.0f, 480.0f));
  for (const float s : {1.0f, 2.0f}) {
    hud->setMapScale(s);
    const std::vector<Drawn> drawn = pass(hud);
    // The three commands are the frame, the backdrop and the map square; the stage has no soldiers
    // or icons that could add more.
    ASSERT_EQ(drawn.size(), 3u) << s;
    const Drawn* frame = find(drawn, -5000.0f);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->texture, &hud->getSquareLineTexture());
    EXPECT_FLOAT_EQ(frame->width(), 432.0f * s);
    EXPECT_FLOAT_EQ(frame->height(), 512.0f * s);
    // Scaling works about the centre 1684, 276, so each edge lies half a size times the scale
    // away: 216 is half of 432.
    EXPECT_FLOAT_EQ(frame->left, 1684.0f - 216.0f * s);
    // The frame lies outside the window, so the window's clip would cut it off; it is drawn
    // unclipped.
    EXPECT_EQ(frame->clip.enable, 0);
    const Drawn* backdrop = find(drawn, kBase - 1.0f);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->kind, Drawn::kUntextured);
    EXPECT_EQ(backdrop->color, 0x40000000u);
    EXPECT_FLOAT_EQ(backdrop->width(), 400.0f * s);
    EXPECT_FLOAT_EQ(backdrop->height(), 480.0f * s);
    EXPECT_FLOAT_EQ(backdrop->left, 1684.0f - 200.0f * s);
    EXPECT_FLOAT_EQ(backdrop->top, 276.0f - 240.0f * s);
    // The square's top-right corner meets that of the 400 x 240 map area.
    const Drawn* map = find(drawn, kBase - 2.0f);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->texture, &hud->getMapTexture());
    EXPECT_FLOAT_EQ(map->width(), 512.0f * s);
    // At scale 1 the right edge is 1884 and the top 156. The 512-unit square thus starts at 1372,
    // left of the window's edge at 1484, which is why it needs the clip.
    EXPECT_FLOAT_EQ(map->right, 1684.0f + 200.0f * s);
    EXPECT_FLOAT_EQ(map->top, 276.0f - 120.0f * s);
    // Wider than the 400-unit window, the square is cut at its edges.
    EXPECT_EQ(map->clip.enable, 1);
    EXPECT_EQ(map->clip, windowClip());
  }
}

// The window's clip (layout units) follows every move and scaling of the
// map, its edges rounded outwards.
TEST_F(MinimapHudTest, TheWindowClipFollowsThePlaceAndTheScale) {
  MinimapHud* hud = ready(stage(500.0f, 500.0f));
  struct Case {
    float x, y, scale;
    ovn::ClipRect expected;
  };
  // The window reaches 200 x 240 units from the centre, times the scale. In the second case 800.5
  // - 100 = 700.5 goes down to 700 and 900.5 up to 901. In the third, 300.25 - 360 = -59.75 must
  // become -60; truncation would give -59 and lose a row.
  const Case cases[] = {
      {800.0f, 300.0f, 1.0f, {1, 600, 60, 1000, 540}},
      {800.5f, 300.25f, 0.5f, {1, 700, 180, 901, 421}},
      {800.5f, 300.25f, 1.5f, {1, 500, -60, 1101, 661}},
  };
  for (const Case& c : cases) {
    hud->setMapPosition(c.x, c.y);
    hud->setMapScale(c.scale);
    EXPECT_EQ(MinimapHud::windowClip(), c.expected) << c.x << " " << c.scale;
  }
  hud->setMapScale(1.0f);
  hud->setMapPosition(10.0f, 20.0f);
  // Edges left of or above the screen stay negative, 10 - 200 = -190 and 20 - 240 = -220; they are
  // not cut to 0 here.
  EXPECT_EQ(MinimapHud::windowClip(), (ovn::ClipRect{1, -190, -220, 210, 260}));
}

TEST_F(MinimapHudTest, ThePauseViewAndTheDrawSwitchGateTheDraw) {
  MinimapHud* hud = ready(stage(500.0f, 500.0f));
  hud->setPauseView(true);
  hud->setPauseViewShown(false);
  EXPECT_TRUE(pass(hud).empty());
  hud->setPauseViewShown(true);
  std::vector<Drawn> drawn = pass(hud);
  // In the pause look only the map square remains; the frame and the backdrop are left out.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].key, kBase - 2.0f);
  hud->setPauseView(false);
  EXPECT_EQ(pass(hud).size(), 3u);

  // The passes above drew with no Config in existence, so a missing one counts as drawing switched
  // on. It is destroyed again below so that later tests also start without it.
  ovn::Config::createInstance();
  ovn::Config::getInstance()->setSwitch(ovn::Config::kDrawUI, false);
  EXPECT_TRUE(pass(hud).empty());
  ovn::Config::getInstance()->setSwitch(ovn::Config::kDrawUI, true);
  EXPECT_EQ(pass(hud).size(), 3u);
  ovn::Config::destroyInstance();
  hud->applyVisible(false);
  EXPECT_TRUE(pass(hud).empty());
}

TEST_F(MinimapHudTest, APausePagesFrameCutsTheMapUntilThePauseLookEnds) {
  MinimapHud* hud = ready(stage(800.0f, 480.0f));
  const ovn::ClipRect window = windowClip();
  // Runs a pass and returns a copy of the map's clip, because the command it was found in ends
  // with the local vector. With no map queued it returns a default clip.
  const auto mapClip = [&] {
    const std::vector<Drawn> drawn = pass(hud);
    const Drawn* map = find(drawn, kBase - 2.0f);
    return map ? map->clip : ovn::ClipRect{};
  };
  // The four values are edges, left, top, right and bottom, not a size. They are rounded outwards
  // like the window's: 1500.5 becomes 1500 and 400.2 becomes 401.
  const float frame[4] = {1500.5f, 150.0f, 1800.0f, 400.2f};
  hud->setPageFrame(frame);
  // Outside the pause look the frame does not count.
  EXPECT_EQ(mapClip(), window);
  hud->setPauseView(true);
  const ovn::ClipRect framed = mapClip();
  EXPECT_EQ(framed.enable, 1);
  EXPECT_NE(framed, window);
  // The helper asks windowClip again, so during the pause look that function itself answers with
  // the page's frame; `window` still holds the earlier value.
  EXPECT_EQ(framed, windowClip());
  const ovn::ClipRect expected{1, 1500, 150, 1800, 401};
  ovn::ClipRect copied;
  ovn::DrawHelper::copyClip(copied, &expected);
  EXPECT_EQ(framed, copied);
  // A frame of no size or not a number keeps the window.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first frame has equal left and right edges, so its width is 0; the second has NaN as its
  // left edge.
  for (const auto& bad : {std::array<float, 4>{10, 10, 10, 20}, std::array<float, 4>{nan, 0, 100, 100}}) {
    hud->setPageFrame(bad.data());
    EXPECT_EQ(mapClip(), window);
  }
  hud->setPageFrame(frame);
  hud->setPauseView(false);
  hud->setPauseView(true);
  // Ending the pause look discards the frame, so the next one starts with the whole window until a
  // page sets its frame again.
  EXPECT_EQ(mapClip(), window);
}

TEST_F(MinimapHudTest, PauseBitsDecideWhetherIconsUpdateAndTheMapShows) {
  ovn::RootTask::create();
  ovn::Controller::create();
  ovn::TaskBase* owner = new ("Owner") ovn::TaskBase(ovn::RootTask::getInstance(), "Owner", 0, 0);
  ovn::RootTask::getInstance()->queryChildren();
  PauseTask* pause = PauseTask::createInstance(owner);
  ASSERT_NE(pause, nullptr);
  ovn::RootTask::getInstance()->queryChildren();
  MinimapHud* hud = ready(stage(500.0f, 500.0f));
  hud->collisionParallelUpdate(kFrame);
  EXPECT_EQ(hud->getUpdatedFrames(), 1);

  // Requests take effect at swapStep. Earlier bits are released first, with a mask that covers
  // every case below, because they would otherwise add up and the exact comparison would fail.
  const auto holdExactly = [pause](std::uint32_t bits) {
    if (pause->isPaused()) {
      pause->requestResume(0x1FF);
      pause->swapStep();
    }
    pause->requestPause(bits);
    pause->swapStep();
    return pause->isPausedExactly(bits);
  };
  struct Case {
    std::uint32_t bits;
    bool updates;
    bool draws;
  };
  // 0x20 alone lets the icons update, and 0x120 shows that the extra bit does not matter. 0x10
  // stops the update even beside 0x20, and 0x40 hides the map as well.
  for (const Case& c : {Case{0x20, true, true}, Case{0x120, true, true}, Case{0x10, false, true},
                        Case{0x30, false, true}, Case{0x40, false, false}}) {
    ASSERT_TRUE(holdExactly(c.bits)) << c.bits;
    // The counter runs on through all cases, so only the difference belongs to this one.
    const std::int32_t before = hud->getUpdatedFrames();
    hud->collisionParallelUpdatePaused(kFrame);
    EXPECT_EQ(hud->getUpdatedFrames() - before, c.updates ? 1 : 0) << c.bits;
    EXPECT_EQ(pass(hud).empty(), !c.draws) << c.bits;
  }
  hud->setUpdateMode(0);
  hud->collisionParallelUpdate(kFrame);
  // 0x20 let the icons update above; with update mode 0 the same pause no longer does.
  ASSERT_TRUE(holdExactly(0x20));
  const std::int32_t before = hud->getUpdatedFrames();
  hud->collisionParallelUpdatePaused(kFrame);
  EXPECT_EQ(hud->getUpdatedFrames(), before);
  // The element goes first, while the pause task it was drawn and updated under still exists; then
  // the root task with the pause task, and the controller last.
  root_.destroyChildren();
  ovn::RootTask::getInstance()->destroyNow();
  ovn::Controller::destroy();
}

// The map scale and square size from the stage's extents, the sector
// records from its map and area rows.
TEST_F(MinimapHudTest, TheMapScaleFollowsTheStageExtents) {
  struct Case {
    float w, h;
    float u, width, height, square;
  };
  // The scale fits the width into 400 units: 400 / 800 = 0.5, so the height becomes 480 x 0.5 =
  // 240. The square is the scale times 1024 or 512: 0.5 x 1024 = 512, 0.8 x 512 = 409.6, 400 x 512
  // = 204800. A width of NaN must still give finite values.
  for (const Case& c : {Case{800.0f, 480.0f, 0.5f, 400.0f, 240.0f, 512.0f},
                        Case{500.0f, 500.0f, 0.8f, 400.0f, 400.0f, 409.6f},
                        // Extents of 1e-6 or less, or negative, count as 1.
                        Case{0.0f, 0.0f, 400.0f, 400.0f, 400.0f, 204800.0f},
                        Case{-800.0f, 1e-7f, 400.0f, 400.0f, 400.0f, 204800.0f},
                        Case{std::nanf(""), 480.0f, 1.0f, 1.0f, 480.0f, 1024.0f}}) {
    MinimapHud* hud = MinimapHud::createInstance(&root_, false);
    hud->buildMap(stage(c.w, c.h), 0);
    const MinimapData& data = hud->getData();
    EXPECT_FLOAT_EQ(data.mapScale, c.u) << c.w << " x " << c.h;
    EXPECT_FLOAT_EQ(data.mapWidth, c.width) << c.w;
    EXPECT_FLOAT_EQ(data.mapHeight, c.height) << c.w;
    EXPECT_FLOAT_EQ(data.mapFrameSize, c.square) << c.w;
    EXPECT_STREQ(data.mapTextureName.c_str(), "map_meadow");
    float at[2];
    // The height of 99 must not show in the result: the map's two axes come from world x and z.
    // For the first case that is 5 + 200 = 205 and 10 - 120 = -110, so the world origin maps to
    // the top-right corner of the map area.
    hud->worldToMap(10.0f, 99.0f, 20.0f, at);
    EXPECT_FLOAT_EQ(at[0], c.u * 10.0f + c.width * 0.5f);
    EXPECT_FLOAT_EQ(at[1], c.u * 20.0f - c.height * 0.5f);
    root_.destroyChildren();
  }
}

// An icon's list priority is its kind row's listPri (the sample rows give
// kind k the priority k, the map base -1); both item folder pairs share a
// row; a pair outside the kind table has 0.
TEST_F(MinimapHudTest, AnIconsListPriorityIsItsKindRows) {
  const MinimapHud* hud = ready(stage(400.0f, 300.0f));
  struct Case {
    std::int32_t category, subKind, priority;
  };
  // Sub-kinds 9 and 11 of category 3 give the same priority 10. The last three pairs are not in
  // the table and give 0, which differs from the map base's -1.
  for (const Case& c : {Case{2, 1, 2}, Case{2, 6, 7}, Case{3, 9, 10}, Case{3, 11, 10}, Case{12, 0, 26},
                        Case{0, 0, -1}, Case{2, 7, 0}, Case{4, 0, 0}, Case{13, 0, 0}}) {
    // The icon is never added to a set; its category and sub-kind are enough for the lookup.
    const MinimapIcon icon(c.category, c.subKind);
    EXPECT_EQ(hud->getIconListPriority(icon), c.priority) << c.category << ", " << c.subKind;
  }
}

// Hostile soldiers (kind 505, variants 300 and 301) in the player's area
// draw as 4 x 4 squares turned by 45 degrees at -5007, at their minimap
// places; the player's own side, another area, another kind or variant and
// a soldier out of play draw none.
TEST_F(MinimapHudTest, HostileSoldiersInThePlayersAreaDrawAsSquares) {
  MinimapHud* hud = ready(stage(800.0f, 480.0f));
  ASSERT_NE(ActorManager::createInstance(&root_), nullptr);
  // The manager must exist before the first soldier, because a soldier is entered in its list on
  // construction.
  EnemyManager* enemies = EnemyManager::create(&root_);
  ASSERT_NE(enemies, nullptr);
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  AreaPlayer player;
  // The task keeps a pointer to this local object, so it is reset at the end of the test, before
  // the player goes out of scope and TearDown destroys the task.
  game->setPlayer(&player);
  constexpr float kSquareKey = -5007.0f;
  struct Case {
    std::int32_t kind, variant, team, area;
    bool inPlay, drawn;
  };
  // The first two rows are drawn. Each of the others differs from the first in a single field, so
  // a wrong result points at one condition; the trace below names the row.
  for (const Case& c : {Case{505, 300, 2, 7, true, true}, Case{505, 301, 2, 7, true, true},
                        Case{505, 300, 1, 7, true, false}, Case{505, 300, 2, 8, true, false},
                        Case{504, 300, 2, 7, true, false}, Case{505, 302, 2, 7, true, false},
                        Case{505, 300, 2, 7, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.variant << " team " << c.team << " area " << c.area);
    auto* enemy = new ("Actor_EnemyBase") Actor_EnemyBase(&root_, "EN");
    enemy->setCharaKind(c.kind);
    enemy->setVariant(c.variant);
    enemy->setTeam(c.team);
    enemy->setArea(c.area, 1);
    enemy->setPosition(ovn::math::Vector4{40.0f, 0.0f, 60.0f, 1.0f});
    // Set up (not hidden) in either case.
    enemy->addFlags2(ActorSimpleModel::kSetupDone);
    if (c.inPlay) {
      enemy->setPresent(true);
      enemy->addActorFlags(ActorBase::kActorControllable);
    }
    // Listed by the enemy manager as it is made.
    ASSERT_EQ(enemies->getEnemy(enemies->getEnemyCount() - 1), enemy);
    const std::vector<Drawn> drawn = pass(hud);
    const Drawn* square = find(drawn, kSquareKey);
    EXPECT_EQ(square != nullptr, c.drawn);
    if (square) {
      float at[2];
      // At scale 0.5 this is (20 + 200, 30 - 120) = (220, -90), past the window's right edge at
      // 200. The square is queued all the same, and only its clip keeps it from showing.
      hud->worldToMap(40.0f, 0.0f, 60.0f, at);
      const float* centre = hud->getMapPosition();
      const float s = hud->getMapScale();
      EXPECT_NEAR((square->left + square->right) * 0.5f, centre[0] + s * at[0], 1e-3f);
      EXPECT_NEAR((square->top + square->bottom) * 0.5f, centre[1] + s * at[1], 1e-3f);
      // A 4 x 4 square on its corner spans its diagonal.
      EXPECT_NEAR(square->width(), 4.0f * std::sqrt(2.0f), 1e-3f);
      EXPECT_NEAR(square->height(), 4.0f * std::sqrt(2.0f), 1e-3f);
      EXPECT_EQ(square->texture, &hud->getSquareTexture());
      // Cut at the window's edges as every mark on the map.
      EXPECT_EQ(square->clip, windowClip());
    }
    // Taken off the list so that the next case's pass sees only its own soldier.
    enemies->removeEnemy(enemy);
  }
  game->setPlayer(nullptr);
}

TEST_F(MinimapHudTest, SectorRecordsTakeTheirRowsVariantsAndSwappedSides) {
  for (const char* name : {"s_00_b.dds", "s_01.dds", "s_02.dds", "plain.dds"}) {
    loader_.addTexture(name);
  }
  StageData data = stage(800.0f, 480.0f);
  const char* names[3] = {"area_a", "area_b", "area_c"};
  const char* textures[3] = {"s_00_b", "plain", ""};
  const std::int32_t sides[3] = {1, 2, 0};
  for (std::uint32_t i = 0; i < 3; ++i) {
    StageMapData& map = data.maps[i];
    map.resourceName_ = names[i];
    map.textureName_ = textures[i];
    map.rot_ = 90.0f * static_cast<float>(i);
    map.posX_ = 10.0f;
    map.posY_ = 20.0f;
    map.centerX_ = 100.0f;
    map.centerY_ = 50.0f;
    map.width = 60.0f;
    map.height = 40.0f;
    AreaData& area = data.areas[i];
    area.areaSide_ = sides[i];
    // The unused links are -1 and are dropped, which leaves sectors 0 and 2 one neighbour each.
    // Sector 1 has every link filled and reports 20, the repeated 7s included, though no area 7
    // exists here.
    for (std::uint32_t n = 0; n < AreaData::kMaxLinks; ++n) area.neighbors[n] = i == 1 ? 7 : -1;
    area.neighbors[0] = static_cast<std::int32_t>((i + 1) % 3);
  }
  data.mapCount_ = 3;
  data.areaCount_ = 3;
  for (const std::int32_t team : {0, 1}) {
    MinimapHud* hud = MinimapHud::createInstance(&root_, false);
    hud->buildMap(data, team);
    const ovn::SimpleVector<MinimapSector>& sectors = hud->getSectors();
    ASSERT_EQ(sectors.count(), 3u);
    const MinimapSector& first = sectors[0];
    EXPECT_STREQ(first.name.c_str(), "area_a");
    EXPECT_EQ(first.id, ovn::crc32String("area_a"));
    EXPECT_STREQ(first.textureName.c_str(), "s_00_b.dds");
    // The stage fits at scale 0.5, which applies to positions and sizes alike: 10 and 20 become 5
    // and 10, and 60 x 40 becomes 30 x 20.
    EXPECT_FLOAT_EQ(first.mapPosition[0], 5.0f);
    EXPECT_FLOAT_EQ(first.mapPosition[1], 10.0f);
    // The anchor counts from the map's top-right corner: 1684 + 200 - 0.5 x 100 = 1834 across, and
    // 276 - 120 + 0.5 x 50 = 181 down.
    EXPECT_FLOAT_EQ(first.screenAnchor[0], 1684.0f + 200.0f - 50.0f);
    EXPECT_FLOAT_EQ(first.screenAnchor[1], 276.0f - 120.0f + 25.0f);
    EXPECT_FLOAT_EQ(first.size[0], 30.0f);
    EXPECT_FLOAT_EQ(first.size[1], 20.0f);
    EXPECT_EQ(first.rate, 1.0f);
    ASSERT_EQ(first.neighbours.count(), 1u);
    EXPECT_EQ(first.neighbours[0], 1);
    EXPECT_EQ(sectors[1].neighbours.count(), 20u);
    // A local team other than 0 swaps sides 1 and 2; side 0 stays.
    const std::int32_t expected[3] = {team ? 2 : 1, team ? 1 : 2, 0};
    for (std::uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(sectors[i].team, expected[i]) << team << " " << i;
      EXPECT_EQ(sectors[i].owner, expected[i]) << team << " " << i;
    }
    ASSERT_GE(loader_.pollUntilLoaded([&] {
      bool loading = false;
      // getSectors returns a const list, but a texture takes over its loaded data only when
      // updateWhenLoaded is called on it, hence the cast.
      for (MinimapSector& s : const_cast<ovn::SimpleVector<MinimapSector>&>(sectors)) {
        // The call stands left of the || on purpose: the other way round, one texture still
        // loading would keep the rest from being updated.
        loading = s.texture.updateWhenLoaded() || loading;
        loading = s.texture01.updateWhenLoaded() || loading;
        loading = s.texture02.updateWhenLoaded() || loading;
      }
      return loading;
    }),
              0);
    // "s_00_b" has the variants "s_01" and "s_02"; "plain" none; the
    // sector without a texture name loads nothing.
    EXPECT_TRUE(first.texture.isReady());
    EXPECT_TRUE(first.texture01.isReady());
    EXPECT_TRUE(first.texture02.isReady());
    EXPECT_TRUE(sectors[1].texture.isReady());
    EXPECT_FALSE(sectors[1].texture01.isReady());
    EXPECT_FALSE(sectors[2].texture.isReady());
    // The next team needs a new element; createInstance would otherwise return this one with the
    // first team's sides.
    root_.destroyChildren();
  }
}

// An icon that counts its calls.
class CountingIcon final : public MinimapIcon {
public:
  // The flag is borrowed from the test, which can end the loading at any time by clearing it; null
  // means never loading.
  CountingIcon(std::int32_t category, bool* loading) : MinimapIcon(category, 0), loading_(loading) {}
  bool isLoading() override { return loading_ && *loading_; }
  void update(float) override { ++updates; }
  void draw(float) override { ++draws; }
  int updates = 0;
  int draws = 0;

private:
  bool* loading_;
};

TEST_F(MinimapHudTest, IconsOfTheCurrentSetHoldTheLoadingUpdateAndDraw) {
  MinimapHud* hud = MinimapHud::createInstance(&root_, false);
  hud->buildMap(stage(800.0f, 480.0f), 0);
  bool loading = true;
  auto* sector = new CountingIcon(MinimapIcon::kCategorySector, &loading);
  auto* chara = new CountingIcon(MinimapIcon::kCategoryChara, nullptr);
  auto* other = new CountingIcon(MinimapIcon::kCategoryChara, nullptr);
  ASSERT_TRUE(hud->addIcon(0, sector));
  ASSERT_TRUE(hud->addIcon(0, chara));
  ASSERT_TRUE(hud->addIcon(1, other));
  // Only modes 0 and 1 have a set to add to, so mode 2 is refused, as is a null icon.
  EXPECT_FALSE(hud->addIcon(2, new CountingIcon(0, nullptr)));
  EXPECT_FALSE(hud->addIcon(0, nullptr));
  MinimapHud::requestRefresh();
  // All other loading can finish within these polls, so the step reached is the one that waits for
  // icons, held up by the sector icon alone.
  for (int i = 0; i < 50; ++i) {
    hud->query();
    loader_.settle();
  }
  EXPECT_EQ(hud->getLoadStep(), MinimapHud::kWaitIcons);
  loading = false;
  EXPECT_TRUE(hud->query());
  hud->applyVisible(true);

  hud->collisionParallelUpdate(kFrame);
  // The counting icons queue no commands, so the three are the frame, the backdrop and the map.
  EXPECT_EQ(pass(hud).size(), 3u);
  EXPECT_EQ(sector->updates, 1);
  EXPECT_EQ(chara->draws, 1);
  // The icon in mode 1's set is neither updated nor drawn while mode 0 is current.
  EXPECT_EQ(other->updates + other->draws, 0);
  // Display mode 2: sector icons only.
  hud->setDisplayMode(2);
  pass(hud);
  EXPECT_EQ(sector->draws, 2);
  EXPECT_EQ(chara->draws, 1);
  // Back to display mode 1 before the map mode changes, because mode 2 would keep the character
  // icon of the other set from being drawn.
  hud->setDisplayMode(1);
  hud->setMapMode(1);
  hud->collisionParallelUpdate(kFrame);
  pass(hud);
  EXPECT_EQ(other->updates, 1);
  EXPECT_EQ(other->draws, 1);
  // Another mode has no icons.
  hud->setMapMode(7);
  pass(hud);
  // The totals are those reached before the switch, one for `other`, one for `chara` and two for
  // `sector`, so the pass in mode 7 drew none of them.
  EXPECT_EQ(other->draws + chara->draws + sector->draws, 1 + 1 + 2);
}

}  // namespace
}  // namespace vask::test::minimap_hud
