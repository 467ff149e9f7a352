/*
 * Steps eye and lip movement as four-phase counters with countdown timers, and swaps the pictures
 * of a face layer when its change animation ends. The timers do nothing by themselves: the owner
 * ticks them, asks whether one is due and then calls the matching advance, which fetches the
 * character's timings afresh and re-arms the timer.
 */
#include "game/ui/d2a_face_anim.h"

#include "engine/core/random.h"
#include "game/ui/chara_picture_services.h"

namespace vask {
namespace {

// The random part is subtracted, so blinkInterval is the longest wait: an interval of 4 with a
// blinkRand of 1 gives waits from 3 to 4.
float longWait(const FaceParams& face) { return face.blinkInterval - ovn::randomFloatMax(face.blinkRand); }

}  // namespace

D2aObjLoopAToB::D2aObjLoopAToB(ovn::D2aTask* task) : D2aObjBase(task) { setState(kLoop, false, true); }

void D2aObjLoopAToB::setNextPictures(const ovn::Texture* eye, const ovn::Texture* mouth) {
  nextEye_ = eye;
  nextMouth_ = mouth;
}

const char* D2aObjLoopAToB::labelName(std::int32_t state) const {
  switch (state) {
    case kLoop: return "loop";
    case kAToB: return "A_to_B";
    default: return "";
  }
}

void D2aObjLoopAToB::onFinished(std::int32_t state) {
  // The new textures go onto the A slots before the loop restarts, so the loop begins with the new
  // face.
  if (state == kAToB) {
    if (nextEye_) setTexture("t_blink_A", *nextEye_);
    if (nextMouth_) setTexture("t_lip_A", *nextMouth_);
  }
  if (state == kLoop || state == kAToB) setState(kLoop, false, true);
}

void FaceAnimTimer::start(std::int32_t characterId) {
  FaceParams face;
  chara_picture::faceParams(characterId, face);
  eyePhase_ = 0;
  eyeTimer_ = longWait(face);
  lipPhase_ = 0;
  lipTimer_ = face.lipTime;
  doublePending_ = 0;
  doubleCount_ = 0;
}

void FaceAnimTimer::advanceEye(std::int32_t characterId) {
  FaceParams face;
  chara_picture::faceParams(characterId, face);
  eyePhase_ = eyePhase_ >= 3 ? 0 : eyePhase_ + 1;
  if (eyePhase_ != 0) {
    eyeTimer_ = face.blinkTime;
  } else if (doublePending_) {
    // After a winning roll the next two closings do not roll: the first ends with the count at 1,
    // the second clears both fields, and the third rolls again.
    if (doubleCount_ >= 1) {
      doubleCount_ = 0;
      doublePending_ = 0;
    } else {
      doubleCount_ = 1;
    }
    eyeTimer_ = longWait(face);
  } else if (face.enableDoubleBlink && ovn::randomChance(face.probabilityDoubleBlink)) {
    doublePending_ = 1;
    eyeTimer_ = face.blinkTime;
  } else {
    eyeTimer_ = longWait(face);
  }
}

void FaceAnimTimer::advanceLip(std::int32_t characterId) {
  FaceParams face;
  chara_picture::faceParams(characterId, face);
  lipPhase_ = lipPhase_ >= 3 ? 0 : lipPhase_ + 1;
  lipTimer_ = face.lipTime;
}

const ovn::Texture* FaceAnimTimer::eyePicture(std::int32_t i) const {
  return i >= 0 && i < kPictureCount ? eyePictures_[i] : nullptr;
}
const ovn::Texture* FaceAnimTimer::mouthPicture(std::int32_t i) const {
  return i >= 0 && i < kPictureCount ? mouthPictures_[i] : nullptr;
}
void FaceAnimTimer::setEyePicture(std::int32_t i, const ovn::Texture* texture) {
  if (i >= 0 && i < kPictureCount) eyePictures_[i] = texture;
}
void FaceAnimTimer::setMouthPicture(std::int32_t i, const ovn::Texture* texture) {
  if (i >= 0 && i < kPictureCount) mouthPictures_[i] = texture;
}

}  // namespace vask
