// The scene-effect task: its life, the load states, area selection, blends,
// messages and overrides. The .sa files are read in scene_effect_file.cpp,
// the hand-over and screen effects live in scene_effect_look.cpp.
#include "game/stage/scene_effect_area.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <tuple>

#include "engine/app/boot_task.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/tagged_object.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/texture.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Set by the constructor and cleared by the destructor, but only if it still points at the object
// being destroyed. Static entry points such as applyNow test it because the task may not exist.
SceneEffectArea* effectAreaInstance = nullptr;
// Borrowed, not owned: setServices keeps the pointer rather than a copy, so the installed table
// must stay alive for as long as it is installed.
const SceneEffectArea::Services* installedServices = nullptr;
const SceneEffectArea::Services noServices;
float filterWeightA = SceneEffectArea::kDefaultFilterWeightA;
float filterWeightB = SceneEffectArea::kDefaultFilterWeightB;

// The index here is the index into baseSets_. Entry 0 is not read by loadBaseSets, which starts at
// 1; it goes through loadCommonLook, and baseSets_[0] takes whichever stage file was asked for
// last.
const char* const kBaseSetFiles[SceneEffectArea::kBaseSetCount] = {
    "COMMON.sa", "ui_2dscene.sa", "ui_loading.sa", "ui_stageselect01.sa", "ui_stageselect02.sa", "viewer_01.sa"};
// The special sets loaded at start-up, by load index: id -1 is
// "SP_SV99_COM.sa", the others "SP_SV%02d_COM.sa".
constexpr std::int32_t kSpecialSetIds[] = {-1, 6, 5, 14, 8};
// Must equal the length of kSpecialSetIds, since loadSpecialSets uses it as the end of its walk
// over that table.
constexpr std::int32_t kSpecialSetCount = 5;
// The background files of message 20024, by its integer.
const char* const kBackgroundFiles[] = {"bg07_b.sa", "bg07_c.sa", "bg01.sa", "bg02.sa", "bg04.sa"};
// The 27 ambient coefficients of a uniform white environment: 2 sqrt(pi)
// in the first of each channel's nine.
constexpr float kWhiteAmbientSH = 3.5449076f;

// NONE counts as a failure here because load state 2 is entered only after a file has been asked
// for. loadBaseSets reads the same value differently, as nothing requested yet, so it does not use
// this helper.
bool isFailed(ovn::LoadState state) {
  return state == ovn::LOAD_STATE_NONE || state == ovn::LOAD_STATE_FAILED || state == ovn::LOAD_STATE_ABANDONED;
}

}  // namespace

void SceneEffectArea::setServices(const Services* installed) { installedServices = installed; }

// Falls back to an empty table, so callers need no test for the table itself, only for the single
// function they are about to call.
const SceneEffectArea::Services& SceneEffectArea::services() {
  return installedServices ? *installedServices : noServices;
}

// The mutex is a function static: it is built on the first call, and the language makes that first
// construction thread-safe.
ovn::thread::Mutex& SceneEffectArea::lookLock() {
  static ovn::thread::Mutex mutex("SceneEffectArea::lookLock");
  return mutex;
}

// ---- Life ----

SceneEffectArea* SceneEffectArea::createInstance(ovn::TaskBase* parent) {
  // The result of new is dropped because the constructor stores itself in effectAreaInstance. A
  // second call returns the existing task whatever parent it names; a null parent creates nothing
  // and so returns null when there is no task yet.
  if (!effectAreaInstance && parent) new ("SceneEffectArea") SceneEffectArea(parent);
  return effectAreaInstance;
}

SceneEffectArea* SceneEffectArea::getInstance() { return effectAreaInstance; }

// The weights live outside the task, so they can be set before it is created and keep their values
// after it is destroyed.
void SceneEffectArea::setScreenFilterWeights(float a, float b) {
  filterWeightA = a;
  filterWeightB = b;
}

float SceneEffectArea::getScreenFilterWeightA() { return filterWeightA; }
float SceneEffectArea::getScreenFilterWeightB() { return filterWeightB; }

SceneEffectArea::SceneEffectArea(ovn::TaskBase* parent) : ovn::TaskBase(parent, "SceneEffectArea", 0, 0) {
  // The callback captures this, which ties the subscription to the lifetime of the task; the
  // destructor destroys it.
  subscription_ = ovn::memory::createTagged<vask::message::MessageSubscription>(
      "SceneEffectArea", ovn::memory::getHeap(0), 0x202,
      [this](const vask::message::messageData& message) { messageReceiver(message); });
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    config->resetEffects(true, true);
    ovn::writeSetting(config->mipFilterEnable, true);
    ovn::writeSetting(config->reductionBuffer, true);
    ovn::writeSetting(config->sslrDepthThr, 0.05f);
    ovn::writeSetting(config->sslrMaxSamples, 250u);
    // Index i runs over three channels of nine, so i % 9 == 0 picks coefficients 0, 9 and 18, the
    // constant term of each channel. The other 24 are zeroed, which leaves light that is equal
    // from every direction.
    for (float(&block)[27] : config->ambientSH) {
      for (int i = 0; i < 27; ++i) ovn::writeSetting(block[i], i % 9 == 0 ? kWhiteAmbientSH : 0.0f);
    }
  }
  // Only started here. loadSpecialSets polls this texture and requests no file until it has
  // stopped loading.
  jammingIbl_ = ovn::memory::createTagged<ovn::Texture>("SceneEffectArea::jammingIbl_", ovn::memory::getHeap(0));
  if (jammingIbl_) jammingIbl_->load("ibl_fog_jamming.mds", 0, 1);
  effectAreaInstance = this;
  const ovn::RenderManager* render = ovn::RenderManager::getInstance();
  if (render && render->lightManager_) {
    directionalLightId_ =
        render->lightManager_->addDirectionalLight(Vector4{0.0f, 0.0f, 1.0f, 0.0f}, Vector4{1.0f, 1.0f, 1.0f, 0.0f});
  }
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    ovn::writeSetting(config->sslrEnable, false);
    const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
    // Without window settings the first operand is false, so FXAA is off.
    ovn::writeSetting(config->enableFXAA, settings && settings->getFXAA());
  }
  resetStateEffects();
  Filter2DEffect::createInstance(this);
}

SceneEffectArea::~SceneEffectArea() {
  // The test keeps the destruction of one object from clearing a pointer that already belongs to
  // another.
  if (effectAreaInstance == this) effectAreaInstance = nullptr;
  delete bgandromedaModel_;
  bgandromedaModel_ = nullptr;
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    config->resetEffects(false, false);
    // The textures go now: the settings must not keep them.
    ovn::writeSetting(config->colorGradingLut, static_cast<ovn::Texture*>(nullptr));
    ovn::writeSetting(config->fogIbl, static_cast<ovn::Texture*>(nullptr));
  }
  const ovn::RenderManager* render = ovn::RenderManager::getInstance();
  // An id above zero is taken to mean that the constructor did register a light; otherwise there
  // is nothing to remove.
  if (render && render->lightManager_ && directionalLightId_ > 0) render->lightManager_->removeLight(directionalLightId_);
  // Textures still waiting in the release list are destroyed now, whatever is left of their
  // countdown, because no later step of this task will reach them.
  for (std::uint32_t i = 0; i < releaseList_.count(); ++i) ovn::memory::destroyTagged(releaseList_[i].texture);
  // Every set that owns textures: the base sets, the special sets and the
  // areas (copies in the current, applied and blend sets own none).
  auto destroySet = [](SceneEffectParam& set) {
    ovn::memory::destroyTagged(set.lut);
    ovn::memory::destroyTagged(set.fogIbl);
    ovn::memory::destroyTagged(set.specularIbl);
  };
  for (SceneEffectParam& set : baseSets_) destroySet(set);
  for (std::uint32_t i = 0; i < specialSets_.count(); ++i) destroySet(specialSets_[i].set);
  for (std::uint32_t i = 0; i < areas_.count(); ++i) destroySet(areas_[i].set);
  ovn::memory::destroyTagged(jammingIbl_);
  ovn::memory::destroyTagged(subscription_);
}

// Hands the texture over to the release list, which destroys it later rather than at once. The
// caller must drop its own pointer, since the destructor also destroys what it finds in the sets.
// Null is ignored.
void SceneEffectArea::queueRelease(ovn::Texture* texture) {
  if (texture) releaseList_.push(TextureReleaseEntry{kReleaseCountdown, texture});
}

// ---- Load states ----

bool SceneEffectArea::updateLoading() {
  // Takes one step per call and returns true only when readyStep does. Start-up runs 0 (special
  // sets), 1 (base sets), 4 (ready, with look). A stage file runs 2 (file), 3 (its textures), 4;
  // if it fails to load (5) or to parse (6) it goes to -1, ready without a look. States 4 and -1
  // are not left from here: loadStageSceneEffect moves the state back to 2.
  switch (loadState_) {
    case 0:
      if (loadSpecialSets()) loadState_ = 1;
      return false;
    case 1:
      if (loadBaseSets()) loadState_ = 4;
      return false;
    case 2:
      if (file_.isLoading()) return false;
      if (isFailed(file_.getState())) {
        file_.release(false);
        loadState_ = 5;
      } else {
        // The stage's look is parsed straight into base set 0, the home look that selectArea
        // returns to when no area is chosen. The file is released only after the parse has read
        // it.
        loadState_ = parseSceneEffectFile(file_, baseSets_[0]) ? 3 : 6;
        file_.release(false);
      }
      return false;
    case 3: {
      bool loading = false;
      // The loop does not stop at the first texture that is still loading: updateWhenLoaded has to
      // be called on all three so that each one makes progress. Null entries count as loaded.
      for (ovn::Texture* texture : {baseSets_[0].fogIbl, baseSets_[0].lut, baseSets_[0].specularIbl}) {
        if (texture && texture->updateWhenLoaded()) loading = true;
      }
      if (!loading) loadState_ = 4;
      return false;
    }
    case 4:
      return readyStep(true);
    case 5:
    case 6:
      // Costs one more call before the ready step. State -1 then skips applyArea and selectArea,
      // so a failed file does not trigger a new look.
      loadState_ = -1;
      return false;
    case -1:
      return readyStep(false);
    default:
      return false;
  }
}

// Each early return of false means "ask again on the next call", so everything before the last
// wait must bear repetition. With a look, post effects are switched on before the wait for the
// model; without one, only after it.
bool SceneEffectArea::readyStep(bool withLook) {
  ovn::PostEffect* chain = ovn::PostEffect::getInstance();
  if (!chain || !chain->haze().getOutput()) return false;
  // Without a boot task (tools, tests) there is no start-up to wait for.
  const ovn::BootTask* boot = ovn::BootTask::getInstance();
  if (boot && !boot->isFinished()) return false;
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (withLook && config) ovn::writeSetting(config->enablePostFx, true);
  // Created once and kept for later stages; the destructor deletes it. If the service is not
  // installed or gives null, the wait below is skipped and loading is not held up.
  if (!bgandromedaModel_ && services().createBloodModel) bgandromedaModel_ = services().createBloodModel();
  if (bgandromedaModel_ && bgandromedaModel_->isLoading()) return false;
  if (!withLook) {
    if (config) ovn::writeSetting(config->enablePostFx, true);
    return true;
  }
  // The home look goes in first, so that selectArea then blends from it towards an area that has
  // already been reported.
  applyArea();
  selectArea();
  return true;
}

bool SceneEffectArea::loadSpecialSets() {
  // One file is in flight at a time, and the call does nothing while it is loading. Otherwise the
  // call takes in the finished file and requests the next. For example, the first call requests
  // SP_SV99_COM.sa; when that is ready a later call stores it under id -1 and requests
  // SP_SV06_COM.sa.
  if (file_.isLoading() || (jammingIbl_ && jammingIbl_->updateWhenLoaded())) return false;
  // A negative index means that no file of this walk has been requested yet, so there is no result
  // to take in.
  if (loadIndex_ < 0) {
    loadIndex_ = 0;
  } else {
    const ovn::LoadState state = file_.getState();
    if (state == ovn::LOAD_STATE_READY) {
      SceneEffectSpecialSet entry;
      entry.id = kSpecialSetIds[loadIndex_];
      // The return value is not used: the entry is stored with whatever the parse left in it, and
      // the walk goes on.
      parseSceneEffectFile(file_, entry.set);
      specialSets_.push(entry);
      ++loadIndex_;
    } else if (state != ovn::LOAD_STATE_NONE) {
      // NONE is left out on purpose. It is what remains after a refused request, and that request
      // has already moved the index on; counting it here as well would skip a file.
      ++loadIndex_;
    }
    file_.release(false);
  }
  if (loadIndex_ >= kSpecialSetCount) {
    // The index is shared with loadBaseSets, which recognises its own first call by a value of
    // zero or less.
    loadIndex_ = -1;
    return true;
  }
  const std::int32_t id = kSpecialSetIds[loadIndex_];
  char name[128];
  std::snprintf(name, sizeof name, "SP_SV%02d_COM.sa", id < 0 ? 99 : id);
  loadSceneEffectFile(file_, name);
  if (!file_.core()) ++loadIndex_;  // refused: skipped like a failed file
  return false;
}

bool SceneEffectArea::loadBaseSets() {
  // First call of this walk: loadSpecialSets left -1 behind. The walk begins at 1 because set 0
  // belongs to the stage file.
  if (loadIndex_ <= 0) {
    file_.release(false);
    loadIndex_ = 1;
  }
  // Each file takes at least two calls, one that finds NONE and requests it and a later one that
  // takes the result. Releasing the file brings the state back to NONE for the next index. A file
  // that fails is passed over, and its set stays as it was.
  switch (file_.getState()) {
    case ovn::LOAD_STATE_NONE:
      loadSceneEffectFile(file_, kBaseSetFiles[loadIndex_]);
      if (!file_.core()) ++loadIndex_;  // refused: the set keeps the built-in defaults
      break;
    case ovn::LOAD_STATE_READY:
      parseSceneEffectFile(file_, baseSets_[loadIndex_]);
      file_.release(false);
      ++loadIndex_;
      break;
    case ovn::LOAD_STATE_FAILED:
    case ovn::LOAD_STATE_ABANDONED:
      file_.release(false);
      ++loadIndex_;
      break;
    default:
      break;
  }
  // The index must not reach the switch at kBaseSetCount, where it would run past both tables; the
  // walk ends in the same call that gets there.
  if (loadIndex_ < kBaseSetCount) return false;
  file_.release(false);
  loadIndex_ = -1;
  return true;
}

// ---- Stage files and looks ----

void SceneEffectArea::loadStageSceneEffect(const char* fileName, const Vector4&) {
  // The old areas' textures are given up before the entries that hold their pointers are cleared.
  // current_ may be a copy of an area's set, pointers included, so it is reset and handed over
  // before the new file is requested.
  for (std::uint32_t i = 0; i < areas_.count(); ++i) releaseSetTextures(areas_[i].set);
  areas_.clear();
  // Both values refer to the old list of areas. Without the reset, a stale index could match an
  // area of the new stage, and a bad index already reported for the last stage would stay silent
  // in this one.
  currentArea_ = -1;
  lastBadAreaIndex_ = -1;
  current_ = SceneEffectParam{};
  handOver();
  loadSceneEffectFile(file_, fileName);
  loadState_ = 2;
  clearFlags(kFlagActive);
}

void SceneEffectArea::loadCommonLook() {
  const bool changed = dirty_;
  applyArea();
  if (changed) {
    dirty_ = false;
    applyArea();
  }
  // Goes through the same path as a stage file, states 2 and 3, so COMMON.sa ends up in base set 0
  // and the areas are dropped.
  loadStageSceneEffect(kBaseSetFiles[0], Vector4{});
}

void SceneEffectArea::applyArea() {
  // A home look outside the six base sets is the stage's.
  if (activeBaseIndex_ < 0 || activeBaseIndex_ >= kBaseSetCount) activeBaseIndex_ = 0;
  selectionSuspended_ = false;
  // The same home look is copied into all four working sets, so neither end of an old blend can
  // show through.
  const SceneEffectParam& base = baseSets_[activeBaseIndex_];
  current_ = base;
  applied_ = base;
  blendFrom_ = base;
  blendTo_ = base;
  // Stands for a finished blend: 1 / 1 gives a ratio of 1, and the divisor is not zero.
  blendElapsed_ = 1.0f;
  blendDuration_ = 1.0f;
  blending_ = false;
  blurOn_ = false;
  blurWeight_ = 0.0f;
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) {
    ovn::writeSetting(config->edgeBloomEnable, false);
    ovn::writeSetting(config->hazeEnable, false);
    ovn::writeSetting(config->hazeWeight, 0.0f);
  }
  // Clearing the flags is enough. The old values stay in overrides_, but beginOverride copies a
  // group afresh when its flag is not set.
  overrideFlags_ = 0;
  overrideLightSyncMode_ = 0;
  dirty_ = true;
  resetStateEffects();
  requestedJamming_ = 0;
  backgroundHidden_ = false;
  setBackgroundLayersHidden(false);
}

void SceneEffectArea::blendTo(const SceneEffectParam& target, float seconds) {
  // A task that is not active would not advance the blend, so the target is taken at once.
  if (!isActive()) seconds = 0.0f;
  // Starts from the present mix, not from the previous target, so a blend cut short half way turns
  // towards the new target without a jump.
  blendFrom_ = current_;
  blendTo_ = target;
  blendElapsed_ = 0.0f;
  blendDuration_ = seconds;
  // blending_ is set only for a positive duration, and execute divides by the duration only while
  // blending_ is set. Zero or negative seconds therefore never reach the division.
  if (seconds > 0.0f) {
    blending_ = true;
  } else {
    blending_ = false;
    current_ = target;
    dirty_ = true;
  }
}

// Looks for the exact id, then for the common set with id -1, then falls back to the home look.
// For example, id 7 is not in the start-up list and gets set -1; if that file did not load either,
// the result is the active base set.
const SceneEffectParam& SceneEffectArea::findSpecialSet(std::int32_t id) const {
  for (std::uint32_t i = 0; i < specialSets_.count(); ++i) {
    if (specialSets_[i].id == id) return specialSets_[i].set;
  }
  if (id != -1) {
    for (std::uint32_t i = 0; i < specialSets_.count(); ++i) {
      if (specialSets_[i].id == -1) return specialSets_[i].set;
    }
  }
  const std::int32_t base = activeBaseIndex_ >= 0 && activeBaseIndex_ < kBaseSetCount ? activeBaseIndex_ : 0;
  return baseSets_[base];
}

void SceneEffectArea::applyNow() {
  if (effectAreaInstance) effectAreaInstance->handOver();
}

void SceneEffectArea::setFxaaEnabled(bool on) {
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) ovn::writeSetting(config->enableFXAA, on);
}

// ---- Selection and blends ----

void SceneEffectArea::execute(float dt) {
  // Selection comes first, so a blend that starts in this frame already advances by dt. With a
  // duration of 0.5 and dt of 0.125, the first mix is at 0.25.
  selectArea();
  if (blending_) {
    blendElapsed_ += dt;
    if (blendElapsed_ >= blendDuration_) {
      // Clamped so that the last mix runs at exactly 1 and does not overshoot the target.
      blendElapsed_ = blendDuration_;
      blending_ = false;
    }
    blendSets(blendFrom_, blendTo_, blendElapsed_ / blendDuration_);
  }
  updateBlurWeight(dt);
}

void SceneEffectArea::selectArea() {
  // Forgetting the current area means that on resuming, an area that is chosen counts as a change
  // and is blended in again.
  if (selectionSuspended_) {
    currentArea_ = -1;
    return;
  }
  // Areas belong to the stage's own look, set 0; while another base set is the home look they are
  // not consulted.
  if (activeBaseIndex_ != 0) return;
  // There is no search for the smallest measure: the last area in the list that qualifies wins. If
  // entries 1 and 3 both qualify, entry 3 is chosen.
  std::int32_t chosen = -1;
  for (std::uint32_t i = 0; i < areas_.count(); ++i) {
    if (areas_[i].inside && areas_[i].measure < 2.0f) chosen = static_cast<std::int32_t>(i);
  }
  if (chosen != currentArea_) {
    if (chosen < 0) {
      // On leaving, the blend takes the time of the area being left; on entering, that of the new
      // area. The range check guards the lookup, with half a second as the fallback.
      const bool valid = currentArea_ >= 0 && static_cast<std::uint32_t>(currentArea_) < areas_.count();
      blendTo(baseSets_[0], valid ? areas_[static_cast<std::uint32_t>(currentArea_)].blendSeconds : 0.5f);
    } else {
      const SceneEffectAreaEntry& entry = areas_[static_cast<std::uint32_t>(chosen)];
      blendTo(entry.set, entry.blendSeconds);
    }
    // Areas count from 1 in the map's records.
    if (chosen >= 0) {
      echoStep("scene look: area %d", static_cast<int>(chosen + 1));
    } else {
      echoStep("scene look: the stage's own");
    }
    currentArea_ = chosen;
  }
  // A report is good for one pass only. An area that is not reported again before the next pass
  // counts as left, which is why no message for leaving is needed.
  for (std::uint32_t i = 0; i < areas_.count(); ++i) areas_[i].inside = false;
}

// Writes the mix of both ends into current_: t = 0 gives from and t = 1 gives to, so 2 and 6 at t
// = 0.25 give 3. from and to must not be current_ itself, or each step would feed on the last. A
// field that is not listed keeps what current_ held, so a new field of the set has to be added
// here too.
void SceneEffectArea::blendSets(const SceneEffectParam& from, const SceneEffectParam& to, float t) {
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  auto mixAll = [t](const Vector4& a, const Vector4& b) {
    return Vector4{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  };
  SceneEffectParam& c = current_;
  c.bloomWeight = mix(from.bloomWeight, to.bloomWeight);
  c.bloomThreshold = mix(from.bloomThreshold, to.bloomThreshold);
  c.bloomScale = mix(from.bloomScale, to.bloomScale);
  c.gaussVariance = mix(from.gaussVariance, to.gaussVariance);
  c.godrayWeight = mix(from.godrayWeight, to.godrayWeight);
  c.godrayScale = mix(from.godrayScale, to.godrayScale);
  c.exposure = mix(from.exposure, to.exposure);
  c.exposureSpeed = mix(from.exposureSpeed, to.exposureSpeed);
  for (int i = 0; i < 2; ++i) {
    c.exposureLimit[i] = mix(from.exposureLimit[i], to.exposureLimit[i]);
    c.damageParam[i] = mix(from.damageParam[i], to.damageParam[i]);
  }
  c.cmtxRToRgb = mixAll(from.cmtxRToRgb, to.cmtxRToRgb);
  c.cmtxGToRgb = mixAll(from.cmtxGToRgb, to.cmtxGToRgb);
  c.cmtxBToRgb = mixAll(from.cmtxBToRgb, to.cmtxBToRgb);
  c.ycbcrMulti = mixAll(from.ycbcrMulti, to.ycbcrMulti);
  c.ycbcrAdd = mixAll(from.ycbcrAdd, to.ycbcrAdd);
  c.lutWeight = mix(from.lutWeight, to.lutWeight);
  c.damageWeight = mix(from.damageWeight, to.damageWeight);
  c.dofBlurPower = mix(from.dofBlurPower, to.dofBlurPower);
  c.dofNear = mix(from.dofNear, to.dofNear);
  c.dofFocal = mix(from.dofFocal, to.dofFocal);
  c.dofFocalRange = mix(from.dofFocalRange, to.dofFocalRange);
  c.dofFar = mix(from.dofFar, to.dofFar);
  c.skyFogBias = mix(from.skyFogBias, to.skyFogBias);
  c.fogDensity = mix(from.fogDensity, to.fogDensity);
  c.whiteness = mix(from.whiteness, to.whiteness);
  c.maxLuminance = mix(from.maxLuminance, to.maxLuminance);
  c.illumBias = mix(from.illumBias, to.illumBias);
  c.illumBlend = mix(from.illumBlend, to.illumBlend);
  c.shLightPower = mix(from.shLightPower, to.shLightPower);
  c.iblIntensityBg = mix(from.iblIntensityBg, to.iblIntensityBg);
  c.iblIntensityChara = mix(from.iblIntensityChara, to.iblIntensityChara);
  c.skinLightIntensity = mix(from.skinLightIntensity, to.skinLightIntensity);
  c.aperture = mix(from.aperture, to.aperture);
  c.windCurveOffsetMin = mix(from.windCurveOffsetMin, to.windCurveOffsetMin);
  c.windCurveOffsetMax = mix(from.windCurveOffsetMax, to.windCurveOffsetMax);
  c.windCurveOffsetCycle = mix(from.windCurveOffsetCycle, to.windCurveOffsetCycle);
  c.windWaveMin = mix(from.windWaveMin, to.windWaveMin);
  c.windWaveMax = mix(from.windWaveMax, to.windWaveMax);
  c.windWaveCycle = mix(from.windWaveCycle, to.windWaveCycle);
  c.windDirectionCycle = mix(from.windDirectionCycle, to.windDirectionCycle);

  // The colours blend through RGB, four at a time.
  const Vector4* const froms[] = {&from.godrayColor, &from.sslrBaseColor, &from.colorFilter, &from.addColor,
                                  &from.damageColor, &from.skyColor,      &from.fogColor,    &from.charaColor,
                                  &from.bgColor,     &from.lightColor,    &from.shadowColor, &from.edgeBloomColor};
  // The three tables are matched by position, so a colour must be added to all of them at the same
  // place. The assertion below checks the length of the first table only.
  const Vector4* const tos[] = {&to.godrayColor, &to.sslrBaseColor, &to.colorFilter, &to.addColor,
                                &to.damageColor, &to.skyColor,      &to.fogColor,    &to.charaColor,
                                &to.bgColor,     &to.lightColor,    &to.shadowColor, &to.edgeBloomColor};
  Vector4* const outs[] = {&c.godrayColor, &c.sslrBaseColor, &c.colorFilter, &c.addColor,
                           &c.damageColor, &c.skyColor,      &c.fogColor,    &c.charaColor,
                           &c.bgColor,     &c.lightColor,    &c.shadowColor, &c.edgeBloomColor};
  static_assert(std::size(froms) == kBlendColors);
  // The two ends usually stay the same through a whole blend, so their RGB forms are kept and
  // reused. The cache is keyed by the colour bytes themselves; blendTo need not invalidate it. A
  // difference in bytes alone, such as 0 against -0, just costs another conversion.
  bool held = blendEndsHeld_;
  for (std::uint32_t i = 0; held && i < kBlendColors; ++i) {
    held = std::memcmp(froms[i], &blendEndsHsv_[0][i], sizeof(Vector4)) == 0 &&
           std::memcmp(tos[i], &blendEndsHsv_[1][i], sizeof(Vector4)) == 0;
  }
  if (!held) {
    for (std::uint32_t i = 0; i < kBlendColors; ++i) {
      blendEndsHsv_[0][i] = *froms[i];
      blendEndsHsv_[1][i] = *tos[i];
    }
    hsvToRgbColors(froms, blendEndsRgb_[0], kBlendColors);
    hsvToRgbColors(tos, blendEndsRgb_[1], kBlendColors);
    blendEndsHeld_ = true;
  }
  blendRgbColors(blendEndsRgb_[0], blendEndsRgb_[1], outs, kBlendColors, t);

  c.godrayDir = Vector4{mix(from.godrayDir.x, to.godrayDir.x), mix(from.godrayDir.y, to.godrayDir.y),
                        mix(from.godrayDir.z, to.godrayDir.z), from.godrayDir.w};
  const Vector4 light = mixAll(from.lightDir, to.lightDir);
  const float lightLength2 = light.x * light.x + light.y * light.y + light.z * light.z;
  // Opposite directions cancel out near the middle: (1,0,0) and (-1,0,0) at t = 0.5 give zero,
  // which has no direction. The previous direction is then kept. At t = 0.25 the mix is (0.5,0,0),
  // squared length 0.25, and is scaled back to length 1. The limit applies to the squared length.
  if (lightLength2 >= 0.1f) {
    const float inverse = 1.0f / std::sqrt(lightLength2);
    c.lightDir = Vector4{light.x * inverse, light.y * inverse, light.z * inverse, light.w};
  }
  for (auto [field, a, b] : {std::tuple{&c.windDirection1, &from.windDirection1, &to.windDirection1},
                             std::tuple{&c.windDirection2, &from.windDirection2, &to.windDirection2}}) {
    Vector4 v = mixAll(*a, *b);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Unlike the light, a wind vector of almost no length is stored as it is, without the
    // division, so zero stays zero.
    if (length > 1e-6f) v = Vector4{v.x / length, v.y / length, v.z / length, v.w};
    *field = v;
  }

  // Switches, levels and textures cannot be mixed, so they change over half way. Before that
  // current_ still holds those of from, because blendTo takes its start from current_.
  if (t >= 0.5f) {
    c.bloomEnable = to.bloomEnable;
    c.gaussEnable = to.gaussEnable;
    c.godrayEnable = to.godrayEnable;
    c.autoExposure = to.autoExposure;
    c.colorSettingEnable = to.colorSettingEnable;
    c.colorMtxEnable = to.colorMtxEnable;
    c.lut = to.lut;
    c.damageEnable = to.damageEnable;
    c.dofEnable = to.dofEnable;
    c.dofWithEffect = to.dofWithEffect;
    c.dofLiteMode = to.dofLiteMode;
    c.dofNearTexLv = to.dofNearTexLv;
    c.dofFarTexLv = to.dofFarTexLv;
    c.shadowSlices = to.shadowSlices;
    c.fogIbl = to.fogIbl;
    c.specularIbl = to.specularIbl;
  }
  dirty_ = true;
}

// ---- Messages ----

void SceneEffectArea::messageReceiver(const vask::message::messageData& message) {
  const vask::message::appendData& data = message.data;
  switch (message.code) {
    case kMessageHideMaps:
    case kMessageStopAreas:
    case kMessageIsolateMap:
      // This is a flag, not a counter: one resuming message undoes any number of stopping ones. It
      // takes effect at the next selectArea.
      selectionSuspended_ = true;
      break;
    case kMessageShowMaps:
    case kMessageResumeAreas:
    case kMessageRestoreMaps:
      selectionSuspended_ = false;
      break;
    case kMessageStateEffectBOff:
      setStateEffectB(false);
      break;
    case kMessageStateEffectBOn:
      resetStateEffectB();
      break;
    case kMessageJamming:
      requestJamming(data.intsA.at(0));
      break;
    case kMessageLoadBackground: {
      const std::int32_t n = data.intsA.at(0);
      // Integers outside the table are ignored; 0 to 4 are accepted, so 2 loads bg01.sa.
      if (n >= 0 && n < static_cast<std::int32_t>(std::size(kBackgroundFiles))) {
        loadStageSceneEffect(kBackgroundFiles[n], Vector4{});
      }
      break;
    }
    case kMessageAreaReport: {
      const std::int32_t index = data.intsB.at(0);
      // The negative test must come before the cast, which would turn -1 into a huge unsigned
      // value.
      if (index < 0 || static_cast<std::uint32_t>(index) >= areas_.count()) {
        ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
        // Reports may come in every frame, so the same bad index is shown once. Only the last one
        // is remembered: two bad indices in turn are both reported each time.
        if (errors && index != lastBadAreaIndex_) {
          char text[256];
          std::snprintf(text, sizeof text, "[ERROR]SceneEffectArea::messageReceiver not found sa area index : %d",
                        index);
          errors->add(text, false, false);
          lastBadAreaIndex_ = index;
        }
        break;
      }
      if (data.bools.at(0) == 0) break;
      SceneEffectAreaEntry& entry = areas_[static_cast<std::uint32_t>(index)];
      entry.inside = true;
      const float measure = data.floats.at(0);
      // Keeps the smallest measure together with the blend time of the same report. After 1.5 and
      // then 0.8, the entry holds 0.8 and its seconds; a later 1.2 changes neither.
      if (measure < entry.measure) {
        entry.measure = measure;
        entry.blendSeconds = data.floats.at(1);
      }
      break;
    }
    case kMessageBloodPosition: {
      Vector4 position;
      // The lookup fills a local variable, so a failed one leaves the last known position
      // untouched.
      if (services().findGroupEntry && services().findGroupEntry(data.intsB.at(0), position)) bloodPosition_ = position;
      break;
    }
    default:
      break;
  }
}

// ---- Overrides ----

void SceneEffectArea::copyGroups(SceneEffectParam& to, const SceneEffectParam& from, std::uint32_t groups) {
  // Each block defines which fields belong to a group. A field that a setter writes must be in the
  // block of that setter's group, or it would keep a stale value when another setter opens the
  // group. Textures are copied as bare pointers and stay owned by the set they came from.
  if (groups & kOverrideBloom) {
    to.bloomEnable = from.bloomEnable;
    to.bloomWeight = from.bloomWeight;
    to.bloomThreshold = from.bloomThreshold;
    to.bloomScale = from.bloomScale;
    to.gaussEnable = from.gaussEnable;
    to.gaussVariance = from.gaussVariance;
  }
  if (groups & kOverrideColorSetting) {
    to.colorSettingEnable = from.colorSettingEnable;
    to.colorFilterEnable = from.colorFilterEnable;
    to.colorFilter = from.colorFilter;
    to.colorMtxEnable = from.colorMtxEnable;
    to.cmtxRToRgb = from.cmtxRToRgb;
    to.cmtxGToRgb = from.cmtxGToRgb;
    to.cmtxBToRgb = from.cmtxBToRgb;
    to.addColor = from.addColor;
    to.ycbcrMulti = from.ycbcrMulti;
    to.ycbcrAdd = from.ycbcrAdd;
    to.lut = from.lut;
    to.lutWeight = from.lutWeight;
  }
  if (groups & kOverrideDamage) {
    to.damageEnable = from.damageEnable;
    to.damageWeight = from.damageWeight;
    to.damageParam[0] = from.damageParam[0];
    to.damageParam[1] = from.damageParam[1];
    to.damageColor = from.damageColor;
  }
  if (groups & kOverrideFog) {
    to.fogColor = from.fogColor;
    to.fogDensity = from.fogDensity;
    to.fogIbl = from.fogIbl;
  }
  if (groups & kOverrideColorBalance) {
    to.whiteness = from.whiteness;
    to.maxLuminance = from.maxLuminance;
    to.illumBias = from.illumBias;
    to.illumBlend = from.illumBlend;
    to.charaColor = from.charaColor;
    to.bgColor = from.bgColor;
  }
  if (groups & kOverrideLight) {
    to.shLightPower = from.shLightPower;
    to.iblIntensityBg = from.iblIntensityBg;
    to.iblIntensityChara = from.iblIntensityChara;
    to.skinLightIntensity = from.skinLightIntensity;
    to.lightDir = from.lightDir;
    to.lightColor = from.lightColor;
    to.shadowColor = from.shadowColor;
    to.shadowSlices = from.shadowSlices;
    to.aperture = from.aperture;
    to.specularIbl = from.specularIbl;
  }
  if (groups & kOverrideDof) {
    to.dofEnable = from.dofEnable;
    to.dofWithEffect = from.dofWithEffect;
    to.dofLiteMode = from.dofLiteMode;
    to.dofNearTexLv = from.dofNearTexLv;
    to.dofFarTexLv = from.dofFarTexLv;
    to.dofBlurPower = from.dofBlurPower;
    to.dofNear = from.dofNear;
    to.dofFocal = from.dofFocal;
    to.dofFocalRange = from.dofFocalRange;
    to.dofFar = from.dofFar;
  }
}

void SceneEffectArea::beginOverride(std::uint32_t groups) {
  // Only groups not yet held are copied, so earlier changes survive. With bits 001 held and 011
  // asked for, fresh is 010. setFogColor followed by setFogDensity copies the fog group once, and
  // the second call leaves the colour alone.
  const std::uint32_t fresh = groups & ~overrideFlags_;
  if (fresh) {
    // The untouched fields of a group start from the look of this moment and then stay put in
    // overrides_, even while current_ goes on blending.
    copyGroups(overrides_, current_, fresh);
    // White, as the area keeps colours (HSV).
    if (fresh & kOverrideColorSetting) overrideColorFilterMult_ = Vector4{0.0f, 0.0f, 1.0f, 1.0f};
    // The sync mode and the colour multiplier are not part of SceneEffectParam, so copyGroups
    // cannot seed them and it is done here.
    if (fresh & kOverrideLight) overrideLightSyncMode_ = lightSyncMode_;
    overrideFlags_ |= fresh;
  }
  dirty_ = true;
}

void SceneEffectArea::clearOverride(std::uint32_t groups) {
  if (groups & kOverrideLight) overrideLightSyncMode_ = 0;
  dirty_ = true;
  // Dropping the bits ends the override; the values left in overrides_ are overwritten when the
  // group is next opened. Bits that were not held do no harm.
  overrideFlags_ &= ~groups;
}

// The group is opened before the value is written. The other way round, the copy made for a fresh
// group would overwrite the new value.
#define VASK_OVERRIDE(name, type, group, statement) \
  void SceneEffectArea::name(type value) {          \
    beginOverride(group);                           \
    statement;                                      \
  }
// The group named in each row must be the one whose block in copyGroups holds the field. Two rows
// write members outside overrides_, the colour multiplier and the light sync mode, which
// beginOverride seeds itself.
VASK_OVERRIDE(setBloomEnable, bool, kOverrideBloom, overrides_.bloomEnable = value)
VASK_OVERRIDE(setBloomWeight, float, kOverrideBloom, overrides_.bloomWeight = value)
VASK_OVERRIDE(setBloomThreshold, float, kOverrideBloom, overrides_.bloomThreshold = value)
VASK_OVERRIDE(setBloomScale, float, kOverrideBloom, overrides_.bloomScale = value)
VASK_OVERRIDE(setGaussEnable, bool, kOverrideBloom, overrides_.gaussEnable = value)
VASK_OVERRIDE(setGaussVariance, float, kOverrideBloom, overrides_.gaussVariance = value)
VASK_OVERRIDE(setColorSettingEnable, bool, kOverrideColorSetting, overrides_.colorSettingEnable = value)
VASK_OVERRIDE(setColorMtxEnable, bool, kOverrideColorSetting, overrides_.colorMtxEnable = value)
VASK_OVERRIDE(setColorFilterMultColor, const Vector4&, kOverrideColorSetting, overrideColorFilterMult_ = value)
VASK_OVERRIDE(setColorMtxR2rgb, const Vector4&, kOverrideColorSetting, overrides_.cmtxRToRgb = value)
VASK_OVERRIDE(setColorMtxG2rgb, const Vector4&, kOverrideColorSetting, overrides_.cmtxGToRgb = value)
VASK_OVERRIDE(setColorMtxB2rgb, const Vector4&, kOverrideColorSetting, overrides_.cmtxBToRgb = value)
VASK_OVERRIDE(setColorMtxAddColor, const Vector4&, kOverrideColorSetting, overrides_.addColor = value)
VASK_OVERRIDE(setColorMtxMultYcb, const Vector4&, kOverrideColorSetting, overrides_.ycbcrMulti = value)
VASK_OVERRIDE(setColorMtxAddYcb, const Vector4&, kOverrideColorSetting, overrides_.ycbcrAdd = value)
VASK_OVERRIDE(setDamageEnable, bool, kOverrideDamage, overrides_.damageEnable = value)
VASK_OVERRIDE(setDamageWeight, float, kOverrideDamage, overrides_.damageWeight = value)
VASK_OVERRIDE(setDamageColor, const Vector4&, kOverrideDamage, overrides_.damageColor = value)
VASK_OVERRIDE(setFogColor, const Vector4&, kOverrideFog, overrides_.fogColor = value)
VASK_OVERRIDE(setFogDensity, float, kOverrideFog, overrides_.fogDensity = value)
VASK_OVERRIDE(setColorBalanceWhiteness, float, kOverrideColorBalance, overrides_.whiteness = value)
VASK_OVERRIDE(setColorBalanceLuminance, float, kOverrideColorBalance, overrides_.maxLuminance = value)
VASK_OVERRIDE(setColorBalanceBias, float, kOverrideColorBalance, overrides_.illumBias = value)
VASK_OVERRIDE(setColorBalanceBlend, float, kOverrideColorBalance, overrides_.illumBlend = value)
VASK_OVERRIDE(setLightPower, float, kOverrideLight, overrides_.shLightPower = value)
VASK_OVERRIDE(setDirectionalLightDirection, const Vector4&, kOverrideLight, overrides_.lightDir = value)
VASK_OVERRIDE(setDirectionalLightColor, const Vector4&, kOverrideLight, overrides_.lightColor = value)
VASK_OVERRIDE(setLightSyncMode, std::int32_t, kOverrideLight, overrideLightSyncMode_ = value)
VASK_OVERRIDE(setShadowMapAperture, float, kOverrideLight, overrides_.aperture = value)
VASK_OVERRIDE(setShadowColor, const Vector4&, kOverrideLight, overrides_.shadowColor = value)
VASK_OVERRIDE(setEzDofEnable, bool, kOverrideDof, overrides_.dofEnable = value)
VASK_OVERRIDE(setEzDofWithEffect, bool, kOverrideDof, overrides_.dofWithEffect = value)
VASK_OVERRIDE(setEzDofLiteMode, bool, kOverrideDof, overrides_.dofLiteMode = value)
VASK_OVERRIDE(setEzDofNearTexLv, std::int32_t, kOverrideDof, overrides_.dofNearTexLv = value)
VASK_OVERRIDE(setEzDofFarTexLv, std::int32_t, kOverrideDof, overrides_.dofFarTexLv = value)
VASK_OVERRIDE(setEzDofPower, float, kOverrideDof, overrides_.dofBlurPower = value)
VASK_OVERRIDE(setEzDofNear, float, kOverrideDof, overrides_.dofNear = value)
VASK_OVERRIDE(setEzDofFocal, float, kOverrideDof, overrides_.dofFocal = value)
VASK_OVERRIDE(setEzDofFocalRange, float, kOverrideDof, overrides_.dofFocalRange = value)
VASK_OVERRIDE(setEzDofFar, float, kOverrideDof, overrides_.dofFar = value)

void SceneEffectArea::setBrightness(float value) {
  // Clamps to 0 to 10: -3 gives 0 and 12 gives 10. The finite test comes first because NaN fails
  // both comparisons and would pass through; NaN and both infinities give 5. Brightness belongs to
  // no override group, so clearOverride and applyArea leave it alone.
  brightness_ = !std::isfinite(value) ? 5.0f : value < 0.0f ? 0.0f : value > 10.0f ? 10.0f : value;
  dirty_ = true;
}
#undef VASK_OVERRIDE

// Written out by hand because it sets two fields. param must point to at least two floats; it is
// not tested for null.
void SceneEffectArea::setDamageParam(const float param[2]) {
  beginOverride(kOverrideDamage);
  overrides_.damageParam[0] = param[0];
  overrides_.damageParam[1] = param[1];
}

}  // namespace vask
