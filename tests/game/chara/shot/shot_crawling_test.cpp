// The crawling chain over real pooled segment models on written stage
// boxes: spacing on flat ground, sliding along a wall and bending back to
// its first heading, the end of the ground, and the models' return.
#include "game/chara/shot/shot_crawling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/chara/shot/shot_launcher.h"
#include "tests/game/chara/shot/shot_fixture.h"
#include "tests/game/chara/shot/shot_model_files.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;
using Segment = Shot_Crawling::CrawlSegment;

constexpr float kCrawlFrame = 1.0f / 30.0f;
// The chain of characters other than one: its segment model.
constexpr const char* kSegmentModel = "ch021_w13_00_atk4.chr";

class ShotCrawlingTest : public ShotFixture {
protected:
  void SetUp() override {
    ShotFixture::SetUp();
    ShotParameterDB::setModelSource(&JointedShotModelSource::instance());
    addResolvedFile("shot/segment.mdl", jointedShotModel(2));
    addResolvedFile("shot/emerge.mtb", emptyMotion(0.5f));
    addResolvedFile(kSegmentModel, shotChr("shot/segment.mdl", {"shot/emerge.mtb"}));
  }
  void TearDown() override {
    ShotFixture::TearDown();
    ShotParameterDB::setModelSource(nullptr);
  }
  bool load(float segments, float spacing, float stand) {
    ShotRowFields chain{.name = "CRAWL", .kind = 16, .speed = 0.0f, .lifetime = -1.0f, .hitCount = -1};
    chain.kindParams[0] = segments;
    chain.kindParams[1] = spacing;
    chain.kindParams[2] = stand;
    return loadShots({shotRowOf(chain), shotRowOf({.name = "SEGMENTS", .flightModel = kSegmentModel,
                                                   .modelCount = Shot_Crawling::kSegmentCount})});
  }
  Shot_Crawling* launch(float yaw) {
    return dynamic_cast<Shot_Crawling*>(launchShot(request("CRAWL", Vector4{}, yaw)));
  }
  // Frames until the chain stops raising (at most a few seconds).
  void raise(const Shot_Crawling* shot) {
    for (int f = 0; f < 200 && shot->getPhase() == Shot_Crawling::kRaising; ++f) frame(kCrawlFrame);
  }
  static std::int32_t segmentModelsInUse() {
    std::int32_t n = 0;
    const auto& pool = ShotParameterDB::instance().pool();
    for (std::uint32_t i = 0; i < pool.count(); ++i) n += pool[i].inUse ? 1 : 0;
    return n;
  }
  static float yawOf(const Segment& s) { return s.rotation.y; }
};

TEST_F(ShotCrawlingTest, OnFlatGroundSegmentsStandExactlyASpacingApartAndTheChainEndsGivingItsModelsBack) {
  ASSERT_TRUE(load(4.0f, 2.0f, 0.5f));
  stage(Vector4{}, 60.0f, 1.0f, 60.0f);
  Shot_Crawling* shot = launch(0.0f);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->getType(), 26);
  EXPECT_EQ(segmentModelsInUse(), 6);
  raise(shot);
  ASSERT_EQ(shot->getPhase(), Shot_Crawling::kStanding);
  EXPECT_EQ(shot->getSpawned(), 4);
  for (int i = 0; i < 4; ++i) {
    const Segment& s = shot->segment(i);
    EXPECT_NE(s.state, Shot_Crawling::kFree) << i;
    EXPECT_GE(s.attackId, 0) << i;
    EXPECT_NEAR(s.position.x, 0.0f, 1e-5f) << i;
    EXPECT_NEAR(s.position.y, 0.006f, 1e-5f) << i;
    EXPECT_NEAR(s.position.z, 2.0f * static_cast<float>(i), 1e-4f) << i;
  }
  EXPECT_EQ(shot->segment(4).state, Shot_Crawling::kFree);
  // 0.5 s standing, 0.5 s finishing, then the end.
  for (int f = 0; f < 40 && listed(shot); ++f) frame(kCrawlFrame);
  EXPECT_FALSE(listed(shot));
  EXPECT_EQ(segmentModelsInUse(), 0);
}

TEST_F(ShotCrawlingTest, AStandingTimeThatIsNoNumberFinishesAtOnceAndGivesTheModelsBack) {
  // The row has no lifetime: only the chain's own phases can end it.
  ASSERT_TRUE(load(2.0f, 2.0f, std::nanf("")));
  stage(Vector4{}, 60.0f, 1.0f, 60.0f);
  Shot_Crawling* shot = launch(0.0f);
  ASSERT_NE(shot, nullptr);
  raise(shot);
  ASSERT_EQ(shot->getPhase(), Shot_Crawling::kStanding);
  for (int f = 0; f < 40 && listed(shot); ++f) frame(kCrawlFrame);
  EXPECT_FALSE(listed(shot));
  EXPECT_EQ(segmentModelsInUse(), 0);
}

TEST_F(ShotCrawlingTest, AnEndlessSpacingTakesTheDefault) {
  ASSERT_TRUE(load(2.0f, INFINITY, 0.5f));
  stage(Vector4{}, 60.0f, 1.0f, 60.0f);
  Shot_Crawling* shot = launch(0.0f);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->getSpacing(), 3.0f);
  raise(shot);
  EXPECT_NEAR(shot->segment(1).position.z, 3.0f, 1e-4f);
  shot->vanish();
}

TEST_F(ShotCrawlingTest, AWallMakesTheNextSegmentSlideAlongItAndTheOneAfterBendsBackToTheFirstHeading) {
  ASSERT_TRUE(load(3.0f, 2.0f, 0.5f));
  stage(Vector4{}, 60.0f, 1.0f, 60.0f);
  stage(Vector4{0.0f, 5.0f, 3.0f, 0.0f}, 60.0f, 10.0f, 1.0f);  // a wall from z 2.5 to 3.5
  const float quarter = ovn::math::kPi / 4.0f;
  Shot_Crawling* shot = launch(quarter);
  ASSERT_NE(shot, nullptr);
  raise(shot);
  ASSERT_EQ(shot->getSpawned(), 3);
  EXPECT_NEAR(yawOf(shot->segment(0)), quarter, 1e-4f);
  // The wall turns the second segment along it, 45 degrees off its heading.
  EXPECT_NEAR(yawOf(shot->segment(1)), 2.0f * quarter, 1e-4f);
  // The third would run on along the wall, more than about 41 degrees off
  // the first heading: it is bent back to it.
  EXPECT_NEAR(yawOf(shot->segment(2)), quarter, 1e-4f);
  const Vector4 step = shot->segment(2).position - shot->segment(1).position;
  EXPECT_NEAR(step.x, 2.0f, 1e-4f);
  EXPECT_NEAR(step.z, 0.0f, 1e-4f);
  shot->vanish();
}

TEST_F(ShotCrawlingTest, TheChainStopsWhereTheGroundEndsAndWithoutModelsRaisesNothing) {
  ASSERT_TRUE(load(6.0f, 2.0f, 0.5f));
  stage(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 4.0f, 1.0f, 7.0f);  // ends at z 3.5
  Shot_Crawling* shot = launch(0.0f);
  ASSERT_NE(shot, nullptr);
  raise(shot);
  // The first segment reaches from 0 to 2; from 2 the ground ahead ends,
  // and nothing lies under the edge within a spacing.
  EXPECT_EQ(shot->getPhase(), Shot_Crawling::kStanding);
  EXPECT_NE(shot->segment(0).state, Shot_Crawling::kFree);
  EXPECT_EQ(shot->segment(1).state, Shot_Crawling::kFree);
  shot->vanish();
  frame(kCrawlFrame);
  EXPECT_EQ(segmentModelsInUse(), 0);

  // A pool without free segment models: the chain stands without segments.
  std::vector<Shot_Crawling*> chains;
  for (int i = 0; i < 2; ++i) chains.push_back(launch(0.0f));
  for (int f = 0; f < 30; ++f) frame(kCrawlFrame);
  EXPECT_EQ(chains[1]->getSpawned(), 1);
  EXPECT_EQ(chains[1]->segment(0).state, Shot_Crawling::kFree);
  EXPECT_EQ(chains[1]->getPhase(), Shot_Crawling::kRaising);
}

}  // namespace
}  // namespace vask::test
