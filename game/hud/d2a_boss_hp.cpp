/*
 * Turns hit points into a target frame and lets the layout play forward until it gets there.
 * setup() comes before open(), since it provides the frames per hit point that setHp() scales by.
 * setHp() moves the target and sets the playing flag; execute() stops playback at the target and
 * steps through the in, following and out states. After close() has played out, execute() clears
 * the shown flag that open() set.
 */
#include "game/hud/d2a_boss_hp.h"

#include <cmath>

#include "engine/app/config.h"
#include "engine/core/tagged_object.h"
#include "game/event/runtime/event_manager.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {
// Set by createInstance() and cleared by the destructor, so a new gauge can be made once the old
// one is gone.
D2ABossHP* bossHp = nullptr;
}  // namespace

D2ABossHP* D2ABossHP::createInstance(ovn::TaskBase* parent) {
  if (!bossHp && parent) bossHp = new (kTag) D2ABossHP(parent);
  return bossHp;
}

D2ABossHP* D2ABossHP::getInstance() { return bossHp; }

D2ABossHP::D2ABossHP(ovn::TaskBase* parent) : D2AManualBaseTask(parent, kTag, 0, 0) {
  layout_ = ovn::memory::createTagged<ovn::D2aTask>(kTag, ovn::memory::getHeap(0), kLayoutFile, 1);
}

D2ABossHP::~D2ABossHP() {
  if (bossHp == this) bossHp = nullptr;
  ovn::memory::destroyTagged(layout_);
}

void D2ABossHP::setMaxHp(float maxHp) {
  // 100 frames over the maximum: none (or a negative one) has no frames.
  if (!(maxHp > 0.0f)) return;
  maxHp_ = maxHp;
  hp_ = maxHp;
  // A maximum of 500 gives 0.2 frames per hit point.
  framesPerHp_ = 100.0f / maxHp;
  targetFrame_ = kFullFrame;
}

void D2ABossHP::setup(const char16_t* name, float maxHp) {
  // Written as a negation so that NaN is rejected along with zero and negative values.
  if (!(maxHp > 0.0f)) return;
  setMaxHp(maxHp);
  if (!layout_) return;
  layout_->setFrame(0.0f);
  layout_->setText("m_name", name ? name : u"");
}

void D2ABossHP::open() {
  if (layout_) layout_->flags_ |= ovn::D2aTask::kFlagPlaying;
  state_ = 1;
  shown_ = true;
}

void D2ABossHP::close() {
  if (layout_) {
    layout_->setFrame(kOutFrame);
    layout_->flags_ |= ovn::D2aTask::kFlagPlaying;
  }
  state_ = 3;
}

void D2ABossHP::setHp(float hp) {
  if (std::fabs(hp_ - hp) <= 0.0001f) return;
  hp_ = hp;
  // With a maximum of 500, 200 hit points select (500 - 200) x 0.2 + 30 = frame 90.
  targetFrame_ = (maxHp_ - hp) * framesPerHp_ + kFullFrame;
  if (layout_) layout_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

bool D2ABossHP::query() {
  if (!layout_) return true;
  if (isD2aTreeLoaded(layout_)) return true;
  layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
  return false;
}

bool D2ABossHP::allowedByEvents() {
  const EventManager* events = EventManager::getInstance();
  return !events || events->isHudAllowed();
}

void D2ABossHP::execute(float dt) {
  // While events forbid the HUD, neither the state nor the layout advances; the gauge carries on
  // from the same frame afterwards.
  if (!shown_ || !allowedByEvents() || !layout_) return;
  // An update can step past the wanted frame, so the layout is set exactly onto it before playback
  // stops.
  const auto stopAt = [this](float frame) {
    layout_->setFrame(frame);
    layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  };
  switch (state_) {
    case 0: shown_ = false; break;
    case 1:
      if (layout_->frame() >= kInEndFrame) {
        stopAt(kInEndFrame);
        state_ = 2;
      }
      break;
    case 2:
      // Healing lowers the target below the current frame, so the gauge jumps back at once; only
      // losses are played through.
      if (layout_->frame() >= targetFrame_) stopAt(targetFrame_);
      break;
    case 3:
      if ((layout_->flags_ & ovn::D2aTask::kFlagPlaying) == 0 || layout_->isAnimeEnd()) state_ = 0;
      break;
    default: break;
  }
  layout_->setObjectTransform("_root_", root_, 0);
  layout_->update(dt);
}

void D2ABossHP::draw(float) {
  if (!shown_ || !layout_ || state_ <= 0 || !allowedByEvents() || !ovn::Config::isSwitchOn(ovn::Config::kDrawUI)) {
    return;
  }
  layout_->applyCurrentFrame();
  layout_->draw();
}

}  // namespace vask
