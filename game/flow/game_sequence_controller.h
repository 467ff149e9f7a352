#pragma once
// GameSequenceController: the game's sequence controller, which runs the
// game from scene to scene. The boot task creates it under RootTask; one
// instance lives until shutdown.
//
// Over the engine's SequenceController (which starts one unit at a time as
// its child, waits for the unit's end message and deletes it) it adds:
// - the unit graph: "Lounch" 0, "Title" 1, "Main Menu" 2, "Stage Select" 3,
//   "MultiPlay" 4, and the codes {1, 1}, {2, 2}, {8, 3}, {4, 4};
// - the choice of the next scene through the next-sequence list;
// - the start-up check of the save data, with its dialogs;
// - the save-data traffic between the scenes and the save process: each new
//   scene gets the current record, the scenes' state goes back into it,
//   saves into slots, slot loads, record resets, uploads, downloads and the
//   deletion of broken data;
// - the unlocks that messages ask for, with the unlock notice.
//
// Messages handled (any category; int = intsA[0], value = intsB[0], byte =
// bools[0], 0 when absent): 6 the scene ended (the base class), 23 save
// into slot value (-1 the current record only), 24 upload (byte), 26
// download, 28 reset the current record, 29 load slot value (-1: go on with
// the current record) and end the scene with int, 30 refresh, 70 unlock
// event int, 88 apply the armed unlocks, 94 and 95 hero unlocks. A save or
// load slot outside -1..9 is refused (nothing happens: no progress is lost), as are
// hero unlocks outside their indexes. Requests arriving while the save
// process works stay pending; several of one kind collapse into the last.
// Without a save process no save, load or unlock request does anything.
//
// When the controller's settling ends it starts the current entry of the
// list (unit 0 when the list is empty). An entry that starts nothing (a code
// outside the code table, a scene that is not made) leaves the controller
// idle and the list as it is, with a notice "sequence: code N starts no
// scene" on the error list.
//
// Each flow step (the start-up load's result, every unit started) is told
// to the step echo (game/stage/step_echo.h).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/sequence_controller.h"
#include "engine/core/simple_vector.h"

namespace vask {

class GameSequenceBase;
class ISequenceParam;
class SaveLoadProcess;
class SequenceVaskData;
class UnlockManager;
class UserSlotData;
struct StageRecord;

class GameSequenceController final : public ovn::SequenceController {
public:
  // The list of upcoming scenes: sequence parameters, the index of the one
  // that is (or will be) pushed, and the pending move an ending scene asks
  // for (direction 1 forward, -1 back, 0 none; target -1 or the index the
  // move must reach). It owns its entries and the SequenceVaskData one scene
  // leaves for the next.
  class NextSequenceInfo {
  public:
    NextSequenceInfo();
    ~NextSequenceInfo();
    NextSequenceInfo(const NextSequenceInfo&) = delete;
    NextSequenceInfo& operator=(const NextSequenceInfo&) = delete;

    // ---- Building ----
    // No entries, current 0, no move, no progress recording, a new data
    // record.
    void clear();
    // Appends a code parameter.
    void pushCode(std::int32_t code, std::int32_t addFlag);
    // Only the code.
    void setNextCode(std::int32_t code);
    // Appends a copy of param; returns its index.
    template <class Param>
    std::int32_t add(const Param& param) {
      return append(new Param(param), 0);
    }
    // The same as a follow-up (the entry that leads back to a menu).
    template <class Param>
    std::int32_t addFollowUp(const Param& param) {
      placedSingle_ = false;
      return append(new Param(param), 2);
    }
    // Only param, with data for the next scene (a default record) and
    // whether moving forward records progress; current 0, moving forward.
    template <class Param>
    void setSingle(const Param& param) {
      placeSingle(new Param(param), nullptr, false);
    }
    template <class Param>
    void setSingle(const Param& param, const SequenceVaskData& data, bool recordProgress) {
      placeSingle(new Param(param), &data, recordProgress);
    }
    // An event scene per event of the list (event database order); returns
    // the index of the last entry (0 when none was added).
    std::int32_t addEventList(const char* listName, const StageRecord& stage, bool hasDifficulty,
                              std::int32_t difficulty, bool recordProgress);
    // The chain of a stage: events before, the basecamp visit, events
    // between, the battle, events after. Without a stage record: only code 0.
    void buildStageChain(std::uint32_t stageNumber, bool recordProgress);
    void buildStageChain(std::uint32_t stageNumber, std::int32_t difficulty, bool recordProgress);
    // No move; current = index when it is an entry's, else 0.
    void setCurrent(std::int32_t index);
    // First entry of kind; -1 when none.
    std::int32_t indexOfKind(std::int32_t kind) const;
    // Forward; a non-zero code targets the first entry with that branch id.
    void selectBranch(std::int32_t code);
    // The pending move as it is (the controller resets it between scenes).
    void setMove(std::int32_t direction, std::int32_t target) {
      direction_ = direction;
      target_ = target;
    }

    // ---- Moving ----
    void handSequenceDataTo(GameSequenceBase& scene);
    // The current entry's onLeave, then the scene stores its data.
    void leave(GameSequenceBase& scene);
    // Moves current by the pending move, running the entries' callbacks;
    // true when the user record's progress changed.
    bool advance();
    // The index the move reaches from from (see the cpp).
    std::int32_t findNext(std::int32_t from, std::int32_t direction, std::int32_t target) const;
    // The callback of a list's last event: unlocks the list in the current
    // record and announces it when the gallery shows it.
    static void onEventListLeave(ISequenceParam& entry, bool skipped);

    std::int32_t count() const { return static_cast<std::int32_t>(entries_.count()); }
    // Null outside the list.
    ISequenceParam* at(std::int32_t index) const;
    std::int32_t current() const { return current_; }
    std::int32_t direction() const { return direction_; }
    std::int32_t target() const { return target_; }
    bool placedSingle() const { return placedSingle_; }
    void setPlacedSingle(bool placed) { placedSingle_ = placed; }
    bool recordsProgress() const { return recordsProgress_; }
    SequenceVaskData& sequenceData() { return *sequenceData_; }

  private:
    std::int32_t append(ISequenceParam* param, std::int32_t addFlag);
    void placeSingle(ISequenceParam* param, const SequenceVaskData* data, bool recordProgress);
    void buildChain(std::uint32_t stageNumber, bool hasDifficulty, std::int32_t difficulty, bool recordProgress);
    void deleteEntries();

    ovn::SimpleVector<ISequenceParam*> entries_;
    std::int32_t current_ = 0;
    std::int32_t direction_ = 0;
    std::int32_t target_ = -1;
    bool placedSingle_ = false;
    bool recordsProgress_ = false;
    SequenceVaskData* sequenceData_;
  };

  static constexpr std::int32_t kCodeSaveSlot = 23;
  static constexpr std::int32_t kCodeUpload = 24;
  static constexpr std::int32_t kCodeDownload = 26;
  static constexpr std::int32_t kCodeFreshRecord = 28;
  static constexpr std::int32_t kCodeLoadSlot = 29;
  static constexpr std::int32_t kCodeRefresh = 30;
  static constexpr std::int32_t kCodeUnlockEvent = 70;
  static constexpr std::int32_t kCodeApplyUnlocks = 88;
  static constexpr std::int32_t kCodeHeroPairUnlock = 94;
  static constexpr std::int32_t kCodeHeroUnlock = 95;

  // Does nothing while the instance exists. Otherwise reads the four default
  // master names from the text database and hands them to the save data
  // with its lookup hooks, then creates the controller (tag
  // "GameSequenceController") under parent; null without a parent.
  static GameSequenceController* createInstance(ovn::TaskBase* parent);
  static GameSequenceController* getInstance();

  // ---- Units the program adds (its debug scenes) ----
  // Each becomes a unit of that name after the game's own, in the order
  // added, when the controller sets its units up; set them before the boot
  // makes the controller. At most kMaxProgramUnits (further ones are
  // ignored); name and creator must outlive the controller.
  static constexpr std::int32_t kMaxProgramUnits = 16;
  static void addProgramUnit(const char* name, ovn::SequenceUnitSimple::Creator creator);
  static void clearProgramUnits();
  // After the launch scene, the flow goes to the unit of that name in place
  // of the title (null: the title); a name no unit has changes nothing.
  static void setFirstUnit(const char* name);
  ~GameSequenceController() override;

  // Code 0: the unit with id 0; otherwise the unit of the code table; null
  // for a code not in it.
  ovn::SequenceUnit* findUnitByCode(std::int32_t code) const;
  NextSequenceInfo& nextInfo() { return nextInfo_; }
  SaveLoadProcess* saveLoadProcess() const { return saveLoadProcess_; }
  UnlockManager* unlockManager() const { return unlockManager_; }
  // The current record of the save process; null without one.
  UserSlotData* currentRecord() const;

  // 0 -> (1 | 4 ->) (2 ->) 3 once at start-up (4: the damaged save's
  // second notice).
  std::int32_t startCheckState() const { return startCheckState_; }
  // 1 -> (2 ->) 3 -> 4 -> 5 after a scene's end; 0 while a scene runs.
  std::int32_t endState() const { return endState_; }
  bool isSavePending() const { return savePending_; }
  bool isDeletePending() const { return deletePending_; }

protected:
  void setupUnits(ovn::SequenceHolder* holder) override;
  bool isReady() override;
  void onStart() override;
  void onUnitLaunched(ovn::SequenceTask* scene) override;
  void updateUnit(float dt, ovn::SequenceTask* scene) override;
  void onUnitFinishing(ovn::SequenceTask* scene) override;
  bool canEndUnit(ovn::SequenceTask* scene) override;
  void onIdle() override;
  void onMessage(const message::messageData& message) override;

private:
  struct CodeEntry {
    std::int32_t code;
    std::int32_t unitId;
  };

  explicit GameSequenceController(ovn::TaskBase* parent);

  // Opens the notice of text key on dialog 0; on the frame it finishes
  // opening, "save data: notice takes keys" is a step of the flow (a key
  // pressed while it still opens is not its answer).
  void showStartDialog(const char* key);
  static void echoNoticeAnswering(std::int32_t index);
  bool applyPendingSaveLoad(GameSequenceBase* scene);
  bool applyLoadOrFresh();
  void writeBack(GameSequenceBase& scene);
  void giveUserData(GameSequenceBase& scene);
  void giveSlots(GameSequenceBase& scene);
  void unlockEvent(std::int32_t eventId);

  ovn::SimpleVector<CodeEntry> codeTable_;
  NextSequenceInfo nextInfo_;
  SaveLoadProcess* saveLoadProcess_ = nullptr;
  UnlockManager* unlockManager_ = nullptr;
  std::int32_t saveSlot_ = -1;
  bool uploadRequested_ = false;
  std::uint8_t uploadArgument_ = 0;
  bool savePending_ = false;
  // A save of the game's own (not the save page's slot save) is running /
  // failed and its notice waits for the dialogs to be free.
  bool gameSaveRunning_ = false;
  bool saveFailedNoticePending_ = false;
  std::int32_t loadSlot_ = -1;
  std::int32_t exitCodeAfterLoad_ = 0;
  bool downloadRequested_ = false;
  bool loadRequested_ = false;
  bool freshRequested_ = false;
  // A download was started: the load it asked for waits for its outcome.
  bool downloadStarted_ = false;
  std::int32_t startCheckState_ = 0;
  // A notice was opened and has not yet taken keys.
  bool noticeOpening_ = false;
  std::int32_t endState_ = 0;
  bool progressChanged_ = false;
  bool nextFixed_ = false;
  bool refreshRequested_ = false;
  bool writeBackAtEnd_ = false;
  bool deletePending_ = false;
  // The launch scene has not ended yet (the first unit takes the title's
  // place once).
  bool firstUnitPending_ = true;
};

// Unlocks event id in the current record unless it is unlocked; when the
// gallery shows that event, posts the unlock notice {2048, 220117} (int: the
// name id of "SYS_UNLOCK_022") and has the achievements checked.
void unlockEventAndAnnounce(SaveLoadProcess& saveLoad, std::uint32_t eventId);

// Requests the controller handles (local posts, category 1, main queue).
// The running scene has ended: {1, 6} with the int 0.
void requestSequenceEnd();
// 23: save into slot (-1: the current record).
void requestSaveSlot(std::int32_t slot);
// 24: upload with the byte.
void requestUpload(std::uint8_t argument);
// 26: download (the byte is not read).
void requestDownload(std::uint8_t argument);
// 28: the current record becomes a new game.
void requestFreshRecord();
// 29: load slot (-1: the current record), then end the running scene.
void requestLoadSlot(std::int32_t slot);
// 30: the scene writes its state and takes the record again.
void requestRefresh();

}  // namespace vask
