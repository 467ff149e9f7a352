/*
 * Puts a cut scene's layouts on screen by passing actor calls on to one object that each actor
 * creates in load and owns until release or destruction. The pointer is null outside that span, so
 * the per-frame methods test it first and do nothing, or answer false, without it. begin and end
 * reach the picture only through the virtual setVisible: a layout file's actor flips a bit in the
 * layout itself, the telop's actor sets a member that its draw reads.
 */
#include "game/event/event3d/event3d_actor_d2a.h"

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/event/view/d2a_encounter_telop.h"

namespace vask {

void Event3dActorD2aBase::begin(const Vector4& position, const Vector4& rotation) {
  Event3dActor::begin(position, rotation);
  setVisible(true);
}

void Event3dActorD2aBase::end(bool restore) {
  Event3dActor::end(restore);
  setVisible(false);
}

// ---- A layout file ----

Event3dActorD2a::~Event3dActorD2a() { ovn::memory::destroyTagged(layout_); }

void Event3dActorD2a::load() {
  // Repeated calls keep the one layout; only a release in between lets the file be loaded anew.
  if (layout_) return;
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("Event3dActorD2a", ovn::memory::getHeap(0), file_.c_str(), 1);
}

void Event3dActorD2a::release() {
  stopEffect(kAllEffects, true);
  ovn::memory::destroyTagged(layout_);
  // The null lets a later load make a new layout and keeps the destructor from handing over the
  // old pointer again.
  layout_ = nullptr;
}

bool Event3dActorD2a::isLoading() {
  // checkLoaded answers true for a failed layout too, which then never
  // draws: the scene does not wait for it forever.
  return layout_ && !layout_->checkLoaded();
}

void Event3dActorD2a::update(float dt) {
  if (layout_) layout_->update(dt);
}

void Event3dActorD2a::draw(float /*dt*/) {
  if (layout_) layout_->draw();
}

void Event3dActorD2a::setVisible(bool visible) {
  // The layout's flag is the only record of visibility, so a call made before load leaves no
  // trace.
  if (!layout_) return;
  if (visible) {
    layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    // The complement is computed at int width or wider; the cast narrows it to eight bits, and the
    // other flags keep their values.
    layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

bool Event3dActorD2a::isVisible() const { return layout_ && (layout_->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

// ---- The telop ----

Event3dActorEncounterTelop::~Event3dActorEncounterTelop() { ovn::memory::destroyTagged(telop_); }

void Event3dActorEncounterTelop::load() {
  if (!telop_) telop_ = ovn::memory::createTagged<D2aEncounterTelop>("D2aEncounterTelop", ovn::memory::getHeap(0));
  // Passed on at every call, even when the telop already exists; only the creation is guarded.
  if (telop_) telop_->load();
}

void Event3dActorEncounterTelop::release() {
  stopEffect(kAllEffects, true);
  ovn::memory::destroyTagged(telop_);
  telop_ = nullptr;
}

bool Event3dActorEncounterTelop::isLoading() { return telop_ && telop_->isLoading(); }

void Event3dActorEncounterTelop::update(float dt) {
  if (telop_) telop_->update(dt);
}

void Event3dActorEncounterTelop::draw(float /*dt*/) {
  if (!visible_ || !telop_ || !telop_->isShown() || telop_->loadState() != D2aEncounterTelop::kLoaded) return;
  if (ovn::D2aTask* layout = telop_->layout()) layout->draw();
}

void Event3dActorEncounterTelop::playAnimation(std::int32_t /*a*/, std::int32_t /*b*/) {
  if (telop_) telop_->show(id_, bossStyle_);
}

void Event3dActorEncounterTelop::stopAnimation(std::int32_t /*a*/, std::int32_t /*b*/) {
  if (telop_) telop_->hide();
}

bool Event3dActorEncounterTelop::isAnimationPlaying() const { return telop_ && telop_->isShown(); }

}  // namespace vask
