/*
 * Shows a row of stroke tags and runs the spending of one as a timed sequence. query binds the
 * state objects once the layout and the effect have stopped loading, and open chooses which tags
 * look fresh. playUse starts the effect and sets step_, and execute then counts the delay, plays
 * the tag and waits for it to finish. Nothing advances while visible_ is false, so a use begun
 * while hidden waits at its delay.
 */
#include "game/hud/d2a_reiju.h"

#include <cstdio>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2aReiju* d2aReijuInstance = nullptr;

constexpr std::int32_t kLayer = 27;
constexpr float kRootScaleX = 2.0f;
constexpr float kRootScaleY = 1.9852941f;  // 1080 / 544

}  // namespace

// The owner pointer with slot 0 identifies the effect: the two setters below address it that way,
// and the owner's destructor stops it by the same pair. They come after play, which creates what
// they change.
void playReijuUseEffect(const ovn::EfpHandle& effect, const void* owner) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  float at[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance()) {
    // Half the render size is the centre, so 1920 by 1080 gives 960 and 540. Without a graphics
    // context the effect plays at the origin.
    at[0] = static_cast<float>(graphics->renderWidth_.load(std::memory_order_relaxed)) * 0.5f;
    at[1] = static_cast<float>(graphics->renderHeight_.load(std::memory_order_relaxed)) * 0.5f;
  }
  static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  effects->play(&effect, nullptr, nullptr, at, kZero, 1.0f, kWhite, 1, owner, 0, 0, -1, -1);
  effects->setFlags(owner, 0, 0x200);
  effects->setDrawLayer(owner, 0, 16);
}

D2aReiju* D2aReiju::createInstance(ovn::TaskBase* parent) {
  // With a null parent and no instance yet, the result is null.
  if (!d2aReijuInstance && parent) d2aReijuInstance = new (kTag) D2aReiju(parent);
  return d2aReijuInstance;
}

D2aReiju* D2aReiju::getInstance() { return d2aReijuInstance; }

D2aReiju::D2aReiju(ovn::TaskBase* parent) : TaskBase(parent, "D2aReiju", 0, 0) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutTag, ovn::memory::getHeap(0), kLayoutFile, 1);
  useEffect_.load(kEffectFile);
}

D2aReiju::~D2aReiju() {
  if (d2aReijuInstance == this) d2aReijuInstance = nullptr;
  // The state objects refer to tasks inside the layout, so they are emptied before the layout is
  // destroyed.
  root_ = D2aObjSimpleInLoopOut2();
  for (D2aObjReijuTag& tag : tags_) tag = D2aObjReijuTag();
  ovn::memory::destroyTagged(d2anime_);
  // The effect is stopped before its package is released below.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, 0, false);
  useEffect_.release();
}

bool D2aReiju::query() {
  const bool layoutReady = !d2anime_ || d2anime_->checkLoaded();
  // Once loading has ended the flag stays false and the handle is not asked again.
  if (effectLoading_) effectLoading_ = useEffect_.isLoading();
  if (effectLoading_ || !layoutReady) return false;
  // A layout that failed to load has no reference objects: the tags stay
  // without a layout.
  const bool loaded = d2anime_ && d2anime_->state() == ovn::D2aTask::kStateReady;
  if (loaded) {
    d2anime_->applyCurrentFrame();
    setD2aTreeLayer(d2anime_, kLayer);
    setD2aTreeLoop(d2anime_, false);
    root_ = D2aObjSimpleInLoopOut2(d2anime_);
  }
  for (std::int32_t i = 1; i <= kTags; ++i) {
    char name[64] = {};
    // The layout's names count from 1 and the array from 0: "hud_reiju_tag_01" becomes tags_[0].
    std::snprintf(name, sizeof(name), "hud_reiju_tag_%02d", static_cast<int>(i));
    tags_[i - 1] = D2aObjReijuTag(loaded ? d2anime_->findChild(name, 0) : nullptr);
  }
  return true;
}

void D2aReiju::execute(float dt) {
  if (!visible_) return;
  if (d2anime_) {
    // Channels 2 and 3 are the root's horizontal and vertical scale.
    d2anime_->setObjectPosByHash(ovn::crc32String("_root_"), kRootScaleX, 2, 0);
    d2anime_->setObjectPosByHash(ovn::crc32String("_root_"), kRootScaleY, 3, 0);
    d2anime_->update(dt);
  }
  root_.update(dt);
  for (D2aObjReijuTag& tag : tags_) tag.update(dt);
  switch (step_) {
    case 1:
      useTimer_ += dt;
      // With a delay of 0.5 and dt of 0.25 the tag starts on the second call. The tags were
      // updated above, so it first advances on the next call.
      if (useTimer_ >= useDelay_) {
        step_ = 2;
        if (useIndex_ >= 0 && useIndex_ < kTags) tags_[useIndex_].play(D2aObjReijuTag::kUse);
      }
      break;
    case 2:
      // The tag leaves kUse by its own state table; an index without a tag passes straight through
      // this step.
      if (isUseFinished()) step_ = 4;
      break;
    default: break;
  }
}

void D2aReiju::draw(float) {
  if (!visible_) return;
  if (d2anime_) d2anime_->draw();
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const ovn::RenderManager* render = ovn::RenderManager::getInstance();
  const ovn::LayerManager* layers = render ? render->getLayerManager() : nullptr;
  // The draw helper is shared, so its former layer is kept and put back after the rectangle.
  ovn::LayerListElement* saved = helper->setLayer(layers ? layers->getLayer(kLayer) : nullptr);
  const float rgba[4] = {0.0f, 0.0f, 0.0f, dimAlpha_};
  const std::uint32_t color = ovn::math::colorToArgb8(rgba);
  const float depth = 1.0f;
  helper->drawScreenRect(&depth, &color, ovn::Draw2DOptions{}, nullptr);
  helper->setLayer(saved);
}

void D2aReiju::open(std::int32_t n) {
  // Zero is valid and shows all tags as used.
  if (n < 0 || n > kTags) return;
  visible_ = true;
  step_ = 4;
  root_.setState(0, false, true);
  for (std::int32_t i = 0; i < kTags; ++i) {
    // With n of 2, tag 0 shows "after" and tags 1 and 2 show "before", so strokes are spent from
    // the low indices up.
    tags_[i].play(i < kTags - n ? D2aObjReijuTag::kAfter : D2aObjReijuTag::kBefore);
  }
}

// Only starts the root's closing state; isClosed turns true when that state stops playing.
void D2aReiju::close() { root_.setState(2, false, true); }

void D2aReiju::playUse(std::int32_t index) {
  // Leaves the timer, index and step untouched, so a use refused here does not disturb isIdle.
  if (effectLoading_ || !useEffect_.data()) return;
  playReijuUseEffect(useEffect_, this);
  useTimer_ = 0.0f;
  // The index is stored unchecked; execute tests its range before touching a tag.
  useIndex_ = index;
  if (SoundManager* sound = SoundManager::getInstance()) sound->playSystemSe("EVENT_CURSE_START");
  step_ = 1;
}

bool D2aReiju::isUseFinished() const {
  // Also true when no tag has been used since open.
  for (const D2aObjReijuTag& tag : tags_) {
    if (tag.state() == D2aObjReijuTag::kUse) return false;
  }
  return true;
}

}  // namespace vask
