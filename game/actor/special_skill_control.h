#pragma once
// SpecialSkillControl: arranges the stage around a character's special
// skill while its 3D event cut plays. At the cut's start the opponents
// (heroes and enemies of other teams) are placed on the spots the skill
// user's character lists for the cut in the special-position table,
// turned to face the user (or the cut's facing point), scaled, frozen in an
// event state and shown; allies are hidden. The event then sends reactions
// to everyone in formation (event damage, float damage with random launch
// values, tornado damage, spiral damage along the shared spiral curve with
// staggered starts). When the skill ends, every placed actor goes back to
// where it stood, and a short end sequence hands control back to the user:
// the player's actor counts the use at once, 0.2 s after the end a hero user
// lands its skill's hit (ultimateHit with the end's value as target mask),
// and 0.5 s after the end its performance ends (onSpecialSkillEnd) and the
// message 180011 goes out once.
//
// One instance: the actor manager creates it in its constructor, destroys it
// in its destructor, steps it in its execute phase, resets it at the start
// of a stage and ends formations on message 180010. The event runtime calls
// the formation and reaction operations; the spiral-damage state reads the
// spiral curve.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;
class SpecialPosition;

// The spiral the spiral-damage reaction flies its actors along: a curve in
// its own frame (origin and rotation angles), widening with t and rising to
// height at duration.
struct SpiralCurve {
  float radiusX = 1.0f;
  float radiusY = 1.0f;
  float angularSpeed = 1.0f;  // radians per second
  float heightExponent = 1.0f;
  float phase = 0.0f;  // radians
  float height = 10.0f;
  float duration = 15.0f;  // seconds; 0 collapses the curve to its origin
  float reactionStep = 0.5f;  // seconds between successive reaction starts
  // Read by the spiral-damage state only.
  float stateValueA = 1.0f;
  float stateValueB = 0.01f;
  float stateValueC = 1.0f;
  float stateValueD = 0.0f;
  ovn::math::Vector4 origin;
  ovn::math::Vector4 angles;
  // Curve to world: the rotation of angles, then origin.
  ovn::math::Matrix4 frame = ovn::math::matrixIdentity();

  void setOrigin(const ovn::math::Vector4& point);
  void setAngles(const ovn::math::Vector4& rotation);
  // The curve's point at t seconds, in the world (w 0): the origin at t 0,
  // and at every t while duration is 0.
  ovn::math::Vector4 evaluate(float t) const;
};

// A float-damage launch: each launch component random between the corners,
// the launch value as it is, and a yaw offset random within +- angleRange
// degrees.
struct LaunchParameters {
  ovn::math::Vector4 cornerA;
  ovn::math::Vector4 cornerB;
  float launchValue = 0.0f;
  float angleRange = 0.0f;
};

// The special-position rows of one character, with the formation's queries
// over them.
class FormationRows {
public:
  // The hero data's rows of charaId.
  explicit FormationRows(std::int32_t charaId);
  FormationRows(const SpecialPosition* const* rows, std::int32_t count);

  std::int32_t countEntries(std::int32_t target, std::int32_t cut) const;
  // The r-th row of target and cut; target 2 first looks for an unused
  // unique row and falls back on the r-th ordinary (target 0) row; any
  // other target falls back on the first row of the cut whose target is
  // target, or above it while unused. Null when none.
  const SpecialPosition* pickEntry(std::int32_t r, std::int32_t target, std::int32_t cut,
                                   const std::int32_t* useCounts) const;
  // The first row of target and cut (targets -1 facing, -2 tornado centre).
  const SpecialPosition* findEntry(std::int32_t target, std::int32_t cut) const;
  // useCounts' entry of a row; 0 for a usage index outside the counters.
  static std::int32_t useCount(const std::int32_t* useCounts, const SpecialPosition& row);

private:
  const SpecialPosition* nth(std::int32_t r, std::int32_t target, std::int32_t cut) const;
  std::vector<const SpecialPosition*> rows_;
};

class SpecialSkillControl {
public:
  static constexpr std::int32_t kUseCountCapacity = 128;
  // The message the end sequence sends when it hands control back.
  static constexpr std::int32_t kEndMessage = 180011;
  // End sequence steps.
  static constexpr std::int32_t kEndIdle = 0;
  static constexpr std::int32_t kEndFirstWait = 1;
  static constexpr std::int32_t kEndSecondWait = 2;
  // Bits of flags2 the formation writes.
  static constexpr std::uint32_t kInFormation = 0x100000;
  static constexpr std::uint32_t kPlaced = 0x200000;
  static constexpr std::uint32_t kReturnToPlace = 0x400000;

  // The instance (tag "SpSkillControl"), made when none exists.
  static SpecialSkillControl* create();
  static void destroy();
  static SpecialSkillControl* getInstance();

  // ---- Called by the actor manager ----
  // The end sequence back to idle.
  void reset();
  // The end sequence, then the online player-hook timer.
  void update(float dt);
  // Everyone placed goes back, and the end sequence starts for the user.
  void endFormation(std::uint32_t userNameHash, std::int32_t value);
  void clearPlayerHookTimer() { playerHookTimer_ = 0.0f; }

  // ---- Called by the event runtime ----
  // Places the opponents of the user (a hero or enemy of that name id) for
  // cut around origin, turned by the y angle of rotation; hides the allies
  // (endFormation shows them again).
  void startFormation(std::uint32_t userNameHash, std::int32_t cut, const ovn::math::Vector4& origin,
                      const ovn::math::Vector4& rotation);
  void setFormationShown(bool shown);
  void startEventDamage();
  void launchAll(const ovn::math::Vector4& origin, const LaunchParameters& launch);
  // Into the tornado state's request: a, b, d, c, e, f.
  void startTornadoDamage(float a, float b, float c, float d, float e, float f);
  // The event's spiral at origin and angles, then the spiral reaction of
  // the heroes, then the enemies, started reactionStep apart.
  void setSpiral(const ovn::math::Vector4& origin, const ovn::math::Vector4& angles);
  // Float damage from point for everyone in formation behind the plane
  // through point facing (0, 0, 1) turned by angles.
  void launchBehindPlane(const ovn::math::Vector4& point, const ovn::math::Vector4& angles,
                         const LaunchParameters& launch);
  void resetFormedToIdle();

  const SpiralCurve& spiral() const { return spiral_; }
  std::int32_t endState() const { return endState_; }
  float endTimer() const { return endTimer_; }
  float playerHookTimer() const { return playerHookTimer_; }
  const std::int32_t* useCounts() const { return useCounts_; }

  SpecialSkillControl(const SpecialSkillControl&) = delete;
  SpecialSkillControl& operator=(const SpecialSkillControl&) = delete;

private:
  SpecialSkillControl();
  virtual ~SpecialSkillControl();

  struct Placement {
    std::int32_t cut;
    ovn::math::Vector4 origin;
    float yaw;
    const FormationRows* rows;
  };
  ovn::math::Vector4 toWorld(const Placement& at, const SpecialPosition& row) const;
  // Picks a row of target (count k), counts its use; false without one.
  bool takeSpot(const Placement& at, std::int32_t target, std::int32_t count, ovn::math::Vector4& position,
                ovn::math::Vector4& scale);
  void face(ActorBase& actor, const ActorBase& user, const Placement& at, const ovn::math::Vector4& from);
  void setTornadoCentre(ActorBase& actor, const Placement& at);
  void placeHero(ActorBase& user, ActorBase& hero, const Placement& at);
  void placeEnemy(ActorBase& user, ActorBase& enemy, std::int32_t group, const Placement& at);
  // setPresent (false), remembered for restoreAll when the enemy was shown.
  void hideUntilEnd(ActorBase& enemy);
  void restoreAll();
  void applyDown(ActorBase& hero);
  void startSpiral(std::int32_t category);
  void stepEnd(float dt);
  void finishEnd(float dt);
  // endActor_ while it lives and is a hero; else null.
  ActorBase* heroEndActor() const;
  void stepPlayerHook(float dt);
  template <class Op>
  void forEachFormed(Op op);

  std::int32_t useCounts_[kUseCountCapacity] = {};
  SpiralCurve spiral_;
  std::int32_t endState_ = kEndIdle;
  std::int32_t endValue_ = 0;
  float endTimer_ = 0.0f;
  ovn::WeakHandle endActor_;
  float playerHookTimer_ = 0.0f;
  // The enemies startFormation hid that were shown (allies, and those it
  // refuses a place); restoreAll shows them again.
  std::vector<ovn::WeakHandle> hiddenEnemies_;
};

// Writes the float-damage request of actor (its first state 47) and enters
// that state, forced; nothing without the state or its request.
void launchFloatDamage(ActorBase& actor, const ovn::math::Vector4& origin, const LaunchParameters& launch);

}  // namespace vask
