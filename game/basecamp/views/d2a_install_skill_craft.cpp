/*
 * Holds a single screen task that drives one 2D layout through a set of part objects, each bound
 * to a piece of the layout tree. The order of calls matters: createInstance, then query until it
 * returns true, then the setters and show, and at the end hide, isClosed and deactivate. query
 * binds the parts by assigning new objects, so anything set on them earlier is replaced. The
 * active_ flag gates execute and draw, and it stays set through hide so that the "out" animations
 * can still advance.
 */
#include "game/basecamp/views/d2a_install_skill_craft.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2aInstallSkillCraft* d2aInstallSkillCraftInstance = nullptr;

}  // namespace

// Returns the existing screen whatever parent is given. With no screen and a null parent it
// returns null.
D2aInstallSkillCraft* D2aInstallSkillCraft::createInstance(ovn::TaskBase* parent) {
  if (!d2aInstallSkillCraftInstance && parent)
    d2aInstallSkillCraftInstance = new ("D2aInstallSkillCraft::instance__") D2aInstallSkillCraft(parent);
  return d2aInstallSkillCraftInstance;
}

D2aInstallSkillCraft* D2aInstallSkillCraft::getInstance() { return d2aInstallSkillCraftInstance; }

D2aInstallSkillCraft::D2aInstallSkillCraft(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "D2aInstallSkillCraft", 0, 0) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aInstallSkillCraft::d2anime_", ovn::memory::getHeap(0),
                                                     kLayoutFile, 1);
}

D2aInstallSkillCraft::~D2aInstallSkillCraft() {
  // Cleared only when it still points here, so that getInstance returns null once the screen is
  // gone.
  if (d2aInstallSkillCraftInstance == this) d2aInstallSkillCraftInstance = nullptr;
  ovn::memory::destroyTagged(d2anime_);
}

bool D2aInstallSkillCraft::query() {
  // A missing layout counts as ready, so a caller waiting on query is not held up for good.
  if (!d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  // query may be called again after it has succeeded; bound_ keeps later calls from rebinding the
  // parts and losing their states.
  if (!bound_) {
    bound_ = 1;
    root_ = D2aObjSimpleInLoopOut2(d2anime_);
    resources_ = D2aObjPlayerResource(findD2aChild(d2anime_, D2aObjPlayerResource::kLayoutName, 0));
    ovn::D2aTask* materials = findD2aChild(d2anime_, kMaterialPart, 0);
    materialPanel_ = D2aObjCraftMaterialPanel(materials, true);
    // The date part sits in the material panel, or beside it.
    ovn::D2aTask* date = findD2aChild(materials, kDatePart, 0);
    datePart_ = D2aObjSimpleLoop2(date ? date : findD2aChild(d2anime_, kDatePart, 0));
    resultPanel_ = D2aCraftSkillResult(findD2aChild(d2anime_, D2aCraftSkillResult::kLayoutName, 0), true);
    arrow_ = D2aObjSimpleInLoopOut2(findD2aChild(d2anime_, kArrowPart, 0));
  }
  return true;
}

// The layout is updated first and its parts after it, all with the same dt. While active_ is 0
// nothing advances, so no animation can finish and the state tests keep their answers.
void D2aInstallSkillCraft::execute(float dt) {
  if (!active_ || !d2anime_) return;
  d2anime_->update(dt);
  root_.update(dt);
  resources_.update(dt);
  materialPanel_.update(dt);
  datePart_.update(dt);
  resultPanel_.update(dt);
  arrow_.update(dt);
  // show only marks the resources as delayed. Their "in" (state 0) starts here, on the first
  // update that finds the layout's own "in" ending, and clearing the mark makes this happen once
  // per show.
  if (resources_.isDelayedIn() && D2aObjPlayerResource::isHostInEnding(d2anime_)) {
    resources_.setState(0, false, true);
    resources_.setDelayedIn(false);
  }
}

void D2aInstallSkillCraft::draw(float) {
  if (active_ && d2anime_) d2anime_->draw();
}

void D2aInstallSkillCraft::show() {
  active_ = 1;
  root_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  materialPanel_.setState(0, false, true);
  datePart_.setState(0, false, true);
  resultPanel_.setState(0, false, true);
  arrow_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  resources_.setDelayedIn(true);
}

// Only the root, the resources and the arrow get an "out" here. The material, date and result
// parts keep their states until deactivate stops them.
void D2aInstallSkillCraft::hide() {
  root_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  resources_.setState(3, false, true);
  arrow_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

// To be called once isClosed is true: with active_ at 0 a running "out" freezes and is no longer
// drawn.
void D2aInstallSkillCraft::deactivate() {
  active_ = 0;
  materialPanel_.stop();
  datePart_.stop();
  resultPanel_.stop();
}

// The delayed mark is tested as well as state 0, because between show and the late start the
// resources are not yet in their "in" and would otherwise pass as finished.
bool D2aInstallSkillCraft::isOpened() const {
  return !root_.isState(D2aObjSimpleInLoopOut2::kIn) && !resources_.isState(0) && !resources_.isDelayedIn() &&
         !arrow_.isState(D2aObjSimpleInLoopOut2::kIn);
}

// Tells only that no "out" is running. It is therefore also true before hide is called, and has
// meaning only after it.
bool D2aInstallSkillCraft::isClosed() const {
  return !root_.isState(D2aObjSimpleInLoopOut2::kOut) && !resources_.isState(3) &&
         !arrow_.isState(D2aObjSimpleInLoopOut2::kOut);
}

void D2aInstallSkillCraft::setResources(const PlayerResources& resources) {
  resources_.setAmounts(resources.qp, resources.materials);
}

void D2aInstallSkillCraft::setMaterials(const InstallSkillCraftMaterials& materials) {
  CraftInfoRecord info;
  // The held QP is unsigned but the record's field is signed, so larger amounts stop at the signed
  // maximum: 3000000000 becomes 2147483647 instead of turning negative.
  info.qpHeld = materials.qp > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(materials.qp);
  info.qpNeeded = materials.price;
  // Must match the length of the materials array, as rows is a bare pointer into the caller's
  // struct.
  info.rowCount = 2;
  info.rows = materials.materials;
  materialPanel_.setCraftInfo(info);
}

void D2aInstallSkillCraft::setLockedMaterials(std::uint32_t qp) {
  materialPanel_.clearCraftInfo(qp > 0x7fffffffu ? 0x7fffffff : static_cast<std::int32_t>(qp));
}

// The record borrows the text pointers of result, so result must stay alive and unchanged during
// the call. The skill is set before the state that shows it as craftable (0) or disabled (1).
void D2aInstallSkillCraft::setResult(const InstallSkillCraftResult& result) {
  SkillEntryRecord record;
  record.skillId = result.itemId;
  record.level = result.level;
  record.name = result.name.c_str();
  record.detail = result.description.c_str();
  resultPanel_.setSkill(record);
  resultPanel_.setState(result.selectable ? 0 : 1, false, true);
}

void D2aInstallSkillCraft::clearResult() { resultPanel_.clearSkillEntry(); }

void D2aInstallSkillCraft::setCraftDate(const SaveDate& date) {
  ovn::D2aTask* part = datePart_.task();
  if (!part) return;
  ovn::SimpleStringWide text;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Year 0 stands for no date. The text then stays empty, as it does without a text database, and
  // the part is blanked below rather than left with an earlier recipe's date.
  if (date.year != 0 && texts) {
    // Only the first six bytes are filled, two for each field with the year in front; the rest
    // stay zero.
    std::uint8_t stamp[16] = {};
    std::memcpy(stamp, &date.year, 2);
    std::memcpy(stamp + 2, &date.day, 2);
    std::memcpy(stamp + 4, &date.month, 2);
    texts->replaceDatePlaceholders(stamp, text);
  }
  static const char16_t kEmpty[] = {0};
  part->setTextByHash(ovn::crc32String("m_date_00"), text.empty() ? kEmpty : text.c_str());
}

}  // namespace vask
