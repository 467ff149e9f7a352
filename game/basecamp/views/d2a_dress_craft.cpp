/*
 * Shows what a dress recipe costs beside what the player has, with the dress itself and the last
 * craft date. isReady binds each panel to its part of the layout once the tree is loaded, and the
 * setters then pass converted save values to those panels. show starts the panels together except
 * for the player's resources, which update brings in later; hide plays the exits and close stops
 * the rest and ends drawing. A file-level pointer keeps the single live screen.
 */
#include "game/basecamp/views/d2a_dress_craft.h"

#include <new>

#include "engine/text/d2a_task.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/install_skills.h"

namespace vask {
namespace {

D2aDressCraft* gD2aDressCraftInstance = nullptr;

// Keeps large unsigned amounts from turning negative in the signed result: 3000000000 becomes
// 2147483647, while 500 stays 500.
std::int32_t clampedQp(std::uint32_t qp) { return static_cast<std::int32_t>(qp > 0x7FFFFFFFu ? 0x7FFFFFFFu : qp); }

}  // namespace

D2aDressCraft* D2aDressCraft::create(ovn::TaskBase* parent) {
  // A dead screen is forgotten here before its destructor has run, so a new page can have its own.
  if (gD2aDressCraftInstance && gD2aDressCraftInstance->isDeadInTree()) gD2aDressCraftInstance = nullptr;
  if (gD2aDressCraftInstance || !parent) return gD2aDressCraftInstance;
  gD2aDressCraftInstance = new ("D2aDressCraft::instance__") D2aDressCraft(parent);
  return gD2aDressCraftInstance;
}

D2aDressCraft* D2aDressCraft::getInstance() {
  return gD2aDressCraftInstance && !gD2aDressCraftInstance->isDeadInTree() ? gD2aDressCraftInstance : nullptr;
}

D2aDressCraft::D2aDressCraft(ovn::TaskBase* parent) : ovn::TaskBase(parent, "D2aDressCraft", 0, 0) {
  layout_ = new (std::nothrow) ovn::D2aTask(kLayoutFile, 1);
}

D2aDressCraft::~D2aDressCraft() {
  // The bound objects are replaced by unbound ones first, so that none still refers to a task of
  // the layout when it is deleted.
  root_ = D2aObjSimpleInLoopOut2();
  craftResources_ = D2aObjCraftCost();
  craftDress_ = D2aObjMcodePanel();
  dressSlots_ = D2aObjMcodeCustom();
  resourcePanel_ = D2aObjPlayerResource();
  craftDate_ = D2aObjDatePanel();
  arrow_ = D2aObjSimpleLoop2();
  delete layout_;
  layout_ = nullptr;
  if (gD2aDressCraftInstance == this) gD2aDressCraftInstance = nullptr;
}

bool D2aDressCraft::isReady() {
  if (built_) return true;
  if (!layout_ || !isD2aTreeLoaded(layout_)) return false;
  // built_ is set only with a layout present, which is why update and draw use layout_ without a
  // null test.
  built_ = true;
  setD2aTreeLoop(layout_, false);
  root_ = D2aObjSimpleInLoopOut2(layout_);
  craftResources_ = D2aObjCraftCost(findD2aChild(layout_, "basecamp_g_craft_mcode_resource_00", 0), true);
  ovn::D2aTask* dress = findD2aChild(layout_, "basecamp_g_craft_mcode_00", 0);
  craftDress_ = D2aObjMcodePanel(dress, true);
  // The slot panel is looked up under the dress part, not under the whole layout.
  dressSlots_ = D2aObjMcodeCustom(findD2aChild(dress, D2aObjMcodeCustom::kLayoutName, 0));
  resourcePanel_ = D2aObjPlayerResource(findD2aChild(layout_, D2aObjPlayerResource::kLayoutName, 0));
  craftDate_ = D2aObjDatePanel(findD2aChild(layout_, "basecamp_p_craft_date_00", 0), 1);
  arrow_ = D2aObjSimpleLoop2(findD2aChild(layout_, "com_p_icon_arrow_00", 0));
  return true;
}

void D2aDressCraft::update(float dt) {
  if (!active_ || !built_) return;
  layout_->update(dt);
  root_.update(dt);
  craftResources_.update(dt);
  craftDress_.update(dt);
  dressSlots_.update(dt);
  resourcePanel_.update(dt);
  craftDate_.update(dt);
  arrow_.update(dt);
  // show only raises the delayed flag; the panel starts here once the layout's "in" is near its
  // end. Clearing the flag keeps the forced start from repeating on each update.
  if (resourcePanel_.isDelayedIn() && D2aObjPlayerResource::isHostInEnding(layout_)) {
    resourcePanel_.setState(0, false, true);
    resourcePanel_.setDelayedIn(false);
  }
}

void D2aDressCraft::draw(float) {
  if (active_ && built_) layout_->draw();
}

void D2aDressCraft::show() {
  active_ = true;
  root_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  craftResources_.setState(0, false, true);
  craftDress_.setState(0, false, true);
  dressSlots_.setState(0, false, true);
  craftDate_.setState(0, false, true);
  arrow_.setState(0, false, true);
  resourcePanel_.setDelayedIn(true);
}

// Only the root and the resource panel have an exit to play; the other parts keep their states
// until close stops them.
void D2aDressCraft::hide() {
  root_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  resourcePanel_.setState(3, false, true);
}

void D2aDressCraft::close() {
  craftResources_.stop();
  craftDress_.stop();
  dressSlots_.stop();
  craftDate_.stop();
  arrow_.stop();
  active_ = false;
}

bool D2aDressCraft::isOpened() const {
  // The flag is tested too because the resource panel is not yet in state 0 while its start is
  // pending.
  return !root_.isState(D2aObjSimpleInLoopOut2::kIn) && !resourcePanel_.isState(0) && !resourcePanel_.isDelayedIn();
}

bool D2aDressCraft::isClosed() const {
  return !root_.isState(D2aObjSimpleInLoopOut2::kOut) && !resourcePanel_.isState(3);
}

void D2aDressCraft::setResources(const PlayerResources& resources) {
  resourcePanel_.setAmounts(resources.qp, resources.materials);
}

void D2aDressCraft::setNeeds(const PlayerResources& cost, const PlayerResources& have) {
  CraftNeeds needs;
  needs.qp = clampedQp(cost.qp);
  CraftHaves haves;
  haves.qp = clampedQp(have.qp);
  // Lists shorter than three are allowed: with two materials in cost, needs.resources[2] keeps its
  // initial value.
  for (std::uint32_t i = 0; i < 3; ++i) {
    if (i < cost.materials.count()) needs.resources[i] = cost.materials[i];
    if (i < have.materials.count()) haves.resources[i] = have.materials[i];
  }
  craftResources_.setNeeds(needs);
  craftResources_.setHaves(haves);
}

void D2aDressCraft::setQpOnly(std::uint32_t qp) { craftResources_.setQpOnly(clampedQp(qp)); }

void D2aDressCraft::setDress(const char16_t* name, std::int32_t rank, const DressInstance& preview) {
  craftDress_.setName(name);
  craftDress_.setCode(rank, (preview.flags & DressInstance::kBonus) != 0);
  dressSlots_.setDress(preview, true);
}

void D2aDressCraft::setDate(const SaveDate& date) {
  // Year 0 stands for no date, and the panel is cleared.
  if (date.year == 0) {
    craftDate_.clearDate();
    return;
  }
  std::uint8_t stamp[16] = {};
  // The stamp takes year, day, month in that order, each low byte first. Year 2024 (0x07E8) gives
  // stamp[0] = 0xE8 and stamp[1] = 0x07; the day fills bytes 2 and 3, the month 4 and 5, and the
  // rest stay zero.
  const std::uint16_t words[3] = {date.year, date.day, date.month};
  for (int w = 0; w < 3; ++w) {
    stamp[2 * w] = static_cast<std::uint8_t>(words[w] & 0xFF);
    stamp[2 * w + 1] = static_cast<std::uint8_t>(words[w] >> 8);
  }
  craftDate_.setDate(stamp);
}

}  // namespace vask
