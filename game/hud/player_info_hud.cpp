/*
 * Loads, updates and draws the player's panel: a layout tree, a background, a portrait, a skill
 * panel, three gauges and a drive-mode effect. query() is polled until it returns true; it starts
 * the loads, builds the panel from the loaded layout, then waits for the gauges. After that an
 * update pass advances everything and a post-update pass draws it, or stops the effects while the
 * panel is hidden or held. Messages mostly just set flags on the panel and gauges, which later
 * updates act on. The gauges stay null until the layout is set up, so each access checks for null.
 */
#include "game/hud/player_info_hud.h"

#include "engine/core/name_id.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/draw/draw_helper.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/database/hero_db.h"
#include "game/hud/chara_picture.h"
#include "game/hud/player_gauges.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/resource/effect_pool.h"
#include "game/stage/game_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

// Used to turn degrees into radians: 180 * 2 * pi / 360 = pi. The gauges' own effect slots take
// degrees instead.
constexpr float kPlayerInfoPi = 3.14159265358979f;
// The drive-mode effect: 180 degrees about the X axis.
constexpr float kDriveEffectRotation = 180.0f * 2.0f * kPlayerInfoPi / 360.0f;
// Measured from the panel origin and shared by the portrait and the drive-mode effect, so changing
// it moves both.
constexpr float kPictureOffset[2] = {8.0f, -28.0f};
constexpr float kPictureSize = 384.0f;
constexpr float kBackgroundSize = 256.0f;

// The class icon's cell in the 4 x 2 atlas by class number.
struct ClassUv {
  // The rows follow the atlas cells, not the class numbers: the top row holds 0, 2, 4, 6 and the
  // bottom row 3, 1, 5, 7. Each uv is left, top, right, bottom, in steps of 1/4 across and 1/2
  // down.
  std::int32_t charaClass;
  float uv[4];
};
constexpr ClassUv kClassUvs[] = {
    {0, {0.0f, 0.0f, 0.25f, 0.5f}},  {2, {0.25f, 0.0f, 0.5f, 0.5f}}, {4, {0.5f, 0.0f, 0.75f, 0.5f}},
    {6, {0.75f, 0.0f, 1.0f, 0.5f}},  {3, {0.0f, 0.5f, 0.25f, 1.0f}}, {1, {0.25f, 0.5f, 0.5f, 1.0f}},
    {5, {0.5f, 0.5f, 0.75f, 1.0f}},  {7, {0.75f, 0.5f, 1.0f, 1.0f}},
};

// The child layout of a reference object of layout, by the object's name.
ovn::D2aTask* playerInfoChildOf(ovn::D2aTask& layout, const char* name) {
  const ovn::D2aCommon* object = layout.data().findObject(name);
  return object ? layout.findChildByObject(object) : nullptr;
}

// A message without a bool payload reads as 0, so it switches its feature off.
std::uint8_t firstByte(const message::appendData& in) { return in.bools.size() > 0 ? in.bools.at(0) : 0; }

}  // namespace

const char* const PlayerInfoHud::kEffectFiles[kEffectFileCount] = {
    "xu_drivegage_000_00", "xu_drivegage_000_01", "xu_drivegage_000_02", "xu_drivegage_000_03",
    "xu_drivegage_001_00", "xu_drivegage_001_01", "xu_drivechara_000_00", "xu_hougugage_000_00",
    "xu_hougugage_000_01", "xu_hougugage_000_02", "xu_hougugage_000_03", "xu_button_000_00"};

PlayerInfoHud::PlayerInfoHud(ovn::TaskBase* parent)
    : HudInstance(parent, "PlayerInfoHud", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {}

PlayerInfoHud::~PlayerInfoHud() {
  // The gauges go before the effect group is released, because their slots stop their effects on
  // destruction. The panel's own effect is stopped for the same reason.
  destroyTagged(charaPicture_);
  destroyTagged(hpGauge_);
  destroyTagged(driveGauge_);
  destroyTagged(ultimateGauge_);
  stopDriveEffect();
  // The resident group goes with the panel that asked for it.
  if (EffectPool* pool = EffectPool::getInstance(); pool && effectGroupHash_ != 0) {
    pool->releaseResident(effectGroupHash_);
  }
}

template <class F>
void PlayerInfoHud::forEachGauge(F f) {
  // The order is fixed and missing gauges are skipped, so a call made before setup does nothing.
  if (hpGauge_) f(*hpGauge_);
  if (driveGauge_) f(*driveGauge_);
  if (ultimateGauge_) f(*ultimateGauge_);
}

// An unknown class returns false and leaves out untouched, so the caller must not read it then.
bool PlayerInfoHud::classIconUv(std::int32_t charaClass, float out[4]) {
  for (const ClassUv& row : kClassUvs) {
    if (row.charaClass != charaClass) continue;
    for (std::int32_t i = 0; i < 4; ++i) out[i] = row.uv[i];
    return true;
  }
  return false;
}

void PlayerInfoHud::setShown(bool show, bool immediate) {
  if (show) {
    // Only the skill panel reacts here; the layout, portrait and gauges depend on isVisible()
    // instead.
    skillPanel_.show(immediate);
  } else {
    skillPanel_.hide(immediate);
  }
}

// ---- Loading ----

bool PlayerInfoHud::query() {
  // One state is handled per call, so true comes on the third call at the earliest and on every
  // call after that.
  switch (loadState_) {
    case 0: {
      d2anime_.load(kLayoutFile);
      hudUtility::loadTexture(kBackgroundTexture, bgTexture_);
      skillPanel_.loadTexture(kSkillPanelTexture);
      const GameTask* game = GameTask::getInstance();
      charaId_ = game ? game->getPlayerCharaKind() : -1;
      charaClass_ = heroTextRecordInt(charaId_);
      charaPicture_ = createTagged<CharaPicture>(CharaPicture::kTag, charaId_);
      // Must come before state 1, whose loading check asks the pool about the group hash set here.
      registerEffects();
      loadState_ = 1;
      return false;
    }
    case 1:
      if (isLoading()) return false;
      // Positions, objects and child layouts are looked up by name in the layout data, so the
      // whole tree has to be loaded first.
      setupLayout();
      loadState_ = 2;
      return false;
    case 2:
      if (!gaugesReady()) return false;
      loadState_ = 3;
      return true;
    default: return true;
  }
}

void PlayerInfoHud::registerEffects() {
  EffectPool* pool = EffectPool::getInstance();
  if (!pool) return;
  for (const char* name : kEffectFiles) {
    if (name && name[0] != '\0') effectList_.add(name, true, false);
  }
  effectGroupHash_ = pool->addResidentFromList(kEffectGroup, effectList_);
}

bool PlayerInfoHud::isLoading() {
  bool loading = !isD2aTreeLoaded(&d2anime_);
  // The call stands left of || on purpose: with loading first, short-circuiting would skip the
  // polls of the remaining resources, and the background texture's update with them, while an
  // earlier one is still loading.
  loading = skillPanel_.isLoading() || loading;
  loading = bgTexture_.updateWhenLoaded() || loading;
  loading = (charaPicture_ && charaPicture_->isLoading()) || loading;
  if (EffectPool* pool = EffectPool::getInstance()) loading = pool->isLoading(effectGroupHash_) || loading;
  return loading;
}

void PlayerInfoHud::setupLayout() {
  // The origin is the object's position at frame 0, or (0, 0) if the layout lacks it. The
  // portrait, background and drive effect are all placed from it.
  origin_[0] = 0.0f;
  origin_[1] = 0.0f;
  if (const ovn::D2aVarPos* top = d2anime_.findObjectVarPos(ovn::crc32String("n_top_player"))) {
    origin_[0] = top->channels[0].evaluate(0.0f);
    origin_[1] = top->channels[1].evaluate(0.0f);
  }
  setD2aTreeLayerAndDepth(&d2anime_, kLayer, kRootDepth);
  skillPanel_.setup();
  skillPanel_.show(false);
  if (charaPicture_) {
    const float centre[2] = {origin_[0] + kPictureOffset[0], origin_[1] + kPictureOffset[1]};
    const float size[2] = {kPictureSize, kPictureSize};
    charaPicture_->setQuad(centre, size, kPictureDepth);
  }
  // With no matching cell the texture keeps the layout's own coordinates.
  if (float uv[4]; classIconUv(charaClass_, uv)) d2anime_.setTextureUv("t_class_00", uv, 0);
  d2anime_.flags_ |= ovn::D2aTask::kFlagDisplay;
  d2anime_.playLabel("stop", true, false, 1.0f, false);
  d2anime_.flags_ |= ovn::D2aTask::kFlagPlaying;
  createGauges();
}

void PlayerInfoHud::createGauges() {
  hpGauge_ = createTagged<HudHPGaugeD2a>(HudHPGaugeD2a::kTag, playerInfoChildOf(d2anime_, "hud_p_player_gauge_hp_00"));
  driveGauge_ = createTagged<HudDriveGaugeD2a>(HudDriveGaugeD2a::kTag,
                                               playerInfoChildOf(d2anime_, "hud_p_player_gauge_drive_00"));
  ultimateGauge_ = createTagged<HudUltimateGaugeD2a>(HudUltimateGaugeD2a::kTag,
                                                     playerInfoChildOf(d2anime_, "hud_p_player_gauge_ultimate_00"));
  // Gauges are constructed disabled, so they have to be switched on here.
  forEachGauge([](HudGaugeD2a& gauge) { gauge.setEnabled(true); });
}

bool PlayerInfoHud::gaugesReady() {
  bool ready = true;
  // updateLoad() is called before ready is tested, so every gauge takes its loading step on each
  // call even when an earlier one is not ready.
  forEachGauge([&ready](HudGaugeD2a& gauge) { ready = gauge.updateLoad() && ready; });
  return ready;
}

// ---- Passes ----

void PlayerInfoHud::collisionParallelUpdate(float dt) { update(dt); }

void PlayerInfoHud::update(float dt) {
  if (!isVisible()) return;
  d2anime_.update(dt);
  forEachGauge([dt](HudGaugeD2a& gauge) { gauge.update(dt); });
  skillPanel_.update(dt);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // Checked every frame rather than on the message: a hold stops the effect, and since driveMode_
  // stays set, the effect starts again once the hold ends. Starting while it runs does nothing.
  if (driveMode_ && !isHeld()) {
    startDriveEffect();
  } else {
    stopDriveEffect();
  }
  if (effects && driveEffectId_ != 0) {
    effects->setRotation(this, static_cast<std::int32_t>(driveEffectId_),
                         ovn::math::Vector4{kDriveEffectRotation, 0.0f, 0.0f, 0.0f});
  }
}

void PlayerInfoHud::collisionParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
  // Stays after the update, which may just have started the drive effect. The next normal update
  // brings it back if drive mode is still on.
  stopEffects();
}

void PlayerInfoHud::startDriveEffect() {
  if (driveEffectId_ != 0) return;
  EffectPool* pool = EffectPool::getInstance();
  if (!pool) return;
  EffectPool::Found found;
  if (!pool->findByName(kDriveEffect, found) || !found.container) return;
  const float position[4] = {origin_[0] + kPictureOffset[0], origin_[1] + kPictureOffset[1], 0.0f, 0.0f};
  const float rotation[4] = {kDriveEffectRotation, 0.0f, 0.0f, 0.0f};
  // The panel passes itself as the owner and must pass the same pointer to rotate or stop the
  // effect. A result of 0 or less is stored as 0, so the next update tries again.
  const std::int32_t id =
      found.container->playWithOffset(static_cast<std::uint32_t>(found.index), this, nullptr, position, rotation,
                                      kDriveEffectStart, 0, kDriveEffectFlags, 1.0f, -1, -1);
  // -1 when nothing played.
  driveEffectId_ = id > 0 ? static_cast<std::uint32_t>(id) : 0;
}

void PlayerInfoHud::stopDriveEffect() {
  if (driveEffectId_ == 0) return;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // The id is kept when there is no manager, so a later call can still stop the effect and no
  // second one is started meanwhile.
  if (!effects) return;
  effects->stop(this, static_cast<std::int32_t>(driveEffectId_), false);
  driveEffectId_ = 0;
}

void PlayerInfoHud::stopEffects() {
  stopDriveEffect();
  forEachGauge([](HudGaugeD2a& gauge) { gauge.stopEffects(); });
}

void PlayerInfoHud::collisionParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !drawEnabled_) return;
  if (!isVisible() || isHeld()) {
    stopEffects();
    return;
  }
  drawPanel();
}

void PlayerInfoHud::drawPanel() {
  ++drawnFrames_;
  if (charaPicture_) charaPicture_->draw();
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    // The draw helper is shared, so its previous layer is put back after the background is drawn.
    ovn::LayerListElement* saved = helper->setLayer(d2anime_.layer_);
    const float half = kBackgroundSize * 0.5f;
    // Centres the square on the origin: half is 128, so an origin of (200, 300) puts the top left
    // corner at (72, 172).
    helper->drawTextureUv(origin_[0] - half, origin_[1] - half, kBackgroundDepth, kBackgroundSize, kBackgroundSize,
                          0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, &bgTexture_, ovn::Draw2DOptions{}, nullptr);
    helper->setLayer(saved);
  }
  d2anime_.draw();
  skillPanel_.draw();
}

// ---- Messages ----

void PlayerInfoHud::onMessage(const message::messageData& message) {
  const message::appendData& in = message.data;
  const std::int32_t firstInt = in.intsA.size() > 0 ? in.intsA.at(0) : 0;
  // Hold messages are consumed here and never reach the switch.
  if (holds_.apply(message.code)) return;
  switch (message.code) {
    case 180083:
    case 180084: {
      // A nonzero second integer makes the message be ignored; a missing one counts as zero.
      if (in.intsA.size() >= 2 && in.intsA.at(1) != 0) break;
      const ActorManager* actors = ActorManager::getInstance();
      const GameTask* game = GameTask::getInstance();
      ActorBase* hero = actors ? actors->findActorByNameHash(1, static_cast<std::uint32_t>(firstInt)) : nullptr;
      // Buff changes of other actors are dropped; only the player's own reach the gauges. 180083
      // sets the buff and 180084 clears it.
      if (!hero || !game || !game->isPlayer(hero)) break;
      const bool buff = message.code == 180083;
      forEachGauge([buff](HudGaugeD2a& gauge) { gauge.setBuff(buff); });
      break;
    }
    case 180096:
      if (ultimateGauge_) ultimateGauge_->setShown(firstByte(in) != 0);
      // The background belongs to the panel's layout, not to the gauge's child layout, so it is
      // switched separately, even without a gauge.
      d2anime_.setObjectVisible("t_ultimate_bg_00", firstByte(in) != 0);
      break;
    case 180097:
      if (driveGauge_) driveGauge_->setShown(firstByte(in) != 0);
      d2anime_.setObjectVisible("t_drive_bg_00", firstByte(in) != 0);
      break;
    case 180098:
      if (driveGauge_) driveGauge_->setOverdriveEnabled(firstByte(in) != 0);
      break;
    case 180099:
      if (driveGauge_) driveGauge_->setDriveUltimateEnabled(firstByte(in) != 0);
      break;
    case 180100:
      if (ultimateGauge_) ultimateGauge_->setUltimateEnabled(firstByte(in) != 0);
      break;
    case 220031: {
      // Only stored here for the panel's effect, which the next update starts or stops; the gauges
      // are told at once.
      driveMode_ = firstByte(in) != 0;
      const bool on = driveMode_;
      forEachGauge([on](HudGaugeD2a& gauge) { gauge.setDriveMode(on); });
      break;
    }
    // This and the next two are sent to all gauges, but the base versions are empty, so only the
    // gauge that overrides the call responds.
    case 220033: forEachGauge([](HudGaugeD2a& gauge) { gauge.playUltimateKeyActive(); }); break;
    case 220034: forEachGauge([](HudGaugeD2a& gauge) { gauge.resumeUltimateKeyLoop(); }); break;
    case 220035: forEachGauge([](HudGaugeD2a& gauge) { gauge.playDriveUltimateKeyActive(); }); break;
    default: break;
  }
}

}  // namespace vask
