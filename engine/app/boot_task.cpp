/*
 * Runs two cooperating state machines from execute: runSteps walks the step table one entry at a
 * time, and runLogos moves logoState_ from 0 up to 10. They meet through member flags: finishing
 * the text database step starts the logos, starting the gallery step lets the loading screen come
 * up, and finished_ releases the last logo state. Game callbacks are reached through the atomic
 * gameSteps pointer, while other threads see the boot through the boolean flags and one packed
 * progress word. Within a frame, draw shows the state that execute left, and swap frees a logo
 * picture before the next one is loaded.
 */
#include "engine/app/boot_task.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/boot_pools.h"
#include "engine/app/color_fade_task.h"
#include "engine/app/cpad.h"
#include "engine/app/message/sequence_controller.h"
#include "engine/app/root_task.h"
#include "engine/app/top_priority_task.h"
#include "engine/app/video_player.h"
#include "engine/core/error_message.h"
#include "engine/core/localisation.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"

namespace ovn {
namespace {

BootTask* instance = nullptr;
std::atomic<const BootTask::GameSteps*> gameSteps{nullptr};
std::atomic<bool> bootFinished{false};
std::atomic<void (*)(TaskBase*)> debugFontCreator{nullptr};
std::atomic<void (*)(TaskBase*)> debugTaskCreator{nullptr};
std::atomic<bool> logosDone{false};
// The published progress: bit 63 set while a boot task exists, bit 62 when
// its steps are done, the logo state in bits 32-61 and the step below.
std::atomic<std::uint64_t> publishedProgress{0};
constexpr std::uint64_t kProgressAlive = 1ull << 63;
constexpr std::uint64_t kProgressStepsDone = 1ull << 62;

// Null stands for both no installed table and a step outside it, so startStep and gamePartDone
// handle the two cases alike.
const BootTask::GamePart* gamePart(std::uint32_t step) {
  const BootTask::GameSteps* steps = gameSteps.load();
  return steps && step < BootTask::kStepCount ? &steps->parts[step] : nullptr;
}

// The main screen's width: the render width once the graphics context is up.
std::uint32_t mainScreenWidth() {
  // Without a context the width is 0, which is below kWideScreenWidth, so requestLogo then picks
  // the standard image.
  const GraphicsContext* context = GraphicsContext::getInstance();
  return context ? context->renderWidth_.load() : 0;
}

// Indexed by Step, so the order must follow the enum. The array has a fixed size: a name left out
// would make the last entry a null pointer instead of a compile error.
constexpr const char* kStepNames[BootTask::kStepCount] = {
    "fonts",           "message tags",  "text database",   "system tasks",    "gallery",      "item data",
    "hero databases",  "event data",    "sequence",        "motion table",    "event textures", "effect pool",
    "battle databases", "game rules",   "set",             "basecamp",        "myroom",       "stage list",
    "results",         "vibration",     "side missions",   "user titles",
};

}  // namespace

// The kLogoEnd row must stay last. State 2 of runLogos increments logoIndex_ without comparing it
// with a count, and only this row stops the walk.
const BootTask::LogoEntry BootTask::kLogos[] = {
    {kLogoImage, "logo_delv.dds", "logo_delv_4k.gxt", 2.0f, true},
    {kLogoImage, "logo_pondo.dds", "logo_pondo_4k.gxt", 2.0f, true},
    {kLogoImage, "logo_teyo.dds", "logo_teyo_4k.gxt", 2.0f, true},
    {kLogoImage, "logo_cri.dds", "logo_cri.gxt", 2.0f, true},
    {kLogoEnd, nullptr, nullptr, 0.0f, false},
};

void BootTask::setGameSteps(const GameSteps* steps) { gameSteps.store(steps); }

void BootTask::setDebugFontCreator(void (*create)(TaskBase* root)) { debugFontCreator.store(create); }
void BootTask::setDebugTaskCreator(void (*create)(TaskBase* root)) { debugTaskCreator.store(create); }

bool isBootFinished() { return bootFinished.load(); }
bool areLogosDone() { return logosDone.load(); }

void resetBootFlags() {
  bootFinished.store(false);
  logosDone.store(false);
}

// XscaPool is created in the constructor, before the first step runs, and goes last here.
// MotionCommandPool is created after the game's battle databases were started, and goes before
// them.
void destroyAllDatabases() {
  MotionCommandPool::destroy();
  const BootTask::GameSteps* steps = gameSteps.load();
  if (steps && steps->destroyAllDatabases) steps->destroyAllDatabases();
  XscaPool::destroy();
}

const char* BootTask::stepName(std::uint32_t step) { return step < kStepCount ? kStepNames[step] : "done"; }

BootTask* BootTask::create(TaskBase* parent) { return new ("BootTask") BootTask(parent); }

BootTask* BootTask::getInstance() { return instance; }

// The three values come from one atomic load, so they belong to the same publish and cannot mix
// two frames. When the result is false, out is left untouched.
bool BootTask::readProgress(Progress& out) {
  const std::uint64_t word = publishedProgress.load(std::memory_order_acquire);
  if (!(word & kProgressAlive)) return false;
  out.step = static_cast<std::uint32_t>(word);
  out.logoState = static_cast<std::int32_t>((word >> 32) & 0x3fffffffu);
  out.stepsDone = (word & kProgressStepsDone) != 0;
  return true;
}

// For example, step 4 with logo state 5 and steps still running gives 0x8000000500000004. The mask
// keeps the logo state inside its 30 bits, so it cannot spill into the two flag bits.
void BootTask::publishProgress() const {
  const std::uint64_t logo = static_cast<std::uint64_t>(static_cast<std::uint32_t>(logoState_) & 0x3fffffffu);
  publishedProgress.store(kProgressAlive | (finished_ ? kProgressStepsDone : 0) | (logo << 32) | stepIndex_,
                          std::memory_order_release);
}

BootTask::BootTask(TaskBase* parent) : TaskBase(parent, "BootTask", 0, 0) {
  instance = this;
  steps_.setGrowth(2.0f);
  // The rows must follow the Step enum, because stepIndex_ is both the position in this table and
  // the number that is published and named by stepName. A null poll means that there is nothing to
  // wait for: the step ends on the execute after its start.
  const StepEntry table[kStepCount] = {
      {false, &startFonts, &pollFonts},
      {false, &startGeneric<kStepMessageTags>, &pollMessageTags},
      {false, &startGeneric<kStepTextDatabase>, &pollTextDatabase},
      {false, &startSystemTasks, &pollSystemTasks},
      {false, &startGallery, &pollGeneric<kStepGallery>},
      {false, &startGeneric<kStepItemData>, &pollGeneric<kStepItemData>},
      {false, &startGeneric<kStepHeroDatabases>, &pollGeneric<kStepHeroDatabases>},
      {false, &startGeneric<kStepEventDatabases>, &pollGeneric<kStepEventDatabases>},
      {false, &startGeneric<kStepSequenceController>, nullptr},
      {false, &startMotionTable, &pollGeneric<kStepMotionTable>},
      {false, &startGeneric<kStepEventTextures>, &pollGeneric<kStepEventTextures>},
      {false, &startGeneric<kStepEffectPool>, &pollGeneric<kStepEffectPool>},
      {false, &startBattleDatabases, &pollGeneric<kStepBattleDatabases>},
      {false, &startGeneric<kStepGameRules>, &pollGeneric<kStepGameRules>},
      {false, &startGeneric<kStepSet>, &pollGeneric<kStepSet>},
      {false, &startGeneric<kStepBasecamp>, &pollGeneric<kStepBasecamp>},
      {false, &startGeneric<kStepMyroom>, &pollGeneric<kStepMyroom>},
      {false, &startGeneric<kStepStageList>, &pollGeneric<kStepStageList>},
      {false, &startGeneric<kStepResults>, &pollGeneric<kStepResults>},
      {false, &startGeneric<kStepVibration>, nullptr},
      {false, &startGeneric<kStepSideMissions>, &pollGeneric<kStepSideMissions>},
      {false, &startGeneric<kStepUserTitles>, &pollGeneric<kStepUserTitles>},
  };
  for (const StepEntry& entry : table) steps_.push(entry);
  XscaPool::create();
  // Sets the alive bit before the first execute, so readers find step 0 and logo state 0 as soon
  // as the task exists.
  publishProgress();
}

BootTask::~BootTask() {
  logo_.release();
  fontConfig_.release(false);
  // Only the current instance clears the shared state. If a newer task has already replaced this
  // one, its pointer and its published progress stay.
  if (instance == this) {
    instance = nullptr;
    publishedProgress.store(0, std::memory_order_release);
  }
}

// ---- Steps ------------------------------------------------------------------------------

void BootTask::startStep(BootTask& task, std::uint32_t step) {
  // The game's callbacks get the boot task's parent, so what they create there does not hang under
  // a task that kills itself at the end of the boot.
  if (const GamePart* part = gamePart(step); part && part->start) part->start(task.parent());
}

// A missing part or a missing isDone counts as done, which lets the boot run through with no game
// installed.
bool BootTask::gamePartDone(std::uint32_t step) {
  const GamePart* part = gamePart(step);
  return !part || !part->isDone || part->isDone();
}

template <std::uint32_t Step>
void BootTask::startGeneric(BootTask& task) {
  startStep(task, Step);
}

template <std::uint32_t Step>
bool BootTask::pollGeneric(BootTask&) {
  return gamePartDone(Step);
}

void BootTask::startFonts(BootTask& task) {
  char path[256];
  // The constant path is copied into a local buffer because localizeFileName changes the name in
  // place.
  std::snprintf(path, sizeof path, "%s", kFontConfigPath);
  localizeFileName(path);
  task.fontConfig_.load(path);
}

// Called once per frame and works in three phases: wait for the configuration file, request the
// fonts once, then wait until their files are loaded. Without a Font instance the step simply
// ends.
bool BootTask::pollFonts(BootTask& task) {
  if (task.fontConfig_.isLoading()) return false;
  Font* font = Font::getInstance();
  if (!font) return true;
  // A missing file was reported by the loader; the fonts then stay empty.
  // The files the rows name load over the next frames.
  if (!task.fontsRequested_) {
    // Set before the request and whatever its result, so later polls neither parse the file again
    // nor report the same error each frame.
    task.fontsRequested_ = true;
    if (task.fontConfig_.isReady() && !font->requestFonts(task.fontConfig_.getData(), task.fontConfig_.getSize())) {
      const char* path = task.fontConfig_.getPath();
      const std::string text = std::string(path ? path : kFontConfigPath) + " (a row cut short, or no text)";
      ErrorMessage::reportLoadError(text.c_str());
    }
  }
  if (font->updateFontLoading()) return false;
  // Runs once, on the poll that finds font loading over, since returning true moves runSteps past
  // this step.
  font->cachePrintableCharacters();
  return true;
}

bool BootTask::pollMessageTags(BootTask& task) {
  if (!gamePartDone(kStepMessageTags)) return false;
  task.tagFileLoaded_ = true;
  return true;
}

bool BootTask::pollTextDatabase(BootTask& task) {
  if (!gamePartDone(kStepTextDatabase)) return false;
  // Takes the logo machine out of its idle state 0. runLogos runs after runSteps in the same
  // execute, so state 1 is handled in this very frame.
  task.logoState_ = 1;
  return true;
}

void BootTask::startSystemTasks(BootTask& task) {
  TaskBase* root = task.parent();
  TopPriorityTask::create(root);
  ColorFadeTask::create(root);
  // The debug font task, then the game's: the game task and the trophy task.
  if (auto create = debugFontCreator.load()) create(root);
  startStep(task, kStepSystemTasks);
}

// The game's part answers whether the game's sound manager exists (the
// top-priority task creates it on its first execute).
bool BootTask::pollSystemTasks(BootTask& task) {
  return task.areChildrenActive() && gamePartDone(kStepSystemTasks);
}

void BootTask::startGallery(BootTask& task) {
  // State 8 of runLogos waits for this flag before it shows the loading screen. It says that the
  // step was started, not that its data is loaded.
  task.galleryStarted_ = true;
  startStep(task, kStepGallery);
}

void BootTask::startMotionTable(BootTask& task) {
  task.motionTableStarted_ = true;
  startStep(task, kStepMotionTable);
}

void BootTask::startBattleDatabases(BootTask& task) {
  startStep(task, kStepBattleDatabases);
  MotionCommandPool::create();
}

// Does at most one thing per execute: it starts a step or polls it. A step therefore takes at
// least two executes, and the 22 steps at least 44, even when nothing has to load.
void BootTask::runSteps() {
  if (finished_ || stepIndex_ >= steps_.count()) return;
  StepEntry& step = steps_[stepIndex_];
  if (!step.started) {
    if (step.start) step.start(*this);
    step.started = true;
    return;
  }
  if (!step.poll || step.poll(*this)) {
    // The next step is started on the following execute. finished_ is set on the same call that
    // passes the last step, so runLogos can react to it in this frame.
    ++stepIndex_;
    if (stepIndex_ >= steps_.count()) finished_ = true;
  }
}

// ---- Logos ------------------------------------------------------------------------------

void BootTask::requestLogo(const LogoEntry& entry) {
  // The choice is made anew for each logo: a width of 3840 takes the wide image, 1920 the standard
  // one.
  const char* image = mainScreenWidth() >= kWideScreenWidth ? entry.wideImage : entry.image;
  std::snprintf(logoPath_, sizeof logoPath_, "%s", image);
  logo_.load(logoPath_);
}

// State 1 resets the walk, 2 picks the next entry, 3 plays a movie, 4 waits for an image, 5 fades
// in, 6 holds, 7 fades out and returns to 2. After the end entry, 8 waits for the loading screen,
// 9 for the remaining steps, and 10 tells execute that the logos are over.
void BootTask::runLogos(float dt) {
  const GameSteps* game = gameSteps.load();
  switch (logoState_) {
    case 1:
      logoSequence_ = kLogoSequence;
      logoIndex_ = -1;
      logoState_ = 2;
      break;
    case 2: {
      // State 1 left the index at -1, so the first pass lands on entry 0.
      ++logoIndex_;
      const LogoEntry& entry = kLogos[logoIndex_];
      if (entry.kind == kLogoMovie) {
        const GraphicsContext* context = GraphicsContext::getInstance();
        const auto width = static_cast<std::int32_t>(context ? context->renderWidth_.load() : 0);
        const auto height = static_cast<std::int32_t>(context ? context->renderHeight_.load() : 0);
        if (vask::VideoPlayer* player = vask::VideoPlayer::getInstance()) {
          player->request("VIDEO_MV_LOGO", width, height, kOverlayLayer, 0, false);
        }
        movieRequested_ = true;
        logoState_ = 3;
      } else if (entry.kind == kLogoImage) {
        requestLogo(entry);
        logoState_ = 4;
      } else {
        logosDone.store(true);
        logoState_ = 8;
      }
      break;
    }
    case 3: {
      vask::VideoPlayer* player = vask::VideoPlayer::getInstance();
      if (!movieStarted_ && player && player->isPrepared()) {
        player->start();
        movieStarted_ = true;
      }
      // Without a video player there is nothing to wait for, and the walk goes on to the next
      // entry.
      if (!player || player->isDeviceIdle()) {
        movieRequested_ = false;
        movieStarted_ = false;
        logoState_ = 2;
      }
      break;
    }
    case 4:
      // A logo that failed to load is shown as nothing for its time.
      if (!logo_.updateWhenLoaded() && tagFileLoaded_) {
        // The overlay starts opaque, so the logo appears out of black.
        overlayAlpha_ = 1.0f;
        logoState_ = 5;
      }
      break;
    case 5:
      // At 2.0 per second the overlay goes from 1 to 0 in half a second, about 30 frames at 60
      // frames per second.
      overlayAlpha_ -= 2.0f * dt;
      if (overlayAlpha_ <= 0.0f) {
        overlayAlpha_ = 0.0f;
        elapsed_ = 0.0f;
        logoState_ = 6;
      }
      break;
    case 6: {
      elapsed_ += dt;
      const CPAD* pad = CPAD::getInstance();
      // A skip only pushes the time past the entry's seconds, so the logo still leaves through the
      // fade-out of state 7.
      if (kLogos[logoIndex_].skippable && pad && pad->isAnyInput()) elapsed_ = 999.0f;
      if (elapsed_ >= kLogos[logoIndex_].seconds) logoState_ = 7;
      break;
    }
    case 7:
      overlayAlpha_ += 2.0f * dt;
      if (overlayAlpha_ >= 1.0f) {
        overlayAlpha_ = 1.0f;
        // The frame before this one drew the logo and may be rendering
        // now: the logo goes in the swap step, once that frame is done.
        releaseLogo_ = true;
        // draw shows nothing in state 2, and the next load is requested on the following execute,
        // after swap has released this picture.
        logoState_ = 2;
      }
      break;
    case 8:
      if (game && game->isLoadingScreenActive && game->isLoadingScreenActive() && galleryStarted_) {
        // The draw helper's own texture until the colour fade hands over
        // the haze map.
        const DrawHelper* helper = DrawHelper::getInstance();
        // Only fills in when the haze has no output yet, so a haze map that the colour fade has
        // already set is not replaced.
        if (PostEffect* chain = PostEffect::getInstance(); chain && helper && !chain->haze().getOutput()) {
          chain->haze().init(helper->getBlackTexture());
        }
        if (game->showLoadingScreen) game->showLoadingScreen();
        logoState_ = 9;
      }
      break;
    case 9:
      // The logos can end long before the steps do; the boot waits here with the loading screen
      // up.
      if (finished_) {
        if (game && game->createActorSystemTasks) game->createActorSystemTasks();
        logoState_ = 10;
      }
      break;
    default:
      break;
  }
}

void BootTask::execute(float dt) {
  // The order matters: steps first, so the logos see their flags in the same frame, then the
  // publish, so readers get the state after both. The publish also has to come before the kill
  // below.
  runSteps();
  runLogos(dt);
  publishProgress();
  // The bootFinished test keeps the closing calls from running twice. The flag is set before the
  // sequence controller starts, so code run by that start already sees the boot as finished.
  if (!bootFinished.load() && finished_ && logoState_ == 10 && areChildrenActive()) {
    const GameSteps* game = gameSteps.load();
    if (game && game->createEventDelayTask) game->createEventDelayTask(parent());
    if (auto create = debugTaskCreator.load()) create(parent());
    bootFinished.store(true);
    SequenceController::start();
    kill();
  }
}

void BootTask::swap(float) {
  if (!releaseLogo_) return;
  logo_.release();
  releaseLogo_ = false;
}

// While a logo fades or shows: the logo over a white screen on layer 27, and
// the black overlay at its alpha on layer 31.
void BootTask::draw(float) {
  // Only the fade-in, the hold and the fade-out have a picture to show; in state 4 the texture may
  // still be loading.
  if (logoState_ < 5 || logoState_ > 7) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  const GraphicsSettings& settings = GraphicsContext::getSettings();
  const auto width = static_cast<float>(settings.width2D);
  const auto height = static_cast<float>(settings.height2D);
  const Draw2DOptions options;
  const float key = 0.0f;
  const std::uint32_t white = 0xFFFFFFFFu;
  LayerListElement* previous = helper->setLayerIndex(kLogoLayer);
  helper->drawScreenRect(&key, &white, options, nullptr);
  helper->drawTexture(0.0f, 0.0f, key, width, height, white, &logo_, options, nullptr);
  helper->setLayer(previous);
  if (overlayAlpha_ > 0.0f) {
    // Only the top byte is set, which gives black at that opacity: 0.5 becomes 127, or 0x7F000000.
    const auto alpha = static_cast<std::uint32_t>(overlayAlpha_ * 255.0f) & 0xFFu;
    const std::uint32_t black = alpha << 24;
    previous = helper->setLayerIndex(kOverlayLayer);
    helper->drawScreenRect(&key, &black, options, nullptr);
    helper->setLayer(previous);
  }
}

}  // namespace ovn
