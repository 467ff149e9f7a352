#pragma once
// ChainComboHud: the battle HUD element (kind 0x1000, a singleton) that
// shows the player's running hit count. It owns two D2a layouts and a
// counter over each (chain_combo_counter.h): the combo counter
// ("hud_g_counter_combo_00.d2b", its root at (700, 615)) shows the count
// the player character's status reports, the skill-kill counter
// ("hud_g_counter_skill_kill_00.d2b", its root at (640, 730)) adds counts
// of its own and closes three seconds after the last one.
//
// Messages (category 0x800; a missing value reads 0):
//   220115 intsA[0] the selector (1 combo, 2 skill kill, others ignored),
//          intsB[0] the count; a skill-kill count is taken only while the
//          skill-kill enable flag is set, which nothing in the game sets;
//   220116 the combo ended: the combo counter vanishes at once.
// While the game is paused the counters move only while the in-battle
// pause menu is open.
//
// Threads: constructed, destroyed and messaged by task code in serial
// phases; the HUD-parallel passes run on a distribution thread and touch
// only the element's own members.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "game/ui/hud_base.h"

namespace ovn {
class D2aTask;
}  // namespace ovn

namespace vask {

class ComboCounter;
class SkillKillCounter;

class ChainComboHud final : public HudInstance<ChainComboHud> {
public:
  static constexpr const char* kTag = "ChainComboHud::instance_";
  static constexpr std::uint32_t kKind = 0x1000;
  static constexpr std::int32_t kCategoryMask = 0x800;
  static constexpr std::int32_t kCodeCount = 220115;
  static constexpr std::int32_t kCodeComboEnded = 220116;
  static constexpr std::int32_t kSelectorCombo = 1;
  static constexpr std::int32_t kSelectorSkillKill = 2;
  static constexpr float kComboRoot[2] = {700.0f, 615.0f};
  static constexpr float kSkillKillRoot[2] = {640.0f, 730.0f};

  // The instance when there is one (a second call makes nothing); none is
  // made for a null parent.
  static ChainComboHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  // Lets its counters and their layouts go.
  ~ChainComboHud() override;

  // False until both layouts have loaded (a failed one counts as loaded);
  // then makes the counters over them and places the layouts' roots.
  bool query() override;
  // Visible (the first visibility byte set and told); true.
  bool isReady() override;
  // The combo counter, then the skill-kill counter, by dt seconds, while
  // visible.
  void hudParallelUpdate(float dt) override;
  // The same, only while the in-battle pause menu is open.
  void hudParallelUpdatePaused(float dt) override;
  // Both counters (each only while active), while allowed by the event
  // runtime, enabled for drawing and visible.
  void hudParallelPostUpdate(float dt) override;

  // Codes 220115 and 220116 (see above).
  void onMessage(const message::messageData& message);
  // The skill-kill counter's closing: an active combo counter plays
  // "instant_in" so that the combo count comes back into view.
  void playInstantIn();

  // Nothing in the game sets the flag; tests reach the skill-kill counter
  // through it.
  void setSkillKillEnabled(bool enabled) { skillKillEnabled_ = enabled ? 1 : 0; }
  bool isSkillKillEnabled() const { return skillKillEnabled_ != 0; }
  // Null until query has made them.
  SkillKillCounter* skillKillCounter() const { return skillKill_; }
  ComboCounter* comboCounter() const { return combo_; }

private:
  friend class HudInstance<ChainComboHud>;
  explicit ChainComboHud(ovn::TaskBase* parent);
  void updateCounters(float dt);

  message::MessageSubscription subscription_;
  ovn::D2aTask* comboLayout_ = nullptr;
  ovn::D2aTask* skillKillLayout_ = nullptr;
  ComboCounter* combo_ = nullptr;
  SkillKillCounter* skillKill_ = nullptr;
  std::uint8_t skillKillEnabled_ = 0;
};

}  // namespace vask
