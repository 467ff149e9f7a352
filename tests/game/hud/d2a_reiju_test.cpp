// The command-spell HUD over its layouts and the real loader: the tags an
// opening shows, the use half a second after playUse (not counted while
// hidden), a use asked for before the effect has loaded, and the close.

#include "game/hud/d2a_reiju.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/support/effect_package_files.h"
#include "tests/support/reiju_layout_writer.h"

namespace vask {
namespace {

class D2aReijuTest : public testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    for (const auto& [name, bytes] : ovn::test::writeReijuHudLayouts()) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    }
    ovn::test::addPackageFile(D2aReiju::kEffectFile, ovn::test::EfpPackageWriter{});
  }
  void TearDown() override {
    root_->destroyNow();
    EXPECT_EQ(D2aReiju::getInstance(), nullptr);
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  D2aReiju* make() {
    D2aReiju* hud = D2aReiju::createInstance(root_);
    for (int pass = 0; pass < 200 && !hud->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_EQ(hud->layout()->state(), ovn::D2aTask::kStateReady);
    return hud;
  }

  ovn::TaskBase* root_ = nullptr;
};

TEST_F(D2aReijuTest, OneInstanceMadeOnlyWithAParent) {
  EXPECT_EQ(D2aReiju::createInstance(nullptr), nullptr);
  D2aReiju* hud = D2aReiju::createInstance(root_);
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(D2aReiju::createInstance(nullptr), hud);
  hud->destroyNow();
  EXPECT_EQ(D2aReiju::getInstance(), nullptr);
}

TEST_F(D2aReijuTest, AnOpeningShowsTheFreshStrokesLastAndRefusesCountsOutsideZeroToThree) {
  struct Case {
    std::int32_t n;
    bool visible;
    std::int32_t tags[3];
  };
  const Case cases[] = {
      {3, true, {0, 0, 0}}, {0, true, {2, 2, 2}}, {1, true, {2, 2, 0}}, {4, false, {-1, -1, -1}}, {-1, false, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    D2aReiju* hud = make();
    hud->open(c.n);
    EXPECT_EQ(hud->visible(), c.visible);
    for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(hud->tag(i).state(), c.tags[i]) << "tag " << i;
    hud->destroyNow();
  }
}

TEST_F(D2aReijuTest, TheUseStartsHalfASecondAfterPlayUseAndCountsOnlyWhileShown) {
  D2aReiju* hud = make();
  hud->open(2);
  for (int i = 0; i < 30 && !hud->isOpen(); ++i) hud->execute(0.25f);
  EXPECT_TRUE(hud->isOpen());
  hud->playUse(1);
  EXPECT_EQ(hud->step(), 1);
  hud->execute(0.25f);
  EXPECT_NE(hud->tag(1).state(), D2aObjReijuTag::kUse);
  hud->execute(0.25f);  // 0.5 s: equality counts
  EXPECT_EQ(hud->tag(1).state(), D2aObjReijuTag::kUse);
  EXPECT_FALSE(hud->isUseFinished());
  for (int i = 0; i < 100 && !hud->isIdle(); ++i) hud->execute(1.0f / 30.0f);
  EXPECT_TRUE(hud->isIdle());
  EXPECT_TRUE(hud->isUseFinished());
  EXPECT_EQ(hud->tag(1).state(), D2aObjReijuTag::kAfter);

  // Hidden, the timer stands still; an opening ends the pending use.
  hud->setVisible(false);
  hud->playUse(2);
  for (int i = 0; i < 10; ++i) hud->execute(0.25f);
  EXPECT_EQ(hud->useTimer(), 0.0f);
  EXPECT_EQ(hud->step(), 1);
  hud->open(1);
  EXPECT_TRUE(hud->isIdle());
  hud->execute(0.5f);
  EXPECT_EQ(hud->tag(2).state(), D2aObjReijuTag::kBefore);

  // The close plays out; the HUD stays shown until it is hidden.
  hud->close();
  EXPECT_FALSE(hud->isOpen());
  for (int i = 0; i < 100 && !hud->isClosed(); ++i) hud->execute(1.0f / 30.0f);
  EXPECT_TRUE(hud->isClosed());
  EXPECT_TRUE(hud->visible());
}

TEST_F(D2aReijuTest, AUseBeforeTheEffectHasLoadedDoesNothing) {
  D2aReiju* hud = D2aReiju::createInstance(root_);  // nothing loaded yet
  hud->open(3);
  hud->playUse(0);
  EXPECT_EQ(hud->step(), 4);
  // Without the package at all the use never plays.
  platform::file::clearMemoryFiles();
  hud->destroyNow();
  hud = D2aReiju::createInstance(root_);
  for (int pass = 0; pass < 200 && !hud->query(); ++pass) ovn::Loader::getInstance()->update();
  hud->open(3);
  hud->playUse(0);
  EXPECT_EQ(hud->step(), 4);
  for (int i = 0; i < 10; ++i) hud->execute(0.25f);
  EXPECT_TRUE(hud->isUseFinished());
}

}  // namespace
}  // namespace vask
