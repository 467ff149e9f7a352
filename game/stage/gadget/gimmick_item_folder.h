#pragma once
// Gimmick_ItemFolder: the item box of a battle stage. It stands with its
// idle motion, breaks under an attack of the player's side (online the host
// decides: 40017 goes up, 40019 comes back), plays its rupture motion and
// "SYS_ITEMBOX", starts its 2D event and drops its items through the item
// drop manager: one weighted entry of its item-box record, the entry's drop
// list repeated and spread evenly around a circle, or the placement's item
// id when there is no list. After its respawn time it asks the gadget
// manager to be put back (40007).
//
// Which record it uses comes from the stage set data (its group and label
// for the current difficulty); the record gives its colour and entries. A
// box of colour 5 is a charge box: while charge remains it is not broken,
// the player draws charge from it (54) and it shows near, far and empty
// effects.
//
// States: -1 gone, 0 waiting to appear, 1 standing, 3 rupturing.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "game/database/item_box.h"
#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Gimmick_ItemFolder : public GimmickGadgetBase {
public:
  enum BoxState : std::int32_t { kGone = -1, kWaiting = 0, kStanding = 1, kRupturing = 3 };
  static constexpr std::int32_t kChargeColour = 5;
  static constexpr std::int32_t kMapColour = 3;
  // Categories 1, 4 and 1024 (codes 0-19,999, 40,000-59,999, 200,000-219,999).
  static constexpr std::int32_t kCategoryMask = 1029;
  static constexpr std::int32_t kChargeCapacityDefault = 500;
  static constexpr std::int32_t kSupplyGroupLimit = 8;
  static constexpr std::int32_t kGuideTutorial = 27;
  static constexpr float kEffectSwitchTime = 0.5f;
  static constexpr float kLaunchSpeed = 10.0f;
  static constexpr float kSpreadSpeed = 2.0f;
  // The most items one break throws (whole rounds of the drop list).
  static constexpr std::int64_t kDropLimit = 256;

  // Effect ids (the keys the stops match).
  static constexpr std::int32_t kEffectFar = 1;
  static constexpr std::int32_t kEffectNear = 2;
  static constexpr std::int32_t kEffectEmpty = 4;
  static constexpr const char* kFarEffect = "xg_com_213_00";
  static constexpr const char* kNearEffect = "xg_com_213_01";
  static constexpr const char* kEmptyEffect = "xg_com_213_10";
  static constexpr const char* kBreakCue = "SYS_ITEMBOX";

  // Message codes.
  static constexpr std::int32_t kCodeChargeState = 53;
  static constexpr std::int32_t kCodeChargeDrawn = 54;
  static constexpr std::int32_t kCodeRespawn = 40007;
  static constexpr std::int32_t kCodeHitOnline = 40017;
  static constexpr std::int32_t kCodeBreak = 40019;
  static constexpr std::int32_t kCodeBreakAnswer = 40020;
  static constexpr std::int32_t kCodePlaced = 40073;
  static constexpr std::int32_t kCodeTutorial = 100013;
  static constexpr std::int32_t kCodeSupplyControl = 200094;
  static constexpr std::int32_t kCodeSupplyGroup = 200097;

  // The 160-byte placement record: the common head to +109 (name, position,
  // size, rotation, shape lists, label, value, hidden at start, area mode),
  // then the item id text, the 2D event name, the respawn time (seconds,
  // negative for never) and the team name.
  static constexpr std::uint32_t kRecordItemId = 120;
  static constexpr std::uint32_t kRecordEventName = 128;
  static constexpr std::uint32_t kRecordRespawnTime = 144;
  static constexpr std::uint32_t kRecordTeamName = 152;

  // A null record places an unnamed box at the origin.
  Gimmick_ItemFolder(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                     const std::uint8_t* record, std::uint32_t dataId);
  ~Gimmick_ItemFolder() override;

  // The base's loading, then one idle step, then the check radius, the
  // charge effects and the placement.
  bool query() override;
  void execute(float dt) override;
  // The area test by the camera's eye, then the base's draw while active.
  void draw(float dt) override;
  // A hit that breaks the box (offline) or asks the host to (online).
  void onDamage(const HitInfo& hit, HitResult& result) override;
  // Finds the item-box record and loads the colour's model (the base's
  // model without a name); false when there is no record.
  bool loadModel() override;
  // No collision while the box is gone.
  bool createCollision() override;
  std::int32_t getGadgetState() const override { return boxColour_; }

  // Put back by the gadget manager (40007, 40009): with notifyDrops one
  // uncollected drop of this box vanishes; a gone or rupturing box waits to
  // appear again.
  void resetBox(bool notifyDrops);
  // Breaks and drops (states -1, 0 and 1 only).
  void breakNow();
  void onMessage(const message::messageData& message);

  // The entry whose weight range holds r (ranges are closed, the first
  // match wins); negative weights count as nothing; entry 0 when none does.
  static std::uint32_t pickDropEntry(const ItemBoxSlot* slots, std::uint32_t count, float r);

  bool isGone() const { return boxState_ == kGone; }
  bool isChargeBox() const { return boxColour_ == kChargeColour; }
  // Culled by area, or the player stands in another area than the box's.
  bool isHiddenForPlayer() const;
  bool canCharge() const { return !isChargeBox() || chargeUsed_ < chargeCapacity_; }
  float chargeRatio() const;
  bool isShownOnMap() const { return boxColour_ == kMapColour || boxColour_ == kChargeColour; }
  bool isSupplyModeOne() const { return supplyMode_ == 1; }
  const char* breakEventName() const { return breakEventName_.c_str(); }
  const char* ruptureMotionName() const { return ruptureMotionName_; }
  float respawnTime() const { return respawnTime_; }
  std::int32_t boxColour() const { return boxColour_; }
  std::int32_t boxState() const { return boxState_; }
  const char* itemIdText() const { return itemIdText_.c_str(); }
  float chargeUsed() const { return chargeUsed_; }
  float chargeCapacity() const { return chargeCapacity_; }
  std::uint32_t supplyGroupCount() const { return supplyGroupCount_; }
  std::uint8_t forcedUsable() const { return forcedUsable_; }
  std::int32_t supplyMode() const { return supplyMode_; }
  static const ItemBox* itemBoxDatabase() { return ItemBox::getInstance(); }

protected:
  // The record of the stage's item-box row for this box's group, label and
  // the difficulty; false without one.
  virtual bool findBoxRecord(ItemBoxInfo& out) const;
  virtual bool findDropList(ItemSetInfo& out, std::uint32_t id) const;
  // The motion of the name on the box's model, and whether it has ended
  // (true without a model).
  virtual void playBoxMotion(const char* name, bool loop);
  virtual bool isBoxMotionDone() const;

private:
  struct SupplyGroup {
    std::int32_t key = 0;
    std::int32_t groupId = 0;
  };

  void placementSetUp();
  void drop();
  void updateCharge(float dt);
  void updateNearFar(float dt, const ovn::math::Vector4& playerPosition);
  void updateChargeColour();
  void applyCharge(float amount);
  void stopChargeEffects();
  void playChargeEffect(std::int32_t id, const char* name);
  void stopChargeEffect(std::int32_t id);
  bool isUsable() const;
  void postRespawn() const;
  void postChargeState() const;
  void formatRuptureName();

  float respawnTime_ = -1.0f;
  float checkRadius_ = 0.0f;
  ovn::SimpleString breakEventName_;
  std::int32_t setUpStep_ = 0;
  std::int32_t boxColour_ = -1;
  float chargeCapacity_ = 0.0f;
  float chargeUsed_ = 0.0f;
  ovn::SimpleString itemIdText_;
  std::int32_t boxState_ = kGone;
  // The copied entries of the record, at most the record's array.
  std::uint32_t dropEntryCount_ = 0;
  ItemBoxSlot dropEntries_[8];
  float respawnTimer_ = 0.0f;
  ovn::SimpleVector<ovn::SimpleString> modelNames_;
  char ruptureMotionName_[24] = {};
  // Nonzero while the effect of the slot (far, near, empty) plays.
  std::int32_t farHandle_ = 0;
  std::int32_t nearHandle_ = 0;
  std::int32_t emptyHandle_ = 0;
  float nearTimer_ = 0.0f;
  float farTimer_ = 0.0f;
  std::int32_t supplyMode_ = -1;
  std::uint8_t guideShown_ = 1;
  std::uint8_t forcedUsable_ = 0;
  SupplyGroup supplyGroups_[kSupplyGroupLimit];
  std::uint32_t supplyGroupCount_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
