#pragma once
// vask::Actor_Mob: a character that nobody plays (a story event's cast, a
// network battle scene, the stage start, the gallery viewer). It has the
// model, motions and look-at of a model actor, the empty controller and no
// hit points; of the states it takes only the event ones (damage 46, float
// damage 47, dead 50, spawn 51 change; tornado 48 and spiral 49 are
// answered but never entered). Only the actor manager makes mobs
// (createMob, createMobForChara), under its mob container, in the MOB list.
//
// Resources can go and come back while the mob lives: a release asked for
// while they are loaded waits six updates (a second request starts the wait
// again, a request for them ends it), so a scene that hands the mob back and
// forth does not reload it.
//
// Set-up: the model file, then (unless the mob has no models) the resource
// machine, then the base set-up and the states. The resources are slot 0's
// model and parts, the mob's effect container (model flag 0x800), its
// motion-command file and, for heroes with model flag 0x2000, the hero's
// two cue sheets; releasing them lets all of these go.
//
// A mob of a hero kind draws its weapons through the heroes' weapon part
// drawer (weapon_part_drawer.h). An enemy mob reads no character files of
// the enemy manager.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/actor/actor_simple_model_chara.h"
#include "game/actor/face_control.h"

namespace vask {

// What the actor manager fills for a new mob; read once by the constructor.
struct MobSpawnDescription {
  const char* name = nullptr;
  const char* modelFile = nullptr;          // used when no costume is given
  const char* motionCommandFile = nullptr;  // the mob's motion-command file, or null
  std::int32_t charaId = 0;
  std::int32_t costume = 0;  // 0: the character's default costume
  std::uint32_t modelFlags = 0;
  std::int32_t enemyVariant = -1;
};

class Actor_Mob : public ActorSimpleModelChara {
public:
  static constexpr std::int32_t kType = 0x11;
  // Bits of flags2.
  static constexpr std::uint32_t kHasMotionCommandFile = 0x20000;
  static constexpr std::uint32_t kResourcesReady = 0x80000;
  // modelFlags.
  static constexpr std::uint32_t kLoadEffectContainer = 0x800;
  static constexpr std::uint32_t kLoadCueSheets = 0x2000;
  // Updates a pending release waits.
  static constexpr std::int32_t kReleaseDelay = 6;
  // The effect container id without an effect pool.
  static constexpr std::int32_t kNoEffectPool = -1;

  // The motion-command runtime of mobs sits above the actors: the game
  // installs its maker at start-up (null: the mob runs no commands).
  using MotionCommandMaker = MotionCommandRuntime* (*)(ActorBase& owner);
  static void setMotionCommandMaker(MotionCommandMaker make);
  // The event states (46 to 51) sit above the actors: the game installs
  // their maker at start-up (null: the mob registers none). It returns the
  // state of an id allocated under its class name, or null.
  using EventStateMaker = StateBase* (*)(ActorSimpleModel* owner, std::uint32_t id);
  static void setEventStateMaker(EventStateMaker make);

  // Null without a parent.
  static Actor_Mob* create(ovn::TaskBase* parent, const MobSpawnDescription& description);

  Actor_Mob(ovn::TaskBase* parent, const MobSpawnDescription& description);
  ~Actor_Mob() override;

  std::int32_t getType() const override { return kType; }
  // The model file, the resources (skipped without models), the base
  // set-up; then the states, flags2 0x20 and ready.
  bool query() override;
  std::int32_t getCostume() const override { return costume_; }
  void registerStates() override;
  // Only the event states 46, 47, 50 and 51 change (never forced); any
  // other id changes nothing and answers true.
  bool changeState(std::uint32_t id, bool force, std::int32_t argument) override;
  // Updated but not shown: active and resumed, neither present nor
  // controllable.
  void eventHide() override;
  // Inactive, parts hidden, task paused.
  void eventShow() override;
  void hook74() override { mark_ = 1; }
  bool hook75() override { return mark_ != 0; }
  void resetAll() override;
  void setExpression(std::int32_t face, float speed) override { face_.setExpression(face, speed, false); }
  void stopEyeLook(float speed) override { face_.stopLooking(speed); }
  void startTalk(std::int32_t, bool countTime, std::int32_t mode) override { face_.setTalking(countTime, mode); }
  void stopMouth() override { face_.stopTalking(); }
  bool onActorEvent(std::int32_t event) override;
  // A ray from 0.5 m above the mob to 2 m below it finds the ground whose
  // attribute bits the foot event takes; no ground, no event.
  void onFootEvent(std::uint32_t eventId, bool soundOnly) override;
  // The weapon drawer of a hero kind, else the part itself.
  void setPartShown(bool shown, std::int32_t id) override;

  // ---- Resources ---------------------------------------------------------------------
  // immediate (or a task on its way out): at once; else, while loaded, at
  // the sixth following update. Always true.
  bool releaseResources(bool immediate) override;
  bool stepResources() override;
  void requestResources(std::uint32_t nameHash) override;
  bool isResourceLoading(float dt) const override;
  bool isResourceReady() const override { return (flags2_ & kResourcesReady) != 0; }

  void preUpdate(float dt) override;
  void postUpdate(float dt) override;

  // ---- The mob's own operations ------------------------------------------------------
  // "MAIN_WEAPON" shows or hides part kind 0 (with value), "SUB_WEAPON"
  // kind 1; other names do nothing.
  virtual void setWeaponVisible(const char* partName, bool visible, std::int32_t value);
  virtual bool hookMobReady() { return true; }
  virtual void hookMobStatesDone() {}
  virtual void hookMob4() {}

  std::int32_t getEnemyVariant() const { return enemyVariant_; }
  std::int32_t getResourceStep() const { return resourceStep_; }
  // The resident effect container's name id (-1: no effect pool), the
  // motion-command container's id; 0 while none is held.
  std::int32_t getEffectContainerId() const { return effectContainerId_; }
  std::uint32_t getMotionCommandDataId() const { return motionCommandDataId_; }
  const char* getMotionCommandFile() const { return motionCommandFile_; }
  bool isReleasePending() const { return releasePending_ != 0; }
  std::int32_t getReleaseFrameCount() const { return releaseFrameCount_; }
  ActorFaceControl& face() { return face_; }

private:
  void chooseModelSource(const MobSpawnDescription& description);
  // The containers, the cue sheets and the effects; with the slot, its
  // parts and model too (not while the mob is destroyed: the model actor
  // lets them go at once then).
  void releaseNow(bool withSlot = true);
  bool setupResourceSlot();
  // A name id (any bit pattern but 0 and -1) of a container the mob holds.
  bool holdsEffectContainer() const { return effectContainerId_ != 0 && effectContainerId_ != kNoEffectPool; }
  void loadMotionCommands();

  char motionCommandFile_[256] = {};
  ActorFaceControl face_{this};
  std::int32_t enemyVariant_ = -1;
  std::int32_t effectContainerId_ = 0;
  std::int32_t costume_ = 0;
  std::uint32_t motionCommandDataId_ = 0;
  std::int32_t mobSetupStep_ = 0;
  std::int32_t mark_ = 0;
  std::int32_t resourceStep_ = 0;
  std::int32_t resourceSlot_ = 0;
  std::uint8_t releasePending_ = 0;
  std::int32_t releaseFrameCount_ = 0;
};

}  // namespace vask
