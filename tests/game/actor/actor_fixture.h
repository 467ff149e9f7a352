/*
 * Provides test doubles that append one text line to a shared log for each hook that runs, so a
 * test can check which hooks ran and in what order by comparing strings. The state, the
 * controller, the component and the actor hold a reference to the log rather than a copy, so lines
 * from several objects interleave in true call order. The fixture owns that log, builds the root
 * task and the actor manager before each test, and destroys the root afterwards. Actors come from
 * the fixture's factory functions, and tests then steer them through plain public fields.
 */
#pragma once
// Actors for tests: a recording actor whose hooks, states, controller and
// component write what ran into one log, and a fixture with the actor
// manager under a root task (so actors get their self handles), torn down
// with every singleton it made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_component.h"
#include "game/actor/actor_manager.h"
#include "game/actor/state_base.h"
#include "game/chara/control/controller_base.h"

namespace vask::test {

using Log = std::vector<std::string>;

class RecordingState final : public StateBase {
public:
  RecordingState(ActorBase* owner, std::uint32_t id, Log& log) : StateBase(owner, "STATE_TEST", id), log_(log) {}
  void enter(std::int32_t argument) override { write("enter", argument); }
  void exit(std::uint32_t next) override { write("exit", static_cast<std::int32_t>(next)); }
  void control(float) override { write("control"); }
  void update(float) override { write("update"); }
  void draw(float) override { write("draw"); }

private:
  // Zero is left out of the line, so for id 5 enter(3) logs "state5 enter 3" while enter(0) logs
  // just "state5 enter". An exit id above 0x7FFFFFFF prints as a negative number, because exit
  // casts it to a signed value.
  void write(const char* what, std::int32_t value = 0) {
    std::string line = "state" + std::to_string(getId()) + " " + what;
    if (value) line += " " + std::to_string(value);
    log_.push_back(line);
  }
  Log& log_;
};

// Each line carries the kind, for example "controller1 input", so several controllers can share
// one log and still be told apart.
class RecordingController final : public ControllerBase {
public:
  RecordingController(ControllerOwner* owner, std::int32_t kind, Log& log) : ControllerBase(owner, kind), log_(log) {}
  void onUpdate(float) override { log_.push_back("controller" + std::to_string(getKind()) + " input"); }
  void onPausedUpdate(float) override { log_.push_back("controller" + std::to_string(getKind()) + " paused"); }
  void draw(float) const override { log_.push_back("controller" + std::to_string(getKind()) + " draw"); }
  void activate() override { log_.push_back("controller" + std::to_string(getKind()) + " activate"); }
  void deactivate() override { log_.push_back("controller" + std::to_string(getKind()) + " deactivate"); }
  bool isStartingUp() override { return starting; }
  bool starting = false;

private:
  Log& log_;
};

class RecordingComponent final : public ActorComponent {
public:
  explicit RecordingComponent(Log& log) : ActorComponent(2, 0), log_(log) {}
  // Answers from the field without logging, so polling for readiness adds no lines to the log.
  bool isReady() override { return ready; }
  void reset() override { log_.push_back("component reset"); }
  void update(float) override { log_.push_back("component update"); }
  void postUpdate(float) override { log_.push_back("component postUpdate"); }
  void updatePaused(float) override { log_.push_back("component updatePaused"); }
  void postUpdatePaused(float) override { log_.push_back("component postUpdatePaused"); }
  void draw(float) override { log_.push_back("component draw"); }
  void pause() override { log_.push_back("component pause"); }
  void resume() override { log_.push_back("component resume"); }
  bool ready = true;

private:
  Log& log_;
};

// Records every hook of the frame; its class bits, character, net index
// and model are set by the tests.
class RecordingActor : public ActorBase {
public:
  RecordingActor(ovn::TaskBase* parent, const char* name, std::int32_t category, Log& log)
      : ActorBase(parent, name, category), log_(log) {}

  void registerStates() override {}
  // Logs before calling the base, so lines from hooks that the base triggers follow this one.
  void updateTimeScale(float dt) override {
    log_.push_back("updateTimeScale");
    ActorBase::updateTimeScale(dt);
  }
  void preUpdate(float) override { log_.push_back("preUpdate"); }
  void updateBody(float dt) override {
    log_.push_back("updateBody");
    // The change is requested after the log line and before the base body runs. The field is not
    // cleared here, so the request repeats on every update until the test sets it back to 0, which
    // means no change.
    if (bodyChangesState) changeState(bodyChangesState, false, 0);
    ActorBase::updateBody(dt);
  }
  // From here to onStateChanged the base version is not called, so these hooks leave only their
  // log line and none of the base's work happens.
  void updateModel(float) override { log_.push_back("updateModel"); }
  void afterUpdate(float) override { log_.push_back("afterUpdate"); }
  void postUpdate(float) override { log_.push_back("postUpdate"); }
  void updatePaused(float) override { log_.push_back("updatePaused"); }
  void postUpdatePaused(float) override { log_.push_back("postUpdatePaused"); }
  void drawBody(float) override { log_.push_back("drawBody"); }
  void drawDebug(float) override { log_.push_back("drawDebug"); }
  void sendSyncMotion() override { log_.push_back("sendSyncMotion"); }
  void resetModelFlags() override { log_.push_back("resetModelFlags"); }
  void onStateChanged() override { log_.push_back("onStateChanged"); }
  void setPresent(bool on) override {
    log_.push_back(on ? "setPresent 1" : "setPresent 0");
    ActorBase::setPresent(on);
  }
  void setControllable(bool on) override {
    log_.push_back(on ? "setControllable 1" : "setControllable 0");
    ActorBase::setControllable(on);
  }
  // The second argument is dropped from the log, so calls that differ only in it look the same.
  void setModelPhysicsPaused(bool paused, std::int32_t) override {
    log_.push_back(paused ? "setModelPhysicsPaused 1" : "setModelPhysicsPaused 0");
  }
  bool wantsLateUpdate() const override { return late; }
  void lateUpdate(float) override { log_.push_back("lateUpdate"); }
  std::int32_t getNetIndex() const override { return netIndex; }
  AnimatedModel* getModel(std::int32_t) override { return model; }
  CharaStatus* getStatus() override { return status; }

  void setClassBits(std::uint32_t bits) { classBits_ = bits; }
  void setCharaId(std::int32_t id) { charaId_ = id; }
  void setTeam(std::int32_t team) { team_ = team; }
  void setCues(std::int32_t effectSheet, std::int32_t voiceSheet) { setCueSheets(effectSheet, voiceSheet); }
  RecordingState* addRecordingState(std::uint32_t id) {
    auto* state = new ("RecordingState") RecordingState(this, id, log_);
    addState(state);
    return state;
  }

  std::uint32_t bodyChangesState = 0;
  bool late = false;
  std::int32_t netIndex = -1;
  AnimatedModel* model = nullptr;
  // Borrowed like the model: the actor never deletes it, so the test must keep the object alive
  // while the actor can still use it. Null means the actor has no status.
  CharaStatus* status = nullptr;

private:
  Log& log_;
};

// The actor manager under a root task; actors made with make() live under
// the root until the root goes.
class ActorFixture : public ::testing::Test {
protected:
  // A derived fixture that overrides this must call it before making actors, since make() needs
  // the root as parent.
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager_ = ActorManager::createInstance(root_);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the log is still valid for anything that
    // writes to it while the tasks go down.
    root_->destroyNow();
    EXPECT_EQ(ActorManager::getInstance(), nullptr);
  }

  RecordingActor* make(std::int32_t category = ActorBase::kCategoryNone, const char* name = "REC") {
    return new ("RecordingActor") RecordingActor(root_, name, category, log_);
  }
  // Active and controllable, set up, the log cleared.
  RecordingActor* makeReady(std::int32_t category = ActorBase::kCategoryNone, const char* name = "REC") {
    RecordingActor* actor = make(category, name);
    bool ready = false;
    // Setup may take several queries, so it polls up to ten times and stops at the first true.
    for (int query = 0; query < 10 && !ready; ++query) ready = actor->query();
    // A fatal assertion cannot be used in a function that returns a value, so on failure the test
    // is marked failed but carries on with an actor that is not set up.
    EXPECT_TRUE(ready);
    actor->setActive(true);
    // The log is shared, so making a second actor also wipes what the first has logged; make all
    // actors before the step under test.
    log_.clear();
    return actor;
  }

  ovn::TaskBase* root_ = nullptr;
  ActorManager* manager_ = nullptr;
  Log log_;
};

}  // namespace vask::test
