// The sector information panel: what 200108 does while hidden and shown,
// its slide in and out, the rank-2 diamond loop, the markers of a changing
// total, the gauge of display mode 0, the suppress and stop messages and
// what it draws. Frames of 1/30 s; no effect pool (the rank effect loads
// without one and plays nothing).

#include "game/hud/panels/sector_info_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

struct Sector {
  std::int32_t total = 0, lit = 0, first = 0, second = 0, third = 0, value = 0, rank = 0;
  bool markers = true;
};

class SectorInfoHudTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::Font::create();
    loader_.addTexture(SectorInfoHud::kPlateTexture);
    loader_.addTexture(SectorInfoHud::kDiamondTexture);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "SYS_MES_sec_info", .text = u"SECTOR"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    messages_ = message::MessageSystem::create(nullptr);
    hud_ = SectorInfoHud::createInstance(&root_);
    ASSERT_NE(hud_, nullptr);
    EXPECT_EQ(SectorInfoHud::createInstance(&root_), hud_);
    EXPECT_GE(loader_.pollUntilLoaded([this] { return !hud_->query(); }), 0);
    EXPECT_TRUE(hud_->plateTexture().isReady());
    EXPECT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->isVisible());
  }
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(SectorInfoHud::getInstance(), nullptr);
    messages_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Font::destroy();
    ovn::Loader::getInstance()->collect(true);
    DrawTest::TearDown();
  }
  void post(std::int32_t code, message::appendData data = {}) {
    message::sendMessage({1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);
  }
  void sector(const Sector& s) {
    message::appendData data;
    data.pushInt(7);  // the area id
    for (std::int32_t v : {s.total, s.lit, s.first, s.second, s.third, s.value, s.rank}) data.intsB.push(v);
    data.pushBool(s.markers);
    post(200108, data);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) hud_->hudParallelUpdate(kFrame);
  }
  // Batch sizes of one frame's triangle lists.
  std::vector<std::uint32_t> drawn() {
    hud_->hudParallelPostUpdate(kFrame);
    helper_->flush(-1);
    std::vector<std::uint32_t> counts;
    for (const ovn::RenderCommand* entry : entries()) {
      if (const auto* t = dynamic_cast<const ovn::DrawHelper::ComDrawTriangles*>(entry->item)) {
        counts.push_back(t->vertexCount_);
      }
    }
    nextLists();
    return counts;
  }
  static std::uint32_t alphaOf(std::uint32_t packed) { return packed >> 24; }
  // Width of a batch A quad from its first two vertices.
  float widthA(std::int32_t quad) const {
    return hud_->batchA().positions[quad * 6 + 1][0] - hud_->batchA().positions[quad * 6][0];
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  SectorInfoHud* hud_ = nullptr;
};

// While hidden a sector without lit markers keeps the panel hidden but sets
// its values; one lit marker slides it 50 pixels in over 1/6 s; a report
// without lit markers while shown slides it out.
TEST_F(SectorInfoHudTest, ASectorOpensThePanelOnlyWithLitMarkers) {
  sector({.total = 4, .lit = 0, .first = 1, .second = 1, .third = 2, .value = 3, .rank = 2, .markers = false});
  EXPECT_EQ(hud_->state(), SectorInfoHud::kHidden);
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_EQ(hud_->rank(), 2);
  EXPECT_TRUE(hud_->number().equals(u"2"));
  EXPECT_EQ(hud_->gauge().rank, 2);
  EXPECT_FLOAT_EQ(hud_->gauge().firstRatio, 1.0f);   // 3 / (1 + 1), clamped
  EXPECT_FLOAT_EQ(hud_->gauge().secondRatio, 0.5f);  // (3 - 2) / 2
  EXPECT_EQ(hud_->previousTotal(), 4);
  EXPECT_TRUE(hud_->title().equals(u"SECTOR"));
  EXPECT_TRUE(drawn().empty());

  sector({.total = 4, .lit = 1, .rank = 1});
  EXPECT_EQ(hud_->state(), SectorInfoHud::kOpening);
  EXPECT_TRUE(hud_->isVisible());
  EXPECT_EQ(hud_->rankEffect().rankKind(), 1);
  EXPECT_EQ(hud_->rankEffect().shown, 1);
  frames(1);
  EXPECT_NEAR(hud_->titleSlide()[0], 40.0f, 0.01f);  // 50 pixels less a fifth
  EXPECT_NEAR(hud_->batchA().positions[0][0], 1416.0f + 40.0f, 0.01f);
  frames(3);
  EXPECT_EQ(hud_->state(), SectorInfoHud::kOpening);
  frames(1);
  EXPECT_EQ(hud_->state(), SectorInfoHud::kShown);
  EXPECT_NEAR(hud_->batchA().positions[0][0], 1416.0f, 0.01f);
  frames(1);
  EXPECT_EQ(hud_->titleColor(), 0xFFFF8780u);
  EXPECT_EQ(hud_->numberColor(), 0xFFFA230Au);
  EXPECT_EQ(drawn(), (std::vector<std::uint32_t>{204, 78, 24}));

  sector({.total = 4, .lit = 0, .rank = 1});
  EXPECT_EQ(hud_->state(), SectorInfoHud::kClosing);
  EXPECT_EQ(hud_->rankEffect().shown, 0);
  EXPECT_EQ(hud_->previousTotal(), 0);
  frames(5);
  EXPECT_EQ(hud_->state(), SectorInfoHud::kHidden);
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_TRUE(drawn().empty());

  // 200113 and 220104 close a shown panel.
  for (std::int32_t code : {200113, 220104}) {
    sector({.total = 2, .lit = 1, .rank = 0});
    frames(6);
    ASSERT_EQ(hud_->state(), SectorInfoHud::kShown) << code;
    post(code);
    EXPECT_EQ(hud_->state(), SectorInfoHud::kClosing) << code;
    frames(5);
    EXPECT_EQ(hud_->state(), SectorInfoHud::kHidden) << code;
  }
}

// Rank 1 -> 2 while shown starts the 1.3333334 s diamond loop at once and
// switches the effect's kind; rank 2 -> 1 resets the timer and hides the
// diamonds.
TEST_F(SectorInfoHudTest, RankTwoPulsesTheDiamondsInALoop) {
  sector({.total = 1, .lit = 1, .rank = 1});
  frames(6);
  ASSERT_EQ(hud_->state(), SectorInfoHud::kShown);
  EXPECT_EQ(alphaOf(hud_->batchC().colors[0]), 0u);

  sector({.total = 1, .lit = 1, .rank = 2});
  EXPECT_EQ(hud_->rankEffect().rankKind(), 2);
  frames(1);  // the loop starts at 0
  EXPECT_FLOAT_EQ(hud_->timer().duration, SectorInfoHud::kDiamondLoopSeconds);
  EXPECT_EQ(hud_->timer().elapsed, 0.0f);
  EXPECT_EQ(alphaOf(hud_->batchC().colors[0]), 180u);
  // Its square turned by 45 degrees: vertex 0 straight above the centre.
  EXPECT_NEAR(hud_->batchC().positions[0][0], 1824.0f, 0.01f);
  EXPECT_NEAR(hud_->batchC().positions[0][1], 610.0f - 28.0f * std::sqrt(2.0f), 0.01f);
  frames(1);
  // Diamond 0 at 1/30 s: red, alpha 180 falling towards 0 over 13/30 s.
  EXPECT_EQ(hud_->batchC().colors[0] & 0xFFFFFFu, 0x0000FFu);
  EXPECT_NEAR(static_cast<float>(alphaOf(hud_->batchC().colors[0])), 180.0f * 12.0f / 13.0f, 1.5f);
  EXPECT_NE(hud_->numberColor(), 0xFFFA230Au);  // the flash runs
  frames(40);
  EXPECT_LT(hud_->timer().elapsed, 1.0f);  // the loop restarted

  sector({.total = 1, .lit = 1, .rank = 1});
  frames(1);
  EXPECT_EQ(hud_->timer().elapsed, 0.0f);
  for (std::uint32_t v = 0; v < SectorInfoHud::BatchC::kVertices; ++v) EXPECT_EQ(hud_->batchC().colors[v], 0u) << v;
  EXPECT_EQ(hud_->numberColor(), 0xFFFA230Au);
  EXPECT_EQ(hud_->batchB().colors[0], 0u);  // no plate glow
}

// Lit markers appear; a total that shrinks sends the markers between the new
// lit count and the old total out once; the next report with the same total
// sends the markers beyond it straight to hidden.
TEST_F(SectorInfoHudTest, MarkersFollowTheLitCountAndTheTotal) {
  sector({.total = 6, .lit = 6});
  frames(30);
  for (std::uint64_t k = 0; k < 6; ++k) EXPECT_EQ(hud_->marker(k).state, SectorMarker::kShown) << k;
  EXPECT_EQ(hud_->marker(6).state, SectorMarker::kHidden);
  // Marker 1 sits one slot (38 pixels) right of marker 0; marker 6 would
  // start the second row.
  EXPECT_NEAR(hud_->batchA().positions[(SectorInfoHud::kMarkQuad + 1) * 6][0] -
                  hud_->batchA().positions[SectorInfoHud::kMarkQuad * 6][0],
              38.0f, 0.01f);
  EXPECT_EQ(alphaOf(hud_->batchA().colors[SectorInfoHud::kMarkQuad * 6]), 255u);

  sector({.total = 3, .lit = 2});
  const std::int32_t expected[] = {2, 2, 3, 3, 3, 3, 0};
  for (std::uint64_t k = 0; k < 7; ++k) EXPECT_EQ(hud_->marker(k).state, expected[k]) << k;
  frames(42);
  for (std::uint64_t k = 2; k < 6; ++k) EXPECT_EQ(hud_->marker(k).state, SectorMarker::kHidden) << k;

  sector({.total = 3, .lit = 3});
  frames(1);
  sector({.total = 3, .lit = 2});
  EXPECT_EQ(hud_->marker(2).state, SectorMarker::kAppearing);  // appearing stays
  frames(30);
  sector({.total = 3, .lit = 2});  // shown again: out
  EXPECT_EQ(hud_->marker(2).state, SectorMarker::kDisappearing);
  EXPECT_EQ(hud_->marker(3).state, SectorMarker::kHidden);
}

// Display mode 0 hides the markers and shows the gauge pieces up to the
// rank; thresholds of 0 give empty bars, values above them full bars.
TEST_F(SectorInfoHudTest, TheGaugeShowsPiecesUpToTheRank) {
  struct Case {
    Sector s;
    int visiblePieces;
    float bar5, bar9;
  };
  const Case cases[] = {
      {{.total = 4, .lit = 1, .rank = 0, .markers = false}, 1, 0.0f, 0.0f},
      {{.total = 4, .lit = 1, .first = 2, .second = 2, .third = 4, .value = 2, .rank = 1, .markers = false}, 5,
       177.0f * 0.5f, 0.0f},
      {{.total = 4, .lit = 1, .first = 1, .second = 1, .third = 1, .value = 99, .rank = 2, .markers = false}, 9,
       177.0f, 96.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.visiblePieces);
    sector(c.s);
    frames(8);
    ASSERT_EQ(hud_->state(), SectorInfoHud::kShown);
    EXPECT_EQ(hud_->gauge().active, 1);
    int visible = 0;
    for (std::int32_t p = 0; p < 9; ++p) {
      if (alphaOf(hud_->batchA().colors[(SectorInfoHud::kGaugeQuad + p) * 6]) == 255u) ++visible;
    }
    EXPECT_EQ(visible, c.visiblePieces);
    EXPECT_NEAR(widthA(SectorInfoHud::kGaugeQuad + 4), c.bar5, 0.01f);
    EXPECT_NEAR(widthA(SectorInfoHud::kGaugeQuad + 8), c.bar9, 0.01f);
    // The bar keeps its left edge.
    EXPECT_NEAR(hud_->batchA().positions[(SectorInfoHud::kGaugeQuad + 4) * 6][0], 1518.0f + 2.0f, 0.01f);
    for (std::uint64_t k = 0; k < 12; ++k) EXPECT_EQ(hud_->marker(k).state, SectorMarker::kHidden) << k;
    EXPECT_EQ(alphaOf(hud_->batchA().colors[SectorInfoHud::kMarkQuad * 6]), 0u);
  }
  sector({.total = 4, .lit = 1, .rank = 2, .markers = true});
  frames(1);
  EXPECT_EQ(hud_->gauge().active, 0);
  EXPECT_EQ(alphaOf(hud_->batchA().colors[SectorInfoHud::kGaugeQuad * 6]), 0u);
}

// The hold messages suppress the rank effect and lift that; 220132 disables
// and enables the panel and its effect; after 5 nothing draws, while the
// messages are still handled.
TEST_F(SectorInfoHudTest, HoldsSwitchesAndTheStopMessage) {
  sector({.total = 1, .lit = 1, .rank = 1});
  frames(6);
  for (std::int32_t code : {1, 100001}) {
    post(code);
    EXPECT_EQ(hud_->rankEffect().suppressed, 1) << code;
    post(code == 1 ? 3 : 100005);
    EXPECT_EQ(hud_->rankEffect().suppressed, 0) << code;
  }
  message::appendData off;
  off.pushBool(false);
  post(220132, off);
  EXPECT_FALSE(hud_->isPanelEnabled());
  EXPECT_EQ(hud_->rankEffect().enabled, 0);
  frames(1);
  EXPECT_EQ(hud_->gauge().active, 0);
  EXPECT_TRUE(drawn().empty());
  post(220132);  // no byte reads 0
  EXPECT_FALSE(hud_->isPanelEnabled());
  message::appendData on;
  on.pushBool(true);
  post(220132, on);
  frames(1);
  EXPECT_EQ(drawn().size(), 3u);

  post(5);
  EXPECT_TRUE(hud_->isStopped());
  EXPECT_EQ(hud_->rankEffect().suppressed, 1);
  EXPECT_TRUE(drawn().empty());
  sector({.total = 1, .lit = 1, .rank = 2});
  EXPECT_EQ(hud_->rank(), 2);
  frames(2);
  EXPECT_TRUE(drawn().empty());
}

}  // namespace
}  // namespace vask::test
