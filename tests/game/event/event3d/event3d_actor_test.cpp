// The 3D cut scene's actor base and factory: which class and kind a
// sequence's kind word makes, which sequences share an actor, the scene's
// lighting capture and restore, and the pause of the model's layers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/event/actor/event3d_game_services.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_actor_d2a.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_actor_game_object.h"
#include "game/event/event3d/event3d_actor_shibl.h"
#include "game/event/event3d/event3d_actor_single.h"
#include "game/event/event3d/event3d_model.h"
#include "game/event/event3d/event3d_services.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// An actor over a model of its own that records what the base calls.
class Event3dActorTestModelActor : public Event3dActor {
public:
  Event3dActorTestModelActor() : Event3dActor(nullptr, kKindOther), model_(AnimatedModel::kFlagNoDebugItems) {}

  // Both getters hand out the address of the member, so whatever the base writes to its model can
  // be read back through model_, and the pointer is good only as long as the actor lives.
  AnimatedModel* getModel() override { return &model_; }
  const AnimatedModel* getModelConst() const override { return &model_; }
  // The call is logged as well as stored, because the scene tests check where the hide falls
  // relative to takeOver and giveBack, which the flag alone could not show.
  void setVisible(bool visible) override {
    visible_ = visible;
    calls.push_back(visible ? "show" : "hide");
  }
  bool isVisible() const override { return visible_; }
  Vector4 getPosition() const override { return position_; }
  // Position is stored without a log entry, so moving the actor never disturbs the exact
  // comparisons some tests make on calls.
  void setPosition(const Vector4& p) override { position_ = p; }
  void takeOver() override { calls.push_back("takeOver"); }
  void giveBack() override { calls.push_back("giveBack"); }
  void setFacialFlag1(bool on) override { calls.push_back(on ? "facial1 on" : "facial1 off"); }
  void setFacialFlag2(bool on) override { calls.push_back(on ? "facial2 on" : "facial2 off"); }
  // Only the layer, the name and the two switches reach the log, for example "play 0 idle_wait
  // loop force"; the float arguments are dropped and so stay unchecked. The name must not be null,
  // as it is appended to a std::string.
  void playMotion(std::int32_t layer, float, const char* name, float, float, float, float, bool loop,
                  bool force) override {
    calls.push_back("play " + std::to_string(layer) + " " + name + (loop ? " loop" : "") + (force ? " force" : ""));
  }

  AnimatedModel model_;
  std::vector<std::string> calls;
  // Starts shown, so the hide at scene start is a real change that a test can see.
  bool visible_ = true;
  Vector4 position_{};
};

// Compares exactly, without a tolerance. That suits values that are stored and read back
// unchanged; a value that went through arithmetic may need EXPECT_FLOAT_EQ instead.
bool event3dActorTestVecEq(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

TEST(Event3dActorFactory, KindWordsMakeTheirClassAndKind) {
  struct Case {
    const char* word;
    const char* target;
    std::int32_t kind;
  };
  // The gadget words turn into a model only when the target ends in a lower-case ".mdl":
  // "door.MDL" and "door.mdlx" both stay gadgets. Kind words and the two telop targets are
  // case-sensitive too, so "player" falls to kKindOther and "encount" to an ordinary layout.
  const Case cases[] = {
      {"Player", "hero_a", Event3dActor::kKindPlayer},
      {"Enemy", nullptr, Event3dActor::kKindEnemy},
      {"Gadget", "door.mdl", Event3dActor::kKindModel},
      {"Gimmick", "door.mdl", Event3dActor::kKindModel},
      {"Joint", "crane.mdl", Event3dActor::kKindModel},
      {"Gadget", "door_01", Event3dActor::kKindGadget},
      {"Gadget", "door.MDL", Event3dActor::kKindGadget},
      {"Gadget", "door.mdlx", Event3dActor::kKindGadget},
      {"Model", nullptr, Event3dActor::kKindModel},
      {"BG", nullptr, Event3dActor::kKindGlobal},
      {"Global", nullptr, Event3dActor::kKindGlobal},
      {"PlaySpeed", nullptr, Event3dActor::kKindGlobal},
      {"Sound", nullptr, Event3dActor::kKindSound},
      {"Camera", nullptr, Event3dActor::kKindCamera},
      {"UI", "ENCOUNT", Event3dActor::kKindTelop},
      {"UI", "BOSS_APPEAR", Event3dActor::kKindTelop},
      {"UI", "encount", Event3dActor::kKindD2a},
      {"UI", "Boss_Appear", Event3dActor::kKindD2a},
      {"UI", nullptr, Event3dActor::kKindD2a},
      {"Controller", nullptr, Event3dActor::kKindController},
      {"SH_IBL", nullptr, Event3dActor::kKindSHIBL},
      {"Lantern", nullptr, Event3dActor::kKindOther},
      {"player", nullptr, Event3dActor::kKindOther},
      {nullptr, nullptr, Event3dActor::kKindOther},
  };
  for (const Case& c : cases) {
    // A new factory for each row keeps rows from sharing actors. With one factory, "Global" would
    // get the actor already made for "BG", and the count of 1 below would no longer show that this
    // row made its own.
    Event3dActorFactory factory;
    Event3dActor* actor = factory.create(nullptr, c.word, c.target, "f.lyt", nullptr, nullptr, 0);
    ASSERT_NE(actor, nullptr) << (c.word ? c.word : "(null)");
    EXPECT_EQ(actor->kind(), c.kind) << (c.word ? c.word : "(null)") << " " << (c.target ? c.target : "");
    // The sequence state is -1 outside a scene, 0 once the scene has started and 1 after begin, as
    // the later tests show.
    EXPECT_EQ(actor->sequenceState(), -1);
    EXPECT_EQ(factory.count(), 1u);
  }

  Event3dActorFactory factory;
  // The casts check the class itself, which the kind number does not prove. The ids must differ: a
  // telop is shared by "UI" sequences of its id, so with equal ids boss would be the same object
  // as normal and could not report another style.
  auto* normal = dynamic_cast<Event3dActorEncounterTelop*>(factory.create(nullptr, "UI", "ENCOUNT", "", "", "", 3));
  auto* boss = dynamic_cast<Event3dActorEncounterTelop*>(factory.create(nullptr, "UI", "BOSS_APPEAR", "", "", "", 4));
  ASSERT_TRUE(normal && boss);
  EXPECT_FALSE(normal->isBossStyle());
  EXPECT_TRUE(boss->isBossStyle());
  // Neither target ends in ".mdl", so both words make the same gadget class, and isJoint is what
  // tells them apart afterwards.
  auto* joint = dynamic_cast<Event3dActorGadget*>(factory.create(nullptr, "Joint", "arm", "", "", "", 0));
  auto* gadget = dynamic_cast<Event3dActorGadget*>(factory.create(nullptr, "Gadget", "hatch", "", "", "", 0));
  ASSERT_TRUE(joint && gadget);
  EXPECT_TRUE(joint->isJoint());
  EXPECT_FALSE(gadget->isJoint());
  EXPECT_TRUE(gadget->isGameObject());
  auto* model = dynamic_cast<Event3dModel*>(factory.create(nullptr, "Gimmick", "lift.mdl", "x", "", "", 2));
  ASSERT_NE(model, nullptr);
  // The model's file comes from the target, not from the file argument "x", when a gadget word
  // made it.
  EXPECT_STREQ(model->file().c_str(), "lift.mdl");
  EXPECT_EQ(model->id(), 2);
}

TEST(Event3dActorFactory, SequencesShareWhatTheirKindsMatch) {
  // Player, Enemy and Camera sequences share actors only while this table is installed. It is
  // global state, so it is taken out again further down.
  setEvent3dServices(&event3dGameServices());
  Event3dActorFactory factory;
  // The id moves ahead of the second and third file so that those can default. Actors pile up in
  // the one factory across all the checks, including those made inside EXPECT_NE, so a new check
  // must not reuse a key that an earlier one left behind.
  const auto make = [&](const char* word, const char* target, const char* file, std::int32_t id,
                        const char* file2 = "", const char* file3 = "") {
    return factory.create(nullptr, word, target, file, file2, file3, id);
  };
  Event3dActor* camera = make("Camera", "", "", 0);
  EXPECT_EQ(make("Camera", "other", "x", 5), camera);
  Event3dActor* model0 = make("Model", "", "chr.mdl", 0);
  Event3dActor* model1 = make("Model", "", "chr.mdl", 1);
  EXPECT_NE(model0, model1);
  // Models are matched by file and id together; the differing target "t" plays no part.
  EXPECT_EQ(make("Model", "t", "chr.mdl", 1), model1);
  EXPECT_NE(make("Model", "", "chr2.mdl", 1), model1);
  // A model made from a gadget word is never shared by gadget words.
  Event3dActor* gimmickModel = make("Gimmick", "lift.mdl", "", 0);
  EXPECT_NE(make("Gimmick", "lift.mdl", "", 0), gimmickModel);
  // Gadgets share by target only under the word "Gadget".
  Event3dActor* gadget = make("Gadget", "door", "", 0);
  // The id is ignored here: 7 still finds the gadget made with 0.
  EXPECT_EQ(make("Gadget", "door", "", 7), gadget);
  EXPECT_NE(make("Gadget", "door2", "", 0), gadget);
  Event3dActor* joint = make("Joint", "arm", "", 0);
  EXPECT_NE(make("Joint", "arm", "", 0), joint);
  Event3dActor* hero = make("Player", "hero_a", "", 1);
  // A player needs both target and id to match, while the file "z" is ignored.
  EXPECT_EQ(make("Player", "hero_a", "z", 1), hero);
  EXPECT_NE(make("Player", "hero_a", "", 2), hero);
  EXPECT_NE(make("Player", "hero_b", "", 1), hero);
  // The order in which the two arguments are evaluated does not matter: whichever runs first makes
  // the actor and the other finds it.
  EXPECT_EQ(make("Enemy", "", "", 0), make("Enemy", "x", "", 9));
  EXPECT_EQ(make("Sound", "", "", 0), make("Sound", "", "", 1));
  EXPECT_EQ(make("Controller", "", "", 0), make("Controller", "", "", 1));
  Event3dActor* global = make("BG", "", "", 0);
  EXPECT_EQ(make("Global", "", "", 0), global);
  EXPECT_EQ(make("PlaySpeed", "", "", 0), global);
  Event3dActor* layout = make("UI", "menu", "a.lyt", 0);
  EXPECT_EQ(make("UI", "other", "a.lyt", 0), layout);
  EXPECT_NE(make("UI", "menu", "b.lyt", 0), layout);
  // A layout without a file is never shared.
  Event3dActor* noFile = make("UI", "menu", "", 0);
  EXPECT_NE(noFile, layout);
  Event3dActor* telop = make("UI", "ENCOUNT", "", 3);
  // The telop matches every "UI" sequence of its id, so it comes first
  // for those; an earlier layout of an equal file still wins its own.
  EXPECT_EQ(make("UI", "BOSS_APPEAR", "", 3), telop);
  // The search for an existing actor comes before the target picks a class. The only telop has id
  // 3, so this id 0 request falls to the layout with file "a.lyt" and no new telop is made.
  EXPECT_EQ(make("UI", "ENCOUNT", "a.lyt", 0), layout);
  Event3dActor* light = make("SH_IBL", "", "a.sh", 0, "b.sh", "c.sh");
  // All three files must match and the id is ignored; changing only the third to "d.sh" gives a
  // new actor.
  EXPECT_EQ(make("SH_IBL", "", "a.sh", 4, "b.sh", "c.sh"), light);
  EXPECT_NE(make("SH_IBL", "", "a.sh", 0, "b.sh", "d.sh"), light);
  Event3dActor* other = make("Lantern", "", "", 0);
  EXPECT_NE(make("Lantern", "", "", 0), other);

  // Creation order is kept.
  EXPECT_EQ(factory.at(0), camera);
  // The second camera request added no entry, so the first model sits directly after the camera.
  EXPECT_EQ(factory.at(1), model0);
  // One past the last index gives null, so callers may probe the end.
  EXPECT_EQ(factory.at(factory.count()), nullptr);
  setEvent3dServices(nullptr);

  // Without the game's table the kinds that drive the stage get plain
  // actors, shared by nothing.
  Event3dActorFactory plain;
  for (const char* word : {"Player", "Enemy", "Camera"}) {
    Event3dActor* first = plain.create(nullptr, word, "hero_a", "", "", "", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(plain.create(nullptr, word, "hero_a", "", "", "", 0), first) << word;
  }
}

TEST(Event3dActor, SceneEndRestoresTheLightingItsStartCaptured) {
  Event3dActorTestModelActor actor;
  AnimatedModel& model = actor.model_;
  // The colour setter takes three components; the opacity set next becomes the fourth, which is
  // why 0.75 shows up as w below.
  model.setModelColour(0.5f, 0.25f, 0.125f);
  model.setModelOpacity(0.75f);
  model.setModelEmission({0.1f, 0.2f, 0.3f, 0.4f});
  model.setModelLight({0.4f, 0.3f, 0.2f, 0.1f});
  model.setModelLightIntensity(2.0f);

  actor.onEventStart();
  EXPECT_EQ(actor.sequenceState(), 0);
  EXPECT_FALSE(actor.isVisible());
  // The take-over is the first call logged, ahead of the hide.
  EXPECT_EQ(actor.calls.front(), "takeOver");

  // The actions change every value the scene start captured.
  actor.setMaterialColor({0.9f, 0.9f, 0.9f, 0.0f});
  actor.setGlowColor({1.0f, 0.0f, 0.0f, 1.0f});
  actor.setRimColor({0.0f, 1.0f, 0.0f, 1.0f});
  actor.setRimIntensity(5.0f);
  // The material colour keeps the model's fourth component.
  EXPECT_EQ(model.getModelColour().w, 0.75f);
  // Green 1.0 times intensity 5.0 gives 5.0.
  EXPECT_FLOAT_EQ(model.lighting().rim_.y, 5.0f);

  actor.onEventEnd();
  EXPECT_EQ(actor.sequenceState(), -1);
  // Hidden before the give-back, so what that puts back stays.
  ASSERT_GE(actor.calls.size(), 2u);
  EXPECT_EQ(actor.calls[actor.calls.size() - 2], "hide");
  EXPECT_EQ(actor.calls.back(), "giveBack");
  EXPECT_TRUE(event3dActorTestVecEq(model.getModelColour(), Vector4{0.5f, 0.25f, 0.125f, 0.75f}));
  EXPECT_TRUE(event3dActorTestVecEq(model.getModelEmission(), Vector4{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(event3dActorTestVecEq(model.getModelLight(), Vector4{0.4f, 0.3f, 0.2f, 0.1f}));
  EXPECT_EQ(model.getModelLightIntensity(), 2.0f);
  // The lighting block's rim vector is the colour times the intensity.
  EXPECT_FLOAT_EQ(model.lighting().rim_.x, 0.8f);
  // The intensity scales the colour but not the fourth component: x is 0.4 * 2.0 = 0.8, while w
  // stays 0.1 instead of becoming 0.2.
  EXPECT_FLOAT_EQ(model.lighting().rim_.w, 0.1f);
  EXPECT_NE(std::find(actor.calls.begin(), actor.calls.end(), "giveBack"), actor.calls.end());
}

TEST(Event3dActor, WithoutAModelTheLightingGettersGiveTheirDefaults) {
  Event3dActor actor(nullptr, Event3dActor::kKindOther);
  // The sevens are a marker: without a model these two getters leave the caller's vector
  // untouched, whereas getRimColor returns zeros.
  Vector4 colour{7.0f, 7.0f, 7.0f, 7.0f};
  actor.getMaterialColor(colour);
  actor.getGlowColor(colour);
  EXPECT_TRUE(event3dActorTestVecEq(colour, Vector4{7.0f, 7.0f, 7.0f, 7.0f}));
  EXPECT_TRUE(event3dActorTestVecEq(actor.getRimColor(), Vector4{}));
  EXPECT_EQ(actor.getRimIntensity(), 0.0f);
  EXPECT_FALSE(actor.isNodeVisible("door"));
  EXPECT_EQ(actor.findModelJoint("Spine0"), -1);
  Vector4 joint{};
  EXPECT_FALSE(actor.getModelJointPosition("Spine0", joint));
  EXPECT_EQ(actor.getModelJointMatrix(0), nullptr);
  EXPECT_TRUE(event3dActorTestVecEq(actor.getScale(), Vector4{1.0f, 1.0f, 1.0f, 0.0f}));
  Vector4 position{};
  Vector4 rotation{};
  EXPECT_FALSE(getJointPose(nullptr, nullptr, position, rotation));
  EXPECT_EQ(actor.getMotionFrame(), -1.0f);
  // A full scene on it changes nothing and does not fail.
  actor.onEventStart();
  actor.pause(0);
  actor.resume(0);
  actor.onEventEnd();
  actor.release();
  // -1 means that no speed was saved for the layer, so the pause found nothing to freeze.
  EXPECT_EQ(actor.savedLayerSpeed(0), -1.0f);
}

TEST(Event3dActor, AJointPoseIsTheModelsWorldMatrixWithoutAJointName) {
  AnimatedModel model(AnimatedModel::kFlagNoDebugItems);
  Vector4 position{};
  Vector4 rotation{};
  ASSERT_TRUE(getJointPose(&model, nullptr, position, rotation));
  // Row 3 of the matrix holds the translation; the multiplication clears w, so the position comes
  // back with a fourth component of 0.
  EXPECT_TRUE(event3dActorTestVecEq(position, model.worldMatrix().row[3] * Vector4{1.0f, 1.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(event3dActorTestVecEq(rotation, ovn::math::matrixToEulerAngles(model.worldMatrix())));
  // Without a skeleton no joint is found.
  EXPECT_FALSE(getJointPose(&model, "Spine0", position, rotation));
}

TEST(Event3dActor, PauseSavesAndFreezesTheLayersItsFlagsName) {
  {
    Event3dActorTestModelActor actor;
    actor.pause(0);
    // Layers 0, 8, 3, 4, 5 and 6, the additive layer 8 among them.
    for (std::int32_t layer : {0, 3, 4, 5, 6, 8}) EXPECT_EQ(actor.savedLayerSpeed(layer), 1.0f) << layer;
    for (std::int32_t layer : {1, 2, 7}) EXPECT_EQ(actor.savedLayerSpeed(layer), -1.0f) << layer;
    EXPECT_EQ(actor.savedLayerSpeed(9), -1.0f);
    // With no flags set, pause switches both facial flags off and resume switches them on again,
    // the second flag first each time.
    EXPECT_EQ(actor.calls, (std::vector<std::string>{"facial2 off", "facial1 off"}));
    actor.calls.clear();
    actor.resume(0);
    EXPECT_EQ(actor.calls, (std::vector<std::string>{"facial2 on", "facial1 on"}));
  }
  {
    Event3dActorTestModelActor actor;
    actor.setPauseMotion("idle_wait");
    // Pausing in place leaves the facial flags alone and plays the pause motion on layer 0, looped
    // and forced. With both flags given, layers 3 to 6 are no longer saved, leaving only 0 and 8.
    actor.pause(Event3dActor::kPauseInPlace | 0x4);
    for (std::int32_t layer : {0, 8}) EXPECT_EQ(actor.savedLayerSpeed(layer), 1.0f) << layer;
    for (std::int32_t layer : {1, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(actor.savedLayerSpeed(layer), -1.0f) << layer;
    EXPECT_EQ(actor.calls, (std::vector<std::string>{"play 0 idle_wait loop force"}));
    actor.calls.clear();
    actor.resume(Event3dActor::kPauseInPlace);
    EXPECT_TRUE(actor.calls.empty());
  }
  {
    Event3dActorTestModelActor actor;
    actor.pause(Event3dActor::kPauseInPlace);
    EXPECT_TRUE(actor.calls.empty());  // no pause motion to play
  }
}

TEST(Event3dActor, BeginCapturesAndEndPutsBackOnlyWhenAsked) {
  Event3dActorTestModelActor actor;
  actor.position_ = {1.0f, 2.0f, 3.0f, 1.0f};
  // Hidden beforehand, so a captured visibility of true can only mean that begin showed the actor
  // before it captured.
  actor.visible_ = false;
  actor.setPauseMotion("wait");
  actor.setPauseAddMotion("breath");
  // The position passed in differs from the actor's own, so a base that placed the actor would be
  // caught below.
  actor.begin({9.0f, 9.0f, 9.0f, 1.0f}, {});
  EXPECT_EQ(actor.sequenceState(), 1);
  EXPECT_TRUE(actor.isBegun());
  EXPECT_TRUE(actor.savedState().valid);
  // Captured after the actor was shown.
  EXPECT_TRUE(actor.savedState().visible);
  EXPECT_TRUE(event3dActorTestVecEq(actor.savedState().position, Vector4{1.0f, 2.0f, 3.0f, 1.0f}));
  // The base does not place the actor.
  EXPECT_TRUE(event3dActorTestVecEq(actor.position_, Vector4{1.0f, 2.0f, 3.0f, 1.0f}));

  actor.position_ = {5.0f, 5.0f, 5.0f, 1.0f};
  // Ending without restore hides the actor and clears both pause motions, but keeps the capture
  // valid and leaves the position at 5.
  actor.end(false);
  EXPECT_FALSE(actor.isVisible());
  EXPECT_FALSE(actor.isBegun());
  EXPECT_TRUE(actor.savedState().valid);
  EXPECT_TRUE(actor.pauseMotion().empty());
  EXPECT_TRUE(actor.pauseAddMotion().empty());
  EXPECT_EQ(actor.position_.x, 5.0f);

  // Begins over a capture that is still valid and must replace it: the restore below gives 5, not
  // the 1 of the first begin.
  actor.begin({}, {});
  actor.position_ = {8.0f, 8.0f, 8.0f, 1.0f};
  actor.end(true);
  EXPECT_EQ(actor.position_.x, 5.0f);  // captured again at the second begin
  EXPECT_TRUE(actor.isVisible());      // the captured visibility
  EXPECT_FALSE(actor.savedState().valid);
}

}  // namespace
}  // namespace vask
