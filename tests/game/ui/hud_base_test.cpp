/*
 * Checks how a HUD element's flags combine into its visibility and how the event gate is asked. A
 * small derived element can clear each of the base's three bytes alone and notes in told_ what
 * setVisible was last given. isVisible needs all three bytes set, while the manager's hide and
 * show also switch drawing. The gate is set on the class and not on one element, so the test that
 * installs it must also remove it.
 */
#include "game/ui/hud_base.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

class Element final : public HudBase {
public:
  explicit Element(ovn::TaskBase* parent) : HudBase(parent, "Element", 0x4, 0, 0) {}
  void setVisible(bool visible) override { told_ = visible ? 1 : 0; }
  void clear(int which) {
    std::uint8_t* bytes[] = {&visible_, &shown_, &enabled_};
    *bytes[which] = 0;
  }
  int told_ = -1;
};

TEST(HudBase, ANewElementIsVisibleDrawsTakesChannelOneAndIsTheParentsLastChild) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ovn::TaskBase first(&root, "first", 0, 0);
  Element element(&root);
  EXPECT_EQ(first.nextSibling(), &element);
  EXPECT_TRUE(element.isVisible());
  EXPECT_TRUE(element.isDrawEnabled());
  EXPECT_FALSE(element.isHiddenByManager());
  EXPECT_EQ(element.timeChannel(), 1u);
  EXPECT_EQ(element.kind(), 0x4u);
  // The base's ready step changes nothing.
  EXPECT_TRUE(element.isReady());
  EXPECT_TRUE(element.isVisible());
  EXPECT_EQ(element.told_, -1);
}

TEST(HudBase, ClearingAnyOfTheThreeBytesHidesTheElement) {
  for (int which = 0; which < 3; ++which) {
    Element element(nullptr);
    element.clear(which);
    EXPECT_FALSE(element.isVisible()) << which;
  }
}

TEST(HudBase, TheManagersHideTakesOnlyOnceAndShowUndoesIt) {
  Element element(nullptr);
  element.hide();
  EXPECT_FALSE(element.getShown());
  EXPECT_FALSE(element.isDrawEnabled());
  EXPECT_TRUE(element.isHiddenByManager());
  element.hide();
  element.show();
  EXPECT_TRUE(element.isVisible());
  EXPECT_TRUE(element.isDrawEnabled());
  EXPECT_FALSE(element.isHiddenByManager());
  // applyVisible stores the flag and also passes it to setVisible, so told_ goes from its initial
  // -1 to 0.
  element.applyVisible(false);
  EXPECT_FALSE(element.getVisible());
  EXPECT_EQ(element.told_, 0);
  element.disable();
  element.applyVisible(true);
  EXPECT_FALSE(element.isVisible());  // enabled_ stays cleared
}

bool closedGate() { return false; }

TEST(HudBase, TheEventGateDecidesOnlyOnceInstalled) {
  Element element(nullptr);
  EXPECT_TRUE(element.isAllowedByEvent());
  HudBase::setEventGate(&closedGate);
  EXPECT_FALSE(element.isAllowedByEvent());
  HudBase::setEventGate(nullptr);
  EXPECT_TRUE(element.isAllowedByEvent());
}

}  // namespace
}  // namespace vask
