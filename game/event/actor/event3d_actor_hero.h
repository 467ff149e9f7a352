#pragma once
// The 3D scenes' actors over a character of the stage. Event3dActorChara
// borrows a model actor for the scene: its current model is the actor's
// model, the scene's motions go into the character's motion pool under the
// scene's name and play there, and its face, weapons, parts and effects
// are driven through the character. Event3dActorHero ("Player", kind 0)
// binds the character (the scene's main actor without a target, else the
// character of the target's name) and, for id 0, takes it over for the
// scene and gives it back as it was: its facial switches, its event mode,
// its root-motion flags and its visibility. Ids 0 and 1 stand for the
// character itself, 2 and 3 for its model parts 0 and 1.
//
// Every operation does nothing (getters their defaults) while the bound
// character is gone.
//
// Threads: as Event3dActor.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/event/event3d/event3d_actor_game_object.h"

namespace vask {

class ActorBase;
class ActorSimpleModel;

class Event3dActorChara : public Event3dActorGameObject {
public:
  struct MotionFile {
    ovn::SimpleString name;
    std::int32_t flag = 0;
  };
  // No target (null): targetNameId 0xFFFFFFFF.
  Event3dActorChara(Event3dTask* task, std::int32_t kind, std::int32_t modelSlot, const char* target);
  ~Event3dActorChara() override;

  // True while the character has not finished its set-up or its model
  // still loads.
  bool isLoading() override;
  void setPosition(const Vector4& position) override;
  // Sets the position with the character's controllers and physics.
  void warp(const Vector4& position) override;
  void setRotation(const Vector4& angles) override;
  Vector4 getPosition() const override;
  Vector4 getRotation() const override;
  void addMotion(const char* name, std::int32_t flag) override;
  // The motions go into the character's pool (slot max(id, 0)) under the
  // scene's name; release takes them out again.
  void load() override;
  void release() override;
  void playMotion(std::int32_t layer, float blend, const char* name, float poseBlendTime, float speed,
                  float firstFrame, float lastFrame, bool loop, bool force) override;
  void stopMotion(std::int32_t layer) override;
  float getMotionFrame() const override;
  void startMotionCommand(const char* command, bool flag) override;
  void stopMotionCommand() override;
  void resetPhysics() override;
  void setWeaponVisible(bool visible, std::int32_t part) override;
  bool isWeaponVisible(std::int32_t part) const override;
  void setScale(const Vector4& scale) override;
  std::int32_t playEffect(const char* effect, const Vector4& position, const Vector4& rotation, float scale,
                          bool oneShot, float firstFrame) override;
  void setEffectPaused(std::int32_t id, bool paused) override;
  void startMouth(bool flag, std::int32_t value) override;
  void stopMouth() override;
  void setFacialFlag1(bool enabled) override;
  void setFacialFlag2(bool enabled) override;
  void begin(const Vector4& position, const Vector4& rotation) override;
  void takeOver() override;
  void giveBack() override;
  AnimatedModel* getModel() override;
  const AnimatedModel* getModelConst() const override;

  // The bound character while it lives and is a model actor; else null.
  ActorSimpleModel* character() const;
  const ovn::SimpleVector<MotionFile>& motionFiles() const { return motionFiles_; }
  std::uint32_t motionGroupId() const { return motionGroupId_; }
  std::uint32_t targetNameId() const { return targetNameId_; }
  const ovn::SimpleString& targetName() const { return targetName_; }

protected:
  // The model of model part index of the current slot, or the current
  // slot's model for a negative index.
  AnimatedModel* modelOf(std::int32_t part) const;
  virtual std::int32_t effectPart() const { return -1; }

  std::int32_t modelSlot_ = 0;
  ovn::SimpleString targetName_;
  std::uint32_t targetNameId_ = 0xFFFFFFFFu;
  ovn::SimpleVector<MotionFile> motionFiles_;
  ovn::SimpleVector<std::uint32_t> motionNameIds_;
  std::uint32_t motionGroupId_ = 0;
};

// Shared by the "Player" sequences of the same target name id and id.
class Event3dActorHero : public Event3dActorChara {
public:
  static constexpr std::uint32_t kNoTarget = 0xFFFFFFFFu;

  Event3dActorHero(Event3dTask* task, std::int32_t id, const char* target);

  bool bind(Event3dCut* cut) override;
  ovn::WeakHandle getObjectHandle() const override;
  ovn::WeakHandle getActorHandle() const override;
  bool matches(const char* kindWord, const char* target, const char* file, const char* file2, const char* file3,
               std::int32_t id) const override;
  bool refersToPlayer() const override { return heroSlot_ == 0 || heroSlot_ == 1; }
  void setFacialExpression(std::uint32_t expression) override;
  void setReferenceEnabled(bool enabled) override;
  void setVisible(bool visible) override;
  bool isVisible() const override;
  void takeOver() override;
  void giveBack() override;
  void begin(const Vector4& position, const Vector4& rotation) override;
  void end(bool restore) override;
  void pause(std::uint32_t flags) override;
  void resume(std::uint32_t flags) override;

  std::int32_t heroSlot() const { return heroSlot_; }
  bool usesMainActor() const { return usesMainActor_; }

protected:
  std::int32_t effectPart() const override { return heroSlot_ >= 2 ? heroSlot_ - 2 : -1; }
  // The character's event actor of the 2D events (kind 14), when any.
  void setEventSight(bool on);

  std::int32_t heroSlot_ = 0;
  bool usesMainActor_ = false;
  bool savedVisible_ = false;
  bool savedReference_[3] = {};
  bool savedModelFlag_ = false;
  bool savedFrozen_ = false;
  bool taken_ = false;
};

}  // namespace vask
