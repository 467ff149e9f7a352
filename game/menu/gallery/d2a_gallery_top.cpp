/*
 * Wraps two layouts that differ in their parts but go through the same life: create, repeat
 * isLoaded until it returns true, open, update and draw, close. The layout pointer is tested
 * before use, so a view with a null layout runs through the same calls.
 */
#include "game/menu/gallery/d2a_gallery_top.h"

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {

// ---- D2aGalleryUnlockPercent ----

D2aGalleryUnlockPercent::D2aGalleryUnlockPercent()
    : layout_(createGalleryLayout("D2aGalleryUnlockPercent::d2anime_", kFile)) {
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagLoop;
}

D2aGalleryUnlockPercent::~D2aGalleryUnlockPercent() {
  // The badge is bound to a child of the layout, so it is let go first.
  badge_ = D2aGalleryPercentBadge();
  destroyGalleryLayout(layout_);
}

bool D2aGalleryUnlockPercent::isLoaded() {
  // One test covers two cases: a null layout answers true and ends the wait, one still loading
  // answers false.
  if (!layout_ || !layout_->checkLoaded()) return layout_ == nullptr;
  setD2aTreeLayer(layout_, kLayer);
  badge_.bind(findD2aChild(layout_, D2aGalleryPercentBadge::kChildName, 0));
  badge_.setCaption(0);
  layout_->flags_ &= ~ovn::D2aTask::kFlagDisplay;
  return true;
}

void D2aGalleryUnlockPercent::update(float dt) {
  if (layout_) layout_->update(dt);
  badge_.update(dt);
}

void D2aGalleryUnlockPercent::draw() {
  if (layout_) layout_->draw();
}

void D2aGalleryUnlockPercent::open() {
  badge_.playIn();
  if (layout_) layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
}

// The display flag is left set, so the layout can still be seen while the badge plays out.
void D2aGalleryUnlockPercent::close() { badge_.playOut(); }

// ---- D2aGalleryTop ----

D2aGalleryTop::D2aGalleryTop(std::int32_t showDecorations)
    : layout_(createGalleryLayout("D2aGalleryTop::d2anime_", kFile)), showDecorations_(showDecorations) {
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagLoop;
}

D2aGalleryTop::~D2aGalleryTop() {
  // Root, cube and badge refer to the layout's tree and are unbound before it is destroyed.
  rootAnim_ = D2aObjSimpleInLoopOut2();
  cubeAnim_ = D2aObjSimpleInLoopOut2();
  badge_ = D2aGalleryPercentBadge();
  destroyGalleryLayout(layout_);
}

bool D2aGalleryTop::isLoaded() {
  if (!layout_ || !layout_->checkLoaded()) return layout_ == nullptr;
  rootAnim_ = D2aObjSimpleInLoopOut2(layout_);
  cubeAnim_ = D2aObjSimpleInLoopOut2(findD2aChild(layout_, "gallery_p_cube_00", 0));
  badge_.bind(findD2aChild(layout_, D2aGalleryPercentBadge::kChildName, 0));
  layout_->setObjectVisible("com_l_btn_menu_00", false);
  // A value other than 0 keeps the decorations.
  if (showDecorations_ == 0) {
    for (const char* name : {"n_bg_anim", "n_cube", "n_fade_anim"}) layout_->setObjectVisible(name, false);
  }
  badge_.setCaption(showDecorations_ != 0 ? 1 : 0);
  // The gradient goes to the page background's depth plus 1: a depth of 10 gives 11.
  layout_->setObjectPos("t_bg_gradation_00", getMenuPageBackgroundDepth(kTopPage) + 1.0f, 4, 0);
  layout_->flags_ &= ~ovn::D2aTask::kFlagDisplay;
  return true;
}

void D2aGalleryTop::update(float dt) {
  if (layout_) layout_->update(dt);
  rootAnim_.update(dt);
  cubeAnim_.update(dt);
  badge_.update(dt);
}

void D2aGalleryTop::draw() {
  if (layout_) layout_->draw();
}

void D2aGalleryTop::open() {
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  cubeAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  badge_.playIn();
  if (layout_) layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
}

void D2aGalleryTop::close() {
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  cubeAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  badge_.playOut();
}

}  // namespace vask
