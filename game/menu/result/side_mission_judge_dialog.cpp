/*
 * Shows the side missions of a stage one by one and reveals whether each was achieved. The
 * constructor or resetWith takes the list, prepare builds the rows and the list item on the loaded
 * layout, and update drives the states. Entering the loop state goes through enterLoop, which
 * judges the current row: that starts its mark, the voice and the new bond level. The caller then
 * waits for isRowComplete and calls next, which either starts a slide out, a swap of the item's
 * contents and a slide in, or closes the dialog. Row layouts load separately, so update finishes
 * them as they arrive.
 */
#include "game/menu/result/side_mission_judge_dialog.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/menu/result/result_texts.h"
#include "game/rules/mission/side_mission_work.h"
#include "game/sound/sound_stream.h"
#include "game/stage/step_echo.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_sidemission.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr const char* kSideMissionJudgeDialogIconFrame = "com_g_icon_chara_00";
constexpr const char* kCompleteEffect = "result_p_eff_sidemis_complete_00";
constexpr const char* kRowPlaceholder = "result_p_msg_sidemis_progress_00";
constexpr const char* kItemHost = "sidemis_g_list_vertical_00";
constexpr std::int32_t kSideMissionJudgeDialogLayer = 30;
constexpr float kDialogDepth = -20.0f;
constexpr float kIconDepth = -11.0f;
constexpr float kMarkDepth = -12.0f;

struct Voice {
  std::int32_t kind;
  const char* cue;
};
// Kinds 18 to 20 have no entry, and the number at the end of the cue varies (00300, 00320, 00360,
// 00040), so a cue can't be built from the kind and has to be looked up.
constexpr Voice kSuccessVoices[] = {
    {1, "ch_001_com_00300"},  {2, "ch_002_com_00300"},  {3, "ch_003_com_00300"},  {4, "ch_004_com_00300"},
    {5, "ch_005_com_00300"},  {6, "ch_006_com_00300"},  {7, "ch_007_com_00300"},  {8, "ch_008_com_00300"},
    {9, "ch_009_com_00300"},  {10, "ch_010_com_00300"}, {11, "ch_011_com_00360"}, {12, "ch_012_com_00300"},
    {13, "ch_013_com_00300"}, {14, "ch_014_com_00300"}, {15, "ch_015_com_00300"}, {16, "ch_016_com_00300"},
    {17, "ch_017_com_00040"}, {21, "ch_021_com_00360"}, {22, "ch_022_com_00320"}, {23, "ch_023_com_00300"},
    {24, "ch_024_com_00300"}, {25, "ch_025_com_00300"}, {26, "ch_026_com_00300"}, {27, "ch_027_com_00300"},
    {28, "ch_028_com_00320"}, {29, "ch_029_com_00300"}, {30, "ch_030_com_00300"}};

void setRootXY(ovn::D2aTask* task, float x, float y) {
  if (!task) return;
  task->data().root.varPos.channels[0].setValue(0, x);
  task->data().root.varPos.channels[1].setValue(0, y);
}

}  // namespace

const char* sideMissionSuccessVoice(std::int32_t heroKind) {
  for (const Voice& voice : kSuccessVoices) {
    if (voice.kind == heroKind) return voice.cue;
  }
  return nullptr;
}

// ---- D2aSideMissionReceivedOrder ----

D2aSideMissionReceivedOrder::~D2aSideMissionReceivedOrder() {
  for (SideMissionReceivedOrderRow& row : rows_) {
    ovn::memory::destroyTagged(row.icon);
    ovn::memory::destroyTagged(row.layout);
  }
}

void D2aSideMissionReceivedOrder::clear() {
  for (SideMissionReceivedOrderRow& row : rows_) {
    ovn::memory::destroyTagged(row.icon);
    ovn::memory::destroyTagged(row.layout);
    // The fresh row drops the two freed pointers as well as the mark and effect that were bound to
    // the old layouts, and puts prepared and judged back to false.
    row = SideMissionReceivedOrderRow{};
  }
  rowCount_ = 0;
  static_cast<D2aObjSimpleLoop2&>(*this) = D2aObjSimpleLoop2();
}

void D2aSideMissionReceivedOrder::bind(ovn::D2aTask* part) {
  static_cast<D2aObjSimpleLoop2&>(*this) = D2aObjSimpleLoop2(part);
}

void D2aSideMissionReceivedOrder::setup(const SideMissionResultList& results) {
  if (!task_) return;
  setResultText(task_, "m_header_00", "SYS_COMMON_index_smission");
  setState(0, false, true);
  const std::uint64_t count = results.readCount();
  const std::uint32_t placeholderId = ovn::crc32String(kRowPlaceholder);
  rowCount_ = 0;
  // The number of hero icon frames in the layout sets the number of rows, not the number of
  // results. With five frames and two results, rows 0 and 1 get their hero kinds, rows 2 to 4 get
  // kind -1, and rowCount_ ends as 5. The first missing frame ends the loop.
  for (std::int32_t i = 0; i < kRows; ++i) {
    ovn::D2aTask* frame = findD2aChild(task_, kSideMissionJudgeDialogIconFrame, i);
    if (!frame) break;
    rowCount_ = i + 1;
    SideMissionReceivedOrderRow& row = rows_[i];
    setD2aTreeLayerAndDepth(frame, kSideMissionJudgeDialogLayer, kIconDepth);
    const std::int32_t kind = static_cast<std::uint64_t>(i) < count ? results.rows[i].heroKind : -1;
    ovn::memory::destroyTagged(row.icon);
    row.icon = ovn::memory::createTagged<D2aCommonHeroIcon>("D2aSideMissionReceivedOrder", ovn::memory::getHeap(0),
                                                            frame, kind);
    if (row.icon) {
      row.icon->setLayerAndDepth(kSideMissionJudgeDialogLayer, kIconDepth);
      row.icon->hideMarks();
      row.icon->setState(kind);
      row.icon->setIcon(2, 1, false, false);
    }
    row.effect = D2aObjSimpleInLoop(findD2aChild(task_, kCompleteEffect, i));
    row.effect.stop();
    row.effect.setDisplay(false);
    ovn::memory::destroyTagged(row.layout);
    row.layout = ovn::memory::createTagged<ovn::D2aTask>("D2aSideMissionReceivedOrder", ovn::memory::getHeap(0),
                                                         kRowLayoutFile, 1);
    row.prepared = false;
    row.judged = false;
    // The n-th placeholder object marks where the n-th row's own layout belongs: it is hidden, and
    // its position, evaluated at 0, becomes the layout's root position until draw places it again.
    if (const ovn::D2aCommon* placeholder = task_->data().findObjectByHashNth(placeholderId, i)) {
      task_->setObjectVisibleByHash(placeholderId, false, i);
      setRootXY(row.layout, placeholder->varPos.channels[0].evaluate(0.0f),
                placeholder->varPos.channels[1].evaluate(0.0f));
    }
    row.mark = D2aObjSimpleInLoop(row.layout);
  }
}

void D2aSideMissionReceivedOrder::prepareRow(std::int32_t i) {
  SideMissionReceivedOrderRow& row = rows_[i];
  // A row judged before its layout had loaded keeps its mark.
  if (!row.judged) {
    row.mark.stop();
    row.mark.setDisplay(false);
  }
  setResultText(row.layout, "m_complete_00", "SYS_MENU_3-9_sidemsn_complete");
  setResultText(row.layout, "m_failure_00", "SYS_MENU_3-9_sidemsn_failure");
  setD2aTreeLayerAndDepth(row.layout, kSideMissionJudgeDialogLayer, kMarkDepth);
  row.prepared = true;
}

// Can come before the row's layout has loaded, so judged is set for prepareRow to see. Both
// message objects get their visibility written, one the opposite of the other, so that either
// outcome leaves a single one showing.
void D2aSideMissionReceivedOrder::showResult(std::int32_t i, bool success) {
  if (!task_ || i < 0 || i >= kRows) return;
  SideMissionReceivedOrderRow& row = rows_[i];
  row.judged = true;
  setD2aTreeLayerAndDepth(row.layout, kSideMissionJudgeDialogLayer, kMarkDepth);
  if (row.layout) {
    row.layout->setObjectVisible("m_complete_00", success);
    row.layout->setObjectVisible("m_failure_00", !success);
  }
  row.mark.setState(D2aObjSimpleInLoop::kIn, false, true);
  row.mark.setDisplay(true);
  // A failure leaves the effect stopped and hidden as setup left it, which isRowDone counts as
  // finished.
  if (success) {
    row.effect.setState(D2aObjSimpleInLoop::kIn, false, true);
    row.effect.setDisplay(true);
  } else if (row.icon) {
    row.icon->setIcon(1, 2, false, false);
  }
}

bool D2aSideMissionReceivedOrder::isRowDone(std::int32_t i) const {
  if (i < 0 || i >= kRows || !task_) return true;
  const SideMissionReceivedOrderRow& row = rows_[i];
  // A part that is absent or hidden can't hold up the row. After a success both the mark and the
  // effect must have reached their loop; after a failure the mark alone decides.
  const auto done = [](const D2aObjSimpleInLoop& part) {
    return !part.task() || !part.isDisplayed() || part.isState(D2aObjSimpleInLoop::kLoop);
  };
  return done(row.mark) && done(row.effect);
}

void D2aSideMissionReceivedOrder::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  for (std::int32_t i = 0; i < kRows; ++i) {
    SideMissionReceivedOrderRow& row = rows_[i];
    // Preparing comes before mark.update, so a row that isn't judged yet has its mark stopped and
    // hidden before the mark is advanced on the newly loaded layout.
    if (row.layout && !row.prepared && row.layout->checkLoaded()) prepareRow(i);
    if (row.icon) row.icon->update(dt);
    row.effect.update(dt);
    row.mark.update(dt);
    if (row.layout) row.layout->update(dt);
  }
}

void D2aSideMissionReceivedOrder::draw() {
  if (!task_) return;
  for (SideMissionReceivedOrderRow& row : rows_) {
    if (row.icon && row.icon->isLoaded()) row.icon->draw();
  }
  const std::uint32_t placeholderId = ovn::crc32String(kRowPlaceholder);
  for (std::int32_t i = 0; i < kRows; ++i) {
    SideMissionReceivedOrderRow& row = rows_[i];
    if (!row.layout) continue;
    if (task_->data().findObjectByHashNth(placeholderId, i)) {
      float at[5] = {};
      task_->getObjectTransformNth(placeholderId, i, at);
      setRootXY(row.layout, at[0], at[1]);
    }
    row.layout->draw();
  }
}

// ---- D2aSideMissionJudgeDialog ----

D2aSideMissionJudgeDialog::D2aSideMissionJudgeDialog() : ResultDialogBase(kLayoutFile) {
  for (SideMissionResult& row : results_.rows) row.heroKind = -1;
}

D2aSideMissionJudgeDialog::D2aSideMissionJudgeDialog(const SideMissionResultList& results, std::uint32_t stageId)
    : ResultDialogBase(kLayoutFile),
      stageId_(stageId),
      results_(results),
      count_(results.readCount()) {}

D2aSideMissionJudgeDialog::~D2aSideMissionJudgeDialog() { ovn::memory::destroyTagged(item_); }

bool D2aSideMissionJudgeDialog::isLoading() { return !isD2aTreeLoaded(layout_); }

bool D2aSideMissionJudgeDialog::reset() {
  // A copy, since resetWith overwrites results_ and still reads its argument afterwards for the
  // count.
  const SideMissionResultList results = results_;
  return resetWith(results, stageId_);
}

bool D2aSideMissionJudgeDialog::resetWith(const SideMissionResultList& results, std::uint32_t stageId) {
  if (!ResultDialogBase::reset()) return false;
  receivedOrder_.clear();
  ovn::memory::destroyTagged(item_);
  stageId_ = stageId;
  results_ = results;
  count_ = results.readCount();
  currentRow_ = 0;
  slideTimer_ = ProgressTimer{1.0f};
  return true;
}

void D2aSideMissionJudgeDialog::prepare() {
  setD2aTreeLayerAndDepth(layout_, kLayer, kDialogDepth);
  receivedOrder_.bind(findD2aChild(layout_, "sidemis_g_received_order_00", 0));
  receivedOrder_.setup(results_);
  if (!item_) {
    if (ovn::D2aTask* host = findD2aChild(layout_, kItemHost, 0)) {
      item_ = ovn::memory::createTagged<D2aSidemissionListItem>("D2aSideMissionJudgeDialog", ovn::memory::getHeap(0),
                                                                host);
      if (item_) {
        item_->initItem();
        item_->setState(D2aFrexibleListItem::kLoopActive, false, true);
        item_->setCursorDisplay(true);
      }
    }
  }
  setResultText(layout_, "m_caption_00", "SYS_MENU_3-9_sidemsn_title");
  showCurrentInItem();
}

void D2aSideMissionJudgeDialog::showCurrentInItem() {
  if (!item_) return;
  // currentRow_ stands one past the last order after next has closed the dialog, so with five
  // orders it can be 5; the clamp keeps the index within 0 to 4.
  const SideMissionResult& r = results_.rows[std::clamp<std::int32_t>(currentRow_, 0, SideMissionResultList::kCapacity - 1)];
  if (D2aCommonHeroIcon* icon = item_->heroIcon()) {
    icon->setLayerAndDepth(kLayer, kMarkDepth);
    icon->setFavoriteVisible(false, true);
  }
  SidemissionRecord record;
  record.character = r.heroKind;
  char key[64];
  std::snprintf(key, sizeof(key), "SYS_PN_char_name_short_%04d", r.heroKind);
  lookUpResultText(ovn::crc32String(key), record.name);
  // The item starts out with the level from before the stage; judgeRow overwrites that number with
  // the later one, so a rise is seen at the moment of judging.
  record.bondLevel = r.bondLevelBefore;
  record.status = r.success ? 3 : 2;
  getSideMissionText(record.text, r.sideMissionId, stageId_);
  record.unlocked = 1;
  record.bonus = 0;
  item_->fill(record, false, false);
  D2aObjActivePassiveDisable& checkBox = item_->checkBox();
  if (!checkBox.isState(0)) checkBox.setState(1, false, false);
  checkBox.setDisplay(false);
  item_->bonus().setDisplay(false);
  item_->setCursorDisplay(false);
}

void D2aSideMissionJudgeDialog::judgeRow(std::int32_t i) {
  // An empty list reaches this through enterLoop too, and is turned away here: with count_ 0, row
  // 0 is already past the end.
  if (i < 0 || static_cast<std::uint64_t>(i) >= count_) return;
  const SideMissionResult& r = results_.rows[i];
  echoStep("result: side mission %d of %d %s (hero %d)", static_cast<int>(i + 1), static_cast<int>(count_),
           r.success ? "complete" : "failed", static_cast<int>(r.heroKind));
  receivedOrder_.showResult(i, r.success != 0);
  if (r.success) {
    const char* cue = sideMissionSuccessVoice(r.heroKind);
    SoundStream* stream = SoundStream::getInstance();
    if (cue && *cue && stream) stream->playVoiceWithPriority(cue, kVoicePriority, 0.0f, 0);
  }
  if (item_ && item_->task()) item_->task()->setTextNumber("m_bondlv_number_00", r.bondLevelAfter, 0);
}

void D2aSideMissionJudgeDialog::stopVoice() {
  if (SoundStream* stream = SoundStream::getInstance()) stream->stopVoiceWithPriority(kVoicePriority, 0.0f);
}

// Judges the row as part of entering the state, so it happens once per row: when the loop label
// ends in kLoop, it is simply played again without coming here.
void D2aSideMissionJudgeDialog::enterLoop() {
  state_ = kLoop;
  playLayoutLabel("loop");
  judgeRow(currentRow_);
}

void D2aSideMissionJudgeDialog::placeItemHost(float x, float alpha) {
  if (!layout_) return;
  const std::uint32_t host = ovn::crc32String(kItemHost);
  layout_->setObjectPosByHash(host, x, 0, 0);
  layout_->setObjectPosByHash(host, 0.0f, 1, 0);
  layout_->setObjectColorChannelByHash(host, alpha * 255.0f, 0, 0);
}

void D2aSideMissionJudgeDialog::update(float dt) {
  if (layout_) layout_->update(dt);
  receivedOrder_.update(dt);
  if (item_) item_->update(dt);
  slideTimer_.update(dt);
  const bool loopEnded = isD2aLabelEndReached(layout_, "loop");
  switch (state_) {
    case kIn:
      if (isD2aLabelEndReached(layout_, "in")) enterLoop();
      break;
    case kLoop:
      placeItemHost(0.0f, 1.0f);
      if (loopEnded) playLayoutLabel("loop");
      break;
    case kOut:
      if (isD2aLabelEndReached(layout_, "out")) onClosed();
      break;
    // The item comes in from positive x and fades in: at a rate of 0.25 it stands at 200 * 0.75 =
    // 150 with an alpha of 0.25. Both the timer and the loop label must have ended before the row
    // is judged, so the slide can last longer than its timer.
    case kSlideIn: {
      const float rate = slideTimer_.getRate();
      placeItemHost(kSlideDistance * (1.0f - rate), rate);
      if (loopEnded && slideTimer_.isEnd()) enterLoop();
      break;
    }
    case kSlideOut: {
      const float rate = slideTimer_.getRate();
      placeItemHost(-kSlideDistance * rate, 1.0f - rate);
      if (loopEnded && slideTimer_.isEnd()) {
        // The contents are swapped here because the item has just been placed at alpha 0, so the
        // change from one order to the next isn't seen. currentRow_ was already advanced by next.
        state_ = kSlideIn;
        playLayoutLabel("loop");
        showCurrentInItem();
        slideTimer_.reset();
        slideTimer_.duration = kSlideSeconds;
      }
      break;
    }
    default:
      break;
  }
}

void D2aSideMissionJudgeDialog::draw() {
  if (!visible_) return;
  ResultDialogBase::draw();
  receivedOrder_.draw();
  if (item_ && item_->heroIcon()) {
    item_->heroIcon()->setSelectedIconDisplay(true);
    item_->heroIcon()->draw();
  }
}

void D2aSideMissionJudgeDialog::next() {
  // Doesn't check that the row is finished; the caller has to ask isRowComplete first. With three
  // orders the rows go 0, 1, 2, and the next step makes currentRow_ 3, which closes the dialog.
  currentRow_ += 1;
  if (static_cast<std::uint64_t>(currentRow_) < count_) {
    state_ = kSlideOut;
    playLayoutLabel("loop");
    slideTimer_.reset();
    slideTimer_.duration = kSlideSeconds;
  } else {
    close();
  }
  stopVoice();
}

bool D2aSideMissionJudgeDialog::isRowComplete() const {
  // The state test matters during the slides: next has advanced currentRow_ by then, and the
  // coming row, still unjudged, has a hidden mark and effect, which isRowDone reports as done.
  return state_ == kLoop && receivedOrder_.isRowDone(currentRow_);
}

}  // namespace vask
