/*
 * Covers and uncovers the screen through independent channels, each with a mode, a colour and a
 * cover value. The start methods set up a channel, postExecute moves its cover by the frame time,
 * and draw turns the result into full-screen fills. Texture fades use channel 0 and are handed to
 * the post-effect chain through the render settings, while effect transitions use the last channel
 * and play through the installed effect source. Captured pictures share one texture, which swap
 * resizes only while no channel is using it.
 */
#include "engine/app/color_fade_task.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/relaxed_access.h"
#include "engine/effect/effect_manager.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/texture.h"

namespace ovn {
namespace {

ColorFadeTask* colorFadeTaskInstance = nullptr;
std::atomic<const ColorFadeTask::EffectSource*> effectSource{nullptr};

constexpr const char* kWhiteTexture = "sys_white.dds";
constexpr const char* kHazeTexture = "haze.gxt";
constexpr std::int32_t kHazeIndex = 4;
// Layer and depth of each channel's colour fill, and the capture's depth.
constexpr std::int32_t kChannelLayer[ColorFadeTask::kChannelCount] = {27, 30, 30};
constexpr float kChannelDepth[ColorFadeTask::kChannelCount] = {9000.0f, -1000.0f, -10000.0f};
constexpr float kCaptureDepth = 10000.0f;
// startEffectTransition always works on this channel, whatever the other channels are doing.
constexpr std::int32_t kEffectChannel = 2;
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// The two rotations are half a turn apart, so the mirrored effect comes in from the opposite side.
constexpr float kMirrorRotation = -12.0f * kDegrees;
constexpr float kPlainRotation = -192.0f * kDegrees;
// Stands in for a zero or negative duration, so the speed 1 / duration stays finite, at 100 per
// second.
constexpr float kMinimumTransition = 0.01f;
constexpr float kTimerEpsilon = 1.1920929e-7f;  // 2^-23
constexpr const char* kCaptureLabel = "CrossFadeTransitionTexture";
// B8G8R8X8: the captured picture is opaque whatever alpha the scene left.
constexpr std::uint32_t kCaptureKind = 1;

void copyColor(float* to, const float* from) { std::memcpy(to, from, 4 * sizeof(float)); }

// 0xAARRGGBB of a colour of four floats, each clamped to [0, 1] (a value
// that is not a number counts as 0).
std::uint32_t argbOf(const float color[4]) {
  // Adding 0.5 rounds to the nearest step instead of cutting off. For example, {1, 0.5, 0, 1}
  // becomes 0xFFFF8000. A value that is not a number fails the first comparison and so ends up as
  // 0.
  const auto byte = [](float v) {
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
  };
  return byte(color[3]) << 24 | byte(color[0]) << 16 | byte(color[1]) << 8 | byte(color[2]);
}

// The whole screen (letterbox bars included) on layer at key: the texture
// when given, else a plain fill of color.
void fillScreen(DrawHelper& helper, std::int32_t layer, float key, std::uint32_t color, const Texture* texture) {
  // The layer is a state of the shared helper, so the previous one is put back for whoever draws
  // next.
  LayerListElement* previous = helper.setLayerIndex(layer);
  const Draw2DOptions options;
  if (texture) {
    helper.drawFullScreen(color, texture, key, options, nullptr);
  } else {
    helper.drawScreenRect(&key, &color, options, nullptr);
  }
  helper.setLayer(previous);
}

// The size of the scene screen's targets, else the configured render size.
void mainScreenSize(std::uint32_t& width, std::uint32_t& height) {
  const RenderManager* render = RenderManager::getInstance();
  const Screen* screen = render ? render->getSceneScreen() : nullptr;
  if (screen && screen->targetWidth_ > 0 && screen->targetHeight_ > 0) {
    width = static_cast<std::uint32_t>(screen->targetWidth_);
    height = static_cast<std::uint32_t>(screen->targetHeight_);
    return;
  }
  GraphicsSettings& settings = GraphicsContext::getSettings();
  width = readSetting(settings.renderWidth);
  height = readSetting(settings.renderHeight);
}

std::uint32_t nameId(const char* name) { return crc32String(name); }

bool isResident(const char* name) {
  // Without a source, or without its isResident callback, no effect counts as resident, and the
  // callers then neither play nor stop one.
  const ColorFadeTask::EffectSource* source = effectSource.load();
  return source && source->isResident && source->isResident(nameId(name));
}

}  // namespace

void ColorFadeTask::setEffectSource(const EffectSource* source) { effectSource.store(source); }

// There is at most one task: a second call returns the existing one, even when it is given another
// parent.
ColorFadeTask* ColorFadeTask::create(TaskBase* parent) {
  if (!parent) return nullptr;
  if (colorFadeTaskInstance) return colorFadeTaskInstance;
  return new ("ColorFadeTask") ColorFadeTask(parent);
}

ColorFadeTask* ColorFadeTask::getInstance() { return colorFadeTaskInstance; }

bool ColorFadeTask::isAnyFading() {
  if (!colorFadeTaskInstance) return false;
  for (std::int32_t i = 0; i < kChannelCount; ++i) {
    if (colorFadeTaskInstance->isFading(i)) return true;
  }
  return false;
}

ColorFadeTask::ColorFadeTask(TaskBase* parent) : TaskBase(parent, "ColorFadeTask", 0, 0) {
  colorFadeTaskInstance = this;
  // The block is raw memory, so the textures are constructed in place here and the destructor has
  // to destroy them by hand.
  void* block = memory::allocate(sizeof(Texture) * kFadeTextureCount, "ColorFadeTask::textures", 0);
  if (block) {
    textures_ = static_cast<Texture*>(block);
    for (std::int32_t i = 0; i < kFadeTextureCount; ++i) new (textures_ + i) Texture();
    for (std::int32_t i = 0; i < kFadeTextureCount; ++i) textures_[i].load(i == kHazeIndex ? kHazeTexture : kWhiteTexture);
    // Set only when the block exists. Query, the destructor's chain check and the index check in
    // startTextureFade rely on this count.
    textureCount_ = kFadeTextureCount;
  }
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  mainScreenSize(width, height);
  captureTexture_.create(width, height, kCaptureLabel, kCaptureKind);
}

ColorFadeTask::~ColorFadeTask() {
  if (RenderConfig* config = RenderConfig::getInstance()) writeSetting(config->postFx2DEnable_, false);
  // The post-effect chain holds a plain pointer into textures_. It has to be detached before the
  // textures are destroyed, or the chain would keep a dangling pointer.
  if (PostEffect* chain = PostEffect::getInstance()) {
    for (std::int32_t i = 0; i < textureCount_; ++i) {
      if (chain->fadeTexture() == textures_ + i) chain->setFadeTexture(nullptr);
    }
  }
  if (textures_) {
    for (std::int32_t i = 0; i < kFadeTextureCount; ++i) textures_[i].~Texture();
    memory::release(textures_);
  }
  if (colorFadeTaskInstance == this) colorFadeTaskInstance = nullptr;
}

// ---- queries -------------------------------------------------------------------

bool ColorFadeTask::isUncovering(std::int32_t index) const {
  if (!validChannel(index)) return false;
  // kUncover needs no range test because updateChannel sets the channel idle at its end. An effect
  // transition stays in its mode afterwards, so only a cover below 1 shows that it is still
  // running. A texture fade counts only strictly between its ends, so not before its first update.
  const Channel& c = channels_[index];
  return c.mode == kUncover || (c.mode == kEffectIn && c.cover < 1.0f) ||
         (c.mode == kTextureUncover && c.cover > 0.0f && c.cover < 1.0f);
}

bool ColorFadeTask::isCovering(std::int32_t index) const {
  if (!validChannel(index)) return false;
  // Mirrors isUncovering. A finished kTextureCover stays in its mode at cover 1 and no longer
  // counts as covering, although it still hides the screen.
  const Channel& c = channels_[index];
  return c.mode == kCover || (c.mode == kEffectOut && c.cover < 1.0f) ||
         (c.mode == kTextureCover && c.cover > 0.0f && c.cover < 1.0f);
}

// Capture modes are not included: a channel that fades a captured picture gives false here and has
// to be asked through isCaptureFading.
bool ColorFadeTask::isFading(std::int32_t index) const { return isUncovering(index) || isCovering(index); }

bool ColorFadeTask::isChannelIdle(std::int32_t index) const {
  return validChannel(index) && channels_[index].mode == kIdle;
}

const float* ColorFadeTask::channelColor(std::int32_t index) const {
  // Points into the channel itself, so the values change with the next fade that is started on it.
  return validChannel(index) ? channels_[index].color : nullptr;
}

bool ColorFadeTask::isFadeOut(std::int32_t index) const {
  if (!validChannel(index)) return false;
  // True as soon as any cover is left, not only when the screen is full: an uncover at 0.1 still
  // counts. Effect transitions are judged by mode instead, because their cover counts progress in
  // both directions.
  const Channel& c = channels_[index];
  return c.mode == kEffectOut || (c.mode != kEffectIn && c.cover > 0.0f);
}

bool ColorFadeTask::isScreenCovered() const {
  for (const Channel& c : channels_) {
    if (c.mode == kEffectOut || (c.mode != kEffectIn && c.cover > 0.0f)) return true;
  }
  return false;
}

bool ColorFadeTask::isCaptureFading(std::int32_t index) const {
  return validChannel(index) && channels_[index].mode == kCaptureFade;
}

// ---- starts ------------------------------------------------------------------

void ColorFadeTask::stopChannel(std::int32_t index, bool clearBlend) {
  // Ends what the channel has running outside itself, the effects or the texture fade, but leaves
  // the mode alone; the callers set the new one right after.
  if (!validChannel(index)) return;
  Channel& c = channels_[index];
  if (clearBlend) c.blend = 0;
  if (c.mode == kEffectIn || c.mode == kEffectOut) {
    removeTransitionEffects();
    // During a transition cover is progress, so it is turned back into opacity here: 0 after an
    // effect that opens the screen, 1 after one that closes it.
    c.cover = c.mode == kEffectIn ? 0.0f : 1.0f;
  } else if (c.mode == kTextureUncover || c.mode == kTextureCover) {
    setTextureFade(false, c);
  }
}

bool ColorFadeTask::startFade(std::int32_t index, bool uncover, const float color[4], float duration, bool jump) {
  // A negative channel would index before the channel table.
  if (!validChannel(index) || !color) return false;
  Channel& c = channels_[index];
  if (duration < 0.0f) duration = 0.0f;
  // Covering a channel that is already full would show no change, so the fade then runs from the
  // old colour to the new one at full opacity. See the mix in draw.
  const bool blend = (c.cover >= 1.0f || c.blend) && !uncover;
  stopChannel(index, !blend);
  // The old colour has to be saved before the next line overwrites it, since draw mixes from it
  // while blend is set.
  copyColor(c.previousColor, c.color);
  copyColor(c.color, color);
  c.start = uncover ? 1.0f : 0.0f;
  c.end = uncover ? 0.0f : 1.0f;
  c.mode = uncover ? kUncover : kCover;
  c.duration = duration;
  // With neither jump nor blend the fade goes on from the present cover. Uncovering from 0.4 with
  // a duration of 1 second therefore takes 0.4 seconds and shows no jump.
  if (jump) {
    c.cover = c.start;
  } else if (blend) {
    c.blend = 1;
    c.cover = 0.0f;
  }
  // True only for a cover that was started; an uncover and a rejected call both give false.
  return !uncover;
}

std::int32_t ColorFadeTask::startFadeRange(std::int32_t index, float start, float end, const float color[4],
                                           float duration) {
  if (!validChannel(index) || !color) return kIdle;
  Channel& c = channels_[index];
  stopChannel(index, true);
  copyColor(c.color, color);
  c.start = start;
  c.end = end;
  c.cover = start;
  // The direction follows from the two ends, and equal ends count as a cover that finishes on its
  // next update. The duration is the time for a full change of 1, not for this range: 0.2 to 0.6
  // with a duration of 2 seconds takes 0.8 seconds.
  c.mode = start <= end ? kCover : kUncover;
  c.duration = duration < 0.0f ? 0.0f : duration;
  return c.mode;
}

void ColorFadeTask::setTextureFade(bool on, const Channel& c) {
  RenderConfig* config = RenderConfig::getInstance();
  if (!config) return;
  // Switching off only clears the enable setting. Colour and weight keep their last values, which
  // is why switching on writes them again.
  writeSetting(config->postFx2DEnable_, on);
  if (!on) return;
  for (int k = 0; k < 4; ++k) writeSetting(config->transitionColor[k], c.color[k]);
  writeSetting(config->transitionWeight, debugWeightScale_ * c.cover);
}

void ColorFadeTask::startTextureFade(float duration, std::int32_t index, const float color[4], bool uncover) {
  // Runs before the arguments are checked, so a rejected call still ends a texture fade or
  // transition on channel 0. Here index picks the texture, not the channel.
  stopChannel(0, true);
  if (index < 0 || index >= textureCount_ || !color) {
    if (ErrorMessage* list = ErrorMessage::instance_) list->add("startTextureFade: out of index!!!", false, false);
    return;
  }
  Channel& c = channels_[0];
  c.mode = uncover ? kTextureUncover : kTextureCover;
  c.cover = uncover ? 1.0f : 0.0f;
  c.duration = duration;
  copyColor(c.color, color);
  // The texture is set before the effect is switched on, so the chain does not start with the one
  // from an earlier fade.
  if (PostEffect* chain = PostEffect::getInstance()) chain->setFadeTexture(textures_ + index);
  setTextureFade(true, c);
}

void ColorFadeTask::removeTransitionEffects() {
  EffectManager* effects = EffectManager::getInstance();
  if (!effects) return;
  // Stops both directions, since the closing effect can still be running for a moment after the
  // opening one has started.
  if (isResident(kEffectOutName)) effects->stop(this, kEffectOutId, false);
  if (isResident(kEffectInName)) effects->stop(this, kEffectInId, false);
}

void ColorFadeTask::startEffectTransitionKeepColor(float duration, bool in, bool mirror) {
  float color[4];
  // The copy is needed because startEffectTransition copies the colour into this same channel, and
  // memcpy must not get overlapping ranges.
  copyColor(color, channels_[kEffectChannel].color);
  startEffectTransition(duration, in, color, mirror);
}

void ColorFadeTask::startEffectTransition(float duration, bool in, const float color[4], bool mirror) {
  Channel& c = channels_[kEffectChannel];
  if (color) copyColor(c.color, color);
  if (duration <= 0.0f) duration = kMinimumTransition;
  const char* name = nullptr;
  std::int32_t id = 0;
  if (in) {
    // Read before the mode changes. When a plain cover hides the screen, draw keeps the solid
    // colour for two more frames, so the scene does not flash through before the effect has
    // appeared.
    const bool wasCovered = (c.mode == kIdle && c.cover != 0.0f) || c.mode == kCover || c.mode == kTextureCover;
    fullStrengthFrames_ = wasCovered ? 2 : 0;
    // After a closing transition the old effect is left running on purpose. updateTransition stops
    // it a little later, once the new one has had time to show.
    if (c.mode != kEffectOut) stopChannel(kEffectChannel, true);
    c.mode = kEffectIn;
    effectCovered_ = false;
    name = kEffectInName;
    id = kEffectInId;
  } else {
    stopChannel(kEffectChannel, true);
    c.mode = kEffectOut;
    effectCovered_ = true;
    outEffectRunning_ = true;
    name = kEffectOutName;
    id = kEffectOutId;
  }
  transitionSpeed_ = 1.0f / duration;
  const float scaled = getTimeChannelDelta(0);
  const float unscaled = getTimeChannelDelta(1);
  // Corrects for time that runs slower or faster than normal. With a duration of 0.5 the speed is
  // 2; deltas of 1/120 and 1/60 double it to 4. Deltas near zero, as in a pause, skip this step to
  // avoid dividing by zero. The ratio is taken once and does not follow later changes.
  if (std::fabs(scaled) >= kTimerEpsilon && std::fabs(unscaled) >= kTimerEpsilon) {
    transitionSpeed_ *= unscaled / scaled;
  }
  const EffectSource* source = effectSource.load();
  EffectManager* effects = EffectManager::getInstance();
  // Only the picture depends on this block. Without a source or a resident effect the cover still
  // runs to 1, so code that waits for the transition is not held up.
  if (effects && source && source->playWithOffset && isResident(name)) {
    // A running effect with the same owner and id is ended first, so a restarted transition does
    // not play twice.
    effects->stop(this, id, false);
    const float rotation[4] = {0.0f, 0.0f, mirror ? kMirrorRotation : kPlainRotation, 0.0f};
    if (source->playWithOffset(nameId(name), this, id, kEffectPosition, rotation, kEffectScale)) {
      effects->setSpeed(this, id, transitionSpeed_);
      effects->setDrawLayer(this, id, kEffectDrawLayer);
      effects->setColor(this, id, c.color);
      effects->setFlags(this, id, kEffectFlags);
    }
  }
  c.duration = duration;
  // Progress starts at 0 in both directions. This comes last because stopChannel may have written
  // an opacity here and wasCovered had to read the old value.
  c.cover = 0.0f;
}

void ColorFadeTask::requestCapture(std::int32_t index) {
  // Keeps a second call in the same frame from asking again; updateChannel clears it. The index is
  // not checked here, so callers have to do that first.
  channels_[index].captureRequested = 1;
  // Kind 1 copies the picture after the 3D finish (channel 0 draws on layer
  // 27), kind 2 after the 2D layers (channels 1 and 2 draw on layer 30).
  if (RenderManager* render = RenderManager::getInstance()) render->requestCapture(&captureTexture_, index == 0 ? 1 : 2);
}

void ColorFadeTask::swap(float) {
  // The held or fading picture keeps the texture it was captured into.
  for (const Channel& c : channels_) {
    if (c.mode == kCaptureHeld || c.mode == kCaptureFade) return;
  }
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  mainScreenSize(width, height);
  // A size of zero keeps the present texture instead of creating an empty one.
  if (width == 0 || height == 0) return;
  const TextureSurface& surface = captureTexture_.getSurface();
  if (captureTexture_.isReady() && surface.getWidth() == width && surface.getHeight() == height) return;
  captureTexture_.create(width, height, kCaptureLabel, kCaptureKind);
}

void ColorFadeTask::captureScreen(std::int32_t index) {
  if (!validChannel(index)) return;
  Channel& c = channels_[index];
  stopChannel(index, true);
  // updateChannel leaves this mode alone, so the picture stays at full cover until
  // startCaptureFade or another start takes over the channel.
  c.mode = kCaptureHeld;
  c.cover = 1.0f;
  if (!c.captureRequested) requestCapture(index);
}

std::int32_t ColorFadeTask::startCaptureFade(std::int32_t index, float duration) {
  if (!validChannel(index)) return kIdle;
  Channel& c = channels_[index];
  const std::int32_t previous = c.mode;
  stopChannel(index, false);
  c.duration = duration;
  c.cover = 1.0f;
  c.mode = kCaptureFade;
  // A held picture is reused as it is. From any other mode a new one is requested, unless this
  // frame has already asked for it.
  if (previous != kCaptureHeld && !c.captureRequested) requestCapture(index);
  return previous;
}

// ---- task phases ------------------------------------------------------------

bool ColorFadeTask::query() {
  // A false result keeps the task waiting. The capture texture comes first, then the fade
  // textures, then the game's effect source; without an installed source the answer stays false.
  if (!captureTexture_.isReady()) return false;
  // Waits while a texture is still loading. One that failed stays empty and
  // binds as the white system texture: a missing file must not keep the fade
  // inactive, or every scene waiting for its fade would wait for ever.
  for (std::int32_t i = 0; i < textureCount_; ++i) {
    if (textures_[i].updateWhenLoaded()) return false;
  }
  const EffectSource* source = effectSource.load();
  if (!source || !source->isReady || !source->isReady()) return false;
  // Done once, and only after the loop above has found that no texture is still loading.
  if (!hazeSetUp_) {
    hazeSetUp_ = true;
    if (PostEffect* chain = PostEffect::getInstance()) chain->haze().init(textures_ + kHazeIndex);
  }
  return true;
}

void ColorFadeTask::updateTransition(Channel& c, float dt) {
  // Counts only updates in which time moves on, so a pause does not use them up. The closing
  // effect is stopped on the second one, which lets the two effects overlap and leaves no gap
  // between them.
  if (c.mode == kEffectIn && dt > 0.0f && outEffectRunning_) {
    if (++outEffectFrames_ >= 2) {
      if (EffectManager* effects = EffectManager::getInstance()) {
        if (isResident(kEffectOutName)) effects->stop(this, kEffectOutId, false);
      }
      outEffectRunning_ = false;
      outEffectFrames_ = 0;
    }
  }
  c.cover += dt * transitionSpeed_;
  // The mode stays as it is at the end: isCovering and isUncovering see the transition as over
  // from the cover of 1.
  if (c.cover > 1.0f) c.cover = 1.0f;
}

void ColorFadeTask::updateChannel(std::int32_t index, float dt) {
  Channel& c = channels_[index];
  c.captureRequested = 0;
  switch (c.mode) {
    case kUncover:
      // A duration of 0 jumps straight to the end and avoids a division by zero. Otherwise a fade
      // of 0.5 seconds at 1/60 loses 1/30 per update and needs about 30 updates.
      c.cover = c.duration == 0.0f ? c.end : c.cover - dt / c.duration;
      if (c.cover <= c.end) {
        c.cover = c.end;
        c.mode = kIdle;
      }
      break;
    case kCover:
      c.cover = c.duration == 0.0f ? c.end : c.cover + dt / c.duration;
      if (c.cover >= c.end) {
        // The end value stays in cover while the mode goes idle. draw keeps filling for it, so a
        // finished cover hides the screen until another fade opens it.
        c.cover = c.end;
        c.mode = kIdle;
      }
      break;
    case kEffectIn:
    case kEffectOut:
      updateTransition(c, dt);
      break;
    case kTextureUncover:
      c.cover = c.duration == 0.0f ? 0.0f : c.cover - dt / c.duration;
      if (c.cover <= 0.0f) {
        // The post effect is switched off before the mode goes idle, because from then on neither
        // this method nor stopChannel would treat the channel as a texture fade.
        setTextureFade(false, c);
        c.cover = 0.0f;
        c.mode = kIdle;
      }
      break;
    case kTextureCover:
      c.cover = c.duration == 0.0f ? 1.0f : c.cover + dt / c.duration;
      // Unlike kCover, this does not go idle: the post-effect chain has to keep covering the
      // screen until another start on the channel ends it.
      if (c.cover > 1.0f) c.cover = 1.0f;
      break;
    case kCaptureFade:
      c.cover = c.duration == 0.0f ? 0.0f : c.cover - dt / c.duration;
      if (c.cover <= 0.0f) {
        c.cover = 0.0f;
        c.mode = kIdle;
      }
      break;
    default:
      break;
  }
  // Comes after the switch so that the weight uses the cover of this frame. A texture uncover that
  // has just ended is idle by now and writes nothing.
  if (c.mode == kTextureUncover || c.mode == kTextureCover) {
    if (RenderConfig* config = RenderConfig::getInstance()) {
      writeSetting(config->transitionWeight, debugWeightScale_ * c.cover);
    }
  }
}

void ColorFadeTask::postExecute(float dt) {
  for (std::int32_t i = 0; i < kChannelCount; ++i) updateChannel(i, dt);
}

void ColorFadeTask::draw(float) {
  DrawHelper* helper = DrawHelper::getInstance();
  for (std::int32_t i = 0; i < kChannelCount; ++i) {
    Channel& c = channels_[i];
    float color[4];
    switch (c.mode) {
      case kEffectIn:
      case kEffectOut:
        // The colour stays at full strength for the first frames of an
        // effect transition that starts from a covered screen.
        if (fullStrengthFrames_ <= 0) break;
        c.blend = 0;
        // Counted in drawn frames, not in updates, and also when there is no helper to draw with.
        --fullStrengthFrames_;
        copyColor(color, c.color);
        color[3] = 1.0f;
        if (helper) fillScreen(*helper, kChannelLayer[i], kChannelDepth[i], argbOf(color), nullptr);
        break;
      case kCaptureHeld:
      case kCaptureFade:
        if (!helper || !captureTexture_.isReady()) break;
        // White leaves the picture's own colours alone; only the alpha follows the cover.
        color[0] = color[1] = color[2] = 1.0f;
        color[3] = c.cover;
        fillScreen(*helper, kChannelLayer[i], kCaptureDepth, argbOf(color), &captureTexture_);
        break;
      case kTextureUncover:
      case kTextureCover:
        break;  // the post-effect chain draws the texture fade
      default:
        // Takes plain fades and idle channels alike, which is how a finished cover stays visible.
        if (c.cover <= 0.0f || !helper) break;
        if (c.blend) {
          // Going from red to blue at a cover of 0.25 gives 0.75 red and 0.25 blue. The alpha
          // stays at 1, so the scene does not show through while the colour changes.
          for (int k = 0; k < 3; ++k) color[k] = c.previousColor[k] * (1.0f - c.cover) + c.color[k] * c.cover;
          color[3] = 1.0f;
        } else {
          copyColor(color, c.color);
          color[3] = c.cover;
        }
        fillScreen(*helper, kChannelLayer[i], kChannelDepth[i], argbOf(color), nullptr);
        break;
    }
  }
}

}  // namespace ovn
