#pragma once
// Shot_QuzGatling: the weapon-gate shot its owner wields like a rotating
// gun during an attack (the owner's state 20). It turns with its owner,
// spins its model up from rest after the first burst, lights eight muzzle
// effects one after another, and fires bursts of two to five weapons from
// its barrel joints of "ch008_w32_00.mdl", the first after 1.4 s. Before
// each burst four short rays measure how far the walls are above, below and
// to both sides, and no weapon flies farther than its side's free distance
// from the gatling's centre. It stops firing when the owner plays
// "MOT_1245", and ends at once when the owner (not driven by a peer) leaves
// state 20; an owner driven here in an online match then tells the peers
// (event packet 46, four zero bytes), whose receiver ends the gatlings of
// the sending member's hero on the peers, battle or not (setVanishReceiver
// installs it). The factory makes it for kind code 14.
//
// Kind parameters: 0 the burst interval (bursts come between it - 0.005 and
// it); 1 the probes' length and the longest flight (a value that is not a
// number counts as 0: weapons end at once).
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_quz_base.h"

namespace vask {

class Shot_QuzGatling : public Shot_QuzBase {
public:
  static constexpr std::int32_t kType = 23;
  static constexpr std::int32_t kMuzzles = 8;
  static constexpr std::uint32_t kAttackState = 20;
  static constexpr std::int32_t kVanishPacket = 46;
  static constexpr std::uint32_t kVanishPacketLength = 4;

  struct Muzzle {
    std::int32_t joint = 0;
    std::uint32_t handle = 0;  // 0 = not started
  };

  Shot_QuzGatling(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request);
  ~Shot_QuzGatling() override;

  std::int32_t getType() const override { return kType; }

  bool isActive() const { return active_ != 0; }
  float getYaw() const { return yaw_; }
  float getSpinSpeed() const { return spinSpeed_; }
  float getSideDistance(std::int32_t side) const { return side >= 0 && side < 4 ? sideDistance_[side] : 0.0f; }
  const Muzzle& muzzle(std::int32_t i) const { return muzzles_[i < 0 || i >= kMuzzles ? 0 : i]; }
  // The side (0 up, 1 left, 2 down, 3 right) of a spawn point relative to
  // the shot.
  std::int32_t sideOf(const ovn::math::Vector4& p) const;

  // Installs (true) or removes the receiver of packet 46.
  static void setVanishReceiver(bool on);
  static void receiveVanishPacket(std::int32_t sender, const void* payload, std::uint32_t length);

protected:
  std::uint32_t weaponModelName() const override;
  void frameHook() override;
  void poseHook() override;
  void afterWeaponsHook(float dt) override;
  std::int32_t chooseSourceJoint(std::int32_t& extra, std::int32_t index) override;
  void burst() override;
  bool spawnWeapon(std::int32_t index) override;
  void onEndHook() override;
  bool isFlightOver(QuzWeapon& weapon, float dt) override;
  // A barrel joint's rest transform turned by the gatling's yaw.
  std::int32_t spawnPoint(ovn::math::Vector4& position, ovn::math::Vector4& rotation, ovn::math::Vector4& direction,
                          std::int32_t& extra, std::int32_t index) override;

private:
  void probeWalls();
  // The rest translation of joint j turned by the yaw.
  ovn::math::Vector4 turnedRest(AnimatedModel* model, std::int32_t j) const;
  ovn::math::Vector4 yawQuaternion() const;

  Muzzle muzzles_[kMuzzles];
  std::int32_t litFrom_ = 4;
  std::int32_t litFromUpper_ = 8;
  float muzzleTimer_ = 0.2f;
  float burstInterval_ = 0.0f;
  float probeLength_ = 0.0f;
  float yaw_ = 0.0f;
  float spinSpeed_ = 0.0f;
  float spinAccel_ = 0.0f;
  std::uint8_t active_ = 1;
  ovn::math::Vector4 headPosition_;
  ovn::math::Vector4 ownerStart_;
  float sideDistance_[4] = {};
};

}  // namespace vask
