#pragma once
// The motion-command player on a model actor for tests: the model actor
// fixture's body and motions ("MOT_0001" is two seconds), a recording actor
// that keeps the effects and sounds the player plays, a player installed as
// its runtime, binary files written by the motion-command file writer and
// loaded through the pool, and the effect manager with an effect file
// ("spark.eff") whose emitters show which effect keys run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/app/motion_command_container.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/command/motion_command_player.h"
#include "game/resource/animated_model.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/motion_command_file_writer.h"

namespace vask::test {

class McomActor : public ActorSimpleModel {
public:
  struct Sound {
    std::int32_t sheet;
    std::string name;  // empty for a cue by id
    std::uint32_t cue;
    bool atPosition;
    std::uint32_t flags;
  };

  explicit McomActor(ovn::TaskBase* parent) : ActorSimpleModel(parent, "MCOM", kCategoryNone, 0, "hero.msr") {}
  void registerStates() override {}
  void setClassBits(std::uint32_t bits) { classBits_ |= bits; }

  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request);
    return 0;
  }
  ovn::sound::SoundHandle playVoice(std::int32_t sheet, const char* name, const ovn::math::Vector4* position, float,
                                    std::uint32_t flags) override {
    sounds.push_back({sheet, name ? name : "", 0, position != nullptr, flags});
    return {};
  }
  ovn::sound::SoundHandle playSound(std::int32_t sheet, std::uint32_t cue, const ovn::math::Vector4* position, float,
                                    std::uint32_t flags) override {
    sounds.push_back({sheet, "", cue, position != nullptr, flags});
    return {};
  }
  void onMotionCommandStart(std::uint32_t id) override { log.push_back("start " + std::to_string(id)); }
  void onMotionCommandEnd(std::uint32_t id) override { log.push_back("end " + std::to_string(id)); }
  void onFootEvent(std::uint32_t eventId, bool soundOnly) override {
    feet.push_back(eventId);
    (void)soundOnly;
  }
  // The model actor's hooks the commands call, as text.
  void startMotionMove(float distance, float duration, float start, bool flag, const ovn::math::Vector4* direction,
                       bool useFrame) override {
    hooks.push_back("arc " + std::to_string(distance) + " " + std::to_string(duration) + " " + std::to_string(start) +
                    " " + std::to_string(flag) + " " + std::to_string(direction != nullptr) + " " +
                    std::to_string(useFrame));
  }
  void startMotionMoveTurned(float distance, float yawOffset, float duration, float start, bool useFrame) override {
    hooks.push_back("arc2 " + std::to_string(distance) + " " + std::to_string(yawOffset) + " " +
                    std::to_string(duration) + " " + std::to_string(start) + " " + std::to_string(useFrame));
  }
  void setPartShown(bool shown, std::int32_t id) override {
    hooks.push_back("shown " + std::to_string(shown) + " " + std::to_string(id));
  }
  void hook254(std::int32_t motion, std::int32_t layer) override {
    hooks.push_back("hook254 " + std::to_string(motion) + " " + std::to_string(layer));
  }
  void setExpression(std::int32_t face, float speed) override {
    hooks.push_back("face " + std::to_string(face) + " " + std::to_string(speed));
  }
  // The model actor's handling, answered from the front of answers while
  // any are left.
  bool onActorEvent(std::int32_t event) override {
    events.push_back(event);
    const bool handled = ActorSimpleModel::onActorEvent(event);
    if (answers.empty()) return handled;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::int32_t getValue78() const override { return variant; }

  std::vector<EffectRequest> effects;
  std::vector<Sound> sounds;
  std::vector<std::string> log;
  std::vector<std::uint32_t> feet;
  std::vector<std::string> hooks;
  std::vector<std::int32_t> events;
  std::vector<bool> answers;
  std::int32_t variant = 0;
};

class MotionCommandPlayerFixture : public ModelActorFixture {
protected:
  static constexpr float kDt = 1.0f / 30.0f;

  void SetUp() override {
    ModelActorFixture::SetUp();
    ovn::MotionCommandPool::create();
    effects_ = ovn::EffectManager::create(256, 1024, 64, false);
    ASSERT_NE(effects_, nullptr);
    addFile("spark.eff", ovn::test::playableEffect().bytes());
    actor_ = new ("McomActor") McomActor(root_);
    actor_->createModels(1, -1);
    ASSERT_TRUE(setUp(actor_));
    actor_->setActive(true);
    player_ = new MotionCommandPlayer(actor_, 0, false, 16);
    actor_->setMotionCommand(player_);
  }
  void TearDown() override {
    spark_.release();
    destroyActors();
    ovn::EffectManager::destroyInstance();
    ovn::MotionCommandPool::destroy();
    ModelActorFixture::TearDown();
  }

  // Loads the file through the pool as the player's container.
  std::uint32_t loadFile(const std::vector<std::uint8_t>& bytes, const char* path = "test.mcb") {
    addFile(path, bytes);
    ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
    const std::uint32_t id = pool->load(path);
    for (int pass = 0; pass < 100 && pool->isLoading(id); ++pass) settle();
    EXPECT_EQ(pool->find(id)->getState(), ovn::MotionCommandContainer::kReady);
    player_->setContainerId(id);
    return id;
  }
  std::uint32_t loadLists(const std::vector<std::pair<std::string, std::vector<ovn::test::McomCommand>>>& lists) {
    return loadFile(ovn::test::writeMotionCommandLists(lists));
  }
  bool play(const char* name) { return player_->playByName(name, 1, false, false); }

  AnimatedModel* model() const { return actor_->getModel(-1); }
  // The layer-0 frame moves to frame, then one step runs.
  void stepAt(float frame) {
    model()->setMotionFrame(0, frame);
    player_->step(kDt);
  }
  std::int32_t firedLines() const {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < player_->debugLog().getLineCount(); ++i) {
      const char* line = player_->debugLog().getLine(i);
      count += line && std::string(line).rfind("[time]", 0) == 0;
    }
    return count;
  }

  // Emitters of the effect file for (actor, key), started at once.
  void startEmitters(std::int32_t key) {
    if (!spark_.data()) {
      spark_.load("spark.eff");
      for (int pass = 0; pass < 100 && spark_.isLoading(); ++pass) settle();
      ASSERT_NE(spark_.data(), nullptr);
    }
    ASSERT_NE(effects_->playEffect(&spark_, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, actor_->effectOwner(),
                                   key, -1, 0, -1),
              0u);
  }
  // Some emitter of (actor, key) still emits.
  bool emitting(std::int32_t key) const {
    for (const ovn::EffectEmitter* e = effects_->emitterSystem().liveEmitters(); e; e = e->next) {
      if (e->owner == actor_->effectOwner() && e->id == key && !e->finished && (e->emitting & 0x7F)) return true;
    }
    return false;
  }
  // A started key: a play request of kind 0 run by postStep.
  void startKey(std::int32_t key) {
    MotionEffectRequest* request = player_->newEffectRequest();
    request->request.key = static_cast<std::uint32_t>(key);
    player_->postStep(kDt);
  }

  ovn::EffectManager* effects_ = nullptr;
  ovn::EffectHandle spark_;
  McomActor* actor_ = nullptr;
  MotionCommandPlayer* player_ = nullptr;
};

}  // namespace vask::test
