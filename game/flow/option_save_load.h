#pragma once
// OptionSaveLoad: the save and load page (page 51, shown as 52 when saving
// and 53 when loading). It lists the game in progress (row 0) and the ten
// save slots (rows 1-10) in the save-data list view and saves into the slot
// under the cursor or loads it, behind a question, a busy message that
// stays at least 2 s and a result message. It changes no save data itself:
// it asks the game sequence controller ({1, 23} save into slot row - 1;
// {1, 29} load slot row - 1, -1 the game in progress; {1, 24} upload; {1,
// 26} download) and reads its answers: {1, 42} the save's result (its byte,
// 1 success; the first integer only when no byte came) and {1, 43} a
// transfer's result (only while it waits for one).
//
// Host kinds: 0 a menu's page (cancel goes back to the page it came from),
// 1 the title's load menu, 2 the save prompt of the scene flow (for both,
// cancel closes the whole menu). From the title a slot saved under the
// current language loads without a question. Saving on row 0 and loading
// an empty row only play "SYS_WARN". Up and down wrap between row 0 and
// row 10. The page opens on the game task's last decided row (held to
// 0-10; row 1 in save mode for row 0) and the game task remembers the row
// of every confirmed answer.
//
// Without the list view's layouts the page still loads and takes its keys;
// without the common dialog no question opens and decide does nothing
// beyond its sound.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>
#include <memory>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_array.h"
#include "game/flow/menu_task_base.h"
#include "game/menu/option/option_setting_data.h"

namespace vask {

class D2aSaveLoadList;
class UserSlotData;
struct MenuProfileSummary;
struct SaveSlotSummary;

class OptionSaveLoad final : public MenuPageBase {
public:
  static constexpr std::int32_t kPageId = 51;
  static constexpr std::int32_t kSavePage = 52;
  static constexpr std::int32_t kLoadPage = 53;
  static constexpr std::int32_t kHostMenu = 0;
  static constexpr std::int32_t kHostTitle = 1;
  static constexpr std::int32_t kHostSavePrompt = 2;
  static constexpr std::int32_t kCurrentRow = 0;
  static constexpr std::int32_t kLastSlotRow = 10;
  static constexpr std::int32_t kExtraRow = 11;
  static constexpr std::int32_t kSlotCount = 10;
  static constexpr float kBusySeconds = 2.0f;
  static constexpr std::int32_t kCodeSaveResult = 42;
  static constexpr std::int32_t kCodeTransferResult = 43;
  static constexpr std::int32_t kCodeSaveAsked = 44;

  // The dialogs; kind k shows "SYS_MENU_0-2-1_dialog_mes_<n>" (dialogText).
  enum Dialog : std::int32_t {
    kNoDialog = 0,
    kUploadQuestion = 1,
    kDownloadQuestion = 2,
    kOverwriteQuestion = 3,
    kSaveQuestion = 4,
    kBusy = 5,
    kSaved = 6,
    kSaveFailed = 7,
    kLoadQuestion = 8,
    kOtherLanguageQuestion = 9,
    kUploadAgainQuestion = 10,
    kUploadFailed = 11,
    kUploaded = 12,
    kDownloadFailed = 13,
    kTransferRefused = 14,
    kDialogCount = 15
  };

  // Task name and tag "OptionSaveLoad"; row 1 and default row 1; the view
  // made (its layouts load with the page).
  OptionSaveLoad(ovn::TaskBase* parent, std::int32_t hostKind);
  ~OptionSaveLoad() override;

  // The summary and profile of a slot of the save data (reset for a slot
  // not in use, which the page shows as empty).
  static SlotProfileData profileOf(const UserSlotData& record);
  static SlotProfileData profileOf(const MenuProfileSummary& summary);
  // What the list view shows of a profile.
  static void summaryOf(const SlotProfileData& profile, SaveSlotSummary& out);
  // The key of a dialog kind's text (empty outside 1-14).
  static const char* dialogText(std::int32_t kind);

  // Gives a loaded page that is not showing back as a new one of host
  // kind hostKind that has loaded: save mode, no dialog, no rows yet
  // (setSlots), the cursor and default row 1, its MenuPageBase records as
  // new (resetPageState) and its view too (D2aSaveLoadList::resetToLoaded);
  // its menu's changePage opens it as it opens a new one. False, changing
  // nothing, before it has loaded, while it runs (from its start until it
  // has closed) or when its view cannot be given back.
  bool resetToLoaded(std::int32_t hostKind);

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  void close() override;
  void handleInput() override;
  // The page it came from; -2 (the whole menu) for the title and the save
  // prompt, or when it came from none.
  std::int32_t getNextPage() override;
  std::int32_t getCursor() const override { return cursor_; }

  void setSaveMode() { loadMode_ = 0; }
  void setLoadMode() { loadMode_ = 1; }
  // The rows' profiles; a page that is not showing takes them into its
  // view when it opens.
  void setSlots(const SlotProfileData& current, const ovn::SimpleArray<SlotProfileData>& slots);
  std::int32_t presentedPageId() const { return loadMode_ ? kLoadPage : kSavePage; }
  void showDialog(std::int32_t kind);
  void decide();

  bool isLoadMode() const { return loadMode_ != 0; }
  std::int32_t hostKind() const { return hostKind_; }
  std::int32_t dialogKind() const { return dialogKind_; }
  bool isInputReady() const { return inputReady_ != 0; }
  bool isLoadChosen() const { return loadChosen_ != 0; }
  void setLoadChosen(bool chosen) { loadChosen_ = chosen ? 1 : 0; }
  bool isWaitingTransfer() const { return waitingTransfer_ != 0; }
  bool isLoadFinished() const { return loadFinished_ != 0; }
  // Nothing pending: no dialog of the page's (nor the common dialog) up, no
  // transfer waited for (its connecting notice may be gone while it runs)
  // and the page standing active or closed, not opening or closing.
  bool isSettled() const;
  float busyTime() const { return busyTime_; }
  std::int32_t transferResult() const { return transferResult_; }
  void setCursor(std::int32_t row) { cursor_ = row; }
  std::int32_t defaultCursor() const { return defaultCursor_; }
  void setDefaultCursor(std::int32_t row) { defaultCursor_ = row; }
  bool areSlotsSet() const { return slotsSet_ != 0; }
  // The profile of a row: 0 the game in progress, 1-10 the slots, 11 the
  // extra row (others: the extra row too).
  const SlotProfileData& profileAt(std::int32_t row) const;
  D2aSaveLoadList* view() const { return view_.get(); }

private:
  void onMessage(const message::messageData& message);
  void buildRows();
  void refreshView();
  void moveCursor(std::int32_t step);
  void stepDialog(float dt);
  void actOnFirstButton(std::int32_t kind);
  void startSaving();
  void rememberCursor() const;
  // The page's own cancel: back to the page it came from.
  bool leavesToReturnPage() const { return leftByCancel_; }

  std::int32_t loadMode_ = 0;
  std::int32_t hostKind_;
  std::int32_t dialogKind_ = kNoDialog;
  std::uint8_t inputReady_ = 0;
  std::uint8_t loadChosen_ = 0;
  std::uint8_t viewPrepared_ = 0;
  std::uint8_t slotsSet_ = 0;
  [[maybe_unused]] std::uint8_t prepareRefresh_ = 0;
  std::uint8_t waitingTransfer_ = 0;
  std::uint8_t loadFinished_ = 0;
  std::uint8_t saveResultArrived_ = 0;
  std::uint8_t saveResult_ = 0;
  float busyTime_ = 0.0f;
  SlotProfileData currentProfile_;
  ovn::SimpleArray<SlotProfileData> slotProfiles_;
  SlotProfileData extraProfile_;
  std::int32_t cursor_ = 1;
  std::int32_t defaultCursor_ = 1;
  std::int32_t transferResult_ = 0;
  message::MessageSubscription subscription_;
  std::unique_ptr<D2aSaveLoadList> view_;
};

}  // namespace vask
