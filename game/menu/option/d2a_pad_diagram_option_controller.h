#pragma once
// D2aPadDiagramOptionController: the controller page shown as a picture
// of the pad ("option_l_controller_00.d2b", picture
// "option_g_controller_ps4_00") with a label beside each assignable input
// (its glyph and the action it performs, a locator line to the input) and
// the page's option rows below it. Mode 1 moves over the rows (row 0 enters
// the labels, row 1 is the vibration switch, row 2 asks to reset), mode 2
// over the labels (left 5, right 8; the direction pad's position is never
// rested on), mode 3 is the action popup ("option_l_assign_00.d2b"): the
// chosen action trades places with the input that held it. It reads and
// writes the pad part of the record's work table and its vibration byte
// through its KeyAssignModel (the diagram rows) and hands nothing to the
// pad layer. No page creates it; a page drives it by the protocol of
// OptionSubViewBase.
//
// PadDiagramPanel: the diagram part (its frame, picture, labels and option
// rows, the vibration preview 14 frames after the last change, at most one
// every 20 frames). PadButtonLabel: one label of one or two rows.
// D2aActionChoicePopup: the popup of actions with the edited input's glyph.
//
// With fewer than two option rows (no item table) the rows the view acts
// on by position are skipped; missing layouts, children and objects skip
// what needs them.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/core/simple_vector.h"
#include "game/menu/option/d2a_other_option_controller.h"
#include "game/menu/option/key_assign_model.h"
#include "game/menu/option/option_list_items.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class D2aOptionListItem;

// Whether the online menu is open (its task sets it while it exists): the
// pause action is titled "SYS_MENU_9-3_preview_title_16" then.
void setOnlineMenuOpen(bool open);
bool isOnlineMenuOpen();
// The title text id of a diagram action.
std::uint32_t diagramActionTitleId(std::int32_t action);

class PadButtonLabel : public D2aObjSimpleLoop2 {
public:
  PadButtonLabel() = default;
  PadButtonLabel(ovn::D2aTask* task, std::int32_t kind);

  void bindRow(std::int32_t rowIndex, std::int32_t button, std::uint32_t slot);
  void setRowAction(std::int32_t action, std::uint32_t slot);
  void setIconTexture(const ovn::Texture& texture, std::uint32_t slot);
  void showButtonGlyph(std::uint32_t slot);
  void placeLocator(float dx, float dy, float length, float angle);
  void update(float dt) override;

  // The row's look: the disabled look when locked, else state.
  void setButtonLook(std::uint32_t slot, std::int32_t state);
  bool hasRow(std::uint32_t slot) const { return slot < rowButtons_.count() && rowButtons_[slot].task(); }
  std::int32_t kind() const { return kind_; }
  std::int32_t rowIndex(std::uint32_t slot) const { return slot < rowIndex_.count() ? rowIndex_[slot] : -1; }
  bool isLocked(std::uint32_t slot) const { return slot < locked_.count() && locked_[slot]; }
  D2aObjFullButton& button(std::uint32_t slot) { return rowButtons_[slot]; }
  D2aObjInOutActiveDisable& cursor(std::uint32_t slot) { return rowCursors_[slot]; }
  D2aObjSimpleInLoopOut2& locator() { return locator_; }
  const ovn::SimpleStringWide& rowTitle(std::uint32_t slot) const { return titles_[slot]; }

private:
  ovn::SimpleArray<D2aObjFullButton> rowButtons_;
  ovn::SimpleArray<D2aObjInOutActiveDisable> rowCursors_;
  D2aObjSimpleInLoopOut2 locator_;
  D2aObjSimpleLoop2 line_;
  ovn::SimpleArray<std::uint8_t> locked_;
  ovn::SimpleArray<std::int32_t> rowIndex_;
  ovn::SimpleArray<std::int32_t> buttonIndex_;
  ovn::SimpleArray<ovn::SimpleStringWide> titles_;
  std::int32_t kind_ = 1;
};

class D2aActionChoicePopup final : public D2aOptionAssignList {
public:
  D2aActionChoicePopup() = default;
  explicit D2aActionChoicePopup(ovn::D2aTask* layout) : D2aOptionAssignList(layout) {}

  // Only with the text database: the rows take the actions and their
  // titles; the current action is the cursor and the marked row.
  void fillActionChoices(const ovn::SimpleVector<std::int32_t>& actions, std::int32_t current);
  void showForButton(const ovn::SimpleVector<std::int32_t>& actions, std::int32_t current, std::uint32_t mask);
  void showForStick(const ovn::SimpleVector<std::int32_t>& actions, std::int32_t current, std::int32_t stick);
  std::int32_t cursorValue();
};

class PadDiagramPanel : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr std::int32_t kPreviewFrames = 14;
  static constexpr std::int32_t kPreviewCooldown = 20;

  PadDiagramPanel() = default;
  PadDiagramPanel(ovn::D2aTask* layout, KeyAssignModel* model);
  ~PadDiagramPanel() override;
  PadDiagramPanel(const PadDiagramPanel&) = delete;
  PadDiagramPanel& operator=(const PadDiagramPanel&) = delete;
  PadDiagramPanel& operator=(PadDiagramPanel&& other) noexcept;

  void build();
  bool itemsLoaded();
  void update(float dt) override;
  void drawItems();
  void showItems();
  void refreshActionTitles();
  void setVibrationItem(bool on);
  void applyGlyphTexture(const ovn::Texture& texture);
  void inputItems();
  void inputLabels();
  void enterButtonMode();
  void pressButtonLabel();
  void leaveButtonMode();
  void refocusButtonLabel();
  std::int32_t cursorRowIndex() const;
  bool isVibrationOn() const;

  std::int32_t itemCursor() const { return itemCursor_; }
  std::int32_t side() const { return side_; }
  std::int32_t position() const { return position_; }
  std::uint32_t itemCount() const { return items_.count(); }
  D2aOptionListItem* item(std::uint32_t i) const { return i < items_.count() ? items_[i] : nullptr; }
  PadButtonLabel* label(std::int32_t side, std::int32_t index);
  void setShown(bool shown) { shown_ = shown ? 1 : 0; }

private:
  void createOptionItems();
  void buildLabels();
  void placeLocators();
  void destroyItems();
  void previewStep();
  // The label and slot of a position (null outside).
  PadButtonLabel* labelAt(std::int32_t side, std::int32_t position, std::uint32_t* slot);
  bool isLockedAt(std::int32_t side, std::int32_t position);
  void moveLabelCursor(std::int32_t oldSide, std::int32_t oldPosition, std::int32_t newSide, std::int32_t newPosition);

  KeyAssignModel* model_ = nullptr;
  std::int32_t itemCursor_ = 0;
  std::int32_t side_ = 0;
  std::int32_t position_ = 0;
  std::int32_t previewCountdown_ = 0;
  std::int32_t previewCooldown_ = 0;
  std::uint8_t shown_ = 0;
  D2aObjSimpleInLoopOut2 frame_;
  D2aObjSimpleLoop2 picture_;
  ovn::SimpleArray<PadButtonLabel> labels_[2];
  ovn::SimpleArray<D2aOptionListItem*> items_;
};

class D2aPadDiagramOptionController final : public OptionSubViewBase {
public:
  static constexpr const char* kDiagramFile = "option_l_controller_00.d2b";
  static constexpr const char* kPopupFile = "option_l_assign_00.d2b";
  static constexpr const char* kPopupTag = "option_l_assign_00";

  D2aPadDiagramOptionController() = default;
  ~D2aPadDiagramOptionController() override;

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
  void onPageTextureReady(const ovn::Texture* texture) override;
  bool loadStep() override;
  void inputList() override;
  void inputAssignList() override;
  void inputPopup() override;

  void openActionChoices();
  void applyActionChoice();
  void resetRowsToDefaults();

  KeyAssignModel& model() { return model_; }
  PadDiagramPanel& panel() { return panel_; }
  D2aActionChoicePopup& popup() { return popup_; }
  ovn::D2aTask* diagramLayout() const { return diagramLayout_; }
  ovn::D2aTask* popupLayout() const { return popupLayout_; }
  bool isResetDialogOpen() const { return resetDialogOpen_ != 0; }

private:
  std::int32_t loadStep_ = 0;
  std::uint8_t resetDialogOpen_ = 0;
  std::uint8_t vibration_ = 1;
  KeyAssignModel model_;
  PadDiagramPanel panel_;
  D2aActionChoicePopup popup_;
  ovn::D2aTask* diagramLayout_ = nullptr;
  ovn::D2aTask* popupLayout_ = nullptr;
  ovn::SimpleVector<std::int32_t> choices_;
};

}  // namespace vask
