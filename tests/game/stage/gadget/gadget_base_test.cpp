// The gadget base's effect lists: comma lists split into names (blanks and
// quotes dropped, empty names between commas), registered with their name
// ids and attached flags, from texts or named parameters of the record.
#include <cstdio>

#include "tests/game/stage/gadget/gadget_fixture.h"

namespace vask::test {
namespace {

TEST(SplitGadgetNameList, SplitsAtCommasDroppingBlanksAndQuotes) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* list;
    Names names;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {" ef_a , \"ef_b\"\t,\r\nef c", {"ef_a", "ef_b", "efc"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},  // the last name only when not empty
      {"a, ", {"a"}},
      {",", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitGadgetNameList(c.list), c.names) << c.list;
  EXPECT_TRUE(splitGadgetNameList(nullptr).empty());
}

using GadgetBaseTest = GadgetFixture;

TEST_F(GadgetBaseTest, EffectsRegisterNonEmptyNamesWithTheirIdsAndAttachedFlags) {
  GadgetGroup* group = manager_->addGroup("AREA_1");
  GadgetData record = gadgetRecord(0, 0);
  GadgetParam param;
  std::snprintf(param.name, sizeof param.name, "%s", "fx_list");
  param.nameId = ovn::crc32String("fx_list");
  param.value = "ef_p1,ef_p2";
  record.params.push(param);
  GadgetBase* gadget = addGadget(group, 1, &record);
  EXPECT_TRUE(gadget->isEffectAttached(ovn::crc32String("ef_a")));  // empty list

  gadget->registerEffects("ef_a,,ef_b", 0);
  gadget->registerEffectsFromParam("fx_list");
  gadget->registerEffectsFromParam("absent");
  gadget->registerEffects("ef_a", 1);  // a second entry: the first one answers
  ASSERT_EQ(gadget->effects_.count(), 5u);
  const char* names[] = {"ef_a", "ef_b", "ef_p1", "ef_p2", "ef_a"};
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(gadget->effects_[i].name.c_str(), names[i]);
    EXPECT_EQ(gadget->effects_[i].nameId, ovn::crc32String(names[i]));
  }
  EXPECT_FALSE(gadget->isEffectAttached(ovn::crc32String("ef_a")));
  EXPECT_TRUE(gadget->isEffectAttached(ovn::crc32String("ef_p1")));
  EXPECT_TRUE(gadget->isEffectAttached(ovn::crc32String("other")));
  EXPECT_STREQ(gadget->getParamText("fx_list"), "ef_p1,ef_p2");
  EXPECT_EQ(gadget->getParamInt("absent"), 0);

  GadgetBase* bare = addGadget(group, 1);
  bare->registerEffectsFromParam("fx_list");  // no record: nothing
  EXPECT_EQ(bare->effects_.count(), 0u);
  EXPECT_STREQ(bare->getParamText("fx_list"), "");
  EXPECT_EQ(bare->getParamFloat("fx_list"), 0.0f);
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

TEST_F(GadgetBaseTest, TheFadeTimerOvershootsOnceThenHoldsAndTheAlphaFollowsIt) {
  GadgetBase* gadget = addGadget(manager_->addGroup("AREA_1"), 1);
  EXPECT_EQ(gadget->alpha_, 1.0f);
  EXPECT_EQ(gadget->fadeDrawKey(), 0.0f);
  const float growing[] = {0.1f, 0.2f, 0.3f, 0.25f, 0.25f};
  for (float timer : growing) {
    gadget->stepFade(0.1f, true);
    EXPECT_NEAR(gadget->fadeTimer_, timer, 1e-6f);
    EXPECT_EQ(gadget->fadeDrawKey(), GadgetBase::kFadeDrawKey);
  }
  EXPECT_NEAR(gadget->alpha_, 0.25f, 1e-6f);
  const float shrinking[] = {0.15f, 0.05f, -0.05f, 0.0f};
  for (float timer : shrinking) {
    gadget->stepFade(0.1f, false);
    EXPECT_NEAR(gadget->fadeTimer_, timer, 1e-6f);
  }
  EXPECT_EQ(gadget->alpha_, 1.0f);  // clamped
  EXPECT_EQ(gadget->fadeDrawKey(), 0.0f);
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

TEST_F(GadgetBaseTest, ActorNamesJoinReversedCutPartsOfGroupNameCounterAndDataId) {
  GadgetGroup* group = manager_->addGroup("ABCDEFGHIJKLMNOPQRST");  // 20 characters
  GadgetBase* first = addGadget(group, 42);
  first->setGadgetName("WARP");
  EXPECT_STREQ(first->getGadgetName(), "WARP");
  EXPECT_EQ(first->gadgetData_, nullptr);      // no database
  const std::string prefix = "MLKJIHGFEDCBA";  // first 13, reversed
  EXPECT_STREQ(first->getName(), (prefix + "PRAW" + "0" + "24").c_str());
  GadgetBase* second = addGadget(group, 42);
  second->setGadgetName("WARP");
  EXPECT_STREQ(second->getName(), (prefix + "PRAW" + "1" + "24").c_str());
  // A long gadget name takes the 5 characters left of 18; the counter and
  // the data id share what is left of 21 and 31.
  GadgetBase* longName = addGadget(group, 1234567890);
  longName->setGadgetName("0123456789");
  EXPECT_STREQ(longName->getName(), (prefix + "43210" + "0" + "0987654321").c_str());

  auto* orphan = new ("Gadget") GadgetBase(root_, "o", ActorBase::kCategoryGadget, 12345, 7);
  orphan->setGadgetName("SW");
  EXPECT_STREQ(orphan->getName(), "PUORG_ONWS07");
  EXPECT_EQ(orphan->getGroup(), nullptr);
}

}  // namespace
}  // namespace vask::test
