#pragma once
// The custom room's member tools over the member select view (the room's
// D2aNetworkRoom of kind 1): RoomSlotSelect picks the slot an AI hero is to
// fill, SideSwapSelect moves a member to a slot of the other side, and
// AiHeroOverlay picks the hero. The host works them with the pad; on the
// clients the same tools are shown and the room sequence moves their
// cursors from the host's messages (moveRemoteCursor, decideRemoteCursor),
// so every player sees the host's choices. Only the host's tools change the
// session's records: a client's side swap or AI hero changes nothing.
//
// Slots: the cursor is a drawn slot 0 to 7 (even slots one side, odd the
// other, slot / 2 the row; the local member is drawn on the even side); the
// view's records and the session's slot order are kept by slot position,
// the drawn slot's position for the local member's position
// (drawnSlotOfMember is its own inverse). A slot's kind is the view's look
// of its position (0 none, 1 member, 2 joining, 3 empty, 4 AI hero,
// 5 closed); each tool turns a kind into whether the cursor may stop there,
// whether it may be decided and whether it is drawn dimmed (opacity 180).
//
// Remote walk: a remote cursor moves one cell at a time, first row by row
// toward the target row (keeping its side), then across to the target side;
// the first step at once, then one every 5 frames; a remote decide on the
// cursor's own slot presses it at once. Remote slots outside 0 to 7 come
// from peers and are ignored.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>

#include "engine/core/simple_vector.h"
#include "game/menu/option/select_controller.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/menu_overlay_controller.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aNetworkRoom;
class D2aHeroSelectMenu;

// The tools' cursor: eight cells in four rows of two. Up and down step to
// the next row of the same side where the cursor may stop (wrapping), left
// and right to the other side's cell of the same row, or the nearest one
// where it may stop; a cell where it may not be decided answers "SYS_WARN".
class MemberToolCursor final : public SelectController {
public:
  MemberToolCursor() : SelectController(8) {}
  void update() override;
};

class MemberSlotController : public MenuOverlayController {
public:
  static constexpr std::int32_t kSlots = 8;
  static constexpr std::int32_t kWalkFrames = 5;
  static constexpr std::int32_t kLayerValue = 27;
  static constexpr float kDepth = -5001.0f;
  static constexpr std::uint8_t kOpacityFull = 255;
  static constexpr std::uint8_t kOpacityDim = 180;

  explicit MemberSlotController(std::int32_t pageId) : MenuOverlayController(pageId, kLayerValue, kDepth) {}

  void setView(D2aNetworkRoom* view) { view_ = view; }
  D2aNetworkRoom* view() const { return view_; }

  // The base's; while open a remote walk step, and the slots refreshed when
  // the room's member table changed.
  void update(float dt) override;
  // The base's; while open with input enabled: the cursor's move, decide
  // (decideAtCursor) and cancel.
  void handleInput() override;
  // The view reset, opened and following the cursor; the slots refreshed.
  void open() override;
  void close() override;

  // A walk toward drawnSlot, or a jump when immediate.
  void moveRemoteCursor(std::int32_t drawnSlot, bool immediate);
  // A walk that decides on arrival; on the cursor's slot the press at once.
  void decideRemoteCursor(std::int32_t drawnSlot);
  // Not decided, open, no walk under way.
  bool isIdle() const { return !decided_ && isOpen() && walkTarget_ < 0; }
  bool isDecided() const { return decided_; }
  void clearDecided() { decided_ = false; }
  std::int32_t cursor() const { return cursor_.getCursor(); }
  // Jumps there (the view follows); outside 0 to 7 ignored.
  void setCursor(std::int32_t drawnSlot);
  // The decided slot's member index and drawn slot (-1 none).
  std::int32_t decidedMember() const { return member_; }
  std::int32_t decidedSlot() const { return drawnSlot_; }
  std::int32_t walkTarget() const { return walkTarget_; }
  // The view's message window: the text of textId with "[user_name]" put
  // for name when one is given.
  void message(std::uint32_t textId, const char* name = nullptr);
  std::uint32_t messageId() const { return messageId_; }

  bool maySelect(std::int32_t drawnSlot) const { return cursor_.isItemSelectable(drawnSlot); }
  bool mayDecide(std::int32_t drawnSlot) const { return cursor_.isItemEnabled(drawnSlot); }
  bool isDimmed(std::int32_t drawnSlot) const;

  // The session's slot position drawn at drawnSlot, and its member (-1).
  static std::int32_t positionOfSlot(std::int32_t drawnSlot);
  static std::int32_t memberOfSlot(std::int32_t drawnSlot);
  // The drawn slot of a member index (-1 when the slot order lacks it).
  static std::int32_t slotOfMember(std::int32_t member);
  // The view's look of the slot's position (kLookNone without a view).
  std::int32_t kindOfSlot(std::int32_t drawnSlot) const;
  // Every slot's look from its kind.
  void refreshAllSlots();

protected:
  bool isOpenDone() const override;
  bool isCloseDone() const override;
  void onClosed() override;
  virtual void decideAtCursor() = 0;
  virtual void cancel() { close(); }
  // The look of one slot for its kind; the base lets every slot be chosen.
  virtual void applySlotLook(std::int32_t drawnSlot, std::int32_t kind);
  void setSlotLook(std::int32_t drawnSlot, bool full, bool maySelect, bool mayDecide);
  // The press animation and "SYS_SELECT" on the cursor's slot; the tool's
  // decision and decided.
  void pressAtCursor();
  bool isPressDone(std::int32_t drawnSlot) const;
  void walkStep();
  // The cursor moved: the view's previous slot unfocused, the new one
  // focused.
  void followCursor(std::int32_t previous);

  D2aNetworkRoom* view_ = nullptr;
  MemberToolCursor cursor_;
  std::uint32_t memberChecksumSeen_ = 0;
  std::int32_t walkTarget_ = -1;
  std::int32_t walkDelay_ = 0;
  bool decided_ = false;
  bool decideOnArrival_ = false;
  std::int32_t member_ = -1;
  std::int32_t drawnSlot_ = -1;
  std::uint32_t messageId_ = 0;
  std::uint8_t dimmed_[kSlots] = {};
};

class RoomSlotSelect final : public MemberSlotController {
public:
  enum Result : std::int32_t { kResultNone = 0, kResultAiChoice = 1, kResultCancelled = 2 };
  explicit RoomSlotSelect(std::int32_t pageId) : MemberSlotController(pageId) {}

  // With input (the host) on the lowest empty slot, 0 when none; the
  // message: "SYS_MENU_5-5-3_dialog_mes_1" while a slot is empty, else
  // "_2"; on a client "_3".
  void open() override;
  // Once the decided slot's press has played (with input): AI choice, and
  // closed.
  void update(float dt) override;
  void handleInput() override;
  // The message again for the slots now empty.
  void refreshMessage();
  std::int32_t result() const { return result_; }
  void setResult(std::int32_t result) { result_ = result; }
  // The lowest drawn slot that is empty (-1 none).
  std::int32_t firstEmptySlot() const;

protected:
  void decideAtCursor() override;
  void cancel() override;
  void setKeyHelp() override;
  void restoreKeyHelp() override;
  void applySlotLook(std::int32_t drawnSlot, std::int32_t kind) override;

private:
  std::int32_t result_ = kResultNone;
};

class SideSwapSelect final : public MemberSlotController {
public:
  explicit SideSwapSelect(std::int32_t pageId) : MemberSlotController(pageId) {}

  // The room's hero duplication rule (0 all differ, 1 within a side, 2 free).
  void setDuplicationRule(std::int32_t rule) { duplicationRule_ = rule; }
  // On the lowest slot of another member (1 when none); step 1.
  void open() override;
  void update(float dt) override;
  std::int32_t step() const { return step_; }
  std::int32_t firstSlot() const { return firstSlot_; }
  bool isDialogPending() const { return dialogPending_; }
  // Member at drawn slot a may move to b's side: a record neither ready
  // nor waiting for its ready answer always may; under rule 1 not when a
  // member of b's side other than b has a's hero.
  bool isSwapAllowed(std::int32_t a, std::int32_t b) const;

protected:
  void decideAtCursor() override;
  void cancel() override;
  void applySlotLook(std::int32_t drawnSlot, std::int32_t kind) override;

private:
  // Every slot but 0 at full opacity and a stop; the first slot's message.
  void backToFirstStep();

  std::int32_t firstSlot_ = -1;
  std::int32_t step_ = 0;
  std::int32_t duplicationRule_ = 2;
  bool dialogPending_ = false;
};

// The AI hero choice over the hero list window. The host chooses with the
// pad; a client's cursor steps (one cell a frame) toward the cell the host
// chose. Works without its layout (the cells alone) when the layout could
// not be loaded.
class AiHeroOverlay {
public:
  static constexpr const char* kLayoutFile = "multi_l_select_ai_chara_overlay_00.d2b";
  static constexpr std::int32_t kColumns = 5;

  AiHeroOverlay();
  ~AiHeroOverlay();
  AiHeroOverlay(const AiHeroOverlay&) = delete;
  AiHeroOverlay& operator=(const AiHeroOverlay&) = delete;

  // One load step a call; true once loaded.
  bool load();
  // One item per playable character; those whose kind is in excluded are
  // marked used and cannot be chosen. The background dimmed; the key help
  // on the host, hidden on a client.
  void open(const ovn::SimpleVector<std::int32_t>& excluded);
  void close();
  void update(float dt);
  void handleInput();
  void draw();
  void moveRemoteCursor(std::int32_t gridIndex);
  void decideRemoteCursor(std::int32_t gridIndex);

  void setTakesInput(bool on) { takesInput_ = on; }
  bool takesInput() const { return takesInput_; }
  bool isLoaded() const { return loadStep_ >= 4; }
  bool isRunning() const { return !closed_; }
  bool isClosed() const { return closed_; }
  // Closed and the list's out animation over.
  bool isFinished() const;
  bool isDecided() const { return decided_; }
  // Decided and the chosen icon's press played.
  bool isDecideFinished() const;
  bool isCancelled() const { return cancelled_; }
  bool isChoosing() const { return choosing_; }
  std::int32_t result() const { return result_; }
  // The character kind chosen (-1 none).
  std::int32_t resultHero() const { return resultHero_; }
  std::int32_t gridIndex() const { return cell_[1] * kColumns + cell_[0]; }
  std::int32_t cellColumn() const { return cell_[0]; }
  std::int32_t cellRow() const { return cell_[1]; }
  bool isUsed(std::int32_t gridIndex) const;
  D2aHeroSelectMenu* menu() const { return menu_.get(); }

private:
  std::int32_t heroAt(std::int32_t gridIndex) const;
  void choose(std::int32_t gridIndex);
  void placeCursor();
  void dim(bool on);

  std::int32_t loadStep_ = 0;
  std::int32_t result_ = -1;
  std::int32_t resultHero_ = -1;
  bool choosing_ = false;
  bool listStarted_ = false;
  bool closed_ = true;
  bool takesInput_ = false;
  bool decided_ = false;
  bool cancelled_ = false;
  std::int32_t previousCell_[2] = {0, 0};
  std::int32_t cell_[2] = {0, 0};
  std::int32_t targetCell_[2] = {0, 0};
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleLoop2 state_;
  std::unique_ptr<D2aHeroSelectMenu> menu_;
  ovn::SimpleVector<std::int32_t> used_;
};

}  // namespace vask
