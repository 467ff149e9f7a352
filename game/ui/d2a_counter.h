#pragma once
// Number widgets over D2a layouts whose digits come from a strip of ten
// digit cells (getDigitUvRect):
//
// D2aCounterSimple: one digit part with two faces, the front texture
// objects "t_01" and "t_waku_01" (the digit before a roll) and the back
// "t_b_01" and "t_waku_b_01" (the digit after it). States: 0 "up",
// 1 "down", 2 "place_up", 3 "place_down"; a finished state rests on its
// label's last frame.
//
// D2aCounterController: a row of D2aCounterSimple digits, place 0 the
// lowest, bound one by one to the digit tasks of its owner's layout. A
// change rolls each changed digit up or down, plays a place animation on
// digits that appear or disappear and leaves the others still.
//
// D2aCounterColor and D2aCounterFlash: up to eight digits in one layout,
// the texture objects "t_suji_1" to "t_suji_8" (place 1 the lowest),
// looping a colour label (0 "murasaki", 1 "grey", 2 "white", 3 "yellow",
// 4 "black", 5 "orange", 6 "orange_flash") or 0 "loop", 1 "flash_loop".
//
// Values are 0 or more: a negative value is refused (nothing changes). A
// controller holds at most kMaxPlaces places, so every place of an int32
// value has a digit.
//
// None of them owns or advances its tasks: the owner steps the layout and
// calls update once per frame. Threads: the owner's (the main thread).

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aCounterSimple : public D2aObjBase {
public:
  enum State : std::int32_t { kUp = 0, kDown = 1, kPlaceUp = 2, kPlaceDown = 3 };

  D2aCounterSimple() = default;
  explicit D2aCounterSimple(ovn::D2aTask* task) : D2aObjBase(task) {}
  ~D2aCounterSimple() override = default;
  const char* labelName(std::int32_t state) const override;
  // The frame on the end of the state's label, playing cleared.
  void onFinished(std::int32_t state) override;

  // Starts state (forwards, restarted); with toEnd the digit rests on the
  // label's end frame instead. Without a task a notice goes to the error
  // list.
  void setCountANime(std::int32_t state, bool toEnd);
  // Digit n (mod 10) on the front or the back face, frame-0 keys.
  void setFrontDigit(std::int32_t n);
  void setBackDigit(std::int32_t n);

  // Binds another task (stopped, frame 0).
  void bind(ovn::D2aTask* task) { *this = D2aCounterSimple(task); }
};

class D2aCounterController {
public:
  static constexpr std::int32_t kMaxPlaces = 9;

  // places is clamped to 0..kMaxPlaces; the digits have no task yet.
  explicit D2aCounterController(std::int32_t places);
  virtual ~D2aCounterController();
  D2aCounterController(const D2aCounterController&) = delete;
  D2aCounterController& operator=(const D2aCounterController&) = delete;

  // A place outside the row is ignored.
  void setDigitTask(std::int32_t place, ovn::D2aTask* task);
  void update(float dt);
  bool isAnimating() const;
  // Shows value still: place 0 and the significant places rest on the end
  // of "down", the leading zero places on the end of "place_down"; the
  // front faces show the value's digits.
  void initNum(std::int32_t value);
  // Rolls from one value to another (nothing when they are equal or one is
  // negative): counting up the front faces show from and the back to,
  // counting down the reverse.
  void changeNum(std::int32_t from, std::int32_t to);
  // Every place with a task shows its digit of value on that face.
  void setFrontNumber(std::int32_t value);
  void setBackNumber(std::int32_t value);

  std::int32_t places() const { return places_; }
  // Null outside the row.
  const D2aCounterSimple* digit(std::int32_t place) const;

  // What changeNum does at a place: kHidden (a leading zero of both
  // values), kStill, kRoll (the digit differs), kPlace (a leading zero of
  // just one of them).
  enum Change : std::int32_t { kHidden = -1, kStill = 0, kRoll = 1, kPlace = 2 };
  // The change codes of places 0..places-1 into out; the direction: 0 when
  // from equals to, 1 when from < to, -1 otherwise.
  static std::int32_t changeCodes(std::int32_t from, std::int32_t to, std::int32_t places, std::int32_t* out);

private:
  D2aCounterSimple* digits_ = nullptr;
  std::int32_t places_ = 0;
};

class D2aCounterColor : public D2aObjPlainBase {
public:
  enum Colour : std::int32_t { kMurasaki, kGrey, kWhite, kYellow, kBlack, kOrange, kOrangeFlash };

  D2aCounterColor() = default;
  // Binds and rewinds the task.
  explicit D2aCounterColor(ovn::D2aTask* task) : D2aObjPlainBase(task) {}
  ~D2aCounterColor() override = default;
  // Replays the state from its label's start once the frame has passed
  // the label's end.
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override;
  // Place 1 always shows the lowest digit; a higher place shows only while
  // the value has digits left there.
  void setNumber(std::int32_t value);
};

class D2aCounterFlash : public D2aObjPlainBase {
public:
  enum State : std::int32_t { kLoop = 0, kFlashLoop = 1 };

  D2aCounterFlash() = default;
  explicit D2aCounterFlash(ovn::D2aTask* task) : D2aObjPlainBase(task) {}
  ~D2aCounterFlash() override = default;
  // Replays the state once the frame is at or past its label's end.
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override;
  // The places up to the value's number of decimal digits are shown.
  void setNumber(std::int32_t value);
};

}  // namespace vask
