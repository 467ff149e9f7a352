/*
 * Loads a layout with the boss gauges and animates them from the hit points of the bound actors.
 * query moves the load on by at most one step per call, and hudParallelUpdate does nothing until
 * setupLayout has bound the gauges to their layout tasks. In a gauge the fill jumps to the new
 * ratio at once while a trail creeps after it, and the band between them shows the change. The
 * results are written into the layout's own animation keys, which the layout task then draws.
 */
#include "game/enemy/kind/d2a_boss_robo_hud.h"

#include <cmath>
#include <utility>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/font.h"
#include "engine/text/d2a_message.h"
#include "game/chara/status/chara_status.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

// Writes value into channel of the named object's position, in the key in
// effect at the task's current frame (key 0 before the first key).
void writeKey(ovn::D2aTask* task, const char* name, std::int32_t channel, float value) {
  if (!task) return;
  ovn::D2aVarPos* pos = task->findObjectVarPos(ovn::crc32String(name));
  if (!pos) return;
  ovn::D2aKeyList<float>& keys = pos->channels[channel];
  // findKey returns a pointer into the key array; subtracting the first key's address gives the
  // index that setValueAt takes.
  const ovn::D2aKey<float>* key = std::as_const(keys).findKey(static_cast<std::int32_t>(task->frame()));
  keys.setValueAt(key ? static_cast<std::int32_t>(key - std::as_const(keys).keyAt(0)) : 0, value);
}

void show(ovn::D2aTask* task, const char* name, bool on) {
  if (task) task->setObjectVisible(name, on);
}

float labelStart(const ovn::D2aTask* task, const char* label) { return task ? task->getLabelStart(label) : 0.0f; }

}  // namespace

// ---- D2aObjBossGaugeFlash ----

const char* D2aObjBossGaugeFlash::labelName(std::int32_t state) const {
  switch (state) {
    case kIn: return "in";
    case kInFlash: return "in_flash";
    case kLoopFlash: return "loop_flash";
    case kOutFlash: return "out_flash";
    case kStop: return "stop";
    default: return "";
  }
}

void D2aObjBossGaugeFlash::onFinished(std::int32_t state) {
  // Relies on the order of the enum: state + 1 is the next label, so kInFlash (1) leads to
  // kLoopFlash (2).
  if (state == kIn || state == kInFlash || state == kLoopFlash) {
    setState(state + 1, false, true);
  } else if (state == kOutFlash) {
    stop();
    ended_ = true;
  }
}

void D2aObjBossGaugeFlash::stop() {
  if (!task_) return;
  task_->setFrame(labelStart(task_, "stop"));
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

// ---- D2aObjBossGauge ----

void D2aObjBossGauge::bind(ovn::D2aTask* gauge, ovn::D2aTask* bar) {
  gaugeTask_ = gauge;
  barTask_ = bar;
  // Assigns only the base class part, which moves the in, loop and out animation to the new layout
  // and leaves the gauge's own fields, such as its name, source and ratio, as they were.
  static_cast<D2aObjSimpleInLoopOut2&>(*this) = D2aObjSimpleInLoopOut2(gauge);
  flash_ = D2aObjBossGaugeFlash(bar);
  // Applied again because the active flag lives in the layout task, and the new one has not been
  // given it yet.
  setShown(partShown_);
}

void D2aObjBossGauge::onFinished(std::int32_t state) {
  if (state == kIn || state == kLoop) {
    tracking_ = true;
    setState(kLoop, false, true);
  } else if (state == kOut) {
    close(state);
  }
}

void D2aObjBossGauge::stop() {
  if (!task_) return;
  task_->setFrame(labelStart(task_, "in"));
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

void D2aObjBossGauge::setShown(bool on) {
  // Stored even without a layout; bind applies it once there is one.
  partShown_ = on;
  if (!gaugeTask_) return;
  if (on) {
    gaugeTask_->flags_ |= ovn::D2aTask::kFlagActive;
  } else {
    gaugeTask_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagActive);
  }
}

void D2aObjBossGauge::drawBar() {
  // Slides the bar left by the missing share: a fill of 0.75 gives -0.25 x 852 = -213, and a full
  // bar gives 0.
  writeKey(barTask_, "n_pos_percent_anim_x", 0, -(1.0f - value_) * kBarWidth);
  show(barTask_, "n_frame_start_anim_a", value_ > 0.0f);
  show(barTask_, "t_frame_end_00_anim_a", value_ >= 1.0f);
}

void D2aObjBossGauge::drawDamage() {
  writeKey(barTask_, "n_pos_percent_damage_anim_xy", 0, damageStart_ * kBarWidth);
  writeKey(barTask_, "n_pos_percent_damage_anim_xy", 1, 0.0f);
  // The mask takes the band as a share and not in layout units: a trail at 1.0 with a start at
  // 0.749 gives 0.251, while the position above is 0.749 x 852, about 638.
  writeKey(barTask_, "n_mask_damage_anim_h", 3, trail_ - damageStart_);
}

void D2aObjBossGauge::measureName() {
  if (!gaugeTask_) return;
  gaugeTask_->setText("m_name_boss_00", name_.c_str());
  float size = 1.0f;
  if (const ovn::D2aVarPos* pos = gaugeTask_->findObjectVarPos(ovn::crc32String("m_name_boss_00"))) {
    // The text size is read from the layout's first key and stays 1 when the object or the key is
    // missing.
    if (const ovn::D2aKey<float>* key = std::as_const(pos->channels[2]).findKey(0)) size = key->value;
  }
  const ovn::Font* font = ovn::Font::getInstance();
  nameWidth_ = font && !name_.empty() ? font->measureText(size, name_.c_str(), true, 0, 0.0f) : 0.0f;
  // A name 300 wide gets a plate of 420; an empty name still gets 120.
  plateWidth_ = nameWidth_ + 120.0f;
  if (ovn::D2aVarPos* plate = gaugeTask_->findObjectVarPos(ovn::crc32String("t_bg_name_00"))) {
    plate->channels[2].setValueAt(0, plateWidth_);
  }
}

void D2aObjBossGauge::updateGauge(float dt) {
  update(dt);
  flash_.update(dt);
  // reset raises the flag and one measurement clears it. Frame 10 itself still waits.
  if (namePending_ && gaugeTask_ && gaugeTask_->frame() > 10.0f) {
    measureName();
    namePending_ = false;
  }
  if (!tracking_) return;
  if (source_.isAlive()) {
    const CharaStatus* status = source_.get<ActorBase>()->getStatus();
    // A maximum of 0 gives an empty bar instead of a division by zero. Without a living source the
    // last ratio stays, or the one given to setPartRatio.
    if (status) ratio_ = status->getMaxHp() > 0.0f ? status->getHp() / status->getMaxHp() : 0.0f;
  }
  value_ = ratio_;
  drawBar();
  const float gap = std::fabs(ratio_ - trail_);
  // The timer restarts only when a band opens. Another change while the band is open moves the
  // fill but does not renew the delay.
  if (!trailing_ && gap > kTrailEnd) {
    trailing_ = true;
    trailTimer_ = 0.0f;
    damageVisible_ = true;
    show(barTask_, "n_pos_damage", true);
  } else if (trailing_ && gap <= kTrailEnd) {
    trailing_ = false;
    damageVisible_ = false;
    show(barTask_, "n_pos_damage", false);
  }
  if (!trailing_) return;
  // Starts the band 0.001 below the fill, less than one layout unit, so that it overlaps the end
  // of the bar.
  damageStart_ = value_ - 0.001f;
  drawDamage();
  // The update that carries the timer past the delay still returns here, so the trail starts to
  // move on the next one.
  if (trailTimer_ < trailDelay_) {
    trailTimer_ += dt;
    return;
  }
  const float toGo = value_ - trail_;
  // With the fill at 0.5, the trail at 1.0 and dt 1/60, the step is -0.5 x 1.4 / 60, about
  // -0.0117. Near the end the minimum takes over, and the last test cuts the step to the gap: at
  // 0.0004 to go, the trail lands on the fill instead of passing it.
  float step = toGo * trailSpeed_ * dt;
  if (std::fabs(step) < kMinStep) step = toGo < 0.0f ? -kMinStep : kMinStep;
  if (std::fabs(step) > std::fabs(toGo)) step = toGo;
  trail_ += step;
  drawDamage();
}

// ---- D2aBossRoboHud ----

D2aBossRoboHud::D2aBossRoboHud(ovn::TaskBase* parent) : HudInstance(parent, "BossRoboHud", kKind) {}

D2aBossRoboHud::~D2aBossRoboHud() {
  // The window and the gauges keep plain pointers into the layout, so they let go of them before
  // it is destroyed.
  window_ = D2aObjSimpleInLoopOut2();
  for (D2aObjBossGauge& gauge : gauges_) gauge.bind(nullptr, nullptr);
  ovn::memory::destroyTagged(d2anime_);
}

bool D2aBossRoboHud::query() {
  switch (loadState_) {
    case 0:
      // Fractional frames (flag bit 0).
      d2anime_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutTag, ovn::memory::getHeap(0), kLayoutFile, 1);
      loadState_ = 1;
      return false;
    case 1:
      // A layout that could not be created does not hold up the load: setupLayout returns at once
      // and the next call reports true.
      if (d2anime_ && !isD2aTreeLoaded(d2anime_)) return false;
      setupLayout();
      loadState_ = 2;
      return false;
    default: return true;
  }
}

void D2aBossRoboHud::setupLayout() {
  if (!d2anime_) return;
  setD2aTreeLayerAndDepth(d2anime_, kLayer, 0.0f);
  window_ = D2aObjSimpleInLoopOut2(d2anime_);
  d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  d2anime_->setFrame(0.0f);
  for (std::int32_t k = 0; k < kGaugeCount; ++k) {
    ovn::D2aTask* gauge = d2anime_->findChild("hud_g_boss_gauge_00", k);
    ovn::D2aTask* bar = gauge ? gauge->findChild("hud_p_boss_gauge_00", 0) : nullptr;
    // Either task may be null when the layout lacks the reference; bind accepts that as well.
    for (ovn::D2aTask* task : {gauge, bar}) {
      if (!task) continue;
      task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
      task->setFrame(0.0f);
    }
    gauges_[k].bind(gauge, bar);
  }
}

bool D2aBossRoboHud::isReady() {
  for (D2aObjBossGauge& gauge : gauges_) gauge.setShown(false);
  applyVisible(false);
  return true;
}

void D2aBossRoboHud::hudParallelUpdate(float dt) {
  if (loadState_ != 2) return;
  if (d2anime_) d2anime_->update(dt);
  window_.update(dt);
  for (D2aObjBossGauge& gauge : gauges_) gauge.updateGauge(dt);
}

void D2aBossRoboHud::hudParallelPostUpdate(float) {
  if (!d2anime_ || !isAllowedByEvent() || !drawEnabled_ || !isVisible()) return;
  d2anime_->draw();
}

void D2aBossRoboHud::reset() {
  ++resetCount_;
  window_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  for (D2aObjBossGauge& gauge : gauges_) {
    // Hidden gauges are skipped, so a gauge has to be made visible before reset for its "in" to
    // play.
    if (!gauge.partShown_) continue;
    gauge.tracking_ = false;
    gauge.setState(D2aObjBossGauge::kIn, false, true);
    gauge.flash_.setState(D2aObjBossGaugeFlash::kIn, false, true);
    gauge.namePending_ = true;
  }
}

void D2aBossRoboHud::close() { window_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

void D2aBossRoboHud::setPartVisible(std::int32_t gauge, bool shown) {
  if (isGauge(gauge)) gauges_[gauge].setShown(shown);
}

void D2aBossRoboHud::setPartSource(std::int32_t gauge, const ActorBase* actor) {
  if (!isGauge(gauge)) return;
  if (actor) {
    gauges_[gauge].source_.assign(actor->getSelfHandle());
  } else {
    gauges_[gauge].source_.release();
  }
}

ActorBase* D2aBossRoboHud::getPartSource(std::int32_t gauge) const {
  return isGauge(gauge) && gauges_[gauge].source_.isAlive() ? gauges_[gauge].source_.get<ActorBase>() : nullptr;
}

void D2aBossRoboHud::setPartRatio(std::int32_t gauge, float ratio) {
  // A NaN fails both comparisons and is ignored too. While the gauge tracks a living source with a
  // status, the next update overwrites this value.
  if (isGauge(gauge) && ratio >= 0.0f && ratio <= 1.0f) gauges_[gauge].ratio_ = ratio;
}

void D2aBossRoboHud::setPartName(std::int32_t gauge, const char16_t* text) {
  if (!isGauge(gauge)) return;
  gauges_[gauge].name_ = text ? text : u"";
  gauges_[gauge].measureName();
}

void D2aBossRoboHud::setPartIcon(std::int32_t gauge, std::int32_t index) {
  if (!isGauge(gauge)) return;
  D2aObjBossGauge& part = gauges_[gauge];
  part.icon_ = index;
  if (!part.gaugeTask_) return;
  // The texture is two cells wide: index 0 covers 0 to 0.5 and index 1 covers 0.5 to 1, both at
  // full height. The index is not checked here, so the caller keeps it to those two.
  const float u0 = static_cast<float>(index) * 0.5f;
  const float uv[4] = {u0, 0.0f, u0 + 0.5f, 1.0f};
  part.gaugeTask_->setTextureUv("t_icon_boss_00", uv, 0);
}

}  // namespace vask
