// The character commands: looking the character up by name at every step,
// and placing, turning, scaling and spinning it over the event's time.
#include "game/event/command/event_command_character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_character_test {

using ovn::math::Vector4;

constexpr float kDt = 0.25f;
constexpr float kDeg = 6.2831855f / 360.0f;
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

// A character that keeps what the commands set; names starting "gadget"
// are gadgets (kind 3) facing +x.
class FakeActor final : public EventActor {
public:
  FakeActor(std::int32_t kind, const char* name) : EventActor(kind, name, -1) {}
  bool setup() override { return !busy; }
  bool isValid() const override { return true; }
  void setPosition(const Vector4& p, float) override { position = p; }
  void warpTo(const Vector4& p) override {
    position = p;
    warps.push_back(p);
  }
  void setRotation(const Vector4& r, bool) override { rotation = r; }
  Vector4 getPosition() const override { return position; }
  Vector4 getRotation() const override { return rotation; }
  Vector4 getDirection() const override { return {1.0f, 0.0f, 0.0f, 0.0f}; }
  Vector4 getScale() const override { return scale; }
  void setScale(const Vector4& s) override { scale = s; }
  void setVisible(bool v) override { visible = v; }
  void changeState(std::int32_t id) override { state = id; }
  void playMotion(const char* name) override { motions.emplace_back(name); }
  bool busy = false;
  bool visible = false;
  std::int32_t state = -1;
  Vector4 position{};
  Vector4 rotation{};
  Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  std::vector<Vector4> warps;
  std::vector<std::string> motions;
};

std::vector<std::unique_ptr<FakeActor>> gActors;
std::vector<std::string> gMissing;

EventActorFactory* createFactory() { return reinterpret_cast<EventActorFactory*>(&gActors); }
void destroyFactory(EventActorFactory*) {}
EventActor* findFake(EventActorFactory*, std::int32_t, std::uint32_t nameId, std::int32_t) {
  for (const auto& actor : gActors) {
    if (actor->nameId() == nameId) return actor.get();
  }
  return nullptr;
}
EventActor* createFake(EventActorFactory* factory, std::int32_t kind, const char* name, std::int32_t index,
                       std::int32_t) {
  for (const std::string& missing : gMissing) {
    if (missing == name) return nullptr;
  }
  if (EventActor* found = findFake(factory, kind, ovn::crc32String(name), index)) return found;
  const std::int32_t made = std::string(name).rfind("gadget", 0) == 0 ? 3 : kind;
  gActors.emplace_back(new ("FakeActor") FakeActor(made, name));
  return gActors.back().get();
}

FakeActor* actor(const char* name) {
  return static_cast<FakeActor*>(findFake(nullptr, 0, ovn::crc32String(name), -1));
}

void expectNear(const Vector4& got, const Vector4& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class CharacterCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    side_.createFactory = &createFactory;
    side_.destroyFactory = &destroyFactory;
    side_.create = &createFake;
    side_.find = &findFake;
    setEventActorSide(&side_);
    gActors.clear();
    gMissing.clear();
  }
  void TearDown() override {
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
    gActors.clear();
  }
  // "ev_chara" with body; started and run one frame.
  void play(const std::string& body, const std::string& info = "setCoroutineSeamlessFlag()") {
    addEvent("ev_chara", body, info);
    loadEvents({"ev_chara"});
    ASSERT_TRUE(invoker_->startEvent("ev_chara", 0, false, 0));
    frame(kDt);
  }
  static std::string at(int id, float start = 0.0f, float end = 0.0f) {
    return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + std::to_string(start) + ", " +
           std::to_string(end) + ") ";
  }
  EventCommandBase* command(std::uint32_t i) const { return task("ev_chara") ? task("ev_chara")->commandAt(i) : nullptr; }

  EventActorSide side_;
};

TEST_F(CharacterCommandTest, AMissingCharacterIsReportedAndLeftOutWhileTheEventPlaysOn) {
  gMissing.push_back("ghost");
  play("character_setPosition('ghost', {1, 2, 3}, 0)" + at(1) + "character_setPosition('hero', {4, 5, 6}, 0)" +
       at(2));
  EXPECT_NE(std::string(EventCommandBase::lastErrorLine()).find("Actor [ghost] is not found"), std::string::npos);
  expectNear(actor("hero")->position, {4.0f, 5.0f, 6.0f, 0.0f});
}

TEST_F(CharacterCommandTest, ABusyCharacterHoldsTheEventUntilItIsReady) {
  addEvent("ev_chara", "character_setPosition('hero', {4, 5, 6}, 0)" + at(1));
  loadEvents({"ev_chara"});
  static_cast<FakeActor*>(createFake(nullptr, 14, "hero", -1, 0))->busy = true;
  ASSERT_TRUE(invoker_->startEvent("ev_chara", 0, false, 0));
  for (int i = 0; i < 3; ++i) frame(kDt);
  expectNear(actor("hero")->position, {});
  actor("hero")->busy = false;
  for (int i = 0; i < 3; ++i) frame(kDt);
  expectNear(actor("hero")->position, {4.0f, 5.0f, 6.0f, 0.0f});
}

TEST_F(CharacterCommandTest, VectorsWithANilKeyAreZeroAndNonNumbersReadAsZero) {
  play("character_setPosition('a', {1, 2}, 0)" + at(1) + "character_setPosition('b', {'x', 2, 3}, 0)" + at(2) +
       "character_setPosition('c', {0/0, 1/0, 3}, 0/0)" + at(3));
  expectNear(actor("a")->position, {});
  expectNear(actor("b")->position, {0.0f, 2.0f, 3.0f, 0.0f});
  // Non-finite script numbers count as 0.
  expectNear(actor("c")->position, {0.0f, 0.0f, 3.0f, 0.0f});
}

TEST_F(CharacterCommandTest, ASecondMoveCancelsTheFirstWithoutASnapBack) {
  play("character_setPosition('hero', {8, 0, 0}, 2)" + at(1) + "character_setPosition('hero', {0, 0, 4}, 1)" +
       at(2, 1.0f));
  for (int i = 0; i < 3; ++i) frame(kDt);  // the first moves to x 4 by 1 s
  EXPECT_GT(actor("hero")->position.x, 0.5f);
  for (int i = 0; i < 12; ++i) frame(kDt);
  expectNear(actor("hero")->position, {0.0f, 0.0f, 4.0f, 0.0f});
  for (const Vector4& w : actor("hero")->warps) EXPECT_LT(w.x, 8.0f);
}

TEST_F(CharacterCommandTest, TurningTowardAnAttachedActorTakesTheShorterWayThroughHalfATurn) {
  play("character_setPosRot('hero', {0, 0, 0}, {0, 170, 0})" + at(1) +
       "character_setRotation('hero', {0, -170, 0}, 1, false)" + at(2, 0.5f) +
       "common_attachPosition(0, 'gadget_post', '', '', false) " + kHold);
  // Facing the post at the origin is yaw 0; the asked yaw is -170 degrees.
  actor("hero")->position = {0.0f, 0.0f, -5.0f, 0.0f};
  std::vector<float> yaws;
  for (int i = 0; i < 8; ++i) {
    frame(kDt);
    yaws.push_back(actor("hero")->rotation.y / kDeg);
  }
  // From 170 it turns 20 degrees through 180, never back through 0.
  for (float yaw : yaws) EXPECT_GE(yaw, 169.9f) << yaw;
  EXPECT_NEAR(yaws.back(), 190.0f, 1e-2f);
}

TEST_F(CharacterCommandTest, TurningWithoutAnAttachmentAddsAndRelativeAdds) {
  play("character_setPosRot('hero', {0, 0, 0}, {10, 20, 0})" + at(1) +
       "character_setRotation('hero', {0, 30, 0}, 0, false)" + at(2) +
       "character_setRotation('hero', {5, 0, 0}, 0, true)" + at(3));
  expectNear(actor("hero")->rotation, {15.0f * kDeg, 50.0f * kDeg, 0.0f, 0.0f});
}

TEST_F(CharacterCommandTest, WarpStandsAboveTheGadgetAndSpinNeverCompletes) {
  play("character_worp('hero', 'gadget_door', -1)" + at(1, 0.5f) + "character_spin('top', {0, 50, 0}, false)" +
       at(2));
  actor("gadget_door")->position = {2.0f, 3.0f, 4.0f, 0.0f};
  for (int i = 0; i < 3; ++i) frame(kDt);
  expectNear(actor("hero")->position, {2.0f, 4.0f, 4.0f, 0.0f});
  for (int i = 0; i < 12; ++i) frame(kDt);
  ASSERT_NE(command(1), nullptr);
  EXPECT_NE(command(1)->state_, EventCommandBase::kStateFinalized);
  EXPECT_TRUE(task("ev_chara") && task("ev_chara")->isActive());
  EXPECT_GT(std::fabs(actor("top")->rotation.y), 0.1f);
}

TEST_F(CharacterCommandTest, SkipResetActsOnlyWhenTheEventIsSkipped) {
  const std::string body = "character_setScale('hero', {2, 2, 2}, 4)" + at(1) +
                           "character_skipReset('hero', {7, 0, 0}, {0, 90, 0}, {0, 0, 0}, 'EVT_IDLE1', 7)" + at(2);
  play(body);
  for (int i = 0; i < 24; ++i) frame(kDt);
  expectNear(actor("hero")->scale, {2.0f, 2.0f, 2.0f, 0.0f});
  expectNear(actor("hero")->position, {});
  EXPECT_TRUE(actor("hero")->motions.empty());
}

TEST_F(CharacterCommandTest, ASkipPutsTheCharacterAtItsResetPlace) {
  play("character_setScale('hero', {2, 2, 2}, 4)" + at(1) +
       "character_skipReset('hero', {7, 0, 0}, {0, 90, 0}, {0, 0, 0}, 'EVT_IDLE1', 7)" + at(2) + kHold);
  task("ev_chara")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  expectNear(actor("hero")->scale, {2.0f, 2.0f, 2.0f, 0.0f});
  expectNear(actor("hero")->position, {7.0f, 0.0f, 0.0f, 0.0f});
  expectNear(actor("hero")->rotation, {0.0f, 90.0f * kDeg, 0.0f, 0.0f});
  EXPECT_EQ(actor("hero")->motions, std::vector<std::string>{"EVT_IDLE1"});
}

TEST_F(CharacterCommandTest, ShowingEntersTheEventStateInABlockingEventAndAllPostsTheDrawSwitch) {
  play("character_setVisible('hero', true)" + at(1) + "character_setVisible('ALL', false)" + at(2),
       "setCoroutineNormalFlag()");
  // The stage acknowledges the blocking event's entry.
  const std::int32_t acks[] = {EventInvoker::kCodeActorAckA, EventInvoker::kCodeActorAckB, EventInvoker::kCodeGadgetAck};
  for (std::int32_t code : acks) message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, {});
  for (int i = 0; i < 10 && !actor("hero")->visible; ++i) frame(kDt);
  EXPECT_TRUE(actor("hero")->visible);
  EXPECT_EQ(actor("hero")->state, EventCommandCharacter_SetVisible::kEventState);
  frame(kDt);
  const auto posted = seen(EventCommandCharacter_SetVisible::kDrawAllCode);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].data.bools.size(), 1u);
  EXPECT_EQ(posted[0].data.bools.at(0), 0u);
  EXPECT_FALSE(actor("PLAYER")->visible);
}

}  // namespace event_command_character_test
}  // namespace vask::test
