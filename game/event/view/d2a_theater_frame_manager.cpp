/*
 * Shows a decorative frame over the 2D events and keeps one shown flag that gates both its
 * updating and its drawing. playIn raises the flag while playOut leaves it alone, so the closing
 * animation stays visible until execute finds nothing playing and hides the frame. Messages move
 * the frame between two draw layers and adapt its part to match. The animation is bound only once
 * query finds the whole layout tree loaded.
 */
#include "game/event/view/d2a_theater_frame_manager.h"

#include <new>

#include "engine/app/message/message_data.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2aTheaterFrameManager* d2aTheaterFrameManagerInstance = nullptr;

// Hashes a list of object names once, so the messages can address the objects by id. N must equal
// the length of the list, otherwise the code does not compile.
template <std::size_t N>
struct NameIds {
  std::uint32_t ids[N];
  explicit NameIds(const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) ids[i] = ovn::crc32String(names[i]);
  }
};

const NameIds<5>& depthIds() {
  static const NameIds<5> ids(D2aTheaterFrameManager::kDepthObjects);
  return ids;
}
const NameIds<12>& blendIds() {
  static const NameIds<12> ids(D2aTheaterFrameManager::kBlendObjects);
  return ids;
}
const NameIds<6>& maskIds() {
  static const NameIds<6> ids(D2aTheaterFrameManager::kMaskObjects);
  return ids;
}

}  // namespace

// ---- D2aObjTheaterFrame ------------------------------------------------------------------------

D2aObjTheaterFrame::D2aObjTheaterFrame(ovn::D2aTask* frame)
    : D2aObjSimpleInLoopOut2(frame), part_(findD2aChild(frame, kPartFile, 0)) {
  // playIn sets only the frame's own state, so the part's loop has to be started here.
  part_.setState(0, false, true);
}

void D2aObjTheaterFrame::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  part_.update(dt);
}

// ---- D2aTheaterFrameManager --------------------------------------------------------------------

D2aTheaterFrameManager* D2aTheaterFrameManager::createInstance(ovn::TaskBase* parent) {
  if (!d2aTheaterFrameManagerInstance && parent)
    d2aTheaterFrameManagerInstance = new ("D2aTheaterFrameManager", 0) D2aTheaterFrameManager(parent);
  return d2aTheaterFrameManagerInstance;
}

D2aTheaterFrameManager* D2aTheaterFrameManager::getInstance() { return d2aTheaterFrameManagerInstance; }

// subscription_ is the last field declared: it is built after the flags and frame_ that onMessage
// uses, and destroyed before them.
D2aTheaterFrameManager::D2aTheaterFrameManager(ovn::TaskBase* parent)
    : TaskBase(parent, "D2aTheaterFrameManager", 0, 0),
      subscription_(kMessageCategory, [this](const message::messageData& message) { onMessage(message); }) {
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2aTheaterFrameManager::d2aFrame_", 0)) {
    d2aFrame_ = new (block) ovn::D2aTask(kLayoutFile, 1);
  }
}

D2aTheaterFrameManager::~D2aTheaterFrameManager() {
  // The animation points into the layout: unbound before the layout goes.
  frame_ = D2aObjTheaterFrame();
  if (d2aFrame_) {
    // The layout was built by placement new in an allocated block, so its destructor is called by
    // hand before the block is released.
    d2aFrame_->~D2aTask();
    ovn::memory::release(d2aFrame_);
    d2aFrame_ = nullptr;
  }
  if (d2aTheaterFrameManagerInstance == this) d2aTheaterFrameManagerInstance = nullptr;
}

bool D2aTheaterFrameManager::query() {
  if (loaded_) return true;
  if (!d2aFrame_ || !isD2aTreeLoaded(d2aFrame_)) return false;
  onLoaded();
  loaded_ = true;
  return true;
}

void D2aTheaterFrameManager::onLoaded() {
  frame_ = D2aObjTheaterFrame(d2aFrame_);
  setD2aTreeLayerAndDepth(d2aFrame_, kLayer, kRootDepth);
  setPartDepth(kPartDepth);
}

ovn::D2aTask* D2aTheaterFrameManager::part() const {
  return findD2aChild(d2aFrame_, D2aObjTheaterFrame::kPartFile, 0);
}

void D2aTheaterFrameManager::execute(float dt) {
  if (!shown_) return;
  if (d2aFrame_) d2aFrame_->update(dt);
  frame_.update(dt);
  // This also hides a frame raised by setShown alone, with no animation running.
  if (!frame_.isPlaying()) {
    shown_ = false;
    frame_.stop();
  }
}

void D2aTheaterFrameManager::draw(float /*dt*/) {
  if (shown_ && d2aFrame_ && d2aFrame_->state() == ovn::D2aTask::kStateReady) d2aFrame_->draw();
}

void D2aTheaterFrameManager::playIn() {
  if (!enabled_) return;
  shown_ = true;
  frame_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

// Not gated by enabled_, so a frame already up can still close after being disabled. A hidden
// frame takes the state but does not advance.
void D2aTheaterFrameManager::playOut() { frame_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

void D2aTheaterFrameManager::stop() {
  shown_ = false;
  frame_.stop();
}

void D2aTheaterFrameManager::onMessage(const message::messageData& message) {
  switch (message.code) {
    case kCodeEventModeLeft:
      shown_ = false;
      // Disabling the frame lasts at most until the event mode ends.
      enabled_ = true;
      frame_.stop();
      break;
    case kCodeStageDirectionOpened:
      // Opening sets layer 27, part depth 15, blend 0 and hidden masks; closing sets 30, 10000, 1
      // and visible. A property changed in one case needs its counterpart in the other, or it
      // stays changed after the window closes.
      setD2aTreeLayer(d2aFrame_, kStageDirectionLayer);
      setPartDepth(kStageDirectionPartDepth);
      setPartBlend(0);
      setMasksVisible(false);
      break;
    case kCodeStageDirectionClosed:
      setD2aTreeLayer(d2aFrame_, kLayer);
      setPartDepth(kPartDepth);
      setPartBlend(1);
      setMasksVisible(true);
      break;
    default:
      break;
  }
}

void D2aTheaterFrameManager::setPartDepth(float depth) {
  ovn::D2aTask* child = part();
  if (!child) return;
  for (std::uint32_t id : depthIds().ids) child->setObjectPosByHash(id, depth, 4, 0);
}

void D2aTheaterFrameManager::setPartBlend(std::int32_t blend) {
  ovn::D2aTask* child = part();
  if (!child) return;
  // "t_frame_00" is in the depth list but not in this one, so its blend type stays untouched.
  for (std::uint32_t id : blendIds().ids) child->setObjectBlendType(id, blend, 0);
}

void D2aTheaterFrameManager::setMasksVisible(bool visible) {
  ovn::D2aTask* child = part();
  if (!child) return;
  for (std::uint32_t id : maskIds().ids) child->setObjectVisibleByHash(id, visible, 0);
}

}  // namespace vask
