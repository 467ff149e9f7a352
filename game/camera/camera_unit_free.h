#pragma once
// CameraUnitFREE (kind 1): the developer's free camera. The controller keeps
// one as its default unit "DEF_FREE"; the debug tools switch it on, place it
// and set its mode word. It is the only kind that moves while the game is
// paused (the controller's frozen pass updates free units only).
//
// It reads the pad of the current input device (the button words only while
// the debug menu does not hold the input) and the mouse, and flies or orbits
// around its look-at point (the record's target) at `distance`. Buttons:
// R3 resets the distance to 7 (the eye follows with the next move), L3
// switches orbiting, L/R raise and lower, SELECT holds the height, L2/R2
// step through the three modes: 0 camera operation, 1 change target (up and
// down pick the character or gadget, left or right switch the list, square
// and circle turn the character, R3 switches the reference mode), 2 change
// node (up and down by one, left and right by five, square re-attaches,
// triangle attaches to "Neck"; the look-at point goes to the node). While
// the game is paused, cross places the selected character where the view
// ray meets the world. A left-button drag moves, the right button turns,
// the middle button raises, the wheel zooms; a drag starting within the top
// 10 pixels of the client area, or while the debug UI wants the mouse, does
// not start. The help and list overlays go to the debug font while the unit
// runs, and are not drawn while the debug listings have no printer.
//
// The characters and gadgets live above the camera library: the game
// installs a World that lists and works them (none: empty lists).
//
// Threads: the camera pass's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/camera/camera_unit.h"

namespace vask {

class CameraUnitFREE final : public CameraUnitBase {
public:
  static constexpr float kDefaultDistance = 7.0f;
  // Movement speed steps: 0 the slowest, 5 the fastest; step 3 moves at the
  // unit's base speed, each step doubles the one below.
  static constexpr std::int32_t kMaxSpeedStep = 5;
  static constexpr std::int32_t kDefaultSpeedStep = 3;

  // A gadget of the gadget list.
  struct Gadget {
    ovn::WeakHandle handle;
    std::uint32_t id = 0;
    std::uint32_t nameId = 0;
    const char* name = "";  // valid while the gadget lives
  };

  // What the free camera asks of the actors and gadgets. Operations on an
  // actor take a live handle of the actor lists (callers check isAlive).
  class World {
  public:
    virtual std::int32_t getActorCount(std::int32_t category) const = 0;
    virtual void getActorHandle(ovn::WeakHandle& out, std::int32_t category, std::int32_t index) const = 0;
    virtual std::int32_t getKindId(const ovn::WeakHandle& actor) const = 0;
    virtual std::int32_t getAreaIndex(const ovn::WeakHandle& actor) const = 0;
    // Its task name.
    virtual const char* getName(const ovn::WeakHandle& actor) const = 0;
    virtual float getYaw(const ovn::WeakHandle& actor) const = 0;
    virtual void setYaw(const ovn::WeakHandle& actor, float yaw) = 0;
    // The actor's place operation (the warp).
    virtual void place(const ovn::WeakHandle& actor, const ovn::math::Vector4& position) = 0;
    // The node tree of the model of its current model slot: the count (-1
    // without one), a node's name and world position, a node's index by
    // name (-1 none).
    virtual std::int32_t getNodeCount(const ovn::WeakHandle& actor) const = 0;
    virtual const char* getNodeName(const ovn::WeakHandle& actor, std::int32_t node) const = 0;
    virtual bool getNodePosition(const ovn::WeakHandle& actor, std::int32_t node, ovn::math::Vector4& out) const = 0;
    virtual std::int32_t findNode(const ovn::WeakHandle& actor, const char* name) const = 0;
    // The gadgets of kind kind of the gadget group of areaIndex, in order.
    virtual void getGadgets(std::int32_t areaIndex, std::int32_t kind, ovn::SimpleVector<Gadget>& out) const = 0;

  protected:
    ~World() = default;
  };
  // world must outlive its installation; null removes it.
  static void setWorld(World* world);
  static World* getWorld();

  explicit CameraUnitFREE(const char* name);
  ~CameraUnitFREE() override = default;

  void update(float dt) override;
  void debugDraw() override {}
  void setPadControl(bool on) override;
  void setTurnControl(bool on) override;
  // All of params; distance = |target - eye|.
  void setParams(const CameraParams& params) override;
  // Switching on: the eye copies and hit flag reset, distance at least 0.1,
  // the selections found again in fresh lists (the player's character when
  // none is selected).
  bool onActivate(bool switchedOn) override;
  bool isOwnPadControlOn() const { return (controlFlags_ & kOwnPadControl) != 0; }
  bool isOwnTurnControlOn() const { return (controlFlags_ & kOwnTurnControl) != 0; }

  // The help overlay of the current mode and the list overlay of modes 1
  // and 2 (debug font and 2D rectangles).
  void drawHelp();
  void drawList();

  // ---- State (the controller, tools and tests) -----------------------------------------------
  float distance() const { return distance_; }
  std::int32_t modeWord() const { return modeWord_; }
  void setModeWord(std::int32_t value) { modeWord_ = value; }
  std::int32_t mode() const { return mode_; }
  // A step outside 0 to kMaxSpeedStep is clamped into it.
  void setSpeedStep(std::int32_t step);
  std::int32_t speedStep() const { return speedStep_; }
  // The factor of the step on the base speed (0.125 to 4).
  float speedFactor() const;
  void setMode(std::int32_t mode) { mode_ = mode; }
  bool isOrbiting() const { return orbitTarget_; }
  bool isGadgetListShown() const { return gadgetListShown_; }
  bool isReferenceMode() const { return referenceMode_; }
  bool isDragging() const { return dragging_; }
  std::int32_t characterIndex() const { return characterIndex_; }
  std::int32_t gadgetIndex() const { return gadgetIndex_; }
  std::int32_t nodeIndex() const { return nodeIndex_; }
  const ovn::WeakHandle& selectedCharacter() const { return selectedCharacter_; }
  const ovn::WeakHandle& selectedGadget() const { return selectedGadget_; }

private:
  static constexpr std::uint32_t kOwnPadControl = 1;
  static constexpr std::uint32_t kOwnTurnControl = 2;

  struct Input;
  Input readInput() const;
  void move(float dt, const Input& in);
  // Turns the eye around the target: turn (x yaw, y pitch), zoom sign z.
  void orbit(float turnX, float turnY, float zoom, float k);
  void fly(const ovn::math::Vector4& l, const ovn::math::Vector4& r, float v, float k);
  void changeTarget(const Input& in);
  void changeNode(const Input& in);
  void warpSelected(const Input& in);
  // The actor lists of categories 1, 6 and 2 (2 only kinds 600-606, 701),
  // and the kind-2 gadgets of the player's area.
  void buildCharacterList();
  void buildGadgetList();
  // The reference object's name for the help text; null without one.
  const char* referenceName();

  float distance_ = kDefaultDistance;
  std::int32_t modeWord_ = -1;
  bool gadgetListShown_ = false;
  std::int32_t characterIndex_ = 0;
  std::int32_t gadgetIndex_ = 0;
  ovn::WeakHandle selectedCharacter_;
  ovn::WeakHandle selectedGadget_;
  std::int32_t nodeIndex_ = 0;
  bool orbitTarget_ = false;
  std::int32_t mode_ = 0;
  std::int32_t speedStep_ = kDefaultSpeedStep;
  std::uint32_t controlFlags_ = kOwnPadControl | kOwnTurnControl;
  bool dragging_ = false;
  bool uiHasMouse_ = false;
  bool referenceMode_ = false;
  // Rebuilt when used.
  ovn::SimpleVector<ovn::WeakHandle> characters_;
  ovn::SimpleVector<Gadget> gadgets_;
};

}  // namespace vask
