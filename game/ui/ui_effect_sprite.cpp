/*
 * Moves small 2D effects from one screen point to another and draws them. One effect is a set of
 * three textured pulses, released one after another by a common clock and ended independently; the
 * other slides an icon that lives on its own loaded layout. Both interpolate between stored end
 * points and leave the running state when a timer matches its duration. The slider needs its calls
 * in order: layout, icon creation repeated over frames while the load runs, show, then a move,
 * with update called per frame.
 */
#include "game/ui/ui_effect_sprite.h"

#include "engine/core/tagged_object.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"

namespace vask {
namespace {

// Elapsed equals the duration within this.
constexpr float kEffectSpriteEndTolerance = 1.19e-7f;

// The pulses' start delays and base (size, alpha).
struct PartSetUp {
  float delay, size, alpha;
};
constexpr PartSetUp kPartSetUp[PointerPulseEffect::kPartCount] = {{0.0f, 1.0f, 1.0f}, {0.1f, 0.8f, 1.0f},
                                                                   {0.2f, 0.6f, 1.0f}};

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// The test is two-sided, so a timer whose elapsed time ran past the duration by more than the
// tolerance does not count as ended.
bool timerEnded(const ProgressTimer& timer) {
  const float d = timer.duration - timer.elapsed;
  return d <= kEffectSpriteEndTolerance && d >= -kEffectSpriteEndTolerance;
}

// Gives 0xAARRGGBB from colour[0..2]; colour[3] is ignored in favour of alpha. Channels are
// clamped first, so an out-of-range value can't spill into its neighbour, and rounded: 0.5 gives
// 127.5 + 0.5 = 128.
std::uint32_t packColour(const float colour[4], float alpha) {
  auto byte = [](float f) {
    const float c = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
  };
  return byte(alpha) << 24 | byte(colour[0]) << 16 | byte(colour[1]) << 8 | byte(colour[2]);
}

}  // namespace

// ---- PointerPulseEffect ---------------------------------------------------------------

PointerPulseEffect::PointerPulseEffect() {
  for (std::int32_t i = 0; i < kPartCount; ++i) {
    parts_[i].delay = kPartSetUp[i].delay;
    parts_[i].baseSize = kPartSetUp[i].size;
    parts_[i].baseAlpha = kPartSetUp[i].alpha;
  }
}

void PointerPulseEffect::start(const float from[2], const float to[2], const float colour[4]) {
  active_ = 1;
  startTimer_.reset();
  startTimer_.duration = kStartSeconds;
  for (int c = 0; c < 2; ++c) {
    from_[c] = from[c];
    to_[c] = to[c];
  }
  for (int c = 0; c < 4; ++c) colour_[c] = colour[c];
  for (Part& p : parts_) {
    p.state = kWaiting;
    p.timer.reset();
    p.position[0] = from_[0];
    p.position[1] = from_[1];
  }
  parts_[0].state = kRunning;
}

bool PointerPulseEffect::isEnabled() const {
  for (const Part& p : parts_) {
    if (p.state == kRunning) return true;
  }
  return false;
}

bool PointerPulseEffect::isFinished() const {
  for (const Part& p : parts_) {
    if (p.state != kDone) return false;
  }
  return true;
}

void PointerPulseEffect::update(float dt) {
  // Waiting parts are released further down, past this return, so a delay has to run out while an
  // earlier part is still running.
  if (!active_ || !isEnabled() || isFinished()) return;
  for (Part& part : parts_) {
    // The start clock advances once per part, so three times per update.
    startTimer_.update(dt);
    // Runs inside the outer loop, so a part released here still takes its first step in this
    // update if its turn is yet to come. With dt 0.03 the clock reads 0.09 after the first update
    // and 0.12 early in the second, which releases the 0.1 s part.
    for (Part& waiting : parts_) {
      if (waiting.state == kWaiting && startTimer_.elapsed >= waiting.delay) waiting.state = kRunning;
    }
    if (part.state != kRunning) continue;
    part.timer.update(dt);
    const float rate = part.timer.getRate();
    part.position[0] = lerp(from_[0], to_[0], rate);
    part.position[1] = lerp(from_[1], to_[1], rate);
    // As rate goes from 0 to 1 the factor grows from 0.25 to 0.40: the first part's quad side goes
    // from 64 to 102.4 units.
    part.size = (rate * 0.15f + 0.25f) * part.baseSize;
    part.alpha = (255.0f - rate * 255.0f) * part.baseAlpha;
    if (timerEnded(part.timer)) part.state = kDone;
  }
}

void PointerPulseEffect::draw() {
  if (!active_ || !isEnabled() || isFinished()) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  ovn::LayerListElement* saved = helper->setLayerIndex(kLayer);
  const ovn::Draw2DOptions options;
  for (const Part& part : parts_) {
    const float side = kQuadSize * part.size;
    // part.alpha is on a 0 to 255 scale while packColour takes 0 to 1, hence the division.
    const std::uint32_t colour = packColour(colour_, colour_[3] * part.alpha / 255.0f);
    for (std::uint32_t blend : {0u, 1u}) {
      helper->drawTextureBlend(part.position[0] - side * 0.5f, part.position[1] - side * 0.5f, kDepth, side, side,
                               0.0f, 0.0f, 1.0f, 1.0f, colour, texture_, blend, options, nullptr);
    }
  }
  // Puts back the layer that was current before, so later drawing does not land on kLayer.
  helper->setLayer(saved);
}

// ---- IconSliderResult -----------------------------------------------------------------

IconSliderResult::~IconSliderResult() {
  // The icon was created on the layout, so it goes first.
  ovn::memory::destroyTagged(icon_);
  ovn::memory::destroyTagged(layout_);
}

void IconSliderResult::createLayout() {
  if (layout_) return;
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("IconSliderResult", ovn::memory::getHeap(0), kLayout, 1);
}

bool IconSliderResult::createIcon() {
  if (!layout_) return false;
  // A layout that another slider had loaded already may be ready at its
  // first poll: the icon is made then too, or it would never show.
  const bool loading = !layout_->checkLoaded();
  if (icon_) return loading;
  if (layout_->state() == ovn::D2aTask::kStateFailed) return false;
  icon_ = ovn::memory::createTagged<D2aObjAddSlotButton>("IconSliderResult", ovn::memory::getHeap(0), layout_);
  if (!icon_) return false;
  // The skill id is read here alone: setSkillId has no effect on an icon that already exists.
  icon_->setSkillIcon(skillId_);
  icon_->setGroupColour(dialog_services::installSkillGroup(skillId_));
  return true;
}

void IconSliderResult::show() {
  if (!icon_) return;
  active_ = 1;
  icon_->setState(5, false, true);
  icon_->setRootPosition(position_[0], position_[1]);
  icon_->setRootScale(kScale, kScale);
  ovn::ClipRect clip;
  clip.enable = 1;
  clip.left = 0;
  clip.top = 0;
  clip.right = 0;
  if (const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance()) {
    clip.right = graphics->clipRight2D();
  }
  clip.bottom = kClipBottom;
  icon_->setClipRect(clip);
  setD2aTreeLayerAndDepth(layout_, kLayer, kDepth);
}

void IconSliderResult::update(float dt) {
  // Only a slide in progress advances: a finished return rests idle.
  if (!layout_ || !icon_ || !active_ || state_ != kMoving) return;
  icon_->setRootPosition(position_[0], position_[1]);
  layout_->update(dt);
  // moveTo resets moveTimer_ for a return too, but returning_ decides which timer advances.
  ProgressTimer& timer = returning_ ? returnTimer_ : moveTimer_;
  timer.update(dt);
  const float rate = timer.getRate();
  position_[0] = lerp(from_[0], to_[0], rate);
  position_[1] = lerp(from_[1], to_[1], rate);
  if (!timerEnded(timer)) return;
  if (returning_) {
    returning_ = 0;
    state_ = kIdle;
  } else {
    // Arrival hides the icon through the state and clears active_. moveTo does not set active_
    // again, so show has to run before a later move can advance.
    state_ = kArrived;
    active_ = 0;
  }
}

void IconSliderResult::draw() {
  if (layout_ && state_ != kArrived) layout_->draw();
}

void IconSliderResult::start(const float from[2], const float to[2], const float*) { moveTo(from, to); }

void IconSliderResult::moveTo(const float from[2], const float to[2]) {
  if (!layout_) return;
  for (int c = 0; c < 2; ++c) {
    from_[c] = from[c];
    to_[c] = to[c];
  }
  moveTimer_.duration = duration_;
  state_ = kIdle;
  moveTimer_.reset();
  position_[0] = from_[0];
  position_[1] = from_[1];
  state_ = kMoving;
}

void IconSliderResult::moveBack(const float target[2]) {
  if (!layout_) return;
  const float from[2] = {position_[0], position_[1]};
  moveTo(from, target);
}

void IconSliderResult::startReturn(const float offset[2]) {
  if (!layout_) return;
  // At (500, 300), an offset of (40, 0) slides the icon to (460, 300).
  const float target[2] = {position_[0] - offset[0], position_[1] - offset[1]};
  returning_ = 1;
  returnTimer_.duration = duration_;
  returnTimer_.reset();
  moveBack(target);
}

void IconSliderResult::setDuration(float seconds) {
  duration_ = seconds;
  moveTimer_.duration = seconds;
  returnTimer_.duration = seconds;
}

}  // namespace vask
