/*
 * Drives a screen listing characters with their side missions, shown either in the basecamp, where
 * rows can be marked as favourite or order, or in the battle pause menu, where they are read only.
 * The build methods turn answers from a table of service callbacks into records, and entering the
 * screen hands these to the list window, which keeps its own copy. The list maps rows to records
 * through a sort order and holds the marks in arrays parallel to the records, so sorting and
 * marking leave the records untouched. Marks reach the game's slots when commitMarks is called.
 * Rows must be built before the phase-in starts, and the mode set before the first query.
 */
#include "game/ui/d2a_sidemission.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

using Item = D2aFrexibleListItem;

constexpr std::int32_t kSidemissionSoundSelect = 6;
constexpr std::int32_t kSidemissionSoundWarn = 8;
constexpr std::int32_t kSidemissionListLayer = 30;
constexpr std::int32_t kSidemissionDefaultRows = 5;
constexpr float kRowPitch = 132.0f;
// Exactly five rows of 132 fit into this length, the default row count.
constexpr float kVisibleLength = 660.0f;
constexpr float kScrollBarLength = 800.0f;
constexpr float kSidemissionListSpareValue = 500.0f;
// Comes to 156, the distance from the window background's origin to the centre line of the first
// row.
constexpr float kRowOffset = -152.0f + 308.0f;
constexpr std::int32_t kMenuKeyFavorite = 3;
constexpr std::int32_t kMaxEntries = 256;
// Sort key for characters missing from the gallery order. It has to stay above kMaxEntries, since
// real keys are positions below 256, so unlisted characters sort behind the listed ones.
constexpr std::int32_t kUnlistedKey = 100000;

// Layout objects are addressed by the CRC32 of their name; hashing once at start-up spares doing
// it on each lookup. The strings must match the names in the layout data exactly.
const std::uint32_t kHeroIconRef = ovn::crc32String("com_g_icon_chara_00");
const std::uint32_t kCheckBoxRef = ovn::crc32String("com_p_icon_checkbox_00");
const std::uint32_t kProgressRef = ovn::crc32String("sidemis_p_icon_progress_00");
const std::uint32_t kBonusRef = ovn::crc32String("sidemis_p_icon_bonus_00");
const std::uint32_t kSidemissionNameId = ovn::crc32String("m_name_00_anim");
const std::uint32_t kBondLabelId = ovn::crc32String("m_bondlv_00");
const std::uint32_t kBondNumberId = ovn::crc32String("m_bondlv_number_00");
const std::uint32_t kMissionTextId = ovn::crc32String("m_sidemis_00");
const std::uint32_t kCompleteTextId = ovn::crc32String("m_complete_00");
const std::uint32_t kFailureTextId = ovn::crc32String("m_failure_00");
const std::uint32_t kProgressLeftId = ovn::crc32String("m_progress_left_00");
const std::uint32_t kProgressRightId = ovn::crc32String("m_progress_right_00");
const std::uint32_t kBgSidemisId = ovn::crc32String("n_bg_sidemis");
const std::uint32_t kSidemissionRootId = ovn::crc32String("_root_");
const std::uint32_t kFavoriteCountId = ovn::crc32String("m_number_favorite_left_00");
const std::uint32_t kOrderCountId = ovn::crc32String("m_number_order_left_00");
const std::uint32_t kOrderCaptionId = ovn::crc32String("m_order_00");
const std::uint32_t kFavoriteCaptionId = ovn::crc32String("m_favorite_00");
const std::uint32_t kKeyHelpRef = ovn::crc32String("list_p_btn_keyhelp_00");
const std::uint32_t kScrollBarRef = ovn::crc32String("com_p_scrollbar_00");
const std::uint32_t kSampleBgId = ovn::crc32String("t_bg_sample_00");
const std::uint32_t kFavoriteAnimId = ovn::crc32String("n_favorite_anim");
const std::uint32_t kUnderbarRef = ovn::crc32String("com_g_underbar_00");
const std::uint32_t kCaptionRef = ovn::crc32String("com_p_caption_00");

// Borrowed, not owned: the table has to outlive its use here. Null means no services, and
// individual callbacks may be null too, so both are tested before a call.
const SidemissionServices* gSidemissionServices = nullptr;

// Goes in two steps, from the hash to the object in the layout data and from that object to the
// child task that plays it. A null layout or an unknown name gives null, which the callers pass on
// to the part they build.
ovn::D2aTask* sidemissionReferenceChild(ovn::D2aTask* layout, std::uint32_t referenceId) {
  if (!layout) return nullptr;
  const ovn::D2aCommon* reference = layout->data().findObjectByHash(referenceId);
  return reference ? layout->findChildByObject(reference) : nullptr;
}

// Without a text database the output is left as it was, so callers must start from a string whose
// content they can accept.
void lookUp(const char* key, ovn::SimpleStringWide& out) {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), out, false);
  }
}

void sidemissionSetKeyText(ovn::D2aTask* task, std::uint32_t object, const char* key) {
  // Returning early without a database keeps the text the layout already has, instead of
  // overwriting it with an empty one.
  if (!task || !ovn::TextDatabaseSystem::instance()) return;
  ovn::SimpleStringWide text;
  lookUp(key, text);
  task->setTextByHash(object, text.c_str() ? text.c_str() : u"");
}

void setNumberText(ovn::D2aTask* task, std::uint32_t object, const char* format, std::int32_t n) {
  if (!task) return;
  char narrow[32];
  std::snprintf(narrow, sizeof(narrow), format, n);
  char16_t wide[32] = {};
  // Widening char by char is enough because the formats yield plain digits. Stopping at 31 leaves
  // the last element zero, so the text stays terminated.
  for (int i = 0; i < 31 && narrow[i]; ++i) wide[i] = static_cast<char16_t>(narrow[i]);
  task->setTextByHash(object, wide);
}

void shortNameKey(std::int32_t character, char (&key)[64]) {
  // Pads to four digits: character 12 gives SYS_PN_char_name_short_0012. buildPauseRows also
  // hashes this key to ask for a mission's state, so its form matters beyond the displayed name.
  std::snprintf(key, sizeof(key), "SYS_PN_char_name_short_%04d", character);
}

// A reset record of the character with its short name; key takes the
// name's text key.
SidemissionRecord characterRecord(std::int32_t character, char (&key)[64]) {
  SidemissionRecord record;
  record.character = character;
  shortNameKey(character, key);
  lookUp(key, record.name);
  return record;
}

// ---- the services with their absent answers
bool sidemissionHas(bool (*question)()) { return question && question(); }

// Answers -1 both for a missing service and for a slot outside 0 to kSlotCount - 1, so callers can
// loop without checking either. commitMarks writes the same -1 into slots it leaves empty.
std::int32_t favoriteSlot(std::int32_t slot) {
  return gSidemissionServices && gSidemissionServices->favoriteSlot && slot >= 0 && slot < D2aSidemission::kSlotCount
             ? gSidemissionServices->favoriteSlot(slot)
             : -1;
}
std::int32_t orderSlot(std::int32_t slot) {
  return gSidemissionServices && gSidemissionServices->orderSlot && slot >= 0 && slot < D2aSidemission::kSlotCount
             ? gSidemissionServices->orderSlot(slot)
             : -1;
}
// Takes favoriteSlot or orderSlot as the reader. A character number of -1 would match an empty
// slot, so real characters must not use it.
bool inSlots(std::int32_t (*read)(std::int32_t), std::int32_t character) {
  for (std::int32_t slot = 0; slot < D2aSidemission::kSlotCount; ++slot) {
    if (read(slot) == character) return true;
  }
  return false;
}
// With no service the record's text simply stays as it was constructed.
void missionText(ovn::SimpleStringWide& out, std::int32_t id, std::uint32_t stage) {
  if (gSidemissionServices && gSidemissionServices->sideMissionText)
    gSidemissionServices->sideMissionText(out, id, stage);
}

}  // namespace

// Keeps the pointer and copies nothing; passing null switches the screen to its fallback answers.
void setSidemissionServices(const SidemissionServices* services) { gSidemissionServices = services; }
const SidemissionServices* getSidemissionServices() { return gSidemissionServices; }

void formatSidemissionCount(ovn::SimpleStringWide& out, std::int32_t count) {
  char narrow[16];
  std::snprintf(narrow, sizeof(narrow), "%d", count);
  char16_t wide[16] = {};
  for (int i = 0; i < 15 && narrow[i]; ++i) wide[i] = static_cast<char16_t>(narrow[i]);
  out.assignCStr(wide);
  // The tag tells the player how full the marks are: 7 below the limit, 8 exactly at it, 10 above
  // it. The text is built first because the tag is applied to the finished number.
  const std::int32_t tag = count < D2aSidemissionListScroll::kMarkLimit    ? 7
                           : count == D2aSidemissionListScroll::kMarkLimit ? 8
                                                                           : 10;
  makeMessageTagText(out, tag);
}

// ---- D2aSidemissionProgress ----

D2aSidemissionProgress::D2aSidemissionProgress(ovn::D2aTask* task) : D2aObjStateTable(task) {
  // These two captions don't change with the status, so they are written once here and setStatus
  // merely shows or hides them.
  sidemissionSetKeyText(task, kCompleteTextId, "SYS_MENU_3-5_preview_title_3");
  sidemissionSetKeyText(task, kFailureTextId, "SYS_MENU_3-5_preview_title_2");
}

// Status 1 shows the counter, 2 the failure word and 3 the completion word, with the shared
// background behind all three. Other values hide the whole part. With status 1, progress 3 and
// target 10, the left number reads 3, the right one 10, and the slash between them is visible.
void D2aSidemissionProgress::setStatus(std::int32_t status, std::int32_t progress, std::int32_t target) {
  status_ = status;
  if (!task_) return;
  static const char* const kProgressObjects[] = {"t_icon_progress_00", "m_progress_left_00", "m_progress_slash_00",
                                                 "m_progress_right_00"};
  static const char* const kFailureObjects[] = {"t_icon_failure_00", "m_failure_00"};
  static const char* const kCompleteObjects[] = {"t_icon_complete_00", "m_complete_00"};
  for (const char* name : kProgressObjects) task_->setObjectVisible(name, status == 1);
  for (const char* name : kFailureObjects) task_->setObjectVisible(name, status == 2);
  for (const char* name : kCompleteObjects) task_->setObjectVisible(name, status == 3);
  task_->setObjectVisible("t_bg_progress_00", status >= 1 && status <= 3);
  // Written for all statuses, even where the numbers are hidden, so they can't be left over from
  // another record when a pooled row is reused.
  setNumberText(task_, kProgressLeftId, "%d", progress);
  setNumberText(task_, kProgressRightId, "%d", target);
  if (status == 1) {
    setState(1, false, false);
  } else if (status == 2 || status == 3) {
    setState(0, false, false);
  } else {
    setDisplay(false);
    return;
  }
  setDisplay(true);
}

// ---- D2aSidemissionListItem ----

D2aSidemissionListItem::~D2aSidemissionListItem() { ovn::memory::destroyTagged(heroIcon_); }

void D2aSidemissionListItem::onFinished(std::int32_t state) {
  // A press ends in "loop_active" here, not in "exe_active_btnup".
  if (state == kPressDown) {
    setState(kLoopActive, false, true);
    return;
  }
  D2aFrexibleListItem::onFinished(state);
}

void D2aSidemissionListItem::setItemState(std::int32_t kind) {
  // The list item's looks with the stored kind left alone (this item has no
  // state hook), and a focus that goes to "to_active" from a press too.
  const std::int32_t kept = itemState_;
  // Has to be read before the base call, which may change the animation state and so lose the fact
  // that a press was running.
  const bool pressing = isState(kPressDown) || isState(kPressUp);
  D2aFrexibleListItem::setItemState(kind);
  if (kind == kFocus && pressing) setState(kToActive, false, false);
  itemState_ = kept;
}

void D2aSidemissionListItem::onInitItem() {
  if (!task_) return;
  heroIcon_ = ovn::memory::createTagged<D2aCommonHeroIcon>("d2aObjChara_", ovn::memory::getHeap(0),
                                                           sidemissionReferenceChild(task_, kHeroIconRef));
  // The parts are built here rather than in the constructor because they need the row's loaded
  // layout. Each wraps a child task of that layout.
  checkBox_ = D2aObjActivePassiveDisable(sidemissionReferenceChild(task_, kCheckBoxRef));
  progress_ = D2aSidemissionProgress(sidemissionReferenceChild(task_, kProgressRef));
  bonus_ = D2aObjSimpleInLoopOut2(sidemissionReferenceChild(task_, kBonusRef));
  if (heroIcon_ && heroIcon_->favorite()) heroIcon_->favorite()->setState(3);
  checkBox_.setState(3, false, true);
  bonus_.setState(D2aObjSimpleInLoopOut2::kLoop, false, true);
  // The bonus loop keeps running while hidden, so fill can switch it on with setDisplay alone.
  bonus_.setDisplay(false);
  sidemissionSetKeyText(task_, kBondLabelId, "SYS_MENU_2-2-3_preview_mes");
}

void D2aSidemissionListItem::onUpdateItem(float dt) {
  if (heroIcon_) heroIcon_->update(dt);
  checkBox_.update(dt);
  progress_.update(dt);
  bonus_.update(dt);
}

void D2aSidemissionListItem::draw() {
  // A row past the records is hidden: neither its plate and captions nor
  // its icon, check box and state words show.
  if (isState(kLoopBlank)) return;
  D2aFrexibleListItem::draw();
  if (heroIcon_) heroIcon_->draw();
}

// Rewrites a pooled row completely from one record, since the same item shows different records as
// the list scrolls. The marks come in as arguments because the list's own copies, not the flags in
// the record, are current. It runs again on each refresh, so it must not restart animations that
// are under way.
void D2aSidemissionListItem::fill(const SidemissionRecord& record, bool favorite, bool order) {
  if (heroIcon_) {
    if (heroIcon_->favorite()) heroIcon_->favorite()->setState(3);
    heroIcon_->setFavoriteVisible(favorite, true);
  }
  if (order) {
    // onDecide starts state 2 when a mark is set and state 0 when it is cleared. Leaving those two
    // alone lets the check box animation play on through the refresh that follows; otherwise the
    // box jumps to its settled state, 3 or 1.
    if (!checkBox_.isState(2)) checkBox_.setState(3, false, false);
  } else if (!checkBox_.isState(0)) {
    checkBox_.setState(1, false, false);
  }
  if (task_) task_->setTextByHash(kSidemissionNameId, record.name.c_str() ? record.name.c_str() : u"");
  if (heroIcon_) {
    heroIcon_->setSelectedIconDisplay(true);
    heroIcon_->setLevelVisible(false, true);
    heroIcon_->setBondLevelVisible(false, true);
    heroIcon_->setCheckBoxVisible(false, true);
    heroIcon_->setNewVisible(false, true);
    heroIcon_->setState(record.character);
    if (order) {
      heroIcon_->setIcon(3, 0, false, false);
    } else {
      heroIcon_->setIcon(2, 1, false, false);
    }
  }
  setNumberText(task_, kBondNumberId, "%d", record.bondLevel);
  progress_.setStatus(record.status, record.progress, record.target);
  if (task_) task_->setTextByHash(kMissionTextId, record.text.c_str() ? record.text.c_str() : u"");
  // Runs after the order test above, so the icon of a locked row wins over the order icon. An
  // unlocked row goes to its passive loop, except while it is still playing the way there, which
  // would otherwise be cut short when the cursor leaves it.
  if (!record.unlocked) {
    setState(kLoopDisable, false, true);
    if (heroIcon_) heroIcon_->setIcon(2, 2, false, false);
  } else if (!isState(kToPassive)) {
    setState(kLoopPassive, false, true);
  }
  bonus_.setDisplay(record.bonus != 0);
  if (isState(kLoopBlank)) setState(kLoopPassive, false, true);
}

// ---- D2aSidemissionListScroll ----

void D2aSidemissionListScroll::createItems(const char* layoutFile) {
  // The pool calls the lambda with a layout to wrap, which makes its entries
  // D2aSidemissionListItem. The static_cast in itemOf and applyRecord relies on that.
  createPool("D2aFlexibleListMenu::setItems", layoutFile, nullptr, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<D2aSidemissionListItem>("D2aSidemissionListItem", ovn::memory::getHeap(0),
                                                             layout);
  });
}

D2aSidemissionListItem* D2aSidemissionListScroll::itemOf(std::int32_t poolIndex) const {
  return static_cast<D2aSidemissionListItem*>(getItem(poolIndex));
}

// Reports true while something is still loading. The pool comes first, then the hero icons of the
// rows; when both are done the icons are moved to their draw layer once, and iconsReady_ makes
// later calls skip that work.
bool D2aSidemissionListScroll::updateLoading() {
  if (D2aFrexibleListScroll::updateLoading()) return true;
  if (iconsReady_) return false;
  bool loading = false;
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aSidemissionListItem* item = itemOf(i);
    if (item && item->heroIcon() && !item->heroIcon()->isLoaded()) loading = true;
  }
  if (loading) return true;
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aSidemissionListItem* item = itemOf(i);
    if (item && item->heroIcon() && item->heroIcon()->list())
      item->heroIcon()->list()->setDrawLayer(kSidemissionListLayer);
  }
  iconsReady_ = 1;
  return false;
}

// The icons draw through lists of their own, so the clip rectangle of the rows has to be given to
// them separately. It is set on entering the screen and reset to a default rectangle once the
// screen has closed.
void D2aSidemissionListScroll::setHeroIconClip(bool reset) {
  const ovn::ClipRect clip = reset ? ovn::ClipRect{} : clipRect_;
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    D2aSidemissionListItem* item = itemOf(i);
    if (item && item->heroIcon() && item->heroIcon()->list()) item->heroIcon()->list()->setClipRect(clip);
  }
}

// Translates a displayed row into an index into the records and marks. With order_ holding 2, 0,
// 1, row 0 shows record 2. An empty order_ means the rows follow the records directly. Rows
// outside the list, or order entries pointing past the records, give -1.
std::int32_t D2aSidemissionListScroll::recordIndexOf(std::int32_t row) const {
  const std::int32_t count = missions_ ? static_cast<std::int32_t>(missions_->count()) : 0;
  if (row < 0 || row >= count) return -1;
  std::int32_t index = row;
  if (order_.count() != 0) {
    if (row >= static_cast<std::int32_t>(order_.count())) return -1;
    index = order_[static_cast<std::uint32_t>(row)];
  }
  return index >= 0 && index < count ? index : -1;
}

// The pointer leads into the vector passed to setMissions, so it is valid no longer than that
// vector stays unchanged.
const SidemissionRecord* D2aSidemissionListScroll::missionAt(std::int32_t row) const {
  const std::int32_t index = recordIndexOf(row);
  return index < 0 ? nullptr : &(*missions_)[static_cast<std::uint32_t>(index)];
}

// Expects a record index, not a row; pass a row through recordIndexOf first. An index outside the
// marks counts as unmarked.
bool D2aSidemissionListScroll::isFavorite(std::int32_t record) const {
  return record >= 0 && record < static_cast<std::int32_t>(favorites_.count()) &&
         favorites_[static_cast<std::uint32_t>(record)] != 0;
}

bool D2aSidemissionListScroll::isOrder(std::int32_t record) const {
  return record >= 0 && record < static_cast<std::int32_t>(orders_.count()) &&
         orders_[static_cast<std::uint32_t>(record)] != 0;
}

// Starts the editable marks from the flags in the records and recounts them. Edits made since the
// last copy are lost, so this belongs to opening the screen and not to sorting it.
void D2aSidemissionListScroll::copyMarks(const SidemissionRecords& missions) {
  favorites_.clear();
  orders_.clear();
  favoriteCount_ = 0;
  orderCount_ = 0;
  for (const SidemissionRecord& record : missions) {
    favorites_.push(record.favorite ? 1 : 0);
    orders_.push(record.order ? 1 : 0);
    favoriteCount_ += record.favorite ? 1 : 0;
    orderCount_ += record.order ? 1 : 0;
  }
}

// Rebuilds order_ from scratch; the rows on show change when setMissions is called afterwards. The
// missions must already be set, since without them the order is just emptied. A null gallery sorts
// by character number, otherwise by position in the gallery.
void D2aSidemissionListScroll::sortRows(std::int32_t kind, const std::int32_t* gallery, std::int32_t galleryCount) {
  order_.clear();
  if (!missions_) return;
  const std::int32_t n = static_cast<std::int32_t>(missions_->count());
  ovn::SimpleVector<std::int32_t> keys;
  for (std::int32_t i = 0; i < n; ++i) {
    order_.push(i);
    const std::int32_t character = (*missions_)[static_cast<std::uint32_t>(i)].character;
    std::int32_t key = character;
    if (gallery) {
      key = kUnlistedKey;
      for (std::int32_t g = 0; g < galleryCount; ++g) {
        if (gallery[g] == character) {
          key = g;
          break;
        }
      }
    }
    keys.push(key);
  }
  // Stable passes: the last decides first.
  auto pass = [this](auto before) { std::stable_sort(order_.begin(), order_.end(), before); };
  const SidemissionRecords& m = *missions_;
  auto at = [&m](std::int32_t i) -> const SidemissionRecord& { return m[static_cast<std::uint32_t>(i)]; };
  pass([&keys](std::int32_t a, std::int32_t b) {
    return keys[static_cast<std::uint32_t>(a)] < keys[static_cast<std::uint32_t>(b)];
  });
  pass([&at](std::int32_t a, std::int32_t b) { return at(a).unlocked && !at(b).unlocked; });
  // Uses the edited marks, so a row marked a moment ago moves up at the next sort.
  pass([this](std::int32_t a, std::int32_t b) { return isOrder(a) && !isOrder(b); });
  switch (kind) {
    case 2:
      pass([this](std::int32_t a, std::int32_t b) { return isFavorite(a) && !isFavorite(b); });
      break;
    case 3:
      // Bond level decides before order and unlocked here, so a locked row can stand above an
      // unlocked one.
      pass([&at](std::int32_t a, std::int32_t b) { return at(a).bondLevel < at(b).bondLevel; });
      break;
    case 4:
      pass([&at](std::int32_t a, std::int32_t b) { return at(a).bondLevel > at(b).bondLevel; });
      break;
    default:
      break;
  }
}

void D2aSidemissionListScroll::setMissions(const SidemissionRecords* missions, std::int32_t target) {
  // Stores the address only. The menu passes its own copy of the records, which lives as long as
  // the list uses it.
  missions_ = missions;
  const std::int32_t n = missions ? static_cast<std::int32_t>(missions->count()) : 0;
  // Copies the marks just when the number of records differs. A new sort passes the same records
  // again, and copying then would throw away what the player has marked. Replacing the records by
  // others of equal number therefore needs an explicit copyMarks first, as enterPhaseIn does.
  if (static_cast<std::int32_t>(favorites_.count()) != n && missions) copyMarks(*missions);
  FlexibleListRecords rows;
  for (std::int32_t row = 0; row < n; ++row) {
    FlexibleListItemData entry;
    const SidemissionRecord* record = missionAt(row);
    entry.isEnabled = record && record->unlocked ? 1 : 0;
    rows.push(entry);
  }
  setRecords(rows);
  setItems(rows, target);
}

// Brings the rows on show up to date after an action without rebuilding the list or moving the
// cursor to a target. The sort order stays, so a newly marked row keeps its place until the next
// sort.
void D2aSidemissionListScroll::refreshMissions() {
  FlexibleListRecords rows = records_;
  for (std::int32_t row = 0; row < static_cast<std::int32_t>(rows.count()); ++row) {
    const SidemissionRecord* record = missionAt(row);
    rows[static_cast<std::uint32_t>(row)].isEnabled = record && record->unlocked ? 1 : 0;
  }
  setRecords(rows);
  applyRecords(rows);
  refreshItemStates();
}

void D2aSidemissionListScroll::applyRecords(const FlexibleListRecords& rows) {
  const std::int32_t n = itemCount();
  for (std::int32_t i = 0; i < n; ++i) {
    Item* item = getFrexibleItem(i);
    if (!item) continue;
    const std::int32_t id = item->id();
    // The item's id is the row it currently shows and changes with scrolling, while i is its fixed
    // place in the pool. Items whose row has no record are hidden so that they don't show stale
    // content.
    if (i < total_ && id < total_ && id >= 0 && id < static_cast<std::int32_t>(rows.count()) && missionAt(id)) {
      item->setDisplay(true);
      applyRecord(item, rows[static_cast<std::uint32_t>(id)]);
    } else {
      hideItem(item);
    }
  }
}

void D2aSidemissionListScroll::applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData&) {
  if (!item) return;
  const std::int32_t row = item->id();
  const std::int32_t index = recordIndexOf(row);
  if (index < 0) return;
  const SidemissionRecord& record = (*missions_)[static_cast<std::uint32_t>(index)];
  auto* mission = static_cast<D2aSidemissionListItem*>(item);
  mission->fill(record, isFavorite(index), isOrder(index));
  if (item == getItem(cursor_) && record.unlocked) {
    if (decided_ && isOrder(index)) {
      item->setState(Item::kPressDown, false, true);
    } else if (!item->isState(Item::kLoopActive) && !item->isState(Item::kPressDown) &&
               !item->isState(Item::kPressUp)) {
      // fill puts an unlocked row back into its passive loop, so the row under the cursor has to
      // be given its focus again here. Locked rows keep the disabled look from fill.
      item->setState(Item::kToActive, false, false);
    }
  }
  decided_ = 0;
}

void D2aSidemissionListScroll::setItemText(D2aFrexibleListItem* item, const FlexibleListItemData&) {
  const SidemissionRecord* record = item ? missionAt(item->id()) : nullptr;
  if (record) item->setName(record->name.c_str() ? record->name.c_str() : u"");
}

// Toggles the order mark of the row under the cursor. cursor_ counts pool items, so the record is
// reached through the item's id and then the sort order. The change stays in orders_ and
// orderCount_, which must move together, until commitMarks writes it out.
void D2aSidemissionListScroll::onDecide() {
  D2aSidemissionListItem* item = itemOf(cursor_);
  const std::int32_t index = item ? recordIndexOf(item->id()) : -1;
  if (index < 0) return;
  const SidemissionRecord& record = (*missions_)[static_cast<std::uint32_t>(index)];
  if (!record.unlocked) {
    playUiSound(kSidemissionSoundWarn);
    return;
  }
  decided_ = 1;
  std::uint8_t& mark = orders_[static_cast<std::uint32_t>(index)];
  if (mark) {
    mark = 0;
    --orderCount_;
    if (!item->checkBox().isState(1)) item->checkBox().setState(0, false, false);
  } else if (orderCount_ > kMarkLimit - 1) {
    playUiSound(kSidemissionSoundWarn);
    openDecisionDialog(ovn::crc32String("SYS_MENU_2-2-3_dialog_mes_1"), false, 0, false, 0);
    return;
  } else {
    mark = 1;
    ++orderCount_;
    if (!item->checkBox().isState(3)) item->checkBox().setState(2, false, false);
  }
  playUiSound(kSidemissionSoundSelect);
}

// Works like onDecide but for favourites, with a count and a limit of its own. It doesn't ask
// whether the row is unlocked, so locked characters can be favourites too.
void D2aSidemissionListScroll::toggleFavorite() {
  D2aSidemissionListItem* item = itemOf(cursor_);
  const std::int32_t index = item ? recordIndexOf(item->id()) : -1;
  if (index < 0) return;
  std::uint8_t& mark = favorites_[static_cast<std::uint32_t>(index)];
  if (!mark && favoriteCount_ > kMarkLimit - 1) {
    playUiSound(kSidemissionSoundWarn);
    openDecisionDialog(ovn::crc32String("SYS_MENU_2-2-3_dialog_mes_2"), false, 0, false, 0);
    return;
  }
  mark = mark ? 0 : 1;
  // Reads the mark after it was flipped: a mark now set adds one, a cleared one takes one away.
  favoriteCount_ += mark ? 1 : -1;
  if (D2aCommonHeroIcon* icon = item->heroIcon()) {
    if (icon->favorite()) icon->favorite()->setState(3);
    icon->setFavoriteVisible(mark != 0, true);
  }
  playUiSound(kSidemissionSoundSelect);
}

// Favourite toggling travels through the cursor moves as an extra kind. It is taken out here, so
// the base class sees real moves only and the cursor stays put.
void D2aSidemissionListScroll::moveCursor(std::int32_t kind) {
  if (kind == kToggleFavorite) {
    if (markingAllowed_) toggleFavorite();
    return;
  }
  D2aFrexibleListScroll::moveCursor(kind);
}

// ---- D2aSidemissionListMenu ----

D2aSidemissionListMenu::D2aSidemissionListMenu() : D2aFlexibleListScrollMenu(kWindowFile) {}

void D2aSidemissionListMenu::createList() {
  if (list_) return;
  list_ = ovn::memory::createTagged<D2aSidemissionListScroll>("D2aSidemissionListScroll", ovn::memory::getHeap(0));
  if (!list_) return;
  list_->setRows(rows_);
  list_->setColumns(columns_);
  // Begins with an empty pool; createListItems sizes and fills it later, once the row settings are
  // final.
  list_->releasePool();
}

void D2aSidemissionListMenu::setParams(const FlexibleListMenuParams& params) {
  copyParams(params);
  // Stretches the window in proportion to its rows: 5 rows keep the height, 10 would double it.
  scale_[1] *= static_cast<float>(rows_) / static_cast<float>(kSidemissionDefaultRows);
}

void D2aSidemissionListMenu::createListItems() {
  if (!list_) return;
  // With 5 rows and 1 column this makes 9 items, the extra four being there for scrolling, or 5
  // when spare rows are switched off as in pause mode. The switch must therefore be set before the
  // items are created.
  list_->setPoolSize((spareRows_ ? rows_ + 4 : rows_) * columns_);
  list_->createItems(D2aSidemissionListItem::kLayoutFile);
}

// Polled while the window loads; true means call again. The list settings and captions below are
// applied once both the pool and the icons are ready.
bool D2aSidemissionListMenu::isBuildingList() {
  if (!list_) return false;
  if (list_->updateLoading() || list_->isIconsLoading()) return true;
  finishListBuild(kRowPitch, kSidemissionListSpareValue);
  // The rows stand 132 apart whatever height their button has (the list's
  // preparation took the button's).
  list_->setItemHeight(kRowPitch);
  if (!layout_) return false;
  // The window's parts as the screen's texts name them.
  sidemissionSetKeyText(layout_, kOrderCaptionId, "SYS_MENU_2-2-3_list_title_20");
  sidemissionSetKeyText(layout_, kFavoriteCaptionId, "SYS_MENU_2-2-3_list_title_21");
  return false;
}

void D2aSidemissionListMenu::layoutWindow() {
  D2aFlexibleListScrollMenu::layoutWindow();
  // The bar's length is the visible part of its full length, 660 / 800 = 0.825.
  frame_.setScrollBarLayout(scale_[0], kVisibleLength / kScrollBarLength);
}

void D2aSidemissionListMenu::readWindowLayout() {
  // Names D2aFlexibleListMenu directly, so an override in D2aFlexibleListScrollMenu is passed over
  // and the positions below are this menu's own.
  D2aFlexibleListMenu::readWindowLayout();
  if (!list_) return;
  const float y = d2aPosKey(layout_, kBgSidemisId, 1);
  list_->clearColumnX();
  list_->addColumnX(rootX_ + d2aPosKey(layout_, kBgSidemisId, 0));
  list_->setFirstRowY(rootY_ + y + kRowOffset);
  // Rows are placed by their centre, so the visible range starts half a row higher. With the root
  // and background at 0 the first row is at 156 and the range runs from 90 to 750.
  const float top = rootY_ + y + kRowOffset - kRowPitch / 2.0f;
  list_->setViewRange(top, top + kVisibleLength);
}

// The rows are not part of the window's layout, so its movement doesn't carry them along. This
// copies the background's current height, scale and opacity to them, which makes rows and window
// open and close as one.
void D2aSidemissionListMenu::placeRows() {
  if (!list_ || !layout_) return;
  float transform[5];
  layout_->getObjectTransform(kBgSidemisId, transform);
  float colour[4];
  layout_->getObjectColor(kBgSidemisId, colour);
  const float first = transform[1] + kRowOffset;
  list_->setFirstRowY(first);
  list_->setViewRange(first - kRowPitch / 2.0f, first - kRowPitch / 2.0f + kVisibleLength);
  list_->layoutItems();
  for (std::int32_t i = 0; i < list_->itemCount(); ++i) {
    if (D2aListItemBase* item = list_->getItem(i)) item->setRootScale(transform[2], transform[3]);
  }
  list_->setItemsAlpha(colour[3]);
}

// While the window slides in or out the rows follow it at every call. Once it reaches its loop
// they are placed one last time at the resting position, and placed_ stops further work until the
// next movement.
void D2aSidemissionListMenu::placeRowsWhileMoving() {
  if (isWindowState(D2aObjSimpleInLoopOut2::kIn) || isWindowState(D2aObjSimpleInLoopOut2::kOut)) {
    placeRows();
    placed_ = 0;
  } else if (!placed_ && isWindowState(D2aObjSimpleInLoopOut2::kLoop)) {
    placeRows();
    placed_ = 1;
  }
}

void D2aSidemissionListMenu::updateWindow(float dt) {
  D2aFlexibleListScrollMenu::updateWindow(dt);
  placeRowsWhileMoving();
}

void D2aSidemissionListMenu::updatePartsAndList(float dt) {
  if (!layout_) return;
  frame_.update(dt);
  updateList();
  if (!list_) return;
  // An empty list is not updated, though the scroll bar below still gets its position.
  if (entryCount() > 0) list_->update(dt);
  frame_.setScrollPosition(list_->firstVisibleId(), entryCount());
  placeRowsWhileMoving();
}

void D2aSidemissionListMenu::drawList() {
  if (layout_ && list_) list_->draw();
}

// Gives the page or favourite key, if there is one. readInput uses this as a starting value, so
// up, down and decide override it when pressed in the same frame. Paging comes before the
// favourite key.
std::int32_t D2aSidemissionListMenu::getPageKey() {
  if (pageSwitching_) {
    if (isMenuRight(kMenuRepeat)) return kActionPageDown;
    if (isMenuLeft(kMenuRepeat)) return kActionPageUp;
  }
  if (markingAllowed_ && isMenuKeyTriggered(kMenuKeyFavorite)) return kMoveToggleFavorite;
  return kActionNone;
}

void D2aSidemissionListMenu::onAction(std::int32_t kind) {
  if (!list_) return;
  // Handles the wrap before the refresh, so the rows are refreshed for the place where the cursor
  // finally stands.
  wrapAtEdge(kind, rows_ - 2);
  sidemissionList()->refreshMissions();
}

void D2aSidemissionListMenu::readInput() {
  lastAction_ = kActionNone;
  // lastAction_ is cleared before this return, so a blocked frame doesn't repeat the previous
  // action to whoever reads it.
  if (isAnyDialogOpen() || !inputEnabled_ || inputLocked_ || !list_) return;
  const bool empty = entryCount() == 0;
  const std::int32_t before = getCurrentId();
  std::int32_t kind = getPageKey();
  if (isMenuDown(kMenuRepeat) && !empty) {
    kind = kActionDown;
  } else if (isMenuUp(kMenuRepeat) && !empty) {
    kind = kActionUp;
  } else if (isMenuKeyTriggered(kMenuKeyDecide) && markingAllowed_ && !empty) {
    kind = kActionDecide;
  }
  if (basecampLayout_) {
    // This shows the key help being pressed and nothing more; the tab keys don't alter kind here.
    if (isMenuTabPrevious(kMenuPressed)) frame_.keyHelp(0).setState(D2aObjLoopPushButton::kPressDown, false, true);
    if (isMenuTabNext(kMenuPressed)) frame_.keyHelp(1).setState(D2aObjLoopPushButton::kPressDown, false, true);
  }
  if (kind == kActionNone || empty) return;
  moveList(kind);
  if (kind == kActionDecide) writeCounts();
  // A page move that left the cursor where it was has hit the end of the list. It is then reported
  // as a single step, page down as down and page up as up, which lets onAction treat it like an
  // ordinary move at the edge.
  if (getCurrentId() == before) {
    if (kind == kActionPageDown) kind = kActionDown;
    if (kind == kActionPageUp) kind = kActionUp;
  }
  lastAction_ = kind;
  onAction(kind);
}

void D2aSidemissionListMenu::setMissions(const SidemissionRecords& missions, std::int32_t target) {
  // Copied first because the list keeps a pointer to this member, not to the caller's vector.
  // Don't change missions_ elsewhere without calling the list's setMissions again.
  missions_ = missions;
  FlexibleListRecords rows;
  for (std::uint32_t i = 0; i < missions_.count(); ++i) rows.push(FlexibleListItemData{});
  records_ = rows;
  if (list_) {
    initScrollBar(rows_, list_->rowOf(entryCount()));
    sidemissionList()->setMissions(&missions_, target);
    // Takes back the list's version, in which the enabled flags have been filled in from the
    // records.
    records_ = list_->records();
  }
}

void D2aSidemissionListMenu::writeCounts() {
  const D2aSidemissionListScroll* list = sidemissionList();
  if (!layout_ || !list) return;
  ovn::SimpleStringWide text;
  formatSidemissionCount(text, list->favoriteCount());
  layout_->setTextByHash(kFavoriteCountId, text.c_str());
  formatSidemissionCount(text, list->orderCount());
  layout_->setTextByHash(kOrderCountId, text.c_str());
}

void D2aSidemissionListMenu::setBasecampLayout(bool basecamp) { basecampLayout_ = basecamp ? 1 : 0; }

// Both levels need the flag: the menu uses it to ignore the keys, the list to refuse the toggle.
// Call it once the list exists, because createList doesn't pass the flag on.
void D2aSidemissionListMenu::setMarkingAllowed(bool allowed) {
  markingAllowed_ = allowed ? 1 : 0;
  if (list_) sidemissionList()->setMarkingAllowed(allowed);
}

// ---- D2aSidemission ----

D2aSidemission::D2aSidemission(ovn::TaskBase* parent, std::int32_t value)
    : D2ABaseTask(parent, "D2aSidemission", 0, 0), value_(value) {
  d2anime_ = menu_.layout();
  // Turns off looping on the layout, so an animation such as the window's closing one can come to
  // an end.
  if (d2anime_) d2anime_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
}

D2aSidemission::~D2aSidemission() {
  // The list window owns the layout.
  d2anime_ = nullptr;
}

void D2aSidemission::setMode(std::int32_t mode) {
  // Other values are ignored and the previous mode stays. query reads the mode for the spare rows
  // just once, so a later change affects the texts and visible parts but not the pool size.
  if (mode == kModeBasecamp || mode == kModePause) screenMode_ = mode;
}

bool D2aSidemission::query() {
  // query is called repeatedly while loading, and the parameters must be applied once, before
  // updateLoading begins to build the window from them.
  if (!paramsSet_) {
    FlexibleListMenuParams params;
    params.rows = kSidemissionDefaultRows;
    params.columns = 1;
    params.showTabKeyHelp = 1;
    menu_.setParams(params);
    if (screenMode_ == kModePause) menu_.setSpareRows(false);
    paramsSet_ = 1;
  }
  // The window frees a layout that failed to load: the screen's pointer
  // follows it before anything reads it.
  const bool loading = menu_.updateLoading();
  d2anime_ = menu_.layout();
  if (loading) return false;
  menu_.setCaptionTextId("SYS_MENU_2-2-3_list_title_1");
  return D2ABaseTask::query();
}

bool D2aSidemission::prepare() {
  D2ABaseTask::prepare();
  // This wraps the same layout that the menu's window plays, so both must be put into matching
  // states, as the phase methods do.
  parts_[0] = D2aObjSimpleInLoopOut2(d2anime_);
  return true;
}

void D2aSidemission::sortRows() {
  D2aSidemissionListScroll* list = menu_.sidemissionList();
  if (!list) return;
  std::int32_t gallery[kMaxEntries];
  // -1 stands for no gallery service and selects sorting by character number. A count of 0 still
  // passes the gallery: all characters are then unlisted, share one key and keep the order of the
  // records.
  std::int32_t count = -1;
  if (gSidemissionServices && gSidemissionServices->galleryOrder)
    count = std::min(gSidemissionServices->galleryOrder(gallery, kMaxEntries), kMaxEntries);
  list->sortRows(sortKind_, count >= 0 ? gallery : nullptr, count);
  // Rebuilds the rows in the new order from the menu's unchanged records, with target 0 again. The
  // record count is the same, so the marks survive.
  list->setMissions(&menu_.missions(), 0);
}

void D2aSidemission::setSortTitle() {
  char key[64];
  // Kinds 1 to 4 give the keys ending in title_1 to title_4, so a new kind needs a text of that
  // number.
  std::snprintf(key, sizeof(key), "SYS_MENU_2-2-3_list_title_%d", sortKind_);
  menu_.setCaptionTextId(key);
}

void D2aSidemission::previousSortKind() {
  // Kinds run in a ring from 1 to 4; going back from 1 leads to 4.
  sortKind_ = sortKind_ == 1 ? 4 : sortKind_ - 1;
  sortRows();
  setSortTitle();
}

void D2aSidemission::nextSortKind() {
  sortKind_ = sortKind_ == 4 ? 1 : sortKind_ + 1;
  sortRows();
  setSortTitle();
}

// Opens the screen with whatever rows were built before, sorted by kind 1. The marks are loaded
// first, then the records, then the order, because the sort reads both. The visibility settings
// follow open().
void D2aSidemission::enterPhaseIn() {
  parts_[0].setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  sortKind_ = 1;
  // Forces fresh marks even when the number of records equals that of the last opening, a case in
  // which setMissions would keep the old ones.
  if (D2aSidemissionListScroll* list = menu_.sidemissionList()) list->copyMarks(records_);
  menu_.setMissions(records_, 0);
  sortRows();
  menu_.writeCounts();
  menu_.open();
  if (ovn::D2aTask* layout = menu_.layout()) {
    layout->setObjectVisibleByHash(kUnderbarRef, false, 0);
    layout->setObjectVisibleByHash(kCaptionRef, false, 0);
    const bool basecamp = screenMode_ == kModeBasecamp;
    // The layout holds two key help objects under one name, told apart by the index n. Key help,
    // scroll bar and favourite counter belong to the basecamp and are hidden in pause mode.
    for (std::int32_t n = 0; n < 2; ++n) layout->setObjectVisibleByHash(kKeyHelpRef, basecamp, n);
    layout->setObjectVisibleByHash(kScrollBarRef, basecamp, 0);
    layout->setObjectVisibleByHash(kSampleBgId, basecamp, 0);
    layout->setObjectVisibleByHash(kFavoriteAnimId, basecamp, 0);
    layout->flags_ |= ovn::D2aTask::kFlagDisplay;
  }
  // The icons' clip is taken from the list's current rectangle, so this comes after the rows have
  // been set up.
  if (D2aSidemissionListScroll* list = menu_.sidemissionList()) list->setHeroIconClip(false);
  menu_.setCaptionTextId(screenMode_ == kModeBasecamp ? "SYS_MENU_2-2-3_list_title_1" : "SYS_MENU_3-5_list_title");
  D2ABaseTask::enterPhaseIn();
}

void D2aSidemission::onPhaseIn(float) {
  // Waits for the window's opening animation to leave its first state and then enters the loop
  // phase.
  if (!menu_.isWindowState(D2aObjSimpleInLoopOut2::kIn)) changePhase(kPhaseLoop);
}

void D2aSidemission::enterPhaseOut() {
  D2ABaseTask::enterPhaseOut();
  // The screen's own part runs on the window's layout: left in its loop it
  // would replay "loop" over the window's "out", which then never ends.
  parts_[0].setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  menu_.close();
}

void D2aSidemission::onPhaseOut(float) {
  // Both parts play "out" on the one layout; whichever sees its end first
  // stops the layout there.
  if (!menu_.frame().window().ended_ && !parts_[0].ended_) return;
  changePhase(kPhaseClosed);
  // Pairs with the clip set in enterPhaseIn.
  if (D2aSidemissionListScroll* list = menu_.sidemissionList()) list->setHeroIconClip(true);
  dialog_services::resetHelpBarParts();
  menu_.hide();
}

void D2aSidemission::onUpdate(float dt) {
  parts_[0].update(dt);
  menu_.updatePartsAndList(dt);
  // Written each frame because readInput refreshes the counts just after a decide, and a favourite
  // toggle would otherwise not show.
  menu_.writeCounts();
}

void D2aSidemission::draw(float dt) {
  D2ABaseTask::draw(dt);
  if (isScreenActive()) menu_.drawList();
}

// bondLevels holds count pairs of character and level. With 12, 3, 7, 5 and a count of 2,
// character 7 matches the second pair and gets level 5; a character not listed keeps the record's
// default. If the basecamp, its stage list or a current stage is missing, the method returns
// before touching the old rows.
void D2aSidemission::buildBasecampRows(const std::int32_t* bondLevels, std::int32_t count, bool revealAll) {
  if (screenMode_ != kModeBasecamp || !gSidemissionServices || !sidemissionHas(gSidemissionServices->basecampExists) ||
      !sidemissionHas(gSidemissionServices->stageListExists)) {
    return;
  }
  if (!gSidemissionServices->basecampCurrentStage || gSidemissionServices->basecampCurrentStage() == 0) return;
  records_.clear();
  SidemissionBaseEntry entries[kMaxEntries];
  std::int32_t n =
      gSidemissionServices->basecampEntries ? gSidemissionServices->basecampEntries(entries, kMaxEntries) : 0;
  // Limits the service's answer to the local array, and turns a negative count into no rows.
  n = std::clamp(n, 0, kMaxEntries);
  const std::uint32_t stage =
      gSidemissionServices->basecampStageNameId ? gSidemissionServices->basecampStageNameId() : 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const SidemissionBaseEntry& entry = entries[i];
    char key[64];
    SidemissionRecord record = characterRecord(entry.character, key);
    record.favorite = inSlots(favoriteSlot, entry.character) ? 1 : 0;
    record.order = inSlots(orderSlot, entry.character) ? 1 : 0;
    for (std::int32_t b = 0; bondLevels && b < count; ++b) {
      if (bondLevels[2 * b] == entry.character) {
        record.bondLevel = bondLevels[2 * b + 1];
        break;
      }
    }
    // A locked entry gets a placeholder text and no bonus, so its mission isn't given away.
    // revealAll shows them all as unlocked.
    if (revealAll || entry.unlocked) {
      missionText(record.text, entry.missionId, stage);
      record.unlocked = 1;
      record.bonus = entry.bonus;
    } else {
      lookUp("SYS_MENU_2-2-3_sidemission_mes_999", record.text);
    }
    records_.push(record);
  }
  // Reaches into the menu and its list, which therefore have to exist by now.
  menu_.setMarkingAllowed(true);
  menu_.setBasecampLayout(true);
  marking_ = 1;
}

// Builds read-only rows for a running battle. The entries are taken as ordered and unlocked, and
// the mission state is added where the service knows it. When battle, pause or text database is
// missing, the old rows stay.
void D2aSidemission::buildPauseRows() {
  if (screenMode_ != kModePause || !gSidemissionServices || !sidemissionHas(gSidemissionServices->battleExists) ||
      !sidemissionHas(gSidemissionServices->pauseExists) || !ovn::TextDatabaseSystem::instance()) {
    return;
  }
  records_.clear();
  const std::uint32_t stage = gSidemissionServices->battleStageNameId ? gSidemissionServices->battleStageNameId() : 0;
  SidemissionPauseEntry entries[kMaxEntries];
  std::int32_t n = gSidemissionServices->pauseEntries ? gSidemissionServices->pauseEntries(entries, kMaxEntries) : 0;
  n = std::clamp(n, 0, kMaxEntries);
  const std::int32_t own = gSidemissionServices->pauseCharacter ? gSidemissionServices->pauseCharacter() : -1;
  for (std::int32_t i = 0; i < n; ++i) {
    const SidemissionPauseEntry& entry = entries[i];
    char key[64];
    SidemissionRecord record = characterRecord(entry.character, key);
    record.order = 1;
    record.unlocked = 1;
    const std::int32_t level =
        gSidemissionServices->bondLevelFromPoints ? gSidemissionServices->bondLevelFromPoints(entry.bondPoints) : -1;
    // A negative level means none is known, and the record's default stays. The extra level goes
    // to the pausing player's own character alone: a level of 4 with an extra of 1 shows 5 there,
    // and 4 for the same points on another row.
    if (level >= 0) {
      record.bondLevel = level;
      if (entry.character == own && gSidemissionServices->pauseExtraLevel)
        record.bondLevel += gSidemissionServices->pauseExtraLevel();
    }
    missionText(record.text, entry.missionId, stage);
    SidemissionMissionState state;
    // The state is looked up by the hash of the name key, not by character number, so key must
    // still hold what characterRecord wrote.
    if (gSidemissionServices->pauseMissionState &&
        gSidemissionServices->pauseMissionState(ovn::crc32String(key), state)) {
      // Translates the service's numbering into that of setStatus: 0 becomes 1 (in progress), 1
      // becomes 3 (complete), 2 becomes 2 (failed), and anything else 0, which hides the display.
      record.status = state.state == 0 ? 1 : state.state == 1 ? 3 : state.state == 2 ? 2 : 0;
      record.progress = state.current;
      record.target = state.target;
    }
    records_.push(record);
  }
  menu_.setMarkingAllowed(false);
  menu_.setBasecampLayout(false);
  marking_ = 0;
}

// Compares the edited marks with the slots, character by character, and stops at the first
// difference. The index i is a record index, valid for the list's marks because the menu's copy
// has the same order as records_, however the rows are sorted. With no basecamp to compare
// against, the answer is true.
bool D2aSidemission::marksChanged() const {
  if (!gSidemissionServices || !sidemissionHas(gSidemissionServices->basecampExists)) return true;
  const D2aSidemissionListScroll* list = const_cast<D2aSidemissionListMenu&>(menu_).sidemissionList();
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(records_.count()); ++i) {
    const std::int32_t character = records_[static_cast<std::uint32_t>(i)].character;
    const bool favorite = list ? list->isFavorite(i) : records_[static_cast<std::uint32_t>(i)].favorite != 0;
    const bool order = list ? list->isOrder(i) : records_[static_cast<std::uint32_t>(i)].order != 0;
    if (favorite != inSlots(favoriteSlot, character)) return true;
    if (order != inSlots(orderSlot, character)) return true;
  }
  return false;
}

// Writes the marks out in record order, not in the order shown or marked. Records 0 and 3 marked
// as orders fill slots 0 and 1, and the remaining slots get -1, which clears earlier entries.
// Marks beyond kSlotCount are dropped. Without a basecamp nothing is written.
void D2aSidemission::commitMarks() {
  if (!gSidemissionServices || !sidemissionHas(gSidemissionServices->basecampExists)) return;
  const D2aSidemissionListScroll* list = menu_.sidemissionList();
  std::int32_t favorites[kSlotCount] = {-1, -1, -1, -1, -1};
  std::int32_t orders[kSlotCount] = {-1, -1, -1, -1, -1};
  std::int32_t nf = 0;
  std::int32_t no = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(records_.count()); ++i) {
    const SidemissionRecord& record = records_[static_cast<std::uint32_t>(i)];
    // Falls back to the flags in the records when there is no list, so the slots are then
    // rewritten from the state the rows were built with.
    const bool favorite = list ? list->isFavorite(i) : record.favorite != 0;
    const bool order = list ? list->isOrder(i) : record.order != 0;
    if (favorite && nf < kSlotCount) favorites[nf++] = record.character;
    if (order && no < kSlotCount) orders[no++] = record.character;
  }
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (gSidemissionServices->setFavoriteSlot) gSidemissionServices->setFavoriteSlot(slot, favorites[slot]);
    if (gSidemissionServices->setOrderSlot) gSidemissionServices->setOrderSlot(slot, orders[slot]);
  }
}

}  // namespace vask
