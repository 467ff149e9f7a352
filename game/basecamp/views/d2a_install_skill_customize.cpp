/*
 * Puts a page's requests onto a hero's skill circuit and onto a second small layout that carries a
 * floating icon. Once isLoaded has returned true the parts are bound, and open, close and hide
 * then move the screen through its life; execute and draw return early unless it is both loaded
 * and visible. Most slot and connector calls pass straight to the circuit object, which holds what
 * is shown, while a few fetch one slot's icon and act on it if it exists. The bonus and level
 * queries read the result of the last recomputeCircuit, so that call has to follow each change of
 * the equipment.
 */
#include "game/basecamp/views/d2a_install_skill_customize.h"

#include "engine/app/application.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/save/user_values.h"
#include "game/ui/d2a_obj_circuit.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/install_skills.h"

namespace vask {
namespace {

D2aInstallSkillCustomize* gD2aInstallSkillCustomizeInstance = nullptr;

constexpr const char* kD2aInstallSkillCustomizeName = "m_name_00";
constexpr const char* kD2aInstallSkillCustomizeDetail = "m_detail_00";
// Written to channel 4 of the shadow's position, the one that sets depth.
constexpr float kShadowDepth = 4999.0f;
// The line's "open_connect".
constexpr std::int32_t kConnectorOpening = 0;

// Turns the saved loadout into the form the circuit computes from: each pair's id becomes the
// slot's index and its value the slot's serial.
InstallSlotAssignment toAssignment(const SkillLoadout& equipment) {
  InstallSlotAssignment slots;
  slots.openSlots = equipment.openSlots;
  // Bounded by both counts, since neither array may be read or written past its end; slots without
  // a pair keep their default values.
  for (std::int32_t k = 0; k < kInstallSlotCount && k < SkillLoadout::pairCount(); ++k) {
    slots.slots[k].index = equipment.idAt(k);
    slots.slots[k].serial = equipment.valueAt(k);
  }
  return slots;
}

}  // namespace

D2aInstallSkillCustomize* D2aInstallSkillCustomize::createInstance(ovn::TaskBase* parent) {
  // A screen already marked dead in the task tree is forgotten here, not deleted, so that a page
  // opened again gets a new one at once.
  if (gD2aInstallSkillCustomizeInstance && gD2aInstallSkillCustomizeInstance->isDeadInTree())
    gD2aInstallSkillCustomizeInstance = nullptr;
  // Covers two cases: a living screen is returned as it is, and with none and no parent the result
  // is null.
  if (gD2aInstallSkillCustomizeInstance || !parent) return gD2aInstallSkillCustomizeInstance;
  gD2aInstallSkillCustomizeInstance = new ("D2aInstallSkillCustomize::instance__") D2aInstallSkillCustomize(parent);
  return gD2aInstallSkillCustomizeInstance;
}

// A dying screen is hidden from callers even though its object may still exist.
D2aInstallSkillCustomize* D2aInstallSkillCustomize::getInstance() {
  return gD2aInstallSkillCustomizeInstance && !gD2aInstallSkillCustomizeInstance->isDeadInTree()
             ? gD2aInstallSkillCustomizeInstance
             : nullptr;
}

D2aInstallSkillCustomize::D2aInstallSkillCustomize(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "D2aInstallSkillCustomize", 0, 0) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aInstallSkillCustomize::d2anime_", ovn::memory::getHeap(0),
                                                     kLayoutFile, 1);
  d2aSkillIcon_ = ovn::memory::createTagged<ovn::D2aTask>("D2aInstallSkillCustomize::d2aSkillIcon_",
                                                          ovn::memory::getHeap(0), kIconFile, 1);
  ovn::Application::setModelDrawLimit(true);
}

D2aInstallSkillCustomize::~D2aInstallSkillCustomize() {
  ovn::Application::setModelDrawLimit(false);
  ovn::memory::destroyTagged(d2aSkillIcon_);
  ovn::memory::destroyTagged(d2anime_);
  // A newer screen may have taken the pointer while this one was dying, so only its own entry is
  // cleared.
  if (gD2aInstallSkillCustomizeInstance == this) gD2aInstallSkillCustomizeInstance = nullptr;
}

bool D2aInstallSkillCustomize::isLoaded() {
  // With a layout missing this returns true but leaves loaded_ false: the caller stops waiting,
  // while execute and draw go on doing nothing.
  if (loaded_ || !d2anime_ || !d2aSkillIcon_) return true;
  // Both trees must be complete before onLoaded, which looks up children and sets positions in
  // them.
  if (!isD2aTreeLoaded(d2aSkillIcon_) || !isD2aTreeLoaded(d2anime_)) return false;
  onLoaded();
  loaded_ = true;
  return true;
}

// Assigns new part objects, so states set before this point are lost; open belongs after isLoaded
// has returned true.
void D2aInstallSkillCustomize::onLoaded() {
  rootInOut_ = D2aObjSimpleInOut(d2anime_);
  shadow_ = D2aObjSimpleLoop2(d2anime_->findChild(kShadow, 0));
  infoPanel_ = D2aObjSimpleInLoopOut2(d2anime_->findChild(kInfoPanel, 0));
  skillIcon_ = D2aObjAddSlotButton(d2aSkillIcon_);
  circuit_ = D2aObjInstallSkillCircuit(d2anime_->findChild(kCircuit, 0));
  d2anime_->setObjectPos(kShadow, kShadowDepth, 4, 0);
  // The icon's layout starts out hidden and is made visible by showSkillIcon.
  d2aSkillIcon_->setObjectVisible("_root_", false);
}

void D2aInstallSkillCustomize::execute(float dt) {
  if (!isVisible_ || !loaded_ || !d2anime_) return;
  d2anime_->update(dt);
  // The floating icon is updated even while it is not shown; only draw tests skillIconShown_.
  if (d2aSkillIcon_) d2aSkillIcon_->update(dt);
  rootInOut_.update(dt);
  shadow_.update(dt);
  infoPanel_.update(dt);
  skillIcon_.update(dt);
  circuit_.update(dt);
}

void D2aInstallSkillCustomize::draw(float) {
  if (!isVisible_ || !loaded_ || !d2anime_) return;
  d2anime_->draw();
  if (d2aSkillIcon_ && skillIconShown_) d2aSkillIcon_->draw();
}

// Starts the frame, the shadow and the info panel only. The slots and connectors keep whatever the
// circuit calls have given them.
void D2aInstallSkillCustomize::open() {
  isVisible_ = true;
  rootInOut_.setState(D2aObjSimpleInOut::kIn, false, true);
  shadow_.setState(0, false, true);
  infoPanel_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

// isVisible_ stays true so that the two "out" animations can play. hide is the step after
// isClosed, and calling it sooner cuts them off.
void D2aInstallSkillCustomize::close() {
  rootInOut_.setState(D2aObjSimpleInOut::kOut, false, true);
  infoPanel_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

void D2aInstallSkillCustomize::hide() {
  isVisible_ = false;
  shadow_.stop();
  skillIcon_.stop();
  circuit_.stop();
}

// A null text is shown as an empty one, which clears what the previous skill left in the panel.
void D2aInstallSkillCustomize::setInfoTexts(const char16_t* name, const char16_t* description) {
  ovn::D2aTask* panel = infoPanel_.task();
  if (!panel) return;
  panel->setText(kD2aInstallSkillCustomizeName, name ? name : u"");
  panel->setText(kD2aInstallSkillCustomizeDetail, description ? description : u"");
}

// ------------------------------------------------------------------ circuit

void D2aInstallSkillCustomize::recomputeCircuit(const ItemSlotTable& table, const SkillLoadout& equipment,
                                                std::int32_t heroId) {
  circuit_.computeCircuit(table, toAssignment(equipment), heroId);
}

// Slots run from 0 to 7, and any other number gives 0 without touching the circuit data.
// effectiveLevel follows the same rule.
std::int32_t D2aInstallSkillCustomize::slotBonusPercent(std::int32_t slot) const {
  return slot < 0 || slot > 7 ? 0 : slotChainRatePercent(circuit_.circuit(), slot);
}

std::int32_t D2aInstallSkillCustomize::effectiveLevel(std::int32_t slot) const {
  return slot < 0 || slot > 7 ? 0 : installSkillEffectiveLevel(circuit_.circuit(), slot);
}

// Puts the skill in the slot without the equip animation; setSlotSkill is the call that plays it.
void D2aInstallSkillCustomize::showSlotSkill(std::int32_t slot, std::int32_t group, std::int32_t item) {
  circuit_.showSlotSkill(slot, group, item, false);
}

void D2aInstallSkillCustomize::setSlotSkill(std::int32_t slot, std::int32_t group, std::int32_t item) {
  circuit_.playSkillEquip(slot, group, item);
}

// Changes the slot's icon alone. The computed circuit is untouched, so bonuses and levels still
// answer for the real equipment.
void D2aInstallSkillCustomize::previewSkill(std::int32_t slot, std::int32_t group, std::int32_t item) {
  if (D2aObjCircuitSlotIcon* icon = slotIcon(slot)) icon->setCatching(group, item);
}

void D2aInstallSkillCustomize::showSlotEmpty(std::int32_t slot) { circuit_.showSlotOpen(slot); }
void D2aInstallSkillCustomize::showSlotLocked(std::int32_t slot) { circuit_.showSlotLocked(slot); }
void D2aInstallSkillCustomize::setSlotPicked(std::int32_t slot) { circuit_.holdSlotIcon(slot); }
// Does the same as clearGroupMark: both deactivate the slot, so restoring a slot also takes away
// its group mark.
void D2aInstallSkillCustomize::restoreSlot(std::int32_t slot) { circuit_.deactivateSlot(slot); }
void D2aInstallSkillCustomize::playSlotRemoved(std::int32_t slot) { circuit_.playSkillRemove(slot); }
void D2aInstallSkillCustomize::playSlotUnlock(std::int32_t slot) { circuit_.playSlotOpening(slot); }
// Takes no slot: it answers for the circuit as a whole, as isConnectorUnlockPlaying does for the
// connectors.
bool D2aInstallSkillCustomize::isSlotUnlockPlaying() const { return circuit_.isSlotOpening(); }
void D2aInstallSkillCustomize::showConnectorOpen(std::int32_t connector) { circuit_.showConnectionPassive(connector); }
void D2aInstallSkillCustomize::showConnectorLocked(std::int32_t connector) { circuit_.showConnectionLocked(connector); }

void D2aInstallSkillCustomize::playConnectorUnlock(std::int32_t connector) {
  // The circuit gives null when it has no such line, and the call then does nothing.
  if (D2aObjCircuitConnect* line = circuit_.connect(connector)) line->setState(kConnectorOpening, false, true);
}

bool D2aInstallSkillCustomize::isConnectorUnlockPlaying() const { return circuit_.isConnectionOpening(); }

void D2aInstallSkillCustomize::joinConnector(std::int32_t connector, std::int32_t group) {
  circuit_.lightConnection(connector, group, true);
}

void D2aInstallSkillCustomize::disjoinConnector(std::int32_t connector) { circuit_.dimConnection(connector, true); }
bool D2aInstallSkillCustomize::isConnectorJoined(std::int32_t connector) const {
  return circuit_.isConnectionLit(connector);
}

void D2aInstallSkillCustomize::setCursorOn(std::int32_t slot) {
  if (D2aObjCircuitSlotIcon* icon = slotIcon(slot)) icon->showCursor();
}

void D2aInstallSkillCustomize::setCursorOff(std::int32_t slot, bool stop) {
  if (D2aObjCircuitSlotIcon* icon = slotIcon(slot)) icon->hideCursor(stop);
}

bool D2aInstallSkillCustomize::isCursorOn(std::int32_t slot) const {
  // The circuit's slotIcon is called on a non-const object, hence the cast; the icon is only read
  // here.
  const D2aObjCircuitSlotIcon* icon = const_cast<D2aObjInstallSkillCircuit&>(circuit_).slotIcon(slot);
  return icon && icon->isCursorPlaying();
}

void D2aInstallSkillCustomize::showGroupMark(std::int32_t slot, std::int32_t group) { circuit_.activateSlot(slot, group); }
void D2aInstallSkillCustomize::clearGroupMark(std::int32_t slot) { circuit_.deactivateSlot(slot); }

// The choice rests on the flash: while it is active only its colour changes, otherwise the slot is
// activated anew with the group.
void D2aInstallSkillCustomize::setGroupMark(std::int32_t slot, std::int32_t group) {
  if (isGroupMarkShown(slot)) {
    circuit_.setSlotGroupColour(slot, group);
  } else {
    circuit_.activateSlot(slot, group);
  }
}

// A slot without a flash counts as not shown, which sends setGroupMark down its activating branch.
bool D2aInstallSkillCustomize::isGroupMarkShown(std::int32_t slot) {
  const D2aObjActiveToPassive* flash = circuit_.mainFlash(slot);
  return flash && flash->isActive();
}

void D2aInstallSkillCustomize::showSlotBonus(std::int32_t slot, std::int32_t percent) {
  if (D2aObjCircuitSlotIcon* icon = slotIcon(slot)) icon->showBoost(percent, true);
}

void D2aInstallSkillCustomize::hideSlotBonus(std::int32_t slot) {
  if (D2aObjCircuitSlotIcon* icon = slotIcon(slot)) icon->hideBoost(true);
}

void D2aInstallSkillCustomize::setSlotLabel(std::int32_t slot, const char16_t* text) {
  if (D2aObjCircuitSlotIcon* icon = slotIcon(slot)) icon->showDetail(text ? text : u"", true);
}

void D2aInstallSkillCustomize::hideSlotLabel(std::int32_t slot) {
  if (D2aObjCircuitSlotIcon* icon = slotIcon(slot)) icon->hideDetail(true);
}

void D2aInstallSkillCustomize::showSlotKeyCaption(std::int32_t slot, std::int32_t keyCode, const char16_t* text) {
  circuit_.showKeyMark(slot, keyCode, text);
}

void D2aInstallSkillCustomize::hideSlotKeyCaption(std::int32_t slot) { circuit_.hideKeyMark(slot); }

// True while any slot is opening, any connection is opening or any slot is activating. Cursor,
// label and bonus animations do not count.
bool D2aInstallSkillCustomize::isCircuitBusy() const {
  return circuit_.isSlotOpening() || circuit_.isConnectionOpening() || circuit_.isAnySlotActivating();
}

// ------------------------------------------------------------------ floating icon

void D2aInstallSkillCustomize::placeSkillIcon(std::int32_t slot) {
  // An invalid slot leaves the icon at its last position instead of moving it to the origin.
  if (!d2aSkillIcon_ || slot < 0 || slot > 7) return;
  // The circuit fills five floats, of which only the first two, the screen x and y, are used; the
  // array must keep its full size.
  float at[5] = {};
  circuit_.getIconAttachTransform(slot, at);
  d2aSkillIcon_->setObjectPos("_root_", at[0], 0, 0);
  d2aSkillIcon_->setObjectPos("_root_", at[1], 1, 0);
}

void D2aInstallSkillCustomize::slotPosition(std::int32_t slot, float out[2]) const {
  // Zeroed first, so a slot such as 8 skips the lookup and yields (0, 0).
  float at[5] = {};
  if (slot >= 0 && slot <= 7) circuit_.getIconAttachTransform(slot, at);
  out[0] = at[0];
  out[1] = at[1];
}

// The icon is placed and dressed before it becomes visible, so it does not appear at the old slot
// or with the old skill. Moving it afterwards needs only placeSkillIcon.
void D2aInstallSkillCustomize::showSkillIcon(std::int32_t slot, std::int32_t group, std::int32_t item) {
  placeSkillIcon(slot);
  skillIcon_.setGroupColour(group);
  skillIcon_.setSkillIcon(item);
  if (d2aSkillIcon_) d2aSkillIcon_->setObjectVisible("_root_", true);
  skillIcon_.setState(3, false, true);
  skillIconShown_ = true;
}

// Undoes both halves of showSkillIcon, the root's visibility and the flag that draw tests. The
// icon's position and skill stay as they were.
void D2aInstallSkillCustomize::hideSkillIcon() {
  if (d2aSkillIcon_) d2aSkillIcon_->setObjectVisible("_root_", false);
  skillIconShown_ = false;
}

}  // namespace vask
