#pragma once
// Model actors for tests: the small animated body of the resource tests
// ("hero.mdl", joints "Reference", "Hips", "Spine0", "Head"), setup records
// written by the model setup writer, a motion table whose first names are
// "MOT_0001" ... "MOT_0005", and motions that move the "Reference" joint
// (root motion). The actor manager lives under a root task; actors made
// with make() live under the root until the root goes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/database/motion_table.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/support/model_setup_writer.h"
#include "tests/support/motion_writer.h"
#include "tests/support/task_frames.h"

namespace vask::test {

// Motion ids of the table below.
enum : std::int32_t { kMot0001 = 0, kMot0002 = 1, kMot0003 = 2, kMotRoot = 3, kMotRootTurn = 4 };

// A motion of one second (30 frames) moving the root track from the
// origin to (x, y, z).
inline Bytes rootMotion(float x, float y, float z, float seconds = 1.0f) {
  ovn::test::MotionSpec spec;
  spec.duration = seconds;
  const auto frames = static_cast<std::uint16_t>(seconds * 30.0f);
  spec.blocks = {{0, static_cast<std::uint16_t>(frames - 1)}};
  ovn::test::MotionKeyedChannel c;
  c.slot = 0;
  c.blocks = {{{0, {0.0f, 0.0f, 0.0f, 1.0f}}, {frames, {x, y, z, 1.0f}}}};
  spec.keyed[ovn::test::kMotionTranslation] = {c};
  return ovn::test::writeMotion(spec).bytes;
}

// The model actor of the tests: counts its registerStates.
class TestModelActor : public ActorSimpleModel {
public:
  TestModelActor(ovn::TaskBase* parent, const char* name, std::uint32_t modelFlags, const char* path)
      : ActorSimpleModel(parent, name, kCategoryNone, modelFlags, path) {}
  void registerStates() override { ++registered; }
  void setClassBits(std::uint32_t bits) { classBits_ |= bits; }
  using ActorSimpleModel::locators_;
  using ActorSimpleModel::timeScale_;
  int registered = 0;
};

class ModelActorFixture : public AnimatedModelFixture {
protected:
  void SetUp() override {
    AnimatedModelFixture::SetUp();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager_ = ActorManager::createInstance(root_);
    ASSERT_NE(manager_, nullptr);
    ovn::JsonDocument table;
    table.parse(
        "{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_0002\", \"MOT_0003\", \"MOT_ROOT\", \"MOT_ROOT_TURN\"],"
        " \"PARTS_MOTION\": [\"WEP_0001\"]}");
    MotionTable::build(table.root());
    addFile("root.mtb", rootMotion(0.0f, 0.0f, 3.0f));
    ovn::test::ModelSetupSpec hero;
    hero.modelFile = "hero.mdl";
    hero.motions = {{"m0.mtb", "MOT_0001"}, {"m1.mtb", "MOT_0002"}, {"root.mtb", "MOT_ROOT"}};
    hero.radius = 0.5f;
    hero.height = 2.0f;
    addFile("hero.msr", ovn::test::writeModelSetup(hero));
  }
  void TearDown() override {
    destroyActors();
    MotionTable::destroy();
    AnimatedModelFixture::TearDown();
  }

  // The actors and the manager go (before the services they use).
  void destroyActors() {
    if (root_) root_->destroyNow();
    root_ = nullptr;
    EXPECT_EQ(ActorManager::getInstance(), nullptr);
  }

  TestModelActor* make(const char* path = "hero.msr", std::int32_t slots = 1, std::uint32_t modelFlags = 0) {
    auto* actor = new ("TestModelActor") TestModelActor(root_, "MODEL", modelFlags, path);
    actor->createModels(slots, -1);
    return actor;
  }
  // Queries until set up (the loader runs between queries); false when it
  // never ends.
  bool setUp(ActorSimpleModel* actor, std::vector<std::int32_t>* states = nullptr) {
    for (int pass = 0; pass < 2000; ++pass) {
      if (states && (states->empty() || states->back() != actor->getSetupState())) {
        states->push_back(actor->getSetupState());
      }
      if (actor->query()) return true;
      settle();
    }
    return false;
  }
  // Set up, active and present.
  TestModelActor* makeReady(const char* path = "hero.msr", std::int32_t slots = 1) {
    TestModelActor* actor = make(path, slots);
    EXPECT_TRUE(setUp(actor));
    actor->setActive(true);
    return actor;
  }
  // One frame of the actor's phases in the tree's order: execute, the
  // animation pass (its animate), post-execute.
  void frame(ActorSimpleModel* actor, float dt = 1.0f / 30.0f) {
    actor->execute(dt);
    actor->animate(dt);
    actor->postExecute(dt);
  }

  ovn::TaskBase* root_ = nullptr;
  ActorManager* manager_ = nullptr;
};

}  // namespace vask::test
