#pragma once
// LockonArrow: the spinning 3D arrow beside the player's character that
// points at its lock-on target or, with nothing locked on, at a target it
// picks itself (every 0.1 s): a kind-605 battle-unit member, a marked
// opponent, the nearest opponent, the nearest unit member. It hides while
// the target stands close in front of the player (nearer than 3.0) until
// the target is farther than 3.5, and fades in and out.
//
// A task of its own, not a character part: the battle scene makes one as
// its child at set-up (createLockonArrow), and it lives as long as the
// scene. It owns its model, "resource/common/model/UI10.mdl".
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;
class AnimatedModel;

class LockonArrow final : public ovn::TaskBase {
public:
  static constexpr const char* kTag = "LockonArrow";
  static constexpr const char* kModelPath = "resource/common/model/UI10.mdl";
  static constexpr std::uint32_t kModelFlags = 0x8005;
  // Seconds between two target searches.
  static constexpr float kSearchInterval = 0.1f;
  // A target nearer than this, in front, hides the arrow until it is
  // farther than the second.
  static constexpr float kHideDistance = 3.0f;
  static constexpr float kShowDistance = 3.5f;
  // targetKind(): the player's lock-on target, or one the arrow picked.
  static constexpr std::int32_t kLockOnTarget = 0;
  static constexpr std::int32_t kPickedTarget = 1;

  // Deletes the model and lets the target go.
  ~LockonArrow() override;

  // Ready once the model is.
  bool query() override;
  // Follows the player and its target (see the .cpp).
  void execute(float dt) override;
  // The model, while there is a target to show, the arrow is not hidden,
  // the model is loaded and the battle scene (if any) shows its HUD.
  void draw(float dt) override;

  // ---- State, for the checks ----
  AnimatedModel* model() const { return model_; }
  bool isReady() const { return ready_ != 0; }
  bool isActive() const { return active_ != 0; }
  bool isShown() const { return show_ != 0; }
  bool isHiddenNear() const { return hiddenNear_ != 0; }
  bool isLocked() const { return locked_ != 0; }
  float alpha() const { return alpha_; }
  float alphaTarget() const { return alphaTarget_; }
  float spin() const { return spin_; }
  float bob() const { return bob_; }
  float searchTimer() const { return searchTimer_; }
  std::int32_t targetKind() const { return targetKind_; }
  std::int32_t appliedKind() const { return appliedKind_; }
  const ovn::math::Vector4& position() const { return position_; }
  const ovn::math::Vector4& angles() const { return angles_; }
  // The actor pointed at while it lives; null otherwise.
  ActorBase* target() const;

private:
  friend LockonArrow* createLockonArrow(ovn::TaskBase* parent);
  explicit LockonArrow(ovn::TaskBase* parent);

  void search(const ActorBase& player);
  void takeTarget(ActorBase& target, std::int32_t kind);
  // The spin, then the world matrix of the angles, scale, position and
  // offset.
  void placeModel(float dt);

  AnimatedModel* model_ = nullptr;
  ovn::math::Vector4 position_;
  ovn::math::Vector4 angles_;
  ovn::math::Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  std::uint8_t ready_ = 0;
  std::uint8_t active_ = 0;
  ovn::math::Vector4 offset_{0.0f, 0.7f, 0.0f, 0.0f};
  float bob_ = 0.0f;
  std::uint8_t show_ = 0;
  float alpha_ = 0.0f;
  float alphaTarget_ = 0.0f;
  ovn::WeakHandle target_;
  std::int32_t targetKind_ = kLockOnTarget;
  std::int32_t appliedKind_ = -1;
  std::uint8_t locked_ = 0;
  float spin_ = 0.0f;
  float bobSpeed_ = 0.5f;
  std::uint8_t hiddenNear_ = 0;
  float searchTimer_ = 0.0f;
  std::vector<ActorBase*> candidates_;
};

// The arrow under parent (its task "LockonArrow"), its model loading; null
// without a parent.
LockonArrow* createLockonArrow(ovn::TaskBase* parent);

}  // namespace vask
