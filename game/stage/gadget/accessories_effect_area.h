#pragma once
// Accessories_Effect_Area: a box of the stage (its size, turned by the
// gadget's yaw) in which effects play while the camera's look-at point is
// inside it. It plays one effect at a time, picked at random from its list,
// at the gadget (or as an added effect on the player, kind 4, when the
// record asks for it) and replaces it after random intervals, or plays once
// per visit when an interval is negative. The look-at point leaving the
// box, the gadget's area not being shown, the gadget being disabled or its
// group busy stop the effect and re-arm it. An on-player effect the player
// refuses (it holds another kind-4 effect) is asked for again every frame
// while the look-at point stays in the box.
//
// Messages (category mask 6): the hide and show requests; 20014 and 20015
// clear and set the event flag (which keeps isActive false) by the group
// id (intsB[0]); 20016 and 20017 hide and show it by {group name id, gadget
// name id} (intsB), and while hidden so the show requests are ignored;
// 20018 freezes (byte set) or thaws its effects.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/accessory_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Accessories_Effect_Area : public AccessoryGadgetBase {
public:
  static constexpr std::uint32_t kRecordSize = 96;
  // Codes 20000 to 59999.
  static constexpr std::int32_t kCategoryMask = 6;
  // The kind of the player's added effects an on-player effect is held under.
  static constexpr std::int32_t kAddEffectKind = 4;

  Accessories_Effect_Area(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                          const std::uint8_t* record, std::uint32_t dataId);
  // An on-player effect comes off the player; the gadget's own stop.
  ~Accessories_Effect_Area() override;

  // The base's loading machine; once done: the effect names registered
  // (attached), kindFlag_ 1, the placement set-up (the box's corners).
  bool query() override;
  void execute(float dt) override;
  // Plays name in place of the current effect under effectId (0 asks for a
  // new one): on the player or at the gadget; the id it plays under, the
  // given id when the pool does not know the name, 0 for an empty name or
  // without the pool. The gadget's effect plays (playEffectValue and
  // playEffectName) go here.
  std::int32_t playAreaEffect(const char* name, std::int32_t effectId);
  std::int32_t playEffectValue(const char* name, std::int32_t effectId) override {
    return playAreaEffect(name, effectId);
  }
  // The base's, and never while the event flag is set.
  bool isActive() const override;

  void onMessage(const message::messageData& message);

  // The footprint's corners (+x +z, +x -z, -x -z, -x +z, turned by the yaw).
  ovn::SimpleVector<ovn::math::Vector4> corners_;
  std::vector<std::string> effectNames_;
  std::uint8_t onPlayer_ = 0;
  std::uint8_t playing_ = 0;
  std::uint8_t fired_ = 0;
  float timer_ = 0.0f;
  std::int32_t effectId_ = 0;
  float minInterval_ = 0.0f;
  float maxInterval_ = 0.0f;
  std::uint8_t hiddenByGroupEvent_ = 0;
  std::uint8_t eventFlag_ = 0;

private:
  void setUpAreaPlacement();
  // Stops the current effect, letting it expire (on the player: takes it
  // off); effectId_ 0.
  void stopEffect();
  void rearm();

  std::uint8_t setupDone_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
