#pragma once
// D2aSideMissionJudgeDialog: the result dialog that judges the side
// missions received in a stage, one after the other. Its upper part
// (D2aSideMissionReceivedOrder, on "sidemis_g_received_order_00") lists up
// to five orders as rows: the hero who gave each and, once judged, a
// "complete" or "failure" mark, with a completion effect for a success and
// a greyed icon for a failure. The lower part shows the order being judged
// in a side-mission list item: the hero, the mission text, the mark and
// the bond level, which changes from its value before to its value after
// the stage when the order is judged; a success also plays the hero's
// voice. The player steps through the orders with decide; between two
// orders the item slides out to the left and the next slides in from the
// right (0.2 s each), and only then is that order judged.
//
// States after the base's: 4 slide in, 5 slide out. decide always answers
// false: the stage result calls next on a decide press once isRowComplete
// holds, and the dialog closes itself after the last order.
//
// Missing layout children leave out what they would hold (fewer rows, no
// item); a count past five is read as five; rows at and after the count
// are never judged.
//
// Each order as it is judged prints "result: side mission N of M complete
// (hero K)" (or "failed").
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/menu/result/result_dialog_base.h"
#include "game/menu/result/side_mission_result.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/progress_timer.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonHeroIcon;
class D2aSidemissionListItem;

// The success voice of a hero kind; null for a kind without one.
const char* sideMissionSuccessVoice(std::int32_t heroKind);

struct SideMissionReceivedOrderRow {
  D2aCommonHeroIcon* icon = nullptr;  // owned
  D2aObjSimpleInLoop mark;            // on the row's own layout
  D2aObjSimpleInLoop effect;          // on the part's completion effect
  ovn::D2aTask* layout = nullptr;     // owned: the row's progress message
  bool prepared = false;
  bool judged = false;
};

class D2aSideMissionReceivedOrder : public D2aObjSimpleLoop2 {
public:
  static constexpr std::int32_t kRows = 5;
  static constexpr const char* kRowLayoutFile = "result_p_msg_sidemis_progress_00.d2b";

  D2aSideMissionReceivedOrder() = default;
  ~D2aSideMissionReceivedOrder() override;
  D2aSideMissionReceivedOrder(const D2aSideMissionReceivedOrder&) = delete;
  D2aSideMissionReceivedOrder& operator=(const D2aSideMissionReceivedOrder&) = delete;

  // Binds the part's layout (null: no part).
  void bind(ovn::D2aTask* part);
  // As a new one: unbound, no rows (their icons and layouts freed).
  void clear();
  // Fills the rows (up to the part's hero icon frames).
  void setup(const SideMissionResultList& results);
  // The row's judgement: its mark, and the effect (success) or the greyed
  // icon (failure).
  void showResult(std::int32_t row, bool success);
  // True outside 0-4 or without the part; else the row's mark and effect
  // are hidden or have reached "loop".
  bool isRowDone(std::int32_t row) const;
  void update(float dt) override;
  void draw();

  std::int32_t rowCount() const { return rowCount_; }
  const SideMissionReceivedOrderRow& row(std::int32_t i) const { return rows_[i >= 0 && i < kRows ? i : 0]; }

private:
  void prepareRow(std::int32_t i);

  SideMissionReceivedOrderRow rows_[kRows];
  std::int32_t rowCount_ = 0;
};

class D2aSideMissionJudgeDialog : public ResultDialogBase {
public:
  static constexpr const char* kLayoutFile = "result_l_dialog_sidemis_00.d2b";
  enum DialogState : std::int32_t { kSlideIn = 4, kSlideOut = 5 };
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr float kSlideDistance = 200.0f;
  static constexpr std::int32_t kVoicePriority = 1;

  // An empty list (count 0, every row of hero kind -1).
  D2aSideMissionJudgeDialog();
  // Copies the list; stageId is the name id of the stage's name (for the
  // mission texts).
  D2aSideMissionJudgeDialog(const SideMissionResultList& results, std::uint32_t stageId);
  ~D2aSideMissionJudgeDialog() override;

  // The layout on layer 30 at depth -20, the received orders set up, the
  // item made on "sidemis_g_list_vertical_00", the caption, the first
  // order shown in the item.
  void prepare() override;
  bool isLoading() override;
  void update(float dt) override;
  // The layout, the received orders, then the item's hero icon.
  void draw() override;
  bool decide() override { return false; }
  // The next order slides in (state 5), or after the last one the dialog
  // closes; the voice stops.
  void next() override;
  // The current order's row is done and the dialog loops.
  bool isRowComplete() const;
  // The layout's loaded state (ResultDialogBase::keepLoadedState); reset
  // gives the dialog back as a new one made with these results and stage
  // (reset() with the ones it holds): no received-order rows or item, row
  // 0, the slide unstarted.
  bool reset() override;
  bool resetWith(const SideMissionResultList& results, std::uint32_t stageId);

  std::int32_t currentRow() const { return currentRow_; }
  std::uint64_t count() const { return count_; }
  const D2aSideMissionReceivedOrder& receivedOrder() const { return receivedOrder_; }
  D2aSidemissionListItem* item() const { return item_; }
  const ProgressTimer& slideTimer() const { return slideTimer_; }

private:
  void showCurrentInItem();
  void judgeRow(std::int32_t row);
  void enterLoop();
  void placeItemHost(float x, float alpha);
  void stopVoice();

  std::uint32_t stageId_ = 0;
  SideMissionResultList results_;
  std::uint64_t count_ = 0;
  D2aSideMissionReceivedOrder receivedOrder_;
  D2aSidemissionListItem* item_ = nullptr;
  std::int32_t currentRow_ = 0;
  ProgressTimer slideTimer_{1.0f};
};

}  // namespace vask
