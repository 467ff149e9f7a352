/*
 * Runs the layout behind a craft menu, with a looping root, a master's profile and a resource
 * display. query has to return true before open, because it binds the part objects that open sets
 * in motion. From open on, execute and draw work every frame, and close starts the "out"
 * animations whose end isClosed reports.
 */
#include "game/basecamp/views/d2a_item_craft_top.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2aItemCraftTop* d2aItemCraftTopInstance = nullptr;
constexpr std::int32_t kD2aItemCraftTopDepthChannel = 4;

}  // namespace

// At most one screen exists: a second call returns the first and ignores its parent, and a null
// parent never creates one.
D2aItemCraftTop* D2aItemCraftTop::createInstance(ovn::TaskBase* parent) {
  if (!d2aItemCraftTopInstance && parent)
    d2aItemCraftTopInstance = new ("D2aItemCraftTop::instance__") D2aItemCraftTop(parent);
  return d2aItemCraftTopInstance;
}

D2aItemCraftTop* D2aItemCraftTop::getInstance() { return d2aItemCraftTopInstance; }

D2aItemCraftTop::D2aItemCraftTop(ovn::TaskBase* parent) : ovn::TaskBase(parent, "D2aItemCraftTop", 0, 0) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aItemCraftTop::d2anime_", ovn::memory::getHeap(0), kLayoutFile,
                                                     1);
}

D2aItemCraftTop::~D2aItemCraftTop() {
  if (d2aItemCraftTopInstance == this) d2aItemCraftTopInstance = nullptr;
  ovn::memory::destroyTagged(d2anime_);
}

bool D2aItemCraftTop::query() {
  // Without a layout there is nothing to wait for, so the answer is true and the parts stay
  // unbound.
  if (!d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  if (!bound_) {
    bound_ = 1;
    rootLoop_ = D2aObjSimpleLoop2(d2anime_);
    masterPanel_ = D2aObjMasterProfile(findD2aChild(d2anime_, kMasterPart, 0));
    resourcePanel_ = D2aObjPlayerResource(findD2aChild(d2anime_, D2aObjPlayerResource::kLayoutName, 0));
    // Done once, after loading, since the part is looked up by name in the finished tree.
    d2anime_->setObjectPos(kMasterPart, kMasterDepth, kD2aItemCraftTopDepthChannel, 0);
  }
  return true;
}

void D2aItemCraftTop::execute(float dt) {
  if (!visible_ || !d2anime_) return;
  d2anime_->update(dt);
  rootLoop_.update(dt);
  masterPanel_.update(dt);
  resourcePanel_.update(dt);
}

void D2aItemCraftTop::draw(float) {
  if (visible_ && d2anime_) d2anime_->draw();
}

void D2aItemCraftTop::open() {
  visible_ = 1;
  rootLoop_.setState(0, false, true);
  masterPanel_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  resourcePanel_.setState(0, false, true);
}

// The root keeps looping and visible_ stays set, because the two "out" animations need further
// updates and draws.
void D2aItemCraftTop::close() {
  masterPanel_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  resourcePanel_.setState(3, false, true);
}

// Judges by the master's panel alone, not by the resources' "out". It is also true before close,
// when no "out" has started.
bool D2aItemCraftTop::isClosed() const { return !masterPanel_.isState(D2aObjSimpleInLoopOut2::kOut); }

void D2aItemCraftTop::setMaster(std::int32_t gender, const char16_t* name) { masterPanel_.setMasterProfile(gender, name); }

void D2aItemCraftTop::setResources(const PlayerResources& resources) {
  resourcePanel_.setAmounts(resources.qp, resources.materials);
}

}  // namespace vask
