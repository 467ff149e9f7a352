/*
 * Runs two views for choosing a stage: a small map that draws the whole stage tree with a master
 * icon moving between nodes, and a large view that shows one stage with its thumbnail and a
 * locator line to a point of the scene. Both start loading their layout in the constructor, are
 * polled through query() until their parts are built, and are then driven by execute() and drawn
 * by draw(). The caller writes inputs such as selectedStage, day and userData, and the views read
 * them as they go. open() and close() start the window animation, and execute() carries viewState_
 * on from there until the layout is hidden again. The relations between stages come from the
 * constant kTree, and the scene is reached through one shared service table whose entries may be
 * absent.
 */
#include "game/menu/stage_select/d2a_stage_select.h"

#include <cstdio>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/difficulty_db.h"
#include "game/database/stage_data.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/database/stage_set.h"
#include "game/save/user_slot_data.h"
#include "game/stage/filter_2d_effect.h"
#include "game/ui/d2a_common_days.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_obj_master_locator.h"
#include "game/ui/d2a_obj_stage_thumbnail.h"
#include "game/ui/d2a_stage_button.h"
#include "game/ui/d2a_stage_select_locator.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;
using ovn::crc32Constant;

// Shared by both views and not owned here. It is null until setStageSelectViewServices() is
// called, so a use has to check the pointer and then the entry it wants to call.
const StageSelectViewServices* stageSelectServices = nullptr;

// Marks "no line" in kTree. It is a real hash and not 0, so the loops that hide lines pass it to
// the layout unchecked, while showLines() compares against it before it turns a line on.
constexpr std::uint32_t kNone = crc32Constant("t_line_none_00");

constexpr std::uint32_t nid(const char* name) { return crc32Constant(name); }

// The stage tree: stage, lane, line, exit line, next stages, extra route.
constexpr StageTreeNode kTree[kStageTreeRows] = {
    {nid("st000"), 2, kNone, kNone, {nid("st001")}, 1, false},
    {nid("st001"), 2, nid("t_line_a_00"), kNone, {nid("st002"), nid("st003"), nid("st004"), nid("st005")}, 4, false},
    {nid("st002"), 1, nid("t_line_a_01_00"), nid("t_line_a_02_00"),
     {nid("st006"), nid("st007"), nid("st008"), nid("st009")}, 4, false},
    {nid("st003"), 2, nid("t_line_a_01_01"), nid("t_line_a_02_01"),
     {nid("st006"), nid("st007"), nid("st008"), nid("st009")}, 4, false},
    {nid("st004"), 3, nid("t_line_a_01_02"), nid("t_line_a_02_02"),
     {nid("st006"), nid("st007"), nid("st008"), nid("st009")}, 4, false},
    {nid("st005"), 6, nid("t_line_c_00_00"), kNone, {nid("st010")}, 1, true},
    {nid("st006"), 0, nid("t_line_a_03_00"), nid("t_line_a_04_00"), {nid("st011"), nid("st012"), nid("st013")}, 3, false},
    {nid("st007"), 1, nid("t_line_a_03_01"), nid("t_line_a_04_01"), {nid("st011"), nid("st012"), nid("st013")}, 3, false},
    {nid("st008"), 2, nid("t_line_a_03_02"), nid("t_line_a_04_02"), {nid("st011"), nid("st012"), nid("st013")}, 3, false},
    {nid("st009"), 3, nid("t_line_a_03_03"), nid("t_line_a_04_03"), {nid("st011"), nid("st012"), nid("st013")}, 3, false},
    {nid("st010"), 6, nid("t_line_c_01_00"), kNone, {nid("st014"), nid("st015")}, 2, true},
    {nid("st011"), 1, nid("t_line_a_05_00"), nid("t_line_a_06_00"), {nid("st016")}, 1, false},
    {nid("st012"), 2, nid("t_line_a_05_01"), nid("t_line_a_06_01"), {nid("st016")}, 1, false},
    {nid("st013"), 3, nid("t_line_b_00_00"), kNone, {nid("st017"), nid("st018")}, 2, false},
    {nid("st014"), 6, nid("t_line_c_02_00"), nid("t_line_c_03_00"), {nid("st019")}, 1, true},
    {nid("st015"), 7, nid("t_line_c_02_01"), nid("t_line_c_03_01"), {nid("st019")}, 1, true},
    {nid("st016"), 1, kNone, kNone, {nid("st020"), nid("st021")}, 2, false},
    {nid("st017"), 2, nid("t_line_b_01_00"), nid("t_line_b_02_01"), {nid("st022")}, 1, false},
    {nid("st018"), 3, nid("t_line_b_01_01"), nid("t_line_b_02_00"), {nid("st022")}, 1, false},
    {nid("st019"), 6, kNone, kNone, {nid("st023"), nid("st024")}, 2, true},
    {nid("st020"), 0, nid("t_line_a_07_00"), nid("t_line_a_08_00"), {nid("st025")}, 1, false},
    {nid("st021"), 1, nid("t_line_a_07_01"), nid("t_line_a_08_01"), {nid("st025")}, 1, false},
    {nid("st022"), 2, kNone, kNone, {nid("st026")}, 1, false},
    {nid("st023"), 5, nid("t_line_c_04_00"), nid("t_line_c_05_00"), {nid("st027")}, 1, true},
    {nid("st024"), 6, nid("t_line_c_04_01"), nid("t_line_c_05_01"), {nid("st027")}, 1, true},
    {nid("st025"), 0, kNone, kNone, {}, 0, false},
    {nid("st026"), 3, nid("t_line_b_03_00"), kNone, {}, 0, false},
    {nid("st027"), 6, kNone, kNone, {}, 0, true},
};

// The end lines after the last stages, each shown once its stage is cleared.
struct EndLine {
  std::uint32_t stage;
  std::uint32_t line;
};
// These three stages have no next stage and no exit line in kTree, so the loop over next stages in
// showLines() can never light anything behind them. Their end lines are set there in a separate
// pass.
constexpr EndLine kEndLines[] = {{nid("st025"), nid("t_line_a_09_00")},
                                 {nid("st026"), nid("t_line_b_04_00")},
                                 {nid("st027"), nid("t_line_c_06_00")}};

constexpr std::uint32_t kFirstStage = nid("st000");
// kFinalA and kFinalB bypass the unit list in fillStagePanel() and get kFinalHero alone. st027
// also ends a route but is not one of them, so its icons come from its units.
constexpr std::uint32_t kFinalA = nid("st025");
constexpr std::uint32_t kFinalB = nid("st026");
// The one hero icon the last two stages show.
constexpr std::int32_t kFinalHero = 30;
// Inclusive bounds for charaListIndex_: a unit with 20 or 29 gets a hero icon, one with 19 or 30
// is passed over.
constexpr std::int32_t kHeroUnitFirst = 20;
constexpr std::int32_t kHeroUnitLast = 29;
// The large view sets icon kinds 1 to this number once while loading, so kFinalHero is the last
// kind covered.
constexpr std::int32_t kHeroCharacters = 30;

const std::uint32_t kStageSelectDetailChild = nid("story_g_stage_list_vertical_00");
const std::uint32_t kUnlockChild = nid("story_p_stage_unlock_00");
const std::uint32_t kTreeChild = nid("story_g_stage_small_tree_00");
const std::uint32_t kDaysChild = nid("story_p_stage_days_00");
const std::uint32_t kRankChild = nid("com_g_info_difficulty_00");
// One hash serves for the whole tree: the node of a kTree row is the child with this hash and the
// row number as its index, so the layout's node order must match the order of kTree.
const std::uint32_t kNodeChild = nid("story_g_stage_btn_small_00");
const std::uint32_t kNewIconChild = nid("com_p_icon_new_00");
const std::uint32_t kCompleteChild = nid("com_p_icon_complete_frame_00");
const std::uint32_t kCursorGroupChild = nid("com_g_cursor_00");
const std::uint32_t kCursorPartChild = nid("com_p_cursor_00");
const std::uint32_t kThumbnailChild = nid("story_p_stage_thumb_00");
const std::uint32_t kLocatorChild = nid("story_g_stage_locator_00");
// An object inside each node that tells where the master icon stands, how opaque it is and,
// through the transform's last element, how deep it lies.
const std::uint32_t kAttachMaster = nid("n_attach_icon_mstr");
const std::uint32_t kStageNumberText = nid("m_stage_no_00_anim");
const std::uint32_t kUnlockCaption = nid("m_unlock_caption_00");
const std::uint32_t kUnlockText = nid("m_unlock_00");
const std::uint32_t kAll = nid("n_all");
// open() makes exactly one of these two marks visible on a node, depending on whether its stage is
// cleared.
constexpr const char* kCompleteMark = "t_passive_ complete_00";
constexpr const char* kIncompleteMark = "t_passive_ incomplete_00";

constexpr float kVignetteDepth = -5000.0f;
constexpr std::int32_t kVignetteLayer = 27;
constexpr float kBackgroundDepth = 4990.0f;
constexpr std::int32_t kBackgroundLayer = 27;

// What is made here comes from heap 0 under the given tag and belongs to the caller; the
// destructors below give it back with destroyTagged().
template <class T, class... Args>
T* stageSelectMake(const char* tag, Args&&... args) {
  // The cast forwards each argument with its own value category, as std::forward would.
  return ovn::memory::createTagged<T>(tag, ovn::memory::getHeap(0), static_cast<Args&&>(args)...);
}

// A child the layout lacks gives a null widget, not one built on a null task. The rest of the view
// then works without that part, because its users test the pointer.
template <class T, class... Args>
T* makeOn(const char* tag, D2aTask* task, Args... args) {
  return task ? stageSelectMake<T>(tag, task, args...) : nullptr;
}

// Null parts are accepted, so callers can index the widget arrays without testing the entry. The
// index itself must already be in range.
template <class Part>
void stageSelectPlay(Part* part, std::int32_t state, bool reverse = false) {
  if (part) part->setState(state, reverse, true);
}

template <class Part>
void step(Part* part, float dt) {
  if (part) part->update(dt);
}

// Changes the display bit alone and keeps the task's other flags.
void setDisplayed(D2aTask* task, bool on) {
  if (!task) return;
  task->flags_ = on ? (task->flags_ | D2aTask::kFlagDisplay) : (task->flags_ & ~D2aTask::kFlagDisplay);
}

const ovn::TextDatabaseSystem* stageSelectTexts() { return ovn::TextDatabaseSystem::instance(); }

// The text of a key id; empty when the database or the text is missing.
ovn::SimpleStringWide stageSelectTextOf(std::uint32_t keyId) {
  ovn::SimpleStringWide out;
  // Id 0 is what formattedKey() returns for a key it could not build, so such a key ends as an
  // empty text and is never looked up.
  if (const ovn::TextDatabaseSystem* db = stageSelectTexts(); db && keyId != 0) db->getString(keyId, out, false);
  return out;
}

// The result may point into the given string and must not be kept past it. Passing a temporary is
// fine inside a call's arguments, since the temporary lives until that full expression ends.
const char16_t* stageSelectChars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

// A formatted key's id; 0 when it does not fit its 256 bytes.
template <class... Args>
std::uint32_t formattedKey(const char* format, Args... args) {
  char key[256];
  // snprintf returns the length the whole text would need, without the terminator, or a negative
  // value on failure. A length of 255 still fits, 256 has been cut. A cut key would hash to the id
  // of some other name, so it must not reach the hash.
  const int written = std::snprintf(key, sizeof(key), format, args...);
  return written > 0 && written < static_cast<int>(sizeof(key)) ? ovn::crc32String(key) : 0;
}

void setVignette(bool on) {
  if (Filter2DEffect* filter = Filter2DEffect::getInstance()) filter->startVignet(on, kVignetteDepth, kVignetteLayer);
}

// A true answer also proves that the table pointer is set, which is why isCameraReady() goes on to
// test the entry alone.
bool hasScene() { return stageSelectServices && stageSelectServices->hasScene && stageSelectServices->hasScene(); }

// Without a scene (or without its answer) the camera counts as settled.
bool isCameraReady() {
  if (!hasScene()) return true;
  return !stageSelectServices->isCameraSettled || stageSelectServices->isCameraSettled();
}

// The table answers with a reference whatever the id, so a record whose key has nameId 0 is taken
// as "not found" and turned into null. Callers can then test one pointer for both a missing table
// and a missing stage.
const StageSelectRecord* selectRecordOf(std::uint32_t stageId) {
  const StageSelect* table = StageSelect::getInstance();
  if (!table) return nullptr;
  const StageSelectRecord& record = table->findByKeyId(stageId);
  return record.key.nameId != 0 ? &record : nullptr;
}

const StageRecord* stageRecordOf(std::uint32_t stageId) {
  const StageList* list = StageList::getInstance();
  return list ? list->findById(stageId) : nullptr;
}

// The battle set name leads from a stage's list record to its unit data. A null record is
// accepted, so the two lookups can be chained without a test between them.
const StageData* stageDataOf(const StageRecord* record) {
  const Set* set = Set::getInstance();
  return set && record ? set->findStageData(record->battleSetName) : nullptr;
}

// Title, stage number, recommended level and hero icons of a stage into a
// panel; the title only when titleKnown.
void fillStagePanel(D2aStageButton& panel, std::uint32_t stageId, const StageSelectRecord& entry,
                    const UserSlotData* record, bool titleKnown) {
  // Either lookup may fail. Without the list record the panel keeps the level it had; without the
  // data no unit is counted, and the icon count becomes 0 unless the stage is one of the two final
  // ones.
  const StageRecord* listRecord = stageRecordOf(stageId);
  const StageData* data = stageDataOf(listRecord);
  // With titleKnown false the panel's title is not touched, so a placeholder written before this
  // call survives it. refreshDetail() depends on that for locked stages.
  if (titleKnown) {
    ovn::SimpleStringWide title = stageSelectTextOf(entry.nameText.nameId);
    // The name in the stage data is the second choice, used when the select record's own text is
    // empty.
    if (title.empty() && data) title = stageSelectTextOf(data->nameHash());
    panel.setTitle(stageSelectChars(title));
  }
  panel.setStageNumber(stageSelectChars(stageSelectTextOf(entry.secondText.nameId)));
  if (listRecord) {
    // The level depends on the save's difficulty as well as on the stage; without a save,
    // difficulty 0 is used.
    const std::int32_t row = findBattleStageRow(record ? record->difficulty() : 0, listRecord->name);
    char level[16];
    // Pads to three digits, so level 7 becomes "007".
    std::snprintf(level, sizeof(level), "%03d", static_cast<int>(getBattleStageLevel(row)));
    char16_t wide[16] = {};
    // Digits and a minus sign are plain ASCII, so a cast is enough to widen them. Stopping at 15
    // leaves the last element of the zeroed array as the terminator.
    for (int i = 0; level[i] && i < 15; ++i) wide[i] = static_cast<char16_t>(level[i]);
    panel.setRecordNumber(wide);
  }
  if (stageId == kFinalA || stageId == kFinalB) {
    panel.setIconState(kFinalHero, 0);
    panel.setIconCount(1);
    return;
  }
  // Counts accepted units and also gives the next icon slot. For units with list indices 5, 20, 29
  // and 30, the second takes slot 0, the third takes slot 1, and the count ends at 2.
  std::int32_t heroes = 0;
  for (std::uint32_t i = 0; data && i < data->charaCount(); ++i) {
    const CharaData* unit = data->charaAt(i);
    if (!unit || unit->charaListIndex_ < kHeroUnitFirst || unit->charaListIndex_ > kHeroUnitLast) continue;
    // charaListIndex_ decides whether a unit counts, but charaId_ chooses the picture.
    panel.setIconState(unit->charaId_, heroes);  // slots above 2 are ignored by the panel
    ++heroes;
  }
  panel.setIconCount(heroes);
}

// 0 for "st000", 1 with the user flag, else 2: the rank record's rows
// (the first stage's one extra row, four difficulties, or three).
void setRankRecord(D2aCommonDifficulityRecord* rank, std::uint32_t stageId, bool difficultyFlag,
                   const UserSlotData* record) {
  if (!rank) return;
  // Fills the results of four difficulties whatever mode follows. Without a save each of them is
  // -1.
  for (std::int32_t j = 0; j < 4; ++j) rank->setRank(record ? record->stageResult(stageId, j) : -1, j);
  const std::int32_t text = stageId == kFirstStage ? 0 : difficultyFlag ? 1 : 2;
  // The widget numbers its modes differently: 0 becomes mode 3, while 1 and 2 keep their values.
  // For st000 this gives mode 3 even when difficultyFlag is set.
  rank->setMode(text == 0 ? 3 : text == 1 ? 1 : 2);
}

}  // namespace

// Keeps the pointer and makes no copy, so the table must stay alive as long as either view may
// run. Null puts the views back into the state without a scene.
void setStageSelectViewServices(const StageSelectViewServices* table) { stageSelectServices = table; }
const StageSelectViewServices* stageSelectViewServices() { return stageSelectServices; }

// A row outside the table gives row 0, the first stage, so the reference is always valid. A caller
// that must notice a bad row has to check it beforehand: -1 from stageTreeRowOf() would read as
// st000.
const StageTreeNode& stageTreeRow(std::int32_t row) {
  return kTree[row >= 0 && row < kStageTreeRows ? row : 0];
}

// Searches the table from the top; st005 gives row 5. The id 0 and ids that are not in the tree
// give -1, which callers must rule out before they index the widget arrays.
std::int32_t stageTreeRowOf(std::uint32_t stageId) {
  if (stageId == 0) return -1;
  for (std::int32_t row = 0; row < kStageTreeRows; ++row) {
    if (kTree[row].stageId == stageId) return row;
  }
  return -1;
}

// ==== The small map ===================================================================

D2aStageSelectReduction::D2aStageSelectReduction(ovn::TaskBase* parent)
    : TaskBase(parent, "D2aStageSelectReduction", 0, 0) {
  // Only the layout and the master icon are made here. The other parts are built on children of
  // the layout, so they wait until query() has seen it loaded.
  layout_ = stageSelectMake<D2aTask>("D2aStageSelectReduction::d2anime_", kLayout, 1);
  masterIcon_ = stageSelectMake<d2a_obj_master_locator>("D2aStageSelectReduction::masterIcon_");
}

D2aStageSelectReduction::~D2aStageSelectReduction() {
  // The widgets made on layout_ and its children are destroyed before it, so that none of them
  // outlives the task it works on. A new part belongs above the layout_ line as well.
  for (std::int32_t n = 0; n < kStageTreeRows; ++n) {
    ovn::memory::destroyTagged(nodes_[n]);
    ovn::memory::destroyTagged(newIcons_[n]);
    ovn::memory::destroyTagged(completeIcons_[n]);
    ovn::memory::destroyTagged(cursorGroups_[n]);
    ovn::memory::destroyTagged(cursorParts_[n]);
  }
  ovn::memory::destroyTagged(window_);
  ovn::memory::destroyTagged(detail_);
  ovn::memory::destroyTagged(unlockPanel_);
  ovn::memory::destroyTagged(tree_);
  ovn::memory::destroyTagged(days_);
  ovn::memory::destroyTagged(rankRecord_);
  ovn::memory::destroyTagged(masterIcon_);
  ovn::memory::destroyTagged(layout_);
}

// Takes at most one step a call and answers true on the third call at the earliest: one to see the
// layout loaded, one to build the parts, one to ask the detail panel. execute() and draw() test
// the same loadStep_, so nothing runs on half-built parts.
bool D2aStageSelectReduction::query() {
  switch (loadStep_) {
    case 0:
      // A layout or icon that could not be created counts as loaded; otherwise the caller would
      // poll for ever.
      if ((masterIcon_ && !masterIcon_->isLoaded()) || (layout_ && !isD2aTreeLoaded(layout_))) return false;
      loadStep_ = 1;
      return false;
    case 1:
      buildParts();
      loadStep_ = 2;
      return false;
    default:
      // The detail panel exists only since the build step and may still be loading something of
      // its own. A missing panel holds nothing up.
      return !detail_ || detail_->isLoaded();
  }
}

ovn::D2aTask* D2aStageSelectReduction::treeLayout() const {
  return tree_ ? tree_->task() : nullptr;
}

// Null can mean a row out of range or a node that the layout does not have, so the result needs a
// test even for a valid row.
const D2aObjActivePassiveDisableButton* D2aStageSelectReduction::node(std::int32_t row) const {
  return row >= 0 && row < kStageTreeRows ? nodes_[row] : nullptr;
}

const D2aObjInLoopActiveDisable* D2aStageSelectReduction::completeIcon(std::int32_t row) const {
  return row >= 0 && row < kStageTreeRows ? completeIcons_[row] : nullptr;
}

// Called once, by query(), after the layout is loaded. It wraps the layout's children in widgets,
// writes the texts that do not depend on the selection, hides the lines and ends by repeating an
// early open().
void D2aStageSelectReduction::buildParts() {
  if (!layout_) return;
  window_ = stageSelectMake<D2aObjSimpleInLoopOut2>("D2aObjSimpleInLoopOut2", layout_);
  layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagLoop);
  layout_->setObjectVisible("t_bg_sample_00", false);

  days_ = stageSelectMake<D2aCommonDays>("D2aCommonDays", layout_->findChildByHash(kDaysChild, 0), day);
  if (D2aTask* panel = layout_->findChildByHash(kStageSelectDetailChild, 0)) {
    detail_ = stageSelectMake<D2aStageButton>("D2aStageButton", panel);
    panel->setObjectVisible("t_line_00", false);
  }
  unlockPanel_ = makeOn<D2aObjSimpleInLoopOut2>("D2aObjSimpleInLoopOut2", layout_->findChildByHash(kUnlockChild, 0));
  D2aTask* tree = layout_->findChildByHash(kTreeChild, 0);
  tree_ = makeOn<D2aObjSimpleLoop2>("D2aObjSimpleLoop2", tree);
  if (tree_) {
    tree_->setState(0, false, true);
    setDisplayed(tree, true);
  }
  // The cursors sit just below the master's icon; the master's node is read
  // from the layout whether or not its widgets are built yet.
  float attach[5] = {};
  const bool hasAttach = nodeAttachPoint(masterIndex_, attach);
  for (std::int32_t n = 0; tree && n < kStageTreeRows; ++n) {
    D2aTask* node = tree->findChildByHash(kNodeChild, n);
    // A row without a node gets none of the five widgets. Later loops meet null entries there and
    // pass over them.
    if (!node) continue;
    nodes_[n] = stageSelectMake<D2aObjActivePassiveDisableButton>("D2aObjActivePassiveDisableButton", node);
    newIcons_[n] = makeOn<D2aObjInLoopActiveDisable>("D2aObjInLoopActiveDisable", node->findChildByHash(kNewIconChild, 0));
    if (newIcons_[n]) {
      newIcons_[n]->setDisplay(false);
      newIcons_[n]->setState(1, false, true);
    }
    completeIcons_[n] =
        makeOn<D2aObjInLoopActiveDisable>("D2aObjInLoopActiveDisable", node->findChildByHash(kCompleteChild, 0));
    if (D2aTask* group = node->findChildByHash(kCursorGroupChild, 0)) {
      cursorGroups_[n] = stageSelectMake<D2aObjSimpleInOut>("D2aObjSimpleInOut", group);
      cursorParts_[n] = makeOn<D2aObjActiveDisable>("D2aObjActiveDisable", group->findChildByHash(kCursorPartChild, 0));
      // Each cursor group takes its depth from the master's node, not from its own. With attach[4]
      // at 1000 the cursors go to 800, while execute() gives the master icon 995, which keeps a
      // distance of 195 between them.
      if (hasAttach) node->setObjectPosByHash(kCursorGroupChild, attach[4] - 200.0f, 4, 0);
    }
  }
  rankRecord_ = makeOn<D2aCommonDifficulityRecord>("D2aCommonDifficulityRecord",
                                                   layout_->findChildByHash(kRankChild, 0), 1);

  const StageSelect* table = StageSelect::getInstance();
  for (std::int32_t n = 0; table && n < kStageTreeRows; ++n) {
    D2aTask* node = nodes_[n] ? nodes_[n]->task() : nullptr;
    const StageSelectRecord* entry = selectRecordOf(kTree[n].stageId);
    if (node && entry)
      node->setTextByHash(kStageNumberText, stageSelectChars(stageSelectTextOf(entry->secondText.nameId)));
  }
  if (unlockPanel_ && stageSelectTexts()) {
    unlockPanel_->task()->setTextByHash(kUnlockCaption,
                                        stageSelectChars(stageSelectTextOf(nid("SYS_MENU_1-3-1_preview_mes_3"))));
  }
  // The day columns' captions of the tree, in the "_us" twins for language
  // index 1 and in the plain objects otherwise.
  if (const ovn::TextDatabaseSystem* db = stageSelectTexts(); db && tree) {
    const std::int32_t language = ovn::getLanguageIndex();
    for (std::int32_t t = 1; t <= 8; ++t) {
      const ovn::SimpleStringWide number = stageSelectTextOf(formattedKey("SYS_COMMON_day_num_%d", t));
      ovn::SimpleStringWide word;
      // For these two languages the word comes from the database for each day number; the others
      // use one word for all eight days.
      if (language == 13 || language == 14) {
        db->getDayText(t, word);
      } else {
        word = stageSelectTextOf(nid("SYS_COMMON_day_text"));
      }
      char plainNumber[32], usNumber[32], plainWord[32], usWord[32];
      // t stays between 1 and 8, so the fixed 0 in front always gives a two-digit name, as in
      // "m_number_03".
      std::snprintf(plainNumber, sizeof(plainNumber), "m_number_0%d", t);
      std::snprintf(usNumber, sizeof(usNumber), "m_number_0%d_us", t);
      std::snprintf(plainWord, sizeof(plainWord), "m_days_0%d", t);
      std::snprintf(usWord, sizeof(usWord), "m_days_0%d_us", t);
      const bool us = language == 1;
      // One twin gets the text and the other is emptied, so that the two never overlap on screen.
      // For day 3 in language 1, "m_number_03_us" gets the number and "m_number_03" becomes blank;
      // in other languages it is the other way round.
      tree->setText(us ? usNumber : plainNumber, stageSelectChars(number));
      tree->setText(us ? plainNumber : usNumber, u"");
      tree->setText(us ? usWord : plainWord, stageSelectChars(word));
      tree->setText(us ? plainWord : usWord, u"");
    }
  }
  for (const StageTreeNode& row : kTree) {
    if (!tree) break;
    // The lines start dark and are lit by showLines(), which runs from open() and revealStage().
    tree->setObjectVisibleByHash(row.line, false, 0);
    tree->setObjectVisibleByHash(row.exitLine, false, 0);
  }
  for (const EndLine& end : kEndLines) {
    if (tree) tree->setObjectVisibleByHash(end.line, false, 0);
  }
  // A starting place only; while the view opens, execute() moves the icon onto its node.
  if (masterIcon_) masterIcon_->setPosition(300.0f, 300.0f);
  // Holds the cursor back: applySelection() leaves the cursors alone until showCursor() clears
  // this flag.
  cursorPending_ = true;
  // An opening asked for before the parts existed runs now.
  if (viewState_ == kOpening) open();
}

// A stage counts as cleared when the save holds a record for it. Without a save nothing is
// cleared, nothing is open and the map value is 0, so the map still opens, with its nodes
// disabled.
bool D2aStageSelectReduction::isCleared(std::uint32_t stageId) const {
  return userData && userData->hasStageRecord(stageId);
}

bool D2aStageSelectReduction::isOpen(std::uint32_t stageId) const { return userData && userData->stageFlag(stageId); }

// A value of 0 keeps a node disabled even if its stage is open, and other values let it appear.
// The value 2 also makes open() show the complete icon of a cleared stage.
std::int32_t D2aStageSelectReduction::mapValue(std::uint32_t stageId) const {
  return userData ? userData->stageValue(stageId) : 0;
}

// Works out the whole set of lines afresh from revealed_ and the save, so it can be called after
// any change to either without knowing what was lit before.
void D2aStageSelectReduction::showLines() {
  D2aTask* tree = treeLayout();
  if (!tree) return;
  for (const StageTreeNode& row : kTree) {
    // The passes below only turn tree lines on, so lines from an earlier state have to be put out
    // first.
    tree->setObjectVisibleByHash(row.line, false, 0);
    tree->setObjectVisibleByHash(row.exitLine, false, 0);
  }
  // Each node's cleared state once: it asks the save record over every hero
  // and difficulty, and a node is the source of many lines.
  bool leads[kStageTreeRows];
  for (std::int32_t n = 0; n < kStageTreeRows; ++n) leads[n] = kTree[n].exitLine != kNone && isCleared(kTree[n].stageId);
  // A revealed stage lights its own line and the exit lines of the cleared stages that lead to it.
  // With st006 revealed and st002 cleared, t_line_a_03_00 and t_line_a_02_00 are lit; if st003 is
  // not cleared, its exit line t_line_a_02_01 stays dark.
  for (std::int32_t q = 0; q < kStageTreeRows; ++q) {
    if (!revealed_[q]) continue;
    if (kTree[q].line != kNone) tree->setObjectVisibleByHash(kTree[q].line, true, 0);
    for (std::int32_t n = 0; n < kStageTreeRows; ++n) {
      if (!leads[n]) continue;
      const StageTreeNode& k = kTree[n];
      for (std::int32_t i = 0; i < k.nextCount; ++i) {
        if (k.next[i] == kTree[q].stageId) tree->setObjectVisibleByHash(k.exitLine, true, 0);
      }
    }
  }
  for (const EndLine& end : kEndLines) tree->setObjectVisibleByHash(end.line, isCleared(end.stage), 0);
}

// May be called before the parts exist. The null widgets are then skipped, viewState_ waits at
// kOpening because execute() does nothing before loadStep_ 2, and buildParts() calls this method
// again.
void D2aStageSelectReduction::open() {
  if (!layout_) return;
  setDisplayed(layout_, true);
  viewState_ = kOpening;
  stageSelectPlay(window_, D2aObjSimpleInLoopOut2::kIn);
  if (detail_) detail_->showKnownIcons();
  if (masterIcon_) masterIcon_->setVisible(true);
  for (std::int32_t n = 0; n < kStageTreeRows; ++n) {
    if (nodes_[n]) {
      // setState() followed by stop() sets a pose without letting it play. The nodes get their
      // real state in the next loop, and the cursor groups wait for showCursor() or
      // applySelection().
      nodes_[n]->setState(D2aObjActivePassiveDisableButton::kLoopDisable, true, true);
      nodes_[n]->stop();
    }
    stageSelectPlay(cursorParts_[n], D2aObjActiveDisable::kLoopDisable);
    if (cursorGroups_[n]) {
      cursorGroups_[n]->setState(D2aObjSimpleInOut::kIn, false, true);
      cursorGroups_[n]->stop();
    }
  }
  // A value no selection is expected to have. It makes the next applySelection() see a change, so
  // the detail, day and node are refreshed even if the same stage is still chosen.
  lastSelectedStage_ = 0xffffffffu;
  for (std::int32_t n = 0; n < kStageTreeRows; ++n) {
    const std::uint32_t stage = kTree[n].stageId;
    const bool cleared = isCleared(stage);
    D2aTask* node = nodes_[n] ? nodes_[n]->task() : nullptr;
    D2aObjInLoopActiveDisable* complete = completeIcons_[n];
    if (cleared) {
      if (node) {
        node->setObjectVisible(kCompleteMark, true);
        node->setObjectVisible(kIncompleteMark, false);
      }
      // A cleared stage with another map value keeps its icon as it was; playCompletion() is then
      // what brings it up. There the icon starts from state 0, here it goes straight to state 1.
      if (complete && mapValue(stage) == 2) {
        complete->setDisplay(true);
        complete->setState(1, false, true);
      }
    } else {
      if (complete) {
        complete->setDisplay(false);
        complete->stop();
      }
      if (node) {
        node->setObjectVisible(kCompleteMark, false);
        node->setObjectVisible(kIncompleteMark, true);
      }
    }
    // Both conditions are needed. A stage that is open but still has map value 0 stays disabled
    // until revealStage() is called for it.
    revealed_[n] = isOpen(stage) && mapValue(stage) != 0;
    stageSelectPlay(nodes_[n], revealed_[n] ? D2aObjActivePassiveDisableButton::kToPassive
                                            : D2aObjActivePassiveDisableButton::kToDisable);
  }
  // Must follow the loop, because it reads revealed_ for the whole tree.
  showLines();
  if (D2aTask* tree = treeLayout()) {
    for (std::int32_t n = 0; n < kStageTreeRows; ++n) {
      // Nodes off the extra route are not touched. The background textures below are switched by
      // the same flag, so that the drawn lines match the nodes shown.
      if (kTree[n].extraRoute && nodes_[n]) nodes_[n]->setDisplay(extraRouteShown);
    }
    const char* line = extraRouteShown ? "ui_story_stage_tree_line_00_00.dds" : "ui_story_stage_tree_line_00_01.dds";
    const char* mask =
        extraRouteShown ? "ui_story_stage_tree_line_mask_00_00.dds" : "ui_story_stage_tree_line_mask_00_01.dds";
    tree->setTexture("t_bg_line_00", line);
    tree->setMaskTexture("t_light_00_mask", mask);
  }
  for (D2aObjInLoopActiveDisable* icon : newIcons_) {
    if (icon) icon->setDisplay(false);
  }
  setVignette(true);
}

// Starts the closing only. execute() hides the layout and the master icon once the window's out
// animation is over.
void D2aStageSelectReduction::close() {
  setVignette(false);
  viewState_ = kClosing;
  stageSelectPlay(window_, D2aObjSimpleInLoopOut2::kOut);
  // The out animation is played only from the loop state.
  if (unlockPanel_ && unlockPanel_->isState(D2aObjSimpleInLoopOut2::kLoop)) {
    unlockPanel_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  }
  // Forgetting that the panel was shown lets the next opening bring it in again for a locked
  // stage.
  unlockPanelShown_ = false;
}

// With decided true the view does not close at once: execute() waits until the selected node's
// press has played to its end and then calls close().
void D2aStageSelectReduction::pressSelected(bool decided) {
  if (selectedIndex_ >= 0 && selectedIndex_ < kStageTreeRows) {
    stageSelectPlay(nodes_[selectedIndex_], D2aObjActivePassiveDisableButton::kPressDown);
  }
  if (decided) decided_ = true;
}

// Stages without a node are ignored. The effect keeps subState_ at kCompletion until execute() has
// counted the 1.0 in effectTimer_ down below zero.
void D2aStageSelectReduction::playCompletion(std::uint32_t stageId) {
  const std::int32_t row = stageTreeRowOf(stageId);
  if (row < 0) return;
  if (D2aObjInLoopActiveDisable* icon = completeIcons_[row]) {
    icon->setDisplay(true);
    icon->setState(0, false, true);
  }
  effectTimer_ = 1.0f;
  effectIndex_ = row;
  subState_ = kCompletion;
}

// revealed_ is set before showLines(), which reads it, and it also lets the node come to rest as
// passive once its press has ended. The detail is refreshed at once only if this stage is already
// on display; a selection still waiting gets its refresh from applySelection().
void D2aStageSelectReduction::revealStage(std::uint32_t stageId) {
  const std::int32_t row = stageTreeRowOf(stageId);
  if (row < 0) return;
  revealed_[row] = true;
  stageSelectPlay(nodes_[row], D2aObjActivePassiveDisableButton::kPressDown);
  showLines();
  subState_ = kRevealing;
  // The chosen stage's detail no longer shows it locked.
  if (row == selectedIndex_ && lastSelectedStage_ == selectedStage) refreshDetail();
}

// Call it when the master should travel to the selected node. While subState_ is kMasterMoving,
// the change of node, day and detail is put off until updateMasterMove() sees the icon arrive.
void D2aStageSelectReduction::startMasterMove() {
  // The icon stays where it is until updateMasterMove() has counted this down.
  moveDelay_ = 0.75f;
  subState_ = kMasterMoving;
  float attach[5] = {};
  // A selection without a node gives no attach point, so the icon keeps the target it had.
  if (masterIcon_ && nodeAttachPoint(selectedIndex_, attach)) masterIcon_->moveTo(attach[0], attach[1]);
}

// Brings in the cursor on the current selection and lifts the hold set by buildParts(); from then
// on applySelection() moves the cursor.
void D2aStageSelectReduction::showCursor() {
  if (selectedIndex_ >= 0 && selectedIndex_ < kStageTreeRows) {
    stageSelectPlay(cursorGroups_[selectedIndex_], D2aObjSimpleInOut::kIn);
    stageSelectPlay(cursorParts_[selectedIndex_], D2aObjActiveDisable::kDisableToActive);
  }
  cursorPending_ = false;
}

// Changes the node the master belongs to without an animation. An unknown stage leaves the index
// as it is, so masterIndex_ never becomes -1 here.
void D2aStageSelectReduction::setMasterIndexForStage(std::uint32_t stageId) {
  const std::int32_t row = stageTreeRowOf(stageId);
  if (row >= 0) masterIndex_ = row;
}

// The picture is only noted here, since the icon may still be loading. execute() applies it when
// it can and sets the value back to -1, which means nothing is waiting.
void D2aStageSelectReduction::setMasterPicture(bool secondMaster) { pendingPicture_ = secondMaster ? 1 : 0; }

// -1 cannot be mistaken for a lane, because the lanes in kTree start at 0. For st005 the answer is
// 6.
std::int32_t D2aStageSelectReduction::laneOf(std::uint32_t stageId) {
  const std::int32_t row = stageTreeRowOf(stageId);
  return row < 0 ? -1 : kTree[row].lane;
}

// An unknown stage and a stage at the end of a route both give 0.
std::int32_t D2aStageSelectReduction::nextStageCount(std::uint32_t stageId) {
  const std::int32_t row = stageTreeRowOf(stageId);
  return row < 0 ? 0 : kTree[row].nextCount;
}

// Gives st002 for st001, and 0 for st025 or an unknown stage. Since stageTreeRowOf() refuses 0,
// the result can be passed on to the other lookups without a test.
std::uint32_t D2aStageSelectReduction::firstNextStage(std::uint32_t stageId) {
  const std::int32_t row = stageTreeRowOf(stageId);
  return row < 0 || kTree[row].nextCount == 0 ? 0 : kTree[row].next[0];
}

D2aStageSelectReduction::NextStages D2aStageSelectReduction::nextStages(std::uint32_t stageId) {
  NextStages out;
  const std::int32_t row = stageTreeRowOf(stageId);
  if (row < 0) return out;
  out.count = kTree[row].nextCount;
  // Only the first count entries are written, so readers must go by count and not by the size of
  // the array.
  for (std::int32_t i = 0; i < out.count; ++i) out.ids[i] = kTree[row].next[i];
  return out;
}

// Elements 0 and 1 of out are the position and element 4 is the depth. On false, out is left as it
// was, so callers must test the result before using it.
bool D2aStageSelectReduction::nodeAttachPoint(std::int32_t row, float out[5]) const {
  D2aTask* tree = treeLayout();
  // Lets the point be read straight from the layout while the tree's widget does not exist.
  if (!tree && layout_) tree = layout_->findChildByHash(kTreeChild, 0);
  if (!tree || row < 0 || row >= kStageTreeRows) return false;
  D2aTask* node = tree->findChildByHash(kNodeChild, row);
  if (!node) return false;
  node->getObjectTransform(kAttachMaster, out);
  return true;
}

// The icon always takes over the node's alpha and so fades with it. The position is copied only
// while the window opens or closes; in kShown that would undo a move in progress.
void D2aStageSelectReduction::placeMasterOnNode(std::int32_t row, bool withPosition) {
  D2aTask* tree = treeLayout();
  D2aTask* node = tree && row >= 0 && row < kStageTreeRows ? tree->findChildByHash(kNodeChild, row) : nullptr;
  if (!masterIcon_ || !node) return;
  // The colour reads as red, green, blue, alpha, each from 0 to 1.
  float colour[4] = {};
  node->getObjectColor(kAttachMaster, colour);
  if (withPosition) {
    float at[5] = {};
    node->getObjectTransform(kAttachMaster, at);
    masterIcon_->setPosition(at[0], at[1]);
  }
  masterIcon_->setAlpha(colour[3]);
}

// Accepts -1, which previousIndex_ holds when the last selection had no node.
void D2aStageSelectReduction::setNodeRest(std::int32_t row) {
  if (row < 0 || row >= kStageTreeRows) return;
  stageSelectPlay(nodes_[row], revealed_[row] ? D2aObjActivePassiveDisableButton::kToPassive
                                              : D2aObjActivePassiveDisableButton::kToDisable);
}

// Rewrites the detail panel, rank record and unlock panel for selectedStage. applySelection(),
// revealStage() and updateMasterMove() call it when what is shown has to change, not every frame.
void D2aStageSelectReduction::refreshDetail() {
  if (!stageSelectTexts() || !detail_) return;
  const std::uint32_t stage = selectedStage;
  const std::int32_t row = stageTreeRowOf(stage);
  const StageSelectRecord* entry = selectRecordOf(stage);
  if (!entry) return;
  // A stage without a node is revealed as a node would be: open, and shown
  // on the map (its map value is kept for it all the same).
  const bool revealed = row >= 0 ? revealed_[row] : isOpen(stage) && mapValue(stage) != 0;
  if (!revealed) {
    // Must be written before fillStagePanel(), which is given revealed as titleKnown and therefore
    // leaves this title standing for a locked stage.
    detail_->setTitle(stageSelectChars(stageSelectTextOf(nid("SYS_COMMON_unknown_3"))));
    if (unlockPanel_)
      unlockPanel_->task()->setTextByHash(kUnlockText, stageSelectChars(stageSelectTextOf(entry->thirdText.nameId)));
  }
  fillStagePanel(*detail_, stage, *entry, userData, revealed);
  const bool cleared = isCleared(stage);
  if (cleared) {
    detail_->showCompleteFrame();
    detail_->showKnownIcons();
  } else {
    if (D2aObjInActivePassiveOut* frame = detail_->completeFrame()) frame->setDisplay(false);
    detail_->showUnknownIcons();
  }
  setRankRecord(rankRecord_, stage, difficultyFlag, userData);
  if (!unlockPanel_) return;
  // The flag makes the panel play its entrance once. Going from one locked stage to another
  // changes its text but does not start the animation again.
  if (!revealed && !unlockPanelShown_) {
    unlockPanel_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    unlockPanelShown_ = true;
  } else if (revealed && unlockPanelShown_) {
    // A panel at rest in its loop plays its way out. One that has not got that far is set back to
    // the start of its entrance and stopped there, so it vanishes without an exit.
    if (unlockPanel_->isState(D2aObjSimpleInLoopOut2::kLoop)) {
      unlockPanel_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    } else {
      unlockPanel_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      unlockPanel_->stop();
    }
    unlockPanelShown_ = false;
  }
}

// Runs in each working frame and returns at once while the selection is unchanged. Storing the
// stage before the work makes one change cause one refresh.
void D2aStageSelectReduction::applySelection() {
  if (selectedStage == lastSelectedStage_) return;
  lastSelectedStage_ = selectedStage;
  // A stage without a node (-1) still has its detail and its day: only the
  // node, its cursor and the master's target need a row.
  const std::int32_t row = stageTreeRowOf(selectedStage);
  previousIndex_ = selectedIndex_;
  selectedIndex_ = row;
  if (previousIndex_ >= 0 && previousIndex_ < kStageTreeRows && newIcons_[previousIndex_]) {
    newIcons_[previousIndex_]->setDisplay(false);
  }
  if (subState_ != kMasterMoving) {
    // The old node is put to rest before the new one is activated. After open() both can be the
    // same row, and then the later call has to win. The cursor calls below follow the same order.
    setNodeRest(previousIndex_);
    if (row >= 0) stageSelectPlay(nodes_[row], D2aObjActivePassiveDisableButton::kToActive);
    if (!cursorPending_) {
      if (previousIndex_ >= 0 && previousIndex_ < kStageTreeRows) {
        stageSelectPlay(cursorGroups_[previousIndex_], D2aObjSimpleInOut::kOut);
        stageSelectPlay(cursorParts_[previousIndex_], D2aObjActiveDisable::kToDisable);
      }
      if (row >= 0) {
        stageSelectPlay(cursorGroups_[row], D2aObjSimpleInOut::kIn);
        stageSelectPlay(cursorParts_[row], D2aObjActiveDisable::kDisableToActive);
      }
    }
    refreshDetail();
    // Day numbers start at 1, so a day of 0 or less is shown as 1.
    if (days_) days_->changeDay(day < 1 ? 1 : day);
  } else if (viewState_ == kShown) {
    // The selection changed while the master is on its way: the icon is sent to the new node, and
    // the rest is left for its arrival.
    float attach[5] = {};
    if (masterIcon_ && nodeAttachPoint(row, attach)) masterIcon_->moveTo(attach[0], attach[1]);
  }
}

// Outside a move it only steps the icon. During a move it waits out the delay, lets the old node
// go, steps the icon and, on arrival, makes the changes that applySelection() had put off.
void D2aStageSelectReduction::updateMasterMove(float dt) {
  if (!masterIcon_) return;
  if (subState_ != kMasterMoving) {
    masterIcon_->step(dt);
    return;
  }
  moveDelay_ -= dt;
  // Exactly 0 still waits. With a delay of 0.75 and dt 0.25, the third call reaches 0 and returns,
  // and the fourth starts the movement.
  if (moveDelay_ >= 0.0f) return;
  // Testing for the active loop makes this happen once, since setNodeRest() takes the node out of
  // that state.
  if (previousIndex_ >= 0 && previousIndex_ < kStageTreeRows && previousIndex_ != selectedIndex_ &&
      nodes_[previousIndex_] && nodes_[previousIndex_]->isState(D2aObjActivePassiveDisableButton::kLoopActive)) {
    setNodeRest(previousIndex_);
  }
  masterIcon_->step(dt);
  if (masterIcon_->isMoving()) return;
  subState_ = kIdle;
  if (selectedIndex_ >= 0) stageSelectPlay(nodes_[selectedIndex_], D2aObjActivePassiveDisableButton::kToActive);
  if (days_) days_->changeDay(day < 1 ? 1 : day);
  refreshDetail();
  // From here on the icon takes its alpha and depth from the new node. A selection without a node
  // leaves the master assigned to the old one.
  if (selectedIndex_ >= 0) masterIndex_ = selectedIndex_;
}

void D2aStageSelectReduction::execute(float dt) {
  // Stands before the check for a hidden view, so the picture can already be right when the map
  // opens.
  if (masterIcon_ && pendingPicture_ >= 0 && masterIcon_->isLoaded()) {
    masterIcon_->setMasterIcon(pendingPicture_ != 0);
    pendingPicture_ = -1;
  }
  if (viewState_ == kHidden || loadStep_ < 2) return;
  switch (viewState_) {
    case kOpening:
      // A missing window counts as finished, so the view cannot get stuck in kOpening.
      if (!window_ || !window_->isState(D2aObjSimpleInLoopOut2::kIn) || window_->finished_) {
        viewState_ = kOpened;
      } else {
        // The nodes may move and fade with the window animation, so the icon is put back on its
        // node in each of these frames.
        placeMasterOnNode(masterIndex_, true);
      }
      break;
    case kClosing:
      if (window_ && window_->isState(D2aObjSimpleInLoopOut2::kOut) && !window_->finished_ && !window_->ended_) {
        placeMasterOnNode(masterIndex_, true);
      } else {
        // Keeps the reason for the closing, so that the caller can tell a decision from a plain
        // exit after the view is hidden.
        closedAfterDecision_ = decided_;
        setDisplayed(layout_, false);
        if (masterIcon_) masterIcon_->setVisible(false);
        viewState_ = kHidden;
      }
      break;
    case kShown:
      placeMasterOnNode(masterIndex_, false);
      break;
    case kOpened:
      // kOpened lasts for a single call of execute(), which gives others one frame in which to
      // notice that the opening is over.
      viewState_ = kShown;
      break;
    default:
      break;
  }
  if (layout_) layout_->update(dt);
  if (masterIcon_) masterIcon_->update(dt);
  if (detail_) detail_->update(dt);
  step(unlockPanel_, dt);
  step(days_, dt);
  step(rankRecord_, dt);
  step(window_, dt);
  step(tree_, dt);
  float attach[5] = {};
  // Read after the layout's update, so the icon's depth fits this frame. The icon lies 5 below its
  // node's value.
  if (masterIcon_ && nodeAttachPoint(masterIndex_, attach)) masterIcon_->setPriority(attach[4] - 5.0f);

  bool selectedPressEnded = false;
  for (std::int32_t n = 0; n < kStageTreeRows; ++n) {
    D2aObjActivePassiveDisableButton* node = nodes_[n];
    step(node, dt);
    step(cursorGroups_[n], dt);
    step(cursorParts_[n], dt);
    step(completeIcons_[n], dt);
    step(newIcons_[n], dt);
    // Only a node whose release animation has just ended goes further. It returns to the active
    // loop if it is the selection and the master is not moving, and otherwise to passive or
    // disabled.
    if (!node || !node->ended_ || node->state() != D2aObjActivePassiveDisableButton::kPressUp) continue;
    if (n == selectedIndex_) selectedPressEnded = true;
    if (n == selectedIndex_ && subState_ != kMasterMoving) {
      node->setState(D2aObjActivePassiveDisableButton::kLoopActive, false, true);
    } else {
      setNodeRest(n);
    }
  }
  // Runs after the loop, so the press check above still uses the selection of the previous frame.
  // It also runs before updateMasterMove(), so a new target is set before the icon takes its step.
  applySelection();
  if (decided_ && selectedPressEnded &&
      (viewState_ == kOpening || viewState_ == kShown || viewState_ == kOpened)) {
    close();
  }
  if (subState_ == kRevealing || subState_ == kCompletion) {
    effectTimer_ -= dt;
    if (effectTimer_ < 0.0f || (subState_ == kCompletion && effectIndex_ > kStageTreeRows - 1)) subState_ = kIdle;
  }
  updateMasterMove(dt);
}

void D2aStageSelectReduction::draw(float) {
  // Uses the same loading gate as execute(), so parts are not drawn before they can be updated.
  if (viewState_ == kHidden || !StageSelect::getInstance() || loadStep_ < 2) return;
  if (layout_) layout_->draw();
  if (detail_) detail_->draw();
  if (days_) days_->draw();
  if (rankRecord_) rankRecord_->draw();
  if (masterIcon_) masterIcon_->draw();
}

// ==== The large view ==================================================================

D2aStageSelectExpansion::D2aStageSelectExpansion(ovn::TaskBase* parent)
    : TaskBase(parent, "D2aStageSelectExpansion", 0, 0) {
  layout_ = stageSelectMake<D2aTask>("D2aStageSelectExpansion::d2anime_", kLayout, 1);
  masterIcon_ = stageSelectMake<d2a_obj_master_locator>("D2aStageSelectExpansion::masterIcon_");
}

D2aStageSelectExpansion::~D2aStageSelectExpansion() {
  // Panels and widgets go before layout_, on whose children they were made.
  for (D2aStageButton*& panel : panels_) ovn::memory::destroyTagged(panel);
  ovn::memory::destroyTagged(window_);
  ovn::memory::destroyTagged(thumbnail_);
  ovn::memory::destroyTagged(days_);
  ovn::memory::destroyTagged(rankRecord_);
  ovn::memory::destroyTagged(locator_);
  ovn::memory::destroyTagged(masterIcon_);
  ovn::memory::destroyTagged(layout_);
}

// Takes one step a call, with one more stage than the small map: the panels are made first and
// their icons loaded, and only then are the other parts built. The fourth call is the earliest to
// answer true.
bool D2aStageSelectExpansion::query() {
  switch (loadStep_) {
    case 0:
      if ((masterIcon_ && !masterIcon_->isLoaded()) || (layout_ && !isD2aTreeLoaded(layout_))) return false;
      loadStep_ = 1;
      return false;
    case 1:
      for (std::int32_t n = 0; layout_ && n < kPanels; ++n) {
        D2aTask* task = layout_->findChildByHash(kStageSelectDetailChild, n);
        if (!task) continue;
        panels_[n] = stageSelectMake<D2aStageButton>("D2aStageButton", task);
        // Every character's icon once, so that later stages show theirs at once.
        for (std::int32_t kind = 1; panels_[n] && kind <= kHeroCharacters; ++kind) {
          // Runs through the slots in turn, starting at 0, and each new kind replaces the one
          // before it in that slot. What stays there does not matter, because fillPanel() sets the
          // icons for the chosen stage.
          panels_[n]->setIconState(kind, (kind - 1) % D2aStageButton::kIconSlots);
        }
      }
      loadStep_ = 2;
      return false;
    case 2:
      for (D2aStageButton* panel : panels_) {
        if (panel && !panel->isLoaded()) return false;
      }
      loadStep_ = 3;
      return false;
    case 3:
      // Building and answering true happen in the same call, and loadStep_ 4 is what execute() and
      // draw() wait for.
      buildParts();
      loadStep_ = 4;
      return true;
    default:
      return true;
  }
}

void D2aStageSelectExpansion::buildParts() {
  if (!layout_) return;
  window_ = stageSelectMake<D2aObjInLoopOutDayChange>("D2aObjInLoopOutDayChange", layout_);
  layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagLoop);
  days_ = stageSelectMake<D2aCommonDays>("D2aCommonDays", layout_->findChildByHash(kDaysChild, 0), day);
  thumbnail_ = makeOn<D2aObjStageThumbnail>("D2aObjStageThumbnail", layout_->findChildByHash(kThumbnailChild, 0));
  locator_ = makeOn<D2aStageSelectLocator>("D2aStageSelectLocator", layout_->findChildByHash(kLocatorChild, 0));
  rankRecord_ = makeOn<D2aCommonDifficulityRecord>("D2aCommonDifficulityRecord",
                                                   layout_->findChildByHash(kRankChild, 0), 1);
  shownStage_ = static_cast<std::int32_t>(selectedStage);
  shownDay_ = day;
  if (masterIcon_) masterIcon_->setVisible(false);
  if (viewState_ == kOpening) open();
}

// Counts the stages of the current day that are open in the save, in the order of the stage list.
// If a day has stages A, B and C and B is not open, C gets panel 1. The result is -1 for a stage
// that is not open, is of another day or would lie past the last panel, so any other value is a
// valid index.
std::int32_t D2aStageSelectExpansion::panelOf(std::uint32_t stageId) const {
  const StageList* list = StageList::getInstance();
  if (!list || stageId == 0) return -1;
  std::int32_t panel = 0;
  for (std::uint32_t i = 0; i < list->count() && panel < kPanels; ++i) {
    const StageRecord* record = list->recordAt(i);
    if (!record || record->index != day || !userData || !userData->stageFlag(record->id)) continue;
    if (record->id == stageId) return panel;
    ++panel;
  }
  return -1;
}

// Like the small map's open(), it may run before the parts exist; viewState_ then stays at
// kOpening and buildParts() calls it again.
void D2aStageSelectExpansion::open() {
  setVignette(true);
  if (stageSelectServices && stageSelectServices->showMenuBackground)
    stageSelectServices->showMenuBackground(1, kBackgroundDepth, kBackgroundLayer);
  viewState_ = kOpening;
  setDisplayed(layout_, true);
  // The locator stays hidden until showLocator(), which execute() calls when the camera has come
  // to rest.
  if (locator_) locator_->setDisplay(false);
  stageSelectPlay(window_, 0);
  shownStage_ = -1;
  placeNameShown_ = false;
  // Makes execute() repeat fillPanel() until it succeeds, since the first attempt below usually
  // has to wait for the camera.
  panelFilled_ = false;
  refreshPanel();
  // The rank record is written here, once for each opening; fillPanel() does not touch it.
  setRankRecord(rankRecord_, selectedStage, difficultyFlag, userData);
}

void D2aStageSelectExpansion::close() {
  setVignette(false);
  if (stageSelectServices && stageSelectServices->hideMenuBackground) stageSelectServices->hideMenuBackground();
  // A second call while the view is closing must not start the out animations from the beginning.
  if (viewState_ != kClosing) {
    if (locator_) locator_->playLocator(D2aObjSimpleInLoopOut2::kOut);
    stageSelectPlay(window_, 2);
  }
  viewState_ = kClosing;
}

// The decision takes effect in execute(), which closes the view when panel 0 reports that its
// press is finished.
void D2aStageSelectExpansion::pressSelected(bool decided) {
  if (panels_[0]) panels_[0]->setState(D2aStageButton::kPressed);
  if (decided) decided_ = true;
}

// The stage must be in the tree, but it need not have a panel today; then the frame is skipped and
// effectIndex_ becomes -1.
void D2aStageSelectExpansion::playCompletion(std::uint32_t stageId) {
  if (stageTreeRowOf(stageId) < 0) return;
  const std::int32_t panel = panelOf(stageId);
  if (panel >= 0 && panels_[panel]) panels_[panel]->showCompleteFrame();
  effectTimer_ = 0.8f;
  effectIndex_ = panel;
  effectKind_ = 2;
}

// The position counts the day's stages whether open or not, unlike panelOf(). With A, B and C and
// B not open, C has position 2 here but panel 1 there, so the two numbers must not be mixed.
void D2aStageSelectExpansion::markOpened(std::uint32_t stageId) {
  const StageList* list = StageList::getInstance();
  if (!list || stageTreeRowOf(stageId) < 0) return;
  std::int32_t position = 0;
  for (std::uint32_t i = 0; i < list->count(); ++i) {
    const StageRecord* record = list->recordAt(i);
    if (!record || record->index != day) continue;
    if (record->id == stageId) {
      effectTimer_ = 0.1f;
      effectIndex_ = position;
      effectKind_ = 1;
      return;
    }
    ++position;
  }
}

// The thumbnail and the choice of panel are set at once, without waiting for the camera. Only
// panel 0 is used for the chosen stage, and the others are hidden.
void D2aStageSelectExpansion::refreshPanel() {
  const StageSelectRecord* entry = selectRecordOf(selectedStage);
  if (!entry) return;
  if (thumbnail_) thumbnail_->setStage(entry->background.text.c_str(), entry->thumbnailNumber);
  if (panels_[0]) {
    panels_[0]->setState(D2aStageButton::kActive);
    panels_[0]->setVisible(true);
  }
  for (std::int32_t n = 1; n < kPanels; ++n) {
    if (panels_[n]) panels_[n]->setVisible(false);
  }
  fillPanel();
}

// The view opens while the globe still turns to the stage: until the
// camera has settled, the update asks again.
void D2aStageSelectExpansion::fillPanel() {
  const StageSelectRecord* entry = selectRecordOf(selectedStage);
  if (!entry) return;
  // Leaving here keeps panelFilled_ false, so execute() tries again in the next frame. A missing
  // database is waited for in the same way as the camera.
  if (!isCameraReady() || !stageSelectTexts() || !StageList::getInstance() || !Set::getInstance() || !panels_[0])
    return;
  shownStage_ = static_cast<std::int32_t>(selectedStage);
  shownDay_ = day;
  panelFilled_ = true;
  if (days_) days_->setDay(day < 1 ? 1 : day);
  D2aStageButton& panel = *panels_[0];
  // A title the database lacks keeps the panel's previous one.
  const bool titleKnown = stageSelectTexts()->hasText(entry->nameText.nameId);
  fillStagePanel(panel, selectedStage, *entry, userData, titleKnown);
  // Must come after fillStagePanel(), which has just set the hero icons; for a stage that is not
  // cleared they are replaced by the unknown ones.
  if (!userData || !userData->hasStageRecord(selectedStage)) panel.showUnknownIcons();
  if (D2aObjInActivePassiveOut* mark = panel.newMark()) mark->setDisplay(false);
}

namespace {

// The chosen stage's position is a point of the globe the scene draws (a
// scene that cannot say is taken to draw it).
bool isStagePositionDrawn() {
  return !stageSelectServices || !stageSelectServices->isStagePositionDrawn ||
         stageSelectServices->isStagePositionDrawn();
}

}  // namespace

// Called once, on the change from kWaitCamera to kLocatorIn. The thumbnail plays its entrance even
// if the locator stays hidden because the scene does not draw the position.
void D2aStageSelectExpansion::showLocator() {
  if (locator_ && isStagePositionDrawn()) {
    locator_->setDisplay(true);
    locator_->setInDuration(1.0f);
    locator_->playLocator(D2aObjSimpleInLoopOut2::kIn);
  }
  if (thumbnail_) {
    thumbnail_->setSpeed(1.1666666f);
    thumbnail_->setState(D2aObjStageThumbnail::kInArrow, false, true);
  }
}

// A part that is missing, hidden or not playing its entrance counts as done. Otherwise execute()
// would wait in kLocatorIn for something that never ends.
bool D2aStageSelectExpansion::isLocatorReady() const {
  const bool locatorDone =
      !locator_ || !locator_->isDisplayed() || locator_->isLocatorStateDone(D2aObjSimpleInLoopOut2::kIn);
  const bool thumbnailDone =
      !thumbnail_ || !thumbnail_->isState(D2aObjStageThumbnail::kInArrow) || thumbnail_->finished_;
  return locatorDone && thumbnailDone;
}

// Runs every working frame, so the line and the thumbnail keep following the point while the scene
// moves. Until the camera has settled, nothing is placed.
void D2aStageSelectExpansion::placeLocator() {
  if (!isCameraReady() || !locator_) return;
  const float width = panels_[0] ? panels_[0]->getExtraWidth() : 0.0f;
  // The line starts at the edge given by panel 0's extra width, so it moves with the panel.
  locatorStart_[0] = width;
  locatorStart_[1] = kStartY;
  locator_->setLocatorLeft(locatorStart_[0], locatorStart_[1]);
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  ovn::math::Vector4 screen{};
  if (!isStagePositionDrawn()) {
    // With no point to aim at, the line is hidden and the thumbnail goes to a fixed place.
    locator_->setDisplay(false);
    thumbnailPlace_[0] = kUnpointedThumbnailPlace[0];
    thumbnailPlace_[1] = kUnpointedThumbnailPlace[1];
    if (layout_) {
      layout_->setObjectPosByHash(kThumbnailChild, thumbnailPlace_[0], 0, 0);
      layout_->setObjectPosByHash(kThumbnailChild, thumbnailPlace_[1], 1, 0);
    }
  } else if (stageSelectServices && stageSelectServices->stagePosition && render &&
      render->worldToScreen(screen, stageSelectServices->stagePosition(), false, 0)) {
    // If the projection to the screen fails, this branch is not taken and the line and thumbnail
    // keep their last place.
    locatorEnd_[0] = screen.x - kEndOffset[0];
    locatorEnd_[1] = screen.y - kEndOffset[1];
    locator_->setLocatorRight(locatorEnd_[0], locatorEnd_[1]);
    // The thumbnail is placed from the end of the line and not from the raw screen point, so a
    // change to kEndOffset moves both.
    thumbnailPlace_[0] = locatorEnd_[0] + kThumbnailOffset[0];
    thumbnailPlace_[1] = locatorEnd_[1] + kThumbnailOffset[1];
    if (layout_) {
      layout_->setObjectPosByHash(kThumbnailChild, thumbnailPlace_[0], 0, 0);
      layout_->setObjectPosByHash(kThumbnailChild, thumbnailPlace_[1], 1, 0);
    }
  }
  // The name is looked up and written only when the chosen stage's place
  // changes, not every frame the locator follows the camera.
  if (const StageSelectRecord* entry = selectRecordOf(selectedStage);
      entry && stageSelectTexts() && (!placeNameShown_ || entry->backgroundIndex != placeNameIndex_)) {
    // The keys count from 1 while backgroundIndex counts from 0, so index 0 reads
    // "SYS_COMMON_map_name_1".
    locator_->setPlaceName(
        stageSelectChars(stageSelectTextOf(formattedKey("SYS_COMMON_map_name_%d", entry->backgroundIndex + 1))));
    placeNameIndex_ = entry->backgroundIndex;
    placeNameShown_ = true;
  }
}

void D2aStageSelectExpansion::placeMasterIcon() {
  if (!masterIcon_ || !layout_) return;
  // Used as it is when the layout has no list panel at listIndex_; otherwise the icon fades with
  // that panel.
  float alpha = 1.0f;
  if (D2aTask* list = layout_->findChildByHash(kStageSelectDetailChild, listIndex_)) {
    float colour[4] = {};
    list->getObjectColor(kAll, colour);
    alpha = colour[3];
  }
  masterIcon_->setAlpha(alpha);
  float at[5] = {};
  // For listIndex_ 2 the object is "n_list_stage_02_anim".
  layout_->getObjectTransform(formattedKey("n_list_stage_0%d_anim", listIndex_), at);
  // The icon sits up and to the left of the list entry: an entry at 600, 300 puts it at 220, 260.
  masterIcon_->setPosition(at[0] - 380.0f, at[1] - 40.0f);
}

// Leads the view from kOpening through kWaitCamera, kLocatorIn and kHolding to kShown, then places
// and updates the parts. A decision can close it from any of these states, without waiting for
// kShown.
void D2aStageSelectExpansion::execute(float dt) {
  if (viewState_ == kHidden || loadStep_ < 4) return;
  // A close plays out whatever stage is chosen: one without a record of its
  // own had left the view closing, never hidden.
  if (viewState_ != kClosing && !selectRecordOf(selectedStage)) return;
  timer_.update(dt);
  switch (viewState_) {
    case kOpening:
      if (!window_ || !window_->isState(0) || window_->finished_) {
        // A short pause after the window is in. In kWaitCamera both this timer and the camera have
        // to be done, so the locator does not appear at once even if the camera is already still.
        timer_.duration = 0.5f;
        timer_.reset();
        viewState_ = kWaitCamera;
      }
      break;
    case kWaitCamera:
      if (isCameraReady() && timer_.isEnd()) {
        showLocator();
        viewState_ = kLocatorIn;
      }
      break;
    case kLocatorIn:
      if (isLocatorReady()) {
        // The timer is used a second time, now to hold the finished picture for 2.0 before kShown.
        timer_.duration = 2.0f;
        timer_.reset();
        viewState_ = kHolding;
      }
      break;
    case kClosing:
      // A missing window, or one in another state, counts as played out, so that a close always
      // ends with the view hidden.
      if (!window_ || !window_->isState(2) || window_->finished_ || window_->ended_) {
        closedAfterDecision_ = decided_;
        setDisplayed(layout_, false);
        viewState_ = kHidden;
      }
      break;
    case kHolding:
      if (timer_.isEnd()) viewState_ = kShown;
      break;
    default:
      break;
  }
  if (!panelFilled_ && viewState_ != kClosing) fillPanel();
  placeMasterIcon();
  placeLocator();
  if (layout_) layout_->update(dt);
  step(window_, dt);
  step(thumbnail_, dt);
  step(days_, dt);
  step(rankRecord_, dt);
  step(locator_, dt);
  if (masterIcon_) masterIcon_->update(dt);
  for (D2aStageButton* panel : panels_) step(panel, dt);
  // Without panel 0 there is no press to wait for, and the view closes right away. kHidden is
  // excluded because the switch above may have reached it in this call.
  if (decided_ && viewState_ != kHidden && viewState_ != kClosing && (!panels_[0] || panels_[0]->isPressFinished())) {
    close();
  }
}

void D2aStageSelectExpansion::draw(float) {
  // The same gate as in execute(): nothing is drawn while hidden or before buildParts() has run.
  if (viewState_ == kHidden || loadStep_ < 4) return;
  if (layout_) layout_->draw();
  if (days_) days_->draw();
  if (rankRecord_) rankRecord_->draw();
  if (locator_) locator_->draw();
  for (D2aStageButton* panel : panels_) {
    if (panel) panel->draw();
  }
  if (masterIcon_) masterIcon_->draw();
}

}  // namespace vask
