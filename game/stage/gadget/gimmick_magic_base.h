#pragma once
// Gimmick_MagicBase: a stage object the sides of a battle fight over. It
// belongs to a team or to nobody, shows that with looping effects in three
// colours (neutral, friendly, enemy as the local player sees it) and
// reports every change of hands to the stage rules, which start (40025
// with byte 1) and stop (byte 0) it by its label.
//
// Offline a base has no health: it falls to the player when the territory
// rules report its area on the player's side (200094, area kind 1), and one
// started while already friendly falls at once. Online the host keeps its
// health (sent to the other machines as the 12-byte type-8 packet), a
// neutral base is hurt only by heroes of its class and passes to the
// beater's team, an owned base by the other teams; an owned base also falls
// when its hold time (the game rules' duration of its buff kind) runs out.
//
// States: 0 waiting, 1 active, 2 fallen online (back to 0 after 3.33 s),
// 3 fallen offline (to 4 after 3.33 s), 4 finished.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

class MdlEnemyHP;

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Gimmick_MagicBase : public GimmickGadgetBase {
public:
  enum BaseState : std::int32_t { kWaiting = 0, kActive = 1, kFallenOnline = 2, kFallenOffline = 3, kFinished = 4 };
  enum Relation : std::int32_t { kFriendly = 1, kEnemy = 2, kNeutral = 3 };
  // Effect ids (the key the stops match).
  static constexpr std::int32_t kEffectIdle = 2;
  static constexpr std::int32_t kEffectStart = 4;
  static constexpr std::int32_t kEffectHeld = 8;
  static constexpr std::int32_t kEffectCollapse = 16;
  static constexpr float kFallTime = 3.3333333f;
  static constexpr float kWakeupTime = 0.6666667f;
  static constexpr float kSyncInterval = 0.033333335f;
  // A base of this buff kind stays neutral when beaten.
  static constexpr std::int32_t kBuffStaysNeutral = 100;
  static constexpr std::int32_t kClassCount = 8;
  // Categories 0-59,999 and 200,000-219,999.
  static constexpr std::int32_t kCategoryMask = 0x407;

  // Message codes.
  static constexpr std::int32_t kCodeSwitch = 40022;
  static constexpr std::int32_t kCodeSwitchGroup = 40024;
  static constexpr std::int32_t kCodeStart = 40025;
  static constexpr std::int32_t kCodeStarted = 40026;
  static constexpr std::int32_t kCodeTeam = 40027;
  static constexpr std::int32_t kCodeReleased = 40028;
  static constexpr std::int32_t kCodeFell = 40029;
  static constexpr std::int32_t kCodeFellAtOnce = 40030;
  static constexpr std::int32_t kCodeDamage = 40031;
  static constexpr std::int32_t kCodeFallReport = 40034;
  static constexpr std::int32_t kCodeAreaSide = 200094;

  // Reads the 128-byte record (readCommonRecord, then the second text at
  // +120); a null record places the base at the origin.
  Gimmick_MagicBase(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                    const std::uint8_t* record, std::uint32_t dataId);
  ~Gimmick_MagicBase() override;

  // The base's loading, the parameters, online the health bar (waited for
  // until its task runs), then the placement.
  bool query() override;
  void execute(float dt) override;
  // A hit online: only an active base, from a player's hero in its area
  // that may hurt it; the damage goes to the host as 40031.
  void onDamage(const HitInfo& hit, HitResult& result) override;
  std::int32_t getGadgetState() const override { return baseState_; }
  // Words 2 and 3 of the registry's extra bytes: class code and buff kind.
  void exportGadgetState(std::uint8_t* out) const override;
  // The buff kind: 100, a base that stays neutral when it falls, is the
  // complete one the minimap shows green.
  std::int32_t getGadgetProgress() const override { return buffKind_; }

  void activate(bool on, bool force, bool notify);
  // -1 releases an active base (it falls); another team takes a base that
  // has none and starts its hold time; a team for an owned base is ignored.
  void setTeam(std::int32_t team);
  // The host's side of a hit (or offline): only while active.
  void applyDamage(float damage, std::uint32_t attackerNameHash);
  // 3 for a base of no team or without the player, 1 for the player's team,
  // else 2.
  std::int32_t relationToPlayer() const;
  // The health packet (online, on the host, with a status).
  void sendHealth();
  // The class name of classCode_; empty when there is none.
  const char16_t* findClassName() const;

  void onMessage(const message::messageData& message);

  std::int32_t baseState() const { return baseState_; }
  std::int32_t relation() const { return relation_; }
  std::int32_t classCode() const { return classCode_; }
  std::int32_t buffKind() const { return buffKind_; }
  float holdTimer() const { return holdTimer_; }
  float healthStart() const { return healthStart_; }
  float healthTaken() const { return healthTaken_; }
  MdlEnemyHP* healthBar() const { return healthBar_; }
  // The effect marks, one bit per effect id.
  std::int32_t effectMarks() const;

private:
  struct ClassName {
    std::int32_t classCode = 0;
    ovn::SimpleStringWide name;
  };

  void readParameters();
  void placementSetUp();
  void updateIdle(bool stopCollapse);
  void updateActiveOffline(float dt);
  void updateActiveOnline(float dt);
  void updateHealthBar(float dt);
  void effectCycle(float dt);
  // Falls: collapse effect of the side, start and held effects stopped.
  void playCollapse(std::int32_t side);
  void setMaxHealth(float value);
  void joinTeam(std::int32_t team);
  bool playerInArea() const;
  // The entry of three (neutral, friendly, enemy) for the relation.
  static std::int32_t sideIndex(std::int32_t relation);

  void playMarked(std::int32_t id, const ovn::SimpleString& name);
  void stopMarked(std::int32_t id);
  std::uint8_t& mark(std::int32_t id);
  void pauseEffects(bool paused);

  void send(std::int32_t code, bool withGroup, std::int32_t flag) const;
  void sendFallReport(std::uint32_t attacker, std::int32_t team) const;

  MdlEnemyHP* healthBar_ = nullptr;
  std::int32_t relation_ = kNeutral;
  std::int32_t baseState_ = kWaiting;
  std::int32_t setUpStep_ = 0;
  ovn::SimpleString waitEffect_;
  ovn::SimpleString wakeupEffects_[3];
  ovn::SimpleString heldEffects_[3];  // neutral, friendly, enemy
  ovn::SimpleString breakEffects_[3];
  std::int32_t classCode_ = 0;
  std::int32_t buffKind_ = 0;
  ovn::SimpleStringWide nameText_;
  ClassName classNames_[kClassCount];
  std::int32_t classNameCount_ = 0;
  std::uint8_t waitEffectOn_ = 0;
  std::uint8_t wakeupEffectOn_ = 0;
  std::uint8_t heldEffectOn_ = 0;
  std::uint8_t breakEffectOn_ = 0;
  std::uint8_t effectsPaused_ = 0;
  std::uint8_t noMark_ = 0;
  float wakeupTimer_ = 0.0f;
  float syncTimer_ = 0.0f;
  float healthStart_ = 0.0f;
  float healthTaken_ = 0.0f;
  float holdTimer_ = 0.0f;
  float stateTimer_ = 0.0f;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
