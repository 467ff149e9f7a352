/*
 * Shows whole numbers by pointing the textures of digit objects at the right digit.
 * D2aCounterController owns a row of D2aCounterSimple digits, place 0 being the ones, each with a
 * front and a back face. changeNum() puts the smaller number on the front and the larger on the
 * back, then picks an animation per place, while initNum() sets a resting number without motion.
 * D2aCounterColor and D2aCounterFlash instead write up to eight digits into a single layout and
 * keep its label looping. Negative numbers are ignored throughout.
 */
#include "game/ui/d2a_counter.h"

#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

constexpr std::uint32_t kFront = ovn::crc32Constant("t_01");
constexpr std::uint32_t kFrontFrame = ovn::crc32Constant("t_waku_01");
constexpr std::uint32_t kBack = ovn::crc32Constant("t_b_01");
constexpr std::uint32_t kBackFrame = ovn::crc32Constant("t_waku_b_01");
// Ordered from the ones place up: setNumber() writes value % 10 to entry 0 first.
constexpr std::uint32_t kSuji[8] = {
    ovn::crc32Constant("t_suji_1"), ovn::crc32Constant("t_suji_2"), ovn::crc32Constant("t_suji_3"),
    ovn::crc32Constant("t_suji_4"), ovn::crc32Constant("t_suji_5"), ovn::crc32Constant("t_suji_6"),
    ovn::crc32Constant("t_suji_7"), ovn::crc32Constant("t_suji_8")};

// digit i of value: value / 10^i mod 10 (value 0 or more).
std::int32_t digitAt(std::int32_t value, std::int32_t place) {
  // Stops early once the value is used up, so places above the number read as 0: place 1 of 305 is
  // 0, and so is place 5.
  for (std::int32_t i = 0; i < place && value > 0; ++i) value /= 10;
  return value % 10;
}

// The leading zero places of value within places, counted from the top
// place down to place 1 (place 0 always counts).
std::int32_t leadingZeros(std::int32_t value, std::int32_t places) {
  std::int32_t zeros = 0;
  // For 42 on 5 places, places 4, 3 and 2 are zero, which gives 3. The value 0 gives 4, so its
  // ones digit still shows.
  for (std::int32_t i = places - 1; i >= 1 && digitAt(value, i) == 0; --i) ++zeros;
  return zeros;
}

void setDigitUv(ovn::D2aTask* task, std::uint32_t face, std::uint32_t frame, std::int32_t n) {
  if (!task) return;
  float uv[4];
  getDigitUvRect(uv, n);
  // Face and frame take the same rectangle, so they have to change together to show one digit.
  task->setTextureUvByHash(face, uv, 0);
  task->setTextureUvByHash(frame, uv, 0);
}

}  // namespace

// ---------------------------------------------------------------- digit

const char* D2aCounterSimple::labelName(std::int32_t state) const {
  switch (state) {
    case kUp:
      return "up";
    case kDown:
      return "down";
    case kPlaceUp:
      return "place_up";
    case kPlaceDown:
      return "place_down";
    default:
      return "";
  }
}

// Holds the last frame of the label and clears just the playing bit of the flags, so a roll runs
// once and stays on its result.
void D2aCounterSimple::onFinished(std::int32_t state) {
  setD2aFrameToLabelEnd(task_, labelName(state));
  if (task_) task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

void D2aCounterSimple::setCountANime(std::int32_t state, bool toEnd) {
  if (!task_) {
    if (ovn::ErrorMessage::instance_)
      ovn::ErrorMessage::instance_->add("[Error]No Exists D2aTask Object in D2aCounterSimple::setCountANime", false,
                                        false);
    return;
  }
  // The state is set in both cases. With toEnd the label is then moved to its last frame and
  // stopped, which gives the final pose without motion.
  setState(state, false, true);
  if (!toEnd) return;
  setD2aFrameToLabelEnd(task_, labelName(state));
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

void D2aCounterSimple::setFrontDigit(std::int32_t n) { setDigitUv(task_, kFront, kFrontFrame, n); }

void D2aCounterSimple::setBackDigit(std::int32_t n) { setDigitUv(task_, kBack, kBackFrame, n); }

// ---------------------------------------------------------------- row

D2aCounterController::D2aCounterController(std::int32_t places) {
  if (places < 0) places = 0;
  // The upper limit matters beyond memory: changeNum() keeps its codes in a fixed array of
  // kMaxPlaces.
  if (places > kMaxPlaces) places = kMaxPlaces;
  if (places == 0) return;
  void* block = ovn::memory::allocate(sizeof(D2aCounterSimple) * static_cast<std::uint64_t>(places),
                                      "D2aCounterController", 0);
  if (!block) return;
  digits_ = static_cast<D2aCounterSimple*>(block);
  // The block is raw memory, so each digit is constructed in place.
  for (std::int32_t i = 0; i < places; ++i) new (&digits_[i]) D2aCounterSimple();
  // Set last, so a failed allocation leaves the count at its old value and the loops over the
  // places have nothing to do.
  places_ = places;
}

D2aCounterController::~D2aCounterController() {
  // The digits were constructed in place, so they are destroyed one by one before the block is
  // released.
  for (std::int32_t i = 0; i < places_; ++i) digits_[i].~D2aCounterSimple();
  ovn::memory::release(digits_);
}

void D2aCounterController::setDigitTask(std::int32_t place, ovn::D2aTask* task) {
  if (place < 0 || place >= places_) return;
  digits_[place].bind(task);
}

const D2aCounterSimple* D2aCounterController::digit(std::int32_t place) const {
  return place >= 0 && place < places_ ? &digits_[place] : nullptr;
}

void D2aCounterController::update(float dt) {
  for (std::int32_t i = 0; i < places_; ++i) digits_[i].update(dt);
}

bool D2aCounterController::isAnimating() const {
  for (std::int32_t i = 0; i < places_; ++i)
    if (digits_[i].isPlaying()) return true;
  return false;
}

// Sorts each place by whether it is a leading zero in either number. From 95 to 103 on 4 places,
// nf is 2 and nt is 1: places 0 and 1 differ and roll, place 2 is new and gets kPlace, place 3 is
// hidden. The codes are the same from 103 to 95; just the returned sign changes, 1 for up and -1
// for down.
std::int32_t D2aCounterController::changeCodes(std::int32_t from, std::int32_t to, std::int32_t places,
                                               std::int32_t* out) {
  const std::int32_t nf = leadingZeros(from, places);
  const std::int32_t nt = leadingZeros(to, places);
  for (std::int32_t i = 0; i < places; ++i) {
    if (i >= places - nf)
      out[i] = i >= places - nt ? kHidden : kPlace;
    else if (i >= places - nt)
      out[i] = kPlace;
    else
      out[i] = digitAt(from, i) != digitAt(to, i) ? kRoll : kStill;
  }
  return from == to ? 0 : from < to ? 1 : -1;
}

void D2aCounterController::changeNum(std::int32_t from, std::int32_t to) {
  // An equal pair returns without touching the digits, so a first number has to be set with
  // initNum().
  if (from < 0 || to < 0 || from == to || places_ == 0) return;
  std::int32_t codes[kMaxPlaces];
  const std::int32_t direction = changeCodes(from, to, places_, codes);
  const bool up = direction > 0;
  // The front gets the smaller number and the back the larger, in both directions. 95 to 103 turns
  // from front to back, and 103 to 95 plays the down labels from back to front.
  setFrontNumber(up ? from : to);
  setBackNumber(up ? to : from);
  for (std::int32_t i = 0; i < places_; ++i) {
    D2aCounterSimple& digit = digits_[i];
    switch (codes[i]) {
      case kRoll:
        digit.setCountANime(up ? D2aCounterSimple::kUp : D2aCounterSimple::kDown, false);
        break;
      case kPlace:
        digit.setCountANime(up ? D2aCounterSimple::kPlaceUp : D2aCounterSimple::kPlaceDown, false);
        break;
      case kHidden:
        // A place that is a leading zero in both numbers goes straight to the end of "place_down",
        // the same pose initNum() gives to unused places.
        digit.setCountANime(D2aCounterSimple::kPlaceDown, true);
        break;
      default:
        // The digit is equal on both faces here, so it can jump to an end pose without a visible
        // change.
        digit.setCountANime(D2aCounterSimple::kUp, true);
        break;
    }
  }
}

void D2aCounterController::initNum(std::int32_t value) {
  if (value < 0) return;
  const std::int32_t zeros = leadingZeros(value, places_);
  for (std::int32_t i = 0; i < places_; ++i) {
    // For 42 on 4 places there are 2 leading zeros, so places 0 and 1 show and places 2 and 3 rest
    // hidden. Digits beyond the row are dropped: 12345 on 4 places shows 2345.
    const bool significant = i == 0 || i < places_ - zeros;
    digits_[i].setCountANime(significant ? D2aCounterSimple::kDown : D2aCounterSimple::kPlaceDown, true);
    digits_[i].setFrontDigit(digitAt(value, i));
  }
}

void D2aCounterController::setFrontNumber(std::int32_t value) {
  if (value < 0) return;
  for (std::int32_t i = 0; i < places_; ++i) digits_[i].setFrontDigit(digitAt(value, i));
}

void D2aCounterController::setBackNumber(std::int32_t value) {
  if (value < 0) return;
  for (std::int32_t i = 0; i < places_; ++i) digits_[i].setBackDigit(digitAt(value, i));
}

// ---------------------------------------------------------------- colour and flash numbers

void D2aCounterColor::update(float) {
  // Playing the state again once its label has passed the end makes the colour animation loop.
  if (isPlaying() && isD2aLabelEndPassed(task_, labelName(state_))) playState(state_);
}

const char* D2aCounterColor::labelName(std::int32_t state) const {
  static const char* const kLabels[] = {"murasaki", "grey", "white", "yellow", "black", "orange", "orange_flash"};
  // The state is the index into the table; a value outside it gives an empty label.
  return state >= 0 && state < static_cast<std::int32_t>(std::size(kLabels)) ? kLabels[state] : "";
}

void D2aCounterColor::setNumber(std::int32_t value) {
  if (!task_ || value < 0) return;
  float uv[4];
  for (std::int32_t place = 1; place <= 8; ++place) {
    getDigitUvRect(uv, value % 10);
    task_->setTextureUvByHash(kSuji[place - 1], uv, 0);
    // Tests what is left of the value before the division below. For 305 the rest is 305, 30, 3
    // and then 0, so the inner zero shows and places 4 to 8 are hidden. Place 1 is exempt so that
    // 0 shows one digit.
    task_->setObjectVisibleByHash(kSuji[place - 1], place == 1 || value != 0, 0);
    value /= 10;
  }
}

void D2aCounterFlash::update(float) {
  if (isStateOver()) playState(state_);
}

const char* D2aCounterFlash::labelName(std::int32_t state) const {
  return state == kLoop ? "loop" : state == kFlashLoop ? "flash_loop" : "";
}

void D2aCounterFlash::setNumber(std::int32_t value) {
  if (!task_ || value < 0) return;
  std::int32_t digits = 1;
  // Counts the digits up front because the loop below uses up the value: 305 leaves 30, then 3,
  // which gives 3 digits, and 0 keeps 1. More than eight digits lose their upper ones.
  for (std::int32_t rest = value / 10; rest > 0; rest /= 10) ++digits;
  float uv[4];
  for (std::int32_t place = 1; place <= 8; ++place) {
    getDigitUvRect(uv, value % 10);
    task_->setTextureUvByHash(kSuji[place - 1], uv, 0);
    task_->setObjectVisibleByHash(kSuji[place - 1], place <= digits, 0);
    value /= 10;
  }
}

}  // namespace vask
