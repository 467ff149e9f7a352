/*
 * Runs the HP, drive and ultimate gauges of the player panel by writing keys, colours and labels
 * into their 2D layouts, along with their button prompts and effects. updateLoad is polled until
 * it answers true, which runs setup once the layout is loaded; only then do the prompts exist.
 * Each frame a gauge's update runs the common flash cycle, takes the player's current ratio, and
 * then derives effects, prompts and bar from ratio_ and prevRatio_, so the ratio has to be taken
 * before those steps. Effects are requested again every frame, which works because a slot that is
 * already playing ignores a start.
 */
#include "game/hud/player_gauges.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_manager.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/chara/status/hero_status.h"
#include "game/hud/player_info_hud.h"
#include "game/net/net_task.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {
namespace {

// Single-precision machine epsilon, used where two ratios count as equal.
constexpr float kPlayerGaugesEpsilon = 1.1920929e-7f;
// Slots keep their rotation in degrees and hand it to the effects in radians: 180 * kDegrees is
// about 3.14159.
constexpr float kDegrees = 2.0f * 3.14159265358979f / 360.0f;
constexpr std::uint32_t kPlayerGaugesWhite = 0xFFFFFFFFu;

// Action codes of the key helps' glyphs.
constexpr std::uint32_t kDriveAction = 12;
constexpr std::uint32_t kUltimateAction = 19;

// Layout objects and texts are found by the CRC-32 of their name, so a misspelt name gives a
// different key.
std::uint32_t id(const char* name) { return ovn::crc32String(name); }

// Changes the display bit alone; the other flags, such as playing, stay as they are.
void setDisplay(ovn::D2aTask* task, bool shown) {
  if (!task) return;
  if (shown) {
    task->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

// The label of the current range has played out.
bool playedOut(const ovn::D2aTask* task, const char* label) {
  // The label is checked too, so that the end of a different animation is not taken for the end of
  // this one.
  return task && task->isPlayingLabel(label) && task->isAnimeEnd();
}

void setKey(ovn::D2aTask* task, const char* name, std::int32_t channel, std::int32_t frame, float value) {
  if (task) task->setObjectPosByHash(id(name), value, channel, frame);
}

void playerGaugesSetColour(ovn::D2aTask* task, const char* name, float alpha, std::int32_t frame) {
  if (!task) return;
  const float rgba[4] = {1.0f, 1.0f, 1.0f, alpha};
  task->setObjectColor(id(name), rgba, frame);
}

// Opaque white, packed and in the key at frame 209.
void resetToWhite(ovn::D2aTask* task, const char* name) {
  if (!task) return;
  task->setObjectColorU32(id(name), kPlayerGaugesWhite);
  playerGaugesSetColour(task, name, 1.0f, 209);
}

// Both images of a prompt get the same rectangle. The updates call this each frame, so the prompt
// follows whatever glyph the action has at that moment.
void setGlyphUv(ButtonHelp* help, std::uint32_t action, const char* first, const char* second) {
  if (!help || !help->layout()) return;
  const ovn::ButtonIconRect rect = getKeyGlyphRect(action, 1);
  const float uv[4] = {rect.left, rect.top, rect.right, rect.bottom};
  help->layout()->setTextureUv(first, uv, 0);
  help->layout()->setTextureUv(second, uv, 0);
}

// Null without a game task, without a player, or when the player is not an ActorBase.
ActorBase* playerGaugesPlayerActor() {
  GameTask* game = GameTask::getInstance();
  return game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

// The player's hero gauge's ratio into out; false without a hero status.
bool heroGaugeRatio(std::int32_t gauge, float& out) {
  ActorBase* actor = playerGaugesPlayerActor();
  const auto* status = actor ? dynamic_cast<const HeroStatus*>(actor->getStatus()) : nullptr;
  // On failure out is left untouched, and the callers then keep the ratio they had.
  if (!status) return false;
  out = HudGaugeD2a::gaugeRatio(status->gauge(gauge), status->gaugeMax(gauge));
  return true;
}

void playActionCue(const char* cue) {
  if (SoundManager* sound = SoundManager::getInstance()) {
    sound->playCueByName(SoundManager::kActionSheet, cue, nullptr, 0, 1.0f);
  }
}

bool isFull(float ratio) { return ratio >= 1.0f; }

}  // namespace

// ---- HudEffectSlot ----

void HudEffectSlot::init(const char* name, std::int32_t flags, float startValue) {
  // Only stores the settings; start looks the effect up by this name, so init has to come first.
  name_.assignCStr(name);
  flags_ = flags;
  startValue_ = startValue;
  scale_ = 1.0f;
}

// Does nothing while an effect is held, so it can be called every frame; the lifetime of the
// running effect is then not changed either. If the name is not found or nothing plays, id_ stays
// 0 and the next call tries again. A lifetime of 0 means no time limit.
void HudEffectSlot::start(float lifetime) {
  if (id_ != 0) return;
  EffectPool* pool = EffectPool::getInstance();
  if (!pool) return;
  EffectPool::Found found;
  if (pool->findByName(name_.c_str(), found) && found.container) {
    const float radians[4] = {rotation_[0] * kDegrees, rotation_[1] * kDegrees, rotation_[2] * kDegrees, 0.0f};
    // The slot's own address goes along with the request, and later calls name the effect by that
    // address and the id. A slot must therefore not move in memory while its effect plays.
    const std::int32_t played =
        found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, nullptr, position_, radians,
                                        startValue_, 0, static_cast<std::uint32_t>(flags_), 1.0f, -1, -1);
    // -1 when nothing played.
    id_ = played > 0 ? static_cast<std::uint32_t>(played) : 0;
  }
  elapsed_ = 0.0f;
  lifetime_ = lifetime;
}

void HudEffectSlot::stop() {
  if (id_ == 0) return;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // Without a manager the id is kept, so the slot still counts as playing and a later stop can try
  // again.
  if (!effects) return;
  effects->stop(this, static_cast<std::int32_t>(id_), false);
  id_ = 0;
}

// The position is stored even while nothing plays, because start places the next effect with it.
void HudEffectSlot::setPosition(float x, float y) {
  position_[0] = x;
  position_[1] = y;
  position_[2] = 0.0f;
  position_[3] = 0.0f;
  if (id_ == 0) return;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setPosition(this, static_cast<std::int32_t>(id_), ovn::math::Vector4{x, y, 0.0f, 0.0f});
  }
}

// Takes degrees and stores them unconverted; start and the live update below each convert them to
// radians.
void HudEffectSlot::setRotation(float x, float y, float z) {
  rotation_[0] = x;
  rotation_[1] = y;
  rotation_[2] = z;
  if (id_ == 0) return;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setRotation(this, static_cast<std::int32_t>(id_),
                         ovn::math::Vector4{x * kDegrees, y * kDegrees, z * kDegrees, 0.0f});
  }
}

// A lifetime of 0 or less never expires. With 0.5 and steps of 0.2 the effect stops on the third
// call, at 0.6.
void HudEffectSlot::updateLifetime(float dt) {
  if (lifetime_ <= 0.0f) return;
  elapsed_ += dt;
  if (elapsed_ > lifetime_) stop();
}

// ---- Key helps ----

ButtonHelp::ButtonHelp(ovn::D2aTask* layout, std::int32_t variant) : layout_(layout), variant_(variant) {
  // The prompt starts stopped, undisplayed and on frame 0, until one of the play methods shows it.
  if (!layout_) return;
  layout_->flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagPlaying | ovn::D2aTask::kFlagDisplay));
  layout_->setFrame(0.0f);
}

// States without an animation give an empty label. The variant matters for the loop label only.
const char* ButtonHelp::labelName(std::int32_t state) const {
  switch (state) {
    case kLoop: return variant_ == 1 ? "loop_keyhelp_speed_01" : "loop_keyhelp_speed_00";
    case kActive: return "active";
    case kOut: return "out";
    default: return "";
  }
}

// The state is recorded even without a layout, so code that asks for it still gets a consistent
// answer. The playing flag is set again because the constructor cleared it.
void ButtonHelp::play(std::int32_t state, bool loop) {
  state_ = state;
  if (!layout_) return;
  setDisplay(layout_, true);
  layout_->playLabel(labelName(state), loop, false, 1.0f, true);
  layout_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void ButtonHelp::playLoop() { play(kLoop, true); }
void ButtonHelp::playActive() { play(kActive, false); }

void ButtonHelp::hide() {
  state_ = kHidden;
  setDisplay(layout_, false);
}

// A loop runs until something else changes it, while the active and out labels hide the prompt
// when they end. Without a layout no label ever ends, so those two states last until hide or
// another play call. In other states the display bit is cleared each frame.
void ButtonHelp::update() {
  if (state_ == kLoop) return;
  if (state_ == kActive || state_ == kOut) {
    if (playedOut(layout_, labelName(state_))) hide();
    return;
  }
  setDisplay(layout_, false);
}

// Sets the glyph sheet only; the part of it that shows is chosen later by setGlyphUv.
void ButtonHelp::loadGlyphTexture(const char* first, const char* second) {
  if (!layout_) return;
  ovn::SimpleString path;
  hudUtility::makeDdsFileName(path, getKeyHelpTextureName());
  layout_->setTexture(first, path.c_str());
  layout_->setTexture(second, path.c_str());
}

DriveKeyHelp::DriveKeyHelp(ovn::D2aTask* layout) : ButtonHelp(layout, 0) {
  loadGlyphTexture("t_drive_keyhelp_00", "t_drive_keyhelp_add_00_anim");
}

UltimateButtonHelp::UltimateButtonHelp(ovn::D2aTask* layout) : ButtonHelp(layout, 0) {
  loadGlyphTexture("t_keyhelp_l1_00", "t_keyhelp_l1_add_00");
}

// Only the active and out labels differ here; the loop label comes from the base.
const char* UltimateButtonHelp::labelName(std::int32_t state) const {
  if (state == kActive) return "active_ultimate";
  if (state == kOut) return "out_ultimate";
  return ButtonHelp::labelName(state);
}

// ---- HudGaugeD2a ----

float HudGaugeD2a::gaugeRatio(float value, float maximum) {
  // Written as a negated comparison so that a NaN maximum also gives 0; a NaN or infinite quotient
  // is caught below. The result is not limited to 1: 150 of 100 gives 1.5.
  if (!(maximum > 0.0f)) return 0.0f;
  const float ratio = value / maximum;
  return std::isfinite(ratio) ? ratio : 0.0f;
}

void HudGaugeD2a::panelOrigin(float out[2]) {
  const PlayerInfoHud* panel = PlayerInfoHud::getInstance();
  out[0] = panel ? panel->origin()[0] : 0.0f;
  out[1] = panel ? panel->origin()[1] : 0.0f;
}

// A missing panel counts as held, which makes the gauges stop their effects.
bool HudGaugeD2a::isPanelHeld() {
  const PlayerInfoHud* panel = PlayerInfoHud::getInstance();
  return !panel || panel->isHeld();
}

// Needs at least three calls with a layout: the first only leaves step 0, a later one sees the
// layout loaded, and the one after that runs setup and answers true. The step then stays at 3, so
// setup does not run again. Without a layout it answers true at once and setup never runs.
bool HudGaugeD2a::updateLoad() {
  if (!layout_) return true;
  switch (loadStep_) {
    case 0: loadStep_ = 1; return false;
    case 1:
      if (layout_->checkLoaded()) loadStep_ = 2;
      return false;
    case 2:
      setup();
      loadStep_ = 3;
      return true;
    default: return true;
  }
}

// Derived setups call this first, because it stops the layout and rewinds it, which would undo a
// label started earlier.
void HudGaugeD2a::setup() {
  if (!layout_) return;
  layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  layout_->setFrame(0.0f);
}

// The loop label is missing here because each gauge has its own and supplies it in its override.
const char* HudGaugeD2a::labelName(std::int32_t state) const {
  switch (state) {
    case kLabelStop: return "stop";
    case kLabelInFlash: return "in_flash";
    case kLabelLoopFlash: return "loop_flash";
    case kLabelOutFlash: return "out_flash";
    default: return "";
  }
}

// Keeps a partly filled gauge from looking empty or full: 0.01 is shown as 0.03 and 0.99 as 0.97.
// Exactly 0 and 1 pass unchanged, as do values outside that range.
float HudGaugeD2a::displayRatio(float r) const {
  if (r > 0.0f && r < 1.0f) {
    if (r >= 0.97f) return 0.97f;
    if (r <= 0.03f) return 0.03f;
  }
  return r;
}

// labelName is overridden by the gauges, so the same state number plays each gauge's own loop. The
// state is kept even when there is no layout to play it.
void HudGaugeD2a::playLabelState(std::int32_t state, bool loop) {
  labelState_ = state;
  if (!layout_) return;
  setDisplay(layout_, true);
  layout_->playLabel(labelName(state), loop, false, 1.0f, true);
  layout_->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void HudGaugeD2a::update(float) {
  setDisplay(layout_, enabled_ && shown_);
  // A disabled gauge is hidden and its flash cycle stands still, but a derived update goes on
  // after this return.
  if (!enabled_ || !layout_) return;
  switch (labelState_) {
    case kLabelStop:
    case kLabelLoop: flashCycled_ = false; break;
    case kLabelInFlash:
      // The flash parts are played without looping, since each must reach its end for the next one
      // to start: in, loop, out, then in again.
      if (playedOut(layout_, labelName(labelState_))) playLabelState(kLabelLoopFlash, false);
      break;
    case kLabelLoopFlash:
      if (playedOut(layout_, labelName(labelState_))) playLabelState(kLabelOutFlash, false);
      break;
    case kLabelOutFlash:
      if (playedOut(layout_, labelName(labelState_))) {
        playLabelState(kLabelInFlash, false);
        // Records that at least one whole flash has played. It stays set through further flashes
        // until the gauge is back in its loop or stop label.
        flashCycled_ = true;
      }
      break;
    default: break;
  }
}

// The start piece disappears only at zero, since displayRatio lifts small positive ratios to 0.03.
// The end piece appears only at a full gauge. A negative endFrame leaves the end piece to the
// caller.
void HudGaugeD2a::applyColourRule(std::int32_t startFrame, std::int32_t endFrame) {
  const float shown = displayRatio(ratio_);
  playerGaugesSetColour(layout_, "n_frame_start_anim_a", std::fabs(shown) < kPlayerGaugesEpsilon ? 0.0f : 1.0f,
                        startFrame);
  if (endFrame >= 0) playerGaugesSetColour(layout_, "t_frame_end_00_anim_a", ratio_ < 1.0f ? 0.0f : 1.0f, endFrame);
}

// ---- HP ----

const char* HudHPGaugeD2a::labelName(std::int32_t state) const {
  return state == kLabelLoop ? "loop_hp" : HudGaugeD2a::labelName(state);
}

void HudHPGaugeD2a::setup() {
  HudGaugeD2a::setup();
  playLabelState(kLabelLoop, true);
}

void HudHPGaugeD2a::update(float dt) {
  HudGaugeD2a::update(dt);
  ActorBase* actor = playerGaugesPlayerActor();
  // Without a player or status the last ratio stays in use.
  if (const CharaStatus* status = actor ? actor->getStatus() : nullptr) {
    takeRatio(gaugeRatio(status->getHp(), status->getMaxHp()));
  }
  applyColourRule(140, 140);
  damageStep(dt);
  drawBar();
}

// Drives the trail that marks lost HP: it holds at the old ratio, then drains towards the new one.
// A drop from 0.8 to 0.5 holds the trail at 0.8; with the drain timer at 0.5 it stands at 0.8 -
// 0.3 * 0.5 = 0.65.
void HudHPGaugeD2a::damageStep(float dt) {
  const bool lost = prevRatio_ > ratio_;
  const float shown = displayRatio(ratio_);
  switch (damageState_) {
    case kDamageIdle:
      if (lost) {
        damageTimer_ = 0.0f;
        // ratio_ already holds the new value, so the trail's edge comes from the ratio before the
        // loss.
        damageRatio_ = displayRatio(prevRatio_);
        damageState_ = kDamageHolding;
      }
      break;
    case kDamageHolding:
      // Another hit restarts the wait but leaves the edge alone, so quick hits merge into one
      // trail: 0.8 to 0.5 to 0.3 still holds at 0.8.
      if (lost) damageTimer_ = 0.0f;
      // Healing past the trail's edge leaves nothing to show, so the trail is dropped.
      if (shown > damageRatio_) {
        damageRatio_ = 0.0f;
        damageState_ = kDamageIdle;
      } else {
        damageTimer_ += dt;
        if (damageTimer_ > kHoldSeconds) {
          // The drain needs a fixed starting point, because damageRatio_ itself changes with every
          // step.
          damageStart_ = damageRatio_;
          damageState_ = kDamageDraining;
          damageTimer_ = 0.0f;
        }
      }
      break;
    case kDamageDraining:
      if (lost) {
        damageTimer_ = 0.0f;
        // A hit during the drain begins a new hold from the ratio just before that hit, not from
        // where the drain had got to.
        damageRatio_ = displayRatio(prevRatio_);
        damageState_ = kDamageHolding;
      } else if (shown > damageRatio_) {
        damageState_ = kDamageIdle;
        damageRatio_ = 0.0f;
      } else {
        damageTimer_ += dt;
        // The target is the current ratio, read each frame, so a small heal during the drain moves
        // the end point.
        damageRatio_ = damageStart_ - (damageStart_ - ratio_) * damageTimer_;
        if (damageTimer_ > kDrainSeconds) {
          damageState_ = kDamageIdle;
          damageRatio_ = 0.0f;
        }
      }
      break;
    default: damageState_ = kDamageIdle; break;
  }
}

void HudHPGaugeD2a::drawBar() {
  const float shown = displayRatio(ratio_);
  // Slides the bar from -282 when empty to 0 when full; a ratio of 0.5 gives -141.
  setKey(layout_, "n_pos_percent_anim_x", 0, 120, -282.0f + 282.0f * shown);
  if (damageRatio_ > 0.0f) {
    setKey(layout_, "n_pos_percent_damage_anim_xy", 0, 110, 142.0f * shown);
    setKey(layout_, "n_pos_percent_damage_anim_xy", 1, 110, 142.0f * shown);
    // The mask covers just the lost part: a trail at 0.8 over a bar at 0.5 gives 0.3.
    setKey(layout_, "n_mask_damage_anim_h", 3, 135, damageRatio_ - shown);
  } else {
    // Written every frame without a trail, so that the mask does not keep the height of the last
    // one.
    setKey(layout_, "n_mask_damage_anim_h", 3, 135, 0.0f);
  }
}

// ---- Drive ----

HudDriveGaugeD2a::HudDriveGaugeD2a(ovn::D2aTask* layout) : HudGaugeD2a(layout) {
  slots_[kFullA].init("xu_drivegage_000_00", 4, 1200.0f);
  slots_[kFullB].init("xu_drivegage_000_01", 4, 1200.0f);
  slots_[kDrainC].init("xu_drivegage_001_00", 4, 200.0f);
  slots_[kDrainD].init("xu_drivegage_001_01", 4, 200.0f);
  // This slot and the next share one effect name but need separate slots, since each holds its own
  // position and running effect.
  slots_[kDriveStart].init("xu_button_000_00", 4, 1200.0f);
  slots_[kDriveUltimate].init("xu_button_000_00", 4, 1200.0f);
  slots_[kBuffG].init("xu_drivegage_000_02", 8, 1200.0f);
  slots_[kBuffH].init("xu_drivegage_000_03", 4, 1200.0f);
}

// Effects are stopped while the slots still exist, because the manager is addressed with the
// slots' own addresses. The prompts belong to this gauge and go with it.
HudDriveGaugeD2a::~HudDriveGaugeD2a() {
  for (HudEffectSlot& slot : slots_) slot.stop();
  destroyTagged(driveKeyHelp_);
  destroyTagged(driveUltimateKeyHelp_);
  destroyTagged(ultimateMessage_);
}

const char* HudDriveGaugeD2a::labelName(std::int32_t state) const {
  return state == kLabelLoop ? "loop_drive" : HudGaugeD2a::labelName(state);
}

// The two drain slots are left out: they follow the end of the bar, and effectStep places them.
void HudDriveGaugeD2a::placeSlots() {
  float origin[2];
  panelOrigin(origin);
  for (std::int32_t slot : {kFullA, kFullB, kBuffG, kBuffH}) slots_[slot].setPosition(origin[0] + 28.0f, origin[1] + 130.0f);
  slots_[kDriveStart].setPosition(origin[0] + 28.0f, origin[1] + 128.0f);
  slots_[kDriveUltimate].setPosition(origin[0] - 90.0f, origin[1] + 155.0f);
}

// The prompts are made here and not in the constructor because they wrap children of the loaded
// layout. It must run only once, as each run makes new prompts.
void HudDriveGaugeD2a::setup() {
  HudGaugeD2a::setup();
  if (layout_) {
    // The same child name occurs twice: index 0 is the drive prompt and index 1 the drive-ultimate
    // prompt.
    if (ovn::D2aTask* child = findD2aChild(layout_, "hud_p_info_keyhelp_drive_00", 0)) {
      driveKeyHelp_ = createTagged<DriveKeyHelp>(DriveKeyHelp::kTag, child);
    }
    if (ovn::D2aTask* child = findD2aChild(layout_, "hud_p_info_keyhelp_drive_00", 1)) {
      driveUltimateKeyHelp_ = createTagged<DriveKeyHelp>(DriveKeyHelp::kTag, child);
    }
    if (ovn::D2aTask* child = findD2aChild(layout_, "hud_p_info_msg_noble_00", 0)) {
      ultimateMessage_ = createTagged<ButtonHelp>(ButtonHelp::kTag, child, 0);
    }
  }
  resetToWhite(layout_, "n_pos_keyhelp_drive");
  resetToWhite(layout_, "n_pos_keyhelp_noble");
  playLabelState(kLabelLoop, true);
  placeSlots();
  slots_[kDrainC].setRotation(180.0f, 0.0f, 0.0f);
  slots_[kDrainD].setRotation(180.0f, 0.0f, 0.0f);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (texts && ultimateMessage_ && ultimateMessage_->layout()) {
    ovn::SimpleStringWide text;
    texts->getString(id("SYS_COMMON_word_drive_skill"), text, false);
    // A missing or empty text leaves the layout's own wording in place.
    if (!text.empty()) ultimateMessage_->layout()->setText("m_noble_msg_00", text.c_str());
  }
}

void HudDriveGaugeD2a::update(float dt) {
  HudGaugeD2a::update(dt);
  float ratio = 0.0f;
  if (heroGaugeRatio(HeroStatus::kGaugeDrive, ratio)) takeRatio(ratio);
  effectStep(dt);
  setGlyphUv(driveKeyHelp_, kDriveAction, "t_drive_keyhelp_00", "t_drive_keyhelp_add_00_anim");
  setGlyphUv(driveUltimateKeyHelp_, kDriveAction, "t_drive_keyhelp_00", "t_drive_keyhelp_add_00_anim");
  // Prompts whose active label has ended are hidden here, before keyHelpStep decides what to show
  // this frame.
  for (ButtonHelp* help : {driveKeyHelp_, driveUltimateKeyHelp_, ultimateMessage_}) {
    if (help) help->update();
  }
  applyColourRule(11, 110);
  keyHelpStep();
  // In drive mode the exact ratio is used, because the drain effect at the bar's end is placed by
  // it as well. The bar slides from -200 to 0: 0.25 gives -150.
  const float bar = driveMode_ ? ratio_ : displayRatio(ratio_);
  setKey(layout_, "n_pos_percent_anim_x", 0, 110, -200.0f + 200.0f * bar);
}

// The drive-ultimate key help loops only until the drive ultimate was
// used: nothing clears that.
void HudDriveGaugeD2a::keyHelpStep() {
  // A prompt may be null when its child was not found in the layout, so each one is checked here.
  auto showOrHide = [](ButtonHelp* help, bool shown, bool startLoop) {
    if (!help) return;
    if (shown) {
      help->show(startLoop);
    } else {
      help->hide();
    }
  };
  if (!isFull(ratio_)) {
    // Below full, a rising gauge starts the flash. Once it no longer rises, the flash goes on
    // until one whole cycle has played, so a brief gain is not cut short.
    if (ratio_ > prevRatio_) {
      if (!isFlashing()) playLabelState(kLabelInFlash, false);
    } else if (isFlashing() && flashCycled_) {
      playLabelState(kLabelLoop, true);
    }
    if (driveMode_) {
      // Once the drive ultimate was used, its prompt is left alone here so that its active label
      // can play to the end.
      if (!driveUltimateUsed_) showOrHide(driveUltimateKeyHelp_, driveUltimateEnabled_, true);
      showOrHide(ultimateMessage_, driveUltimateEnabled_, true);
      // The active label is spared: it is the response to entering drive mode and hides itself
      // when done.
      if (driveKeyHelp_ && driveKeyHelp_->state() != ButtonHelp::kActive) driveKeyHelp_->hide();
    } else {
      showOrHide(driveKeyHelp_, false, false);
      showOrHide(driveUltimateKeyHelp_, false, false);
      showOrHide(ultimateMessage_, false, false);
    }
    return;
  }
  // The cue is tied to the start of the flash, which keeps it from sounding every frame at full.
  if (!isFlashing()) {
    playLabelState(kLabelInFlash, false);
    playActionCue("ACT_MD_MAX");
  }
  if (driveMode_) {
    showOrHide(driveKeyHelp_, false, false);
    showOrHide(driveUltimateKeyHelp_, driveUltimateEnabled_, !driveUltimateUsed_);
    showOrHide(ultimateMessage_, driveUltimateEnabled_, true);
  } else if (overdriveEnabled_) {
    if (driveKeyHelp_) driveKeyHelp_->show(true);
  } else {
    showOrHide(driveKeyHelp_, false, false);
    if (!driveUltimateEnabled_) {
      showOrHide(driveUltimateKeyHelp_, false, false);
      showOrHide(ultimateMessage_, false, false);
    }
  }
}

// Decides each frame which effects run. A held panel stops them and leaves before any start, so
// they come back only once the hold ends.
void HudDriveGaugeD2a::effectStep(float dt) {
  if (isPanelHeld()) {
    stopEffects();
    return;
  }
  // Slots started with a lifetime of 0 are passed over inside updateLifetime. The loop relies on
  // the order of the slot enum.
  for (std::int32_t slot = kFullA; slot <= kDriveStart; ++slot) slots_[slot].updateLifetime(dt);
  for (std::int32_t slot : {kFullA, kFullB, kBuffG, kBuffH}) slots_[slot].setRotation(0.0f, 0.0f, 0.0f);
  slots_[kDrainC].setRotation(180.0f, 0.0f, 0.0f);
  slots_[kDrainD].setRotation(180.0f, 0.0f, 0.0f);
  float origin[2];
  panelOrigin(origin);
  // Positions are set every frame so that the effects follow a panel that moves.
  slots_[kDriveStart].setPosition(origin[0] + 28.0f, origin[1] + 128.0f);
  slots_[kDriveUltimate].setPosition(origin[0] - 90.0f, origin[1] + 155.0f);
  // The full-gauge effects need a full gauge, overdrive allowed and a shown gauge. If one of these
  // fails, the buff effects may take their place.
  if (ratio_ < 1.0f || !overdriveEnabled_ || !shown_) {
    slots_[kFullA].stop();
    slots_[kFullB].stop();
    fullEffectOn_ = false;
    for (std::int32_t slot : {kBuffG, kBuffH}) {
      if (buff_) {
        slots_[slot].start(0.0f);
      } else {
        slots_[slot].stop();
      }
    }
  } else {
    // The flag gives kFullA a single start each time this condition begins, while kFullB is asked
    // for again every frame.
    if (!fullEffectOn_) slots_[kFullA].start(0.0f);
    slots_[kFullB].start(0.0f);
    slots_[kBuffG].stop();
    slots_[kBuffH].stop();
    fullEffectOn_ = true;
  }
  if (!driveMode_) {
    slots_[kDrainC].stop();
    slots_[kDrainD].stop();
    drainEffectOn_ = false;
    return;
  }
  // Follows the end of the bar: from 64 left of the origin at 0 to 140 right of it at 1, so 0.5
  // gives 38 right.
  const float x = origin[0] - 64.0f + 204.0f * ratio_;
  slots_[kDrainC].setPosition(x, origin[1] + 120.0f);
  slots_[kDrainD].setPosition(x, origin[1] + 120.0f);
  // An unchanged ratio means that nothing is draining. drainEffectOn_ stays set, so kDrainC starts
  // once per drive mode while kDrainD comes back with each new change.
  if (std::fabs(ratio_ - prevRatio_) < kPlayerGaugesEpsilon) {
    slots_[kDrainC].stop();
    slots_[kDrainD].stop();
  } else {
    if (!drainEffectOn_) slots_[kDrainC].start(0.0f);
    slots_[kDrainD].start(0.0f);
    slots_[kBuffG].stop();
    slots_[kBuffH].stop();
    drainEffectOn_ = true;
  }
}

// Entering drive mode plays the drive prompt's active label and loops the ultimate's prompt and
// message; leaving it hides all three at once.
void HudDriveGaugeD2a::setDriveMode(bool on) {
  driveMode_ = on;
  if (on) {
    if (driveKeyHelp_) driveKeyHelp_->playActive();
    if (driveUltimateKeyHelp_ && !driveUltimateUsed_) driveUltimateKeyHelp_->playLoop();
    if (ultimateMessage_) ultimateMessage_->playLoop();
    // A plain start would be ignored if the slot still held the effect of the last activation.
    slots_[kDriveStart].restart();
  } else {
    for (ButtonHelp* help : {driveKeyHelp_, driveUltimateKeyHelp_, ultimateMessage_}) {
      if (help) help->hide();
    }
  }
}

// The flag is what keeps keyHelpStep from looping the prompt again after this.
void HudDriveGaugeD2a::playDriveUltimateKeyActive() {
  if (driveUltimateKeyHelp_) driveUltimateKeyHelp_->playActive();
  if (ultimateMessage_) ultimateMessage_->playActive();
  slots_[kDriveUltimate].restart();
  driveUltimateUsed_ = true;
}

void HudDriveGaugeD2a::stopEffects() {
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    // The drive-ultimate effect is spared, so it can go on while the panel is held; the destructor
    // stops it too.
    if (slot != kDriveUltimate) slots_[slot].stop();
  }
}

// ---- Ultimate ----

HudUltimateGaugeD2a::HudUltimateGaugeD2a(ovn::D2aTask* layout) : HudGaugeD2a(layout) {
  slots_[kFullA].init("xu_hougugage_000_00", 4, 1200.0f);
  slots_[kFullB].init("xu_hougugage_000_01", 4, 1200.0f);
  slots_[kBuffC].init("xu_hougugage_000_02", 8, 1200.0f);
  slots_[kBuffD].init("xu_hougugage_000_03", 4, 1200.0f);
  slots_[kUltimateStart].init("xu_button_000_00", 4, 1200.0f);
}

HudUltimateGaugeD2a::~HudUltimateGaugeD2a() {
  for (HudEffectSlot& slot : slots_) slot.stop();
  destroyTagged(ultimateKeyHelp_);
}

const char* HudUltimateGaugeD2a::labelName(std::int32_t state) const {
  return state == kLabelLoop ? "loop_ultimate" : HudGaugeD2a::labelName(state);
}

// The full and buff slots must stay consecutive in the enum, since this loop walks from the first
// to the last of them.
void HudUltimateGaugeD2a::placeSlots() {
  float origin[2];
  panelOrigin(origin);
  for (std::int32_t slot = kFullA; slot <= kBuffD; ++slot) {
    slots_[slot].setPosition(origin[0] - 100.0f, origin[1] - 26.0f);
  }
  slots_[kUltimateStart].setPosition(origin[0] - 158.0f, origin[1] - 43.0f);
}

void HudUltimateGaugeD2a::setup() {
  HudGaugeD2a::setup();
  // No check is needed when called from updateLoad, which does not reach setup without a layout.
  if (ovn::D2aTask* child = findD2aChild(layout_, "hud_p_info_keyhelp_ultimate_00", 0)) {
    ultimateKeyHelp_ = createTagged<UltimateButtonHelp>(ButtonHelp::kTag, child);
  }
  resetToWhite(layout_, "n_pos_keyhelp_ultimate");
  playLabelState(kLabelLoop, true);
  placeSlots();
}

void HudUltimateGaugeD2a::update(float dt) {
  HudGaugeD2a::update(dt);
  float ratio = 0.0f;
  // Negative ratios become 0, but ratios above 1 are kept.
  if (heroGaugeRatio(HeroStatus::kGaugeUltimate, ratio)) takeRatio(ratio > 0.0f ? ratio : 0.0f);
  effectStep(dt);
  // The -1 leaves the end piece out; it is written below, at frame 110.
  applyColourRule(11, -1);
  if (ultimateKeyHelp_) {
    setGlyphUv(ultimateKeyHelp_, kUltimateAction, "t_keyhelp_l1_00", "t_keyhelp_l1_add_00");
    ultimateKeyHelp_->update();
  }
  if (!isFull(ratio_)) {
    playerGaugesSetColour(layout_, "t_frame_end_00_anim_a", 0.0f, 110);
    // Below full the flash ends at once, without waiting for a whole cycle as the drive gauge
    // does.
    if (labelState_ != kLabelLoop) playLabelState(kLabelLoop, true);
    if (ultimateKeyHelp_) ultimateKeyHelp_->hide();
  } else {
    playerGaugesSetColour(layout_, "t_frame_end_00_anim_a", 1.0f, 110);
    // The flash and its cue begin once when the gauge fills, not on every frame that it is full.
    if (!isFlashing()) {
      playLabelState(kLabelInFlash, false);
      playActionCue("ACT_HG_MAX");
    }
    if (ultimateKeyHelp_) {
      if (ultimateEnabled_) {
        // The loop is asked for only until the ultimate is used; resumeUltimateKeyLoop or an
        // effect step with the gauge not full brings it back.
        ultimateKeyHelp_->show(!ultimateUsed_);
      } else {
        ultimateKeyHelp_->hide();
      }
    }
  }
  if (layout_) {
    // Two parts turn into place as the gauge fills, both ending at 0: a ratio of 0.5 gives -58
    // here and -47.5 for the next.
    layout_->setObjectRotationByHash(id("n_rot_anim_135x122"), ratio_ * 116.0f - 116.0f, 110);
    layout_->setObjectRotationByHash(id("n_rot_anim_150x160"), ratio_ * 95.0f - 95.0f, 110);
  }
  // Online the gauge is enabled only when full. The base update reads this flag on the next call.
  // The ratio is still taken while disabled, so the gauge can enable itself again; offline the
  // flag is left alone.
  if (NetTask::isOnlineActive()) enabled_ = ratio_ >= 1.0f || std::fabs(ratio_ - 1.0f) < kPlayerGaugesEpsilon;
}

// A held panel returns before glowTimer_ is touched, so the glow goes on from the same point
// afterwards.
void HudUltimateGaugeD2a::effectStep(float dt) {
  if (isPanelHeld()) {
    stopEffects();
    return;
  }
  for (std::int32_t slot = kFullA; slot <= kBuffD; ++slot) slots_[slot].setRotation(0.0f, 0.0f, 0.0f);
  float origin[2];
  panelOrigin(origin);
  slots_[kUltimateStart].setPosition(origin[0] - 158.0f, origin[1] - 43.0f);
  if (isFull(ratio_) && shown_) {
    // The first effect runs for kFirstGlowSeconds after filling, then the second takes over for as
    // long as the gauge stays full and shown.
    if (glowTimer_ < kFirstGlowSeconds) {
      glowTimer_ += dt;
      slots_[kFullA].start(0.0f);
    } else {
      slots_[kFullA].stop();
      slots_[kFullB].start(0.0f);
    }
    slots_[kBuffC].stop();
    slots_[kBuffD].stop();
    return;
  }
  // Reached when the gauge is not full or not shown: the next fill begins with the first glow
  // again, and its prompt may loop again.
  glowTimer_ = 0.0f;
  slots_[kFullA].stop();
  slots_[kFullB].stop();
  ultimateUsed_ = false;
  for (std::int32_t slot : {kBuffC, kBuffD}) {
    if (buff_) {
      slots_[slot].start(0.0f);
    } else {
      slots_[slot].stop();
    }
  }
}

// Setting the flag makes later updates call show without asking for the loop.
void HudUltimateGaugeD2a::playUltimateKeyActive() {
  if (ultimateKeyHelp_) ultimateKeyHelp_->playActive();
  slots_[kUltimateStart].restart();
  ultimateUsed_ = true;
}

// Takes back the effect of playUltimateKeyActive on the prompt and the flag; the start effect is
// not touched.
void HudUltimateGaugeD2a::resumeUltimateKeyLoop() {
  if (ultimateKeyHelp_) ultimateKeyHelp_->playLoop();
  ultimateUsed_ = false;
}

// Unlike the drive gauge's version this spares no slot, so the start effect ends too when the
// panel is held.
void HudUltimateGaugeD2a::stopEffects() {
  for (HudEffectSlot& slot : slots_) slot.stop();
}

}  // namespace vask
