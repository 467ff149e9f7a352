/*
 * Keeps a line in a layout stretched between two points and plays a window and two end marks
 * beside it. The setters write a point's position into the layout and also store it in left_ or
 * right_; updateLocatorLine derives the line's rotation, offset and length from those stored
 * copies, both on a change and on each update. The constructor has to build the parts and place
 * both points before the first update. Methods that touch the layout return early when it is null.
 */
#include "game/ui/d2a_stage_select_locator.h"

#include <cmath>
#include <numbers>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
constexpr float kTolerance = 1.1920929e-7f;

const std::uint32_t kLeft = ovn::crc32String("n_locator_left");
const std::uint32_t kRight = ovn::crc32String("n_locator_right");
const std::uint32_t kLine = ovn::crc32String("t_line_00_anim");
const std::uint32_t kPlaceName = ovn::crc32String("m_name_place_00");

}  // namespace

// A full turn of 360 degrees is kTurn radians, so 90 gives about 1.5708.
float D2aStageSelectLocator::degreesToRadians(float degrees) { return degrees * kTurn / 360.0f; }

D2aStageSelectLocator::D2aStageSelectLocator(D2aTask* layout) : layout_(layout) {
  if (!layout_) return;
  layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
  layout_->setFrame(0.0f);
  auto* heap = ovn::memory::getHeap(0);
  window_ = ovn::memory::createTagged<D2aObjSimpleInLoopOut2>("D2aObjSimpleInLoopOut2", heap, layout_);
  endMarks_[0] =
      ovn::memory::createTagged<D2aObjSimpleLoop2>("D2aObjSimpleLoop2", heap, findD2aChild(layout_, kEndMarkLayout, 1));
  endMarks_[1] =
      ovn::memory::createTagged<D2aObjSimpleLoop2>("D2aObjSimpleLoop2", heap, findD2aChild(layout_, kEndMarkLayout, 0));
  // These classes compose no label: each layout runs from frame 0 of its
  // timeline into its "loop", which then replays.
  for (D2aObjSimpleLoop2* mark : endMarks_) {
    if (mark) mark->setStateFormatted(0, false);
  }
  if (window_) window_->setStateFormatted(D2aObjSimpleInLoopOut2::kLoop, false);
  // The left point is set while right_ is still (0, 0), so this call leaves a line length of -50
  // in the layout. The next call replaces it with 500 - 50 = 450.
  setLocatorLeft(0.0f, 0.0f);
  setLocatorRight(500.0f, 0.0f);
  setActiveBit(false);
}

D2aStageSelectLocator::~D2aStageSelectLocator() {
  ovn::memory::destroyTagged(window_);
  ovn::memory::destroyTagged(endMarks_[0]);
  ovn::memory::destroyTagged(endMarks_[1]);
}

void D2aStageSelectLocator::setActiveBit(bool on) {
  if (!layout_) return;
  layout_->flags_ = on ? static_cast<std::uint8_t>(layout_->flags_ | D2aTask::kFlagActive)
                       : static_cast<std::uint8_t>(layout_->flags_ & ~D2aTask::kFlagActive);
}

void D2aStageSelectLocator::update(float dt) {
  if (!layout_) return;
  setActiveBit(true);
  layout_->update(dt);
  setActiveBit(false);
  if (window_) window_->update(dt);
  for (D2aObjSimpleLoop2* mark : endMarks_) {
    if (mark) mark->update(dt);
  }
  updateLocatorLine();
}

void D2aStageSelectLocator::draw() {
  // This also covers a null layout, for which isDisplayed answers false.
  if (!isDisplayed()) return;
  setActiveBit(true);
  layout_->draw();
  setActiveBit(false);
}

void D2aStageSelectLocator::playLocator(std::int32_t state) {
  if (!window_) return;
  float speed = 1.0f;
  if (state == D2aObjSimpleInLoopOut2::kIn) {
    // The default factor gives speed 1 and a factor of 1.6666667 gives about 0.5, so a larger
    // factor means a slower "in". The tolerance test keeps a zero factor out of the division.
    speed = std::fabs(inFactor_) <= kTolerance ? kInstantSpeed : kDefaultInFactor / inFactor_;
  }
  window_->setSpeed(speed);
  window_->setState(state, false, true);
}

bool D2aStageSelectLocator::isLocatorStateDone(std::int32_t state) const {
  if (!window_) return true;
  // A state the window is not in counts as done, so a caller waiting for "in" is also released
  // once the window has moved on to another state.
  return !(window_->isState(state) && !window_->finished_);
}

void D2aStageSelectLocator::setLocatorLeft(float x, float y) {
  if (!layout_) return;
  layout_->setObjectPosByHash(kLeft, x, 0, 0);
  layout_->setObjectPosByHash(kLeft, y, 1, 0);
  // updateLocatorLine reads these copies and not the layout, so they must be stored before it is
  // called.
  left_[0] = x;
  left_[1] = y;
  updateLocatorLine();
}

void D2aStageSelectLocator::setLocatorRight(float x, float y) {
  if (!layout_) return;
  layout_->setObjectPosByHash(kRight, x, 0, 0);
  layout_->setObjectPosByHash(kRight, y, 1, 0);
  right_[0] = x;
  right_[1] = y;
  updateLocatorLine();
}

void D2aStageSelectLocator::updateLocatorLine() {
  if (!layout_) return;
  const float dx = right_[0] - left_[0];
  const float dy = right_[1] - left_[1];
  const float angle = std::atan2(dy, dx);
  const float across = angle + kTurn / 4.0f;
  layout_->setObjectRotationByHash(kLine, angle * 360.0f / kTurn, 0);
  // For points (0, 0) and (500, 0) the angle is 0 and across is a quarter turn: x becomes 14, y
  // becomes -1.5 and the length 450. The same x goes to all three keys, so the line does not drift
  // sideways between them.
  const float x = std::cos(angle) * kLineOffsetAlong - std::cos(across) * kLineOffsetAcross;
  for (std::int32_t key : {0, 45, 55}) layout_->setObjectPosByHash(kLine, x, 0, key);
  layout_->setObjectPosByHash(kLine, std::sin(angle) * kLineOffsetAlong - std::sin(across) * kLineOffsetAcross, 1, 0);
  layout_->setObjectPosByHash(kLine, std::sqrt(dx * dx + dy * dy) - kLineShortening, 2, 55);
}

void D2aStageSelectLocator::setPlaceName(const char16_t* text) {
  if (!layout_) return;
  char16_t name[kPlaceNameUnits + 1] = {};
  // The buffer starts zeroed and has one unit more than the loop can fill, so the name always ends
  // in a terminator. A text of 70 units keeps units 0 to 62.
  for (std::uint32_t i = 0; text && i < kPlaceNameUnits && text[i] != u'\0'; ++i) name[i] = text[i];
  layout_->setTextByHash(kPlaceName, name);
}

void D2aStageSelectLocator::setDisplay(bool display) {
  if (!layout_) return;
  layout_->flags_ = display ? static_cast<std::uint8_t>(layout_->flags_ | D2aTask::kFlagDisplay)
                            : static_cast<std::uint8_t>(layout_->flags_ & ~D2aTask::kFlagDisplay);
}

bool D2aStageSelectLocator::isDisplayed() const { return layout_ && (layout_->flags_ & D2aTask::kFlagDisplay) != 0; }

}  // namespace vask
