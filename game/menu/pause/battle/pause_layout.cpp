/*
 * Hosts one D2a layout for a pause view and looks up the texts it shows. The constructor creates
 * the layout, isLoaded is polled until it binds the state object, and play, update and draw then
 * run it. Object writes test both the layout and the bound flag, so a write made before isLoaded
 * has returned true is dropped, not queued. Object names and text keys are both turned into ids
 * with crc32String.
 */
#include "game/menu/pause/battle/pause_layout.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {

ovn::SimpleStringWide pauseTextById(std::uint32_t id) {
  ovn::SimpleStringWide out;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance(); texts && id != 0) {
    texts->getString(id, out, false);
  }
  return out;
}

ovn::SimpleStringWide pauseText(const char* key) { return pauseTextById(key ? ovn::crc32String(key) : 0u); }

PauseLayout::PauseLayout(const char* file, const char* tag) {
  task_ = ovn::memory::createTagged<ovn::D2aTask>(tag, ovn::memory::getHeap(0), file, 1);
  if (task_) task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
}

PauseLayout::~PauseLayout() {
  // anim_ was built on task_, so it is swapped for an empty one before the layout goes.
  anim_ = D2aObjSimpleInLoopOut2();
  if (task_) ovn::memory::destroyTagged(task_);
}

bool PauseLayout::isLoaded() {
  if (bound_) return true;
  if (!task_) {
    // With no layout to wait for, the flag alone is set and callers stop polling; methods that
    // touch the layout therefore still test task_.
    bound_ = 1;
    return true;
  }
  if (!task_->checkLoaded()) return false;
  anim_ = D2aObjSimpleInLoopOut2(task_);
  anim_.stop();
  bound_ = 1;
  return true;
}

void PauseLayout::play(std::int32_t state) {
  if (!bound_) return;
  anim_.setState(state, false, true);
}

// The layout is stepped from the start, the state object only once bound.
void PauseLayout::update(float dt) {
  if (!task_) return;
  task_->update(dt);
  if (bound_) anim_.update(dt);
}

bool PauseLayout::rests() const {
  return bound_ && task_ && task_->state() == ovn::D2aTask::kStateReady &&
         !(task_->flags_ & ovn::D2aTask::kFlagPlaying) && task_->childCount() == 0;
}

void PauseLayout::draw() {
  if (task_ && bound_) task_->draw();
}

void PauseLayout::setDisplay(bool display) {
  if (task_) setD2aTreeDisplay(task_, display);
}

void PauseLayout::setLayerAndDepth(std::int32_t layer, float depth) {
  if (task_) setD2aTreeLayerAndDepth(task_, layer, depth);
}

void PauseLayout::setText(const char* object, const ovn::SimpleStringWide& text) {
  if (task_ && bound_) task_->setTextByHash(ovn::crc32String(object), text.empty() ? u"" : text.c_str());
}

// A null key gives id 0 and so an empty text, which clears what the object showed.
void PauseLayout::setTextKey(const char* object, const char* key) { setText(object, pauseText(key)); }

void PauseLayout::setNumber(const char* object, std::int32_t value, std::int32_t digits) {
  if (task_ && bound_) task_->setTextNumberByHash(ovn::crc32String(object), value, digits);
}

void PauseLayout::setVisible(const char* object, bool visible) {
  if (task_ && bound_) task_->setObjectVisibleByHash(ovn::crc32String(object), visible, 0);
}

void PauseLayout::setPos(const char* object, float value, std::int32_t channel) {
  if (task_ && bound_) task_->setObjectPosByHash(ovn::crc32String(object), value, channel, 0);
}

void PauseLayout::setColour(const char* object, std::uint32_t argb) {
  if (task_ && bound_) task_->setObjectColorU32(ovn::crc32String(object), argb);
}

bool PauseLayout::objectPosition(const char* object, float out[2]) {
  if (!task_ || !bound_ || task_->state() != ovn::D2aTask::kStateReady) return false;
  const std::uint32_t id = ovn::crc32String(object);
  // The object is looked up before its transform is read; on false, out keeps its old values.
  if (!task_->findObjectVarPos(id)) return false;
  float transform[5] = {};
  task_->getObjectTransform(id, transform);
  out[0] = transform[0];
  out[1] = transform[1];
  return true;
}

}  // namespace vask
