/*
 * Keeps one layout and moves it between its labels for the dialogue windows derived from it. open,
 * close and reset choose a label through phase_ and the playing flag; execute then steps the
 * layout and halts it on the label's last frame. getAnimState reads the layout's frame rather than
 * phase_, so it depends on execute and reset leaving the frame exactly on a label boundary. Text
 * calls go through getTextTask and getTextObjectId, which a derived window supplies.
 */
#include "game/event/view/d2a_message_base.h"

#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_layout.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/net/net_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr float kFrameEpsilon = 1.1920929e-7f;

const char* phaseLabel(std::int32_t phase) {
  switch (phase) {
    case D2aMessageBase::kPhaseIn:
      return "in";
    case D2aMessageBase::kPhaseLoop:
      return "loop";
    case D2aMessageBase::kPhaseOut:
      return "out";
    default:
      return "";
  }
}

// Between two frames of 2 or more, neighbouring floats lie further apart than the tolerance, so
// there this amounts to plain equality.
bool sameFrame(float a, float b) { return std::fabs(a - b) <= kFrameEpsilon; }

}  // namespace

D2aMessageBase::D2aMessageBase(ovn::TaskBase* parent, const char* name, const char* layoutFile)
    : TaskBase(parent, name, 0, 0) {
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2aMessageBase::d2a_window_", 0)) {
    d2a_window_ = new (block) ovn::D2aTask(layoutFile, 1);
    // With the playing flag left set, isIdle would report a window busy before anything had opened
    // it.
    d2a_window_->flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagLoop | ovn::D2aTask::kFlagPlaying));
  }
}

D2aMessageBase::~D2aMessageBase() {
  // The derived part is already destroyed here, so forgetWindow must not call the pure virtuals
  // such as getViewKind. It runs while the layout still exists.
  Event2DMessageBase::forgetWindow(this);
  if (d2a_window_) {
    // The layout was built by placement new in a block from memory::allocate, so it is destroyed
    // by hand and the block released, not deleted.
    d2a_window_->~D2aTask();
    ovn::memory::release(d2a_window_);
    d2a_window_ = nullptr;
  }
}

bool D2aMessageBase::query() {
  // A window whose allocation failed must still report ready, or whoever waits for it would never
  // go on.
  if (!d2a_window_) return true;
  if (!isD2aTreeLoaded(d2a_window_)) return false;
  setD2aTreeLayerAndDepth(d2a_window_, kLayer, getUiDepth(kUiDepthIndex));
  setD2aFrameToLabelStart(d2a_window_, "in");
  d2a_window_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  return true;
}

void D2aMessageBase::execute(float dt) {
  if (!d2a_window_ || phase_ == kPhaseNone) return;
  d2a_window_->update(dt);
  const char* label = phaseLabel(phase_);
  // A step can carry the frame past the label: at 30 frames a second, 0.1 s from frame 18.5 leads
  // to 21.5 when the label ends at 20. Putting it back on the end lets getAnimState recognise a
  // finished "out" as closed. phase_ stays, so this test runs again on every later call.
  if (isD2aLabelEndReached(d2a_window_, label)) {
    setD2aFrameToLabelEnd(d2a_window_, label);
    d2a_window_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  }
}

void D2aMessageBase::executePaused(float dt) {
  const PauseTask* pause = PauseTask::getInstance();
  if (pause && pause->isPausedExactly(kRunningPauseBit)) execute(dt);
}

void D2aMessageBase::draw(float /*dt*/) {
  if (!d2a_window_ || !canDraw()) return;
  const NetTask* net = NetTask::getInstance();
  if (net && net->hasOnlineFlag()) {
    const std::uint32_t root = ovn::crc32String("_root_");
    d2a_window_->setObjectPosByHash(root, kOnlineScaleX, 2, 0);
    d2a_window_->setObjectPosByHash(root, kOnlineScaleY, 3, 0);
  }
  d2a_window_->draw();
}

bool D2aMessageBase::isIdle() const {
  // Idle covers a window never opened, one resting open and one closed; getAnimState tells them
  // apart.
  return !d2a_window_ || (d2a_window_->flags_ & ovn::D2aTask::kFlagPlaying) == 0;
}

// With "in" at 0 to 20 and "out" at 40 to 60: playing at 10 is opening, playing at 45 closing,
// stopped at 20 open, stopped at 60 closed. A playing "loop" also counts as opening.
std::int32_t D2aMessageBase::getAnimState() const {
  if (!d2a_window_) return kAnimClosed;
  const float frame = d2a_window_->frame();
  const float outStart = d2a_window_->getLabelStart("out");
  const float outEnd = d2a_window_->getLabelEnd("out");
  if (d2a_window_->flags_ & ovn::D2aTask::kFlagPlaying) {
    return outStart <= frame && frame < outEnd ? kAnimClosing : kAnimOpening;
  }
  if (sameFrame(frame, d2a_window_->rangeStart()) || sameFrame(frame, d2a_window_->getLabelStart("in")) ||
      sameFrame(frame, outEnd)) {
    return kAnimClosed;
  }
  return kAnimOpen;
}

void D2aMessageBase::open() {
  if (!d2a_window_) return;
  playD2aFromLabelStart(d2a_window_, "in");
  phase_ = kPhaseIn;
}

void D2aMessageBase::close() {
  if (!d2a_window_) return;
  // A window opened but not yet stepped is playing, so it counts as opening and still gets its
  // "out". Calling close again during "out" starts that label over.
  if (getAnimState() != kAnimClosed) {
    playD2aFromLabelStart(d2a_window_, "out");
    phase_ = kPhaseOut;
    return;
  }
  d2a_window_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  phase_ = kPhaseNone;
}

void D2aMessageBase::jumpToEnd() {
  // Only the frame moves; phase_ and the playing flag stay, which leaves the stop to execute.
  if (d2a_window_) d2a_window_->setFrame(d2a_window_->rangeEnd());
}

void D2aMessageBase::reset() {
  if (!d2a_window_) return;
  setD2aFrameToLabelStart(d2a_window_, "in");
  d2a_window_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  phase_ = kPhaseNone;
}

const float* D2aMessageBase::getMessagePos() const {
  // Static, so the returned pointer stays valid after the call.
  static constexpr float kNoPosition[2] = {0.0f, 0.0f};
  return kNoPosition;
}

void D2aMessageBase::setText(ovn::SimpleStringWide text) {
  ovn::D2aTask* task = getTextTask();
  if (!task) return;
  task->setTextByHash(getTextObjectId(), text.empty() ? u"" : text.c_str());
}

std::uint32_t D2aMessageBase::countTextChars(ovn::SimpleStringWide text) const {
  ovn::D2aCommon* object = getTextObject();
  if (!object || object->type != ovn::D2aCommon::kTypeMessage) return 0;
  // The type test above makes this cast valid, and a found object also means getTextTask is not
  // null below. The argument is measured, not the text on screen: runs of 5 and 3 characters give
  // 8.
  auto* message = static_cast<ovn::D2aMessage*>(object);
  ovn::TextRunList runs;
  ovn::TextBox box;
  box.width = message->wnd_x;
  box.height = message->wnd_y;
  ovn::layoutText(&getTextTask()->data(), runs, text, *message, box);
  std::uint32_t count = 0;
  for (const ovn::TextRun& run : runs) count += run.text.length();
  return count;
}

ovn::D2aCommon* D2aMessageBase::getTextObject() const {
  ovn::D2aTask* task = getTextTask();
  return task ? task->data().findObjectByHash(getTextObjectId()) : nullptr;
}

}  // namespace vask
