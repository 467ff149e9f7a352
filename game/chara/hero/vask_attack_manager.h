#pragma once
// VaskAttackManager (task and allocation tag "VaskAttackManager"): keeps the
// player's partners, the allied heroes that stand near the player's hero.
// The battle scene creates it among its subsystems; it stays idle until the
// battle starts (message 180018).
//
// Once a frame every hero of the player's camp is measured against the
// player's hero: one within enterRange (15 by default) that is up, live,
// not suspended and in the player's area takes the first free of the ten
// partner entries (message 180078 [name id] to the player-information
// panel); a partner at leaveRange (20) or beyond, or one that fails those
// tests, is dropped (180079 [name id]), and so is a partner whose hero has
// left the battle. Between the two ranges a hero keeps what it was. Support heroes, heroes driven by their support controller
// and masters never become partners.
//
// An allied hero's counted hit (180080 [hero]) is also counted for the
// player's hero, unless the player's hero reported it itself. 180081 drops
// every partner whose hero still exists.
//
// Threads: the task tree's thread; the handler and execute never overlap.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/app/message/message_subscription.h"

namespace vask {

class ActorBase;

class VaskAttackManager final : public ovn::InstanceTask<VaskAttackManager> {
public:
  static constexpr const char* kTag = "VaskAttackManager";
  // The message categories it listens to: 0x1 and 0x200.
  static constexpr std::int32_t kCategoryMask = 0x201;
  static constexpr std::int32_t kMessageBattleStart = 180018;
  static constexpr std::int32_t kMessagePartnerAdded = 180078;
  static constexpr std::int32_t kMessagePartnerRemoved = 180079;
  static constexpr std::int32_t kMessageAllyHit = 180080;
  static constexpr std::int32_t kMessageDropPartners = 180081;
  static constexpr std::int32_t kPartnerCount = 10;
  // Squared distances without a hero database, and the HeroCommonParameter
  // rows whose squares replace them.
  static constexpr float kDefaultEnterRangeSq = 225.0f;
  static constexpr float kDefaultLeaveRangeSq = 400.0f;
  static constexpr std::int32_t kCommonEnterRange = 43;
  static constexpr std::int32_t kCommonLeaveRange = 44;

  static VaskAttackManager* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }

  void execute(float dt) override;
  // The actor is listed, or it is the player's actor while any partner is.
  bool isPartner(const ActorBase* actor) const;

  bool isRunning() const { return running_ != 0; }
  // Entry i's name id (0 free).
  std::uint32_t partner(std::int32_t i) const { return i >= 0 && i < kPartnerCount ? partners_[i] : 0u; }
  float getEnterRangeSq() const { return enterRangeSq_; }
  float getLeaveRangeSq() const { return leaveRangeSq_; }

private:
  friend class ovn::InstanceTask<VaskAttackManager>;
  explicit VaskAttackManager(ovn::TaskBase* parent);

  void onMessage(std::int32_t code, const void* payload);
  void updatePartners();
  void dropPartners();
  // The entry index holding nameHash, -1 when none.
  std::int32_t entryOf(std::uint32_t nameHash) const;

  message::MessageSubscription subscription_;
  std::int32_t running_ = 0;
  std::uint32_t partners_[kPartnerCount] = {};
  float enterRangeSq_ = kDefaultEnterRangeSq;
  float leaveRangeSq_ = kDefaultLeaveRangeSq;
};

}  // namespace vask
