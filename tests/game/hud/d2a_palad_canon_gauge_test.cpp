// The online battle's team gauges without their layout file: open, the
// shown phase once "in" has ended, values refused without a player, and the
// close that empties them and ends the gauge.
#include "game/hud/d2a_palad_canon_gauge.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vask
