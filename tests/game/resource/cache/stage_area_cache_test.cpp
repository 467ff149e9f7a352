// The stage area cache: the cache list's counts (0 keeps nothing, 40 keeps
// 32, unlisted 3), map files shared by two stages kept in their caches, and
// bad cache-list rows skipped.
#include <string>

#include "engine/core/name_id.h"
#include "game/database/stage_set.h"
#include "game/resource/cache/area_cache_controllers.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/area_description_writer.h"
#include "tests/support/stage_set_writer.h"

namespace vask::test {
namespace {

using ovn::test::KeyedCell;

class StageAreaCacheTest : public DatabaseFixture {
protected:
  void TearDown() override {
    if (root_) root_->destroyNow();
    Set::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Stage sets named by sets, set s with area file "<s>.la" listing the
  // given map files (and one gadget file).
  void writeStages(const std::vector<std::pair<std::string, std::vector<std::string>>>& sets) {
    std::vector<std::string> names;
    for (const auto& [name, maps] : sets) {
      names.push_back(name);
      addFile(ovn::test::stageSetPath(name).c_str(), ovn::test::writeStageSetFile(name, {}));
      ovn::test::AreaDescriptionSpec spec;
      spec.resources.push_back({"g.gdt", "resourceTypeGadget", "G", {}, {}});
      for (const std::string& map : maps) {
        spec.resources.push_back({map, "resourceTypeMap", map, {}, {}});
        addFile(map.c_str(), {'#', '\r', '\n'});
      }
      addFile((name + ".la").c_str(), ovn::test::writeAreaDescription(spec));
    }
    addFile(Set::kStagePath, ovn::test::writeStageList(names));
    Set* set = Set::createInstance();
    ASSERT_TRUE(load(*set));
  }
  void writeCacheList(const std::vector<KeyedCell>& cells, std::int32_t rows) {
    std::vector<std::string> rowNames;
    for (std::int32_t r = 0; r < rows; ++r) rowNames.push_back("r" + std::to_string(r));
    addFile(StageCacheList::kPath,
            ovn::test::writeKeyedCellFile(9, {{"StageCacheNum", {"name", "count"}, rowNames, cells}}).bytes);
  }
  StageAreaCacheController* makeController() {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    auto* controller = new ("StageAreaCacheController") StageAreaCacheController(root_);
    for (int i = 0; i < 20 && !controller->isActive(); ++i) frame();
    return controller;
  }
  void frame() {
    root_->queryChildren();
    root_->updatePauseFlags(false);
    ovn::TaskBase::runPhase(root_, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
    root_->deleteDeadChildren();
    settle();
  }
  // Frames until the controller is done with the stage.
  void cacheStage(StageAreaCacheController* controller, const char* stage) {
    controller->onStageChanged(static_cast<std::int32_t>(ovn::crc32String(stage)));
    for (int i = 0; i < 200 && controller->state() != 4; ++i) frame();
    // Let caches cleared at the end settle and reach their state.
    for (int i = 0; i < 20; ++i) frame();
  }
  static std::vector<std::string> paths(const StageAreaCacheController& controller) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < StageAreaCacheController::kCacheCount; ++i) {
      if (controller.mapCache(i)->path()[0]) out.push_back(controller.mapCache(i)->path());
    }
    return out;
  }

  ovn::TaskBase* root_ = nullptr;
};

std::vector<std::string> mapNames(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i) + ".map");
  return out;
}

TEST_F(StageAreaCacheTest, TheCacheListSaysHowManyMapFilesAStageKeeps) {
  writeStages({{"none", mapNames("n", 4)}, {"many", mapNames("m", 40)}, {"other", mapNames("o", 5)}});
  writeCacheList({KeyedCell::string("none"), KeyedCell::integer(0), KeyedCell::raw(3, 0x7FFFFFF0u),
                  KeyedCell::integer(9), KeyedCell::string("many"), KeyedCell::integer(40)},
                 3);  // the middle row's name points outside the file: skipped
  StageAreaCacheController* controller = makeController();
  ASSERT_TRUE(controller->isActive());
  EXPECT_EQ(controller->cacheList().entryCount(), 2u);

  cacheStage(controller, "none");
  EXPECT_EQ(controller->cacheCount(), 0);
  EXPECT_TRUE(paths(*controller).empty());
  cacheStage(controller, "many");
  EXPECT_EQ(paths(*controller).size(), 32u);
  EXPECT_FALSE(controller->isCaching());
  cacheStage(controller, "other");
  EXPECT_EQ(controller->cacheCount(), 3);  // unlisted
  EXPECT_EQ(paths(*controller), (std::vector<std::string>{"o0.map", "o1.map", "o2.map"}));
}

TEST_F(StageAreaCacheTest, MapFilesSharedByTheNextStageStayInTheirCaches) {
  writeStages({{"first", {"a.map", "shared1.map", "shared2.map"}}, {"second", {"shared2.map", "b.map", "shared1.map"}}});
  StageAreaCacheController* controller = makeController();  // no cache list: 3 each
  cacheStage(controller, "first");
  ASSERT_EQ(paths(*controller), (std::vector<std::string>{"a.map", "shared1.map", "shared2.map"}));
  MapCache* shared1 = controller->mapCache(1);
  MapCache* shared2 = controller->mapCache(2);
  ASSERT_EQ(shared1->state(), 4);
  cacheStage(controller, "second");
  EXPECT_STREQ(shared1->path(), "shared1.map");
  EXPECT_STREQ(shared2->path(), "shared2.map");
  EXPECT_STREQ(controller->mapCache(0)->path(), "b.map");  // the stale cache took the new file
  EXPECT_EQ(shared1->state(), 4);

  // A stage the sets do not know changes nothing; a clear drops everything.
  controller->onStageChanged(static_cast<std::int32_t>(ovn::crc32String("unknown")));
  EXPECT_EQ(controller->state(), 4);
  controller->clear();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_TRUE(paths(*controller).empty());
}

}  // namespace
}  // namespace vask::test
