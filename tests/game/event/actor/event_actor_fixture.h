#pragma once
// What the event actor tests share: the actor manager with the model
// actors of the actor tests (tests/game/actor/model_actor_fixture.h), the
// error list, and characters of any category, class and character id.

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "game/actor/actor_simple_model.h"
#include "tests/game/actor/model_actor_fixture.h"

namespace vask::test {

inline constexpr float kFrame = 1.0f / 30.0f;

// A model actor (class bit 0x400) of a category, with further class bits
// and a character id.
class TestChara : public ActorSimpleModel {
public:
  TestChara(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t classBits,
            std::int32_t charaId, const char* path)
      : ActorSimpleModel(parent, name, category, 0, path) {
    classBits_ |= classBits;
    charaId_ = charaId;
  }
  void registerStates() override {}
};

class EventActorFixture : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    ovn::ErrorMessage::create();
  }
  void TearDown() override {
    destroyActors();
    ovn::ErrorMessage::destroy();
    ModelActorFixture::TearDown();
  }
  std::uint64_t noticeCount() const {
    return ovn::ErrorMessage::instance_ ? ovn::ErrorMessage::instance_->count() : 0;
  }
  // Not set up: its model loads when the test asks (setUp).
  TestChara* makeChara(const char* name, std::int32_t category, std::uint32_t classBits, std::int32_t charaId = 40,
                       const char* path = "hero.msr") {
    auto* chara = new ("TestChara") TestChara(root_, name, category, classBits, charaId, path);
    chara->createModels(1, -1);
    return chara;
  }
};

}  // namespace vask::test
