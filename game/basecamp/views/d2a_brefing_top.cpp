/*
 * Drives the briefing screen as a polled load state machine followed by a display state machine.
 * The layout loads first, then setUp finds its child layouts and builds the character, orders and
 * rank helpers, and the screen is ready once the icons of the first two have loaded. Setters push
 * values straight into layout objects and keep almost nothing, so a value sent before setUp has
 * built its target is dropped. Once updateLoading returns true, the owner sets a display state and
 * then calls update and draw. Changing the main hero sends a loaded screen back to an earlier load
 * step, so polling has to resume.
 */
#include "game/basecamp/views/d2a_brefing_top.h"

#include <cstdio>
#include <new>
#include <utility>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_support_hero.h"
#include "game/database/event_texture_database.h"
#include "game/ui/d2a_common_days.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr const char* kLargeIconChild = "com_p_icon_chara_large_00";
constexpr const char* kSupportChild = "basecamp_g_support_chara_00";
constexpr const char* kIconChild = "com_g_icon_chara_00";
constexpr const char* kProgressChild = "result_p_msg_sidemis_progress_00";
constexpr const char* kEffectChild = "result_p_eff_sidemis_complete_00";
constexpr const char* kStagePanelChild = "basecamp_p_briefing_stage_00";
constexpr const char* kHeaderChild = "com_p_detail_header_00";
constexpr const char* kCharaChild = "basecamp_g_briefing_chara_00";
constexpr const char* kOrdersChild = "sidemis_g_received_order_00";
constexpr const char* kRankChild = "com_g_info_difficulty_00";
constexpr const char* kDayChild = "com_p_caption_days_00";

constexpr std::uint32_t kName = ovn::crc32Constant("m_name_00");
constexpr std::uint32_t kCharaLevel = ovn::crc32Constant("m_number_chara_00");
// Looked up in two different child layouts, the orders panel and the map-information caption, each
// of which has its own object of this name.
constexpr std::uint32_t kHeaderText = ovn::crc32Constant("m_header_00");
constexpr std::uint32_t kComplete = ovn::crc32Constant("m_complete_00");
constexpr std::uint32_t kFailure = ovn::crc32Constant("m_failure_00");
constexpr std::uint32_t kStageTitle = ovn::crc32Constant("m_stage_title_00");
constexpr std::uint32_t kDifficultyText = ovn::crc32Constant("m_difficulty_00");
constexpr std::uint32_t kRecommended = ovn::crc32Constant("m_number_rec_00");
constexpr std::uint32_t kRecordLeft = ovn::crc32Constant("m_lv_rec_00");
constexpr std::uint32_t kRecordRight = ovn::crc32Constant("m_lv_rec_01");
// The same name as kHeaderChild, but hashed: the string finds the child layout, while the hash
// addresses the object in the parent layout whose position setUp changes.
constexpr std::uint32_t kHeaderObject = ovn::crc32Constant("com_p_detail_header_00");
constexpr std::uint32_t kMapAnchor = ovn::crc32Constant("n_attach_map");
constexpr std::uint32_t kExtraKey = ovn::crc32Constant("SYS_COMMON_index_extra");
// Indexed directly by the difficulty, 0 to 3, so the order of the entries matters; setDifficulty
// checks the range before indexing.
constexpr std::uint32_t kDifficultyKeys[4] = {
    ovn::crc32Constant("SYS_COMMON_index_easy"), ovn::crc32Constant("SYS_COMMON_index_normal"),
    ovn::crc32Constant("SYS_COMMON_index_hard"), ovn::crc32Constant("SYS_COMMON_index_vhard")};
constexpr float kHeaderDepth = -10000.0f;
constexpr std::int32_t kDepthChannel = 4;
constexpr std::int32_t kRankModeDifficulties = 1;
constexpr std::int32_t kRankModeExtra = 3;
// Counts the terminator, so a name is cut after 63 characters.
constexpr std::int32_t kD2aBrefingTopNameCapacity = 64;

// Builds the object in a tagged block by placement new. A failed allocation gives null without
// running a constructor, and callers store that null as a part that is left out. Objects made here
// have to end in freeTagged, not in delete.
template <typename T, typename... Args>
T* makeTagged(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocate(sizeof(T), tag, 0);
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// Counterpart of makeTagged: placement new needs the destructor called by hand before the block is
// released. The pointer is taken by reference and nulled, so a second call on the same variable
// does nothing.
template <typename T>
void freeTagged(T*& object) {
  if (!object) return;
  object->~T();
  ovn::memory::release(object);
  object = nullptr;
}

// Changes one flag bit and leaves the others alone. The task must not be null; callers test it
// first.
void setFlag(D2aTask* task, std::uint8_t flag, bool on) {
  if (on) {
    task->flags_ |= flag;
  } else {
    // The complement is computed as int, so the cast cuts the mask back to the eight bits of the
    // flags.
    task->flags_ &= static_cast<std::uint8_t>(~flag);
  }
}

// Display flag, the label from its start (looped or once), playing.
void showPlaying(D2aTask* task, const char* label, bool loop) {
  if (!task) return;
  setFlag(task, D2aTask::kFlagDisplay, true);
  task->playLabel(label, loop, false, 1.0f, false);
  setFlag(task, D2aTask::kFlagPlaying, true);
}

// Once the state is ready the test stops there, so checkLoaded is called only while the task is
// still loading. The task must not be null.
bool isTaskReady(D2aTask* task) { return task->state() == D2aTask::kStateReady || task->checkLoaded(); }

// A number into a message object in the given printf format.
void setNumberText(D2aTask* task, std::uint32_t object, const char* format, std::int32_t value) {
  if (!task) return;
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, format, static_cast<int>(value));
  char16_t wide[24] = {};
  // The digits are plain ASCII, so widening each char is enough. Stopping at 23 keeps the last
  // zero of the array as terminator. With "%03d", 7 becomes "007" and 1234 stays "1234", since the
  // width is a minimum.
  for (int i = 0; i < n && i < 23; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  task->setTextByHash(object, wide);
}

void setKeyText(D2aTask* task, std::uint32_t object, std::uint32_t key) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Without a text database the object keeps the text it had; a key that yields an empty string
  // clears it instead.
  if (!task || !texts) return;
  ovn::SimpleStringWide text;
  texts->getString(key, text, false);
  task->setTextByHash(object, text.empty() ? u"" : text.c_str());
}

}  // namespace

// ---------------------------------------------------------------- character panel

bool D2aBrefingCharaInfo::isPlayableChara(std::int32_t charaId) {
  // Ids 18 to 20 lie between the two ranges and are refused, as are 0, negative ids and anything
  // above 30.
  return (charaId >= 1 && charaId <= 17) || (charaId >= 21 && charaId <= 30);
}

bool D2aBrefingCharaInfo::makeLargeIconName(std::int32_t charaId, std::int32_t costumeId,
                                            char (&out)[kIconNameCapacity]) {
  out[0] = '\0';
  if (!isPlayableChara(charaId)) return false;
  const EventTextureDatabase* pictures = EventTextureDatabase::getInstance();
  // Without the picture database, picture 1 is used for any costume. Character 3 then gives
  // "ui_ch003_m01_charaicon_00_00.dds".
  const std::int32_t picture = pictures ? pictures->valueOf(static_cast<std::uint32_t>(costumeId)) : 1;
  const int n = std::snprintf(out, sizeof out, "ui_ch%03d_m%02d_charaicon_00_00.dds", static_cast<int>(charaId),
                              static_cast<int>(picture));
  // snprintf returns the length the full name would need, so a result of at least the buffer size
  // means the name was cut. The buffer is emptied so that no partial file name can be used.
  if (n < 0 || static_cast<std::uint32_t>(n) >= sizeof out) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// With a null panel the icon and support pointers stay null, and the other methods skip their work
// on them.
D2aBrefingCharaInfo::D2aBrefingCharaInfo(D2aTask* panel, std::int32_t charaId) : panel_(panel), charaId_(charaId) {
  if (!panel_) return;
  panel_->playLabel("loop", true, false, 1.0f, false);
  setFlag(panel_, D2aTask::kFlagPlaying, true);
  largeIcon_ = panel_->findChild(kLargeIconChild, 0);
  if (D2aTask* supports = panel_->findChild(kSupportChild, 0)) {
    support_ = makeTagged<D2aSupportHero>("D2aSupportHero", supports, false, -1, -1);
  }
}

D2aBrefingCharaInfo::~D2aBrefingCharaInfo() { freeTagged(support_); }

// Moves at most one step per call, so even with everything ready the first two calls return false
// and the third returns true. setChara puts the step back to 0, which makes the owner wait again.
bool D2aBrefingCharaInfo::updateLoading() {
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1:
      if (largeIcon_ && !isTaskReady(largeIcon_)) return false;
      loadStep_ = 2;
      return false;
    case 2:
      if (support_ && support_->isLoading()) return false;
      loadStep_ = 3;
      return true;
    default:
      return true;
  }
}

void D2aBrefingCharaInfo::update(float dt) {
  if (support_) support_->update(dt);
}

void D2aBrefingCharaInfo::draw() {
  if (support_) support_->draw();
}

void D2aBrefingCharaInfo::onDisplay(std::int32_t state) {
  // Only the opening state matters here; the other display states leave the support icons as they
  // are.
  if (state != 1 || !support_) return;
  for (std::int32_t i = 0; i < D2aSupportHero::kIconCount; ++i) support_->setIconState(0, 1, i, true);
}

bool D2aBrefingCharaInfo::setChara(std::int32_t charaId, std::int32_t costumeId, bool withName) {
  // Stored before the id is checked, so charaId() also returns an id that was refused below.
  charaId_ = charaId;
  char file[kIconNameCapacity];
  if (!makeLargeIconName(charaId, costumeId, file)) {
    if (largeIcon_) setFlag(largeIcon_, D2aTask::kFlagDisplay, false);
    return false;
  }
  if (largeIcon_) {
    setFlag(largeIcon_, D2aTask::kFlagDisplay, true);
    largeIcon_->setTexture("t_icon_chara", file);
  }
  // The name is copied into a fixed buffer that starts zeroed, so it stays terminated even when
  // cut. An empty name clears the text, while a missing text database leaves the previous name in
  // place.
  if (withName && panel_) {
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
      ovn::SimpleStringWide name;
      texts->getCharaNameLong(charaId, name);
      char16_t buffer[kD2aBrefingTopNameCapacity] = {};
      for (std::int32_t i = 0; !name.empty() && i < kD2aBrefingTopNameCapacity - 1 && name.c_str()[i]; ++i) {
        buffer[i] = name.c_str()[i];
      }
      panel_->setTextByHash(kName, buffer);
    }
  }
  // The large icon may have to load a new texture, so loading starts over. D2aBrefingTop::setChara
  // relies on this when it steps its own loading back.
  loadStep_ = 0;
  return true;
}

void D2aBrefingCharaInfo::setLevelNumber(std::int32_t level) { setNumberText(panel_, kCharaLevel, "%03d", level); }

// The index is passed on unchecked; D2aBrefingTop::setSupportHero lets only 0 and 1 through.
void D2aBrefingCharaInfo::setSupport(std::int32_t charaId, std::int32_t bondLevel, std::int32_t index) {
  if (!support_) return;
  support_->setHero(charaId, bondLevel, index);
  support_->setIconState(2, 1, index, false);
}

// ---------------------------------------------------------------- received orders

D2aBrefingSidemission::D2aBrefingSidemission(D2aTask* panel) : panel_(panel) {
  if (!panel_) return;
  panel_->playLabel("loop", true, false, 1.0f, false);
  setFlag(panel_, D2aTask::kFlagPlaying, true);
  for (std::int32_t i = 0; i < iconCount_; ++i) {
    frames_[i] = panel_->findChild(kIconChild, i);
    // A missing frame leaves the icon of the same index null, so positions never shift and a
    // non-null icon implies a non-null frame.
    if (!frames_[i]) continue;
    icons_[i] = makeTagged<D2aCommonHeroIcon>("D2aDetailHeroIcon", frames_[i]);
    if (icons_[i]) icons_[i]->setBondLevelVisible(true, true);
  }
  for (std::int32_t i = 0; i < progressCount_; ++i) progress_[i] = D2aObjSimpleInLoop(panel_->findChild(kProgressChild, i));
}

D2aBrefingSidemission::~D2aBrefingSidemission() {
  for (D2aCommonHeroIcon*& icon : icons_) freeTagged(icon);
}

// The other methods use this as their range check: an index outside 0 to 4 looks the same as an
// icon that was not built.
D2aCommonHeroIcon* D2aBrefingSidemission::icon(std::int32_t index) const {
  return index >= 0 && index < kEntryCount ? icons_[index] : nullptr;
}

std::int32_t D2aBrefingSidemission::shownChara(std::int32_t index) const {
  const D2aCommonHeroIcon* shown = icon(index);
  return shown ? shown->selectedKind() : -1;
}

const D2aObjSimpleInLoop& D2aBrefingSidemission::progress(std::int32_t index) const {
  // A reference cannot be null, so an index out of range falls back to entry 0 and the caller
  // cannot tell the difference.
  return progress_[index >= 0 && index < kEntryCount ? index : 0];
}

D2aTask* D2aBrefingSidemission::effect(std::int32_t index) const {
  return panel_ && index >= 0 && index < kEntryCount ? panel_->findChild(kEffectChild, index) : nullptr;
}

bool D2aBrefingSidemission::isLoading() {
  bool loading = false;
  for (D2aCommonHeroIcon* shown : icons_) {
    // The loop carries on after the first unfinished icon, so each icon has its isLoaded called on
    // every poll.
    if (shown && !shown->isLoaded()) loading = true;
  }
  return loading;
}

void D2aBrefingSidemission::update(float dt) {
  for (D2aCommonHeroIcon* shown : icons_) {
    if (shown) shown->update(dt);
  }
  for (D2aObjSimpleInLoop& part : progress_) part.update(dt);
  for (std::int32_t i = 0; i < kEntryCount; ++i) {
    if (D2aTask* completion = effect(i)) completion->update(dt);
  }
}

void D2aBrefingSidemission::draw() {
  for (D2aCommonHeroIcon* shown : icons_) {
    if (shown) shown->draw();
  }
}

void D2aBrefingSidemission::setHeader(const char16_t* text) {
  if (panel_) panel_->setTextByHash(kHeaderText, text ? text : u"");
}

void D2aBrefingSidemission::setEntry(std::int32_t charaId, std::int32_t index, std::int32_t bondLevel,
                                     bool inParty) {
  D2aCommonHeroIcon* shown = icon(index);
  if (!shown) return;
  shown->setState(charaId);
  // The frame is displayed even for -1. It needs no null test, because the constructor builds an
  // icon only where it found a frame.
  setFlag(frames_[index], D2aTask::kFlagDisplay, true);
  // An empty entry ends here, so its bond number and favourite mark keep their earlier values.
  if (charaId == -1) return;
  shown->setBondLevelVisible(true, true);
  shown->setFavoriteVisible(inParty, true);
  shown->setNumberText(bondLevel);
}

void D2aBrefingSidemission::setResult(std::int32_t index, std::int32_t kind, const char16_t* text) {
  if (index < 0 || index >= kEntryCount) return;
  D2aTask* completion = effect(index);
  // The effect is started for every kind; for a kind other than complete or failure it is stopped
  // again below and put back to frame 0.
  if (completion) completion->playLabel("in", false, false, 1.0f, true);
  D2aObjSimpleInLoop& part = progress_[index];
  D2aTask* messages = part.task();
  const char16_t* shown = text ? text : u"";
  if (kind == kResultComplete || kind == kResultFailure) {
    const bool complete = kind == kResultComplete;
    if (messages) {
      messages->setTextByHash(complete ? kComplete : kFailure, shown);
      // Both messages are set each time so that exactly one shows, even when the entry changes
      // from complete to failure.
      messages->setObjectVisibleByHash(kComplete, complete, 0);
      messages->setObjectVisibleByHash(kFailure, !complete, 0);
    }
    part.setState(D2aObjSimpleInLoop::kIn, false, true);
    return;
  }
  if (completion) {
    setFlag(completion, D2aTask::kFlagPlaying, false);
    completion->setFrame(0.0f);
  }
  part.stop();
  if (messages) {
    messages->setObjectVisibleByHash(kComplete, false, 0);
    messages->setObjectVisibleByHash(kFailure, false, 0);
  }
}

void D2aBrefingSidemission::compact() {
  for (std::int32_t k = 0; k < kEntryCount - 1; ++k) {
    if (shownChara(k) != -1) continue;
    // Closes the gap at k by copying each later character one place forward; going upwards reads
    // each position before it is overwritten. Characters 3, -1, 5, 8, -1 become 3, 5, 8, -1, -1.
    // The outer loop stops at the fourth position because nothing follows the fifth.
    for (std::int32_t j = k; j < kEntryCount - 1; ++j) {
      if (icons_[j]) icons_[j]->setState(shownChara(j + 1));
    }
    if (icons_[kEntryCount - 1]) icons_[kEntryCount - 1]->setState(-1);
  }
}

void D2aBrefingSidemission::playIconsIn() {
  for (D2aCommonHeroIcon* shown : icons_) {
    if (!shown) continue;
    // The mode depends on the character shown at this moment, so entries have to be set and
    // compacted before this is called, as setSidemissions does.
    if (shown->selectedKind() != -1) {
      shown->setIcon(0, 1, true, false);
    } else {
      shown->setIcon(2, 2, true, false);
    }
    if (D2aCommonHeroFavorite* favourite = shown->favorite()) favourite->setState(1);
  }
}

// ---------------------------------------------------------------- screen

D2aBrefingTop* D2aBrefingTop::create(bool extraStage) { return makeTagged<D2aBrefingTop>(kTag, extraStage); }

// Only the local copy of the pointer is nulled, so the caller has to drop its own.
void D2aBrefingTop::destroy(D2aBrefingTop* view) { freeTagged(view); }

D2aBrefingTop::D2aBrefingTop(bool extraStage) : D2aTask(nullptr, 1), extraStage_(extraStage) { load(kFile); }

// The helpers hold pointers to child layouts. This body runs before the D2aTask base destructor,
// so they are freed while the layout object still exists.
D2aBrefingTop::~D2aBrefingTop() {
  freeTagged(charaInfo_);
  freeTagged(sidemission_);
  freeTagged(d2aDifficultyRecord_);
}

// Makes one transition per call and returns true only from step 4 on. With a character panel and
// everything ready at once, that is the seventh call: two to reach step 2, three for the panel's
// own steps, one for step 3, and the last returns true.
bool D2aBrefingTop::updateLoading() {
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1:
      if (!isTaskReady(this)) return false;
      setUp();
      loadStep_ = 2;
      return false;
    case 2:
      if (charaInfo_ && !charaInfo_->updateLoading()) return false;
      if (sidemission_ && sidemission_->isLoading()) return false;
      loadStep_ = 3;
      return false;
    case 3:
      // Leaves the layout stopped at frame 0. A label started before this step would be halted
      // here, so the display state belongs after updateLoading has returned true.
      setFlag(this, kFlagPlaying, false);
      setFrame(0.0f);
      setFlag(this, kFlagLoop, false);
      loadStep_ = 4;
      return false;
    default:
      return true;
  }
}

void D2aBrefingTop::setUp() {
  stagePanel_ = findChild(kStagePanelChild, 0);
  showPlaying(stagePanel_, "loop", false);
  header_ = findChild(kHeaderChild, 0);
  setObjectPosByHash(kHeaderObject, kHeaderDepth, kDepthChannel, 0);
  showPlaying(header_, "loop", false);
  if (D2aTask* chara = findChild(kCharaChild, 0)) {
    // No character yet: -1 stands until setChara is called.
    charaInfo_ = makeTagged<D2aBrefingCharaInfo>("D2aBrefingCharaInfo", chara, -1);
  }
  if (D2aTask* orders = findChild(kOrdersChild, 0)) {
    sidemission_ = makeTagged<D2aBrefingSidemission>("D2aBrefingSidemission", orders);
  }
  if (D2aTask* ranks = findChild(kRankChild, 0)) {
    d2aDifficultyRecord_ = makeTagged<D2aCommonDifficulityRecord>(
        "D2aCommonRankRecord", ranks, extraStage_ ? kRankModeExtra : kRankModeDifficulties);
  }
  dayCaption_ = D2aObjDayCounter(findChild(kDayChild, 0), false);
  dayCaption_.setDayText(u"");
}

void D2aBrefingTop::update(float dt) {
  // The layout advances first, so stepDisplay sees the new frame and can go from "in" to "loop"
  // within the same update. Updating does not depend on the display flag; only drawing does.
  D2aTask::update(dt);
  stepDisplay();
  if (charaInfo_) charaInfo_->update(dt);
  if (sidemission_) sidemission_->update(dt);
  if (d2aDifficultyRecord_) d2aDifficultyRecord_->update(dt);
  dayCaption_.update(dt);
}

void D2aBrefingTop::draw() {
  // The panels and the rank record are drawn from here, so this one test hides them together with
  // the layout.
  if ((flags_ & kFlagDisplay) == 0) return;
  D2aTask::draw();
  if (charaInfo_) charaInfo_->draw();
  if (sidemission_) sidemission_->draw();
  if (d2aDifficultyRecord_) d2aDifficultyRecord_->draw();
}

// displayState_ is left alone, so after an "out" it still reads 3. stepDisplay may call this again
// on later updates, which only repeats the same writes.
void D2aBrefingTop::hide() {
  setFlag(this, kFlagPlaying, false);
  setFrame(0.0f);
  setFlag(this, kFlagDisplay, false);
  setFlag(this, kFlagLoop, false);
  applyCurrentFrame();
}

void D2aBrefingTop::setDisplayState(std::int32_t state) {
  displayState_ = state;
  switch (state) {
    case kDisplayIn:
      showPlaying(this, "in", false);
      dayCaption_.setState(D2aObjSimpleInLoop::kIn, false, true);
      if (sidemission_) sidemission_->playIconsIn();
      if (charaInfo_) charaInfo_->onDisplay(kDisplayIn);
      break;
    case kDisplayLoop:
      showPlaying(this, "loop", true);
      break;
    case kDisplayOut:
      showPlaying(this, "out", false);
      break;
    default:
      hide();
      break;
  }
}

bool D2aBrefingTop::isDisplayStateDone(std::int32_t state) const {
  // A state that has been replaced counts as done, so a caller waiting for it is not left waiting.
  // kDisplayNone has no label and is done at once.
  if (state != displayState_) return true;
  const char* label = state == kDisplayIn ? "in" : state == kDisplayLoop ? "loop" : state == kDisplayOut ? "out" : nullptr;
  if (!label || !isPlayingLabel(label)) return true;
  return isD2aLabelEndReached(this, label);
}

void D2aBrefingTop::stepDisplay() {
  if (!isDisplayStateDone(displayState_)) return;
  if (displayState_ == kDisplayIn) {
    // displayState_ stays 1 while "loop" plays, so this branch is reached on every later update;
    // the test keeps the loop from restarting each time.
    if (!isPlayingLabel("loop")) showPlaying(this, "loop", true);
  } else if (displayState_ == kDisplayOut) {
    hide();
  }
}

void D2aBrefingTop::setStageTitle(const char16_t* text) {
  if (stagePanel_) stagePanel_->setTextByHash(kStageTitle, text ? text : u"");
}

void D2aBrefingTop::setDifficulty(std::int32_t difficulty) {
  if (difficulty < 0 || difficulty > 3) return;
  setKeyText(stagePanel_, kDifficultyText, kDifficultyKeys[difficulty]);
}

void D2aBrefingTop::setDifficultyExtra() { setKeyText(stagePanel_, kDifficultyText, kExtraKey); }

void D2aBrefingTop::setRecommendedLevel(std::int32_t level) { setNumberText(stagePanel_, kRecommended, "%03d", level); }

void D2aBrefingTop::setRecordCaptions(const char16_t* left, const char16_t* right) {
  if (!stagePanel_) return;
  stagePanel_->setTextByHash(kRecordLeft, left ? left : u"");
  stagePanel_->setTextByHash(kRecordRight, right ? right : u"");
}

void D2aBrefingTop::setHeader(const char16_t* text) {
  if (header_) header_->setTextByHash(kHeaderText, text ? text : u"");
}

void D2aBrefingTop::setStageBackground(const char* fileName) {
  // A null or empty name keeps the current picture, unlike the text setters, where null clears the
  // text.
  if (fileName && fileName[0] != '\0') setTexture("t_bg_stage_00", fileName);
}

void D2aBrefingTop::setDifficultyRank(std::int32_t rank, std::int32_t row) {
  if (d2aDifficultyRecord_) d2aDifficultyRecord_->setRank(rank, row);
}

void D2aBrefingTop::hideFourthRank() {
  if (d2aDifficultyRecord_) d2aDifficultyRecord_->hideLastRow();
}

void D2aBrefingTop::setSidemissionHeader(const char16_t* text) {
  if (sidemission_) sidemission_->setHeader(text);
}

void D2aBrefingTop::setChara(std::int32_t charaId, std::int32_t costumeId) {
  // Step 2 is where the character panel is polled, so a screen past it goes back there and then
  // runs step 3 again, which stops and rewinds the layout. At step 2 or below the wait is still
  // ahead. A refused id changes no step.
  if (charaInfo_ && charaInfo_->setChara(charaId, costumeId, true) && loadStep_ > 2) loadStep_ = 2;
}

void D2aBrefingTop::setCharaLevel(std::int32_t level) {
  if (charaInfo_) charaInfo_->setLevelNumber(level);
}

void D2aBrefingTop::setSupportHero(std::int32_t charaId, std::int32_t bondLevel, std::int32_t index) {
  if (index != 0 && index != 1) return;
  if (charaInfo_) charaInfo_->setSupport(charaId, bondLevel, index);
}

void D2aBrefingTop::setSidemissions(const std::int32_t* charas, const std::int32_t* bondLevels, const bool* inParty,
                                    std::int32_t count) {
  if (!sidemission_) return;
  const bool given = charas && bondLevels && inParty;
  // Writes all five entries so that none is left from an earlier call. With count 2, entries 0 and
  // 1 come from the arrays and 2 to 4 get -1; a count above 5 is cut to five, and zero or less
  // empties them all. Each array must hold the entries that count promises, up to five.
  for (std::int32_t i = 0; i < kSidemissionCount; ++i) {
    const bool used = given && i < count;
    sidemission_->setEntry(used ? charas[i] : -1, i, used ? bondLevels[i] : 0, used && inParty[i]);
    sidemission_->setResult(i, D2aBrefingSidemission::kResultNone, u"");
  }
  // Compacting comes first because playIconsIn picks each icon's animation by the character now in
  // that position.
  sidemission_->compact();
  sidemission_->playIconsIn();
}

void D2aBrefingTop::showDay(std::int32_t day) {
  // Turns the caption back on after hideDay; setDayText changes only the text and does not do
  // this.
  dayCaption_.setDisplay(true);
  dayCaption_.setNumber(day);
}

void D2aBrefingTop::setDayText(const char16_t* text) { dayCaption_.setDayText(text); }

void D2aBrefingTop::hideDay() { dayCaption_.setDisplay(false); }

void D2aBrefingTop::getMapAnchor(float out[2]) {
  // Starts at zero, so the anchor is 0, 0 if the lookup writes nothing. Only the first two values
  // are passed on, and out must have room for both.
  float transform[5] = {};
  getObjectTransform(kMapAnchor, transform);
  out[0] = transform[0];
  out[1] = transform[1];
}

}  // namespace vask
