#pragma once
// The controller page's screens.
//
// OptionSubViewBase: the protocol of an option sub-view: a load state (0-3,
// stepLoad answers true at 3), a mode (1 page list, 2 assignment list, 3
// popup) and an active flag; dispatchInput runs the mode's input while
// active. The page forwards decide and cancel, shows and hides the view
// (onShow/finishShow, onHide/finishHide) and loads and stores its working
// copy of the controller options (ControllerOptionRecord).
//
// D2aKeyAssignPopup: the choice popup of the assignment screens on
// "option_l_assign_nx_00.d2b" (the option choice list of up to 8 rows) and
// the key capture: a dialog asks for a key ("SYS_MENU_9-3-3-3_dialog_mes"),
// the pad layer's one freshly pressed key or mouse button is taken unless
// it is blocked, several at once or unusable, which shows
// "SYS_MENU_9-3-3-3_dialog_mes_2" and asks again. Escape alone ends
// nothing.
//
// D2aOtherOptionController: the controller page (43) in the shared option
// list view: the page items (18 pad list, 17 vibration, 19 keyboard list,
// 20, 21 float bar, 22, 23 reset), the pad rows (item 43) and keyboard rows
// (item 44) of its KeyAssignModel, the popup and the vibration preview
// (0.3 s after the last change of item 17). Without the list view it still
// loads; the list operations then do nothing and the items read their
// defaults.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/core/simple_vector.h"
#include "game/menu/option/key_assign_model.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/menu/option/option_list_items.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class D2aOptionMenuList;

class OptionSubViewBase {
public:
  enum Mode : std::int32_t { kModePage = 1, kModeAssignList = 2, kModePopup = 3 };

  OptionSubViewBase() = default;
  virtual ~OptionSubViewBase() = default;
  OptionSubViewBase(const OptionSubViewBase&) = delete;
  OptionSubViewBase& operator=(const OptionSubViewBase&) = delete;

  virtual void update(float /*dt*/) {}
  virtual void draw() {}
  virtual void onDecide() { active_ = 0; }
  virtual void onCancel() { active_ = 0; }
  virtual void onShow() {}
  virtual bool finishShow() { return true; }
  virtual void onHide() {}
  virtual bool finishHide() { return true; }
  virtual void loadOptions(const ControllerOptionRecord& /*record*/) {}
  virtual void storeOptions(ControllerOptionRecord& /*record*/) {}
  virtual void onPageTextureReady(const ovn::Texture* /*texture*/) {}
  virtual bool loadStep() { return true; }
  virtual void inputList() {}
  virtual void inputAssignList() {}
  virtual void inputPopup() {}

  // 0 -> 1; 1: loadStep until true -> 2; 2: mode 1 -> 3; 3: ready (true).
  bool stepLoad();
  void dispatchInput();

  std::int32_t loadState() const { return loadState_; }
  std::int32_t mode() const { return mode_; }
  bool isActive() const { return active_ != 0; }

protected:
  std::int32_t loadState_ = 0;
  std::int32_t mode_ = 0;
  std::uint8_t active_ = 0;
};

class D2aKeyAssignPopup final : public D2aOptionAssignList {
public:
  static constexpr const char* kCaptureMessage = "SYS_MENU_9-3-3-3_dialog_mes";
  static constexpr const char* kRefusedMessage = "SYS_MENU_9-3-3-3_dialog_mes_2";
  enum CaptureState : std::int32_t { kIdle = 0, kOpening = 1, kWaiting = 2, kRefused = 3 };

  D2aKeyAssignPopup() = default;
  explicit D2aKeyAssignPopup(ovn::D2aTask* layout) : D2aOptionAssignList(layout) {}

  // fillChoices, setTitle, then "in".
  void showChoices(const ovn::SimpleVector<std::int32_t>& candidates, std::int32_t current, std::uint32_t titleId);
  // The rows take the candidates (their glyph tags as text); the current
  // one is the cursor and the marked row.
  void fillChoices(const ovn::SimpleVector<std::int32_t>& candidates, std::int32_t current);
  void setTitle(std::uint32_t titleId);
  void startKeyCapture(const ovn::SimpleVector<std::uint32_t>& blocked, bool copy);
  // One frame of the capture; true while a common dialog is open.
  bool updateKeyCapture();
  // The value of the cursor row (0 without one).
  std::int32_t cursorValue();

  std::int32_t captureState() const { return captureState_; }
  std::int32_t capturedKey() const { return capturedKey_; }
  const ovn::SimpleVector<std::uint32_t>& blockedKeys() const { return blockedKeys_; }
  const ovn::SimpleStringWide& title() const { return title_; }

private:
  void readCapturedKey();
  bool isBlocked(std::int32_t code) const;

  std::int32_t captureState_ = kIdle;
  std::int32_t capturedKey_ = 0;
  ovn::SimpleVector<std::uint32_t> blockedKeys_;
  ovn::SimpleStringWide title_;
};

// The option list part of the controller screen.
struct ControllerOptionList {
  enum Pending : std::int32_t { kNone = 0, kPage = 1, kPadRows = 2, kKeyRows = 3 };

  D2aOptionMenuList* view = nullptr;
  ovn::SimpleArray<OptionListEntry> pageEntries;
  ovn::SimpleArray<OptionListEntry> padEntries;
  ovn::SimpleArray<OptionListEntry> keyEntries;
  std::int32_t pending = kNone;
  // Entry indices of items 21, 17, 20 and 22 in the page entries (-1).
  std::int32_t index21 = -1;
  std::int32_t index17 = -1;
  std::int32_t index20 = -1;
  std::int32_t index22 = -1;
  float previewTimer = 0.0f;
};

class D2aOtherOptionController final : public OptionSubViewBase {
public:
  static constexpr const char* kTag = "D2aOtherOptionController";
  static constexpr const char* kLayoutFile = "option_l_assign_nx_00.d2b";
  static constexpr const char* kLayoutTag = "option_l_assign_00";
  static constexpr std::int32_t kPage = 43;
  static constexpr std::int32_t kPadItem = 43;
  static constexpr std::int32_t kKeyItem = 44;
  static constexpr float kPreviewDelay = 0.3f;

  // The list view (may be null) is shared, not owned.
  explicit D2aOtherOptionController(D2aOptionMenuList* view);
  ~D2aOtherOptionController() override;

  void update(float dt) override;
  void draw() override;
  void onDecide() override;
  void onCancel() override;
  void onShow() override;
  bool finishShow() override;
  void onHide() override;
  bool finishHide() override;
  void loadOptions(const ControllerOptionRecord& record) override;
  void storeOptions(ControllerOptionRecord& record) override;
  bool loadStep() override;
  void inputList() override;
  void inputAssignList() override;
  void inputPopup() override;

  // ---- the assignment operations on the row under the list cursor
  void openPadChoices();
  void openKeyCapture();
  void applyPadChoice();
  void applyCapturedKey();
  void resetToDefaults();

  // The item's value as the page entries hold it (on: choice 0), its
  // default without the entry.
  bool isItemOn(std::int32_t index) const;
  float item21Value() const;
  // The item id under the list cursor (-1 without a view or row).
  std::int32_t cursorItem() const;

  KeyAssignModel& model() { return model_; }
  const KeyAssignModel& model() const { return model_; }
  ControllerOptionList& list() { return list_; }
  D2aKeyAssignPopup& popup() { return popup_; }
  ovn::D2aTask* layout() const { return layout_; }
  bool isResetDialogOpen() const { return resetDialogOpen_ != 0; }

private:
  void buildEntries();
  void build();
  void writeItemsToEntries();
  void writePadValues();
  void showList(const ovn::SimpleArray<OptionListEntry>& entries, std::int32_t row);
  void closeList();
  void listUpdate(float dt);
  void previewVibration(float dt);
  void refreshEntries(bool reset);
  const ovn::SimpleArray<OptionListEntry>* shownEntries() const;
  ovn::SimpleArray<OptionListEntry>* shownEntries();
  std::int32_t cursorRow() const;

  std::int32_t loadStep_ = 0;
  std::uint8_t resetDialogOpen_ = 0;
  ControllerOptionList list_;
  D2aKeyAssignPopup popup_;
  ovn::D2aTask* layout_ = nullptr;
  KeyAssignModel model_;
  std::int32_t shownList_ = ControllerOptionList::kPage;
  std::int32_t closedList_ = ControllerOptionList::kPage;
  // A list opened and its rows not yet shown.
  std::uint8_t listOpening_ = 0;
  ovn::SimpleVector<std::int32_t> choices_;
  ovn::SimpleVector<std::uint32_t> blocked_;
};

}  // namespace vask
