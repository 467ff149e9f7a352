#pragma once
// ControllerBase: the source of an actor's intent. Every actor owns a list
// of controllers, exactly one of them current; once per frame the current
// one fills an input record (a command code, button bits and a stick) that
// the actor's states read. Which controller is current tells a pad-driven
// hero from a computer-driven one, a network mirror, an NPC or an enemy.
//
// Here: the kinds, the input record with its button bits, the base with
// its per-frame driver and start-up hand-over, and the two controllers that
// produce no input: ControllerNone, the default controller of every actor,
// and Controller_MASTER_GADGET.
//
// The controller is owned by its actor (ActorBase keeps and deletes it) and
// never keeps the actor alive: it holds a copy of the actor's self handle,
// and reads what it needs of the actor (and of the actor manager) through
// ControllerOwner, which ActorBase implements (the actor framework sits
// above this library). The owner outlives its controllers, so that view
// stays valid.
//
// Threads: the task tree's thread, inside the owner's update and paused
// steps. draw runs in the owner's draw step, which the task tree may hand
// to a distribution thread: it is const and must write no controller or
// actor state.

#include <cstddef>
#include <cstdint>

#include "engine/core/pose_interpolator.h"
#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class CharaMoveCollision;

// Kinds of controller (the kind-name table has 19 entries).
enum ControllerKind : std::int32_t {
  CON_NONE = 0,
  CON_PAD = 1,
  CON_AI = 2,
  CON_IPC = 3,
  CON_NETWORK = 4,
  CON_CHECK = 5,
  CON_AI_ENEMY_BASE = 6,  // the kind-mask bit every enemy controller carries
  CON_AI_NORMAL = 7,
  CON_AI_DRONE = 8,
  CON_AI_SOULSWORD = 9,
  CON_AI_QUEENDRONE = 10,
  CON_AI_GATEKEEPER = 11,
  CON_AI_TITAN_BRANNOC = 12,
  CON_AI_BOSS_FEELER = 13,
  CON_AI_BASECAMP_NPC = 14,
  CON_SUPPORT_HERO = 15,
  CON_MASTER_GADGET = 16,
  CON_AI_BOSS_ROBO = 17,
  CON_AGING = 18,
};
inline constexpr std::int32_t kControllerKindCount = 19;

// The kind's name ("CON_NONE" ...); "" for a value outside the table.
const char* kindName(std::int32_t kind);

// What a controller reads of its actor.
class ControllerOwner {
public:
  // The actor's active flag (not the task's).
  virtual bool isActorActive() const = 0;
  // The actor's task is suspended.
  virtual bool isActorSuspended() const = 0;
  // The actor's control-enabled flag.
  virtual bool isActorControllable() const = 0;
  // The actor's self handle (empty while no manager holds the actor).
  virtual const ovn::WeakHandle& getSelfHandle() const = 0;
  // The actor's facing: (0, 0, 1) turned by its rotation.
  virtual ovn::math::Vector4 getForward() const = 0;
  // 0 normally; a hero answers 1 while its overdrive runs.
  virtual std::int32_t getParameterForm() const = 0;
  // The actor manager's player-input block: while it is on, the pad gives
  // no stick and no commands.
  virtual bool isPlayerInputBlocked() const = 0;
  // The actor manager's input-lock time (after the end-of-battle hold is
  // lifted) is still running.
  virtual bool isInputLockRunning() const = 0;

  // ---- What the network controller reads and moves ----
  // The actor's class bits (ActorBase::ClassBit).
  virtual std::uint32_t getClassBits() const = 0;
  // The index of the network member that owns the actor; negative when none.
  virtual std::int32_t getNetIndex() const = 0;
  // The actor's move collision; null when it has none.
  virtual CharaMoveCollision* getMoveCollision() const = 0;
  // The actor's own position and rotation vectors, moved in place.
  virtual ovn::math::PoseRef getPose() = 0;

protected:
  ControllerOwner() = default;
  ~ControllerOwner() = default;
  ControllerOwner(const ControllerOwner&) = default;
  ControllerOwner& operator=(const ControllerOwner&) = default;
};

// Bits of InputRecord::buttons. The pad sets them from its actions; the
// other controllers set the ones they drive (the support controller the
// guard, the AI the action press).
enum InputButton : std::uint32_t {
  kButtonGuard = 0x1,           // held
  kButtonGuardPressed = 0x2,    // pressed this frame
  kButtonActionPressed = 0x10,  // one of the action buttons pressed this frame
  kButtonAction8Held = 0x20,
  kButtonAction9Held = 0x40,
  kButtonAction24Pressed = 0x200,
  kButtonSkillModifier = 0x400,  // held: the four skill buttons give commands 24 to 27
  kButtonAction27Pressed = 0x800,
  kButtonMenuHeld = 0x1000,
};

// The record a controller fills each frame.
struct alignas(16) InputRecord {
  // A one-frame command code; 0 none.
  std::int32_t command = 0;
  // Held or pressed inputs.
  std::uint32_t buttons = 0;
  // The movement stick's deflection, 0 to 1, and its value before the last
  // assignment.
  float stickAmount = 0.0f;
  float prevStickAmount = 0.0f;
  // The movement heading as rotation angles (y the yaw); zero while the
  // stick is neutral; and its value before the last assignment.
  ovn::math::Vector4 stickHeading;
  ovn::math::Vector4 prevStickHeading;
  // The untransformed stick axes.
  ovn::math::Vector4 rawStick{0.0f, 0.0f, 1.0f, 0.0f};

  void setCommand(std::int32_t value) { command = value; }
  std::int32_t getCommand() const { return command; }
  void addButtons(std::uint32_t mask) { buttons |= mask; }
  void removeButtons(std::uint32_t mask) { buttons &= ~mask; }
  void clearButtons() { buttons = 0; }
  bool hasButton(std::uint32_t mask) const { return (buttons & mask) != 0; }
  std::uint32_t getButtons() const { return buttons; }
  // Keeps the old value, then stores amount clamped to 0..1.
  void setStickAmount(float amount);
  float getStickAmount() const { return stickAmount; }
  // Keeps the old heading, then stores heading.
  void setStickHeading(const ovn::math::Vector4& heading) {
    prevStickHeading = stickHeading;
    stickHeading = heading;
  }
  ovn::math::Vector4& getStickHeading() { return stickHeading; }
  void setRawStick(const ovn::math::Vector4& axes) { rawStick = axes; }
};

class ControllerBase {
public:
  // Bits of kindMask_ that tell the family of a controller.
  static constexpr std::uint32_t kMaskEnemy = 1u << CON_AI_ENEMY_BASE;
  static constexpr std::uint32_t kMaskNetwork = 1u << CON_NETWORK;
  // startState_ while starting up, and once running.
  static constexpr std::int32_t kStartingUp = 1;
  static constexpr std::int32_t kRunning = 2;

  // owner may be null (then the controller never reads input); the owner
  // handle is a copy of its self handle.
  ControllerBase(ControllerOwner* owner, std::int32_t kind);
  virtual ~ControllerBase();
  ControllerBase(const ControllerBase&) = delete;
  ControllerBase& operator=(const ControllerBase&) = delete;

  // Tagged allocation: `new ("ControllerNone") ControllerNone(...)` (heap 0).
  static void* operator new(std::size_t size, const char* tag);
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  // ---- Virtual operations, in slot order ---------------------------------------
  // The per-frame input step and its second half.
  virtual void onUpdate(float dt);
  virtual void onUpdateLate(float dt);
  // The same while the actor is frozen by the pause state.
  virtual void onPausedUpdate(float dt);
  virtual void onPausedUpdateLate(float dt);
  // Debug drawing, from the actor's draw step, which may run on a
  // distribution thread beside other actors' updates: const, and it writes
  // no actor state either.
  virtual void draw(float dt) const;
  // The actor is spawned or respawned.
  virtual void reset();
  // The pad controller stops producing stick input for good.
  virtual void disableStick();
  // Stops being, or becomes, the current controller.
  virtual void deactivate();
  // The two halves of the start-up hand-over.
  virtual void onStartUp();
  virtual void onReady();
  virtual void activate();
  // Runs the start-up again.
  virtual void restart();
  // True while start-up work (loading, for example) is under way.
  virtual bool isStartingUp();
  virtual void setPadIndex(std::int32_t index);
  // Decides by itself (hero AI, NPC and enemy controllers).
  virtual bool isAutonomous() const;
  virtual bool isSupport() const;
  // The stick moved fast this frame.
  virtual bool isStickFlicked() const;
  // Moves the stick to its previous fields and zeroes it; with all also the
  // command and buttons, and the skill command.
  virtual void stopInput(bool all);
  virtual void onCommandUsed(std::int32_t command);
  virtual bool extraQuery();
  // A look strength, with the look vector written to out.
  virtual float getLookInput(ovn::math::Vector4& out);
  virtual bool isLookStarted() const;
  virtual std::int32_t getPadIndex() const;
  // The actor the controller is after; an empty handle for controllers
  // that keep no target (only the hero AI keeps one).
  virtual const ovn::WeakHandle& getTarget() const;
  // Hands the controller a target; controllers that keep none ignore it.
  virtual void setTarget(const ovn::WeakHandle& target);

  // ---- Driver ------------------------------------------------------------------
  // Once per running frame, from the actor's update: while starting up, the
  // hand-over once isStartingUp answers false (no input that frame); once
  // running, onUpdate and onUpdateLate while the actor is active, not
  // suspended and controllable, else clearInput.
  void update(float dt);
  // Instead of update in frames in which the actor is frozen by the pause
  // state: only once running; the paused steps while the actor is active
  // and not suspended (controllability not asked), else clearInput.
  void pausedUpdate(float dt);
  // Moves this frame's input to the previous fields and clears it: command,
  // buttons and the skill command 0, stick amount and heading 0, raw stick
  // the zero vector.
  void clearInput();
  // Both stick setters of the command record.
  void setStick(float amount, const ovn::math::Vector4& heading) {
    commandInput_.setStickAmount(amount);
    commandInput_.setStickHeading(heading);
  }

  // Drives the stick from outside the controller (a scripted walk-in):
  // every input step of update ends with this amount (clamped to 0..1, a
  // NaN is 0) and heading until the override is cleared.
  void setStickOverride(float amount, const ovn::math::Vector4& heading);
  void clearStickOverride() { stickOverride_ = false; }
  bool hasStickOverride() const { return stickOverride_; }

  std::int32_t getKind() const { return kind_; }
  std::uint32_t getKindMask() const { return kindMask_; }
  bool isEnemyController() const { return (kindMask_ & kMaskEnemy) != 0; }
  bool isNetworkController() const { return (kindMask_ & kMaskNetwork) != 0; }
  const ovn::WeakHandle& getOwner() const { return owner_; }
  InputRecord& getCommandInput() { return commandInput_; }
  const InputRecord& getCommandInput() const { return commandInput_; }
  InputRecord& getSkillInput() { return skillInput_; }
  std::int32_t getStartState() const { return startState_; }
  // Set on an autonomous controller whose owner left the field while it
  // drove it.
  void setLeaveMarker() { leaveMarker_ = 1; }
  bool hasLeaveMarker() const { return leaveMarker_ != 0; }

protected:
  // The owner's view; null for a controller made without an owner.
  ControllerOwner* ownerView() const { return ownerView_; }

  std::int32_t kind_ = CON_NONE;
  std::uint32_t kindMask_ = 0;
  ovn::WeakHandle owner_;
  InputRecord commandInput_;
  InputRecord skillInput_;
  std::int32_t startState_ = kStartingUp;
  std::uint8_t leaveMarker_ = 0;

private:
  ControllerOwner* ownerView_ = nullptr;
  bool stickOverride_ = false;
  float overrideAmount_ = 0.0f;
  ovn::math::Vector4 overrideHeading_{0.0f, 0.0f, 0.0f, 0.0f};
};

// Kind 0: no input at all (allocation tag "ControllerNone").
class ControllerNone final : public ControllerBase {
public:
  explicit ControllerNone(ControllerOwner* owner) : ControllerBase(owner, CON_NONE) {}
  void onUpdate(float dt) override;
};

// Kind 16: no input at all (allocation tag "Controller_MASTER_GADGET"). A
// master in hero form switches to it beside its AI controller while it
// stands in a player's area.
class Controller_MASTER_GADGET final : public ControllerBase {
public:
  explicit Controller_MASTER_GADGET(ControllerOwner* owner) : ControllerBase(owner, CON_MASTER_GADGET) {}
  void onUpdate(float dt) override;
};

}  // namespace vask
