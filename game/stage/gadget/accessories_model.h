#pragma once
// Accessories_Model: a decorative model on the stage. Its record may name a
// model and a collision file of its own (else the gadget data row's are
// used); the idle animation starts at a random motion and frame; the row's
// "wait_effect" loops while the player stands in the gadget's area, in the
// colour of the camp that owns that area.
//
// Messages (category mask 6): the hide and show requests hide or show its
// effects and disable or enable it.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "game/stage/gadget/accessory_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Accessories_Model : public AccessoryGadgetBase {
public:
  static constexpr std::uint32_t kRecordSize = 144;
  // Codes 20000 to 59999.
  static constexpr std::int32_t kCategoryMask = 6;
  // Model flags of an own model, with and without the row's shadow.
  static constexpr std::uint32_t kOwnModelShadowFlags = 0x4007;
  static constexpr std::uint32_t kOwnModelFlags = 0x4005;

  // The wait effect's colour for the owner of the gadget's area: reddish
  // for owner 2, bluish for every other owner.
  static const float* campColour(std::int32_t owner);

  Accessories_Model(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                    const std::uint8_t* record, std::uint32_t dataId);
  ~Accessories_Model() override;

  // The base's loading machine, then: a step, the row's wait effect and
  // camp colour switch, then the placement set-up (collision on, the idle
  // motion started).
  bool query() override;
  // The wait effect is allowed only while the player stands in the group's
  // area (unless the gadget manager halts gadgets, which leaves it as it
  // is); a playing one takes the camp colour.
  void execute(float dt) override;
  // The base's draw; an inactive gadget stops its wait effect, an active
  // one starts it when allowed and not playing.
  void draw(float dt) override;
  // The record's model ("<name>.mdl", flags by the row's shadow) or
  // collision file when it names one; else the base's.
  bool loadModel() override;
  bool createCollision() override;

  void onMessage(const message::messageData& message);

  std::int32_t setupState_ = 0;
  // The row's "wait_effect" text (not owned); null when empty or no row.
  const char* waitEffectName_ = nullptr;
  std::int32_t effectId_ = 0;
  // The row's "set_camp_color" is "TRUE" (read, not consulted).
  std::uint8_t campColour_ = 0;
  std::uint8_t effectAllowed_ = 1;
  ovn::SimpleString modelFile_;
  ovn::SimpleString collisionFile_;

protected:
  // The motions of the gadget's motion set (0 without one).
  virtual std::int32_t countMotions() const;
  // Starts motion on layer 0 at a random frame up to its end, at speed 1.
  virtual void startIdleMotion(std::int32_t motion);

private:
  // Plays the wait effect at the gadget (start value: scale x); its id, or
  // 0 when the pool or the effect is missing.
  std::int32_t playWaitEffect();
  void setWaitEffectColour(const float colour[4]);
  void readRecord(const std::uint8_t* record);
  void setUpModelPlacement();
  void stopWaitEffect();

  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
