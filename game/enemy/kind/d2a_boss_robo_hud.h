#pragma once
// D2aBossRoboHud: the boss part gauges, two horizontal HP gauges for the
// parts of a large multi-part boss, a HUD element (kind 0x80000, task name
// "BossRoboHud") that the in-game HUD manager creates and lists with its
// elements; the enemy manager shows and hides a gauge for a battle unit
// (and the element with its last one) and binds it to the unit's first
// member, the boss's part actors bind themselves and name their gauge. It
// lives beside the boss, below the HUD, because the enemy side drives it.
//
// It keeps per gauge (0 or 1) whether it is shown, the actor it follows (a
// weak handle) and its name; resets are counted. It loads no layout and
// draws nothing.
//
// Threads: the task tree's serial phases.

#include <cstdint>
#include <string>

#include "engine/core/shared_block.h"
#include "game/actor/actor_base.h"
#include "game/ui/hud_base.h"

namespace vask {

class D2aBossRoboHud final : public HudInstance<D2aBossRoboHud> {
public:
  static constexpr const char* kTag = "D2aBossRoboHud";
  static constexpr std::uint32_t kKind = 0x80000;
  static constexpr std::int32_t kGaugeCount = 2;
  static D2aBossRoboHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }

  // The start state: both gauges hidden, the element not visible.
  bool isReady() override {
    for (Gauge& gauge : gauges_) gauge.shown = false;
    applyVisible(false);
    return true;
  }

  // The gauges play their way in again; the shown ones follow their
  // actors anew.
  void reset() { ++resetCount_; }
  std::int32_t getResetCount() const { return resetCount_; }
  // A gauge index other than 0 and 1 is ignored (false, no actor, "").
  void setPartVisible(std::int32_t gauge, bool shown) {
    if (isGauge(gauge)) gauges_[gauge].shown = shown;
  }
  bool isPartVisible(std::int32_t gauge) const { return isGauge(gauge) && gauges_[gauge].shown; }
  // The gauge shows actor's hit points (kept weakly; null lets go).
  void setPartValue(std::int32_t gauge, const ActorBase* actor) {
    if (!isGauge(gauge)) return;
    if (actor) {
      gauges_[gauge].source.assign(actor->getSelfHandle());
    } else {
      gauges_[gauge].source.release();
    }
  }
  // The actor last bound to the gauge (null when none or gone).
  ActorBase* getPartValue(std::int32_t gauge) const {
    return isGauge(gauge) && gauges_[gauge].source.isAlive() ? gauges_[gauge].source.get<ActorBase>() : nullptr;
  }
  // The gauge's name in the game's wide text (null: empty).
  void setPartName(std::int32_t gauge, const char16_t* text) {
    if (isGauge(gauge)) gauges_[gauge].name = text ? text : u"";
  }
  const char16_t* getPartName(std::int32_t gauge) const { return isGauge(gauge) ? gauges_[gauge].name.c_str() : u""; }

private:
  friend class HudInstance<D2aBossRoboHud>;
  explicit D2aBossRoboHud(ovn::TaskBase* parent) : HudInstance(parent, "BossRoboHud", kKind) {}
  static bool isGauge(std::int32_t gauge) { return gauge >= 0 && gauge < kGaugeCount; }

  // Both gauges start hidden, as the HUD's ready step leaves them.
  struct Gauge {
    bool shown = false;
    ovn::WeakHandle source;
    std::u16string name;
  };
  Gauge gauges_[kGaugeCount];
  std::int32_t resetCount_ = 0;
};

}  // namespace vask
