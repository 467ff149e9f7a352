#pragma once
// The face of a character picture:
//
// D2aObjLoopAToB: the animation-state object of a picture's eye and mouth
// layer (states 0 "loop", 1 "A_to_B"). When the face changes its owner
// shows the next pictures on the "B" slots and plays "A_to_B"; once that
// label has played out the object shows the stored next pictures on
// "t_blink_A" and "t_lip_A" and loops "loop" again.
//
// FaceAnimTimer: the eye-closing and mouth timers of a picture, driven by
// the character's face timings (CharaPictureServices::faceParams). The eye
// phase goes 0 (open, waiting) -> 1 -> 2 -> 3 -> 0; after the open phase a
// double closing may replace the long wait by one closing time, and is
// followed by at least one ordinary wait before the next roll.
//
// Threads: the owner's (a menu or event task).

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace ovn {
class Texture;
}

namespace vask {

class D2aObjLoopAToB : public D2aObjBase {
public:
  static constexpr std::int32_t kLoop = 0;
  static constexpr std::int32_t kAToB = 1;

  D2aObjLoopAToB() = default;
  // Plays state 0 at once (forced).
  explicit D2aObjLoopAToB(ovn::D2aTask* task);

  // Pictures already loaded, shown on the "A" slots when "A_to_B" ends;
  // null leaves a slot as it is. Not owned.
  void setNextPictures(const ovn::Texture* eye, const ovn::Texture* mouth);
  const ovn::Texture* nextEye() const { return nextEye_; }
  const ovn::Texture* nextMouth() const { return nextMouth_; }

  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;

private:
  const ovn::Texture* nextEye_ = nullptr;
  const ovn::Texture* nextMouth_ = nullptr;
};

class FaceAnimTimer {
public:
  static constexpr std::int32_t kPictureCount = 3;

  // Phases 0, timers armed from the character's timings, no double.
  void start(std::int32_t characterId);
  void tickEye(float dt) { eyeTimer_ -= dt; }
  bool isEyeDue() const { return eyeTimer_ <= 0.0f; }
  void tickLip(float dt) { lipTimer_ -= dt; }
  bool isLipDue() const { return lipTimer_ <= 0.0f; }
  // The next phase, then the timer re-armed.
  void advanceEye(std::int32_t characterId);
  void advanceLip(std::int32_t characterId);
  // The picture index of the phase: 0, 1, 2, 1 for phases 0 to 3.
  std::int32_t eyeFrame() const { return frameOf(eyePhase_); }
  std::int32_t lipFrame() const { return frameOf(lipPhase_); }
  // Picture i (0 to 2); null outside. Not owned.
  const ovn::Texture* eyePicture(std::int32_t i) const;
  const ovn::Texture* mouthPicture(std::int32_t i) const;
  void setEyePicture(std::int32_t i, const ovn::Texture* texture);
  void setMouthPicture(std::int32_t i, const ovn::Texture* texture);
  bool isEyeClosing() const { return eyePhase_ != 0; }
  // The mouth rests in phase 2 for speakers of 1000 and above, 0 below.
  bool isMouthOpen(std::int32_t speakerId) const { return lipPhase_ != (speakerId >= 1000 ? 2 : 0); }

  std::int32_t eyePhase() const { return eyePhase_; }
  std::int32_t lipPhase() const { return lipPhase_; }
  float eyeTimer() const { return eyeTimer_; }
  float lipTimer() const { return lipTimer_; }
  bool doublePending() const { return doublePending_ != 0; }
  std::int32_t doubleCount() const { return doubleCount_; }

private:
  static std::int32_t frameOf(std::int32_t phase) { return phase == 3 ? 1 : phase; }

  const ovn::Texture* eyePictures_[kPictureCount] = {};
  const ovn::Texture* mouthPictures_[kPictureCount] = {};
  std::int32_t eyePhase_ = 0;
  std::int32_t lipPhase_ = 0;
  float eyeTimer_ = 0.0f;
  float lipTimer_ = 0.0f;
  std::uint8_t doublePending_ = 0;
  std::int32_t doubleCount_ = 0;
};

}  // namespace vask
