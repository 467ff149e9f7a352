/*
 * Lets the player browse owned dresses in a sorted list, preview the one under the cursor and
 * equip it. Dress records sit in fixed slots, order_ maps list rows to those slots, and listItems_
 * is built from order_ and handed to the list. Entering the screen rebuilds all three steps, while
 * a change of sort mode only reorders the rows already there. equipped_ holds a slot and not a
 * row, so it survives sorting. The phases follow the root animation: the loop begins when "in"
 * ends, and the screen closes when "out" ends.
 */
#include "game/basecamp/views/d2a_dress_customize.h"

#include <new>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/install_skill_data.h"

namespace vask {
namespace {

constexpr std::int32_t kSmallNameLanguage = 14;
constexpr float kSmallNameSize = 24.0f;

// Replaces a null c_str with an empty string, so the text setters get a readable pointer.
const char16_t* d2aDressCustomizeChars(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

void d2aDressCustomizeTextOf(std::uint32_t id, ovn::SimpleStringWide& out) {
  // Cleared first, so that without a text database the caller gets an empty string and not its
  // previous text.
  out = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
}

bool d2aDressCustomizeIsPlus(const DressInstance& dress) { return (dress.flags & DressInstance::kBonus) != 0; }

std::int32_t d2aDressCustomizeRankOf(const DressInstance& dress) {
  return installSkillData().getDressRank(dress.dressId);
}

// Year, month, day.
std::int32_t compareDate(const DressInstance::Stamp& a, const DressInstance::Stamp& b) {
  // The first field that differs decides: 31 December 2023 against 1 January 2024 gives -1 by the
  // year alone, and month and day are not looked at.
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

// For example 09:30:00 gives 32400 + 1800 + 0 = 34200.
std::int32_t secondsOfDay(const DressInstance::Stamp& s) { return s.hour * 3600 + s.minute * 60 + s.second; }

FlexibleListMenuParams d2aDressCustomizeListParams() {
  FlexibleListMenuParams params;
  params.rows = D2aDressCustomize::kRows;
  params.columns = 1;
  return params;
}

}  // namespace

// ------------------------------------------------------------------ equip panel

D2aObjMcodeEquip::D2aObjMcodeEquip(ovn::D2aTask* task)
    : D2aObjSimpleInLoop(task),
      rankIcon_(findD2aChild(task, "com_g_icon_mcode_00", 0)),
      dress_(findD2aChild(task, D2aObjMcodeCustom::kLayoutName, 0)) {
  rankIcon_.setIconState(0);
  rankIcon_.setNewDisplay(false);
  rankIcon_.setEquipDisplay(false);
  const std::int32_t language = ovn::getLanguageIndex();
  if (language == kSmallNameLanguage) dress_.setNameSize(kSmallNameSize);
  setEquipMark(language);
}

// The numbers are language indexes; one without a case of its own gets the "us" picture.
const char* D2aObjMcodeEquip::equipMarkFile(std::int32_t language) {
  switch (language) {
    case 0: return "ui_basecamp_mcode_icon_equip_00_00_jp.dds";
    case 14: return "ui_basecamp_mcode_icon_equip_00_00_tw.dds";
    case 15: return "ui_basecamp_mcode_icon_equip_00_00_kr.dds";
    case 13: return "ui_basecamp_mcode_icon_equip_00_00_cn.dds";
    default: return "ui_basecamp_mcode_icon_equip_00_00_us.dds";
  }
}

void D2aObjMcodeEquip::update(float dt) {
  D2aObjSimpleInLoop::update(dt);
  rankIcon_.update(dt);
  dress_.update(dt);
}

// Fills the slots only. Name and rank have their own setters, so a change of dress needs all three
// calls, as showEquipped makes them.
void D2aObjMcodeEquip::setDress(const DressInstance& dress) {
  dress_.setCcastSlots(dress);
  dress_.setIskillSlots(dress, false);
}

void D2aObjMcodeEquip::setName(const char16_t* text) {
  if (task_) task_->setText("m_name_00", text ? text : u"");
}

void D2aObjMcodeEquip::setRank(std::int32_t rank, bool plus) {
  rankIcon_.setCodeKind(rank, plus);
  // Brings the icon back if it was hidden while nothing was equipped.
  rankIcon_.setDisplay(true);
}

void D2aObjMcodeEquip::setEquipMark(std::int32_t language) {
  if (!task_) return;
  ovn::SimpleString path;
  hudUtility::makeDdsFileName(path, equipMarkFile(language));
  task_->setTexture("t_icon_equip_00", path.c_str());
}

// ------------------------------------------------------------------ screen

D2aDressCustomize::D2aDressCustomize(ovn::TaskBase* parent)
    : D2ABaseTask(parent, "D2aDressCustomize", 0, 0), list_(d2aDressCustomizeListParams()) {
  d2anime_ = new (std::nothrow) ovn::D2aTask(kLayoutFile, 1);
  if (d2anime_) d2anime_->flags_ &= ~ovn::D2aTask::kFlagLoop;
  // The record table gets its size here, before any record is set; setDressRecord ignores a slot
  // outside it.
  dresses_.resize(kDressSlots);
  listItems_.setGrowth(2.0f);
  order_.setGrowth(2.0f);
  // emptyDress_ is what the equip panel draws when no dress is equipped.
  for (DressInstance::CharmSlot& slot : emptyDress_.slots) slot.uses = 1;
}

D2aDressCustomize::~D2aDressCustomize() {
  // The bound objects let go of the layout's tasks before the layout is deleted.
  root_ = D2aObjSimpleInLoopOut2();
  resourcePanel_ = D2aObjPlayerResource();
  equipPanel_ = D2aObjMcodeEquip();
  preview_ = D2aObjMcodeCustom();
  listWindow_ = D2aObjSimpleInLoopOut2();
  delete d2anime_;
  d2anime_ = nullptr;
}

bool D2aDressCustomize::query() {
  if (ready_) return true;
  // Only a layout that exists is waited for; a null one does not hold the screen back here.
  if (d2anime_ && !isD2aTreeLoaded(d2anime_)) return false;
  if (list_.updateLoading()) return false;
  if (!D2ABaseTask::query()) return false;
  // The title and the name width are applied to the list, so they wait until it has finished
  // loading, and ready_ makes this happen once.
  setTitle();
  // An owned dress has no price: its name takes the row's width.
  list_.applyItemNameWidth();
  ready_ = true;
  return true;
}

// Binds the panels to parts of the layout tree, so the tree has to be loaded by then. Until this
// runs they are unbound objects.
bool D2aDressCustomize::prepare() {
  D2ABaseTask::prepare();
  root_ = D2aObjSimpleInLoopOut2(d2anime_);
  resourcePanel_ = D2aObjPlayerResource(findD2aChild(d2anime_, D2aObjPlayerResource::kLayoutName, 0));
  equipPanel_ = D2aObjMcodeEquip(findD2aChild(d2anime_, D2aObjMcodeEquip::kLayoutName, 0));
  preview_ = D2aObjMcodeCustom(findD2aChild(d2anime_, D2aObjMcodeCustom::kLayoutName, 0));
  listWindow_ = D2aObjSimpleInLoopOut2(findD2aChild(d2anime_, "list_g_window_00", 0));
  if (ovn::getLanguageIndex() == kSmallNameLanguage) preview_.setNameSize(kSmallNameSize);
  return true;
}

void D2aDressCustomize::draw(float dt) {
  D2ABaseTask::draw(dt);
  // The list is not part of this screen's layout and is drawn separately, after it.
  if (active_) list_.draw();
}

void D2aDressCustomize::onUpdate(float dt) {
  root_.update(dt);
  resourcePanel_.update(dt);
  equipPanel_.update(dt);
  preview_.update(dt);
  list_.update(dt);
}

void D2aDressCustomize::setTitle() {
  ovn::SimpleStringWide title;
  d2aDressCustomizeTextOf(ovn::crc32String(listTitleKey(sortMode_)), title);
  list_.setTitle(d2aDressCustomizeChars(title));
}

const char* D2aDressCustomize::listTitleKey(std::int32_t mode) {
  switch (mode) {
    case kSortByRank: return "SYS_MENU_2-1-2_list_title_3";
    case kSortByTime: return "SYS_MENU_2-1-2_list_title_4";
    // Covers sorting by id as well as any value outside the modes.
    default: return "SYS_MENU_2-1-2_list_title_1";
  }
}

void D2aDressCustomize::setDressRecord(std::int32_t slot, const DressInstance& dress) {
  if (slot >= 0 && slot < static_cast<std::int32_t>(dresses_.count())) dresses_[static_cast<std::uint32_t>(slot)] = dress;
}

const DressInstance* D2aDressCustomize::getDressRecord(std::int32_t slot) const {
  if (slot < 0 || slot >= static_cast<std::int32_t>(dresses_.count())) return nullptr;
  return &dresses_[static_cast<std::uint32_t>(slot)];
}

std::int32_t D2aDressCustomize::rowSlot(std::int32_t row) const {
  // A row outside the list gives slot 0, not an error value, so getRowDress(-1) returns the first
  // record. Callers that must tell the difference check the row themselves, as handleList does.
  if (row < 0 || row >= static_cast<std::int32_t>(order_.count())) return 0;
  return order_[static_cast<std::uint32_t>(row)];
}

const DressInstance* D2aDressCustomize::getRowDress(std::int32_t row) const { return getDressRecord(rowSlot(row)); }

void D2aDressCustomize::setResources(const PlayerResources& resources) {
  resourcePanel_.setAmounts(resources.qp, resources.materials);
}

std::int32_t D2aDressCustomize::currentRow() const { return list_.list() ? list_.getCurrentId() : 0; }

// Sorts the slot numbers in order and leaves the records where they are. Every mode sorts by id
// first; rank or time then runs as a second pass over that result. Since only neighbours are
// swapped, and only when the test demands it, rows that tie in the second pass stay in id order.
void D2aDressCustomize::sortOrder(ovn::SimpleVector<std::int32_t>& order,
                                  const ovn::SimpleVector<DressInstance>& dresses, std::int32_t mode) {
  const std::uint32_t n = order.count();
  auto dress = [&](std::uint32_t row) -> const DressInstance& { return dresses[static_cast<std::uint32_t>(order[row])]; };
  auto pass = [&](auto&& swapWhen) {
    for (std::uint32_t p = 0; p < n; ++p) {
      // Walks from the last row to the first, so each round carries the row that belongs foremost
      // up to its place. With no rows n - 1 would wrap, but the outer loop then does not run.
      for (std::uint32_t k = n - 1; k >= 1 && k < n; --k) {
        if (swapWhen(dress(k - 1), dress(k))) {
          const std::int32_t held = order[k - 1];
          order[k - 1] = order[k];
          order[k] = held;
        }
      }
    }
  };
  // Smallest id first: 30, 10, 20 becomes 10, 30, 20 after one round and 10, 20, 30 after the
  // second.
  pass([](const DressInstance& a, const DressInstance& b) {
    return static_cast<std::uint32_t>(b.dressId) < static_cast<std::uint32_t>(a.dressId);
  });
  if (mode == kSortByRank) {
    // Highest rank first, and within a rank the plus dresses lead: ranks 2, 3 and 3 plus end up as
    // 3 plus, 3, 2. Equal pairs return false, which is what preserves their id order.
    pass([](const DressInstance& a, const DressInstance& b) {
      const std::int32_t ra = d2aDressCustomizeRankOf(a);
      const std::int32_t rb = d2aDressCustomizeRankOf(b);
      return ra < rb || (ra == rb && !d2aDressCustomizeIsPlus(a) && d2aDressCustomizeIsPlus(b));
    });
  } else if (mode == kSortByTime) {
    // Newest first. On one date, a dress made at 09:30:00 (34200 seconds) moves behind one made at
    // 10:00:00 (36000).
    pass([](const DressInstance& a, const DressInstance& b) {
      const std::int32_t date = compareDate(a.created, b.created);
      return date < 0 || (date == 0 && a.created.hour <= b.created.hour && secondsOfDay(a.created) < secondsOfDay(b.created));
    });
  }
}

void D2aDressCustomize::rebuildOrder() {
  order_.clear();
  for (std::uint32_t slot = 0; slot < dresses_.count(); ++slot) {
    // An id of zero or less marks an empty slot. With only slots 0 and 3 filled, order_ holds 0
    // and 3 before sorting, so row 1 means slot 3.
    if (dresses_[slot].dressId > 0) order_.push(static_cast<std::int32_t>(slot));
  }
  sortOrder(order_, dresses_, sortMode_);
}

// Items are pushed in the sequence of order_, because the list's row number is later used as an
// index into order_. Without a text database the item list is left empty.
void D2aDressCustomize::buildListItems() {
  listItems_.clear();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  for (std::uint32_t row = 0; row < order_.count(); ++row) {
    const DressInstance* dress = getDressRecord(order_[row]);
    if (!dress || dress->dressId <= 0) continue;
    FlexibleListItemData item;
    d2aDressCustomizeTextOf(installSkillData().getNameTextId(dress->dressId), item.text);
    item.icon = d2aDressCustomizeRankOf(*dress);
    item.reserved = -1;
    item.iconArg = dress->dressId;
    // The record keeps no seen state of its own: bit 0 marks a dress made
    // by the item database (the battle requires it), so no row shows new.
    item.isNew = 0;
    // Compares slots, so the mark follows the dress to its new row after a sort; -1 matches no
    // slot.
    item.isMarked = order_[row] == equipped_ ? 1 : 0;
    item.extraFlag = d2aDressCustomizeIsPlus(*dress) ? 1 : 0;
    item.isEnabled = 1;
    listItems_.push(item);
  }
}

void D2aDressCustomize::applyItems(std::int32_t cursor, bool rebuild) { list_.setItems(listItems_, cursor, rebuild); }

void D2aDressCustomize::enterPhaseIn() {
  setActive(true);
  root_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  resourcePanel_.setState(0, false, true);
  equipPanel_.setState(0, false, true);
  preview_.setState(1, false, true);
  // The steps depend on each other: the items need the row order, the list needs the items, and
  // showPreview reads the list's cursor. setDressRecord does not touch order_, so records set
  // after this point do not change which rows exist.
  rebuildOrder();
  buildListItems();
  applyItems(-1, true);
  list_.open();
  showPreview();
  showEquipped();
  D2ABaseTask::enterPhaseIn();
}

// Only the root's state is waited for; the other panels may still be animating when the loop phase
// begins.
void D2aDressCustomize::onPhaseIn(float) {
  if (!root_.isState(D2aObjSimpleInLoopOut2::kIn)) changePhase(kPhaseLoop);
}

void D2aDressCustomize::enterPhaseOut() {
  // Reads the list's records and cursor, so it comes before the list is closed.
  clearNewMarks();
  D2ABaseTask::enterPhaseOut();
  root_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  list_.close();
}

void D2aDressCustomize::onPhaseOut(float) {
  // The phase holds until the root has left "out". Only then are the part values of the scroll
  // info reset, if there is one, and the screen reported closed.
  if (root_.isState(D2aObjSimpleInLoopOut2::kOut)) return;
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->resetPartValues();
  changePhase(kPhaseClosed);
}

void D2aDressCustomize::showPreview() {
  // With no rows, rowSlot would still answer slot 0; returning here leaves the preview as it was.
  if (order_.count() == 0) return;
  const DressInstance* dress = getRowDress(currentRow());
  if (!dress || dress->dressId <= 0) return;
  preview_.setCcastSlots(*dress);
  preview_.setIskillSlots(*dress, false);
}

void D2aDressCustomize::showEquipped() {
  // When nothing is equipped equipped_ is -1, for which getDressRecord returns null, and the panel
  // falls through to the hidden text, no rank icon and the empty dress.
  const DressInstance* dress = getDressRecord(equipped_);
  if (dress && dress->dressId > 0) {
    ovn::SimpleStringWide name;
    d2aDressCustomizeTextOf(installSkillData().getNameTextId(dress->dressId), name);
    equipPanel_.setName(d2aDressCustomizeChars(name));
    equipPanel_.setRank(d2aDressCustomizeRankOf(*dress), d2aDressCustomizeIsPlus(*dress));
    equipPanel_.setDress(*dress);
    return;
  }
  ovn::SimpleStringWide hidden;
  D2aObjMcodeCustom::getHiddenText(hidden);
  equipPanel_.setName(d2aDressCustomizeChars(hidden));
  equipPanel_.showRank(false);
  equipPanel_.setDress(emptyDress_);
}

// Copies back to listItems_ what the list has already cleared in its own records. A row the list
// does not hold counts as cleared, and the row under the cursor loses its mark in any case.
void D2aDressCustomize::clearNewMarks() {
  const std::int32_t current = currentRow();
  const FlexibleListRecords& shown = list_.records();
  for (std::uint32_t row = 0; row < listItems_.count(); ++row) {
    if (!listItems_[row].isNew) continue;
    const bool cleared = row >= shown.count() || !shown[row].isNew;
    if (cleared || static_cast<std::int32_t>(row) == current) listItems_[row].isNew = 0;
  }
}

// True only when a dress was equipped by this call. A cursor move is handled first and ends the
// call, so a move and a decision are never both acted on.
bool D2aDressCustomize::handleList() {
  list_.updateInput();
  if (list_.isMoveAction()) {
    showPreview();
    return false;
  }
  if (!list_.isDecided() || order_.count() == 0) return false;
  // A decision with the cursor outside the rows equips nothing.
  const std::int32_t row = currentRow();
  if (row < 0 || row >= static_cast<std::int32_t>(order_.count())) return false;
  // Stores the slot behind the row, since the row number changes with the sort mode.
  equipped_ = order_[static_cast<std::uint32_t>(row)];
  clearNewMarks();
  buildListItems();
  applyItems(-1, false);
  // Set after applyItems, so that handing over the items cannot replace the decided state.
  list_.setCurrentItemState(D2aFrexibleListItem::kDecided);
  showEquipped();
  return true;
}

// With -1 no row matches in buildListItems, so the mark disappears from the list, and showEquipped
// takes its empty branch.
void D2aDressCustomize::unequip() {
  equipped_ = -1;
  clearNewMarks();
  buildListItems();
  applyItems(-1, false);
  showEquipped();
}

void D2aDressCustomize::prevSortMode() {
  // Stepping back from kSortById falls below the range and wraps to kSortByTime.
  sortMode_ = sortMode_ - 1 < kSortById ? kSortByTime : sortMode_ - 1;
  // Runs before applyItems, while the rows of listItems_ and those in the list still correspond.
  clearNewMarks();
  // The same slots are sorted again without rebuildOrder. The id pass at the start undoes the
  // previous mode, except that dresses with equal ids keep their relative order from it.
  sortOrder(order_, dresses_, sortMode_);
  buildListItems();
  applyItems(0, true);
  setTitle();
  showPreview();
}

void D2aDressCustomize::nextSortMode() {
  // The mirror of prevSortMode: past kSortByTime it wraps to kSortById.
  sortMode_ = sortMode_ + 1 > kSortByTime ? kSortById : sortMode_ + 1;
  clearNewMarks();
  sortOrder(order_, dresses_, sortMode_);
  buildListItems();
  applyItems(0, true);
  setTitle();
  // Follows applyItems because the cursor was sent to row 0, which may now hold another dress.
  showPreview();
}

}  // namespace vask
