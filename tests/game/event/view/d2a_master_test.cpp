// The master figure group over its layouts: the positions its effects take
// (mark and normal ranges, the candidates after a taken one, the first
// position once six are taken), the slots' kinds, the modes' states and
// effects (withdrawn and delayed on opening, delayed only on taking the
// selection, pressed, stopped on closing), the plate's end after the
// confirm, and the inert forms (no group layout, an unknown gender).
#include "game/event/view/d2a_master.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/tagged_object.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_tree.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/gender_layout_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace {

constexpr float kMasterFrame = 1.0f / 30.0f;
using Master = D2aMaster;

class D2aMasterTest : public test::DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::RenderManager::create();
    for (std::int32_t gender : {0, 1}) {
      addFile(gender == 0 ? "group_m.d2b" : "group_f.d2b", ovn::test::masterGroupLayout(gender));
      for (const ovn::test::TheaterLayoutFile& file : ovn::test::masterPartLayoutFiles(gender, "")) {
        addFile(file.name.c_str(), file.bytes);
      }
    }
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {301, 302};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) {
      if (file.name.rfind("charapic_", 0) == 0) addFile(file.name.c_str(), file.bytes);
    }
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::selectionLayoutFiles()) {
      if (file.name.rfind("com_", 0) == 0) addFile(file.name.c_str(), file.bytes);
    }
  }
  void TearDown() override {
    ovn::memory::destroyTagged(master_);
    ovn::memory::destroyTagged(group_);
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    DatabaseFixture::TearDown();
  }
  // The group of the gender (none: no layout) and its master, ready.
  void make(std::int32_t gender, bool mark, bool withGroup = true) {
    if (withGroup) {
      group_ = ovn::memory::createTagged<ovn::D2aTask>("group", ovn::memory::getHeap(0), gender == 1 ? "group_f.d2b" : "group_m.d2b", 1);
      for (int n = 0; n < 100 && !isD2aTreeLoaded(group_); ++n) settle();
      ASSERT_TRUE(isD2aTreeLoaded(group_));
    }
    master_ = ovn::memory::createTagged<Master>("master", ovn::memory::getHeap(0), group_, gender, mark);
    for (int n = 0; n < 100 && !master_->isReady(); ++n) settle();
    ASSERT_TRUE(master_->isReady());
  }
  void frame() {
    if (group_) group_->update(kMasterFrame);
    master_->update(kMasterFrame);
  }
  std::int32_t playingEffects() const {
    std::int32_t count = 0;
    for (std::int32_t s = 0; s < Master::kSlotCount; ++s) count += master_->slot(s).button.isPlaying() ? 1 : 0;
    return count;
  }
  // The first r >= 0 draws of the shared generator give, from a seed.
  static std::uint32_t seedDrawing(std::int32_t r, std::int32_t b) {
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
      std::uint32_t state = seed;
      if (ovn::randomRange(&state, 1, b) == r) return seed;
    }
    return 0;
  }

  ovn::D2aTask* group_ = nullptr;
  Master* master_ = nullptr;
};

TEST_F(D2aMasterTest, TheMarkLayoutGivesTheFirstThreeSlotsTheMarkPositionsAndTheOthersSeven) {
  make(0, true);
  const std::vector<bool> press = {false, true, true, false, false, true, true, true, true};
  for (std::int32_t s = 0; s < Master::kSlotCount; ++s) {
    EXPECT_EQ(master_->slot(s).normalPosition, s >= 3) << s;
    EXPECT_EQ(master_->slot(s).button.withPressOption(), press[static_cast<std::size_t>(s)]) << s;
  }
  std::set<std::int32_t> mark, normal;
  for (int n = 0; n < 300; ++n) {
    for (std::int32_t s = 0; s < Master::kSlotCount; ++s) master_->placeSlot(s, -1);
    const std::int32_t s = n % Master::kSlotCount;
    const std::int32_t p = master_->takePosition(s);
    (s < 3 ? mark : normal).insert(p);
    // The effect stands on the position object.
    char name[32];
    std::snprintf(name, sizeof(name), s < 3 ? "n_pos_eff_mark_%02d" : "n_pos_eff_%02d", p);
    EXPECT_EQ(test::objectPos(master_->slot(s).layout, "_root_", 0), test::objectPos(group_, name, 0));
  }
  EXPECT_EQ(mark, (std::set<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(normal, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
  // The group keeps playing and the stand picture's depth is -5.
  EXPECT_EQ(test::objectPos(group_, "charapic_g_stand_ch301_m01_00", 4), Master::kFigureDepth);
}

TEST_F(D2aMasterTest, WithoutTheMarkLayoutAllNineSlotsUseEightNormalPositionsAndTwoArePlain) {
  make(1, false);
  std::set<std::int32_t> normal;
  for (std::int32_t s = 0; s < Master::kSlotCount; ++s) {
    EXPECT_TRUE(master_->slot(s).normalPosition);
    EXPECT_EQ(master_->slot(s).button.withPressOption(), s >= 2) << s;
  }
  for (int n = 0; n < 300; ++n) {
    master_->placeSlot(0, -1);
    normal.insert(master_->takePosition(0));
  }
  EXPECT_EQ(normal, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_NE(master_->figure(), nullptr);
  EXPECT_EQ(master_->figure()->kind(), 302);
  EXPECT_EQ(test::objectPos(group_, "charapic_g_stand_ch302_m01_00", 4), Master::kFigureDepth);
}

TEST_F(D2aMasterTest, ATakenPositionPassesToTheNextFreeOneAndSixTakenCandidatesGiveTheFirst) {
  make(0, false);
  // r = 3: slot 0 stands there itself (a moving slot keeps its place), so
  // the effect goes on to 4.
  ovn::setRandomSeed(seedDrawing(3, 8));
  master_->placeSlot(0, 3);
  EXPECT_EQ(master_->takePosition(0), 4);
  // r = 7 with 7 and 8 taken wraps to 1.
  ovn::setRandomSeed(seedDrawing(7, 8));
  master_->placeSlot(0, -1);
  master_->placeSlot(1, 7);
  master_->placeSlot(2, 8);
  EXPECT_EQ(master_->takePosition(0), 1);
  // r = 3 with 3 to 8 taken: position 1, though 2 is free as well.
  for (std::int32_t s = 1; s <= 6; ++s) master_->placeSlot(s, s + 2);
  master_->placeSlot(0, -1);
  ovn::setRandomSeed(seedDrawing(3, 8));
  EXPECT_EQ(master_->takePosition(0), 1);
}

TEST_F(D2aMasterTest, OpeningWithdrawsEveryEffectAndDelaysTheNextWhileTakingTheSelectionOnlyDelays) {
  make(0, false);
  master_->setMode(0);
  EXPECT_EQ(test::playingState(master_->groupState()), D2aObjMasterGroup::kInSelected);
  EXPECT_EQ(test::playingState(master_->icon()), D2aObjActivePassiveButton::kLoopActive);
  EXPECT_EQ(test::playingState(master_->plate()), D2aObjActivePassiveButton::kLoopActive);
  EXPECT_EQ(test::playingState(master_->sideLight()), 0);
  EXPECT_TRUE(master_->figure()->isPlayingState(7));
  EXPECT_TRUE(master_->figure()->layout()->flags_ & ovn::D2aTask::kFlagDisplay);
  // No normal effect in the first 30 frames, then now and then one.
  for (int n = 0; n < Master::kNormalCooldown; ++n) {
    frame();
    ASSERT_EQ(playingEffects(), 0) << n;
  }
  int n = 0;
  while (playingEffects() == 0 && n++ < 3000) frame();
  ASSERT_EQ(playingEffects(), 1);
  EXPECT_EQ(master_->normalCooldown(), Master::kNormalCooldown - 1);
  // "in" has gone on to "to_active".
  EXPECT_EQ(master_->groupState().state(), D2aObjMasterGroup::kToActive);
  master_->setMode(3);
  EXPECT_EQ(playingEffects(), 1);
  EXPECT_EQ(master_->normalCooldown(), Master::kNormalCooldown);
  master_->setMode(1);
  EXPECT_EQ(playingEffects(), 0);
  for (std::int32_t s = 0; s < Master::kSlotCount; ++s) EXPECT_EQ(master_->slot(s).position, -1);
  EXPECT_EQ(master_->normalCooldown(), Master::kNormalCooldown);
  EXPECT_EQ(test::playingState(master_->icon()), D2aObjActivePassiveButton::kLoopPassive);
  EXPECT_EQ(test::playingState(master_->sideLight()), 3);
  EXPECT_TRUE(master_->figure()->isPlayingState(0));
  // Leaving modes withdraw running effects and start none.
  master_->setMode(3);
  n = 0;
  while (playingEffects() == 0 && n++ < 3000) frame();
  ASSERT_EQ(playingEffects(), 1);
  master_->setMode(2);
  EXPECT_EQ(test::playingState(master_->groupState()), D2aObjMasterGroup::kToPassive);
  for (int k = 0; k < 200; ++k) {
    frame();
    ASSERT_EQ(playingEffects(), 0) << k;
  }
}

TEST_F(D2aMasterTest, ConfirmingPressesTheEffectsOncePerFiveFramesAndEndsThePlate) {
  make(0, false);
  master_->setMode(0);
  frame();
  master_->setMode(6);
  EXPECT_EQ(test::playingState(master_->groupState()), D2aObjMasterGroup::kPress);
  EXPECT_EQ(test::playingState(master_->plate()), D2aObjActivePassiveButton::kPressDown);
  EXPECT_TRUE(master_->figure()->isPlayingState(9));
  EXPECT_FALSE(master_->isPlateFinished());
  // Presses go to the press-type slots (2 to 8) only, one per 5 frames.
  std::vector<int> pressedAt;
  for (int n = 0; n < 40; ++n) {
    const std::int32_t before = playingEffects();
    frame();
    if (playingEffects() > before) pressedAt.push_back(n);
    EXPECT_FALSE(master_->slot(0).button.isPlaying());
    EXPECT_FALSE(master_->slot(1).button.isPlaying());
  }
  ASSERT_GE(pressedAt.size(), 2u);
  EXPECT_EQ(pressedAt[1] - pressedAt[0], Master::kPressCooldown);
  int n = 0;
  while (!master_->isPlateFinished() && n++ < 100) frame();
  EXPECT_TRUE(master_->isPlateFinished());
  EXPECT_TRUE(master_->plate().isPressDone());
  // Mode 7 keeps every animation as it is; mode 8 plays "out" and starts
  // no effect.
  const std::int32_t plateState = master_->plate().state();
  master_->setMode(7);
  EXPECT_EQ(master_->plate().state(), plateState);
  EXPECT_EQ(master_->groupState().state(), D2aObjMasterGroup::kPress);
  master_->setMode(8);
  EXPECT_EQ(test::playingState(master_->groupState()), D2aObjMasterGroup::kOut);
  for (int k = 0; k < 60; ++k) frame();
  EXPECT_EQ(playingEffects(), 0);
  EXPECT_EQ(Master::effectActionOf(8), Master::kNone);
  EXPECT_EQ(Master::effectActionOf(9), Master::kNone);
}

TEST_F(D2aMasterTest, WithoutAGroupTheMasterIsInertAndAnUnknownGenderHasNoFigure) {
  make(0, false, false);
  master_->setMode(0);
  EXPECT_EQ(master_->mode(), 1);
  for (int n = 0; n < 10; ++n) master_->update(kMasterFrame);
  master_->draw();
  EXPECT_TRUE(master_->isPlateFinished());
  ovn::memory::destroyTagged(master_);

  make(2, false);
  EXPECT_EQ(master_->figure(), nullptr);
  EXPECT_EQ(master_->plate().task(), nullptr);
  EXPECT_EQ(master_->icon().task(), nullptr);
  EXPECT_NE(master_->sideLight().task(), nullptr);
  EXPECT_TRUE(master_->isPlateFinished());
  master_->setMode(6);
  EXPECT_EQ(master_->mode(), 6);
  for (int n = 0; n < 10; ++n) frame();
}

}  // namespace
}  // namespace vask
