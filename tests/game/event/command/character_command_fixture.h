#pragma once
// What the character command tests share: a stand-in character that keeps
// what the commands ask of it, a factory over the stand-ins, and an event
// manager whose character configuration walks character 1 at 2 units a
// second with "EVT_WALK_CFG".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/service/event_config_file.h"
#include "platform/file/file.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/event_config_writer.h"

namespace vask::test::character_fixture {

using ovn::math::Vector4;

// A quarter is exact in binary, so frame times add up without rounding: four frames make exactly
// one second.
inline constexpr float kDt = 0.25f;
// Radians per degree, about 0.0174533; 90 * kDeg is a quarter turn.
inline constexpr float kDeg = 6.2831855f / 360.0f;
// Appended to a body, it keeps the event running for 5 s, or 20 frames of kDt. The leading space
// separates it from the call before it.
inline const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";
inline constexpr const char* kConfigWalk = "EVT_WALK_CFG";

// A character that keeps what the commands set; names starting "gadget"
// are gadgets (kind 3) facing +x, "camera" the event camera (kind 6).
// Motion commands it knows play until finish() is called; those ending in
// "_LOOP" never end by themselves.
class FakeActor final : public EventActor {
public:
  // The base gets index -1 whatever index was requested; the requested one is kept only in
  // gRegistrations.
  FakeActor(std::int32_t kind, const char* name) : EventActor(kind, name, -1) {}
  // A test sets busy to make setup report not ready, and clears it to let the actor through.
  bool setup() override { return !busy; }
  bool isValid() const override { return true; }
  void setPosition(const Vector4& p, float) override { position = p; }
  void warpTo(const Vector4& p) override {
    // Stores the position as setPosition does, but also logs it, so a test can tell a jump from a
    // move.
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
  // eventFloatDamage and deadStart write the same field (47 and 50), so it holds whichever of the
  // three came last.
  void changeState(std::int32_t id) override { state = id; }
  std::int32_t getCharaId() const override { return charaId; }
  std::int32_t getModelPattern() const override { return 0; }
  // ---- Motions ----
  void playMotion(const char* name) override {
    motions.emplace_back(name);
    current = name;
  }
  void playIdleMotion() override {
    // Counts the call even when the stay motion is already current; motions grows only when the
    // motion really changes.
    ++idleReturns;
    if (current != stay) playMotion(stay.c_str());
  }
  // rfind with position 0 tests for a prefix: "MISSING_WALK" is unknown, "WALK_MISSING" is known.
  bool hasMotionCommand(const char* name) const override { return std::string(name).rfind("MISSING", 0) != 0; }
  // playMotion does not reset finished, so once a test sets it, later motions also count as ended
  // until the test clears it.
  bool isMotionPlaying(const char* name) const override { return current == name && !finished; }
  void setMotionSpeed(std::int32_t layer, float rate) override {
    if (layer == 0) layer0Speed = rate;
  }
  void setStayMotion(const char* name) override { stay = name; }
  const char* stayMotionName() const override { return stay.c_str(); }
  const char* currentMotionName() const override { return current.c_str(); }
  void changeFace(std::int32_t f) override { face = f; }
  void playAdditionalMotion(const char* name, float, std::int32_t slot) override {
    // Slot -1 takes the first free of the layers 3 to 6.
    std::int32_t layer = slot >= 0 && slot < 4 ? 3 + slot : -1;
    // Slots 0 to 3 name layers 3 to 6 directly and skip this loop. With -1, if layers 3 and 4 are
    // taken, the name goes to layer 5; with all four taken, or with another slot number, it is
    // dropped.
    for (std::int32_t l = 3; slot == -1 && l <= 6 && layer < 0; ++l) {
      if (layers[l].empty()) layer = l;
    }
    if (layer >= 0) layers[layer] = name;
  }
  void stopAdditionalMotion(std::int32_t slot) override {
    for (std::int32_t l = 3; l <= 6; ++l) {
      // Slot -1 empties all four layers; slot 2 empties layer 5 alone.
      if (slot == -1 || l == 3 + slot) layers[l].clear();
    }
  }
  void setCircleWalk(const Vector4& c, const Vector4& s, float rate, float speedScale) override {
    circleCentre = c;
    circleStart = s;
    circleRate = rate;
    circleSpeed = speedScale;
  }
  void startCircleWalk(const char* motion) override { playMotion(motion); }
  // ---- Gaze ----
  void sightControlOn(float blend, const EventActor* target, const char* node, const Vector4& offset,
                      std::int32_t mode) override {
    // The base version runs as well, so the log is added to its behaviour and does not replace it.
    // A null target is logged with an empty name, but node must not be null because it is joined
    // to a string.
    EventActor::sightControlOn(blend, target, node, offset, mode);
    sight.push_back("on " + std::string(target ? target->name().c_str() : "") + " [" + node + "]");
    sightOffset = offset;
  }
  void sightControlOff(float blend) override {
    EventActor::sightControlOff(blend);
    sight.push_back("off");
  }
  void setSightJoint(std::int32_t mode) override { sightJoint = mode; }
  void eyeAimControlOn(float, const EventActor* target, const char*, const Vector4&, std::int32_t) override {
    // A null target or a kind 6 actor leaves the previous name in place.
    if (target && target->kind() != 6) eyeTarget = target->name().c_str();
  }
  // ---- Body ----
  void setWeaponVisible(const char* name, bool v) override { weapons.push_back(std::string(name) + (v ? "+" : "-")); }
  void setWeaponVisibleByIndex(std::int32_t i, bool v, bool part) override {
    weapons.push_back((part ? "part" : "weapon") + std::to_string(i) + (v ? "+" : "-"));
  }
  void setModelType(std::int32_t t) override { modelType = t; }
  // The three leading values start at -1, which shows that no fade was asked for; the fourth is
  // unused.
  void setTransparency(float time, float start, float end) override { fade = {time, start, end, 0.0f}; }
  void resetPhysics() override { ++physicsResets; }
  void disablePhysics(bool off) override { physicsOff = off; }
  void setGravity(bool on) override { gravity = on; }
  void setEnableCollision(bool on) override { collision = on; }
  // ---- Status ----
  void setInvincible(bool on) override { invincible = on; }
  void setControllerMode(std::int32_t mode) override { controller = mode; }
  void generalFunction(std::int32_t n) override { functions.push_back(n); }
  void eventFloatDamage(const Vector4& source, float up, float back, float g) override {
    floatSource = source;
    floatSpeeds = {up, back, g, 0.0f};
    state = 47;
  }
  void deadStart() override { state = 50; }
  void setCampColor(bool enemy) override { camp = enemy ? 1 : 0; }
  void resetMovement() override { ++settles; }
  void cancelBlend() override { ++blendCancels; }

  bool busy = false;
  bool visible = false;
  bool finished = false;
  std::int32_t state = -1;
  std::int32_t charaId = 1;
  Vector4 position{};
  Vector4 rotation{};
  Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  std::vector<Vector4> warps;
  std::vector<std::string> motions;
  std::string current;
  // Not empty from the start, so the first playIdleMotion differs from the empty current motion
  // and is logged.
  std::string stay = "EVT_IDLE1";
  int idleReturns = 0;
  float layer0Speed = 1.0f;
  std::int32_t face = -1;
  // Indexed by layer number, hence seven entries for a highest layer of 6; the additional motions
  // use 3 to 6.
  std::string layers[7];
  Vector4 circleCentre{};
  Vector4 circleStart{};
  float circleRate = 0.0f;
  float circleSpeed = 0.0f;
  std::vector<std::string> sight;
  Vector4 sightOffset{};
  std::int32_t sightJoint = -1;
  std::string eyeTarget;
  std::vector<std::string> weapons;
  std::int32_t modelType = -1;
  Vector4 fade{-1.0f, -1.0f, -1.0f, 0.0f};
  int physicsResets = 0;
  bool physicsOff = false;
  bool gravity = true;
  bool collision = true;
  bool invincible = false;
  std::int32_t controller = -1;
  std::vector<std::int32_t> functions;
  Vector4 floatSource{};
  Vector4 floatSpeeds{};
  std::int32_t camp = -1;
  int settles = 0;
  int blendCancels = 0;
};

// The arguments of one createFake call as requested, kept even when the call was refused or
// returned an existing actor.
struct Registration {
  std::int32_t kind;
  std::string name;
  std::int32_t index;
  std::int32_t value;
};

// Held by pointer, so an actor's address stays valid while the list grows.
inline std::vector<std::unique_ptr<FakeActor>> gActors;
inline std::vector<std::string> gMissing;
inline std::vector<Registration> gRegistrations;

// Only a non-null token for the table: the functions here never look through it. The actors belong
// to gActors, so destroyFactory has nothing to free.
inline EventActorFactory* createFactory() { return reinterpret_cast<EventActorFactory*>(&gActors); }
inline void destroyFactory(EventActorFactory*) {}
// Matches by name id alone. Kind and index are ignored, so one name gives the same actor for
// different kinds.
inline EventActor* findFake(EventActorFactory*, std::int32_t, std::uint32_t nameId, std::int32_t) {
  for (const auto& actor : gActors) {
    if (actor->nameId() == nameId) return actor.get();
  }
  return nullptr;
}
inline EventActor* createFake(EventActorFactory* factory, std::int32_t kind, const char* name, std::int32_t index,
                              std::int32_t value) {
  gRegistrations.push_back({kind, name, index, value});
  for (const std::string& missing : gMissing) {
    if (missing == name) return nullptr;
  }
  if (EventActor* found = findFake(factory, kind, ovn::crc32String(name), index)) return found;
  std::int32_t made = kind;
  // The name's prefix overrides the requested kind: a request of kind 1 for "gadget_door" makes a
  // kind 3 actor, while its Registration still says 1.
  if (std::string(name).rfind("gadget", 0) == 0) made = 3;
  if (std::string(name).rfind("camera", 0) == 0) made = 6;
  gActors.emplace_back(new ("FakeActor") FakeActor(made, name));
  return gActors.back().get();
}

// The shared event camera of a test that asks for one.
inline std::unique_ptr<FakeActor> gCamera;
inline EventActor* createCamera() {
  // Kept apart from gActors, so clearing that list does not destroy it and actor("CAMERA") does
  // not find it. A second call destroys the earlier camera.
  gCamera.reset(new ("FakeActor") FakeActor(6, "CAMERA"));
  return gCamera.get();
}
inline void destroyCamera(EventActor*) { gCamera.reset(); }

inline FakeActor* actor(const char* name) {
  // The downcast holds because gActors contains FakeActors only; the result is null for a name not
  // yet made.
  return static_cast<FakeActor*>(findFake(nullptr, 0, ovn::crc32String(name), -1));
}

// w is not compared.
inline void expectNear(const Vector4& got, const Vector4& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class CharacterCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    // The event manager reads its character configuration as it is made.
    ovn::test::EventCharacterRow walker;
    walker.charaId = 1;
    // At kDt this is 0.5 units a frame.
    walker.walkStep = 2.0f;
    walker.walkMotionCommand = kConfigWalk;
    const std::vector<std::uint8_t> config = ovn::test::eventCharacterConfigFile({walker});
    const std::string path = std::string(EventConfigFile::kFolder) + "/" + EventConfigCharacterList::kFileName;
    platform::file::addMemoryFile(path.c_str(), config.data(), config.size());
    side_.createFactory = &createFactory;
    side_.destroyFactory = &destroyFactory;
    side_.create = &createFake;
    side_.find = &findFake;
    if (withCamera_) {
      // The invoker takes its camera as it is made.
      side_.createCamera = &createCamera;
      side_.destroyCamera = &destroyCamera;
      setEventActorSide(&side_);
    }
    EventRuntimeTest::SetUp();
    // Without a camera the table is set only now, after the runtime exists; with one, this repeats
    // the pointer set before.
    setEventActorSide(&side_);
    gActors.clear();
    gMissing.clear();
    gRegistrations.clear();
  }
  void TearDown() override {
    // The runtime goes first, while the table and the actors it may still hold exist.
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
    gActors.clear();
  }
  // "ev_chara" with body; started and run one frame.
  void play(const std::string& body, const std::string& info = "setCoroutineSeamlessFlag()") {
    addEvent("ev_chara", body, info);
    loadEvents({"ev_chara"});
    // A failed ASSERT leaves play() only; the calling test goes on.
    ASSERT_TRUE(invoker_->startEvent("ev_chara", 0, false, 0));
    frame(kDt);
  }
  static std::string at(int id, float start = 0.0f, float end = 0.0f) {
    // to_string writes six decimals, so at(0, 1.5f) gives "(0, 1.500000, 0.000000)". The spaces
    // around the call let bodies be joined with +.
    return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + std::to_string(start) + ", " +
           std::to_string(end) + ") ";
  }
  EventCommandBase* command(std::uint32_t i) const {
    // Null once the event is gone, so a test checks it before use.
    return task("ev_chara") ? task("ev_chara")->commandAt(i) : nullptr;
  }
  bool running() const { return task("ev_chara") && task("ev_chara")->isActive(); }
  static std::string lastError() { return EventCommandBase::lastErrorLine(); }

  // Set by a test's constructor: the invoker holds a stand-in camera.
  bool withCamera_ = false;
  // The table is registered by address, so it is a member that outlives the runtime, and TearDown
  // unregisters it.
  EventActorSide side_;
};

}  // namespace vask::test::character_fixture
