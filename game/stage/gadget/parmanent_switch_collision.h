#pragma once
// Parmanent_SwitchCollision: an invisible trigger volume and a named anchor
// point of a stage.
//
// A "BOX" or "SPHERE" switch reports the player's contact with its check
// volume (40089): every frame of contact in "NORMAL" mode, once in "ONECE"
// mode, after which its collision is off until something switches it on
// again. Every switch answers the messages addressed to its label: where it
// is (40074 -> 40075), and placing a character on it (40076) or on a ring
// around it (40077, 40078), each answered with a character placement
// (180016). A "DISTANCE" switch measures, from each actor-state batch
// (180118), whether the player stands near and faces it; nothing reads the
// result. A switch of no trigger type is kept in the gadget manager's
// state registry. The switch is never ready_, so its model, transform
// bookkeeping and fade stay idle.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Parmanent_SwitchCollision : public GadgetBase {
public:
  enum TriggerType : std::int32_t { kTriggerNone = 0, kTriggerBox = 1, kTriggerSphere = 2, kTriggerDistance = 3,
                                    kTriggerSpawn = 4 };
  enum TriggerMode : std::int32_t { kModeNormal = 0, kModeOnce = 1 };

  static constexpr std::int32_t kCodeWhereIs = 40074;
  static constexpr std::int32_t kCodeWhereIsAnswer = 40075;
  static constexpr std::int32_t kCodePlace = 40076;
  static constexpr std::int32_t kCodeRingPlace = 40077;
  static constexpr std::int32_t kCodeTeamRingPlace = 40078;
  static constexpr std::int32_t kCodePlaced = 40086;
  static constexpr std::int32_t kCodeContact = 40089;
  static constexpr std::int32_t kCodeCharacterPlace = 180016;
  static constexpr std::int32_t kCodeStateBatch = 180118;
  // Categories 40,000-59,999 and 180,000-199,999.
  static constexpr std::int32_t kCategoryMask = 0x204;
  // The ring radius when a request gives none.
  static constexpr float kRingRadius = 1.5f;
  // A distance switch's reach (x and z only) and the least cosine between
  // the player's facing and the direction to the switch.
  static constexpr float kDistanceReach = 2.0f;
  static constexpr float kFacingCosine = 1.0f - 60.0f * 0.5f / 90.0f;

  // Record offsets (128 bytes; texts relocated to pointers).
  static constexpr std::uint32_t kLabelText = 64;
  static constexpr std::uint32_t kPlacementValue = 72;
  static constexpr std::uint32_t kHiddenAtStart = 76;
  static constexpr std::uint32_t kAreaMode = 77;
  static constexpr std::uint32_t kTriggerTypeText = 88;
  static constexpr std::uint32_t kTriggerModeText = 96;
  static constexpr std::uint32_t kTeamText = 104;
  static constexpr std::uint32_t kKeyText = 112;

  // Reads the placement record; a null record names nothing and leaves the
  // switch at the origin with no trigger.
  Parmanent_SwitchCollision(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                            const std::uint8_t* record, std::uint32_t dataId);
  ~Parmanent_SwitchCollision() override;

  // The base's loading, then the switch's own collision set (unless the
  // record's "col_size" is all zero) and the placement.
  bool query() override;
  // The registry, then, while enabled, in play and not halted, the contact
  // report.
  void postExecute(float dt) override;
  void drawHook() override {}

  void onMessage(const message::messageData& message);

  // A position and rotation of the ring of count slots of radius around
  // the switch, slot index; the switch's own for a count below 2.
  void ringSlot(std::int32_t index, std::int32_t count, float radius, ovn::math::Vector4& position,
                ovn::math::Vector4& rotation) const;
  // The player touches the check volume.
  bool hasPlayerContact() const;
  // A distance switch: the player of the last state batch stood within
  // reach, facing the switch.
  bool isPlayerNear() const { return playerNear_ != 0; }

  std::int32_t triggerType() const { return triggerType_; }
  std::int32_t triggerMode() const { return triggerMode_; }
  const char* keyText() const { return keyText_.c_str(); }

private:
  void readPlacement(const std::uint8_t* record);
  void setUpSwitchPlacement();
  void measureDistance(std::int32_t buffer);
  void sendPlacement(std::int32_t character, const ovn::math::Vector4& position,
                     const ovn::math::Vector4& rotation) const;

  ovn::SimpleString keyText_;
  std::int32_t triggerType_ = kTriggerNone;
  std::int32_t triggerMode_ = kModeNormal;
  std::int32_t switchStep_ = 0;
  std::uint8_t playerNear_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
