/*
 * Gives the decorative gadgets their shared placement, box tests and bulk effect flags. The box
 * test takes two steps: a kind fills a list through appendFootprintCorners, then passes that list
 * to isInBox. The corners are world positions as of the call, while isInBox reads the gadget's
 * height and scale afresh, so a gadget that moves needs its corners rebuilt in an emptied list.
 */
#include "game/stage/gadget/accessory_gadget_base.h"

#include <cstring>
#include <utility>

#include "engine/app/message/message_data.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_geometry.h"
#include "game/database/gadget_db.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

AccessoryGadgetBase::AccessoryGadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                         std::uint32_t groupId, std::uint32_t dataId)
    : GadgetBase(parent, name, category, groupId, dataId) {}

void AccessoryGadgetBase::refreshPlacement() {
  if (const GadgetGroup* group = getGroup()) parentTransform_ = group->transform_;
  // Row 2 is a single direction, so a roll of the group about that axis does not reach the gadget.
  ovn::math::Vector4 angles = parentTransform_.row[2];
  angles.w = 0.0f;
  ovn::math::directionToAngles(angles);
  const ovn::math::Vector4& origin = parentTransform_.row[3];
  // Starts from the saved local position, not the current one, so repeated calls do not add up.
  const ovn::math::Vector4 turned = ovn::math::transform3x3(initialPosition_, rotationMatrixInOrder(angles, 0));
  setPosition({turned.x + origin.x, turned.y + origin.y, turned.z + origin.z, turned.w});
}

void AccessoryGadgetBase::setAllEffectFlags(std::uint32_t bits, bool on) const {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  if (on) {
    effects->setFlags(effectOwner(), ovn::EffectManager::kAllIds, bits);
  } else {
    effects->clearFlags(effectOwner(), ovn::EffectManager::kAllIds, bits);
  }
}

ActorBase* AccessoryGadgetBase::playerActor() {
  const GameTask* game = GameTask::getInstance();
  return game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

void AccessoryGadgetBase::appendFootprintCorners(ovn::SimpleVector<ovn::math::Vector4>& corners) const {
  const float hx = scale_.x * 0.5f;
  const float hz = scale_.z * 0.5f;
  const ovn::math::Matrix4 yaw = rotationMatrixInOrder({0.0f, getRotation().y, 0.0f, 0.0f}, 0);
  const ovn::math::Vector4& at = getPosition();
  // The order walks round the outline, as a polygon test needs. With scale x 4 and z 6, no yaw and
  // position (10, 0, 20), the first corner is (12, 0, 23).
  for (const auto& [x, z] : {std::pair{hx, hz}, std::pair{hx, -hz}, std::pair{-hx, -hz}, std::pair{-hx, hz}}) {
    const ovn::math::Vector4 turned = ovn::math::transform3x3({x, 0.0f, z, 0.0f}, yaw);
    corners.push({turned.x + at.x, turned.y + at.y, turned.z + at.z, 0.0f});
  }
}

bool AccessoryGadgetBase::isInBox(const ovn::SimpleVector<ovn::math::Vector4>& corners,
                                  const ovn::math::Vector4& p) const {
  const float base = getPosition().y;
  const float half = scale_.y * 0.5f;
  // At height 5 with a scale y of 2, p.y passes from 4 to 6.
  return isPointInConvexPolygonXZ(corners, p) && p.y >= base - half && p.y <= base + half;
}

bool AccessoryGadgetBase::isGroupEventFor(const message::appendData& data) const {
  const std::uint32_t dataName = ovn::crc32String(gadgetData_ ? gadgetData_->name : "");
  return data.intsB.at(0) == message::idToInt(groupId_) && data.intsB.at(1) == message::idToInt(dataName);
}

ovn::math::Vector4 AccessoryGadgetBase::readColourList(const std::uint8_t* record, std::uint32_t countOffset,
                                                       std::uint32_t referenceOffset) {
  std::uint32_t count = 0;
  const std::uint8_t* colours = nullptr;
  std::memcpy(&count, record + countOffset, sizeof count);
  std::memcpy(&colours, record + referenceOffset, sizeof colours);
  float rgb[3] = {};
  // The bound of 3 keeps a longer list from writing past rgb.
  for (std::uint32_t i = 0; colours && i < count && i < 3; ++i) std::memcpy(&rgb[i], colours + i * 4, sizeof(float));
  return {rgb[0], rgb[1], rgb[2], 1.0f};
}

}  // namespace vask
