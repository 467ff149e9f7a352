/*
 * Shows a hero's own skills beside the install skills equipped, split between a popup that holds
 * the logic and a task that holds the layout. The window looks the screen up on each use and
 * forwards its open, close and closed steps as show, playOut and hiding. setup computes the effect
 * set first, then fills the status panel, the hero rows and the slot rows from it. The screen has
 * to be loaded before it is filled, since loading binds the row objects that receive the data.
 */
#include "game/basecamp/views/install_skill_detail_window.h"

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/database/hero_db.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_detail_rows.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/install_skill_data.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

D2aInstallSkillDetail* gInstallSkillDetailWindowInstance = nullptr;

constexpr const char* kStatus = "com_p_detail_status_00";
constexpr const char* kSkillRow = "list_g_item_detail_iskill_00";
constexpr const char* kHeroSkillRow = "list_g_skill_00";
constexpr std::int32_t kInstallSkillDetailWindowSoundSelect = 6;
constexpr std::int32_t kInstallSkillDetailWindowSoundCancel = 7;
constexpr std::int32_t kTraits = 8;

D2aInstallSkillDetail* installSkillDetailWindowScreen() { return D2aInstallSkillDetail::getInstance(); }

const char16_t* installSkillDetailWindowChars(const ovn::SimpleStringWide& text) {
  // Otherwise the pointer reaches into text, so text has to outlive its use.
  return text.empty() ? u"" : text.c_str();
}

void installSkillDetailWindowTextOf(std::uint32_t id, ovn::SimpleStringWide& out) {
  // Emptied first, so that id 0 or an absent text database leaves an empty string and not the
  // caller's previous text.
  out = ovn::SimpleStringWide();
  if (id == 0) return;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
}

void keyText(const char* key, ovn::SimpleStringWide& out) {
  installSkillDetailWindowTextOf(ovn::crc32String(key), out);
}

// The languages whose rows show both effects on one line.
bool installSkillDetailWindowJoinsEffects(std::int32_t language) {
  // Both ends of the range count: 1, 13, 14 and 15 join, while 12 and 16 do not.
  return language == 1 || (language >= 13 && language <= 15);
}

}  // namespace

// ------------------------------------------------------------------ screen

struct D2aInstallSkillDetail::Parts {
  D2aObjHeroCaption statusPanel;
  D2aObjInstallSkillListItem skillRows[kRows];
  D2aObjSkillRow heroSkillRows[kRows];
};

D2aInstallSkillDetail* D2aInstallSkillDetail::createInstance(ovn::TaskBase* parent) {
  // A view already dead in the tree may still await its destructor. Forgetting it here allows a
  // new one to be made at once, and getInstance hides it in the same way.
  if (gInstallSkillDetailWindowInstance && gInstallSkillDetailWindowInstance->isDeadInTree())
    gInstallSkillDetailWindowInstance = nullptr;
  if (gInstallSkillDetailWindowInstance || !parent) return gInstallSkillDetailWindowInstance;
  gInstallSkillDetailWindowInstance = new ("D2aInstallSkillDetail::instance__") D2aInstallSkillDetail(parent);
  return gInstallSkillDetailWindowInstance;
}

D2aInstallSkillDetail* D2aInstallSkillDetail::getInstance() {
  return gInstallSkillDetailWindowInstance && !gInstallSkillDetailWindowInstance->isDeadInTree()
             ? gInstallSkillDetailWindowInstance
             : nullptr;
}

D2aInstallSkillDetail::D2aInstallSkillDetail(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "D2aInstallSkillDetail", 0, 0) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aInstallSkillDetail::d2anime_", ovn::memory::getHeap(0),
                                                     kLayoutFile, 1);
  parts_ = ovn::memory::createTagged<Parts>("D2aInstallSkillDetail::parts_", ovn::memory::getHeap(0));
}

D2aInstallSkillDetail::~D2aInstallSkillDetail() {
  // The parts were bound to children of the layout, so they go before it.
  ovn::memory::destroyTagged(parts_);
  ovn::memory::destroyTagged(d2anime_);
  // The comparison matters when a dead view is destroyed after its successor was created: the
  // successor's pointer must stay.
  if (gInstallSkillDetailWindowInstance == this) gInstallSkillDetailWindowInstance = nullptr;
}

bool D2aInstallSkillDetail::isLoaded() {
  // With no layout or no parts there is nothing to wait for, so the answer is true, but loaded_
  // stays false and keeps execute and draw idle.
  if (loaded_ || !d2anime_ || !parts_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  onLoaded();
  loaded_ = true;
  return true;
}

void D2aInstallSkillDetail::onLoaded() {
  setD2aTreeLayer(d2anime_, kLayer);
  // One above the base depth, where the window gives its popup base two above the same value.
  setD2aTreeDepth(d2anime_, getUiDepth(6) + 1.0f);
  rootInLoopOut_ = D2aObjSimpleInLoopOut2(d2anime_);
  parts_->statusPanel = D2aObjHeroCaption(findD2aChild(d2anime_, kStatus, 0), true);
  for (std::int32_t i = 0; i < kRows; ++i) {
    parts_->skillRows[i] = D2aObjInstallSkillListItem(findD2aChild(d2anime_, kSkillRow, i));
    parts_->heroSkillRows[i] = D2aObjSkillRow(findD2aChild(d2anime_, kHeroSkillRow, i));
  }
  ovn::SimpleStringWide text;
  keyText("SYS_MENU_2-1-1-4_preview_title_1", text);
  d2anime_->setText("m_caption_skill_00", installSkillDetailWindowChars(text));
  keyText("SYS_COMMON_index_eq_is", text);
  d2anime_->setText("m_caption_equip_00", installSkillDetailWindowChars(text));
  keyText("SYS_MENU_2-1-1-4_preview_title_2", text);
  d2anime_->setText("m_caption_bonus_00", installSkillDetailWindowChars(text));
}

void D2aInstallSkillDetail::execute(float dt) {
  if (!isVisible_ || !loaded_ || !d2anime_ || !parts_) return;
  d2anime_->update(dt);
  rootInLoopOut_.update(dt);
  for (D2aObjInstallSkillListItem& row : parts_->skillRows) row.update(dt);
  for (D2aObjSkillRow& row : parts_->heroSkillRows) row.update(dt);
}

void D2aInstallSkillDetail::draw(float) {
  if (!isVisible_ || !loaded_ || !d2anime_) return;
  d2anime_->draw();
}

void D2aInstallSkillDetail::show() {
  // Visibility alone draws nothing until loaded_ is set. The kIn state should be set after
  // loading, because onLoaded assigns rootInLoopOut_ anew.
  isVisible_ = true;
  rootInLoopOut_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

// isVisible_ stays true so that the out animation is still updated and drawn; the window hides the
// view in onClosed.
void D2aInstallSkillDetail::playOut() { rootInLoopOut_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

void D2aInstallSkillDetail::resetRows() {
  if (!parts_) return;
  for (std::int32_t i = 0; i < kRows; ++i) {
    parts_->skillRows[i].clearInstallSkillItem();
    parts_->heroSkillRows[i].clearSkillRow();
    // -1 marks a row that was never filled, as distinct from skill id 0, which setup writes for a
    // slot holding no skill.
    rowSkill_[i] = -1;
    rowLevel_[i] = 0;
    heroMarked_[i] = false;
    heroShown_[i] = false;
  }
}

void D2aInstallSkillDetail::setStatus(const char16_t* name, const char16_t* classText, std::int32_t bondLevel) {
  HeroCaptionRecord record;
  record.name = name;
  record.classText = classText;
  record.bondLevel = bondLevel;
  if (parts_) parts_->statusPanel.show(record);
}

void D2aInstallSkillDetail::setHeroSkill(std::int32_t index, const SkillRowRecord& record) {
  if (index < 0 || index >= kRows || !parts_) return;
  parts_->heroSkillRows[index].setSkillRow(record);
  // The two flags only mirror what the widget was given; resetRows takes both back.
  heroMarked_[index] = record.bonus != 0;
  heroShown_[index] = true;
}

void D2aInstallSkillDetail::setSkillRow(std::int32_t index, const InstallSkillItemRecord& record, bool joinEffects) {
  if (index < 0 || index >= kRows || !parts_) return;
  parts_->skillRows[index].setInstallSkillItem(record, false, joinEffects);
  rowSkill_[index] = record.skillId;
  rowLevel_[index] = record.level;
}

// ------------------------------------------------------------------ window

InstallSkillDetailWindow::InstallSkillDetailWindow(std::int32_t pageId)
    : MenuPopupBase(pageId, kFilterStrength, getUiDepth(6) + 2.0f) {
  effects_.clear();
}

void InstallSkillDetailWindow::onOpen() {
  setKeyHelp();
  if (D2aInstallSkillDetail* view = installSkillDetailWindowScreen()) view->show();
}

void InstallSkillDetailWindow::close() {
  MenuPopupBase::close();
  if (D2aInstallSkillDetail* view = installSkillDetailWindowScreen()) view->playOut();
}

void InstallSkillDetailWindow::onClosed() {
  MenuPopupBase::onClosed();
  if (D2aInstallSkillDetail* view = installSkillDetailWindowScreen()) view->setVisible(false);
}

bool InstallSkillDetailWindow::isOpenDone() {
  const D2aInstallSkillDetail* view = installSkillDetailWindowScreen();
  // Without a screen no animation can end, so the popup is told at once that it is done.
  // isCloseDone follows the same rule.
  return !view || view->isInDone();
}

bool InstallSkillDetailWindow::isCloseDone() {
  const D2aInstallSkillDetail* view = installSkillDetailWindowScreen();
  return !view || view->isOutDone();
}

void InstallSkillDetailWindow::setKeyHelp() {
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setKeyHelpByKind(kKeyHelpKind);
}

// Call it again whenever the hero or the equipment changes: nothing here is refreshed by itself.
// The setup's table and equipment are read during the call and their pointers are not kept by the
// window.
void InstallSkillDetailWindow::setup(const DetailSetup& setup) {
  D2aInstallSkillDetail* view = installSkillDetailWindowScreen();
  if (!view) return;
  // Later steps skip some rows and may return early, so the previous hero's rows have to be
  // cleared up front.
  view->resetRows();
  if (setup.table && setup.equipment) {
    InstallSlotAssignment slots;
    slots.openSlots = setup.equipment->openSlots;
    for (std::int32_t k = 0; k < kInstallSlotCount; ++k) {
      // Each slot takes the pair of id and value stored at the same position k of the loadout.
      slots.slots[k].index = setup.equipment->idAt(k);
      slots.slots[k].serial = setup.equipment->valueAt(k);
    }
    effects_.buildFromInventory(*setup.table, slots, setup.heroId);
  } else {
    effects_.clear();
  }
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const HeroDB* heroes = HeroDB::getInstance();
  // The status panel needs neither table nor equipment, so it is filled before the check that ends
  // setup without them.
  if (texts && heroes) {
    ovn::SimpleStringWide name;
    ovn::SimpleStringWide classText;
    texts->getCharaNameLong(setup.heroId, name);
    texts->getClassName(heroTextRecordInt(setup.heroId), classText);
    view->setStatus(installSkillDetailWindowChars(name), installSkillDetailWindowChars(classText), setup.bondLevel);
  }
  if (!texts || !setup.table || !setup.equipment) return;
  const InstallSkillData& data = installSkillData();
  for (std::int32_t k = 0; k < kTraits; ++k) {
    // Without the hero database each trait reads as 0 and the hero rows all stay cleared.
    const std::int32_t trait = heroes ? heroes->getTrait(setup.heroId, k) : 0;
    // The row index is k itself, so a gap stays a gap: with traits at 0 and 2 only, rows 0 and 2
    // are filled and row 1 stays empty.
    if (trait == 0) continue;
    ovn::SimpleStringWide title;
    ovn::SimpleStringWide param;
    texts->getEncyclopediaTitle(setup.heroId, k, title);
    texts->getHeroParamText(heroProfileParam(setup.heroId, k), param);
    // Strengthened: an equipped skill takes this trait's level bonus.
    bool strengthened = false;
    for (const InstallSkillSet::Slot& slot : effects_.slots) {
      for (std::int32_t j = 0; j < 2 && slot.itemId != 0; ++j) {
        // Bonus and condition are compared at the same j. A skill with bonuses {0, 1} marks this
        // trait only if its condition 1 equals it; a match on condition 0 alone does not count.
        if (slot.bonus[j] != 0 && data.getCondition(slot.itemId, j) == trait) strengthened = true;
      }
    }
    SkillRowRecord record;
    record.name = installSkillDetailWindowChars(title);
    record.rank = installSkillDetailWindowChars(param);
    record.bonus = strengthened ? 1 : 0;
    view->setHeroSkill(k, record);
  }
  const bool join = installSkillDetailWindowJoinsEffects(ovn::getLanguageIndex());
  std::int32_t row = 0;
  for (std::int32_t slot = 0; slot < kInstallSlotCount; ++slot) {
    const InstallSkillSet::Slot& held = effects_.slots[slot];
    // A negative id takes no row and row does not advance, so the list closes up: if slot 1 of
    // slots 0 to 2 is negative, slot 2 lands in row 1. Id 0 still takes a row, with level 0 and no
    // texts.
    if (held.itemId < 0) continue;
    InstallSkillItemRecord record;
    record.skillId = held.itemId;
    const bool applies = held.bonus[0] != 0 || held.bonus[1] != 0;
    // One level is added however many bonuses apply: level 3 shows as 4 with bonuses {1, 0} and
    // also with {1, 1}.
    record.level = held.itemId == 0 ? 0 : held.level + (applies ? 1 : 0);
    record.styled = applies ? 1 : 0;
    // Asked by slot and not by row, since the two differ once a slot has been skipped. The same
    // holds for getRatedEffect below.
    record.boost = slotChainRatePercent(effects_, slot);
    ovn::SimpleStringWide description;
    if (held.itemId != 0) {
      installSkillDetailWindowTextOf(installSkillNameTextId(held.itemId), record.name);
      installSkillDetailWindowTextOf(installSkillInfoTextId(held.itemId), description);
      for (std::int32_t j = 0; j < 2; ++j) {
        InstallSkillSet::Effect effect;
        // A negative result means there is no effect j to describe, so its text keeps the record's
        // initial value.
        if (effects_.getRatedEffect(slot, j, effect) < 0) continue;
        // The effect's numbers go to places 0 and 2 and the middle stays 0: 5 and 2 become {5, 0,
        // 2}.
        const float values[3] = {effect.first, 0.0f, effect.second};
        makeSkillEffectText(held.itemId, j, values, record.effects[j], false);
      }
    }
    record.detail = installSkillDetailWindowChars(description);
    view->setSkillRow(row, record, join);
    ++row;
  }
}

}  // namespace vask
