// The path wall: its record and the factory row, the probes deciding open or
// closed at placement, closed walls (drawn, solid, lit), open passages (exit
// signs while the player stands in the wall's area), the background sets'
// light colours and the area-side message recolouring the signs.

#include "game/stage/gadget/gimmick_path_wall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/core/matrix.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/light_manager.h"
#include "game/resource/animated_model.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/gadget/gadget_collision.h"
#include "tests/game/stage/gadget/accessory_fixture.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test::path_wall_test {
namespace {

using ovn::math::Vector4;

class RecordingWall final : public Gimmick_PathWall {
public:
  using Gimmick_PathWall::Gimmick_PathWall;
  struct Play {
    Vector4 at;
    float scale;
  };
  struct Colour {
    std::int32_t id;
    Vector4 colour;
  };
  std::vector<Play> plays;
  std::vector<Colour> colours;
  // Each sign's colour as the effect manager keeps it: white at the start,
  // every added colour on top.
  std::map<std::int32_t, Vector4> tints;
  int drawnWalls = 0;
  int stops = 0;

  std::int32_t playSignEffect(const Vector4& position, const Vector4&, float scale) override {
    plays.push_back({position, scale});
    return static_cast<std::int32_t>(plays.size()) << 16;
  }
  void addSignColour(std::int32_t id, const float (&c)[4]) override {
    colours.push_back({id, {c[0], c[1], c[2], c[3]}});
    Vector4& tint = tints.try_emplace(id, Vector4{1.0f, 1.0f, 1.0f, 1.0f}).first->second;
    tint = tint + Vector4{c[0], c[1], c[2], c[3]};
  }
  void drawSegment(float, AnimatedModel*) override { ++drawnWalls; }
  void stopAllEffects() override {
    ++stops;
    Gimmick_PathWall::stopAllEffects();
  }
};

// One list element: position, scale, rotation in degrees.
struct Element {
  Vector4 position;
  Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  Vector4 rotationDegrees;
};

Element at(float x, float y, float z, const Vector4& scale = {1.0f, 1.0f, 1.0f, 0.0f}) {
  Element element;
  element.position = {x, y, z, 0.0f};
  element.scale = scale;
  return element;
}

struct WallPlacement {
  Vector4 position{10.0f, 0.0f, 0.0f, 0.0f};
  Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  Vector4 rotationDegrees;
  const char* background = "BG01";
  std::vector<Element> walls = {at(0.0f, 0.0f, 5.0f), at(4.0f, 0.0f, 5.0f)};
  std::vector<Element> signs = {at(2.0f, 1.0f, 0.0f, {3.0f, 1.0f, 1.0f, 0.0f}), at(-2.0f, 1.0f, 0.0f)};
  std::vector<Element> probes = {at(0.0f, 0.0f, 30.0f)};
};

// One path "P" whose box (edge 2) stands at (50, 0, 0).
constexpr const char* kPaths =
    R"([{"path_name": "P", "curve": [{"x": 0, "y": 0, "z": 0}, {"x": 0, "y": 5, "z": 4}],
        "collision": [{"position": {"x": 50, "y": 0, "z": 0}, "size": {"x": 2, "y": 2, "z": 2}}]}])";

class PathWallTest : public AccessoryFixture {
protected:
  void SetUp() override {
    AccessoryFixture::SetUp();
    jux::CollisionManager::create();
    ovn::RenderManager::create();
    ASSERT_NE(lights(), nullptr);
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
    loadDatabase({{Gimmick_PathWall::kExitSignRow, {1.0f, 0.5f, 0.0f}}});
    row_.col_type = static_cast<std::int32_t>(GadgetCollisionType::BOX);
    const float size[4] = {2.0f, 4.0f, 0.5f, 0.0f};
    std::copy(size, size + 4, row_.col_size);
  }
  void TearDown() override {
    game_->setPlayer(nullptr);
    AccessoryFixture::TearDown();
    ovn::RenderManager::destroy();
    jux::CollisionManager::destroy();
  }

  static ovn::LightManager* lights() {
    ovn::RenderManager* render = ovn::RenderManager::getInstance();
    return render ? render->lightManager_ : nullptr;
  }

  // The file-list area loader, active, with the path "P" (enabled or not).
  void loadPaths(bool enabled) {
    AreaFileList files;
    std::snprintf(files.name, sizeof files.name, "%s", "A1");
    AreaLoader* loader = AreaLoader::createInstanceFromFiles(root_, files, {});
    ASSERT_NE(loader, nullptr);
    for (int i = 0; i < 20 && !loader->isActive(); ++i) frame();
    loader->reloadPaths(kPaths);
    ASSERT_EQ(loader->pathCount(), 1u);
    if (!enabled) loader->setPathEnabled("P", false);
  }

  const void* elements(const std::vector<Element>& list) { return lists_.emplace_back(list).data(); }

  RecordingWall* add(const WallPlacement& p) {
    const auto count = [](const std::vector<Element>& list) { return static_cast<std::uint32_t>(list.size()); };
    AccessoryRecord& record = newRecord(Gimmick_PathWall::kRecordSize)
                                  .text(0, keep("PATH_WALL_A"))
                                  .put(16, p.position)
                                  .put(32, p.scale)
                                  .put(48, p.rotationDegrees)
                                  .list(64, 72, elements(p.walls), count(p.walls))
                                  .list(80, 88, elements(p.signs), count(p.signs))
                                  .list(96, 104, elements(p.probes), count(p.probes))
                                  .text(112, keep("wall_a"))
                                  .text(128, keep(p.background));
    auto* wall = new ("Gadget")
        RecordingWall(group_, "PATH_WALL_A", ActorBase::kCategoryGadget, group_->id(), record.data(), 1);
    wall->gadgetData_ = &row_;
    setUp(wall);
    return wall;
  }

  void setPlayerArea(std::int32_t areaId) {
    player_.areaId = areaId;
    game_->setPlayer(&player_);
  }
  void postSide(std::int32_t kind, std::uint32_t areaId, std::int32_t side) {
    message::appendData data;
    data.pushInt(kind);
    data.pushId(areaId);
    data.intsB.push(side);
    post(Gimmick_PathWall::kCodeAreaSide, data);
  }

  GameTask* game_ = nullptr;
  TestPlayer player_;
  GadgetData row_;
  std::list<std::vector<Element>> lists_;
};

Vector4 xyzOf(const Vector4& v) { return {v.x, v.y, v.z, 0.0f}; }

void expectNear(const Vector4& actual, const Vector4& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
  EXPECT_NEAR(actual.w, expected.w, 1e-4f);
}

TEST_F(PathWallTest, ProbesOutsideEveryBoxCloseThePassage) {
  loadPaths(true);
  setPlayerArea(static_cast<std::int32_t>(group_->id()));
  RecordingWall* wall = add({});
  frames(3);
  EXPECT_EQ(wall->open_, 0);
  ASSERT_EQ(wall->segments_.size(), 2u);
  EXPECT_EQ(wall->kindFlag_, 1);
  EXPECT_FALSE(wall->isCollisionEnabled());  // the gadget's own set
  const Vector4 lightColour{0.18039216f * 20.0f, 0.99607849f * 20.0f, 0.96862751f * 20.0f, 0.0f};
  for (std::size_t i = 0; i < 2; ++i) {
    const Gimmick_PathWall::Segment& segment = wall->segments_[i];
    ASSERT_NE(segment.collision, nullptr);
    EXPECT_TRUE(segment.collision->isEnabled()) << i;
    ASSERT_NE(segment.lightId, 0);
    EXPECT_TRUE(lights()->isLightEnabled(segment.lightId));
    expectNear(lights()->getLightColor(segment.lightId), lightColour);
    EXPECT_EQ(lights()->getLightRangeNear(segment.lightId), 2.0f);
    EXPECT_EQ(lights()->getLightRangeFar(segment.lightId), 10.0f);
  }
  // Wall foot + the gadget's position, two units up.
  expectNear(lights()->getLightPosition(wall->segments_[1].lightId), {14.0f, 2.0f, 5.0f, 0.0f});
  wall->draw(kFrame);
  EXPECT_EQ(wall->drawnWalls, 2);
  EXPECT_TRUE(wall->plays.empty());  // a closed wall never shows signs

  // Without an area loader the passage counts as closed too.
  AreaLoader::instance()->kill();
  frames(2);
  EXPECT_EQ(add({})->open_, 0);
}

TEST_F(PathWallTest, ProbeInADisabledBoxOpensThePassageAndSignsFollowThePlayer) {
  loadPaths(false);
  WallPlacement placement;
  placement.probes.push_back(at(40.0f, 0.0f, 0.0f));  // (50, 0, 0) in the world
  RecordingWall* wall = add(placement);
  frames(2);
  EXPECT_EQ(wall->open_, 1);
  for (const Gimmick_PathWall::Segment& segment : wall->segments_) {
    EXPECT_FALSE(segment.collision->isEnabled());
    EXPECT_FALSE(lights()->isLightEnabled(segment.lightId));
  }
  wall->draw(kFrame);
  EXPECT_EQ(wall->drawnWalls, 0);
  EXPECT_TRUE(wall->plays.empty());  // no player yet

  setPlayerArea(static_cast<std::int32_t>(group_->id()));
  frames(3);
  ASSERT_EQ(wall->plays.size(), 2u);  // once per sign, kept while they play
  // The gadget's position plus the sign's, lifted by the exit sign's offset.
  expectNear(wall->plays[0].at, {13.0f, 1.5f, 0.0f, 0.0f});
  EXPECT_EQ(wall->plays[0].scale, 3.0f);
  ASSERT_EQ(wall->colours.size(), 2u);
  expectNear(wall->colours[0].colour, {1.0f, 0.35f, 0.35f, 1.0f});  // side 0: not the player's

  setPlayerArea(-1);
  frame();
  EXPECT_EQ(wall->stops, 1);
  EXPECT_EQ(wall->signsShown_, 0);
  EXPECT_EQ(wall->signEffects_, (std::vector<std::int32_t>{0, 0}));
  setPlayerArea(static_cast<std::int32_t>(group_->id()));
  frame();
  EXPECT_EQ(wall->plays.size(), 4u);
}

TEST_F(PathWallTest, AreaSideOfKindZeroOrOneRecoloursTheSigns) {
  loadPaths(true);
  WallPlacement placement;
  placement.probes = {at(40.0f, 0.0f, 0.0f)};
  RecordingWall* wall = add(placement);
  setPlayerArea(static_cast<std::int32_t>(group_->id()));
  frames(2);
  ASSERT_EQ(wall->tints.size(), 2u);
  // A sign shows its start colour (white) with its side's colour added.
  const Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
  const Vector4 blue = white + Vector4{0.35f, 0.6f, 1.0f, 1.0f};
  const Vector4 red = white + Vector4{1.0f, 0.35f, 0.35f, 1.0f};
  const auto expectSigns = [wall](const Vector4& tint) {
    for (std::int32_t id : wall->signEffects_) {
      ASSERT_NE(id, 0);
      expectNear(wall->tints.at(id), tint);
    }
  };
  expectSigns(red);  // side 0: not the player's
  struct Case {
    std::int32_t kind;
    bool ownArea;
    std::int32_t side;
    Vector4 tint;
  };
  const Case cases[] = {
      {0, true, 1, blue},
      {2, true, 2, blue},   // another area kind
      {1, false, 2, blue},  // another area
      {1, true, 2, red},
      {1, true, 0, red},  // another side that is not the player's: nothing to change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    postSide(c.kind, c.ownArea ? group_->id() : ovn::crc32String("A2"), c.side);
    frames(2);
    expectSigns(c.tint);
  }

  // However often the area changes hands, the signs show its side's colour
  // and never drift towards white.
  for (int i = 0; i < 25; ++i) {
    postSide(1, group_->id(), i % 2 ? 2 : 1);
    frames(2);
  }
  expectSigns(blue);
  // Signs shown anew look as the recoloured ones did.
  setPlayerArea(-1);
  frame();
  setPlayerArea(static_cast<std::int32_t>(group_->id()));
  frame();
  ASSERT_EQ(wall->tints.size(), 4u);
  expectSigns(blue);
}

// A yaw of 90 maps (x, y, z) to (z, y, -x); the gadget's scale acts along
// its own axes before the turn. A wall turned inside the gadget takes an
// even scale here: one model matrix cannot carry an uneven one across it.
TEST_F(PathWallTest, SegmentModelCollisionAndLightStandTogether) {
  const float offset[4] = {1.0f, 2.0f, 0.0f, 0.0f};
  std::copy(offset, offset + 4, row_.col_offset);
  Element turnedWall = at(-3.0f, 0.0f, 2.0f);
  turnedWall.rotationDegrees = {0.0f, 90.0f, 0.0f, 0.0f};
  struct Case {
    const char* name;
    Vector4 scale;
    float yawDegrees;
    std::vector<Element> walls;
    Vector4 foot;  // of the first wall, at (4, 0, 5)
  };
  const Case cases[] = {
      {"unturned", {1.0f, 1.0f, 1.0f, 0.0f}, 0.0f, {at(4.0f, 0.0f, 5.0f), turnedWall}, {14.0f, 0.0f, 5.0f, 0.0f}},
      {"turned, uneven scale", {2.0f, 3.0f, 1.0f, 0.0f}, 90.0f, {at(4.0f, 0.0f, 5.0f)}, {15.0f, 0.0f, -8.0f, 0.0f}},
      {"turned, even scale", {2.0f, 2.0f, 2.0f, 0.0f}, 90.0f, {at(4.0f, 0.0f, 5.0f), turnedWall},
       {20.0f, 0.0f, -8.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WallPlacement placement;
    placement.scale = c.scale;
    placement.rotationDegrees = {0.0f, c.yawDegrees, 0.0f, 0.0f};
    placement.walls = c.walls;
    RecordingWall* wall = add(placement);
    frames(2);
    ASSERT_EQ(wall->segments_.size(), c.walls.size());
    ASSERT_NE(wall->segments_[0].model, nullptr);
    expectNear(wall->segments_[0].model->worldMatrix().row[3], {c.foot.x, c.foot.y, c.foot.z, 1.0f});
    for (const Gimmick_PathWall::Segment& segment : wall->segments_) {
      // The row's collision offset and the light's height, as points of the
      // wall model, land on the collision and the light.
      const ovn::math::Matrix4& model = segment.model->worldMatrix();
      const Vector4 collisionAt = ovn::math::transform({1.0f, 2.0f, 0.0f, 1.0f}, model);
      const Vector4 lightAt = ovn::math::transform({0.0f, 2.0f, 0.0f, 1.0f}, model);
      jux::CollisionObjectBase* object = segment.collision->ownObject_;
      ASSERT_NE(object, nullptr);
      Vector4 objectAt;
      object->getPosition(objectAt);
      expectNear(xyzOf(objectAt), xyzOf(collisionAt));
      expectNear(lights()->getLightPosition(segment.lightId), xyzOf(lightAt));
      // The box is turned as the model is.
      ovn::math::Matrix4 turn;
      object->getRotation(turn);
      for (int axis = 0; axis < 3; ++axis) {
        const float length = std::sqrt(ovn::math::dot3(model.row[axis], model.row[axis]).x);
        expectNear(xyzOf(turn.row[axis]), xyzOf(model.row[axis] * (1.0f / length)));
      }
    }
  }
}

TEST_F(PathWallTest, BackgroundSetsGiveTheLightColours) {
  struct Case {
    const char* background;
    std::size_t segments;
    Vector4 colour;
  };
  for (const Case& c : {Case{"BG03", 2, {0.0f, 0.0f, 0.0f, 0.0f}}, Case{"BG05", 2, {20.0f, 20.0f, 0.0f, 0.0f}},
                        Case{"BG99", 0, {}}}) {
    SCOPED_TRACE(c.background);
    WallPlacement placement;
    placement.background = c.background;
    RecordingWall* wall = add(placement);
    ASSERT_EQ(wall->segments_.size(), c.segments);
    for (const Gimmick_PathWall::Segment& segment : wall->segments_) {
      expectNear(lights()->getLightColor(segment.lightId), c.colour);
    }
    EXPECT_EQ(wall->signEffects_.size(), c.segments ? 2u : 0u);
  }
}

TEST_F(PathWallTest, FactoryReadsTheBundleRecordTurningSignsAndProbes) {
  ovn::test::GadgetRecordWriter record(Gimmick_PathWall::kRecordSize);
  record.u64(0, 0).f32(16, 5.0f).f32(32, 2.0f).f32(36, 2.0f).f32(40, 2.0f).f32(52, 90.0f);
  // Walls: element 0; signs: element 1; probes: element 2 (of one table).
  record.u32(64, 1).u64(72, 0).u32(80, 1).u64(88, 1).u32(96, 1).u64(104, 2).u64(112, 1).u64(128, 2);
  std::vector<float> elements(36, 0.0f);
  elements[0] = 7.0f;       // wall x
  elements[12 + 0] = 2.0f;  // sign x
  elements[12 + 4] = 1.5f;  // sign scale x
  elements[24 + 2] = 4.0f;  // probe z
  ovn::test::Json2BinBlockSpec table;
  table.elementSize = 48;
  table.elementCount = 3;
  table.elements.resize(elements.size() * 4);
  std::memcpy(table.elements.data(), elements.data(), table.elements.size());
  ovn::test::GadgetBlobSpec blob;
  blob.recordSize = Gimmick_PathWall::kRecordSize;
  blob.tables = {table};
  blob.records = {record.bytes()};
  blob.texts = {"PATH_WALL_B", "wall_b", "BG02"};
  addFile(std::string(GadgetManager::kGadgetFolder) + "walls.gdt",
          ovn::test::writeBundle({{"PATH_WALL", ovn::test::writeGadgetBlob(blob)}}));
  manager_->loadGadgetFile("A1", "walls.gdt");
  Gimmick_PathWall* made = madeGadget<Gimmick_PathWall>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->labelId_, ovn::crc32String("wall_b"));
  EXPECT_EQ(made->backgroundId_, ovn::crc32String("BG02"));
  ASSERT_EQ(made->walls_.size(), 1u);
  EXPECT_EQ(made->walls_[0].position.x, 7.0f);
  ASSERT_EQ(made->signs_.size(), 1u);
  ASSERT_EQ(made->probes_.size(), 1u);
  // Turned a quarter about the vertical by the gadget's yaw; the sign moved
  // by the exit sign's offset first and scaled by the gadget's size.
  const float quarter = std::numbers::pi_v<float> / 2;
  expectNear(made->signs_[0].position, {0.0f, 0.5f, -3.0f, 0.0f});
  expectNear(made->signs_[0].rotation, {0.0f, quarter, 0.0f, 0.0f});
  EXPECT_EQ(made->signs_[0].scale.x, 3.0f);
  expectNear(made->probes_[0].position, {4.0f, 0.0f, 0.0f, 0.0f});
}

}  // namespace
}  // namespace vask::test::path_wall_test
