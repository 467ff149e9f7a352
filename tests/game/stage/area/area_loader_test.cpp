// The area loader's streaming: which areas are inside and near, load groups,
// the streaming switch and its settle frames, the file-list form and the
// loading pause.
#include "tests/game/stage/area/area_fixture.h"

namespace vask::test {
namespace {

using ovn::test::boxArea;

// The focus point a test moves through message 180118 (point list n gives
// focus[n]).
Vector4 focus[2];
bool findFocus(std::int32_t list, Vector4& position) {
  if (list < 0 || list > 1) return false;
  position = focus[list];
  return true;
}

class AreaLoaderTest : public AreaFixture {
protected:
  void SetUp() override {
    AreaFixture::SetUp();
    AreaLoader::setPointEntryFinder(&findFocus);
  }
  void TearDown() override {
    AreaLoader::setPointEntryFinder(nullptr);
    AreaFixture::TearDown();
  }
  // Moves the loader's focus point to p (message 180118, list 0).
  void moveTo(const Vector4& p) {
    focus[0] = p;
    vask::message::appendData data;
    data.intsB.push(0);
    post(AreaLoader::kMessageFocusPoint, data, 512);
  }
  // Three maps in a row of areas A (x 0), B (x 20) and C (x 40), each 10
  // wide; A and B are neighbours.
  static AreaDescriptionSpec row() {
    AreaDescriptionSpec spec;
    for (const char* id : {"MAP_A", "MAP_B", "MAP_C"}) {
      spec.resources.push_back({std::string(id) + ".map", "resourceTypeMap", id, {}, {}});
    }
    spec.areas = {boxArea("A", {0, 0, 0}, {10, 10, 10}, {0}, {1}), boxArea("B", {20, 0, 0}, {10, 10, 10}, {1}, {0}),
                  boxArea("C", {40, 0, 0}, {10, 10, 10}, {2})};
    return spec;
  }
  void addMaps() {
    for (const char* name : {"MAP_A.map", "MAP_B.map", "MAP_C.map"}) addFile(name, mapFile({{"# empty map"}}));
  }
};

TEST_F(AreaLoaderTest, APointOnARegionFaceIsInside) {
  AreaDescriptionSpec spec;
  spec.areas = {boxArea("A", {0, 0, 0}, {10, 4, 2}, {})};
  spec.areas[0].regions[0].rotation = {0, 90, 0};
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  struct Case {
    Vector4 p;
    float scale;
    bool inside;
  };
  // Turned 90 degrees about y: the 10-long x edge runs along z.
  const Case cases[] = {{point(0, 0, 5), 1.0f, true},    {point(1, 2, 0), 1.0f, true},
                        {point(0, 0, 5.01f), 1.0f, false}, {point(0, 2.01f, 0), 1.0f, false},
                        {point(0, 0, 4.5f), 0.9f, true},   {point(0, 0, 4.6f), 0.9f, false},
                        {point(5, 0, 0), 1.0f, false},     {point(0, 0, 5.4f), 1.1f, true},
                        {point(0, 0, 5.6f), 1.1f, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(loader->testAreaRegions(0, c.p, c.scale), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
  }
  EXPECT_EQ(loader->findAreaAt(point(0, 0, 5), 1.0f), 0);
  EXPECT_FALSE(loader->testAreaRegions(1, point(0, 0, 0), 1.0f));
}

TEST_F(AreaLoaderTest, TheRegionTestsAnswerAsEveryRegionTestedInTurn) {
  // Turned boxes, some far from the origin (where the bounds' rounding
  // grows), tested over a grid of points against the exact test of every
  // region: the cut by the area's bounds must never change an answer.
  AreaDescriptionSpec spec;
  for (int a = 0; a < 6; ++a) {
    const float x = a < 3 ? 30.0f * static_cast<float>(a) : 40000.0f + 30.0f * static_cast<float>(a);
    ovn::test::AreaDescAreaSpec area = boxArea("R" + std::to_string(a), {x, 0, 0}, {12, 6, 8}, {});
    area.regions[0].rotation = {0, 20.0f * static_cast<float>(a), 0};
    area.regions.push_back(area.regions[0]);
    area.regions[1].position = {x + 9.0f, 2.0f, 5.0f};
    area.regions[1].rotation = {10, 45, 0};
    spec.areas.push_back(area);
  }
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  int insideCount = 0;
  for (int a = 0; a < 6; ++a) {
    const float x0 = a < 3 ? 30.0f * static_cast<float>(a) : 40000.0f + 30.0f * static_cast<float>(a);
    for (float dx = -10.0f; dx <= 20.0f; dx += 0.75f) {
      for (float dz = -8.0f; dz <= 12.0f; dz += 0.75f) {
        for (float scale : {0.9f, 1.0f}) {
          const Vector4 p = point(x0 + dx, 1.0f, dz);
          bool exact = false;
          for (const AreaRegion& region : loader->getArea(a)->regions) exact = exact || containsAreaPoint(region, p, scale);
          ASSERT_EQ(loader->testAreaRegions(a, p, scale), exact) << a << " " << dx << " " << dz << " " << scale;
          insideCount += exact ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(insideCount, 100);
}

TEST_F(AreaLoaderTest, ManyInsideAreasMarkTheirNeighboursAsFewDo) {
  // 20 areas over one place, each the neighbour (type 0, 1 in turn) of the
  // next, and a far area 20 next to the first: all 20 are inside, each near
  // through its predecessor's list; the far one is near only.
  AreaDescriptionSpec spec;
  for (int i = 0; i < 20; ++i) {
    spec.areas.push_back(boxArea("S" + std::to_string(i), {0, 0, 0}, {10, 10, 10}, {}, {(i + 1) % 20, 20}));
    spec.areas.back().neighborTypes = {i % 2, 1};
  }
  spec.areas.push_back(boxArea("FAR", {100, 0, 0}, {10, 10, 10}, {}));
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  frames(1);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const AreaInfo* area = loader->getArea(i);
    EXPECT_TRUE(area->inside);
    EXPECT_TRUE(area->near);
    const int before = (i + 19) % 20;  // the area that names it
    EXPECT_EQ(area->type0Count, before % 2 == 0 ? 1 : 0);
    EXPECT_EQ(area->type1Count, before % 2 == 1 ? 1 : 0);
  }
  const AreaInfo* far = loader->getArea(20);
  EXPECT_FALSE(far->inside);
  EXPECT_TRUE(far->near);
  EXPECT_EQ(far->type1Count, 20);
}

TEST_F(AreaLoaderTest, TheFramesMarksAndLoadsAnswerAsEveryAreaTestedInTurn) {
  // Turned boxes scattered near the origin and far from it, areas over each
  // other, one over the whole stage, one without regions, load groups and
  // neighbours of every type. The point walks over the boxes' corners (on
  // their faces, just in and just out) while groups and areas switch: after
  // every frame each area's marks and load must be those of every region of
  // every area tested in turn (no resources: loads follow the marks).
  AreaDescriptionSpec spec;
  std::uint32_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  constexpr int kAreas = 100;
  for (int a = 0; a < kAreas; ++a) {
    ovn::test::AreaDescAreaSpec area;
    area.name = "G" + std::to_string(a);
    const float base = a % 4 == 3 ? 40000.0f : 0.0f;
    const int regions = a == 7 ? 0 : 1 + next(3);
    for (int r = 0; r < regions; ++r) {
      const auto f = [&next](int range) { return static_cast<float>(next(range)); };
      area.regions.push_back({{base + f(200), f(20), f(120)}, {f(30), f(360), 0.0f}, {4 + f(40), 6 + f(10), 4 + f(30)}});
    }
    if (a == 11) area.regions = {{{20000.0f, 0.0f, 0.0f}, {}, {90000.0f, 400.0f, 90000.0f}}};
    for (int n = next(4); n > 0; --n) {
      area.neighbors.push_back(next(kAreas));
      area.neighborTypes.push_back(next(3));
    }
    area.loadGroup = a % 5 == 4 ? 2 : 0;
    spec.areas.push_back(area);
  }
  AreaLoader* loader = loadDescription(spec, point(-1000, 0, 0), 1);
  ASSERT_TRUE(startLoader(loader));

  std::vector<Vector4> walk;
  for (int a = 0; a < kAreas; ++a) {
    for (const AreaRegion& region : loader->getArea(a)->regions) {
      const Matrix4 world = ovn::math::matrixInverse(region.matrix);
      for (float s : {0.999f, 1.0f, 1.001f}) {
        for (int corner = 0; corner < 8; corner += 3) {
          const float h = 0.5f * s;
          const Vector4 local{(corner & 1 ? h : -h) * region.size.x, (corner & 2 ? h : -h) * region.size.y,
                              (corner & 4 ? h : -h) * region.size.z, 1.0f};
          const Vector4 p = ovn::math::transform(local, world);
          walk.push_back(point(p.x, p.y, p.z));
        }
      }
    }
  }
  walk.push_back(point(-1.0e6f, 0, 0));

  int insideSeen = 0;
  for (std::size_t step = 0; step < walk.size(); ++step) {
    if (step % 17 == 0) loader->setLoadGroupMask(step % 34 == 0 ? 1u : 3u);
    if (step % 13 == 0) {
      const std::uint32_t id = loader->getAreaNameId(static_cast<std::int32_t>(step % kAreas));
      loader->setAreaEnabled(id, !loader->isAreaEnabledById(id));
    }
    moveTo(walk[step]);
    frame();
    std::vector<int> inside(kAreas), near(kAreas), type0(kAreas), type1(kAreas);
    for (int a = 0; a < kAreas; ++a) {
      const AreaInfo& area = *loader->getArea(a);
      if (!loader->isAreaInfoInLoadGroup(area)) continue;
      for (const AreaRegion& region : area.regions) {
        inside[a] = inside[a] || containsAreaPoint(region, walk[step], 1.0f);
      }
    }
    for (int a = 0; a < kAreas; ++a) {
      if (!inside[a]) continue;
      const AreaInfo& area = *loader->getArea(a);
      for (std::uint32_t j = 0; j < area.neighbours.count(); ++j) {
        const int n = area.neighbours[j];
        if (!loader->isAreaInfoInLoadGroup(*loader->getArea(n))) continue;
        near[n] = 1;
        type0[n] += area.neighbourTypes[j] == 0;
        type1[n] += area.neighbourTypes[j] == 1;
      }
    }
    for (float scale : {1.0f, 0.9f}) {
      int first = -1;
      for (int a = 0; a < kAreas && first < 0; ++a) {
        for (const AreaRegion& region : loader->getArea(a)->regions) {
          if (containsAreaPoint(region, walk[step], scale)) first = a;
        }
      }
      ASSERT_EQ(loader->findAreaAt(walk[step], scale), first) << "step " << step << " scale " << scale;
    }
    for (int a = 0; a < kAreas; ++a) {
      const AreaInfo& area = *loader->getArea(a);
      SCOPED_TRACE(testing::Message() << "step " << step << " area " << a);
      ASSERT_EQ(area.inside, inside[a] != 0);
      ASSERT_EQ(area.near, near[a] != 0);
      ASSERT_EQ(area.type0Count, type0[a]);
      ASSERT_EQ(area.type1Count, type1[a]);
      ASSERT_EQ(area.loaded, area.enabled && (inside[a] || near[a]));
      insideSeen += inside[a];
    }
  }
  EXPECT_GT(insideSeen, static_cast<int>(walk.size()));  // the big area and the boxes' own points

  // While streaming stands still the marks go on and the loads stay.
  moveTo(point(-1.0e6f, 0, 0));
  frame();
  post(AreaLoader::kMessageStopStreaming);
  moveTo(walk[0]);
  frame();
  EXPECT_TRUE(loader->getArea(0)->inside);
  for (int a = 0; a < kAreas; ++a) EXPECT_FALSE(loader->getArea(a)->loaded) << a;
}

TEST_F(AreaLoaderTest, TheResourceAtAPointIsTheLastHoldingAreasFirst) {
  // A and B_PATH over each other, C apart; scaled up, the boxes reach
  // further than the areas do.
  addMaps();
  AreaDescriptionSpec spec = row();
  spec.areas[1] = boxArea("B_PATH", {4, 0, 0}, {10, 10, 10}, {1, 0});
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  struct Case {
    Vector4 p;
    float scale;
    bool skipPaths;
    const char* id;  // null: none
  };
  const Case cases[] = {{point(2, 0, 0), 1.0f, false, "MAP_B"},   {point(2, 0, 0), 1.0f, true, "MAP_A"},
                        {point(-5, 0, 0), 1.0f, false, "MAP_A"},  {point(8, 0, 0), 0.9f, false, "MAP_B"},
                        {point(-5, 0, 0), 0.9f, false, nullptr},  {point(-6, 0, 0), 1.0f, false, nullptr},
                        {point(-6, 0, 0), 1.5f, false, "MAP_A"}, {point(10.5f, 0, 0), 1.5f, false, "MAP_B"},
                        {point(10.5f, 0, 0), 1.5f, true, nullptr},
                        {point(46, 0, 0), 1.5f, false, "MAP_C"}, {point(46, 0, 0), 1.0f, false, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(loader->findResourceIdAt(c.p, c.scale, c.skipPaths), c.id ? ovn::crc32String(c.id) : 0xFFFFFFFFu)
        << c.p.x << " " << c.scale << " " << c.skipPaths;
  }
  EXPECT_EQ(loader->findAreaAt(point(2, 0, 0), 1.0f), 0);
  EXPECT_EQ(loader->findAreaAt(point(-6, 0, 0), 1.5f), 0);
  EXPECT_EQ(loader->findAreaAt(point(10.5f, 0, 0), 1.5f), 1);
  EXPECT_EQ(loader->findAreaAt(point(46, 0, 0), 1.5f), 2);
}

TEST_F(AreaLoaderTest, InsideAndNeighbourAreasHoldTheirResources) {
  addMaps();
  AreaLoader* loader = loadDescription(row(), point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  // Before the first frame the start point already streamed A and B in.
  EXPECT_TRUE(loader->getArea(0)->inside);
  EXPECT_TRUE(loader->getArea(1)->near);
  EXPECT_EQ(loader->getArea(1)->type0Count, 1);
  EXPECT_EQ(loader->getResource(0)->state(), AreaResource::IS_ACTIVE);
  EXPECT_EQ(loader->getResource(1)->state(), AreaResource::IS_ACTIVE);
  EXPECT_EQ(loader->getResource(2)->references(), 0);
  EXPECT_TRUE(loader->isAreaShown(1, true));
  EXPECT_FALSE(loader->isAreaShown(2, false));

  moveTo(point(40, 0, 0));
  frames(2);
  EXPECT_TRUE(loader->getArea(2)->inside);
  EXPECT_FALSE(loader->getArea(0)->loaded);
  EXPECT_EQ(loader->getResource(0)->references(), 0);
  EXPECT_EQ(loader->getResource(2)->references(), 1);
  EXPECT_EQ(loader->findLastInsideArea(), 2);
  EXPECT_EQ(loader->findResourceIdAt(point(40, 0, 0), 1.0f, false), ovn::crc32String("MAP_C"));
  EXPECT_EQ(loader->findResourceIdAt(point(90, 0, 0), 1.0f, false), 0xFFFFFFFFu);
}

TEST_F(AreaLoaderTest, AResourceOfTwoLoadedAreasStaysUntilBothLetGo) {
  addMaps();
  AreaDescriptionSpec spec = row();
  spec.areas[0].resources = {0, 1};
  spec.areas[1].resources = {1};
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  EXPECT_EQ(loader->getResource(1)->references(), 2);
  moveTo(point(20, 0, 0));  // A stays loaded as B's neighbour
  frame();
  EXPECT_EQ(loader->getResource(1)->references(), 2);
  moveTo(point(40, 0, 0));
  frame();
  EXPECT_EQ(loader->getResource(1)->references(), 0);
}

TEST_F(AreaLoaderTest, AnAreaOutsideTheLoadGroupsIsReleasedUntilItsGroupIsSwitchedOn) {
  addMaps();
  AreaDescriptionSpec spec = row();
  spec.areas[0].loadGroup = 3;
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0), 1);
  EXPECT_EQ(loader->loadGroupMask(), 1u);
  ASSERT_TRUE(startLoader(loader));
  // The point stands in A, but A's group is off: neither inside nor near.
  EXPECT_FALSE(loader->getArea(0)->inside);
  EXPECT_EQ(loader->getResource(0)->references(), 0);
  EXPECT_FALSE(loader->isAreaInLoadGroup(ovn::crc32String("A")));

  vask::message::appendData on;
  on.pushInt(3);
  on.pushBool(true);
  post(AreaLoader::kMessageLoadGroup, on);
  frame();
  EXPECT_EQ(loader->loadGroupMask(), 1u | 4u);
  EXPECT_TRUE(loader->getArea(0)->loaded);
  EXPECT_EQ(loader->getResource(0)->references(), 1);

  vask::message::appendData allOff;
  allOff.pushInt(0);
  allOff.pushBool(false);
  post(AreaLoader::kMessageLoadGroup, allOff);
  frame();
  EXPECT_EQ(loader->loadGroupMask(), 0u);  // group 0 switched the 16 groups of 0xFFFF
  vask::message::appendData allOn;
  allOn.pushInt(0);
  allOn.pushBool(true);
  post(AreaLoader::kMessageLoadGroup, allOn);
  frame();
  EXPECT_EQ(loader->loadGroupMask(), 0xFFFFu);
}

TEST_F(AreaLoaderTest, AGroupLoadHoldsTheGroupsResourcesOnceAndIsPendingUntilTheyAreIn) {
  addMaps();
  AreaLoader* loader = loadDescription(row(), point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  const std::uint32_t mapC = ovn::crc32String("MAP_C");
  ASSERT_EQ(loader->getResource(2)->references(), 0);
  EXPECT_FALSE(loader->isGroupPending(mapC));
  loader->loadGroupResources("MAP_C");
  loader->loadGroupResources("MAP_C");
  EXPECT_EQ(loader->getResource(2)->references(), 1);
  EXPECT_EQ(loader->getResource(1)->references(), 1);  // another group's untouched
  EXPECT_EQ(framesUntil([&] { return !loader->isGroupPending(mapC); }), 1);
  EXPECT_EQ(loader->getResource(2)->state(), AreaResource::IS_ACTIVE);

  // A stage event's gadgets in the run-time list: pending from their
  // listing until their first pass (no gadget manager: nothing to wait for).
  loader->addGadgetResource("event.gdt", "EVENT_GROUP", identity());
  const std::uint32_t group = ovn::crc32String("EVENT_GROUP");
  EXPECT_TRUE(loader->isGroupPending(group));
  loader->loadGroupResources("EVENT_GROUP");
  EXPECT_EQ(loader->extraResources()[0]->references(), 1);
  EXPECT_EQ(framesUntil([&] { return !loader->isGroupPending(group); }), 2);  // loading, then in
  EXPECT_TRUE(loader->areExtraResourcesReady());
  EXPECT_FALSE(loader->isGroupPending(ovn::crc32String("NO_GROUP")));
  loader->loadGroupResources(nullptr);  // the empty name: no resource of id 0
}

TEST_F(AreaLoaderTest, StreamingResumesOnlyAfterTheSettleFrames) {
  addMaps();
  AreaLoader* loader = loadDescription(row(), point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  post(AreaLoader::kMessageStopStreaming);
  frame();
  EXPECT_FALSE(loader->isStreamingEnabled());
  EXPECT_EQ(loader->settleCounter(), AreaLoader::kSettleFrames);
  // While stopped, what is loaded stays and nothing new is requested.
  moveTo(point(40, 0, 0));
  frame();
  EXPECT_TRUE(loader->getArea(0)->loaded);
  EXPECT_FALSE(loader->getArea(2)->loaded);

  post(AreaLoader::kMessageResumeStreaming);
  int waited = 0;
  frame();
  while (!loader->getArea(2)->loaded && waited < 20) {
    frame();
    ++waited;
  }
  EXPECT_EQ(waited, AreaLoader::kSettleFrames);
  EXPECT_TRUE(loader->isStreamingActive(false));
  EXPECT_FALSE(loader->getArea(0)->loaded);

  // Zeroing the counter skips the settling.
  post(AreaLoader::kMessageIsolateMap);
  frame();
  post(AreaLoader::kMessageRestoreMaps);
  frame();
  loader->setSettleCounter(0);
  EXPECT_TRUE(loader->isStreamingActive(false));
}

TEST_F(AreaLoaderTest, AFileListStageIsOneAreaAroundTheOrigin) {
  addMaps();
  AreaFileList list;
  std::snprintf(list.name, sizeof list.name, "%s", "stage_files");
  for (const char* file : {"MAP_A.map", "notes.txt", "noextension", "", "MAP_B.map"}) {
    list.files.push(ovn::SimpleString(file));
  }
  AreaLoader* loader = AreaLoader::createInstanceFromFiles(&root_, list, point(0, 0, 0));
  EXPECT_EQ(loader->loadStep(), 1);
  EXPECT_EQ(loader->loadGroupMask(), 0xFFFFu);
  ASSERT_EQ(loader->resourceCount(), 2u);
  EXPECT_EQ(loader->getResource(1)->id(), ovn::crc32String("stage_files"));
  ASSERT_TRUE(startLoader(loader));
  EXPECT_EQ(loader->getResource(0)->state(), AreaResource::IS_ACTIVE);
  EXPECT_EQ(loader->getResource(1)->state(), AreaResource::IS_ACTIVE);
  EXPECT_TRUE(loader->testAreaRegions(0, point(500000, -500000, 499999), 1.0f));
  EXPECT_FALSE(loader->testAreaRegions(0, point(500001, 0, 0), 1.0f));
  moveTo(point(100000, 0, -400000));  // the file-list loader hears category 2 only
  frames(3);
  EXPECT_EQ(loader->getResource(0)->state(), AreaResource::IS_ACTIVE);
  // A second loader is not made while one exists.
  EXPECT_EQ(AreaLoader::createInstance(&root_, "other.la", point(0, 0, 0), 0), loader);
}

TEST_F(AreaLoaderTest, EnteringAnAreaThatIsNotReadyPausesAndShowsTheLoadingDisplay) {
  makePauseAndLoading();
  addMaps();
  // B's map takes frames to build: its model sets up over a few frames.
  addFile("MAP_B.map", mapFile({{"MODEL", "ground.mdl"}, {"MODEL", "ground.mdl"}, {"MODEL", "ground.mdl"}}));
  AreaDescriptionSpec spec = row();
  spec.areas[0].neighbors.clear();
  spec.areas[0].neighborTypes.clear();
  spec.areas[1].loadGroup = 1;  // streamed: not preloaded with the stage
  AreaLoader* loader = loadDescription(spec, point(0, 0, 0));
  ASSERT_TRUE(startLoader(loader));
  EXPECT_EQ(pause_->pauseRequestMask(), 0u);

  moveTo(point(20, 0, 0));
  frame();
  EXPECT_TRUE(loader->isLoadingBlocked());
  EXPECT_EQ(pause_->pauseRequestMask(), AreaLoader::kPauseBit);
  EXPECT_EQ(loading_->kind(), AreaLoader::kLoadingKind);
  EXPECT_TRUE(loading_->isShowing());
  EXPECT_EQ(pause_->resumeRequestMask(), 0u);

  EXPECT_LT(framesUntil([loader] { return !loader->isLoadingBlocked(); }), 50);
  EXPECT_EQ(loader->getResource(1)->state(), AreaResource::IS_ACTIVE);
  EXPECT_EQ(pause_->resumeRequestMask(), AreaLoader::kPauseBit);
  frame();  // the loading screen closes in its next step
  EXPECT_FALSE(loading_->isShowing());
  EXPECT_TRUE(loader->areInsideAreasReady());
}

}  // namespace
}  // namespace vask::test
