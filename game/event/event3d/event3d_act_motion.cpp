/*
 * Plays body and facial motions on an actor's layers for an action's window. readXml fills the
 * settings, start picks the layer and begins playback, resume replays from the frame the window
 * has reached, and end stops the layers that need it. Additive motions use their own layer, kept
 * in layerIndex, and the body action's update fades that layer's weight in and out. A facial
 * action can instead carry a face type, which replaces playback with a fixed expression.
 */
#include "game/event/event3d/event3d_act_motion.h"

#include <cmath>
#include <string>

#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_manager.h"

namespace vask {

namespace {

// Turns interpTime from the document's frames into seconds: 15 frames become 0.5.
constexpr float kFramesPerSecond = 30.0f;
constexpr float kHalfPi = 1.5707963f;

}  // namespace

// ---- Event3dActMotion ----

void Event3dActMotion::readXml(ovn::XmlReader& reader) {
  // Kept only when the action names a file.
  std::string readFile;
  // The locals start from the current fields, so a child missing from the document keeps its
  // value. They are copied only if a file is named; the children stored directly into members
  // below take effect either way.
  float readBlend = blend;
  bool readLoop = loop;
  float readStart = motionStartFrame;
  float readEnd = motionEndFrame;
  float readSpeed = speed;
  bool readRefControl = refControl;
  readChildren(reader, [&](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "file") readFile = r.attribute("value");
    else if (tag == "blend") readBlend = floatAttribute(r, "value");
    else if (tag == "loop") readLoop = readFlag(r.attribute("value"));
    else if (tag == "startFrame") readStart = floatAttribute(r, "value");
    else if (tag == "endFrame") readEnd = floatAttribute(r, "value");
    else if (tag == "speed") readSpeed = floatAttribute(r, "value");
    else if (tag == "refControl") readRefControl = readFlag(r.attribute("value"));
    else if (tag == "posOffset") posOffset.read(r);
    else if (tag == "enableReference") {
      // Records that the document spoke at all: without this child, start and resume leave the
      // actor's reference setting untouched, whereas any text other than "True" switches it off.
      hasReference = true;
      reference = r.attribute("value") == "True";
    } else if (tag == "ignoreLerp") ignoreLerp = readFlag(r.attribute("value"));
    else if (tag == "interpTime") interpTime = floatAttribute(r, "value") / kFramesPerSecond;
    else if (tag == "blendFadeIn") blendFadeIn = floatAttribute(r, "value");
    else if (tag == "blendFadeOut") blendFadeOut = floatAttribute(r, "value");
    else if (tag == "enableBlendWave") blendWave = r.attribute("value") == "True";
    else readExtraChild(r, tag);
  });
  // A NUL in the value ends the name.
  readFile.resize(std::char_traits<char>::length(readFile.c_str()));
  if (!readFile.empty()) {
    blend = readBlend;
    loop = readLoop;
    motionStartFrame = readStart;
    motionEndFrame = readEnd;
    speed = readSpeed;
    refControl = readRefControl;
    Event3dManager::makeResourceName(isAdditive() ? 1 : 0, file, ovn::SimpleString(readFile.c_str()));
  }
  // A number past the float range (or none) reads as the field's default.
  auto finiteOr = [](float& value, float fallback) {
    if (!std::isfinite(value)) value = fallback;
  };
  // Runs after the copy so that it covers both kept and newly read values. The fallbacks for the
  // fades are inactive ones: update ignores a fade-out of -1, and a fade-in of 0 leaves the plain
  // fade out.
  finiteOr(blend, 0.0f);
  finiteOr(motionStartFrame, 0.0f);
  finiteOr(motionEndFrame, -1.0f);
  finiteOr(speed, 1.0f);
  finiteOr(interpTime, 0.0f);
  finiteOr(blendFadeIn, 0.0f);
  finiteOr(blendFadeOut, -1.0f);
  finishRead();
}

const char* Event3dActMotion::getMotionFile(bool& flag) const {
  flag = ignoreLerp;
  return file.c_str();
}

// A motion starting at frame 10, entered 5 frames into its window, begins at 15 with withElapsed
// and at 10 without it.
float Event3dActMotion::firstFrame(bool withElapsed) const {
  const float frame = motionStartFrame + (withElapsed ? elapsedFrames() : 0.0f);
  return std::isfinite(frame) ? frame : 0.0f;
}

float Event3dActMotion::lastFrame() const { return std::isfinite(motionEndFrame) ? motionEndFrame : -1.0f; }

void Event3dActMotion::start() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  if (kind_ == kKindAdditive) {
    // Setting the layer here is what lets resume, update and end act on it; all three skip a
    // negative index.
    layerIndex = kBodyAdditiveLayer;
    actor->playMotion(layerIndex, blend, file.c_str(), 0.0f, speed, firstFrame(true), lastFrame(), loop, true);
  } else {
    actor->playMotion(kBodyLayer, blend, file.c_str(), interpTime, speed, firstFrame(true), lastFrame(), loop, true);
  }
  if (hasReference) actor->setReferenceEnabled(reference);
}

void Event3dActMotion::resume(std::uint32_t /*reason*/) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  const std::int32_t layer = kind_ == kKindAdditive ? layerIndex : kBodyLayer;
  // The interpolation time is 0, so the motion returns directly at the frame matching the time
  // already passed.
  if (layer >= 0) actor->playMotion(layer, 1.0f, file.c_str(), 0.0f, speed, firstFrame(true), lastFrame(), loop, true);
  if (hasReference) actor->setReferenceEnabled(reference);
}

void Event3dActMotion::end() {
  // Only the additive layer is stopped. A motion on the body layer is left playing when its window
  // closes.
  if (kind_ != kKindAdditive || layerIndex < 0) return;
  if (Event3dActor* actor = getActor()) actor->stopModelMotion(layerIndex);
}

void Event3dActMotion::update(float /*dt*/) {
  if (!isAdditive() || layerIndex < 0) return;
  Event3dActor* actor = getActor();
  if (!actor) return;
  const float e = elapsedFrames();
  if (blendWave) {
    // A fade-in of length 0 counts as its end: the whole weight.
    const float ratio = blendFadeIn > 0.0f ? e / blendFadeIn : 1.0f;
    // The weight follows a sine whose first quarter wave spans blendFadeIn. With a fade-in of 10
    // frames and a blend of 1, frame 5 gives about 0.71, frame 10 gives 1 and frame 20 is back
    // near 0; the absolute value makes it swell again after that.
    const float weight = std::fabs(std::sin(kHalfPi * ratio)) * blend;
    if (std::isfinite(weight)) actor->setModelLayerWeight(layerIndex, weight);
    return;
  }
  // Linear rise: 5 frames into a fade-in of 20 with a blend of 0.8 gives 0.2. Outside both fades
  // no weight is written, so the layer keeps the last one.
  if (blendFadeIn > 0.0f && e >= 0.0f && e <= blendFadeIn) {
    const float weight = e / blendFadeIn * blend;
    if (std::isfinite(weight)) actor->setModelLayerWeight(layerIndex, weight);
  }
  if (blendFadeOut > 0.0f) {
    const float length = endFrame_ - startFrame_;
    // First frame of the fade-out, counted from the window's start: a window of 100 frames and a
    // fade-out of 20 give 80, and frame 90 then has half the blend. A fade-out longer than the
    // window makes this negative, so the weight is already reduced at the start. Where the fades
    // overlap, this later write wins.
    const float s = length - blendFadeOut;
    if (s <= e && e <= length) {
      const float span = length - s;
      // A very short fade-out can be lost to rounding in a long window, which makes span 0; the
      // ratio is then 1 and the weight 0, with no division by zero.
      const float ratio = span > 0.0f ? (e - s) / span : 1.0f;
      const float weight = (1.0f - ratio) * blend;
      if (std::isfinite(weight)) actor->setModelLayerWeight(layerIndex, weight);
    }
  }
}

// ---- Event3dActFacialMotion ----

void Event3dActFacialMotion::readExtraChild(ovn::XmlReader& reader, const std::string& tag) {
  if (tag != "faceType") return;
  hasFaceType = true;
  faceType = intAttribute(reader, "value");
}

bool Event3dActFacialMotion::motionName(ovn::SimpleString& out) const {
  const std::string name(file.c_str());
  const std::size_t dot = name.rfind('.');
  // The name is cut at its last dot, so "smile.v2.mot" becomes "smile.v2". A name without a dot,
  // an empty one included, counts as no motion, and play then does nothing.
  if (dot == std::string::npos) return false;
  out.assignCStr(name.substr(0, dot).c_str());
  return true;
}

void Event3dActFacialMotion::play(float blendValue, float poseBlendTime, float first, bool force) {
  Event3dActor* actor = getActor();
  ovn::SimpleString name;
  if (!actor || !motionName(name)) return;
  if (kind_ == kKindAdditive) {
    if (layerIndex >= 0)
      actor->playMotion(layerIndex, blendValue, name.c_str(), 0.0f, speed, first, lastFrame(), loop, force);
  } else {
    actor->playMotion(kFacialLayer, blendValue, name.c_str(), poseBlendTime, speed, first, lastFrame(), loop, force);
  }
}

void Event3dActFacialMotion::start() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  if (hasFaceType) {
    actor->setFacialExpression(static_cast<std::uint32_t>(faceType));
    return;
  }
  ovn::SimpleString name;
  // Checked before layerIndex is set, so that an action without a usable name does not claim the
  // additive layer and end does not stop it on its account.
  if (!motionName(name)) return;
  if (kind_ == kKindAdditive) layerIndex = kFacialAdditiveLayer;
  // Playback begins at the motion's own start frame even when the window is entered late; only
  // resume adds the elapsed frames.
  play(blend, kind_ == kKindAdditive ? 0.0f : interpTime, firstFrame(false), true);
}

void Event3dActFacialMotion::resume(std::uint32_t /*reason*/) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  if (hasFaceType) {
    actor->setFacialExpression(static_cast<std::uint32_t>(faceType));
    return;
  }
  play(1.0f, 0.0f, firstFrame(true), false);
}

void Event3dActFacialMotion::end() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  if (kind_ != kKindAdditive) actor->stopMotion(kFacialLayer);
  else if (layerIndex >= 0) actor->stopModelMotion(layerIndex);
}

}  // namespace vask
