#pragma once
// The player's hero with its command spells: a message system whose posts
// of the spells are recorded, the actor manager, the colour fade task the
// menu needs, the engine pad for the menu keys, the hero's states and its
// pad controller current on pad 0. withStage makes a battle of a set file
// whose area table lists the given areas ({name, side}).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/input/controller.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/reijyu.h"
#include "game/database/stage_set.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/hud/d2a_reiju_menu.h"
#include "game/hud/d2a_reiju_warp.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/stage_set_writer.h"

namespace vask::test {

class ReijyuFixture : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    posted_.clear();
    messages_ = message::MessageSystem::create(&root_);
    ActorManager::createInstance(&root_);
    ovn::ColorFadeTask::create(&root_);
    ovn::Controller::create();
    hero_ = new ("Hero") Hero(&root_, "SPELLS", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    hero_->setActive(true);
    motion_ = new FakeMotionRuntime();
    hero_->setMotionCommand(motion_);
    hero_->registerStates();
    hero_->changeController(CON_PAD);
    hero_->getController()->setPadIndex(0);
    reijyu_ = hero_->getReijyu();
    recorder_ = new message::MessageSubscription(0x200 | 0x800 | 0x1, [this](const message::messageData& m) {
      posted_.push_back({m.code, m.data.intsA.at(0), m.data.intsA.at(1), m.data.intsB.at(0)});
    });
  }
  void TearDown() override {
    delete recorder_;
    root_.destroyChildren();
    ovn::Controller::destroy();
    Set::destroyInstance();
    DatabaseFixture::TearDown();
  }

  // A battle whose set lists the areas ({name, side}); the area ids are
  // the names' ids.
  void withStage(const std::vector<std::pair<std::string, std::int32_t>>& areas) {
    addFile((std::string("resource/common/database/set/") + Set::kEventMapName + ".bin").c_str(),
            ovn::test::writeStageAreaSetFile(Set::kEventMapName, areas));
    Set* set = Set::createInstance();
    ASSERT_TRUE(load(*set));
    ActionPartSequenceParam param;
    param.setName.assignCStr(Set::kEventMapName);
    ActionPartTask::createInstance(&root_, param);
  }
  // Delivers the queued messages.
  void deliver() { messages_->dispatchMain(0.0f); }
  // The menu machine's frames, each followed by the views' (they load
  // no layout here: their waits on the layout end at once).
  void frames(int count, float dt = 1.0f / 30.0f) {
    for (int i = 0; i < count; ++i) {
      reijyu_->update(dt);
      runViews(dt);
    }
  }
  void runViews(float dt) {
    loader_->update();
    for (ovn::TaskBase* view : {static_cast<ovn::TaskBase*>(static_cast<D2aReijuMenu*>(reijyu_->getMenu())),
                                static_cast<ovn::TaskBase*>(static_cast<D2aReijuWarp*>(reijyu_->getWarpView()))}) {
      if (!view) continue;
      if (view->query()) view->execute(dt);
    }
  }
  // Frames until the menu machine is in state, at most 60; false when it
  // never got there.
  bool framesUntil(std::int32_t state) {
    for (int i = 0; i < 60 && reijyu_->getMenuState() != state; ++i) frames(1);
    return reijyu_->getMenuState() == state;
  }
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    input->slot(static_cast<std::int32_t>(input->getCurrentPad())).pressed = bits;
    reijyu_->update(1.0f / 30.0f);
    input->slot(static_cast<std::int32_t>(input->getCurrentPad())).pressed = 0;
  }

  struct Posted {
    std::int32_t code;
    std::int32_t int0;
    std::int32_t int1;
    std::int32_t second0;
  };
  std::vector<Posted> postedOf(std::int32_t code) const {
    std::vector<Posted> out;
    for (const Posted& p : posted_) {
      if (p.code == code) out.push_back(p);
    }
    return out;
  }

  message::MessageSystem* messages_ = nullptr;
  Hero* hero_ = nullptr;
  Reijyu* reijyu_ = nullptr;
  FakeMotionRuntime* motion_ = nullptr;
  message::MessageSubscription* recorder_ = nullptr;
  std::vector<Posted> posted_;
};

}  // namespace vask::test
