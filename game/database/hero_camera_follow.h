#pragma once
// HeroCameraFollow: the camera-follow object of a character, which
// HeroDB::applyCamera tunes from the character's camera row. The actors'
// TargetPoint implements it (its only base, so the object pointer a weak
// handle keeps is also this interface's).

namespace vask {

class HeroCameraFollow {
public:
  virtual ~HeroCameraFollow() = default;
  // The vertical target offset (0, A, 0): the follow point's height vector.
  virtual void setTargetOffset(float x, float y, float z) = 0;
  // Value B: the camera distance.
  virtual void setValueB(float value) = 0;
  // Value C: the look fraction.
  virtual void setValueC(float value) = 0;
};

}  // namespace vask
