/*
 * Keeps a log of posted message lines and shows it as a list of recycled rows in a window.
 * Messages enter through onMessage, and addLine turns them into log entries with their line
 * counts. The list reads that log through a pointer: scroll lets moveCursor choose an entry, then
 * placeCursor picks the entries to show, lays them out by height and hands each row to fillRow.
 * Serials, stamps and build numbers let unchanged words and objects be skipped. Loading goes one
 * step per updateLoading call, and execute and draw do nothing until it has finished.
 */
#include "game/event/view/d2a_backlog_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_db.h"
#include "game/event/runtime/event_services.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kD2aBacklogDialogSoundCursor = 3;
// These are setItemState's kinds, so they must keep the numbers of its switch: 1 focused, 2
// pressed, 4 passive.
constexpr std::int32_t kItemPress = 2;
constexpr std::int32_t kItemFocused = 1;
constexpr std::int32_t kItemPassive = 4;
constexpr std::int32_t kHelpBarPart = 1;

const std::uint32_t kRootId = ovn::crc32String("_root_");
const std::uint32_t kUpperId = ovn::crc32String("n_upper");
const std::uint32_t kLowerId = ovn::crc32String("n_lower");
const std::uint32_t kIconAnchorId = ovn::crc32String("n_icon");
const std::uint32_t kVoiceAnchorId = ovn::crc32String("n_icon_voice");
const std::uint32_t kNameAnchorId = ovn::crc32String("n_msg_name");
const std::uint32_t kIconId = ovn::crc32String("t_icon_00");
const std::uint32_t kVoiceMarkId = ovn::crc32String("t_icon_voice_00");
const std::uint32_t kWordsBgId = ovn::crc32String("t_bg_msg_words_00");
const std::uint32_t kNameBgId = ovn::crc32String("t_bg_msg_name_00");
const std::uint32_t kLineId = ovn::crc32String("t_line_00");
const std::uint32_t kOriginId = ovn::crc32String("n_attach_log");
// Kept as names besides the hashes below because lineSpaceOf takes a name and hashes it itself.
constexpr const char* kWords[2] = {"m_msg_words_00_anim", "m_msg_words_01_anim"};
const std::uint32_t kWordsIds[2] = {ovn::crc32String(kWords[0]), ovn::crc32String(kWords[1])};
const std::uint32_t kNameIds[2] = {ovn::crc32String("m_msg_name_00_anim"), ovn::crc32String("m_msg_name_01_anim")};

// The row layout and its highlight child: the row's objects may sit in
// either.
template <class Op>
void forRowLayouts(ovn::D2aTask* row, Op op) {
  // op runs for the row first and for the highlight child second, at most twice; fillRow numbers
  // its two object tables by that order.
  if (!row) return;
  op(row);
  if (ovn::D2aTask* child = row->findChild(D2aBacklogListItem::kHighlightChild, 0)) op(child);
}

// A key of 0 in the row's own layout counts as absent, so the highlight child is asked next. An
// object really placed at 0 in the row therefore yields the child's value.
float keyOf(ovn::D2aTask* row, std::uint32_t id, std::int32_t channel) {
  float value = d2aPosKey(row, id, channel);
  if (value != 0.0f || !row) return value;
  return d2aPosKey(row->findChild(D2aBacklogListItem::kHighlightChild, 0), id, channel);
}

// Returns the first non-zero line space, the row's layout before its highlight's. The visit cannot
// stop early, so the test for 0 keeps the child from replacing a value already found. With no such
// message object the result is 0, and measure then gets a line pitch of 0.
float lineSpaceOf(ovn::D2aTask* row, const char* name) {
  float value = 0.0f;
  forRowLayouts(row, [&](ovn::D2aTask* layout) {
    const ovn::D2aCommon* object = layout->data().findObjectByHash(ovn::crc32String(name));
    if (object && object->type == ovn::D2aCommon::kTypeMessage && value == 0.0f) {
      value = static_cast<const ovn::D2aMessage*>(object)->linespace;
    }
  });
  return value;
}

// Whether a and b build the same row text.
bool sameRowText(const BacklogEntry& a, const BacklogEntry& b) {
  // The counts are compared before std::equal because its three-iterator form would read past the
  // end of a shorter b. Serials are left out on purpose: two entries with different serials may
  // still share one built text.
  if (a.kind != b.kind || a.shownChars != b.shownChars || a.textIds.count() != b.textIds.count() ||
      !std::equal(a.textIds.begin(), a.textIds.end(), b.textIds.begin())) {
    return false;
  }
  // The placeholder list takes part in the comparison for this kind alone; for the others equal
  // kind, length and ids are enough.
  if (a.kind != BacklogEntry::kPlaceholders) return true;
  if (a.placeholders.count() != b.placeholders.count()) return false;
  for (std::uint32_t i = 0; i < a.placeholders.count(); ++i) {
    const BacklogPlaceholder& p = a.placeholders[i];
    const BacklogPlaceholder& q = b.placeholders[i];
    if (p.kind != q.kind || p.value != q.value || p.colour != q.colour || p.namePrefixed != q.namePrefixed) return false;
  }
  return true;
}

// Whether a and b show the same name: only a speaker's line names one of
// its own.
bool sameRowName(const BacklogEntry& a, const BacklogEntry& b) {
  return a.kind == b.kind &&
         (a.kind != BacklogEntry::kSpeaker || (a.speaker == b.speaker && a.namePrefixed == b.namePrefixed));
}

// Without a text database out stays as it was, so the caller has to empty it first, as
// buildRowName does.
void d2aBacklogDialogTextOf(const char* key, ovn::SimpleStringWide& out) {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), out, false);
  }
}

}  // namespace

// ---- D2aBacklogListItem ----

void D2aBacklogListItem::initItem() {
  // With no depth remembered, the next setItemState walks the tree even if the depth it wants is
  // the one used before.
  treeDepth_.reset();
  if (!task_) return;
  highlight_ = D2aObjActivePassive(task_->findChild(kHighlightChild, 0));
  cursorFrame_ = D2aObjInOutActiveDisable(ovn::crc32String(kCursorPart), task_->findChild(kCursorChild, 0));
  setState(kLoop, false, true);
  if (ovn::D2aTask* child = highlight_.task()) setD2aTreeLayerAndDepth(child, D2aBacklogDialog::kLayer, kDepth);
}

const char* D2aBacklogListItem::labelName(std::int32_t state) const {
  return state >= 0 && state < static_cast<std::int32_t>(std::size(d2a_states::kBacklogRow))
             ? d2a_states::kBacklogRow[state].label
             : "";
}

// A press runs through by itself: 1 (button down) ends in 2 (button up), 2 ends in 0, and 0 starts
// itself again. Nothing else has to bring a pressed row back to its loop.
void D2aBacklogListItem::onFinished(std::int32_t state) {
  if (state == kPressDown) {
    setState(kPressUp, false, true);
  } else if (state == kLoop || state == kPressUp) {
    setState(kLoop, false, true);
  }
}

void D2aBacklogListItem::update(float dt) {
  D2aListItemBase::update(dt);
  highlight_.update(dt);
}

void D2aBacklogListItem::setCursorDisplay(bool display) { cursorFrame_.setDisplay(display); }

void D2aBacklogListItem::setItemState(std::int32_t kind) {
  itemState_ = kind;
  // The focused and pressed rows sit in front, the others behind. Each
  // placement sets every shown row's state: a tree already at the depth is
  // not walked again.
  const float depth = kind >= 0 && kind <= 2 ? kFocusDepth : kDepth;
  // An empty optional differs from every float, so the first call after initItem passes. The exact
  // comparison is sound because the value stored is one of the same two constants.
  if (treeDepth_ != depth) {
    setD2aTreeDepth(task_, depth);
    treeDepth_ = depth;
  }
  switch (kind) {
    case 0:
    case 1:
      highlight_.setState(kind == 0 ? 0 : 1, false, false);
      cursorFrame_.setState(D2aObjInOutActiveDisable::kShowActive, false, false);
      break;
    case 2:
      // Pressing plays on the row's own layout; the highlight and the cursor keep the state they
      // had from being focused.
      setState(kPressDown, false, true);
      break;
    case 3:
      highlight_.setState(2, false, false);
      cursorFrame_.setState(D2aObjInOutActiveDisable::kClose, false, false);
      break;
    case 4:
      highlight_.setState(3, false, false);
      cursorFrame_.stop();
      break;
    case 5:
      stop();
      highlight_.stop();
      cursorFrame_.stop();
      break;
    default:
      break;
  }
}

// ---- D2aBacklogList ----

D2aBacklogList::D2aBacklogList() { scrollDuration_ = 0.0f; }

void D2aBacklogList::createItems() {
  // The items go before the layouts because each item was built on a layout and points to it.
  for (D2aListItemBase*& item : items_) ovn::memory::destroyTagged(item);
  for (ovn::D2aTask*& layout : itemLayouts_) ovn::memory::destroyTagged(layout);
  items_.clear();
  itemLayouts_.clear();
  needsInit_ = 1;
  // The object tables hold pointers into the layouts just destroyed, so they must be dropped
  // before a row is filled again.
  forgetFills();
  for (std::int32_t i = 0; i < kRows; ++i) {
    auto* layout = ovn::memory::createTagged<ovn::D2aTask>("D2aBacklogListItem", ovn::memory::getHeap(0),
                                                           D2aBacklogListItem::kFile, 1);
    // A layout that cannot be made leaves the list with fewer than kRows rows; placeCursor limits
    // the shown count by itemCount for that reason.
    if (!layout) continue;
    itemLayouts_.push(layout);
    addItem(ovn::memory::createTagged<D2aBacklogListItem>("D2aBacklogListItem", ovn::memory::getHeap(0), layout));
  }
}

// Needs loaded rows, since it reads keys from the first one; updateLoading calls it once the list
// reports that it is done. Without a first row the origin is still taken, but the metrics keep
// their former values.
void D2aBacklogList::measure(float originX, float originY) {
  forgetFills();
  originX_ = originX;
  originY_ = originY;
  ovn::D2aTask* row = itemLayout(0);
  if (!row) return;
  ovn::D2aTask* child = row->findChild(D2aBacklogListItem::kHighlightChild, 0);
  upperOffset_ = d2aPosKey(child, kUpperId, 1);
  const float lineHeight = lineSpaceOf(row, kWords[0]);
  linePitch_ = lineHeight * 0.5f;
  // Chosen so that rowHeight(2) equals the distance between the two marks: upperOffset_ cancels
  // out and two pitches make one line space. With marks 100 apart and a line space of 40, the
  // pitch is 20 and rows of one, two and three lines are 80, 100 and 120 high.
  baseHeight_ = std::fabs(d2aPosKey(row, kUpperId, 1) - d2aPosKey(row, kLowerId, 1)) - lineHeight - upperOffset_;
  iconY_ = keyOf(row, kIconAnchorId, 1);
  voiceY_ = keyOf(row, kVoiceAnchorId, 1);
  nameY_ = keyOf(row, kNameAnchorId, 1);
  lineY_ = keyOf(row, kLineId, 1);
}

void D2aBacklogList::rowText(const BacklogEntry& entry, ovn::SimpleStringWide& out) const { rowTextBuild(entry, out); }

void D2aBacklogList::rowName(const BacklogEntry& entry, ovn::SimpleStringWide& out) const { rowNameBuild(entry, out); }

// Texts and names draw on one counter, raised before use, so the first build is 1 and 0 stays free
// to mean none. The caches are mutable, which lets the const builders store here.
std::uint64_t D2aBacklogList::remember(BuiltWords& built, const WordsStamp& stamp, const BacklogEntry& entry,
                                       const ovn::SimpleStringWide& words) const {
  built.valid = true;
  built.stamp = stamp;
  built.from = entry;
  built.words = words;
  built.build = ++builds_;
  return built.build;
}

// Holds one text, the last built. On a hit the caller gets the old build number along with the
// words, and fillRow uses that number to see that a row already has them, without comparing
// strings.
std::uint64_t D2aBacklogList::rowTextBuild(const BacklogEntry& entry, ovn::SimpleStringWide& out) const {
  const WordsStamp stamp = currentStamp();
  if (builtText_.valid && builtText_.stamp == stamp && sameRowText(builtText_.from, entry)) {
    out = builtText_.words;
    return builtText_.build;
  }
  // The entry counted its lines when it was added.
  buildBacklogRowText(entry, out, false);
  // The substitute goes in before the text is remembered, so a later hit returns it too.
  if (out.empty()) out.assignCStr(kBacklogNoText);
  return remember(builtText_, stamp, entry, out);
}

std::uint64_t D2aBacklogList::rowNameBuild(const BacklogEntry& entry, ovn::SimpleStringWide& out) const {
  const WordsStamp stamp = currentStamp();
  if (builtName_.valid && builtName_.stamp == stamp && sameRowName(builtName_.from, entry)) {
    out = builtName_.words;
    return builtName_.build;
  }
  buildRowName(entry, out);
  return remember(builtName_, stamp, entry, out);
}

void D2aBacklogList::buildRowName(const BacklogEntry& entry, ovn::SimpleStringWide& out) const {
  out.assign(nullptr, 0);
  switch (entry.kind) {
    case BacklogEntry::kSpeaker: {
      if (entry.namePrefixed) appendBacklogNamePrefix(out);
      ovn::SimpleStringWide name;
      const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
      if (!texts) break;
      // The alias replaces the looked-up name of one character only, and an alias id of 0 means
      // there is none. Otherwise the key carries the number padded to four digits: speaker 7 gives
      // SYS_PN_char_name_short_0007. The 23 fixed characters and an int of at most 11 fit the
      // buffer.
      if (entry.speaker == aliasChara_ && aliasNameId_ != 0) {
        texts->getString(aliasNameId_, name, false);
      } else {
        char key[48];
        std::snprintf(key, sizeof key, "SYS_PN_char_name_short_%04d", static_cast<int>(entry.speaker));
        texts->getString(ovn::crc32String(key), name, false);
      }
      if (!name.empty()) out.appendCStr(name.c_str());
      break;
    }
    case BacklogEntry::kPlain:
    case BacklogEntry::kPlaceholders:
      break;
    case BacklogEntry::kMultiple:
      d2aBacklogDialogTextOf("SYS_MENU_3-2_preview_title_1", out);
      break;
    case BacklogEntry::kChoice:
      d2aBacklogDialogTextOf("SYS_MENU_3-2_preview_title_2", out);
      break;
    default:
      out.assignCStr(kBacklogNoName);
      break;
  }
}

// Everything outside the entry that can change a row's words belongs in this stamp. That is why
// setAlias merely stores its values: the next placement sees a different stamp and builds the
// words again. A new source of text or names must be added here, or old words would stay.
D2aBacklogList::WordsStamp D2aBacklogList::currentStamp() const {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  return {ovn::TextDatabaseSystem::entriesChangeCounter(), texts ? texts->changeCounter() : 0, ovn::getLanguageIndex(),
          aliasChara_, aliasNameId_};
}

// builds_ is not reset. Rows still remember the build numbers they were last given, and a
// restarted counter could hand out the same number for different words, which fillRow would then
// skip.
void D2aBacklogList::forgetWords() {
  for (BuiltWords* built : {&builtText_, &builtName_}) {
    built->valid = false;
    built->words.assign(nullptr, 0);
  }
  for (RowWords& words : words_) {
    words.serial = 0;
    words.text.assign(nullptr, 0);
    words.name.assign(nullptr, 0);
  }
}

// Clearing the object tables also clears their given flags, so the next fill of each row finds its
// objects again and sets every value.
void D2aBacklogList::forgetFills() {
  for (RowFill& fill : fills_) fill = RowFill{};
  for (RowObjects& objects : objects_) objects = RowObjects{};
}

// Works on two levels: if entry, stamp and top are those of the last fill, nothing is touched;
// otherwise each value is compared with what the objects hold and only the differing ones are set.
// A value that depends on something new needs a place in both checks.
void D2aBacklogList::fillRow(std::int32_t i, D2aBacklogListItem* row, const BacklogEntry& entry, float top,
                             const RowWords& words) {
  ovn::D2aTask* layout = row ? row->task() : nullptr;
  if (!layout) return;
  // Every value below follows from the entry, the words' sources, the
  // metrics and top alone.
  const RowFill fill{entry.serial, wordsStamp_, top};
  // Serial 0 is excluded because a forgotten fill also has serial 0 and could otherwise pass for a
  // match.
  if (entry.serial != 0 && fills_[i] == fill) return;
  fills_[i] = fill;
  RowObjects& objects = objects_[i];
  if (!objects.found) {
    // In the order of RowObject.
    const std::uint32_t ids[kRowObjects] = {kIconId,   kVoiceMarkId, kWordsIds[0],  kWordsIds[1],   kNameIds[0],    kNameIds[1],
                                            kWordsBgId, kNameBgId,   kLineId,       kIconAnchorId, kVoiceAnchorId, kNameAnchorId};
    std::int32_t at = 0;
    // Without a highlight child the second table keeps its null pointers.
    forRowLayouts(layout, [&](ovn::D2aTask* l) {
      for (std::int32_t o = 0; o < kRowObjects; ++o) objects.in[at][o] = l->data().findObjectByHash(ids[o]);
      ++at;
    });
    objects.root = layout->data().findObjectByHash(kRootId);
    objects.found = true;
    objects.given = false;
  }
  const std::int32_t kind = entry.kind;
  const bool voice = entry.voice[0] != '\0';
  // An entry with no counted lines still takes the height of one. placeCursor applies the same
  // minimum, so the height set here agrees with the distance to the next row.
  const std::int32_t lines = std::max(entry.lineCount, 1);
  const float height = rowHeight(lines);
  // The extra height over a one-line row, (lines - 1) pitches. The separator line was measured at
  // its one-line place and moves down by this much.
  const float growth = height - rowHeight(1);
  // A row partly above the view keeps its icon, voice mark and name in
  // view, a line pitch at a time, as far as its text reaches.
  float follow = 0.0f;
  if (top < kViewTop && linePitch_ > 0.0f) {
    // With a pitch of 20 and top at 15, the row starts 55 above the view's top: 55 / 20 = 2.75,
    // rounded up to 3 steps. A row of three lines allows 2, so follow is 40; a one-line row stays
    // at 0. The pitch test above avoids a division by zero.
    const float steps = std::min(std::ceil((kViewTop - top) / linePitch_), static_cast<float>(lines - 1));
    follow = std::max(steps, 0.0f) * linePitch_;
  }
  // Copied because the flag is set at the end of the fill; a first fill counts every value as new.
  const bool given = objects.given;
  const bool newKind = !given || objects.kind != kind;
  const bool newVoice = !given || objects.voice != voice;
  const bool newLines = !given || objects.lines != lines;
  const bool newFollow = !given || objects.follow != follow;
  // Words of one build are the same words.
  const bool newText = !given || objects.textBuild != words.textBuild;
  const bool newName = !given || objects.nameBuild != words.nameBuild;
  // The icon: cell kind - 1 of a sheet of four columns.
  const float u = static_cast<float>(((kind * 25 - 25) % 100 + 100) % 100) / 100.0f;
  const float v = std::floor(static_cast<float>(kind - 1) / 5.0f) * 0.5f;
  // For kind 3, (75 - 25) % 100 is 50, so u is 0.5 and v is 0, and the rectangle runs from 0.5, 0
  // to 0.75, 0.5. Adding 100 before the second remainder keeps u from going negative: kind 0 gives
  // -25, then 75, so 0.75.
  const float iconUv[4] = {u, v, u + 0.25f, v + 0.5f};
  const float voiceUv[4] = {0.0f, 0.504f, 0.25f, 1.0f};
  const char16_t* text = words.text.empty() ? u"" : words.text.c_str();
  const char16_t* name = words.name.empty() ? u"" : words.name.c_str();
  // Plain lines use the first pair of word and name objects, other kinds the second. Both pairs
  // are given the words, so a row changing kind but not words only has to switch visibility.
  const std::int32_t shown = kind == BacklogEntry::kPlain ? 0 : 1;
  for (ovn::D2aCommon** in : objects.in) {
    if (newKind) {
      ovn::D2aTask::setObjectVisibleOf(in[kIcon], kind != BacklogEntry::kPlaceholders);
      ovn::D2aTask::setTextureUvOf(in[kIcon], iconUv, 0);
    }
    // This cell is the same for every entry, so it is set once; whether the mark shows is decided
    // separately.
    if (!given) ovn::D2aTask::setTextureUvOf(in[kVoiceMark], voiceUv, 0);
    if (newVoice) ovn::D2aTask::setObjectVisibleOf(in[kVoiceMark], voice);
    for (std::int32_t w = 0; w < 2; ++w) {
      if (newText) ovn::D2aTask::setTextOf(in[kWords0 + w], text);
      if (newName) ovn::D2aTask::setTextOf(in[kName0 + w], name);
      if (newKind) {
        ovn::D2aTask::setObjectVisibleOf(in[kWords0 + w], w == shown);
        ovn::D2aTask::setObjectVisibleOf(in[kName0 + w], w == shown);
      }
    }
    if (newLines) {
      // Channel 3 takes the height here, while 0 and 1 are used for x and y. The backgrounds
      // stretch with the row, and the separator shifts instead.
      ovn::D2aTask::setObjectPosOf(in[kWordsBg], height, 3, 0);
      ovn::D2aTask::setObjectPosOf(in[kNameBg], height, 3, 0);
      ovn::D2aTask::setObjectPosOf(in[kLine], lineY_ + growth, 1, 0);
    }
    if (newFollow) {
      ovn::D2aTask::setObjectPosOf(in[kIconAnchor], iconY_ + follow, 1, 0);
      ovn::D2aTask::setObjectPosOf(in[kVoiceAnchor], voiceY_ + follow, 1, 0);
      ovn::D2aTask::setObjectPosOf(in[kNameAnchor], nameY_ + follow, 1, 0);
    }
  }
  // Once is enough: originX_ changes only in measure, which forgets the fills and so clears the
  // flag.
  if (!given) ovn::D2aTask::setObjectPosOf(objects.root, originX_, 0, 0);
  if (!given || objects.top != top) ovn::D2aTask::setObjectPosOf(objects.root, top, 1, 0);
  row->setHeight(height);
  objects.given = true;
  objects.textBuild = words.textBuild;
  objects.nameBuild = words.nameBuild;
  objects.kind = kind;
  objects.voice = voice;
  objects.lines = lines;
  objects.follow = follow;
  objects.top = top;
}

float D2aBacklogList::rowTop(std::int32_t i) const { return i >= 0 && i < shownCount_ ? tops_[i] : 0.0f; }

// The single place where rows are given entries. It must run again after the log or the cursor
// entry has changed, since firstShown_, cursor_ and tops_ describe the last placement.
void D2aBacklogList::placeCursor(std::int32_t n) {
  const std::int32_t count = log_ ? static_cast<std::int32_t>(log_->count()) : 0;
  total_ = count;
  if (count == 0) {
    shownCount_ = 0;
    firstShown_ = 0;
    cursorEntry_ = 0;
    cursor_ = 0;
    for (D2aListItemBase* item : items_) {
      if (item) item->setDisplay(false);
    }
    // With no entry left there is nothing the kept words could serve.
    forgetWords();
    return;
  }
  n = std::clamp(n, 0, count - 1);
  // Keeps two entries above the cursor where it can. Of 300 entries, n = 50 shows 48 to 59 with
  // the cursor on row 2; n = 1 shows 0 to 11 with it on row 1; n = 299 shows 288 to 299 with it on
  // row 11. A log of five shows 0 to 4.
  const std::int32_t last = std::min(std::max(0, n - 2) + (kRows - 1), count - 1);
  const std::int32_t first = std::max(0, last - (kRows - 1));
  shownCount_ = std::min(last - first + 1, itemCount());
  firstShown_ = first;
  cursorEntry_ = n;
  cursor_ = n - first;
  // Heights first: where the rows start depends on all of them.
  float heights[kRows] = {};
  float total = 0.0f;
  for (std::int32_t i = 0; i < shownCount_; ++i) {
    heights[i] = rowHeight(std::max((*log_)[static_cast<std::uint32_t>(first + i)].lineCount, 1));
    total += heights[i];
  }
  float y = originY_;
  const float view = kViewBottom - kViewTop;
  // Rows that fit start at the measured origin. Otherwise, if the cursor row and those after it
  // fit, the last row ends at the view's bottom; if not, the cursor row starts at its top. With
  // twelve rows of 100 in a view of 916, cursor row 11 gives y = 986 - 1200 = -214, while cursor
  // row 2 has 1000 from there on, so y = 70 - 200 = -130.
  if (total > view) {
    float fromCursor = 0.0f;
    for (std::int32_t i = cursor_; i < shownCount_; ++i) fromCursor += heights[i];
    if (fromCursor <= view) {
      y = kViewBottom - total;
    } else {
      y = kViewTop;
      for (std::int32_t i = 0; i < cursor_; ++i) y -= heights[i];
    }
  }
  // The words of each shown entry: those of the last placement where the
  // entry was shown then, else built into a place no shown entry holds.
  const WordsStamp stamp = currentStamp();
  // fillRow puts wordsStamp_ into its comparison, so a changed stamp also stops rows from being
  // skipped as already filled.
  if (!(stamp == wordsStamp_)) {
    forgetWords();
    wordsStamp_ = stamp;
  }
  std::int32_t wordsOf[kRows] = {};
  bool taken[2 * kRows] = {};
  // Kept words are claimed for all rows before anything is built. In a single pass, a new entry
  // could overwrite the words that a later row was about to reuse.
  for (std::int32_t i = 0; i < shownCount_; ++i) {
    wordsOf[i] = -1;
    const std::uint32_t serial = (*log_)[static_cast<std::uint32_t>(first + i)].serial;
    for (std::int32_t w = 0; serial != 0 && w < 2 * kRows; ++w) {
      if (!taken[w] && words_[w].serial == serial) {
        wordsOf[i] = w;
        taken[w] = true;
        break;
      }
    }
  }
  // At most 12 of the 24 places are in use, so the search finds a free one, and it can go on from
  // where it stopped because taken places are not given back.
  for (std::int32_t i = 0, free = 0; i < shownCount_; ++i) {
    if (wordsOf[i] >= 0) continue;
    while (taken[free]) ++free;
    taken[free] = true;
    wordsOf[i] = free;
    RowWords& words = words_[free];
    const BacklogEntry& entry = (*log_)[static_cast<std::uint32_t>(first + i)];
    words.serial = entry.serial;
    words.textBuild = rowTextBuild(entry, words.text);
    words.nameBuild = rowNameBuild(entry, words.name);
  }
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    auto* row = static_cast<D2aBacklogListItem*>(getItem(i));
    if (!row) continue;
    if (i >= shownCount_) {
      row->setDisplay(false);
      row->setCursorDisplay(false);
      continue;
    }
    // Recorded for rowTop and for the page-down search, which needs to know where each row ended
    // up.
    tops_[i] = y;
    row->setId(first + i);
    fillRow(i, row, (*log_)[static_cast<std::uint32_t>(first + i)], y, words_[wordsOf[i]]);
    row->setDisplay(true);
    row->setCursorDisplay(true);
    // Entries move between rows, so the focus is assigned anew to each shown row rather than just
    // to the old and new cursor rows.
    row->setItemState(i == cursor_ ? kItemFocused : kItemPassive);
    y += heights[i];
  }
}

void D2aBacklogList::setup(std::int32_t, std::int32_t targetId) { placeCursor(targetId); }

// Changes the cursor entry only; the rows keep their places until placeCursor is called. The edge
// flag is set here but not cleared, so scroll clears it beforehand.
void D2aBacklogList::moveCursor(std::int32_t kind) {
  const std::int32_t count = log_ ? static_cast<std::int32_t>(log_->count()) : 0;
  previousId_ = cursorEntry_;
  switch (kind) {
    case kMoveDown:
      if (cursorEntry_ + 1 >= count) {
        edgeReached_ = 1;
      } else {
        ++cursorEntry_;
      }
      break;
    case kMoveUp:
      if (cursorEntry_ <= 0) {
        edgeReached_ = 1;
      } else {
        --cursorEntry_;
      }
      break;
    case kPageDown: {
      edgeReached_ = 1;
      std::int32_t target = firstShown_ + shownCount_ - 1;
      // Looks for the first row past the cursor whose bottom lies below 986. With the cursor on
      // row 0 and tops at 70, 370, 670 and 970 for rows 300 high, row 2 ends at 970 and is whole,
      // row 3 ends at 1270 and becomes the target.
      for (std::int32_t i = cursor_ + 1; i < shownCount_; ++i) {
        if (tops_[i] + rowHeight(std::max((*log_)[static_cast<std::uint32_t>(firstShown_ + i)].lineCount, 1)) >
            kViewBottom) {
          target = firstShown_ + i;
          break;
        }
      }
      if (count > 0) cursorEntry_ = std::clamp(target, 0, count - 1);
      break;
    }
    case kPageUp:
      edgeReached_ = 1;
      cursorEntry_ = firstShown_;
      break;
    case kDecide:
      if (D2aListItemBase* row = getItem(cursor_); row && cursor_ < shownCount_) row->setItemState(kItemPress);
      return;
    default:
      return;
  }
  playUiSound(kD2aBacklogDialogSoundCursor);
}

void D2aBacklogList::draw() {
  for (std::int32_t i = 0; i < shownCount_; ++i) {
    if (D2aListItemBase* item = getItem(i)) item->draw();
  }
}

// ---- D2aBacklogDialog ----

D2aBacklogDialog::D2aBacklogDialog(ovn::TaskBase* parent)
    : D2AManualBaseTask(parent, "D2aBacklogDialog", 0, 0),
      subscription_(kCategory, [this](const message::messageData& message) { onMessage(message); }) {
  layout_ = ovn::memory::createTagged<ovn::D2aTask>(kFile, ovn::memory::getHeap(0), kFile, 1);
  // The list keeps this pointer for good, which holds because the log is a member of the same
  // dialog.
  list_.setLog(&log_);
}

D2aBacklogDialog::~D2aBacklogDialog() { ovn::memory::destroyTagged(layout_); }

// Advances by at most one state per call, from 1 up to 6. With no layout, or one that failed to
// load, it goes straight to kLoaded, so that state does not promise that rows exist.
bool D2aBacklogDialog::updateLoading() {
  switch (loadState_) {
    case kStart:
      loadState_ = layout_ ? kWaitLayout : kLoaded;
      break;
    case kWaitLayout:
      // Without its window the log has nothing to show its rows in: none
      // are made.
      if (layout_->checkLoaded()) loadState_ = layout_->state() == ovn::D2aTask::kStateFailed ? kLoaded : kMakeRows;
      break;
    case kMakeRows:
      // Rewound and stopped first, because the origin mark's keys are read from this layout later
      // in loading.
      layout_->setFrame(0.0f);
      layout_->flags_ &= static_cast<std::uint8_t>(~(ovn::D2aTask::kFlagLoop | ovn::D2aTask::kFlagPlaying));
      setD2aTreeLayerAndDepth(layout_, kLayer, kDepth);
      list_.createItems();
      loadState_ = kWaitRows;
      break;
    case kWaitRows:
      // Busy while the rows load; measuring has to wait because the first row supplies the
      // metrics.
      if (list_.updateLoading()) break;
      list_.measure(d2aPosKey(layout_, kOriginId, 0), d2aPosKey(layout_, kOriginId, 1));
      list_.applyClip();
      loadState_ = kBindParts;
      break;
    case kBindParts: {
      ovn::D2aTask* bar = layout_->findChild(kScrollBarChild, 0);
      scrollBar_ = D2aSliderGauge(bar);
      if (bar) setD2aTreeDepth(bar, kScrollBarDepth);
      window_ = D2aObjSimpleInLoopOut2(layout_);
      background_ = D2aObjSimpleLoop2(layout_->findChild(kBackgroundChild, 0));
      background_.setState(0, false, true);
      // Window and rows stay hidden until open shows them, though background_ has been started
      // already.
      window_.setDisplay(false);
      list_.setItemsDisplay(false);
      loadState_ = kLoaded;
      break;
    }
    default:
      break;
  }
  return loadState_ != kLoaded;
}

void D2aBacklogDialog::open(bool immediate) {
  window_.setDisplay(true);
  window_.setState(immediate ? D2aObjSimpleInLoopOut2::kLoop : D2aObjSimpleInLoopOut2::kIn, false, true);
  // Places the rows from the log as it is now, which also brings in lines that arrived since the
  // last placement.
  if (log_.count() > 0) list_.placeCursor(static_cast<std::int32_t>(log_.count()) - 1);
  event_services::setHelpBarPartDepth(kHelpBarPart, kHelpBarDepth);
}

void D2aBacklogDialog::close(bool immediate) {
  list_.setTotal(static_cast<std::int32_t>(log_.count()));
  // The rows vanish at once in both cases; only the window itself plays its closing animation.
  for (std::int32_t i = 0; i < list_.itemCount(); ++i) {
    if (D2aListItemBase* row = list_.getItem(i)) {
      row->setDisplay(false);
      row->setCursorDisplay(false);
    }
  }
  if (immediate) {
    window_.setDisplay(false);
    window_.stop();
  } else {
    window_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  }
  event_services::setHelpBarPartDepth(kHelpBarPart, getUiDepth(1));
}

// Tests for the closing state alone, so it is also true while the window is open. The answer means
// something only after close.
bool D2aBacklogDialog::isCloseDone() const { return !window_.isState(D2aObjSimpleInLoopOut2::kOut); }

void D2aBacklogDialog::scroll(std::int32_t kind) {
  const std::int32_t count = static_cast<std::int32_t>(log_.count());
  if (count == 0) return;
  const std::int32_t before = list_.cursorEntry();
  // moveCursor can only raise this flag, so one left over would look like an end reached by this
  // move.
  list_.clearEdge();
  list_.moveCursor(kind);
  if (kind == D2aListScrollBase::kDecide) return;
  std::int32_t target = list_.cursorEntry();
  if (list_.isEdgeReached()) {
    // Page moves raise the flag each time, so they wrap only if the cursor was at that end and did
    // not move. Single steps raise it only at an end and can wrap directly.
    const bool stayed = target == before;
    switch (kind) {
      case D2aListScrollBase::kMoveDown:
        target = 0;
        break;
      case D2aListScrollBase::kMoveUp:
        target = count - 1;
        break;
      case D2aListScrollBase::kPageDown:
        if (stayed && before == count - 1) target = 0;
        break;
      case D2aListScrollBase::kPageUp:
        if (stayed && before == 0) {
          target = count - 1;
        } else {
          std::int32_t lines = 0;
          std::int32_t at = target;
          // Counts back from the first shown entry, including its own lines, until kPageLines is
          // reached. With two-line entries and a start at 48, the sum is 2, 4, 6, 8 and then 10 at
          // entry 44, which becomes the target. If the lines run out first, the target is 0.
          for (; at > 0; --at) {
            lines += log_[static_cast<std::uint32_t>(at)].lineCount;
            if (lines >= D2aBacklogList::kPageLines) break;
          }
          target = std::max(at, 0);
        }
        break;
      default:
        break;
    }
    list_.clearEdge();
  }
  list_.placeCursor(target);
}

// The pointer leads into the log's own entry, so it should not be kept across a change of the log.
const char* D2aBacklogDialog::getSelectedVoice() const {
  const std::int32_t at = list_.cursorEntry();
  if (at < 0 || at >= static_cast<std::int32_t>(log_.count())) return nullptr;
  const char* voice = log_[static_cast<std::uint32_t>(at)].voice;
  return voice[0] != '\0' ? voice : nullptr;
}

// The log is emptied first so that placeCursor takes its empty path, hiding the rows and
// forgetting their words. completed_ may stay: it depends on the text database, not on the log.
void D2aBacklogDialog::clearLog() {
  log_.clear();
  list_.setAlias(-1, 0);
  list_.placeCursor(0);
}

void D2aBacklogDialog::onMessage(const message::messageData& message) {
  if (message.code == kCodeLine) {
    addLine(message.data);
  } else if (message.code == kCodeAlias) {
    const std::int32_t chara = message.data.intsB.at(0);
    const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
    // Names on show change at the next placement, when the stamp is found to differ. With no
    // database the alias id is 0, which gives the character its usual name.
    list_.setAlias(chara, texts ? texts->findNameAlias(heroTextRecordInt(chara)) : 0);
  }
}

// Expects at least one value in each of the two int lists: the kind in intsB and the first text id
// in intsA. Later values are optional and leave the entry's defaults when absent. The rows are not
// placed again here, so an open window shows the line after its next move.
void D2aBacklogDialog::addLine(const message::appendData& data) {
  // The line is gathered in an entry kept for the next lines: a new one
  // made its lists anew for every line.
  static const BacklogEntry kBlank;
  BacklogEntry& entry = line_;
  entry = kBlank;
  entry.kind = data.intsB.at(0);
  entry.textIds.push(data.intsA.at(0));
  switch (entry.kind) {
    case BacklogEntry::kSpeaker:
      if (data.bools.size() > 0) entry.namePrefixed = data.bools.at(0) != 0 ? 1 : 0;
      if (data.intsB.size() > 1) entry.speaker = data.intsB.at(1);
      break;
    case BacklogEntry::kPlain: {
      const std::int32_t shown = data.intsB.size() > 1 ? data.intsB.at(1) : -1;
      // A missing or negative length becomes -1, so such posts compare as equal.
      entry.shownChars = shown >= 0 ? shown : -1;
      if (log_.count() > 0) {
        BacklogEntry& last = log_[log_.count() - 1];
        // A text revealed bit by bit is posted repeatedly. Posts of one id with 5, 10 and 10
        // characters make one entry: the first adds it, the second updates its length and line
        // count, and the third returns below unchanged.
        if (last.textIds.count() > 0 && last.textIds[0] == entry.textIds[0]) {
          // The same length over the same texts: the entry stays as it is.
          const std::uint32_t stamp = ovn::TextDatabaseSystem::entriesChangeCounter();
          if (last.shownChars == entry.shownChars && newestStamp_ == stamp) return;
          last.shownChars = entry.shownChars;
          last.lineCount = countBacklogRowLines(last);
          newestStamp_ = stamp;
          // Kept words and row fills are matched by serial, so an entry altered in place must not
          // go on under its old one.
          log_.renumber(log_.count() - 1);
          return;
        }
      }
      break;
    }
    case BacklogEntry::kMultiple:
      for (std::uint32_t i = 1; i < data.intsA.size(); ++i) entry.textIds.push(data.intsA.at(i));
      break;
    case BacklogEntry::kPlaceholders: {
      // The first id is the text itself, the rest are placeholder values. Placeholder 1 takes its
      // kind from intsB 3, its colour from intsB 4, its value from intsA 2 and its prefix flag
      // from bools 1.
      const std::uint32_t count = data.intsA.size() > 0 ? data.intsA.size() - 1 : 0;
      for (std::uint32_t i = 0; i < count; ++i) {
        BacklogPlaceholder placeholder;
        if (2 * i + 1 < data.intsB.size()) placeholder.kind = data.intsB.at(2 * i + 1);
        if (2 * i + 2 < data.intsB.size()) placeholder.colour = data.intsB.at(2 * i + 2);
        placeholder.value = data.intsA.at(i + 1);
        if (i < data.bools.size()) placeholder.namePrefixed = data.bools.at(i) != 0 ? 1 : 0;
        entry.placeholders.push(placeholder);
      }
      break;
    }
    default:
      break;
  }
  completeLine(entry);
  log_.push(entry);
}

void D2aBacklogDialog::completeLine(BacklogEntry& entry) {
  const std::uint32_t stamp = ovn::TextDatabaseSystem::entriesChangeCounter();
  // Set on both paths, since the entry completed here becomes the newest in the log and addLine
  // compares against this stamp when its text is posted again.
  newestStamp_ = stamp;
  CompletedLine& done = completed_;
  const bool same = done.stamp == stamp && done.kind == entry.kind && done.shownChars == entry.shownChars &&
                    done.textIds.count() == entry.textIds.count() &&
                    std::equal(entry.textIds.begin(), entry.textIds.end(), done.textIds.begin());
  if (!same) {
    // Must run before the results are copied into done, as it supplies the speaker and voice
    // stored there.
    completeBacklogEntry(entry);
    entry.lineCount = countBacklogRowLines(entry);
    done.stamp = stamp;
    done.kind = entry.kind;
    done.shownChars = entry.shownChars;
    done.textIds.truncate(0);
    for (const std::int32_t id : entry.textIds) done.textIds.push(id);
    done.speaker = entry.speaker;
    std::memcpy(done.voice, entry.voice, sizeof done.voice);
    done.lineCount = entry.lineCount;
    return;
  }
  // A speaker's line names its speaker itself.
  if (entry.kind != BacklogEntry::kSpeaker) entry.speaker = done.speaker;
  std::memcpy(entry.voice, done.voice, sizeof entry.voice);
  entry.lineCount = done.lineCount;
}

void D2aBacklogDialog::execute(float dt) {
  // Does not advance loading itself; updateLoading has to be called for that.
  if (loadState_ != kLoaded) return;
  window_.update(dt);
  if (layout_) layout_->update(dt);
  background_.update(dt);
  list_.update(dt);
  const std::int32_t count = static_cast<std::int32_t>(log_.count());
  // An empty log gets 1 of 1, so the bar is not handed a count of 0. Otherwise the value is the
  // entry's index: 299 of 300 at the newest.
  if (count == 0) {
    scrollBar_.setValue(1, 1);
  } else {
    scrollBar_.setValue(list_.cursorEntry(), count);
  }
}

void D2aBacklogDialog::draw(float) {
  if (loadState_ != kLoaded) return;
  if (layout_) layout_->draw();
  // The rows are separate trees from the window's layout, so they need their own draw call and are
  // left out while the window is hidden.
  if (window_.isDisplayed()) list_.draw();
}

}  // namespace vask
