// The online battle's team gauges without their layout file: open, the
// shown phase once "in" has ended, values refused without a player, and the
// close that empties them and ends the gauge; over their layout, a shown
// gauge that closes plays its "out" to the end and goes.
#include "game/hud/d2a_palad_canon_gauge.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/load/loader.h"
#include "platform/file/file.h"
#include "tests/support/boss_gauge_layout_writer.h"

namespace vask {
namespace {

TEST(D2aPaladCanonGauge, OpensShowsAndClosesAndTakesValuesOnlyWithAPlayer) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  D2aPaladCanonGauge* gauge = D2aPaladCanonGauge::create(&root);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(D2aPaladCanonGauge::create(&root), gauge);
  EXPECT_TRUE(gauge->query());
  EXPECT_TRUE(gauge->isClosed());  // not active yet
  gauge->setValue(0, 0.5f);        // inactive: refused
  EXPECT_EQ(gauge->value(0), 0.0f);
  gauge->open();
  EXPECT_EQ(gauge->gaugePhase(), 1);
  EXPECT_TRUE(gauge->isOpen());
  gauge->execute(0.1f);  // a layout without frames has played its "in"
  EXPECT_EQ(gauge->gaugePhase(), 2);
  gauge->setValue(0, 0.5f);  // no game task, no player: refused
  gauge->setValue(7, 0.5f);
  EXPECT_EQ(gauge->value(0), 0.0f);
  gauge->close(true);
  EXPECT_EQ(gauge->gaugePhase(), 3);
  EXPECT_TRUE(gauge->isClosed());
  gauge->execute(0.1f);
  EXPECT_TRUE(gauge->isClosed());
  EXPECT_FALSE(gauge->isScreenActive());
  root.destroyChildren();
  EXPECT_EQ(D2aPaladCanonGauge::getInstance(), nullptr);
}

TEST(D2aPaladCanonGauge, AShownGaugeThatClosesPlaysItsOutAndGoes) {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  for (const ovn::test::BossGaugeLayoutFile& file : ovn::test::bossGaugeLayoutFiles()) {
    platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
  }
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    D2aPaladCanonGauge* gauge = D2aPaladCanonGauge::create(&root);
    ASSERT_NE(gauge, nullptr);
    bool ready = false;
    for (int i = 0; i < 1000 && !ready; ++i) {
      ovn::Loader::getInstance()->update();
      ready = gauge->query();
    }
    ASSERT_TRUE(ready);
    // The player's team's bar is light cyan, (119, 255, 255) in the
    // layout's 0 to 255 channels: the fill shows over its dark plate.
    const auto* bar = gauge->layout(0)->data().findObjectByHash(ovn::crc32String("t_hp"));
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->varColor.channels[1].evaluate(0.0f), 119.0f, 0.5f);
    EXPECT_NEAR(bar->varColor.channels[2].evaluate(0.0f), 255.0f, 0.5f);
    EXPECT_NEAR(bar->varColor.channels[3].evaluate(0.0f), 255.0f, 0.5f);
    gauge->open();
    constexpr float kDt = 1.0f / 30.0f;
    for (int i = 0; i < 60 && gauge->gaugePhase() == 1; ++i) gauge->execute(kDt);
    ASSERT_EQ(gauge->gaugePhase(), 2);
    // Shown, it stands at its value's frame however long it is shown.
    for (int i = 0; i < 30; ++i) gauge->execute(kDt);
    EXPECT_TRUE(gauge->isScreenActive());
    gauge->close(false);
    for (int i = 0; i < 60 && gauge->isScreenActive(); ++i) gauge->execute(kDt);
    EXPECT_FALSE(gauge->isScreenActive());
    root.destroyChildren();
  }
  ovn::Loader::getInstance()->collect(true);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
}

}  // namespace
}  // namespace vask
