#pragma once
// Gimmick_SupportBarrage: the stage's one invisible gadget that strikes a
// point on the stage rules' request (40065). It marks the point with an aim
// effect and a sound, lets a shell (kinds 0 and 1) or six tentacles (kind
// 2) come down there, explodes and throws every character in range off
// their feet; each target of a request is answered with 40067 once the
// request is done. Kind 0 waits for the cannon's fire signal (40066) or
// 10 s.
//
// Requests queue in arrival order (at most kMaxRequests; more are
// refused); a request of another kind, and one whose strike ends without
// its explosion, is answered at once rather than blocking the queue.
//
// Threads: the task tree's thread (message dispatch runs there too).

#include <cstdint>
#include <memory>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

// The built-in placement record the gadget manager hands the barrage.
struct SupportBarrageRecord {
  const char* name = "SUPPORT_BARRAGE";
  ovn::math::Vector4 position;
  ovn::math::Vector4 scale;
  ovn::math::Vector4 rotation;  // degrees
  const char* label = "SYSTEM_SUPPORT_BARRAGE";
  std::int32_t value = 0;
  std::uint8_t hiddenAtStart = 0;
  std::uint8_t areaMode = 0;
  float extra = 200.0f;
};

// One kind's names and times, from the record's comma lists.
struct SupportBarrageParams {
  static constexpr std::uint32_t kNameCapacity = 64;
  char aimEffect_[kNameCapacity] = {};
  char fallBulletEffect_[kNameCapacity] = {};
  char bulletSmokeEffect_[kNameCapacity] = {};
  char explosionEffect_[kNameCapacity] = {};
  float aimTime_ = 0.0f;
  float fallTime_ = 0.0f;
  float explosionDelayTime_ = 0.0f;
  float standardRadius_ = 0.0f;
};

struct SupportBarrageTarget {
  std::int32_t areaId_ = 0;
  std::uint32_t actorNameId_ = 0;
  ovn::math::Vector4 position_;
  float value_ = 0.0f;
  bool found_ = false;
};

struct SupportBarrageRequest {
  std::int32_t kind_ = -1;
  ovn::SimpleVector<SupportBarrageTarget> targets_;
};

class Gimmick_SupportBarrage : public GimmickGadgetBase {
public:
  static constexpr const char* kName = "SUPPORT_BARRAGE";
  static constexpr std::uint32_t kMaxRequests = 32;
  static constexpr std::int32_t kTentacleCount = 6;
  static constexpr std::int32_t kKindCount = 3;
  // Effect numbers (the ids the gadget's effects are kept under).
  static constexpr std::int32_t kEffectAim = 1;
  static constexpr std::int32_t kEffectShell = 2;
  static constexpr std::int32_t kEffectSmoke = 4;
  static constexpr std::int32_t kEffectExplosion = 8;
  // Kind 0 fires without the cannon's signal after this many seconds.
  static constexpr float kFireTimeout = 10.0f;
  static constexpr std::uint32_t kTentacleModelFlags = 0x4006;
  static constexpr const char* kTentacleModel = "ch028_w10_00.mdl";

  enum State : std::int32_t { kIdle = 0, kStarting = 1, kStriking = 2, kEnding = 3 };

  Gimmick_SupportBarrage(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                         const SupportBarrageRecord& record, std::uint32_t dataId);
  ~Gimmick_SupportBarrage() override;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;
  std::int32_t getEffectFlags() const override { return 1; }
  AnimatedModel* getModel(std::int32_t slot) override;
  using GadgetBase::getModel;
  bool isModelLoading() override;
  // "UVAN_TENTACLE_001" to "UVAN_TENTACLE_006": the tentacle models.
  AnimatedModel* getModelAlias(std::uint32_t nameId) const override;

  void onMessage(const message::messageData& message);

  // The eight comma lists of the record, item i to kind i.
  void readParameters();
  const SupportBarrageParams& params(std::int32_t kind) const {
    return kind >= 0 && kind < kKindCount ? params_[kind] : defaultParams_;
  }

  std::int32_t state() const { return state_; }
  std::int32_t phase() const { return phase_; }
  std::int32_t kind() const { return kind_; }
  std::uint32_t requestCount() const { return requests_.count(); }
  const SupportBarrageTarget& currentTarget() const { return currentTarget_; }

private:
  const SupportBarrageParams& currentParams() const { return params(kind_); }
  // Takes the first request; true when a target was found.
  bool startRequest();
  // Answers every target of the current request and drops the request.
  void finishRequest();
  void stopStrikeEffects();
  // The aim point brought down to the ground below it (20 units at most).
  ovn::math::Vector4 groundPoint() const;
  void playAtAim(const char* effect, std::int32_t number);
  void playCueAtAim(const char* cue);
  void strike(float dt);
  void strikeShell(float dt);
  void strikeTentacles(float dt);
  void blast() const;
  // The explosion, the blast and the answer: once per strike.
  void explode();

  SupportBarrageParams defaultParams_;
  std::shared_ptr<AnimatedModel> tentacleModels_[kTentacleCount];
  std::int32_t setupStep_ = 0;
  SupportBarrageParams params_[kKindCount];
  std::int32_t state_ = kIdle;
  std::int32_t phase_ = 0;
  std::int32_t kind_ = -1;
  ovn::SimpleVector<SupportBarrageRequest> requests_;
  ovn::SimpleVector<SupportBarrageTarget> targets_;
  SupportBarrageTarget currentTarget_;
  float phaseTimer_ = 0.0f;
  bool exploded_ = false;
  bool fireTrigger_ = false;
  float waitTimer_ = 0.0f;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
