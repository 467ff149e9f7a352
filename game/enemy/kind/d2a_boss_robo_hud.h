#pragma once
// D2aBossRoboHud: the boss part gauges, two horizontal HP gauges for the
// parts of a large multi-part boss, a HUD element (kind 0x80000, task name
// "BossRoboHud") that the in-game HUD manager creates and lists with its
// elements; the enemy manager shows and hides a gauge for a battle unit
// (and the element with its last one) and binds it to the unit's first
// member, the boss's part actors bind themselves and name their gauge. It
// lives beside the boss, below the HUD, because the enemy side drives it.
//
// Layout "hud_l_boss_gauge_00.d2b" (render layer 30): the k-th reference
// "hud_g_boss_gauge_00" is gauge k's layout, its "hud_p_boss_gauge_00" the
// bar. A gauge follows its source actor's hit points while it tracks (from
// the end of its "in"); a change opens a damage band between the bar and a
// trail that holds 0.8 s, then closes at 1.4 x the gap per second (at
// least 0.001 an update) until the gap is 0.0001 or less. Fills are 0 to 1;
// a gauge index other than 0 and 1 is ignored.
//
// Threads: the set-up calls in serial phases; the update and drawing on
// the HUD-parallel pass (the HUD manager's), which only this element's
// state touches.

#include <cstdint>
#include <string>

#include "engine/core/shared_block.h"
#include "engine/text/d2a_task.h"
#include "game/actor/actor_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/hud_base.h"

namespace vask {

// The flash over a gauge's bar: 0 "in", 1 "in_flash", 2 "loop_flash", 3
// "out_flash", 4 "stop"; each of the first three goes on to the next, the
// last stops on the first frame of "stop".
class D2aObjBossGaugeFlash final : public D2aObjBase {
public:
  enum State : std::int32_t { kIn = 0, kInFlash = 1, kLoopFlash = 2, kOutFlash = 3, kStop = 4 };
  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
  void stop() override;
};

// One part gauge: "in", "loop" (which start the tracking and loop) and
// "out" (which closes) on the gauge's layout.
class D2aObjBossGauge final : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr float kTrailDelay = 0.8f;
  static constexpr float kTrailSpeed = 1.4f;
  static constexpr float kTrailEnd = 0.0001f;
  static constexpr float kMinStep = 0.001f;
  static constexpr float kBarWidth = 852.0f;

  D2aObjBossGauge() = default;
  // Binds the gauge to its layout and bar (either may be null).
  void bind(ovn::D2aTask* gauge, ovn::D2aTask* bar);
  void onFinished(std::int32_t state) override;
  // The first frame of "in", stopped.
  void stop() override;
  // Follows the source (while tracking) and runs the trail by dt seconds.
  void updateGauge(float dt);
  // The name plate: the text and the background fitted to its width.
  void measureName();
  void setShown(bool on);

  ovn::D2aTask* gaugeTask_ = nullptr;
  ovn::D2aTask* barTask_ = nullptr;
  bool partShown_ = true;
  float value_ = 1.0f;
  float damageStart_ = 1.0f;
  float trail_ = 1.0f;
  bool damageVisible_ = false;
  std::int32_t icon_ = 0;
  D2aObjBossGaugeFlash flash_;
  bool namePending_ = false;
  float trailDelay_ = kTrailDelay;
  float trailSpeed_ = kTrailSpeed;
  float trailTimer_ = 0.0f;
  float ratio_ = 1.0f;
  bool trailing_ = false;
  bool tracking_ = true;
  std::u16string name_;
  float nameWidth_ = 0.0f;
  float plateWidth_ = 0.0f;
  ovn::WeakHandle source_;

private:
  void drawBar();
  void drawDamage();
};

class D2aBossRoboHud final : public HudInstance<D2aBossRoboHud> {
public:
  static constexpr const char* kTag = "D2aBossRoboHud";
  static constexpr const char* kLayoutTag = "D2aBossRoboHud::d2anime_";
  static constexpr const char* kLayoutFile = "hud_l_boss_gauge_00.d2b";
  static constexpr std::uint32_t kKind = 0x80000;
  static constexpr std::int32_t kGaugeCount = 2;
  static constexpr std::int32_t kLayer = 30;
  static D2aBossRoboHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~D2aBossRoboHud() override;

  // The load steps: true once the layout has loaded and is set up.
  bool query() override;
  void execute(float) override {}
  void draw(float) override {}
  void hudParallelUpdate(float dt) override;
  void hudParallelUpdatePaused(float) override {}
  void hudParallelPostUpdate(float dt) override;
  // The start state: both gauges hidden, the element not visible.
  bool isReady() override;

  // The window plays "in"; each shown gauge plays its "in" again, stops
  // tracking until it has, and measures its name anew.
  void reset();
  // The window plays "out".
  void close();
  std::int32_t getResetCount() const { return resetCount_; }
  void setPartVisible(std::int32_t gauge, bool shown);
  bool isPartVisible(std::int32_t gauge) const { return isGauge(gauge) && gauges_[gauge].partShown_; }
  // The gauge shows actor's hit points (kept weakly; null lets go).
  void setPartSource(std::int32_t gauge, const ActorBase* actor);
  // The actor last bound to the gauge (null when none or gone).
  ActorBase* getPartSource(std::int32_t gauge) const;
  // The fill the gauge tracks, for a ratio of 0 to 1 (others ignored).
  void setPartRatio(std::int32_t gauge, float ratio);
  // The gauge's name in the game's wide text (null: empty), measured at once.
  void setPartName(std::int32_t gauge, const char16_t* text);
  const char16_t* getPartName(std::int32_t gauge) const { return isGauge(gauge) ? gauges_[gauge].name_.c_str() : u""; }
  // The icon cell (index x 0.5 to index x 0.5 + 0.5 across).
  void setPartIcon(std::int32_t gauge, std::int32_t index);

  std::int32_t loadState() const { return loadState_; }
  ovn::D2aTask* layout() const { return d2anime_; }
  const D2aObjBossGauge& gauge(std::int32_t n) const { return gauges_[n == 1 ? 1 : 0]; }

private:
  friend class HudInstance<D2aBossRoboHud>;
  explicit D2aBossRoboHud(ovn::TaskBase* parent);
  static bool isGauge(std::int32_t gauge) { return gauge >= 0 && gauge < kGaugeCount; }
  void setupLayout();

  std::int32_t loadState_ = 0;
  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjSimpleInLoopOut2 window_;
  D2aObjBossGauge gauges_[kGaugeCount];
  std::int32_t resetCount_ = 0;
};

}  // namespace vask
