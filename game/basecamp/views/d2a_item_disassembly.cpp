/*
 * Drives one layout and the five animated parts laid over it. The constructor creates the layout,
 * query binds the parts when its tree has loaded, and execute then advances layout and parts
 * together while the view is active. Content setters write straight to the parts, so they belong
 * after query has bound them: binding assigns new part objects over the old ones.
 */
#include "game/basecamp/views/d2a_item_disassembly.h"

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2aItemDisassembly* d2aItemDisassemblyInstance = nullptr;

}  // namespace

D2aItemDisassembly* D2aItemDisassembly::createInstance(ovn::TaskBase* parent) {
  if (!d2aItemDisassemblyInstance && parent)
    d2aItemDisassemblyInstance = new ("D2aItemDisassembly::instance__") D2aItemDisassembly(parent);
  return d2aItemDisassemblyInstance;
}

D2aItemDisassembly* D2aItemDisassembly::getInstance() { return d2aItemDisassemblyInstance; }

D2aItemDisassembly::D2aItemDisassembly(ovn::TaskBase* parent) : ovn::TaskBase(parent, "D2aItemDisassembly", 0, 0) {
  d2anime_ =
      ovn::memory::createTagged<ovn::D2aTask>("D2aItemDisassembly::d2anime_", ovn::memory::getHeap(0), kLayoutFile, 1);
}

D2aItemDisassembly::~D2aItemDisassembly() {
  // Clearing the pointer here keeps getInstance from handing out a destroyed view and lets
  // createInstance build the next one.
  if (d2aItemDisassemblyInstance == this) d2aItemDisassemblyInstance = nullptr;
  ovn::memory::destroyTagged(d2anime_);
}

bool D2aItemDisassembly::query() {
  if (!d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  // query may be called again after it has answered true; binding twice would throw away the
  // states and texts set since.
  if (!bound_) {
    bound_ = 1;
    screen_ = D2aObjSimpleInLoopOut2(d2anime_);
    detail_ = D2aObjDisassembleItemPanel(findD2aChild(d2anime_, kDetailPart, 0), true);
    value_ = D2aObjQpPanel(findD2aChild(d2anime_, kValuePart, 0), true);
    arrow_ = D2aObjSimpleLoop2(findD2aChild(d2anime_, kArrowPart, 0));
    resources_ = D2aObjPlayerResource(findD2aChild(d2anime_, D2aObjPlayerResource::kLayoutName, 0));
  }
  return true;
}

void D2aItemDisassembly::execute(float dt) {
  if (!active_ || !d2anime_) return;
  d2anime_->update(dt);
  screen_.update(dt);
  detail_.update(dt);
  value_.update(dt);
  arrow_.update(dt);
  resources_.update(dt);
  // open only raises the delayed flag for the resource panel. Its state 0 starts here, when the
  // host layout's own animation is ending, and the flag is dropped so the start happens once per
  // open.
  if (resources_.isDelayedIn() && D2aObjPlayerResource::isHostInEnding(d2anime_)) {
    resources_.setState(0, false, true);
    resources_.setDelayedIn(false);
  }
}

void D2aItemDisassembly::draw(float) {
  if (active_ && d2anime_) d2anime_->draw();
}

void D2aItemDisassembly::open() {
  active_ = 1;
  screen_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  detail_.setState(0, false, true);
  value_.setState(0, false, true);
  arrow_.setState(0, false, true);
  resources_.setDelayedIn(true);
}

// Leaves active_ set, because execute must go on advancing the out animations until
// isCloseFinished answers true. Detail, value and arrow keep their states until stop.
void D2aItemDisassembly::close() {
  screen_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  resources_.setState(3, false, true);
}

void D2aItemDisassembly::stop() {
  detail_.stop();
  value_.stop();
  arrow_.stop();
  active_ = 0;
}

bool D2aItemDisassembly::isOpenFinished() const {
  // The flag test covers the gap in which the screen has left kIn but the resource panel has not
  // yet entered state 0.
  return !screen_.isState(D2aObjSimpleInLoopOut2::kIn) && !resources_.isState(0) && !resources_.isDelayedIn();
}

bool D2aItemDisassembly::isCloseFinished() const {
  return !screen_.isState(D2aObjSimpleInLoopOut2::kOut) && !resources_.isState(3);
}

void D2aItemDisassembly::setDressDetail(const DressDetail& detail) {
  // A dress goes through the talisman record: rank travels as codeKind and plus as alternate.
  TalismanEntryRecord record;
  record.name = detail.name;
  record.codeKind = detail.rank;
  record.equipped = detail.equipped;
  record.alternate = detail.plus;
  detail_.showTalismanItem(record);
}

void D2aItemDisassembly::setSkillDetail(const SkillDetail& detail) {
  SkillEntryRecord record;
  record.skillId = detail.id;
  record.level = detail.level;
  record.equipped = detail.equipped;
  record.name = detail.name;
  record.detail = detail.description;
  detail_.showSkillItem(record);
}

void D2aItemDisassembly::clearDetail() { detail_.clearItemPanel(); }

void D2aItemDisassembly::setValue(std::int32_t qp) { value_.counter().setQpNeed(qp); }

void D2aItemDisassembly::clearValue() { value_.counter().clearQpNeed(); }

void D2aItemDisassembly::setResources(const PlayerResources& resources) {
  resources_.setAmounts(resources.qp, resources.materials);
}

}  // namespace vask
