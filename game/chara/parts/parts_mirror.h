#pragma once
// PartsMirror: character 5's four floating mirrors (tag "SM_PARTS", the
// part row of id 12). The part shows no model of its own: it loads four
// copies of the row's model, one per mirror, and draws those. Between
// attacks the mirrors may circle in a small ring behind the hero; for an
// attack one to four of them fly into a formation in front of the hero,
// turn into the attack's arrangement (a single mirror, a pair flying
// forward, a triangle or a zigzag of four) and one shot is launched
// through them; 1.0 s of fire later they vanish. A lone shot is fired when
// no mirror is out.
//
// Only mirrors 0 to activeCount() - 1 are updated and drawn. The mirrors
// are not part of the owner's network snapshot: the peers' copies follow
// event packet 44, which a locally driven owner sends when it starts an
// attack.
//
// Effects play under this part as owner: the vanish effect of mirror i
// under instance id 300 + 100 i, the attack's effects on the anchor model
// under id 200.
//
// Threads: the owner's phases (the task tree's thread).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/chara/parts/chara_parts_model.h"

namespace vask {

class PartsMirror : public CharaPartsModel {
public:
  // Mirror states.
  static constexpr std::int32_t kRecall = 0;
  static constexpr std::int32_t kIdle = 1;
  static constexpr std::int32_t kTransition = 2;
  static constexpr std::int32_t kOrbit = 3;
  static constexpr std::int32_t kSingleAim = 4;
  static constexpr std::int32_t kSingleFire = 5;
  static constexpr std::int32_t kPairAim = 6;
  static constexpr std::int32_t kPairFire = 7;
  static constexpr std::int32_t kTriangleAim = 8;
  static constexpr std::int32_t kTriangleFire = 9;
  static constexpr std::int32_t kZigzagAim = 10;
  static constexpr std::int32_t kZigzagFire = 11;
  static constexpr std::uint32_t kMirrorCount = 4;
  // Instance ids of the attack's effects and of mirror 0's vanish effect
  // (each further mirror 100 more).
  static constexpr std::int32_t kAttackEffectId = 200;
  static constexpr std::int32_t kVanishEffectId = 300;

  struct MirrorEntry {
    AnimatedModel* model = nullptr;  // owned (tag "SV13_MIRROR")
    std::int32_t state = kIdle;
    std::int32_t nextState = 0;
    ovn::math::Vector4 position;  // world
    // Angles (radians) relative to the owner's rotation.
    ovn::math::Vector4 rotation;
    ovn::math::Vector4 targetRotation;
    // Aimed at, in the owner's frame.
    ovn::math::Vector4 targetOffset;
    float speed = 0.0f;  // progress per second
    float scale = 0.0f;
    float targetScale = 0.0f;
    // 0 to 1; seconds in the recall state.
    float progress = 0.0f;
  };

  explicit PartsMirror(const PartsDescriptor& descriptor);
  ~PartsMirror() override;

  // Loads the row's model four times, one mirror each.
  bool setupStep() override;
  // As the base, for the mirrors' models; hidden, nothing out.
  void attach(const ovn::WeakHandle& owner, PartsOwner* view, std::int32_t argument, std::int32_t slot) override;
  void update(float dt) override;
  // The active mirrors' models, when visible and the owner lives.
  void draw(float dt, bool visible) override;
  // Both end the attack at once, without the vanish effect.
  void cancel() override { clearAttack(); }
  void interrupt() override { clearAttack(); }

  using CharaPartsModel::startAttack;
  // kind (1 to 4) mirrors gather and form for the skill value; noShot runs
  // the attack without its shot. With send, a locally driven owner tells
  // the peers (event packet 44). Nothing without an owner.
  void startAttack(std::int32_t kind, std::int32_t skill, bool noShot, bool send);
  // Every mirror back at the owner's head (scale 0), from where it recalls
  // into the ring by itself. The part is shown: the mirrors draw only while
  // it is, and the ring and every attack start here.
  void gather();
  void setActiveCount(std::int32_t count) { activeCount_ = count; }
  // The active mirrors fly into the formation of their count; nothing
  // while none is out.
  void form(std::int32_t skill);
  // A lone shot on the next update, when no mirror is out.
  void requestLoneShot() {
    if (activeCount_ == 0) loneShotRequested_ = 1;
  }

  std::int32_t activeCount() const { return activeCount_; }
  std::uint32_t mirrorCount() const { return mirrors_.count(); }
  const MirrorEntry& mirror(std::uint32_t index) const { return mirrors_[index]; }
  float orbitAngle() const { return orbitAngle_; }
  void setOrbitAngle(float angle) { orbitAngle_ = angle; }
  std::int32_t skillValue() const { return skillValue_; }
  bool isNoShot() const { return noShot_ != 0; }
  bool loneShotRequested() const { return loneShotRequested_ != 0; }
  AnimatedModel& anchor() { return anchor_; }

private:
  void clearAttack();
  void runState(std::uint32_t index, float dt);
  // The transition towards the targets set, into next.
  static void startTransition(MirrorEntry& m, float speed, std::int32_t next);
  // The mirror's model at its rotation and scale turned with the owner.
  void place(MirrorEntry& m);
  // The anchor at anchorRotation_ and at.
  void placeAnchor(const ovn::math::Vector4& at);
  // The shot of kind 0 to 4 from at, with the owner's rotation; nothing
  // with noShot_.
  void launchShot(std::int32_t kind, const ovn::math::Vector4& at);
  void fireLoneShot();
  // The attack's effect on the anchor.
  void playOnAnchor(std::uint32_t effectId);
  // The first fire-state mirror launches, once per attack.
  bool takeLaunch();

  ovn::SimpleVector<MirrorEntry> mirrors_;
  AnimatedModel* loadingModel_ = nullptr;
  std::int32_t activeCount_ = 0;
  float orbitAngle_ = 0.0f;
  float timer_ = 0.0f;
  ovn::math::Vector4 forward_;
  std::uint8_t launchPending_ = 0;
  std::uint8_t loneShotRequested_ = 0;
  AnimatedModel anchor_;
  ovn::math::Vector4 anchorPosition_;
  ovn::math::Vector4 anchorRotation_;
  std::uint8_t attackDone_ = 0;
  std::uint8_t noShot_ = 0;
  std::int32_t skillValue_ = 0;
};

}  // namespace vask
