// The map cache: changes apply when idle or resident and settle 5 frames,
// parts load but stay hidden, gimmicks are skipped, long paths refused.
#include <string>

#include "game/stage/area/map_cache.h"
#include "game/stage/area/map_parts_model.h"
#include "tests/game/stage/area/area_fixture.h"

namespace vask::test {
namespace {

class MapCacheTest : public AreaFixture {
protected:
  MapCache* makeCache() { return new ("StageAreaCache") MapCache(&root_); }
};

TEST_F(MapCacheTest, TheSecondPathOfAFrameLoadsFiveFramesLaterAndStaysHidden) {
  addFile("a.map", mapFile({{"MODEL", "ground.mdl"}}));
  addFile("b.map", mapFile({{"MODEL", "ground.mdl"}, {"SA_AREA", "1", "1"}, {"ACCESSORY_GIMMICK", "g.gdt"}}));
  MapCache* cache = makeCache();
  cache->setMap("a.map");
  cache->setMap("b.map");
  EXPECT_STREQ(cache->path(), "b.map");
  frame();  // applied at once (idle), then 5 settle frames
  EXPECT_EQ(cache->state(), 1);
  EXPECT_EQ(cache->settleFrames(), 5);
  frames(5);
  EXPECT_EQ(cache->state(), 1);
  framesUntil([cache] { return cache->state() == 4; }, 50);
  ASSERT_EQ(cache->state(), 4);
  MapPartsBase* first = cache->firstPart();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind(), MAP_PART_MODEL);
  EXPECT_FALSE(static_cast<MapPartsModel*>(first)->visible_);
  ASSERT_NE(first->next(), nullptr);
  EXPECT_EQ(first->next()->kind(), MAP_PART_SA_AREA);  // no gimmick
  EXPECT_EQ(first->next()->next(), nullptr);
  EXPECT_STREQ(first->groupName(), "MapCache");

  // clear drops the parts at once.
  cache->clear();
  frame();
  EXPECT_EQ(cache->state(), 0);
  EXPECT_EQ(cache->firstPart(), nullptr);
}

TEST_F(MapCacheTest, ClearOnAnIdleCacheStillSettlesAndGimmickOnlyFilesHaveNoParts) {
  MapCache* cache = makeCache();
  cache->clear();
  frame();
  EXPECT_TRUE(cache->isSettling());
  EXPECT_EQ(cache->state(), 0);
  frames(4);
  EXPECT_TRUE(cache->isSettling());
  frame();
  EXPECT_FALSE(cache->isSettling());

  addFile("g.map", mapFile({{"ACCESSORY_GIMMICK", "x.gdt"}, {"PC_CONSTRAINT", "XZ"}}));
  cache->setMap("g.map");
  framesUntil([cache] { return cache->state() == 4; }, 50);
  EXPECT_EQ(cache->state(), 4);
  EXPECT_EQ(cache->firstPart(), nullptr);

  // A missing file is resident without parts too; a long path is refused.
  cache->setMap("missing.map");
  framesUntil([cache] { return cache->state() == 4 && !cache->isSettling(); }, 50);
  EXPECT_EQ(cache->firstPart(), nullptr);
  const std::string longPath = std::string(60, 'p') + ".map";
  cache->setMap(longPath.c_str());
  EXPECT_STREQ(cache->path(), "");
  EXPECT_TRUE(noticeContains("LoadError: ppp"));
}

}  // namespace
}  // namespace vask::test
