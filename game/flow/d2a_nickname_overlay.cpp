/*
 * Runs the page on which the player picks a front and a back title word from two lists. The
 * constructor copies the title database into titles_ and creates the layout and windows; load() is
 * then polled until it returns true. fill() brings ownership and dates from the room data,
 * buildList() turns titles_ into row indices and a cursor, and applyList() hands those to a
 * window. move() changes cursor, active list or filter, and the info line is rewritten when the
 * title under the active cursor changes.
 */
#include "game/flow/d2a_nickname_overlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/command_list.h"
#include "game/database/user_title_db.h"
#include "game/flow/room_setup_data.h"
#include "game/save/playable_chara.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kLastHero = 30;
const std::vector<std::int32_t> kNoRows;

std::int32_t conditionKindOf(std::uint32_t nameId) {
  if (nameId == ovn::crc32Constant("USE_NUM")) return 0;
  if (nameId == ovn::crc32Constant("WIN_NUM")) return 1;
  if (nameId == ovn::crc32Constant("LOSE_NUM")) return 2;
  return 3;
}

// Returns 0 for a condition without a text, which infoLine() turns into an empty line. Kind 1 has
// one text with a character and one without; kind 0 has a text only without a character.
std::uint32_t conditionTextOf(std::int32_t kind, bool hasChara) {
  if (kind == 1) return hasChara ? ovn::crc32Constant("SYS_MES_user_title_sys_02") : ovn::crc32Constant("SYS_MES_user_title_sys_01");
  if (kind == 0 && !hasChara) return ovn::crc32Constant("SYS_MES_user_title_sys_00");
  return 0;
}

bool isHero(std::int32_t chara) { return chara >= 1 && chara <= kLastHero; }

// A strict order, as std::stable_sort needs: two equal dates give false both ways, so titles
// unlocked on the same day keep their table order.
bool laterFirst(const SaveDate& a, const SaveDate& b) {
  if (a.year != b.year) return a.year > b.year;
  if (a.month != b.month) return a.month > b.month;
  return a.day > b.day;
}

constexpr std::int32_t kCursorSound = 3;  // "SYS_CURSOLE"
constexpr float kWindowScale = 0.568f;
constexpr std::uint32_t kInfoLine = ovn::crc32Constant("m_unlock_00");

// The filters in stepping order: all, all sorted, without a character, then
// each playable character's.
std::int32_t filterOrderIndex(std::int32_t filter) {
  if (filter == 0 || filter == 1) return filter;
  if (filter == -1) return 2;
  return filter + 1;
}
// The inverse of filterOrderIndex(): filter -1 is index 2, filter 2 is index 3 and filter 28 is
// index 29. Both must change together, or stepping on and back would no longer meet the same
// filters.
std::int32_t filterAtOrderIndex(std::int32_t index) { return index <= 1 ? index : index == 2 ? -1 : index - 1; }

std::u16string textOf(const char* key) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return u"";
  ovn::SimpleStringWide out;
  texts->getRawString(ovn::crc32String(key), out);
  return out.c_str() ? out.c_str() : u"";
}

std::u16string listTitleText(std::int32_t a, std::int32_t b) {
  char key[64];
  std::snprintf(key, sizeof key, "SYS_MENU_6-1-1_list_title_%d-%d", a, b);
  return textOf(key);
}

// Adds one transform channel, 0 for x or 1 for y, over a chain of objects to get the place of the
// innermost one. A null task ends the loop at once and gives 0.
float objectSum(ovn::D2aTask* task, const char* const* names, std::int32_t count, std::int32_t channel) {
  float sum = 0.0f;
  for (std::int32_t i = 0; task && i < count; ++i) {
    float t[5] = {};
    task->getObjectTransform(ovn::crc32String(names[i]), t);
    sum += t[channel];
  }
  return sum;
}

ovn::D2aTask* usable(ovn::D2aTask* task) {
  return task && task->state() == ovn::D2aTask::kStateReady ? task : nullptr;
}

// The search goes on behind the inserted text, so a replacement that contains the tag itself is
// not replaced again and the loop ends. The tag must not be empty, as an empty one is found at
// every position.
void replaceAll(std::u16string& text, const std::u16string& tag, const std::u16string& by) {
  for (std::size_t at = text.find(tag); at != std::u16string::npos; at = text.find(tag, at + by.size())) {
    text.replace(at, tag.size(), by);
  }
}

}  // namespace

D2aNicknameOverlay::D2aNicknameOverlay() {
  const UserTitleDB* db = UserTitleDB::getInstance();
  for (std::uint32_t i = 0; db && i < db->count(); ++i) {
    const UserTitle* row = db->titleAt(static_cast<std::int32_t>(i));
    if (!row) continue;
    TitleRecord title;
    title.index = static_cast<std::int32_t>(i);
    title.conditionKind = conditionKindOf(row->secondText.nameId);
    title.chara = row->chara < 0 ? 0 : row->chara;
    title.count = row->number;
    title.conditionTextId = conditionTextOf(title.conditionKind, title.chara != 0);
    title.nameTextId = ovn::crc32Constant("SYS_COMMON_unknown_3");
    titles_.push_back(title);
  }
  layout_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutTag, ovn::memory::getHeap(0), kLayoutFile, 1);
  for (D2aFlexibleListScrollMenu*& window : windows_) {
    window = ovn::memory::createTagged<D2aFlexibleListScrollMenu>(kLayoutTag, ovn::memory::getHeap(0));
  }
}

D2aNicknameOverlay::~D2aNicknameOverlay() {
  // The two players hold tasks of the layout, so they are emptied before the layout is destroyed
  // and keep no pointer into it.
  overlay_ = D2aObjSimpleLoop2();
  unlock_ = D2aObjSimpleInLoopOut2();
  for (D2aFlexibleListScrollMenu*& window : windows_) ovn::memory::destroyTagged(window);
  ovn::memory::destroyTagged(layout_);
}

// Each call works on one step and returns, so the caller polls it frame by frame. The call that
// finishes step 5 returns true.
bool D2aNicknameOverlay::load() {
  switch (loadStep_) {
    case 1:
      if (!isD2aTreeLoaded(layout_)) return false;
      overlay_ = D2aObjSimpleLoop2(usable(layout_));
      loadStep_ = 2;
      return false;
    case 2: {
      // Each window waits for its own layout (its load stops before its
      // list is made, which needs the positions set up next).
      bool waiting = false;
      for (D2aFlexibleListScrollMenu* window : windows_) {
        // A window at state 3 or above is left alone: setUpList() has to give it its parameters
        // before updateLoading() may go on to make the list.
        if (!window || window->loadState() >= 3) continue;
        window->updateLoading();
        waiting = waiting || window->loadState() < 3;
      }
      if (!waiting) loadStep_ = 3;
      return false;
    }
    case 3:
      for (std::int32_t list = 0; list < kLists; ++list) setUpList(list);
      loadStep_ = 4;
      return false;
    case 4: {
      bool loading = false;
      // updateLoading() stands left of the || so that it runs for both windows. With loading
      // first, the second window would not advance while the first is still busy.
      for (D2aFlexibleListScrollMenu* window : windows_) loading = (window && window->updateLoading()) || loading;
      if (loading) return false;
      // The lists' items settle over two more frames before they take rows.
      if (++settleFrames_ < 2) return false;
      // Reached on the second call that finds the lists loaded: the first leaves settleFrames_ at
      // 1 and returns. Titles filled in earlier go to the windows here.
      for (std::int32_t list = 0; list < kLists; ++list) applyList(list);
      loadStep_ = 5;
      return false;
    }
    case 5:
      prepareUnlockPanel();
      refreshInfoLine();
      loadStep_ = 6;
      return true;
    default:
      return true;
  }
}

void D2aNicknameOverlay::setUpList(std::int32_t list) {
  D2aFlexibleListScrollMenu* window = windows_[list];
  if (!window) return;
  static const char* const kOwn[kLists][3] = {{"n_list_00", "n_top_anim", "n_attach_window"},
                                              {"n_list_01", "n_top_anim", "n_attach_window"}};
  static const char* const kOrigin[3] = {"n_list_window_anim", "n_vertical_00", "n_vertical_01"};
  ovn::D2aTask* overlay = usable(layout_);
  FlexibleListMenuParams params;
  params.rows = kVisibleRows;
  params.columns = 1;
  params.position[0] = objectSum(overlay, kOwn[list], 3, 0);
  params.position[1] = objectSum(overlay, kOwn[list], 3, 1);
  // The rows start at the first vertical mark, which stands in the list's
  // own window: the marks' offsets count from the window's place (the x
  // one at the window's width scale), as each list's rows stand in its
  // window and not both at the screen's corner.
  params.listOrigin[0] = params.position[0] + objectSum(overlay, kOrigin, 2, 0) * kWindowScale;
  // The y offset is added as it is, because the window's height scale is 1. The x offset above
  // shrinks with the width scale: 100 units become 56.8.
  params.listOrigin[1] = params.position[1] + objectSum(overlay, kOrigin, 2, 1);
  params.scale[0] = kWindowScale;
  params.scale[1] = 1.0f;
  params.showTabKeyHelp = 0;
  window->setParams(params);
}

void D2aNicknameOverlay::prepareUnlockPanel() {
  ovn::D2aTask* overlay = usable(layout_);
  setD2aTreeDepth(overlay, getUiDepth(8) - 5000.0f);
  overlay_.setState(0, false, true);
  // A layout without this panel leaves unlock_ without a task, which is why the caption below is
  // written under a null test.
  unlock_ = D2aObjSimpleInLoopOut2(usable(findD2aChild(overlay, "multi_p_nickname_unlock_00", 0)));
  unlock_.setFrame(30.0f);
  unlock_.pause();
  if (ovn::D2aTask* panel = unlock_.task()) {
    panel->setTextByHash(ovn::crc32Constant("m_unlock_caption_00"), textOf("SYS_MENU_6-1-1_unlock_caption").c_str());
  }
}

std::u16string D2aNicknameOverlay::caption(std::int32_t list) const {
  if (list < 0 || list >= kLists) return u"";
  std::u16string text = listTitleText(1, list + 1);
  // The second part of the caption follows the filter: 0 gives key 2-1, 1 gives 2-2 and -1 gives
  // 2-3. A character filter has no key and shows the short name in brackets; filter 5 names the
  // playable character at index 3.
  const std::int32_t f = filters_[list];
  if (f == 0 || f == 1 || f == -1) {
    text += listTitleText(2, f == -1 ? 3 : f + 1);
  } else {
    const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
    ovn::SimpleStringWide name;
    if (texts) texts->getCharaNameShort(playableCharaIdAt(f - 2), name);
    text += u"(";
    text += name.c_str() ? name.c_str() : u"";
    text += u")";
  }
  return text;
}

// Sends what buildList() stored to the window, so it has to follow each rebuild that should be
// seen. Before the window has a layout it does nothing, and step 4 of load() makes up for that.
void D2aNicknameOverlay::applyList(std::int32_t list) {
  D2aFlexibleListScrollMenu* window = windows_[list];
  if (!window || !window->layout()) return;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  FlexibleListRecords records;
  for (std::int32_t index : rows_[list]) {
    const TitleRecord& t = titles_[static_cast<std::size_t>(index)];
    FlexibleListItemData item;
    if (texts) texts->getRawString(t.nameTextId, item.text);
    item.isEnabled = t.owned ? 1 : 0;
    records.push(item);
  }
  window->setItems(records, cursors_[list], true);
  window->setTitle(caption(list).c_str());
  setD2aTreeDepth(window->layout(), getUiDepth(7) - 5000.0f);
  // The rows stand on the window's ground, in front of the page.
  if (D2aFrexibleListScroll* rows = window->list()) rows->setItemsDepth(getUiDepth(7) - 5000.0f);
  window->initScrollBar(kVisibleRows, static_cast<std::int32_t>(rows_[list].size()));
}

// Takes the words from the database and not from titles_, where a title not owned carries the
// unknown name. The words therefore read in full whether or not they are owned.
std::u16string D2aNicknameOverlay::composedTitle() const {
  const UserTitleDB* db = UserTitleDB::getInstance();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::int32_t language = ovn::getLanguageIndex();
  const bool blank = language != 0 && language != 13 && language != 14;
  std::u16string out;
  for (std::int32_t id : {frontTitle_, backTitle_}) {
    const std::uint32_t key = db ? db->nameIdAt(id) : 0;
    if (key == 0 || !texts || !texts->hasText(key)) continue;
    ovn::SimpleStringWide word;
    texts->getRawString(key, word);
    if (!word.c_str() || word.c_str()[0] == u'\0') continue;
    // The blank goes in only when a word already stands before it, so a lone back word does not
    // begin with one.
    if (!out.empty() && blank) out += u' ';
    out += word.c_str();
  }
  return out;
}

// Gives -1 for an empty list; title() answers that with null and infoLine() with an empty text, so
// callers need no separate test for empty lists.
std::int32_t D2aNicknameOverlay::cursorTitle(std::int32_t list) const {
  const std::vector<std::int32_t>& r = rows(list);
  const std::int32_t c = cursor(list);
  return c >= 0 && c < static_cast<std::int32_t>(r.size()) ? r[static_cast<std::size_t>(c)] : -1;
}

bool D2aNicknameOverlay::selectCursorTitle() {
  const std::int32_t index = cursorTitle(activeList_);
  const TitleRecord* t = title(index);
  if (!t || !t->owned) return false;
  (activeList_ == 0 ? frontTitle_ : backTitle_) = index;
  return true;
}

void D2aNicknameOverlay::refreshInfoLine() {
  shownInfo_ = infoLine(cursorTitle(activeList_));
  if (ovn::D2aTask* overlay = usable(layout_)) overlay->setTextByHash(kInfoLine, shownInfo_.c_str());
}

void D2aNicknameOverlay::move(std::int32_t direction) {
  const std::int32_t list = activeList_;
  const auto count = static_cast<std::int32_t>(rows_[list].size());
  const std::int32_t before = cursorTitle(list);
  std::int32_t& c = cursors_[list];
  D2aFlexibleListScrollMenu* window = windows_[list];
  switch (direction) {
    case kMoveDown:
    case kMoveUp:
    case kMovePageUp:
    case kMovePageDown: {
      // The wraps below use count - 1, which would be -1 in an empty list.
      if (count == 0) return;
      const std::int32_t was = c;
      if (direction == kMoveDown) c = c + 1 >= count ? 0 : c + 1;
      if (direction == kMoveUp) c = c <= 0 ? count - 1 : c - 1;
      // Paging stops at the ends first and wraps from there. With 20 rows, page down goes from 15
      // to 19, the last row, and from 19 to 0; page up goes from 5 to 0 and from 0 to 19.
      if (direction == kMovePageUp) c = std::max(c - kPageRows, 0);
      if (direction == kMovePageDown) c = std::min(c + kPageRows, count - 1);
      if (direction == kMovePageUp && c == was) c = count - 1;
      if (direction == kMovePageDown && c == was) c = 0;
      if (window) window->selectById(c);
      // A moved cursor sounds as the list scroll's own moves do.
      if (c != was) playUiSound(kCursorSound);
      break;
    }
    case kMoveFrontList:
    case kMoveBackList: {
      const std::int32_t to = direction == kMoveFrontList ? 0 : 1;
      const bool idle = !window || !window->list() || !window->list()->isMoving();
      if (to == list || !idle) return;
      playUiSound(kCursorSound);
      activeList_ = to;
      // The cursor row shows whether its title may be worn.
      if (D2aFlexibleListScrollMenu* next = windows_[to]) {
        const TitleRecord* t = title(cursorTitle(to));
        next->setCurrentItemState(t && t->owned ? D2aFrexibleListItem::kFocus : D2aFrexibleListItem::kFocusDisabled);
      }
      // Refreshes here and returns, because list still names the old list and the comparison at
      // the end would find no change.
      refreshInfoLine();
      return;
    }
    case kMoveFilterBack:
    case kMoveFilterOn: {
      // The three general filters and one for each playable character: 27 characters make 30
      // places, with indices 0 to 29.
      const std::int32_t orders = playableCharaCount() + 3;
      std::int32_t at = filterOrderIndex(filters_[list]) + (direction == kMoveFilterOn ? 1 : -1);
      if (at < 0) at = orders - 1;
      if (at >= orders) at = 0;
      buildList(list, filterAtOrderIndex(at), before);
      applyList(list);
      playUiSound(kCursorSound);
      break;
    }
    default:
      return;
  }
  // A filter step can keep the same title under the cursor, and the line then still holds. A
  // filter with no rows gives -1 here, which clears a line shown before.
  if (cursorTitle(list) != before) refreshInfoLine();
}

void D2aNicknameOverlay::update(float dt) {
  if (layout_) layout_->update(dt);
  overlay_.update(dt);
  unlock_.update(dt);
  for (D2aFlexibleListScrollMenu* window : windows_) {
    if (window) window->update(dt);
  }
}

void D2aNicknameOverlay::draw() {
  if (layout_) layout_->draw();
  for (D2aFlexibleListScrollMenu* window : windows_) {
    if (window) window->draw();
  }
}

void D2aNicknameOverlay::open() {
  closing_ = false;
  overlay_.setState(0, false, true);
  for (std::int32_t list = 0; list < kLists; ++list) {
    if (D2aFlexibleListScrollMenu* window = windows_[list]) {
      window->open();
      window->selectById(cursors_[list]);
    }
  }
}

void D2aNicknameOverlay::close() {
  closing_ = true;
  for (D2aFlexibleListScrollMenu* window : windows_) {
    if (window) window->close();
  }
}

// False until close() was called, even if the page was never opened. States 0, 1 and 2 count as
// still playing, and a missing window counts as closed.
bool D2aNicknameOverlay::isClosed() const {
  if (!closing_) return false;
  for (D2aFlexibleListScrollMenu* window : windows_) {
    if (window && (window->isWindowState(0) || window->isWindowState(1) || window->isWindowState(2))) return false;
  }
  return true;
}

// Starts the page afresh from the room data: both filters return to 0 and both cursors to the
// chosen titles, while activeList_ stays as it is.
void D2aNicknameOverlay::fill(const RoomSetupData& data) {
  const UserTitleDB* db = UserTitleDB::getInstance();
  frontTitle_ = data.titleId(0);
  backTitle_ = data.titleId(1);
  for (TitleRecord& title : titles_) {
    title.owned = data.isTitleOwned(title.index);
    title.unlocked = title.owned ? data.titleDate(title.index) : SaveDate();
    title.nameTextId = title.owned && db ? db->nameIdAt(title.index) : ovn::crc32Constant("SYS_COMMON_unknown_3");
  }
  buildList(0, 0, frontTitle_);
  buildList(1, 0, backTitle_);
  // Lists built once the windows have taken their first rows go to them
  // at once; before that the load hands them over.
  if (loadStep_ >= 5) {
    for (std::int32_t list = 0; list < kLists; ++list) applyList(list);
    refreshInfoLine();
  }
}

void D2aNicknameOverlay::buildList(std::int32_t list, std::int32_t filter, std::int32_t selectTitle) {
  if (list < 0 || list >= kLists) return;
  filters_[list] = filter;
  std::vector<std::int32_t>& rows = rows_[list];
  rows.clear();
  const std::int32_t chara = filter >= 2 ? playableCharaIdAt(filter - 2) : -1;
  for (const TitleRecord& title : titles_) {
    // Applies under all filters: ids 1 to 30 must be in the command list, while titles with id 0
    // or above 30 pass.
    if (isHero(title.chara) && !CommandList::contains(title.chara)) continue;
    if (filter == -1 && title.chara != 0) continue;
    if (filter >= 2 && title.chara != chara) continue;
    rows.push_back(title.index);
  }
  if (filter == 1) {
    // Owned titles come first, the latest at the top. Two titles not owned compare as equal, and
    // the stable sort leaves them in table order. With 4 not owned, 7 owned and 9 owned a day
    // later, the rows read 9, 7, 4.
    std::stable_sort(rows.begin(), rows.end(), [this](std::int32_t a, std::int32_t b) {
      const TitleRecord& x = titles_[static_cast<std::size_t>(a)];
      const TitleRecord& y = titles_[static_cast<std::size_t>(b)];
      if (x.owned != y.owned) return x.owned;
      return x.owned && laterFirst(x.unlocked, y.unlocked);
    });
  }
  const auto at = std::find(rows.begin(), rows.end(), selectTitle);
  cursors_[list] = at == rows.end() ? 0 : static_cast<std::int32_t>(at - rows.begin());
}

const std::vector<std::int32_t>& D2aNicknameOverlay::rows(std::int32_t list) const {
  return list >= 0 && list < kLists ? rows_[list] : kNoRows;
}

std::int32_t D2aNicknameOverlay::cursor(std::int32_t list) const {
  return list >= 0 && list < kLists ? cursors_[list] : 0;
}

const D2aNicknameOverlay::TitleRecord* D2aNicknameOverlay::title(std::int32_t index) const {
  return index >= 0 && index < titleCount() ? &titles_[static_cast<std::size_t>(index)] : nullptr;
}

std::u16string D2aNicknameOverlay::infoLine(std::int32_t titleIndex) const {
  const TitleRecord* t = title(titleIndex);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!t || t->conditionKind == 3 || t->conditionTextId == 0 || !texts) return u"";
  ovn::SimpleStringWide raw;
  texts->getRawString(t->conditionTextId, raw);
  std::u16string line = raw.c_str() ? raw.c_str() : u"";
  if (isHero(t->chara)) {
    ovn::SimpleStringWide name;
    texts->getCharaNameLong(t->chara, name);
    replaceAll(line, u"[chara_name]", name.c_str() ? name.c_str() : u"");
  }
  char count[16];
  std::snprintf(count, sizeof count, "%d", t->count);
  replaceAll(line, u"[times]", std::u16string(count, count + std::char_traits<char>::length(count)));
  return line;
}

}  // namespace vask
