// One step of an emitter: its time scale, its attachment, its own motion and
// the bursts it places.
#include <cmath>
#include <cstring>

#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_graph.h"
#include "engine/effect/effect_random.h"
#include "engine/effect/effect_step.h"
#include "engine/effect/particle_gpu.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"

namespace ovn {
namespace {

namespace m = math;
using namespace effect;



// The camera a layer's camera-bound emitters follow.
std::int32_t cameraIndexForLayer(std::int32_t layer) {
  // Layer 19 and every layer not listed share camera 0 with the ordinary ones, so a new 2D or
  // composite layer needs its own case here.
  switch (layer) {
    case 16:
    case 20:
    case 21:
    case 22: return 1;
    case 17: return 2;
    case 18: return 3;
    default: return 0;
  }
}

m::Vector4 translationOf(const m::Matrix4& matrix) {
  return m::Vector4{matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
}

// The count comes from the whole age, not from a running sum, so uneven steps cannot make it
// drift: age 10 at speed 0.25 gives step 2.
std::int32_t stepCount(float age, float speed) { return math::truncateSaturated(age * speed); }

}  // namespace

float effect::orConfig(float value, float RenderConfig::*field) {
  // A magnitude below kEpsilon means the record leaves the value to the configuration, so a record
  // cannot ask for a factor of exactly 0. A NaN fails the test and takes the configured value too.
  if (std::fabs(value) >= kEpsilon) return value;
  const RenderConfig* config = RenderConfig::getInstance();
  return config ? config->*field : 1.0f;
}

m::Matrix4 composeAttachMatrix(std::int32_t flags, const m::Matrix4& source, const m::Matrix4& node) {
  // With neither flag the node is used whole, shear included; the frame below is built only when
  // part of it has to go.
  if (!(flags & (kAttachPositionOnly | kAttachNoScale))) return m::matrixMultiply(source, node);
  m::Matrix4 frame = m::matrixIdentity();
  for (int i = 0; i < 3; ++i) {
    const m::Vector4 axis = m::clearW(node.row[i]);
    const float length = m::vectorLength3(axis);
    // For a node axis 0 of (0, 2, 0), position only gives (2, 0, 0), the world axis with the
    // node's length; no scale gives (0, 1, 0); both flags together give (1, 0, 0), so that only
    // the translation is left.
    m::Vector4 row = (flags & kAttachPositionOnly) ? frame.row[i] : m::normalize3(axis);
    if (!(flags & kAttachNoScale)) row = m::multiply(row, m::broadcast(length));
    frame.row[i] = m::clearW(row);
  }
  frame.row[3] = translationOf(node);
  return m::matrixMultiply(source, frame);
}

void EmitterAttachment::resolve(const m::Matrix4* source, m::Matrix4& out, m::Vector4* outPosition,
                                std::int32_t layer) const {
  // Worked on as a copy, so writing out cannot disturb the source even if both are the same
  // matrix.
  const m::Matrix4 from = source ? *source : m::matrixIdentity();
  switch (attachKind) {
    case 1: {
      RenderManager* render = RenderManager::getInstance();
      const RenderCamera* camera = render ? render->getCamera(cameraIndexForLayer(layer), -1) : nullptr;
      if (!camera) {
        out = from;
        break;
      }
      m::Matrix4 frame = m::matrixIdentity();
      if (!(attachFlags & kAttachPositionOnly)) {
        // The rows of the inverse view are the camera's axes in the world, so the emitter turns
        // with the camera; with position only the identity axes stay and it merely travels along.
        for (int i = 0; i < 3; ++i) frame.row[i] = m::clearW(camera->invViewMatrix_.row[i]);
      }
      frame.row[3] = m::Vector4{camera->eye_.x, camera->eye_.y, camera->eye_.z, 1.0f};
      out = m::matrixMultiply(from, frame);
      break;
    }
    case 3:
    case 4: break;  // resolved when the emitter starts
    case 5: {
      const auto* bones = static_cast<const SimpleArray<const m::Matrix4*>*>(target);
      // An empty list has no bone to draw.
      if (!bones || bones->count() == 0) break;
      // The bone is drawn anew at each resolve, so the emitter hops between bones from step to
      // step: a draw of 1000 over 7 bones picks bone 6. An empty list left above without using up
      // a draw; a null entry uses one and leaves out as it was.
      const auto index = static_cast<std::uint32_t>(effect::drawMax(32767.0f)) % bones->count();
      if (const m::Matrix4* bone = (*bones)[index]) out = composeAttachMatrix(attachFlags, from, *bone);
      break;
    }
    case 6:
      if (target) {
        // Callers may follow a plain array of 16 floats: copied, not loaded
        // in place.
        m::Matrix4 node;
        std::memcpy(&node, target, sizeof(node));
        out = composeAttachMatrix(attachFlags, from, node);
      } else {
        out = from;
      }
      break;
    case 7: {
      // The target moves the translation only, added in world axes without being turned by the
      // source; rotation and scale stay the emitter's own.
      out = from;
      if (const auto* position = static_cast<const float*>(target)) {
        out.row[3] = m::Vector4{from.row[3].x + position[0], from.row[3].y + position[1],
                                from.row[3].z + position[2], 1.0f};
      }
      break;
    }
    default: out = from; break;
  }
  // Read from out after the switch, so kinds that leave out alone report the translation of the
  // matrix the caller passed in.
  if (outPosition) *outPosition = translationOf(out);
}

// ---- The step ----

float EffectEmitterSystem::timeFactor(const EffectEmitter& e) {
  const NB_EPM& epm = *e.epm;
  if (!e.effect->curveBit(e.epmIndex, kCurveTimeScale)) return epm.emitterSpeed;
  // Summed in 64 bits so that large frame counts cannot overflow. Start 10, emission 60 and life
  // 31 make 100 frames, so age 25 reads the curve at 0.25. With no emission length or no life, t
  // stays 0 and the curve's first value holds.
  const std::int64_t sum = std::int64_t{epm.startFrame} + epm.emitFrames + epm.lifeFrames - 1;
  float t = 0.0f;
  if (epm.emitFrames > 0 && epm.lifeFrames != 0 && sum > 0) t = e.ageFrames / static_cast<float>(sum);
  return effect::readGraph(e.effect->graph(e.epmIndex, 22), t);
}

// Asked before every step, also between forwarded ones, because a step can itself set finished.
bool EffectEmitterSystem::maySteps(const EffectEmitter& e) const {
  if (e.flags & EffectEmitter::kFrozen) return false;
  if (paused_ && !(e.flags & EffectEmitter::kRunsInPause)) return false;
  if (e.finished) return false;
  // The retire pass clears drawn, so such an emitter has to be drawn again before it may step
  // again. The flag carries no other data with it, hence the relaxed load.
  return !((e.flags & EffectEmitter::kAfterDraw) && !e.drawn.load(std::memory_order_relaxed));
}

void EffectEmitterSystem::stepEmitter(EffectEmitter& e, float frames) {
  if (!e.epm || !maySteps(e)) return;
  Step step;
  step.dt = frames * e.speed * timeFactor(e);
  // Written as a negation so that a NaN stops here as well as zero and negative times. Such a step
  // neither emits nor ages the emitter, nor can it finish it.
  if (!(step.dt > 0.0f)) return;
  // Opened before the attachment is resolved, as kind 5 already draws a random number there, and
  // held until the step returns.
  const effect::OwnDrawsScope draws(ownDrawsOwner_ && e.owner == ownDrawsOwner_);
  // Seeded with the last step's parent because resolve leaves its output untouched for kinds 3 and
  // 4 and for an absent bone: those then keep the matrix they had.
  step.parent = e.parentMatrix;
  // This has to precede emit, which measures its camera distance from the parent. The motion emit
  // then gives e.matrix reaches the parent matrix with the next step.
  e.attachment.resolve(&e.matrix, step.parent, &e.worldPosition, e.drawLayer);
  e.parentMatrix = step.parent;
  emit(e, step, false);
  updateParticles(e, step);

  // A GPU emitter's particles live in its GPU set: it lasts while it emits
  // or while the set's clock runs. Particles that died since the last
  // retire pass count until the pass frees them.
  const bool particles = e.epm->flag1Bit(kFlag1GpuParticles) ? e.gpuParticles && e.gpuParticles->alive()
                                                              : e.particles || e.dyingFirst;
  // Bit 7 of emitting does not count as emitting, so an emitter with only that bit left ends with
  // its last particle.
  const bool alive = (e.emitting & 0x7F) != 0 || particles;
  if (!alive) {
    e.finished = 1;
    return;
  }
  // The age advances after emission, so a new emitter's first step emits as of age 0.
  e.ageFrames += step.dt;
  if (e.detachFrame >= 0 && e.ageFrames >= static_cast<float>(e.detachFrame)) {
    e.attachment.attachKind = 0;
    // The last parent becomes the emitter's own matrix, so with kind 0 it stays where the
    // attachment had brought it instead of jumping back. Clearing detachFrame makes this happen
    // once.
    e.matrix = step.parent;
    e.detachFrame = -1;
  }
}

void EffectEmitterSystem::updateEmitters(float frames) {
  // Kept because forwardEmitter repeats steps of this length.
  frameStep_ = frames;
  // The effect layers of a screen record only while some emitter lives.
  if (RenderManager* render = RenderManager::getInstance()) {
    for (std::int32_t i = 0; i < render->getScreenCount(); ++i) {
      if (Screen* screen = render->getScreen(i)) {
        screen->effectsPresent_.store(liveEmitters_ != nullptr, std::memory_order_relaxed);
      }
    }
  }
  // The link is read after the step, so a step must not unlink its emitter; one that ends is only
  // marked finished.
  for (EffectEmitter* e = liveEmitters_; e; e = e->next) stepEmitter(*e, frames);
}

void EffectEmitterSystem::forwardEmitter(EffectEmitter& e, std::int32_t n) {
  if (n <= 0 || !maySteps(e)) return;
  // The GPU set takes the steps' particles as batches of their own, one
  // update pass each.
  if (e.gpuParticles) e.gpuParticles->beginForwarding();
  // Forwarding stops early once the emitter finishes or may no longer step, so n is an upper
  // bound.
  for (std::int32_t i = 0; i < n && maySteps(e); ++i) {
    stepEmitter(e, frameStep_);
    if (e.gpuParticles) e.gpuParticles->countForwardedStep();
  }
  // Ended here: the frame's own step queues as usual afterwards.
  if (e.gpuParticles) e.gpuParticles->finishForwarding();
}

void EffectEmitterSystem::forwardEmitters(const void* owner, std::int32_t id, std::int32_t count) {
  if (id == -1) return;
  // The key's chain of the owner index (start order), else the live list.
  if (!ownerLinks_) {
    for (EffectEmitter* e = liveEmitters_; e; e = e->next) {
      if (e->owner == owner && (id == kAllIds || e->id == id)) forwardEmitter(*e, count);
    }
    return;
  }
  const std::uint32_t chain = chainOf(id);
  for (std::uint32_t i = ownerHeads_[chain][bucketOf(chain, owner, id)]; i != kNoLink; i = ownerLinks_[i].next[chain]) {
    const OwnerLink& link = ownerLinks_[i];
    // Emitters of other keys can share the bucket, so owner and id are compared again. Link i
    // belongs to emitter i of the pool.
    if (link.owner == owner && (id == kAllIds || link.id == id)) forwardEmitter(emitters_[i], count);
  }
}

void EffectEmitterSystem::stepGroup(std::int32_t group) {
  for (EffectEmitter* e = liveEmitters_; e; e = e->next) {
    if (e->group == group) forwardEmitter(*e, 1);
  }
}

// ---- Emission ----

void EffectEmitterSystem::batchedValues(EffectEmitter& e) {
  const EffectData& effect = *e.effect;
  const NB_EPM& epm = *e.epm;
  const std::uint32_t index = e.epmIndex;
  const float life = static_cast<float>(epm.emitFrames);
  const auto at = [&](std::uint32_t slot) {
    return effect::evalGraphAtAge(slot, index, e.ageFrames, life, effect, 0.0f, false);
  };
  // A value without its curve keeps what the emitter already holds; here and below nothing is
  // reset.
  if (effect.curveBit(index, kCurveColorUv)) {
    e.colorUv.x = at(10);
    e.colorUv.y = at(11);
  }
  if (effect.curveBit(index, kCurveAlphaUv)) {
    e.alphaUv.x = at(48);
    e.alphaUv.y = at(49);
  }
  if (effect.curveBit(index, kCurveDistortionUv)) {
    e.distortionUv.x = at(50);
    e.distortionUv.y = at(51);
  }
  if (effect.curveBit(index, kCurveGraph46)) e.graph46 = at(46);
  if (effect.curveBit(index, kCurveGraph47)) e.graph47 = at(47);

  const NB_IMAGE& image = effect.images[epm.imageIndex];
  // An endless emitter has no length to spread the frames over and uses 1. Otherwise 8 frames over
  // an emission of 16 advance 0.5 a frame, unless the record fixes its speed.
  const float divisor = epm.emitFrames > 0 ? static_cast<float>(epm.emitFrames) : 1.0f;
  const auto speedOf = [&](bool fixed, float fixedSpeed, float frames) { return fixed ? fixedSpeed : frames / divisor; };
  e.animation.update(
      stepCount(e.ageFrames, speedOf(epm.flag1Bit(kFlag1ColorSpeed), epm.textureSpeed, float(image.colorFrames))),
      stepCount(e.ageFrames, speedOf(epm.flag1Bit(kFlag1AlphaSpeed), epm.textureSpeedAlpha, float(image.alphaFrames))),
      stepCount(e.ageFrames, speedOf(epm.flag1Bit(kFlag1DistortionSpeed), epm.textureSpeedDistortion,
                                     float(image.distortionFrames))),
      stepCount(e.ageFrames,
                speedOf(epm.flag1Bit(kFlag1ModelSpeed), epm.textureSpeedModel, float(image.modelVariantCount))));
}

void EffectEmitterSystem::applyDistanceReduction(const EffectEmitter& e, const Step& step, float& interval,
                                                 std::int32_t& count) const {
  const NB_EPM& epm = *e.epm;
  if (!(epm.distanceFlags & kDistanceOn)) return;
  float start;
  float range = 1.0f;
  float maxFactor = 100000.0f;
  if (epm.distanceFlags & kDistanceOwn) {
    start = epm.distanceStart;
    range = epm.distanceRange;
    maxFactor = epm.distanceMaxFactor;
  } else {
    // Only the start distance is taken from here; range 1 and the large factor above then stretch
    // the interval steeply just past it.
    start = epm.flag1Bit(kFlag1OwnDistances) ? epm.paramOverride[3] : e.effect->lodStartDistance;
  }
  if (!(epm.distanceFlags & kDistanceNoGlobalScale)) {
    const RenderConfig* config = RenderConfig::getInstance();
    const float scale = config ? config->effectDistanceScale : 1.0f;
    start *= scale;
    range *= scale;
  }
  if (!(start > 0.0f)) return;
  RenderManager* render = RenderManager::getInstance();
  const RenderCamera* camera = render ? render->getCamera(0, -1) : nullptr;
  if (!camera) return;
  // The frame camera measures the distance whatever layer the emitter draws in.
  const float d = m::vectorLength3(m::subtract(m::clearW(step.parent.row[3]), m::clearW(camera->eye_)));
  if (!(d > start)) return;
  float o = (d - start) / range;
  if (!(o <= 1.0f)) o = 1.0f;  // a NaN counts as 1 too
  // The distance exceeds start at this point, so this is where a negative range ends up, leaving
  // the rate alone.
  if (o <= 0.0f) return;
  float t = ((maxFactor - 1.0f) * o + 1.0f) * interval;
  // With start 100, range 50 and factor 5, distance 125 turns interval 2 into 6. A count of 8
  // stays 8 every 6 frames; a count of 4 becomes single particles every 1.5 frames, the same rate
  // without clumps. The caller keeps count at 1 or more, so the division is defined.
  if (t > static_cast<float>(count)) {
    t /= static_cast<float>(count);
    count = 1;
  }
  interval = t >= 2147483648.0f ? 2147483647.0f : t;
}

void EffectEmitterSystem::emit(EffectEmitter& e, Step& step, bool suppress) {
  const NB_EPM& epm = *e.epm;
  const EffectData& effect = *e.effect;
  const float age = e.ageFrames;
  const float startFrame = static_cast<float>(epm.startFrame);
  // Ahead of the emitting test, because the GPU set still needs its step time after emission has
  // ended.
  if (e.gpuParticles && age >= startFrame) e.gpuParticles->setStepTime(step.dt);
  if (!(e.emitting & 0x7F) || age < startFrame) return;
  const float elapsed = age - startFrame;
  const float last = e.lastEmission - startFrame;
  // Emission ends only after something was emitted (last is negative until then), so a window
  // shorter than one step still gives its first burst. An emitFrames of 0 or less never ends here.
  if (epm.emitFrames > 0 && elapsed >= static_cast<float>(epm.emitFrames) && last >= 0.0f) {
    e.emitting &= 0x80;
    return;
  }
  if (epm.flag1Bit(kFlag1Batched)) batchedValues(e);
  if (effect.curveBit(e.epmIndex, kCurveEmitterRotation)) {
    const float life = static_cast<float>(epm.emitFrames);
    for (int i = 0; i < 3; ++i) {
      lane(e.rotation, i) = effect::evalGraphAtAge(41 + static_cast<std::uint32_t>(i), e.epmIndex, age, life, effect, 0.0f, false) * kDegreesToRadians;
    }
  }

  float interval = 1.0f;
  if (epm.emitInterval >= 1) {
    // The jitter was drawn at the last emission and holds until the next, so the interval does not
    // flicker between steps: 10 with jitter -2.7 and scale 1.5 gives 12.
    interval = (static_cast<float>(epm.emitInterval) + std::trunc(e.jitter)) *
               orConfig(epm.emitIntervalScale, &RenderConfig::effectIntervalScale);
    if (!(interval >= 1.0f)) interval = 1.0f;
  }
  std::int32_t count = std::max(1, math::truncateSaturated(static_cast<float>(std::max(1, epm.emitCount)) *
                                                            orConfig(epm.emitCountScale, &RenderConfig::effectCountScale)));
  applyDistanceReduction(e, step, interval, count);
  const float wholeInterval = std::trunc(interval);

  // The emitter's own motion.
  m::Vector4 translation = m::clearW(e.matrix.row[3]);
  // Motion comes before the due test, so the emitter also moves on steps that place nothing. The
  // curve sets an absolute path from the base matrix, less its value at 0 so that it begins at the
  // base; the other branch adds up velocity step by step.
  if (effect.curveBit(e.epmIndex, kCurveOffset) && epm.emitFrames > 0) {
    e.matrix = e.baseMatrix;
    const float t = (age - startFrame) / static_cast<float>(epm.emitFrames);
    m::Vector4 path;
    for (int i = 0; i < 3; ++i) {
      const EFF_GRAPH& graph = effect.graph(e.epmIndex, 12 + static_cast<std::uint32_t>(i));
      lane(path, i) = (effect::readGraph(graph, t) - effect::readGraph(graph, 0.0f)) * e.scale;
    }
    translation = m::add(m::clearW(e.baseMatrix.row[3]), m::transform3x3(path, e.baseMatrix));
  } else {
    const m::Vector4 velocity{epm.emitterVelocity[0] * e.scale, epm.emitterVelocity[1] * e.scale,
                              epm.emitterVelocity[2] * e.scale, 0.0f};
    translation = m::add(translation, m::multiply(m::transform3x3(velocity, e.baseMatrix), m::broadcast(step.dt)));
    const float* mult = epm.emitterMoveMult;
    if (mult[0] != 1.0f || mult[1] != 1.0f || mult[2] != 1.0f) {
      // The power makes the damping independent of step size: 0.9 over dt 2 scales the translation
      // by 0.81, as two steps of 1 would.
      for (int i = 0; i < 3; ++i) lane(translation, i) *= std::pow(mult[i], step.dt);
    }
  }
  translation = m::add(translation, m::multiply(m::clearW(e.extraVelocity), m::broadcast(step.dt)));
  e.matrix.row[3] = m::Vector4{translation.x, translation.y, translation.z, 1.0f};

  const bool yields = epm.flag1Bit(kFlag1YieldsToLimits);
  // A full particle pool stops every record; the half-full, GPU and CPU limits stop only records
  // that yield, and the last two can each be waived by a flag.
  const bool suppressed = suppress || limits_.particleFull ||
                          (yields && (limits_.particleHalf || (limits_.gpuOver && !epm.flag1Bit(kFlag1NoGpuLimit)) ||
                                      (limits_.cpuOver && !epm.flag1Bit(kFlag1NoCpuLimit))));

  float due = elapsed - last;
  // A first emission counts as a full interval due, so it happens at once instead of one interval
  // late.
  if (last < 0.0f && elapsed >= 0.0f) due = std::fmax(wholeInterval, 1.0f);
  if (due < wholeInterval) return;
  // Ages and intervals come from the file: counts saturate, a NaN is 0.
  std::int32_t bursts = epm.emitInterval >= 1 ? 1 : math::truncateSaturated(due / interval);
  // With interval 1 and 2.5 frames due, a record without an emit interval places 2 bursts and
  // keeps 0.5; the bursts are handed 0.5 and 1.5, the frames since each was due. A record with an
  // interval places one burst however much is due.
  const float remainder = std::fmod(due, interval);
  if (static_cast<float>(epm.emitFrames) > interval) {
    // Limits one long step to the bursts the whole emission could hold: 5 emission frames at
    // interval 1 allow 5.
    bursts = std::min(bursts, epm.emitFrames / std::max(1, math::truncateSaturated(wholeInterval)));
  }
  if (!suppressed && epm.flag1Bit(kFlag1GpuParticles)) {
    emitGpuParticles(e, step, remainder, interval, bursts, count);
  } else if (!suppressed) {
    // A burst stops at an empty pool: the counts come from the file.
    bool poolLeft = true;
    for (std::int32_t k = 0; k < bursts && poolLeft; ++k) {
      for (std::int32_t i = 0; i < count && poolLeft; ++i) {
        poolLeft = newParticle(e, step, static_cast<float>(k) * interval + remainder);
      }
    }
    takeHeldDraws(step);
  }
  // Reached by suppressed emissions too: their bursts are dropped, not made up for later, and the
  // jitter is drawn all the same.
  e.jitter = effect::drawSigned(static_cast<float>(epm.emitIntervalRandom));
  // Dating the emission back by the remainder carries the fraction over: age 2.5 stores 2, so at
  // age 5 three frames are due.
  e.lastEmission = age - remainder;
}

}  // namespace ovn
