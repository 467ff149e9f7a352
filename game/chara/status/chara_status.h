#pragma once
// CharaStatus: a character's level, hit points and their maximum, the
// level-based attack and defence bases, the hold-at-one switch and eleven
// timed ailments indexed by attack attribute (1 "FIRE" .. 11 "GRAVITY";
// index 0 is never used). Every fighting actor embeds one and hands it out
// through getStatus. The variants (hero, enemy, gadget) replace the virtual
// operations.
//
// applyDamage result codes: 0 alive (or at 0 hit points without the lethal
// bit), 1 ignored (already down), 2 died, 3 the owner's hit-point floor took
// over, 4 healed up to the maximum. Hit flags: 0x1 lethal, 0x4 an ailment
// tick, 0x20 leave one hit point, 0x40 (setHp) revive; the others pass to
// the owner untouched.
//
// The status reaches its owner through StatusOwner (the actor). A status
// without an owner (an enemy's, until its actor sets it) keeps its rules
// and skips the owner's calls.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

namespace vask {

class CharaStatus;
class StatusEffectBlock;
// What an attacker's status is asked to compute a hit's damage from
// (damage_formula.h).
struct DamageQuery;

// What the damage formulas read of a character (attacker or target).
struct DamageFacts {
  std::uint32_t typeFlags = 0;  // the actor's class bits: 0x1 hero, 0x2 enemy, 0x8 gadget
  std::int32_t kind = 0;        // character kind id
  std::int32_t form = 0;        // parameter block in use
  std::int32_t actionKind = 0;  // the current state's action kind
  std::int32_t grade = 0;       // heroes
  std::uint16_t situationBits = 0;  // enemies' own bits for the rate tables
  float defenceFactor = 1.0f;   // kind 605's special record in action kind 13
  bool playerHero = false;      // a player's hero (any peer's)
  bool localPlayerHero = false;  // the hero this machine's player controls
  bool onPlayerTeam = false;
  bool marked = false;
  bool partnerIsType27 = false;
  bool networkDriven = false;
};

// What the status needs of its owner.
class StatusOwner {
public:
  // The damage formulas' view of the owner; neutral here.
  virtual void getDamageFacts(DamageFacts& /*out*/) const {}
  virtual CharaStatus* getStatus() { return nullptr; }
  virtual StatusEffectBlock* getStatusEffectBlock() { return nullptr; }
  // The owner cannot be killed: the lethal bit of hits is dropped.
  virtual bool statusOwnerUndying() const = 0;
  // The hit points reached 0 through a lethal hit or setHp (once per death).
  virtual void onDeath(std::uint32_t hitFlags) = 0;
  // Asked after the damage is subtracted: true when the owner's own
  // hit-point floor took the hit over.
  virtual bool hpFloorHook(float oldHitPoints, std::uint32_t hitFlags) = 0;
  // The damage actually done (after the hold at one hit point); the owner
  // forwards it, for instance to the peers.
  virtual void onDamageApplied(float amount, std::uint32_t hitFlags) = 0;

protected:
  ~StatusOwner() = default;
};

struct StatusAilment {
  float remaining = 0.0f;  // negative: no time limit
  float tickTimer = 0.0f;
  float tickInterval = 0.0f;  // 0 or less: never ticks
  float tickAmount = 0.0f;    // a negative amount heals
  std::uint8_t paused = 0;
  std::uint8_t active = 0;
};

class CharaStatus {
public:
  static constexpr std::uint32_t kDown = 0x1;
  static constexpr std::uint32_t kDead = 0x2;
  static constexpr std::uint32_t kHitLethal = 0x1;
  static constexpr std::uint32_t kHitTick = 0x4;
  static constexpr std::uint32_t kHitLeaveOne = 0x20;
  static constexpr std::uint32_t kHitRevive = 0x40;
  static constexpr std::int32_t kAilmentCount = 12;
  enum Result : std::int32_t { kAlive = 0, kIgnored = 1, kDied = 2, kFloorTookOver = 3, kHealedToMax = 4 };

  explicit CharaStatus(StatusOwner* owner) : owner_(owner) {}
  virtual ~CharaStatus() = default;
  CharaStatus(const CharaStatus&) = delete;
  CharaStatus& operator=(const CharaStatus&) = delete;

  // ---- Virtual operations, in their order ---------------------------------------------------
  // Ticks the ailments (once per frame, from the owner's update).
  virtual void update(float dt);
  virtual void hook2() {}
  // Clears the flags and hold-at-one, hp := getMaxHp, zeroes the ailments.
  virtual void reset();
  virtual float getMaxHpBase() const { return maxHp_; }
  virtual float getMaxHp() const { return maxHp_; }
  virtual std::int32_t getExp() const { return 0; }
  // A negative amount heals. See the result codes above.
  virtual std::int32_t applyDamage(float amount, std::uint32_t hitFlags);
  // The damage that this status's owner deals (the variants' formulas);
  // outFactor, when given, receives the formula's factor. 0 here.
  virtual float computeDamage(const DamageQuery& /*query*/, float* /*outFactor*/) { return 0.0f; }
  virtual float getAttackValue() const { return 0.0f; }
  virtual float getDefenceValue() const { return 0.0f; }
  virtual void setDefenceValue(float /*value*/) {}
  virtual void addDefenceValue(float /*value*/) {}
  virtual void resetGauge3() {}
  virtual void addCombo() {}

  // ---- Hit points ----------------------------------------------------------------------------
  // hp := value; 0x40 in hitFlags clears down; a positive value clears
  // dead; otherwise (unless dead) down and dead are set and the owner told.
  void setHp(float value, std::uint32_t hitFlags);
  float getHp() const { return hp_; }
  void setMaxHp(float value) { maxHp_ = value; }
  std::uint32_t getFlags() const { return flags_; }
  bool isDown() const { return (flags_ & kDown) != 0; }
  void clearDown() { flags_ &= ~kDown; }
  std::int32_t level() const { return level_; }
  void setLevel(std::int32_t value) { level_ = value; }
  float attackBase() const { return attackBase_; }
  float defenceBase() const { return defenceBase_; }
  void setBases(float attack, float defence) {
    attackBase_ = attack;
    defenceBase_ = defence;
  }
  // While set the character may not start attacks (its attack table
  // answers "sealed").
  bool attackSeal() const { return attackSeal_ != 0; }
  void setAttackSeal(bool on) { attackSeal_ = on ? 1 : 0; }
  // Bit 0: the character is protected (hit results report it).
  std::uint8_t protection() const { return protection_; }
  void setProtection(std::uint8_t bits) { protection_ = bits; }
  // While set, a hero-class attacker's hits of flag 0x10000000 are told
  // apart by their attack's group (the hero's hit result).
  std::uint8_t counterKind() const { return counterKind_; }
  void setCounterKind(std::uint8_t kind) { counterKind_ = kind; }
  bool holdAtOne() const { return holdAtOne_ != 0; }
  void setHoldAtOne(bool on) { holdAtOne_ = on ? 1 : 0; }
  StatusOwner* owner() const { return owner_; }
  void setOwner(StatusOwner* owner) { owner_ = owner; }
  // The value the hero AI writes from the mode it chose by hit points, and
  // what it only reads: two hold flags (while either is set it counts no
  // pressure and no special-mode time) and the special flag (no attacks
  // are offered). Nothing else raises the flags.
  std::int32_t aiModeValue() const { return aiModeValue_; }
  void setAiModeValue(std::int32_t value) { aiModeValue_ = value; }
  bool aiHoldAny() const { return (aiHold_[0] | aiHold_[1]) != 0; }
  void setAiHold(std::int32_t i, bool on) {
    if (i >= 0 && i < 2) aiHold_[i] = on ? 1 : 0;
  }
  bool aiSpecial() const { return aiSpecial_ != 0; }
  void setAiSpecial(bool on) { aiSpecial_ = on ? 1 : 0; }

  // ---- Ailments (indexes outside 1 to 11 ignored) ------------------------------------------------
  // Starts or restarts ailment k: amount > 0 ticks every interval for
  // getMaxHp / 100 x amount (interval <= 0: amount itself, never ticked).
  // "FIRE" (1) and "POISON" (3) keep a stronger running amount.
  void setAilment(std::int32_t k, float duration, float interval, float amount);
  float getAilmentRemaining(std::int32_t k) const;
  void tickAilmentTime(std::int32_t k, float dt);
  void endAilment(std::int32_t k, bool end);
  void setAilmentPaused(std::int32_t k, std::uint8_t paused);
  void setAllAilmentsPaused(std::uint8_t paused);
  // Ends ailments 1 to 11, keeping their other fields.
  void resetModifiers();
  // Zeroes ailments 1 to 11.
  void clearAilments();
  // Zeroes the remaining time, tick timer, interval, amount and active flag
  // of ailments 1 to 11; their paused flags stay.
  void clearModifierTimes();
  // Copies record k out; its active flag. k outside 0 to 11: false, out
  // untouched.
  bool getAilment(std::int32_t k, StatusAilment* out) const;
  // Stores a copy at k, active := remaining >= 0; k outside 0 to 11 ignored.
  void putAilment(std::int32_t k, const StatusAilment& ailment);
  // Takes from's values, the twelve ailment records included unless
  // keepModifiers is set; the owner stays this status's.
  void copyStatusRecord(const CharaStatus& from, bool keepModifiers = false);
  const StatusAilment& ailment(std::int32_t k) const { return ailments_[valid(k) ? k : 0]; }
  // The switch of ailment k alone (a copy of a peer's character shows what
  // the peer reports); k outside 1 to 11 ignored.
  void setAilmentActive(std::int32_t k, bool on) {
    if (valid(k)) ailments_[k].active = on ? 1 : 0;
  }

protected:
  static bool valid(std::int32_t k) { return k >= 1 && k < kAilmentCount; }

  std::uint32_t flags_ = 0;
  std::int32_t level_ = 1;
  float hp_ = 1.0f;
  float maxHp_ = 1.0f;
  float attackBase_ = 0.0f;
  float defenceBase_ = 0.0f;
  std::uint8_t holdAtOne_ = 0;
  std::uint8_t attackSeal_ = 0;
  std::uint8_t protection_ = 0;
  std::uint8_t counterKind_ = 0;
  std::int32_t aiModeValue_ = 0;
  std::uint8_t aiHold_[2] = {};
  std::uint8_t aiSpecial_ = 0;
  StatusOwner* owner_ = nullptr;
  StatusAilment ailments_[kAilmentCount];
};

}  // namespace vask
