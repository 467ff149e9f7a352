#pragma once
// The soul sword's own states: its appearance (id 1) and its two deaths,
// which break its armour into 17 pieces (the joints of kPieceJoints). In
// the plain death (ids 36 and 24) the pieces vanish where they are, piece 0
// (the first shield) at once and the others in a random order within
// 1.4 s, one 0.07 s step apart; in the smash death (id 38) they fly apart,
// spin and break on the ground or against the stage, all within 2 s. A
// model that lacks one of the joints ends the death at once and the enemy
// is removed.
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/vector_math.h"
#include "game/enemy/state/enemy_states.h"

namespace vask {

class Actor_EnemyBase;

struct SoulSwordPieceJoints {
  const char* joint;
  const char* group;
};
inline constexpr std::int32_t kSoulSwordPieceCount = 17;
extern const SoulSwordPieceJoints kSoulSwordPieces[kSoulSwordPieceCount];

// A death state that places the armour pieces' joints: the model's joint
// pass hands it each piece joint's model-space matrix.
class SoulSwordPieceState {
public:
  virtual ~SoulSwordPieceState() = default;
  // Rewrites matrix for the piece joint of name id joint, when the pieces
  // are out; world is the model's world matrix.
  virtual void placePiece(ovn::math::Matrix4& matrix, std::uint32_t joint, const ovn::math::Matrix4& world) const = 0;
};

// Id 1: "SPAWN", holding the rotation it had; done when it has played.
class State_SoulSword_Spawn final : public EnemyState {
public:
  static constexpr std::uint32_t kId = 1;
  explicit State_SoulSword_Spawn(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

private:
  ovn::math::Vector4 rotation_;
};

// Ids 36 and 24: "DOWN_1", then the pieces vanish one after another.
class State_SoulSword_Dead final : public EnemyState, public SoulSwordPieceState {
public:
  static constexpr std::uint32_t kId = 36;
  static constexpr std::uint32_t kDownId = 24;
  static constexpr float kFirstDelay = 0.35f;
  static constexpr float kDelayStep = 0.07f;
  struct Piece {
    std::int32_t joint = -1;
    std::int32_t group = -1;
    std::uint8_t active = 0;
    float delay = 0.0f;
    ovn::math::Vector4 position;
  };
  State_SoulSword_Dead(Actor_EnemyBase* owner, std::uint32_t id);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void placePiece(ovn::math::Matrix4& matrix, std::uint32_t joint, const ovn::math::Matrix4& world) const override;
  // 0 falling, 1 vanishing, 2 done.
  std::int32_t getPhase() const { return phase_; }
  const Piece& piece(std::int32_t i) const { return pieces_[i]; }

private:
  bool buildPieces();
  void finish();

  Piece pieces_[kSoulSwordPieceCount];
  std::int32_t phase_ = 0;
  std::uint8_t built_ = 0;
};

// Id 38: the pieces fly apart and break.
class State_SoulSword_SmashDead final : public EnemyState, public SoulSwordPieceState {
public:
  static constexpr std::uint32_t kId = 38;
  static constexpr float kLifeSeconds = 2.0f;
  static constexpr float kWobbleSeconds = 0.5f;
  struct Piece {
    std::int32_t joint = -1;
    std::int32_t group = -1;
    ovn::math::Vector4 velocity;
    ovn::math::Vector4 angles;
    ovn::math::Vector4 angularVelocity;
    ovn::math::Vector4 position;
    ovn::math::Vector4 previousPosition;
    std::uint8_t active = 0;
  };
  explicit State_SoulSword_SmashDead(Actor_EnemyBase* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  void placePiece(ovn::math::Matrix4& matrix, std::uint32_t joint, const ovn::math::Matrix4& world) const override;
  const Piece& piece(std::int32_t i) const { return pieces_[i]; }
  float getLifeTimer() const { return lifeTimer_; }

private:
  void endPiece(Piece& piece, const char* effect);

  Piece pieces_[kSoulSwordPieceCount];
  float groundHeight_ = 0.0f;
  ovn::math::Vector4 acceleration_;
  float lifeTimer_ = kLifeSeconds;
  float wobbleTimer_ = kWobbleSeconds;
  std::uint8_t wobbleBack_ = 0;
  std::uint8_t done_ = 0;
  std::uint8_t built_ = 0;
};

}  // namespace vask
