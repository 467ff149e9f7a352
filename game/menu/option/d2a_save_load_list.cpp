/*
 * Builds the save and load page from layout tasks created in the constructor and prepared step by
 * step by updateLoading, which binds the parts once the layouts are in. After that, open and close
 * start the panel animations, and update and draw run them each frame. Summaries come in through
 * the row setters, while select moves the focus and rewrites the detail panel from the summary it
 * is given. Two pieces of state tie these together: row_ holds the focused row, and iconIndex_
 * names the icon the panel wants, so that pollIcons can still show it when loading ends after the
 * selection.
 */
#include "game/menu/option/d2a_save_load_list.h"

#include <cstdio>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/database/event_texture_database.h"
#include "game/stage/game_task.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/d2a_typed_lists.h"
#include "game/ui/hud_utility.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSaveLoadListLayer = 30;
constexpr std::int32_t kCursorSound = 3;
constexpr const char* kListPart = "startup_g_list_dataselect_00";
constexpr const char* kDetailPart = "startup_g_detail_dataselect_00";
constexpr const char* kTextPart = "startup_p_detail_dataselect_00";
constexpr const char* kRowGroup = "list_g_dataselect_vertical_00";
constexpr const char* kRowItem = "list_g_item_vertical_00";
constexpr const char* kIconTexture = "t_charaicon_00";
constexpr const char* kGenderIcon = "t_icon_gender_00";
constexpr float kAutoIconX = 139.0f;
constexpr float kAutoIconY = 232.0f;
// Taken off a scale of 1, so the auto row's icon is drawn at 0.97 of its size.
constexpr float kIconScaleDrop = 0.03f;
// The frame of the list window's animation from which draw copies the layout's alpha to the rows;
// before it they keep the alpha 0 set by open.
constexpr float kListAlphaFrame = 11.0f;

// Text keys and layout object names share this hash, so either kind of name can be passed.
std::uint32_t saveLoadListIdOf(const char* name) { return ovn::crc32String(name); }

// The text of a key (empty without the text database).
void saveLoadListTextOf(std::uint32_t id, ovn::SimpleStringWide& out) {
  // Emptied first because callers reuse one string for several keys: without the database, the
  // previous text would otherwise be shown again.
  out.assign(nullptr, 0);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
}

void saveLoadListTextOf(const char* key, ovn::SimpleStringWide& out) { saveLoadListTextOf(saveLoadListIdOf(key), out); }

// The wide string may hold a null pointer when empty, so callers that need a real string get an
// empty literal instead.
const char16_t* chars(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

// Widens at most 63 characters and drops the rest, leaving the last element of the buffer zero.
// The cast through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
void appendAscii(ovn::SimpleStringWide& out, const char* text) {
  char16_t wide[64] = {};
  std::uint64_t n = 0;
  for (; text[n] && n < 63; ++n) wide[n] = static_cast<char16_t>(static_cast<unsigned char>(text[n]));
  out.append(wide, n);
}

// Two digits are a minimum, not a limit: 7 and 5 give "07:05", while 123 and 5 give "123:05". Two
// full 32-bit values need 22 characters with the colon and the terminator, so 32 is enough.
void appendTwoDigits(ovn::SimpleStringWide& out, std::uint32_t a, std::uint32_t b) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u", a, b);
  appendAscii(out, text);
}

// Copied with memcpy because the byte array promises no 16-bit alignment. The value is read in the
// machine's own byte order, the same way setTime stores it.
std::uint16_t read16(const std::uint8_t* bytes, std::uint32_t at) {
  std::uint16_t v;
  std::memcpy(&v, bytes + at, sizeof v);
  return v;
}

}  // namespace

// ---------------------------------------------------------------- summary

bool SaveSlotSummary::holdsSave() const {
  // An empty slot is recognised by its play time alone, so no other field needs to be reset to
  // mark one. Fractions count: 0 h, 0 min and 0.5 s give 0.5, which is a save. The sum is done in
  // double, where the largest hours and minutes are exact.
  return static_cast<double>(playHours) * 3600.0 + static_cast<double>(playMinutes) * 60.0 +
             static_cast<double>(playSeconds) >
         0.0;
}

// The stamp is a row of 16-bit fields, so the hour is the fourth, at byte 6, and the minute the
// fifth, at byte 8.
std::uint16_t SaveSlotSummary::hour() const { return read16(saveDate, 6); }
std::uint16_t SaveSlotSummary::minute() const { return read16(saveDate, 8); }

void SaveSlotSummary::setTime(std::uint16_t year, std::uint16_t month, std::uint16_t dayOfMonth, std::uint16_t h,
                              std::uint16_t m) {
  // The day is stored before the month although the parameters come the other way round. 12 March
  // 2024, 09:05 becomes {2024, 12, 3, 9, 5}. Only the first 10 of the 16 bytes are written; the
  // seconds behind them keep their value.
  const std::uint16_t fields[5] = {year, dayOfMonth, month, h, m};
  std::memcpy(saveDate, fields, sizeof fields);
}

// ---------------------------------------------------------------- detail

D2aSaveLoadDetail::D2aSaveLoadDetail(ovn::D2aTask* task) : D2aObjSimpleInLoopOut2(task) {
  // The text part is looked up inside the panel and the resources inside the text part, so a
  // missing text part leaves both without a layout.
  ovn::D2aTask* part = findD2aChild(task, kTextPart, 0);
  texts_ = D2aObjSimpleLoop2(part);
  resources_ = D2aObjPlayerResource(findD2aChild(part, D2aObjPlayerResource::kLayoutName, 0));
  resources_.setState(4, false, true);
  if (!part) return;
  ovn::SimpleStringWide text;
  for (int i = 0; i < 4; ++i) {
    char key[64];
    char name[64];
    // Text keys count from 1 and layout lines from 0: i = 0 puts the text of "..._mes_1" into
    // "m_msg_list_data_00_left_00".
    std::snprintf(key, sizeof key, "SYS_MENU_0-2-1_preview_mes_%d", i + 1);
    std::snprintf(name, sizeof name, "m_msg_list_data_%02d_left_00", i);
    saveLoadListTextOf(key, text);
    part->setText(name, chars(text));
  }
}

// The base class advances only the panel's own animation; the two nested parts have to be advanced
// here as well.
void D2aSaveLoadDetail::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  texts_.update(dt);
  resources_.update(dt);
}

// ---------------------------------------------------------------- list

D2aSaveLoadList::D2aSaveLoadList() {
  icons_.setGrowth(2.0f);
  ovn::memory::MemoryAllocator* heap = ovn::memory::getHeap(0);
  // Creating the tasks does not make them usable: their children are looked up only after
  // updateLoading has seen all three trees loaded.
  d2aSaveLoad_ = ovn::memory::createTagged<ovn::D2aTask>("d2aSaveLoad_", heap, kLayoutFile, 1);
  // The slot mark file is loaded twice because each special row needs its own instance, with its
  // own position.
  d2aAutoIcon_ = ovn::memory::createTagged<ovn::D2aTask>("d2aAutoIcon_", heap, kIconFile, 1);
  d2aNetIcon_ = ovn::memory::createTagged<ovn::D2aTask>("d2aNetIcon_", heap, kIconFile, 1);
  list_ = ovn::memory::createTagged<D2aDressListMenu>("D2aSaveLoadList::list_", heap);
}

D2aSaveLoadList::~D2aSaveLoadList() {
  // The parts let go of their layouts before the layouts go.
  screen_ = D2aObjSimpleInLoopOut2();
  listWindow_ = D2aObjSimpleInLoopOut2();
  detail_ = D2aSaveLoadDetail();
  // The rows go before the icon layouts below, since setup attached d2aAutoIcon_ to the auto row.
  if (autoRow_) ovn::memory::destroyTagged(autoRow_);
  if (netRow_) ovn::memory::destroyTagged(netRow_);
  icons_.clear();
  if (list_) ovn::memory::destroyTagged(list_);
  if (d2aNetIcon_) ovn::memory::destroyTagged(d2aNetIcon_);
  if (d2aAutoIcon_) ovn::memory::destroyTagged(d2aAutoIcon_);
  if (d2aSaveLoad_) ovn::memory::destroyTagged(d2aSaveLoad_);
}

// Takes at most one step per call and has to be called until it returns true. With nothing to wait
// for, the first three calls return false and the fourth runs setup and returns true; later calls
// return true without doing anything.
bool D2aSaveLoadList::updateLoading() {
  switch (state_) {
    case 0:
      state_ = 1;
      return false;
    case 1:
      if (!isD2aTreeLoaded(d2aSaveLoad_) || !isD2aTreeLoaded(d2aAutoIcon_) || !isD2aTreeLoaded(d2aNetIcon_)) {
        return false;
      }
      // Must come before the list window's first updateLoading in the next state, because the
      // window needs its position by then.
      placeList();
      state_ = 2;
      return false;
    case 2:
      // The window's updateLoading returns true while it is still busy, the opposite of this
      // method's own result.
      if (list_ && list_->updateLoading()) return false;
      state_ = 3;
      return false;
    case 3:
      setup();
      state_ = kReady;
      return true;
    default:
      return true;
  }
}

// state_ stays at kReady, so a view given back needs no further updateLoading. The layouts and the
// list window object are kept too; only the records below return to their initial values.
bool D2aSaveLoadList::resetToLoaded() {
  if (state_ != kReady) return false;
  const auto failed = [](const ovn::D2aTask* task) { return !task || task->state() == ovn::D2aTask::kStateFailed; };
  // A single layout that has not failed is enough to refuse; a null task counts as failed.
  if (!failed(d2aSaveLoad_) || !failed(d2aAutoIcon_) || !failed(d2aNetIcon_)) return false;
  if (autoRow_ || netRow_ || (list_ && (list_->layout() || list_->list()))) return false;
  row_ = 0;
  iconIndex_ = -1;
  autoEnabled_ = 1;
  iconsPending_ = 0;
  networkConnected_ = 0;
  icons_.clear();
  return true;
}

void D2aSaveLoadList::placeList() {
  ovn::D2aTask* part = findD2aChild(d2aSaveLoad_, kListPart, 0);
  if (!list_ || !part) return;
  // The window's position, before the window lays itself out: a root moved
  // afterwards would leave the rows where the window stood at first.
  FlexibleListMenuParams params;
  params.rows = D2aDressListMenu::kDefaultRows;
  // The position comes from the layout's marker object, so moving "n_pos_vertical" in the layout
  // moves the window; the last argument picks x (0) or y (1).
  params.position[0] = d2aPosKey(part, saveLoadListIdOf("n_pos_vertical"), 0);
  params.position[1] = d2aPosKey(part, saveLoadListIdOf("n_pos_vertical"), 1);
  list_->setParams(params);
}

// Runs once, from updateLoading, when all trees are loaded. Each part is guarded separately, so a
// missing child costs only what hangs on it.
void D2aSaveLoadList::setup() {
  screen_ = D2aObjSimpleInLoopOut2(d2aSaveLoad_);
  if (d2aSaveLoad_) screen_.setState(D2aObjSimpleInLoopOut2::kLoop, false, true);
  detail_ = D2aSaveLoadDetail(findD2aChild(d2aSaveLoad_, kDetailPart, 0));
  ovn::D2aTask* listPart = findD2aChild(d2aSaveLoad_, kListPart, 0);
  listWindow_ = D2aObjSimpleInLoopOut2(listPart);

  ovn::SimpleStringWide text;
  if (ovn::D2aTask* group = findD2aChild(listPart, kRowGroup, 0)) {
    saveLoadListTextOf("SYS_MENU_0-2-1_auto_save_title", text);
    group->setText("m_caption_00", chars(text));
    if (ovn::D2aTask* item = findD2aChild(group, kRowItem, 0)) {
      autoRow_ = ovn::memory::createTagged<D2aDressListItem>("D2aSaveLoadList::autoRow_", ovn::memory::getHeap(0), item);
    }
  }
  // The list part holds a second row group that would show beside the list window's own rows, so
  // it is hidden.
  if (ovn::D2aTask* second = findD2aChild(listPart, kRowGroup, 1)) setD2aTreeDisplay(second, false);
  if (autoRow_) {
    autoRow_->onIconAttached(d2aAutoIcon_);
    autoRow_->initItem();
    autoRow_->setValue1(kAutoRow);
    if (d2aAutoIcon_) {
      // The third argument is a channel: 0 and 1 take the position, 2 and 3 the scale of both
      // axes.
      d2aAutoIcon_->setObjectPos("_root_", kAutoIconX, 0, 0);
      d2aAutoIcon_->setObjectPos("_root_", kAutoIconY, 1, 0);
      d2aAutoIcon_->setObjectPos("_root_", 1.0f - kIconScaleDrop, 2, 0);
      d2aAutoIcon_->setObjectPos("_root_", 1.0f - kIconScaleDrop, 3, 0);
    }
    if (ovn::D2aTask* row = autoRow_->task()) {
      // The auto row starts with the empty-save title, the same text titleText gives, and keeps it
      // until setAutoRow brings a summary.
      saveLoadListTextOf("SYS_MENU_0-2-1_preview_title_99", text);
      row->setText("m_name_00_anim", chars(text));
      row->setObjectVisible("m_qp_number_00_anim", false);
      row->setObjectVisible("m_qp_00_anim", false);
    }
  }
  if (list_) {
    saveLoadListTextOf("SYS_MENU_0-2-1_list_title", text);
    list_->setTitle(chars(text));
    list_->hidePriceTexts();
  }
  setLayer();
}

void D2aSaveLoadList::setLayer() {
  setD2aTreeLayer(d2aSaveLoad_, kSaveLoadListLayer);
  setD2aTreeLayer(d2aAutoIcon_, kSaveLoadListLayer);
  setD2aTreeLayer(d2aNetIcon_, kSaveLoadListLayer);
  if (list_) list_->setLayer(kSaveLoadListLayer);
}

// Any row other than kAutoRow means the network row here, so slot rows must not be passed. Nothing
// happens when the row has no item.
void D2aSaveLoadList::setSpecialState(std::int32_t row, std::int32_t kind) {
  D2aDressListItem* item = row == kAutoRow ? autoRow_ : netRow_;
  if (!item) return;
  // Callers ask for plain states, and a disabled entry gets the matching disabled one: kFocus
  // becomes kFocusDisabled, kNormal becomes kDisabled, and anything else becomes kUnfocusDisabled.
  if (!item->isEntryEnabled()) {
    kind = kind == D2aFrexibleListItem::kFocus    ? D2aFrexibleListItem::kFocusDisabled
           : kind == D2aFrexibleListItem::kNormal ? D2aFrexibleListItem::kDisabled
                                                  : D2aFrexibleListItem::kUnfocusDisabled;
  }
  item->setItemState(kind);
}

void D2aSaveLoadList::open(std::int32_t row) {
  row_ = row;
  // Has to precede the setSpecialState calls below, which read the entry's enabled flag to choose
  // the state.
  if (autoRow_) autoRow_->setEntryEnabled(autoEnabled_ != 0);
  if (list_) {
    list_->open();
    list_->notifyCursorItem(D2aFrexibleListItem::kNormal);
    // All rows start invisible; draw fades them in with the window's animation.
    if (D2aFrexibleListScroll* scroll = list_->list()) scroll->setItemsAlpha(0.0f);
  }
  // Every row is first set to normal and only then is the one under the cursor focused, so no
  // focus is left over from an earlier opening.
  for (std::int32_t special : {kAutoRow, kNetworkRow}) setSpecialState(special, D2aFrexibleListItem::kNormal);
  if (autoRow_) autoRow_->setAlpha(0.0f);
  if (netRow_) netRow_->setAlpha(0.0f);
  listWindow_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  detail_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  if (row == kAutoRow || row == kNetworkRow) {
    setSpecialState(row, D2aFrexibleListItem::kFocus);
  } else if (list_) {
    list_->notifyCursorItem(D2aFrexibleListItem::kFocus);
  }
}

void D2aSaveLoadList::close() {
  if (list_) list_->close();
  listWindow_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  detail_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

bool D2aSaveLoadList::isClosed() {
  // Both panels must have left their closing animation; until then the list window is not stopped.
  // The caller polls this after close.
  if (listWindow_.isState(D2aObjSimpleInLoopOut2::kOut) || detail_.isState(D2aObjSimpleInLoopOut2::kOut)) return false;
  listWindow_.stop();
  return true;
}

void D2aSaveLoadList::update(float dt) {
  if (d2aSaveLoad_) d2aSaveLoad_->update(dt);
  if (d2aAutoIcon_) d2aAutoIcon_->update(dt);
  listWindow_.update(dt);
  detail_.update(dt);
  if (autoRow_) autoRow_->update(dt);
  if (netRow_) netRow_->update(dt);
  if (list_) list_->update(dt);
  // Polled only while a request is outstanding; pollIcons clears the flag when it is done.
  if (iconsPending_) pollIcons();
}

void D2aSaveLoadList::draw() {
  if (d2aSaveLoad_) d2aSaveLoad_->draw();
  // The rows are not children of the animated object, so its alpha is read from the layout and
  // handed to them each frame. Before frame 11 they are left alone.
  if (listWindow_.task() && listWindow_.getFrame() >= kListAlphaFrame) {
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    listWindow_.task()->getObjectColor(saveLoadListIdOf("n_list_dataselect_anim"), colour);
    if (list_ && list_->list()) list_->list()->setItemsAlpha(colour[3]);
    if (autoRow_) autoRow_->setAlpha(colour[3]);
    if (netRow_) netRow_->setAlpha(colour[3]);
  }
  if (d2aAutoIcon_) d2aAutoIcon_->draw();
  if (list_) list_->draw();
}

// ---------------------------------------------------------------- texts

void D2aSaveLoadList::titleText(const SaveSlotSummary& summary, ovn::SimpleStringWide& out) {
  if (!summary.holdsSave()) {
    saveLoadListTextOf("SYS_MENU_0-2-1_preview_title_99", out);
    return;
  }
  ovn::SimpleStringWide name;
  composeFullName(name, summary.firstName.c_str(), summary.secondName.c_str());
  ovn::wrapOutlineFontTag(name, out);
}

void D2aSaveLoadList::dateLine(const SaveSlotSummary& summary, ovn::SimpleStringWide& out) {
  out.assign(nullptr, 0);
  if (!summary.holdsSave()) return;
  // The database writes the date from the raw stamp, so the field order set by setTime matters
  // here too.
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->replaceDatePlaceholders(summary.saveDate, out);
  }
}

void D2aSaveLoadList::timeText(const SaveSlotSummary& summary, ovn::SimpleStringWide& out) {
  // The date line is a text of the text database and may hold a '%': it is
  // never a format, only the hour and minute are formatted.
  dateLine(summary, out);
  appendAscii(out, " ");
  appendTwoDigits(out, summary.hour(), summary.minute());
}

void D2aSaveLoadList::playTimeText(const SaveSlotSummary& summary, ovn::SimpleStringWide& out) {
  out.assign(nullptr, 0);
  // The hours are not wrapped into days, and the seconds are left out: 30 h, 4 min and 59 s give
  // "30:04".
  appendTwoDigits(out, summary.playHours, summary.playMinutes);
}

// Without a connection the summary is ignored: the title says so and the date stays empty, which
// also wipes a date shown earlier.
void D2aSaveLoadList::setRowTexts(D2aDressListItem* item, const SaveSlotSummary& summary, bool connected) {
  if (!item || !item->task()) return;
  ovn::SimpleStringWide title;
  ovn::SimpleStringWide date;
  if (connected) {
    titleText(summary, title);
    dateLine(summary, date);
  } else {
    saveLoadListTextOf("SYS_MENU_0-2-1_preview_not_conect_network", title);
  }
  item->task()->setText("m_name_00_anim", chars(title));
  item->task()->setText("m_date_00_anim", chars(date));
  item->task()->setObjectVisible("m_date_00_anim", true);
}

void D2aSaveLoadList::setAutoRow(const SaveSlotSummary& summary) {
  setRowTexts(autoRow_, summary, true);
  // A summary without a hero (heroId -1) asks for no icon.
  requestIcon(summary.heroId, summary.modelKey);
}

void D2aSaveLoadList::setNetworkRow(const SaveSlotSummary& summary, bool connected) {
  // Recorded even when there is no row to write to, because select uses it to decide whether the
  // network save may be previewed.
  networkConnected_ = connected ? 1 : 0;
  if (netRow_) setRowTexts(netRow_, summary, connected);
}

// Fills the window's rows in one go and asks for no icons: select can show one only for a hero and
// model that went through requestIcon.
void D2aSaveLoadList::setSlotRows(const SaveSlotSummary* summaries, std::uint32_t count) {
  if (!list_ || !summaries) return;
  // The dates array has exactly kSlotCount elements, so a larger count would write past its end.
  if (count > kSlotCount) count = kSlotCount;
  FlexibleListRecords records;
  records.setGrowth(2.0f);
  ovn::SimpleStringWide dates[kSlotCount];
  for (std::uint32_t i = 0; i < count; ++i) {
    FlexibleListItemData record;
    titleText(summaries[i], record.text);
    // Page rows count from 1 because row 0 is the auto row: summaries[0] becomes row 1.
    record.value1 = static_cast<std::int32_t>(i) + 1;
    records.push(record);
    dateLine(summaries[i], dates[i]);
  }
  // The list's cursor counts from 0, so row 3 gives 2. On a special row the cursor rests on the
  // first slot.
  const std::int32_t cursor = row_ >= 1 && row_ <= kSlotCount ? row_ - 1 : 0;
  list_->setItemsWithDates(records, cursor, dates, count);
  list_->hidePriceTexts();
}

// ---------------------------------------------------------------- icons

std::int32_t D2aSaveLoadList::modelOf(std::uint32_t modelKey) {
  const EventTextureDatabase* db = EventTextureDatabase::getInstance();
  // Model 1 stands in when there is no database. requestIcon and select both go through this
  // method, so that the same key leads to the same entry.
  return db ? db->valueOf(modelKey) : 1;
}

std::int32_t D2aSaveLoadList::findIcon(std::int32_t heroId, std::int32_t model) const {
  for (std::uint32_t i = 0; i < icons_.count(); ++i) {
    if (icons_[i].heroId == heroId && icons_[i].model == model) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void D2aSaveLoadList::requestIcon(std::int32_t heroId, std::uint32_t modelKey) {
  if (heroId == -1) return;
  const std::int32_t model = modelOf(modelKey);
  // One entry serves all saves with the same hero and model. An entry whose load failed is found
  // too, so it is not requested again.
  if (findIcon(heroId, model) >= 0) return;
  iconsPending_ = 1;
  CharaIconEntry entry;
  entry.heroId = heroId;
  entry.model = model;
  icons_.push(entry);
  char name[64];
  // The numbers are padded with zeros: hero 7 with model 2 loads
  // "ui_ch007_m02_charaicon_00_00.dds".
  std::snprintf(name, sizeof name, kIconFormat, static_cast<int>(heroId), static_cast<int>(model));
  // Loaded into the stored entry, not the local one, which is gone when the method returns.
  hudUtility::loadTexture(name, icons_[icons_.count() - 1].texture);
}

void D2aSaveLoadList::pollIcons() {
  for (CharaIconEntry& entry : icons_) {
    // An entry for which this returns true ends the pass with iconsPending_ still set, so the next
    // update tries again. The wanted icon is therefore shown only once no entry is left waiting.
    if (entry.texture.updateWhenLoaded()) return;
  }
  ovn::D2aTask* texts = detailTexts();
  // The selection may have changed since the request: iconIndex_ is the entry wanted now, and a
  // cleared panel must not get an icon back.
  if (texts && iconIndex_ >= 0 && static_cast<std::uint32_t>(iconIndex_) < icons_.count() && !detail_.isCleared()) {
    const ovn::Texture& icon = icons_[static_cast<std::uint32_t>(iconIndex_)].texture;
    if (icon.isReady()) {
      texts->setTextureObject(kIconTexture, icon);
      texts->setObjectVisible(kIconTexture, true);
    }
  }
  // Cleared even if the wanted icon did not become ready; it then stays hidden and is not polled
  // again until another request.
  iconsPending_ = 0;
}

// ---------------------------------------------------------------- select

void D2aSaveLoadList::setPanelText(const char* name, const char16_t* text) {
  if (ovn::D2aTask* texts = detailTexts()) texts->setText(name, text);
}

void D2aSaveLoadList::setValueText(std::int32_t line, std::int32_t column, const char16_t* text) {
  char name[64];
  std::snprintf(name, sizeof name, "m_msg_list_data_%02d_right_%02d", static_cast<int>(line), static_cast<int>(column));
  setPanelText(name, text);
}

void D2aSaveLoadList::clearPanel() {
  // Set so that an icon finishing later is not placed on the emptied panel.
  detail_.setCleared(true);
  ovn::SimpleStringWide hidden;
  saveLoadListTextOf("SYS_COMMON_index_hidden", hidden);
  setPanelText("m_msg_day_00", chars(hidden));
  setPanelText("m_msg_name_data_00", chars(hidden));
  for (const auto& [line, column] : {std::pair{0, 0}, {1, 0}, {1, 2}, {2, 0}, {3, 0}}) {
    setValueText(line, column, chars(hidden));
  }
  if (ovn::D2aTask* texts = detailTexts()) {
    texts->setObjectVisible(kGenderIcon, false);
    texts->setObjectVisible(kIconTexture, false);
  }
  ovn::SimpleVector<std::int32_t> zeros;
  // One zero for each of the three resource amounts.
  for (int i = 0; i < 3; ++i) zeros.push(0);
  detail_.resources().setAmounts(0, zeros);
}

// Shows row's summary and moves the focus there. The caption and cursor follow even for an empty
// save, but the detail is filled only for one that holds play time. Passing the current row again
// refreshes the panel without moving the cursor.
void D2aSaveLoadList::select(std::int32_t row, const SaveSlotSummary& summary, std::int32_t direction) {
  ovn::SimpleStringWide text;
  // 1. The caption.
  if (ovn::D2aTask* panel = detail_.task()) {
    char key[64];
    if (row == kAutoRow) {
      std::snprintf(key, sizeof key, "SYS_MENU_0-2-1_preview_title_auto");
    } else if (row == kNetworkRow) {
      std::snprintf(key, sizeof key, "SYS_MENU_0-2-1_preview_title_network");
    } else {
      // Slot rows use their own number: row 3 reads "..._title_03".
      std::snprintf(key, sizeof key, "SYS_MENU_0-2-1_preview_title_%02d", static_cast<int>(row));
    }
    saveLoadListTextOf(key, text);
    panel->setText("m_caption_data_00", chars(text));
  }
  // 2. The cursor.
  if (row != row_) {
    const auto isSpecial = [](std::int32_t r) { return r == kAutoRow || r == kNetworkRow; };
    // Going down from the auto row to slot 1 plays the cursor sound, unfocuses the auto row,
    // selects list id 0 and focuses it. The old row is handled before the new one because row_
    // still names it.
    if (isSpecial(row_) || isSpecial(row)) {
      // The focus passes between the list and a special row.
      if (direction == kDown || direction == kUp) playUiSound(kCursorSound);
      if (isSpecial(row_)) {
        setSpecialState(row_, D2aFrexibleListItem::kUnfocus);
      } else if (list_) {
        list_->notifyCursorItem(D2aFrexibleListItem::kUnfocus);
      }
      if (isSpecial(row)) {
        setSpecialState(row, D2aFrexibleListItem::kFocus);
      } else if (list_) {
        list_->selectById(row - 1);
        list_->notifyCursorItem(D2aFrexibleListItem::kFocus);
      }
    } else if (list_) {
      // Between two slots, a direction lets the list make the move itself; without one the cursor
      // goes straight to the row's id, which is one less than the row.
      if (direction == kDown || direction == kUp) {
        list_->moveList(direction);
      } else {
        list_->selectById(row - 1);
      }
    }
    // Updated last, since the steps above need the row being left.
    row_ = row;
  }
  // 3. The detail.
  if (!detail_.task()) return;
  // Forgotten before the early return, so a cleared panel keeps no icon from the previous row.
  iconIndex_ = -1;
  // The network row counts as empty while disconnected, even if its summary holds a save.
  if ((row == kNetworkRow && !networkConnected_) || !summary.holdsSave()) {
    clearPanel();
    return;
  }
  // 4. The icon entry.
  iconIndex_ = findIcon(summary.heroId, modelOf(summary.modelKey));
  // 5. The day and the name data.
  if (summary.day < 0) {
    // A negative day means there is none to show, and the name data is hidden along with it.
    saveLoadListTextOf("SYS_COMMON_index_hidden", text);
    setPanelText("m_msg_day_00", chars(text));
    setPanelText("m_msg_name_data_00", chars(text));
  } else {
    char key[64];
    std::snprintf(key, sizeof key, "SYS_COMMON_days_%d", static_cast<int>(summary.day));
    saveLoadListTextOf(key, text);
    setPanelText("m_msg_day_00", chars(text));
    // A save without a name text (hash 0) shows none.
    text.assign(nullptr, 0);
    // The summary stores the hash itself, so the text is looked up without hashing a key.
    if (summary.nameDataHash != 0) saveLoadListTextOf(summary.nameDataHash, text);
    setPanelText("m_msg_name_data_00", chars(text));
  }
  ovn::D2aTask* texts = detailTexts();
  // 6. The player.
  titleText(summary, text);
  setValueText(0, 0, chars(text));
  if (texts) {
    // The icon texture holds both genders side by side. Zero takes u from 0 to 0.5, anything else
    // from 0.5 to 1, and v always spans 0 to 1. Channels 0 to 3 are left, top, right and bottom.
    const float u0 = summary.gender ? 0.5f : 0.0f;
    texts->setTextureUvChannelByHash(saveLoadListIdOf(kGenderIcon), u0, 0, 0);
    texts->setTextureUvChannelByHash(saveLoadListIdOf(kGenderIcon), 0.0f, 1, 0);
    texts->setTextureUvChannelByHash(saveLoadListIdOf(kGenderIcon), u0 + 0.5f, 2, 0);
    texts->setTextureUvChannelByHash(saveLoadListIdOf(kGenderIcon), 1.0f, 3, 0);
    texts->setObjectVisible(kGenderIcon, true);
  }
  // From here on pollIcons may place a late icon on this panel.
  detail_.setCleared(false);
  // 7. The hero.
  text.assign(nullptr, 0);
  if (const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance()) {
    // The string was emptied before the lookup, so without the database the hero's name is blank
    // rather than the player's.
    db->getCharaNameLong(summary.heroId, text);
  }
  setValueText(1, 0, chars(text));
  saveLoadListTextOf("SYS_COMMON_index_lv", text);
  setValueText(1, 1, chars(text));
  text.assign(nullptr, 0);
  char level[16];
  std::snprintf(level, sizeof level, "%d", static_cast<int>(summary.heroLevel));
  appendAscii(text, level);
  setValueText(1, 2, chars(text));
  // 8. The icon, now or once loaded.
  if (texts) {
    const bool loaded = iconIndex_ >= 0 && icons_[static_cast<std::uint32_t>(iconIndex_)].texture.isReady();
    if (loaded) texts->setTextureObject(kIconTexture, icons_[static_cast<std::uint32_t>(iconIndex_)].texture);
    // Hidden until ready, which also removes the previous save's icon; pollIcons turns it on when
    // loading finishes.
    texts->setObjectVisible(kIconTexture, loaded);
  }
  // 9. The date and time; 10. the play time.
  timeText(summary, text);
  setValueText(2, 0, chars(text));
  playTimeText(summary, text);
  setValueText(3, 0, chars(text));
  // 11. The resources.
  detail_.resources().setAmounts(summary.resourceValue, summary.resources);
}

}  // namespace vask
