#pragma once
// ItemDropManager: what defeated characters, item-box gadgets, gold showers
// and event scripts leave on the ground. Each drop is an actor-less item box
// (a plain record with its own model) that pops up, falls, bounces, spins,
// may home in on the player, and is picked up when the player touches it:
// offline by posting the give-item message 180033, online by asking the host
// (40038), whose stage rules answer every machine with 40040; the manager
// then acknowledges with 40041.
//
// One instance per battle stage, created by the battle scene's set-up,
// offline and online; the instance pointer is cleared by the destructor.
// Box states: 0 loading, 1 falling, 2 resting, 3 waiting for the host,
// 4 picked, 5 vanishing, 6 fading out, 7 destroyed.
//
// Messages: 55 (category 1, a burst of drops) and 40040 (category 4).
//
// Threads: the task tree's thread (execute, draw, message dispatch).

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

class AnimatedModel;
class ActorBase;

class ItemDropManager final : public ovn::TaskBase {
public:
  static constexpr const char* kTag = "ItemDropManager";
  // Message codes.
  static constexpr std::int32_t kDropBurst = 55;
  static constexpr std::int32_t kGiveItem = 180033;
  static constexpr std::int32_t kPickRequest = 40038;
  static constexpr std::int32_t kPickDecision = 40040;
  static constexpr std::int32_t kPickAck = 40041;
  // Bits of a drop's flags.
  static constexpr std::int32_t kNoBoxEffects = 0x1;
  static constexpr std::int32_t kBouncing = 0x2;
  // Model indices of the table (-1 the empty row).
  static constexpr std::int32_t kModelCount = 18;

  enum BoxState : std::int32_t {
    kLoading = 0,
    kFalling = 1,
    kResting = 2,
    kWaitingForHost = 3,
    kPicked = 4,
    kVanishing = 5,
    kFading = 6,
    kDestroyed = 7,
  };

  struct EffectSlot {
    std::uint32_t nameId = 0;
    std::int32_t handle = -1;  // the playing request's serial, -1 none
  };

  struct ItemBox {
    AnimatedModel* model_ = nullptr;  // owned
    std::int32_t areaId_ = -1;
    std::int32_t ownerMask_ = 0;  // the dropper's area-presence mask (kept only)
    std::int32_t modelIndex_ = -1;
    std::int32_t kind_ = 0;     // item id
    std::int32_t param_ = -1;   // the id kinds 16, 17 and 60 carry
    std::int32_t amount_ = 0;   // gold kinds' amount
    std::int32_t state_ = kLoading;
    std::int32_t stateCounter_ = 0;
    std::int32_t effectCount_ = 2;
    EffectSlot effects_[2];
    ovn::math::Vector4 position_{};
    ovn::math::Vector4 rotation_{};  // radians; only y is used
    float pickRadiusSq_ = 4.0f;
    float groundY_ = 0.0f;
    float velocityY_ = 0.0f;
    float velocityX_ = 0.0f;
    float velocityZ_ = 0.0f;
    float homingDelay_ = 3.0f;
    float homingSpeed_ = 0.0f;
    std::uint8_t shown_ = 0;
    std::uint8_t bounce_ = 0;
    std::int32_t boxId_ = 0;  // the dropper's id for the box; 0 none
    std::int32_t extra_ = -1;
  };

  // The instance under parent unless one exists; null without a parent.
  static ItemDropManager* createInstance(ovn::TaskBase* parent);
  static ItemDropManager* getInstance() { return instance_; }
  ~ItemDropManager() override;

  // The default velocity of a drop: 10 upwards.
  static ovn::math::Vector4 defaultVelocity() { return {0.0f, 10.0f, 0.0f, 0.0f}; }
  // The model index of kind in the general map (drops by message and by
  // gadgets) or in the character map (a character's fixed drop); -2 for a
  // kind the map lacks.
  static std::int32_t generalModelOf(std::int32_t kind);
  static std::int32_t characterModelOf(std::int32_t kind);
  // Models 7, 8, 9 and 14 to 17 fly to the player once resting.
  static bool isHomingModel(std::int32_t modelIndex);
  static bool isGoldKind(std::int32_t kind) { return (kind >= 18 && kind <= 20) || kind == 40; }

  // The random drop of a defeated character: the item id dropped or given,
  // -1 for nothing (always offline-only).
  std::int32_t rollEnemyDrop(const ovn::math::Vector4& position, std::int32_t charaKind, std::int32_t areaId,
                             std::int32_t ownerMask, bool noEnemyExtras, bool secondRoll);
  // A character's fixed drop through the character map; nothing online.
  void dropKind(const ovn::math::Vector4& position, std::int32_t areaId, std::int32_t ownerMask, std::int32_t kind,
                std::int32_t param);
  // An item-box gadget's drop: general map, default velocity, no param.
  void dropFromGadget(const ovn::math::Vector4& position, std::int32_t areaId, std::int32_t kind, std::int32_t boxId,
                      std::int32_t extra);
  // General map, then spawnBox; nothing for a kind the map lacks.
  void spawnByKind(const ovn::math::Vector4& position, std::int32_t areaId, std::int32_t kind,
                   const ovn::math::Vector4& velocity, std::int32_t param, std::int32_t flags, std::int32_t boxId,
                   std::int32_t extra);
  // One box; false when none was made (an empty stage list for kinds 16,
  // 17 and 60, or no memory).
  bool spawnBox(const ovn::math::Vector4& position, std::int32_t modelIndex, std::int32_t areaId,
                std::int32_t ownerMask, std::int32_t kind, const ovn::math::Vector4& velocity, std::int32_t param,
                std::int32_t flags, std::int32_t boxId, std::int32_t extra);
  // No box: 180033 with [kind, param] at position.
  void giveDirect(const ovn::math::Vector4& position, std::int32_t kind, std::int32_t param);
  // The first falling or resting box of boxId vanishes; false for id 0 or
  // when there is none.
  bool removeBox(std::int32_t boxId);
  // Every box of the model goes to the player (when there is one).
  void collectBoxesOfModel(std::int32_t modelIndex);
  // With flag set every shown box stops its effects and is marked not shown.
  void stopBoxEffects(bool flag);

  bool query() override { return true; }
  void execute(float dt) override;
  void draw(float dt) override;

  void onMessage(const message::messageData& message);

  // The boxes, oldest first.
  const ovn::SimpleVector<ItemBox*>& boxes() const { return boxes_; }

private:
  explicit ItemDropManager(ovn::TaskBase* parent);
  ItemDropManager(const ItemDropManager&) = delete;
  ItemDropManager& operator=(const ItemDropManager&) = delete;

  void updateBox(ItemBox& box, ActorBase& player, bool inPlayerArea, bool eventFreeze, float dt, bool& drawn);
  void pickUp(ItemBox& box, ActorBase& player, bool autoCollected);
  void playPickUpEffect(const ItemBox& box, ActorBase& hero);
  void startEffects(ItemBox& box);
  void stopEffects(ItemBox& box);
  void placeModel(ItemBox& box);
  void destroyBox(ItemBox* box);
  void onDropBurst(const message::messageData& message);
  void onPickDecision(const message::messageData& message);

  static inline ItemDropManager* instance_ = nullptr;

  ovn::SimpleVector<ItemBox*> boxes_;
  ovn::math::Matrix4 baseMatrix_;
  std::int32_t pickUpEffect_ = -1;
  message::MessageSubscription subscription_;
};

}  // namespace vask
