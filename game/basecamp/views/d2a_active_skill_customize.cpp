/*
 * Runs the active skill customize screen as a task that owns one layout with a detail panel and a
 * set panel. setTask creates it, and isLoaded must then be polled: the first poll that finds the
 * layout ready binds the panels. Updating and drawing need both that binding and show. hide only
 * starts the closing animation, and deactivate ends the activity. The remaining setters pass
 * texts, icons and looks on to the two panels.
 */
#include "game/basecamp/views/d2a_active_skill_customize.h"

#include "engine/core/tagged_object.h"

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2aActiveSkillCustomize* gInstance = nullptr;

constexpr const char* kD2aActiveSkillCustomizeSetTitle = "m_name_00";
constexpr const char* kStarGroup = "askill_g_star_00";

}  // namespace

D2aActiveSkillCustomize* D2aActiveSkillCustomize::setTask(ovn::TaskBase* parent) {
  // A screen whose page was left dies with it a little later: the next page
  // gets a screen of its own.
  if (gInstance && gInstance->isDeadInTree()) gInstance = nullptr;
  // With a live screen the parent is ignored and that screen is returned; without one, a null
  // parent gives null.
  if (gInstance || !parent) return gInstance;
  gInstance = new ("D2aActiveSkillCustomize::setTask") D2aActiveSkillCustomize(parent);
  return gInstance;
}

D2aActiveSkillCustomize* D2aActiveSkillCustomize::getInstance() {
  return gInstance && !gInstance->isDeadInTree() ? gInstance : nullptr;
}

D2aActiveSkillCustomize::D2aActiveSkillCustomize(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "D2aActiveSkillCustomize", 0, 0) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aActiveSkillCustomize::d2anime_", ovn::memory::getHeap(0),
                                                     kLayoutFile, 1);
}

D2aActiveSkillCustomize::~D2aActiveSkillCustomize() {
  ovn::memory::destroyTagged(d2anime_);
  d2anime_ = nullptr;
  // A dead screen may be destroyed after setTask has stored its successor, so only the current
  // instance clears the pointer.
  if (gInstance == this) gInstance = nullptr;
}

bool D2aActiveSkillCustomize::isLoaded() {
  // Without a layout task this reports true, so a caller waiting for the load does not wait
  // forever; loaded_ stays false and update and draw remain idle.
  if (loaded_ || !d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  onLoaded();
  loaded_ = true;
  return true;
}

// Runs once, from isLoaded, because the child panels are looked up in the finished layout tree.
void D2aActiveSkillCustomize::onLoaded() {
  root_ = D2aObjSimpleInLoopOut2(d2anime_);
  detailPanel_ = D2aObjActiveSkillDetail(d2anime_->findChild(kDetailPanel, 0));
  setPanel_ = D2aObjActiveSkillSetList(d2anime_->findChild(kSetPanel, 0));
  d2anime_->setObjectVisible(kListPlaceholder, false);
}

void D2aActiveSkillCustomize::update(float dt) {
  if (!active_ || !loaded_ || !d2anime_) return;
  d2anime_->update(dt);
  root_.update(dt);
  detailPanel_.update(dt);
  setPanel_.update(dt);
}

void D2aActiveSkillCustomize::draw(float) {
  if (!active_ || !loaded_ || !d2anime_) return;
  d2anime_->draw();
}

void D2aActiveSkillCustomize::show() {
  active_ = true;
  root_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  detailPanel_.setState(0, false, true);
  setPanel_.setState(0, false, true);
}

// active_ stays true here so that update and draw keep playing the closing animation; deactivate
// turns them off afterwards.
void D2aActiveSkillCustomize::hide() { root_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

void D2aActiveSkillCustomize::deactivate() {
  detailPanel_.stop();
  setPanel_.stop();
  active_ = false;
}

void D2aActiveSkillCustomize::setHero(std::int32_t hero) {
  setPanel_.setAllIconTextures(hero);
  detailPanel_.setIconTexture(hero);
}

void D2aActiveSkillCustomize::setDetail(const ActiveSkillDetail& detail) {
  detailPanel_.setName(detail.name.empty() ? u"" : detail.name.c_str());
  detailPanel_.setDetail(detail.description.empty() ? u"" : detail.description.c_str());
  detailPanel_.setIconKind(detail.skillId);
  detailPanel_.setStarCount(detail.rank);
  // clearDetail hides both parameter rows, so they are switched on again before their values are
  // set: row 0 shows the power, row 1 the cool down.
  detailPanel_.setParamDisplay(0, true);
  detailPanel_.setParamDisplay(1, true);
  detailPanel_.setParamValue(0, detail.power);
  detailPanel_.setParamValue(1, detail.coolDown);
}

// The captions set by setParamCaption are not touched, only the rows' display is turned off.
void D2aActiveSkillCustomize::clearDetail() {
  detailPanel_.setName(u"");
  detailPanel_.setDetail(u"");
  detailPanel_.clearIcon();
  detailPanel_.setStarCount(0);
  detailPanel_.setParamDisplay(0, false);
  detailPanel_.setParamDisplay(1, false);
}

// Index 0 or 1 picks the parameter row and others are ignored. The one look value selects both the
// row's state and its kind icon.
void D2aActiveSkillCustomize::setParamCaption(std::int32_t index, std::int32_t look, const char16_t* text) {
  if (index != 0 && index != 1) return;
  detailPanel_.setParamState(index, look);
  detailPanel_.setParamTitle(index, text ? text : u"");
  detailPanel_.setParamKindIcon(index, look);
}

// The choice is recorded even when the panel has no task to apply it to.
void D2aActiveSkillCustomize::setStarsVisible(bool visible) {
  starsVisible_ = visible;
  if (ovn::D2aTask* panel = detailPanel_.task()) panel->setObjectVisible(kStarGroup, visible);
}

void D2aActiveSkillCustomize::setSetTitle(const char16_t* text) {
  if (ovn::D2aTask* panel = setPanel_.task()) panel->setText(kD2aActiveSkillCustomizeSetTitle, text ? text : u"");
}

void D2aActiveSkillCustomize::setSlotLook(std::int32_t slot, std::int32_t look) {
  if (slot < 0 || slot >= kSlots) return;
  setPanel_.setSlotState(slot, look);
}

void D2aActiveSkillCustomize::setSlotSkill(std::int32_t slot, const char16_t* name, std::int32_t hero,
                                           std::int32_t skill) {
  if (slot < 0 || slot >= kSlots) return;
  setPanel_.setSlotName(slot, name ? name : u"");
  setPanel_.setSlotIconKind(slot, skill);
  setPanel_.setClassIconSkill(slot, hero, skill, true);
  // Undoes the icon hiding of setSlotHidden, which may have been the slot's previous content.
  setPanel_.setSlotIconDisplay(slot, true);
}

void D2aActiveSkillCustomize::setSlotHidden(std::int32_t slot, const char16_t* text) {
  if (slot < 0 || slot >= kSlots) return;
  setPanel_.setSlotName(slot, text ? text : u"");
  setPanel_.setSlotIconDisplay(slot, false);
  setPanel_.setClassIconEnabled(slot, false, true);
}

// A slot is busy only while its button is in the press down or press up state. One outside the
// panel's own count reads as idle, so waiting on it ends at once.
bool D2aActiveSkillCustomize::isSlotIdle(std::int32_t slot) const {
  if (slot < 0 || slot >= setPanel_.getSlotCount()) return true;
  return !setPanel_.isSlotState(slot, D2aObjActiveSkillSetButton::kPressDown) &&
         !setPanel_.isSlotState(slot, D2aObjActiveSkillSetButton::kPressUp);
}

void D2aActiveSkillCustomize::setSlotMark(std::int32_t slot, std::int32_t mark) {
  if (slot < 0) return;
  setPanel_.setKeyState(slot, mark);
}

}  // namespace vask
