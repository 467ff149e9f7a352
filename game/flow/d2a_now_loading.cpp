/*
 * Shows the loading screen: a layout with its loading text, an optional tip with a picture and
 * backing panel, and an optional camera flight over rows of effects. Construction starts the
 * loads, and query() is polled until they are done and then sets the parts up once. open() picks
 * the mode and starts what it asks for, and execute() moves the layout from "in" to "loop", shows
 * the tip and flies the camera. close() plays "out" while mode_ still holds the old mode;
 * finishClose() then stores kClosed, which is what stops execute() and draw().
 */
#include "game/flow/d2a_now_loading.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/app/color_fade_task.h"
#include "engine/app/cpad.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/kind/command_list.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/gallery.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/now_loading_task.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/scene_effect_area.h"
#include "game/stage/step_echo.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2ANowLoading* d2aNowLoadingInstance = nullptr;

const ovn::math::Vector4 kStartPosition{0.0f, 4.0f, 0.0f, 0.0f};
const ovn::math::Vector4 kStartTarget{50.0f, 12.0f, -200.0f, 0.0f};
constexpr float kD2aNowLoadingBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kVignetDepth = 5001.0f;
// The "now loading" square stands in front of everything else.
constexpr float kSquareDepth = -10000.0f;
// The priority of the flight camera: above every scene camera.
constexpr std::int32_t kD2aNowLoadingCameraPriority = 1;
// The loading look of the scene-effect area (its base set 2).
constexpr std::int32_t kLoadingLook = 2;

// A hero the tips may show: no hero at all, or a selectable one.
bool isShowableKind(std::int32_t kind) { return !isHeroCharaId(kind) || CommandList::contains(kind); }

// Counts line breaks plus one, so an empty or null text counts as 1 line and a text with two
// breaks as 3. showTipText() sizes the panel by it.
std::int32_t countLines(const ovn::SimpleStringWide& text) {
  const char16_t* units = text.c_str();
  std::int32_t lines = 1;
  for (std::uint64_t i = 0; units && i < text.length(); ++i) {
    if (units[i] == u'\n') ++lines;
  }
  return lines;
}

}  // namespace

D2ANowLoading* D2ANowLoading::getInstance() { return d2aNowLoadingInstance; }

D2ANowLoading::D2ANowLoading(ovn::TaskBase* parent) : D2AManualBaseTask(parent, "D2ANowLoading", 0, 0) {
  d2aNowLoadingInstance = this;
  // The layout is built in a block from the engine's allocator, so the destructor must call
  // ~D2aTask() itself and then release the block. A failed allocation leaves d2anime_ unset, which
  // open(), execute() and draw() test for.
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "D2ANowLoading", 0)) {
    d2anime_ = new (block) ovn::D2aTask(kLayoutFile, 1);
  }
  for (EffectRow& row : rows_) row.package.load(kRowPackage);
  light_.load(kLightPackage);
  position_ = kStartPosition;
  target_ = kStartTarget;
}

D2ANowLoading::~D2ANowLoading() {
  // Effects go first: they were started with this object as owner and with pointers to its own
  // packages.
  stopEffects();
  releaseCameraUnit(cameraUnit_);
  if (d2anime_) {
    d2anime_->~D2aTask();
    ovn::memory::release(d2anime_);
    d2anime_ = nullptr;
  }
  if (NowLoadingTask* owner = NowLoadingTask::getInstance()) owner->forgetScreen(this);
  // A later screen may have taken the instance pointer; it is cleared only while it still names
  // this object.
  if (d2aNowLoadingInstance == this) d2aNowLoadingInstance = nullptr;
}

bool D2ANowLoading::query() {
  if (setUp_) return true;
  if (d2anime_ && !isD2aTreeLoaded(d2anime_)) return false;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (texts && !texts->isLoaded()) return false;
  bool loading = light_.isLoading();
  for (EffectRow& row : rows_) loading = row.package.isLoading() || loading;
  if (loading) return false;
  setUp();
  return true;
}

void D2ANowLoading::setUp() {
  setUp_ = true;
  setD2aTreeLayer(d2anime_, kLayer);
  setD2aTreeDepth(d2anime_, kRootDepth);
  resetD2aTree(d2anime_);
  tipPictureState_ = D2aObjSimpleInLoopOut2(findD2aChild(d2anime_, "startup_p_ch_tips_00", 0));
  squareGroup_ = findD2aChild(d2anime_, "com_g_square_loading_00", 0);
  // Without the square group neither part is looked up, and execute() loops the whole layout in
  // their place.
  if (squareGroup_) {
    setD2aTreeDepth(squareGroup_, kSquareDepth);
    loadingText_ = findD2aChild(squareGroup_, "startup_p_msg_loading_00", 0);
    squarePart_ = findD2aChild(squareGroup_, "com_p_square_loading_00", 0);
  }
  writeLoadingText();
  // The saving indicator's own layout shows saves; its copy here stays out.
  if (ovn::D2aTask* saving = findD2aChild(d2anime_, kSavingPart, 0)) setD2aTreeDisplay(saving, false);
  tipTextState_ = D2aObjSimpleInLoopOut2(findD2aChild(d2anime_, "startup_p_msg_tips_00", 0));
  CameraController* cameras = CameraController::getInstance();
  // The !cameraUnit_ test keeps a second unit from being made. Without a unit, startCamera() and
  // sendCameraRecord() stop at their own tests and the screen runs without a flight camera.
  if (cameras && !cameraUnit_ &&
      cameras->createUnit(cameraUnit_, "NowLoading", kCameraXsca, kD2aNowLoadingCameraPriority, 0, 0)) {
    fov_[0] = fov_[1] = kCameraFov;
    position_ = kStartPosition;
    target_ = kStartTarget;
    sendCameraRecord();
  }
}

// The word and its three runs of dots, each in a glow: the loop shows the
// dots one run after another.
void D2ANowLoading::writeLoadingText() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!loadingText_ || !texts) return;
  ovn::SimpleStringWide word;
  texts->getString(ovn::crc32String(kLoadingWordText), word, false);
  makeGlowText(word, kLoadingGlow);
  loadingText_->setText(kLoadingWordObject, word.c_str());
  ovn::SimpleStringWide dot;
  texts->getString(ovn::crc32String(kLoadingDotText), dot, false);
  for (std::int32_t i = 0; i < 3; ++i) {
    ovn::SimpleStringWide dots;
    for (std::int32_t n = 0; n <= i; ++n) dots.appendCStr(dot.empty() ? u"" : dot.c_str());
    makeGlowText(dots, kLoadingGlow);
    char name[32];
    std::snprintf(name, sizeof(name), kLoadingDotObject, static_cast<int>(i));
    loadingText_->setText(name, dots.c_str());
  }
}

// ---------------------------------------------------------------- open and close

void D2ANowLoading::open(std::int32_t mode, bool tips, bool scene3d) {
  // Opening in the mode already open does nothing, even with other values for tips or scene3d.
  // During "out" open_ is false, so the same mode is opened anew.
  if (!d2anime_ || (open_ && mode_.load() == mode)) return;
  const std::int32_t previous = mode_.load();
  // Read before mode_ and tipsWanted_ change. A change of mode with tips already up keeps the
  // current tip and picture, and so does an opening while "out" still plays, since mode_ is not
  // kClosed until finishClose().
  const bool wasShowingTips = previous != kClosed && tipsWanted_;
  mode_.store(mode);
  open_ = true;
  if (mode >= kSceneLoad && mode <= kBasecamp) {
    playD2aTree(d2anime_);
    d2anime_->playLabel("in", false, false, 1.0f, true);
    panelState_ = kPanelIn;
    tipPictureState_.stop();
    tipPictureStarted_ = false;
  }
  if (!tips) d2anime_->setObjectVisible(kTipsNode, false);
  if (tips && !wasShowingTips) {
    d2anime_->setObjectVisible(kTipsNode, true);
    if (Filter2DEffect* filters = Filter2DEffect::getInstance()) filters->startVignet(true, kVignetDepth, kLayer);
    ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
    if (fades && fades->isFadeOut(1)) fades->startFadeRange(1, 1.0f, 0.0f, kD2aNowLoadingBlack, 0.4f);
    // The tip comes first, because chooseTipCharacter() takes the character named by chosenTip_.
    // Clearing tipShown_ then makes execute() write the new text.
    chooseTip();
    chooseTipCharacter();
    tipShown_ = false;
    char path[64];
    std::snprintf(path, sizeof(path), kTipPicture, tipCharacter_);
    tipPicturePath_.assignCStr(path);
    tipPicture_.load(path);
  }
  tipsWanted_ = tips;
  if (previous == kSceneLoad && mode != kSceneLoad) reapplySceneEffect();
  scene3dWanted_ = scene3d;
  if (mode == kSceneLoad) {
    if (SceneEffectArea* area = SceneEffectArea::getInstance()) {
      // Keeps a look already held, so a repeat cannot store the loading look as the one to return
      // to.
      if (savedLook_ < 0) savedLook_ = area->activeBaseIndex_;
      area->activeBaseIndex_ = kLoadingLook;
      area->applyArea();
    }
  }
  // The camera runs for a scene load even without the 3D scene, but then stands still, as
  // execute() calls updateFlight() only for scene3dWanted_.
  if (mode != kSceneLoad && !scene3d) {
    stopCamera();
  } else if (!isCameraUnitActive(cameraUnit_)) {
    startCamera();
  }
  if (scene3d && !effectsPlaying_) {
    placeRows();
    playRows();
  } else if (!scene3d && effectsPlaying_) {
    stopEffects();
  }
  echoStep("loading screen: mode %d, tips %s, 3D %s", mode, tips ? "on" : "off",
           effectsPlaying_ ? "rows playing" : "off");
}

void D2ANowLoading::close() {
  if (!open_) return;
  open_ = false;
  const std::int32_t mode = mode_.load();
  // execute() stopped the tree when it went into the loop, so it is set playing again before "out"
  // starts.
  playD2aTree(d2anime_);
  if (mode >= kSceneLoad && mode <= kBasecamp) {
    if (d2anime_) d2anime_->playLabel("out", false, false, 1.0f, true);
    panelState_ = kPanelOut;
  }
  if (mode == kSceneLoad) reapplySceneEffect();
  stopCamera();
  if (scene3dWanted_) stopEffects();
  // A screen that never appeared (not set up yet) or has no layout to play
  // "out" with is closed at once: no scene waits for it.
  if (!setUp_ || !d2anime_ || d2anime_->state() == ovn::D2aTask::kStateFailed) finishClose();
}

void D2ANowLoading::finishClose() {
  resetD2aTree(d2anime_);
  if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
    filters->startVignet(false, kVignetDepth, ovn::D2aTask::kDefaultLayer);
  }
  mode_.store(kClosed);
  echoStep("loading screen: closed");
}

bool D2ANowLoading::setLookAfterLoading(std::int32_t look) {
  // A negative savedLook_ means that no look is held, so there is nothing to replace and the
  // caller learns it from false.
  if (savedLook_ < 0) return false;
  savedLook_ = look;
  return true;
}

// The loading look goes: the look it replaced (or the one named since)
// comes back, unless someone chose another look meanwhile.
void D2ANowLoading::reapplySceneEffect() {
  const std::int32_t saved = savedLook_;
  // Emptied before the tests, so the slot is free for the next load even when nothing is put back.
  // With 5 held, a present look of 2 goes back to 5, while a look of 7 chosen meanwhile stays.
  savedLook_ = -1;
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area || saved < 0 || area->activeBaseIndex_ != kLoadingLook) return;
  area->activeBaseIndex_ = saved;
  area->applyArea();
}

// ---------------------------------------------------------------- frame

void D2ANowLoading::execute(float dt) {
  const std::int32_t mode = mode_.load();
  if (mode == kClosed || !d2anime_) return;
  if (!open_) {
    d2anime_->update(dt);
    // A failed layout never reaches the end of "out", so the failed state closes the screen as
    // well.
    if (isD2aLabelEndReached(d2anime_, "out") || d2anime_->state() == ovn::D2aTask::kStateFailed) finishClose();
    return;
  }
  d2anime_->update(dt);
  tipPictureState_.update(dt);
  if (tipsWanted_ && !tipPictureStarted_ && !tipPicture_.updateWhenLoaded()) {
    tipPictureStarted_ = true;
    tipPictureState_.setState(0, false, false);
  }
  const ovn::D2aTask* square = squareGroup_ ? squareGroup_ : d2anime_;
  if (panelState_ == kPanelIn && isD2aLabelEndReached(square, "in")) panelState_ = kPanelLoop;
  if (panelState_ == kPanelLoop) {
    if (loadingText_ || squarePart_) {
      // The layout holds its last frame; the text and the square loop.
      stopD2aTree(d2anime_);
      for (ovn::D2aTask* part : {loadingText_, squarePart_}) {
        if (!part) continue;
        // The tree was just stopped, these parts with it, so their playing flag is set again
        // before the label.
        part->flags_ |= ovn::D2aTask::kFlagPlaying;
        part->playLabel("loop", true, false, 1.0f, false);
      }
    } else {
      d2anime_->playLabel("loop", true, false, 1.0f, false);
    }
  }
  if (tipsWanted_) {
    if (!tipShown_) showTipText();
    tipTextState_.update(dt);
  }
  if (scene3dWanted_) updateFlight(dt);
}

void D2ANowLoading::draw(float) {
  if (mode_.load() == kClosed || !d2anime_) return;
  d2anime_->draw();
  if (isTipPanelShown()) drawTipPanel();
}

// The tip's backing panel, sized to its text.
void D2ANowLoading::drawTipPanel() const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  constexpr float kPanelColor[4] = {0.0f, 0.0f, 0.0f, 0.5f};
  const std::uint32_t color = ovn::math::colorToArgb8(kPanelColor);
  const float x = kTipPanelX;
  const float y = kTipPanelY;
  const float key = 0.0f;
  // The helper's layer is shared with whoever draws next, so the previous one is put back after
  // the rectangle.
  ovn::LayerListElement* previous = helper->setLayerIndex(kLayer);
  helper->drawRect(&x, &y, &key, &tipPanelWidth_, &tipPanelHeight_, &color, ovn::Draw2DOptions{}, nullptr);
  helper->setLayer(previous);
}

// ---------------------------------------------------------------- tips

void D2ANowLoading::chooseTip() {
  const Gallery* gallery = Gallery::getInstance();
  if (!gallery) return;
  // Candidates are the open entries whose character may be shown, without the tip shown last. When
  // that leaves none, a notice goes out and chosenTip_ keeps its value, so a single open tip is
  // shown again.
  ovn::SimpleVector<std::int32_t> candidates;
  const std::uint32_t count = gallery->items.count();
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::int32_t>(i);
    // A flag the user record did not hand over is not open.
    if (index == lastTip_ || i >= encyclopediaFlags_.count() || !encyclopediaFlags_[i].open) continue;
    if (!isShowableKind(gallery->items[i].charaId)) continue;
    candidates.push(index);
  }
  if (candidates.count() == 0) {
    if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(kNoTipNotice, false, false);
    return;
  }
  const auto n = static_cast<std::int32_t>(candidates.count());
  chosenTip_ = candidates[static_cast<std::uint32_t>(n == 1 ? 0 : ovn::randomInt(n - 1))];
}

void D2ANowLoading::chooseTipCharacter() {
  ovn::SimpleVector<std::int32_t> kinds;
  for (std::int32_t row = 1; row <= 27; ++row) {
    const std::int32_t kind = charaIdAt(row);
    if (isShowableKind(kind)) kinds.push(kind);
  }
  // These two are added without a test, so the list is never empty and the bound for the draw is
  // at least 1.
  kinds.push(301);
  kinds.push(302);
  tipCharacter_ = kinds[static_cast<std::uint32_t>(ovn::randomInt(static_cast<std::int32_t>(kinds.count()) - 1))];
  const Gallery* gallery = Gallery::getInstance();
  if (gallery && chosenTip_ >= 0 && static_cast<std::uint32_t>(chosenTip_) < gallery->items.count()) {
    const std::int32_t named = gallery->items[static_cast<std::uint32_t>(chosenTip_)].charaId;
    if (named != -1) tipCharacter_ = named;
  }
}

void D2ANowLoading::showTipText() {
  // Set first, so that a return further down does not repeat the whole method on each frame.
  tipShown_ = true;
  setD2aTreeLayer(tipTextState_.task(), kLayer);
  tipTextState_.setState(0, false, false);
  if (chosenTip_ < 0) chooseTip();
  lastTip_ = chosenTip_;
  const Gallery* gallery = Gallery::getInstance();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!gallery || !texts || chosenTip_ < 0 || static_cast<std::uint32_t>(chosenTip_) >= gallery->items.count()) return;
  const GalleryItem& item = gallery->items[static_cast<std::uint32_t>(chosenTip_)];
  texts->getString(item.first.nameId, tipTitle_, false);
  texts->getString(item.second.nameId, tipBody_, false);
  if (ovn::D2aTask* part = tipTextState_.task()) {
    part->setText(kTipTitleText, tipTitle_.c_str());
    part->setText(kTipBodyText, tipBody_.c_str());
  }
  // Each line adds 40 units to a fixed 122: three lines give 40 * 3 + 122 = 242.
  tipPanelHeight_ = 40.0f * static_cast<float>(countLines(tipBody_)) + 122.0f;
}

// ---------------------------------------------------------------- the 3D flight

float D2ANowLoading::smoothInput(float previous, float input) {
  // A stronger push counts at once and a weaker one is blended with the last value, so the flight
  // glides out after the stick is let go. The cut at 0.01 ends the glide, which would otherwise
  // keep shrinking towards 0.
  if (std::fabs(input) >= std::fabs(previous)) return input;
  const float value = (1.0f - kSmoothing) * input + kSmoothing * previous;
  return std::fabs(value) < 0.01f ? 0.0f : value;
}

void D2ANowLoading::updateFlight(float dt) {
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  for (std::int32_t axis = 0; axis < 2; ++axis) {
    move_[axis] = smoothInput(move_[axis], pad ? pad->getStickAxis(-1, 0, axis) : 0.0f);
    lookInput_[axis] = smoothInput(lookInput_[axis], pad ? pad->getStickAxis(-1, 1, axis) : 0.0f);
  }
  const float dx = kSideSpeed * dt * move_[0];
  // A step that would leave the corridor is dropped whole, not cut to the edge. Eye and target
  // move by the same step, so the view does not turn.
  if (position_.x + dx > -kSideLimit && position_.x + dx < kSideLimit) {
    position_.x += dx;
    target_.x += dx;
  }
  const float dy = kSideSpeed * dt * move_[1];
  if (position_.y + dy > 0.0f && position_.y + dy < kHeightLimit) {
    position_.y += dy;
    target_.y += dy;
  }
  // The look: the start direction turned by the first angle about the
  // vertical and raised by the second.
  look_[0] = std::fmax(-kLookLimit, std::fmin(kLookLimit, look_[0] - kLookSpeed * lookInput_[0]));
  look_[1] = std::fmax(-kLookLimit, std::fmin(kLookLimit, look_[1] + kLookSpeed * lookInput_[1]));
  // The start direction is (50, 8, -200): flat is about 206.2, length about 206.3, yaw about 2.90
  // and pitch about 0.039 radians. With look_ at 0 the target lands at the eye plus that same
  // vector.
  const float sx = kStartTarget.x - kStartPosition.x;
  const float sy = kStartTarget.y - kStartPosition.y;
  const float sz = kStartTarget.z - kStartPosition.z;
  const float flat = std::sqrt(sx * sx + sz * sz);
  const float length = std::sqrt(flat * flat + sy * sy);
  const float yaw = std::atan2(sx, sz) + look_[0];
  const float pitch = std::atan2(sy, flat) + look_[1];
  target_.x = position_.x + length * std::cos(pitch) * std::sin(yaw);
  target_.y = position_.y + length * std::sin(pitch);
  target_.z = position_.z + length * std::cos(pitch) * std::cos(yaw);
  position_.z -= kForwardSpeed * dt;
  target_.z -= kForwardSpeed * dt;
  sendCameraRecord();
  // The flight starts over along z, while side position, height and look stay. placeRows() sets
  // currentRow_ to 0 again, so the row step below is skipped for this frame.
  if (position_.z < kRestartZ) {
    position_.z = kStartPosition.z;
    target_.z = kStartTarget.z;
    stopEffects();
    placeRows();
    playRows();
    return;
  }
  const std::int32_t next = (currentRow_ + 1) % kRowCount;
  // The flight runs towards negative z. Once the eye passes the next row, the current one lies
  // behind and moves to the far end. With three rows at 0, -S and -2S, passing -S sends the first
  // to -3S, one spacing beyond the last.
  if (position_.z < rows_[next * kRowCount].position.z) {
    for (std::int32_t k = 0; k < kRowCount; ++k) {
      const std::int32_t index = currentRow_ * kRowCount + k;
      rows_[index].position.z -= kRowSpacing * kRowCount;
      // The new place reaches the effect through a fresh start, so the old one under this index is
      // stopped first.
      if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, index, false);
      playEffect(index);
    }
    currentRow_ = next;
  }
}

void D2ANowLoading::startCamera() {
  position_ = kStartPosition;
  target_ = kStartTarget;
  look_[0] = look_[1] = 0.0f;
  move_[0] = move_[1] = lookInput_[0] = lookInput_[1] = 0.0f;
  if (!cameraUnit_) return;
  // One small step sends a record for the start view before the unit becomes active.
  updateFlight(0.016f);
  activateCameraUnit(cameraUnit_, true, 0.0f);
}

void D2ANowLoading::stopCamera() {
  if (isCameraUnitActive(cameraUnit_)) activateCameraUnit(cameraUnit_, false, 0.0f);
}

void D2ANowLoading::sendCameraRecord() {
  if (!cameraUnit_) return;
  CameraParams params;
  params.eye = position_;
  params.target = target_;
  params.up = up_;
  params.fov = fov_[0];
  params.fov2 = fov_[1];
  params.near = near_;
  params.far = far_;
  setCameraUnitRecord(cameraUnit_, params);
}

void D2ANowLoading::placeRows() {
  currentRow_ = 0;
  // The index runs along a row first: with three to a row, 4 is column 1 of row 1, at x 0 and one
  // spacing ahead of the start.
  for (std::int32_t i = 0; i < kEffectCount; ++i) {
    const std::int32_t column = i % kRowCount;
    Vector4& at = rows_[i].position;
    at.x = column == 0 ? -kRowSide : column == 2 ? kRowSide : 0.0f;
    at.y = 0.0f;
    at.z = kStartPosition.z - kRowSpacing * static_cast<float>(i / kRowCount);
    at.w = 0.0f;
  }
}

void D2ANowLoading::playEffect(std::int32_t index) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const EffectRow& row = rows_[index];
  const float at[4] = {row.position.x, row.position.y, row.position.z, row.position.w};
  // Owner and index together name the effect, which is how stopEffects() and updateFlight() stop
  // it later.
  effects->play(&row.package, nullptr, nullptr, at, kZero, 1.0f, kWhite, 1, this, index, 0, -1, -1);
}

void D2ANowLoading::playRows() {
  // Set before the manager is looked up, so open() does not place and play the rows again when
  // there is none.
  effectsPlaying_ = true;
  for (std::int32_t i = 0; i < kEffectCount; ++i) playEffect(i);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  effects->play(&light_, nullptr, nullptr, kZero, kZero, 1.0f, kWhite, 1, this, kLightId, 0, -1, -1);
}

void D2ANowLoading::stopEffects() {
  effectsPlaying_ = false;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  for (std::int32_t i = 0; i < kEffectCount; ++i) effects->stop(this, i, false);
  effects->stop(this, kLightId, false);
}

}  // namespace vask
