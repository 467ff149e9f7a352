#pragma once
// Shot_Uruvan: a moving wall of weapons. The shot travels straight like a
// plain shot and its damage is the base's attack; around it 19 or 57
// weapons (joints 2 onwards of one pooled weapon model) are scattered over
// a disc facing forward. Each weapon flies from its point of the disc
// straight forward over a set depth, then starts again from a new random
// point, with a trail effect, for as long as the shot lives. Told to end,
// the shot waits until every weapon has finished its flight; a shot that
// holds no usable weapon model ends at once. The factory makes it for kind
// code 5.
//
// Kind parameters: 0 depth of a weapon's flight (metres forward); 1 disc
// radius; 2 density (weapons per 10 square metres of disc; negative counts
// as 0). Fewer than 20 by the density gives 19 weapons of
// "ch008_w32_00.mdl", else 57 of "ch008_w33_00.mdl". Parameters that are
// not numbers count as 0.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Uruvan : public ShotBase {
public:
  static constexpr std::int32_t kType = 12;
  static constexpr std::int32_t kFewWeapons = 19;
  static constexpr std::int32_t kManyWeapons = 57;
  // The first weapon's joint.
  static constexpr std::int32_t kFirstJoint = 2;

  struct VolleyWeapon {
    std::uint32_t effectId = 0;  // trail effect; 0 = none yet
    std::int32_t joint = 0;
    ovn::math::Vector4 start;   // relative to the shot's position
    ovn::math::Vector4 target;  // relative to the shot's position
    float speed = 0.0f;         // flight progress per second
    float progress = 0.0f;      // 0 at start, 1 at target
    float delay = 0.0f;         // waits while negative
    ovn::math::Vector4 rotation;
    std::uint8_t finished = 0;  // done and hidden
    std::uint8_t stopping = 0;  // no new flight
  };

  Shot_Uruvan(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  // Gives the weapon model back.
  ~Shot_Uruvan() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;
  // The weapons: made on the first call, flown while the model is ready.
  void postUpdate(float dt) override;
  // The weapon model only.
  void draw(float dt) override;
  // Both wait for the weapons in flight (the expiry asks again each frame).
  void endAtSurface(const ovn::math::Vector4& point, const ovn::math::Vector4& normal, bool silent,
                    std::int32_t endKind) override;
  void end(bool silent, std::int32_t endKind) override;
  // The forced removal stops the trails and gives the model back at once.
  void onHandleReleased() override;

  const ovn::SimpleVector<VolleyWeapon>& getWeapons() const { return weapons_; }
  std::int32_t getWeaponCount() const { return weaponCount_; }
  std::uint32_t getGateModelId() const { return gateModelId_; }

private:
  void makeWeapons();
  // A new flight from a random point of the disc, turned by the draw
  // rotation.
  void newFlight(VolleyWeapon& w);
  void flyWeapons(AnimatedModel* m, float dt);
  // True once every weapon has finished (the model can go).
  bool stopWeapons();
  AnimatedModel* gateModel() const;
  void releaseGateModel();

  ovn::SimpleVector<VolleyWeapon> weapons_;
  std::uint32_t modelTypes_[2] = {};
  std::uint32_t gateModelId_ = 0;
  std::uint8_t firstFrame_ = 1;
  std::int32_t weaponCount_ = 0;
};

}  // namespace vask
