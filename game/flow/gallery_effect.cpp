/*
 * Loads the gallery's overlay layouts in stages, then plays their line and square parts in and out
 * as pages change. execute drives the loading one state per call and animates only once state 3 is
 * reached, which is also when draw begins. onPage compares the page's effect and mode with the
 * remembered pair, so parts common to two pages keep running instead of restarting.
 */
#include "game/flow/gallery_effect.h"

#include "engine/core/name_id.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr std::uint32_t kAllNode = ovn::crc32Constant("n_all");

D2aGalleryEffect* galleryEffectInstance = nullptr;

}  // namespace

D2aGalleryEffect::Shown D2aGalleryEffect::forPage(std::int32_t id) {
  if (id == 5 || id == 15 || id == 16) return {1, 0};
  if (id == 8) return {0, 1};
  if ((id >= 9 && id <= 11) || id == 13 || id == 14 || id == 17) return {1, 1};
  return {1, 3};
}

bool D2aGalleryEffect::modeShows(std::int32_t mode, std::int32_t part) {
  return mode == 0 || (mode == 1 && part == 1) || (mode == 2 && part == 0);
}

D2aGalleryEffect::D2aGalleryEffect(ovn::TaskBase* parent) : TaskBase(parent, "D2aGalleryEffect", 0, 0) {
  main_.load(kMainLayout);
}

D2aGalleryEffect* D2aGalleryEffect::create(ovn::TaskBase* parent) {
  if (!galleryEffectInstance && parent)
    galleryEffectInstance = new ("D2aScrollBackground::instance__") D2aGalleryEffect(parent);
  return galleryEffectInstance;
}

D2aGalleryEffect* D2aGalleryEffect::getInstance() { return galleryEffectInstance; }

D2aGalleryEffect::~D2aGalleryEffect() {
  if (galleryEffectInstance == this) galleryEffectInstance = nullptr;
}

void D2aGalleryEffect::execute(float dt) {
  switch (loadState_) {
    case 0:
      if (!main_.checkLoaded()) return;
      for (ovn::D2aTask& effect : effects_) effect.load(kEffectLayout);
      loadState_ = 1;
      return;
    case 1:
      // Both layouts must be loaded first, because the next state looks up their children.
      if (!effects_[0].checkLoaded() || !effects_[1].checkLoaded()) return;
      loadState_ = 2;
      return;
    case 2: {
      for (std::int32_t i = 0; i < 2; ++i) {
        parts_[i][0] = D2aObjBase(findD2aChild(&effects_[i], "gallery_p_effect_line_00", 0));
        parts_[i][1] = D2aObjBase(findD2aChild(&effects_[i], "gallery_p_effect_square_00", 0));
        for (D2aObjBase& part : parts_[i]) {
          if (ovn::D2aTask* task = part.task()) {
            task->flags_ |= ovn::D2aTask::kFlagDisplay;
            task->setObjectPosByHash(kAllNode, kEffectDepth, 4, 0);
          }
        }
      }
      main_.setObjectPosByHash(kAllNode, kEffectDepth, 4, 0);
      loadState_ = 3;
      return;
    }
    default:
      break;
  }
  main_.update(dt);
  for (ovn::D2aTask& effect : effects_) effect.update(dt);
  for (auto& pair : parts_) {
    for (D2aObjBase& part : pair) part.update(dt);
  }
}

void D2aGalleryEffect::draw(float) {
  if (loadState_ != 3) return;
  main_.draw();
  for (ovn::D2aTask& effect : effects_) effect.draw();
}

void D2aGalleryEffect::onPage(std::int32_t pageId, std::int32_t pageState) {
  const Shown next = forPage(pageId);
  // Only opening updates the remembered pair, so a closing call must come before the next page's
  // opening. From page 5 {1, 0} to page 9 {1, 1}, closing plays out the line and opening leaves
  // the square running. From page 5 to page 8 {0, 1}, the index differs: both parts of effect 1
  // play out and the square of effect 0 plays in.
  if (pageState == 1) {
    for (std::int32_t which = 0; which < 2; ++which) {
      if (!modeShows(next.mode, which)) continue;
      const bool alreadyShown = next.index == shownIndex_ && modeShows(shownMode_, which);
      if (!alreadyShown) parts_[next.index][which].setState(0, false, false);
    }
    shownIndex_ = next.index;
    shownMode_ = next.mode;
  } else if (pageState == 6) {
    for (std::int32_t which = 0; which < 2; ++which) {
      // The initial mode 3 shows no part, so a close before the first opening plays nothing.
      if (!modeShows(shownMode_, which)) continue;
      const bool stays = next.index == shownIndex_ && modeShows(next.mode, which);
      if (!stays) parts_[shownIndex_ & 1][which].setState(2, false, false);
    }
  }
}

}  // namespace vask
