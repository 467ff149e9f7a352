#pragma once
// Accessories_PlayerEffect: a circular zone on the stage that puts an effect
// on the player while the player stands within its radius (measured in the
// horizontal plane, the edge counting as inside), added to the player's
// added effects under kind 4. Leaving the zone, the gadget being disabled
// or out of its area takes it off again.
//
// Messages (category mask 2): a hide request takes the effect off and
// disables the gadget; a show request puts it on at once, in range or not,
// and enables the gadget (the next frame out of range takes it off again).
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

class Accessories_PlayerEffect : public AccessoryGadgetBase {
public:
  static constexpr std::uint32_t kRecordSize = 80;
  // Codes 20000 to 39999.
  static constexpr std::int32_t kCategoryMask = 2;
  // The kind of the player's added effects the zone's effect is held under.
  static constexpr std::int32_t kAddEffectKind = 4;

  Accessories_PlayerEffect(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                           const std::uint8_t* record, std::uint32_t dataId);
  // Takes the effect off the player.
  ~Accessories_PlayerEffect() override;

  // The base's loading machine, then the placement set-up.
  bool query() override;
  void execute(float dt) override;

  void onMessage(const message::messageData& message);

  float radius_ = 0.0f;
  ovn::SimpleString effectName_;
  // The value the player's added effect is held under; 0 when none.
  std::int32_t effectId_ = 0;

private:
  // Adds the effect to the player unless it holds it already, keeping the
  // value it is held under (a second add of a held key is refused with 0,
  // which would lose the value and so the removal).
  void attachEffect(ActorBase& player);
  // Takes a held effect off the player (when there is one); effectId_ 0.
  void detachEffect();

  std::uint8_t setupDone_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
