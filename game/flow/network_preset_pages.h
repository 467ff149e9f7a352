#pragma once
// The preset selection pages of the online menu, below the hero customise
// page (72): ActiveSkillPresetSelect (74, the selected hero's active skill
// presets), InstallSkillPresetSelect (75, the install skill presets) and
// CustomRulePresetSelect (76, the custom rule presets), over
// PresetSelectPageBase. Each lists its presets in the hero customise view's
// preset list, previews the preset under the cursor in the view's part of
// the page, and lets the player mark a preset as the one in use (menu key
// 3), rename it (menu key 10), open its editor page (decide on a row) or
// confirm (menu key 6); cancel asks first when something changed. All of
// them return to page 72.
//
// The page works on its own copy of the presets: confirming writes the
// in-use index and (when the counts still match) the presets back into the
// room's working data; leaving any other way keeps the in-use index as the
// pending selection, and leaving for the editor page keeps the names as
// they stand, so that the page finds both again when it comes back.
// Active skill presets are held in display order while the page is open
// (the first two stored ids swapped) and written back in stored order.
//
// An editor page the online menu cannot build is refused with "SYS_WARN"
// instead of being left for.
//
// Confirming tells the page and the preset now in use as a step ("online
// presets: page P keeps preset N in use").
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/network_page_base.h"
#include "game/flow/room_setup_data.h"
#include "game/ui/d2a_frexible_list_scroll.h"

namespace vask {

class D2aNetworkHeroCustomize;

class PresetSelectPageBase : public NetworkPageBase {
public:
  static constexpr std::int32_t kReturnPage = 72;
  static constexpr std::int32_t kListIcon = 8;
  // Sub-states.
  enum SubState : std::int32_t { kIdle = 0, kNaming = 1, kToEditor = 2 };

  PresetSelectPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId);

  // ---- The concrete pages' part ----
  virtual std::int32_t editorPageId() const = 0;
  // The row of the hero customise view whose part the page shows.
  virtual std::int32_t viewRow() const = 0;
  // Shows the preset under the list cursor in the view.
  virtual void preview() = 0;
  virtual bool renameAllowed(std::int32_t index) const { return index >= 0 && index < presetCount(); }
  virtual std::int32_t presetCount() const = 0;
  virtual std::u16string presetName(std::int32_t index) const = 0;
  virtual void setPresetName(std::int32_t index, const std::u16string& name) = 0;

  // ---- The page ----
  void readRoomSetup(RoomSetupData& data) override;
  void writeRoomSetup(RoomSetupData& data) override;
  std::int32_t cancelTarget() const override { return kReturnPage; }
  bool needsConfirmOnCancel() override { return changed(); }
  void execute(float dt) override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  void handleInput() override;
  void draw(float) override {}

  // The in-use index differs from the stored one, or a preset's name from
  // its name at open.
  bool changed() const;
  // The list items again, around the cursor at open (reset on open).
  void rebuildList(bool reset);

  std::int32_t inUseIndex() const { return inUse_; }
  std::int32_t inUseAtOpen() const { return inUseAtOpen_; }
  std::int32_t cursorAtOpen() const { return cursorAtOpen_; }
  std::int32_t subState() const { return subState_; }
  // The list's cursor (the cursor at open without the view's list).
  std::int32_t listCursor() const;
  const FlexibleListRecords& listItems() const { return items_; }

protected:
  // The stored in-use index, the page's copy of the presets, and the
  // presets written back whole.
  virtual std::int32_t storedInUse(const RoomSetupData& data) const = 0;
  virtual void storeInUse(RoomSetupData& data, std::int32_t index) const = 0;
  virtual void copyPresets(const RoomSetupData& data) = 0;
  // True when the data holds as many presets as the page and they were
  // copied back.
  virtual bool writePresets(RoomSetupData& data) const = 0;
  // The page being left as this one reads (the menu's current page then).
  std::int32_t pageBeingLeft() const;
  D2aNetworkHeroCustomize* view() const;

  std::int32_t inUse_ = 0;
  std::int32_t cursorAtOpen_ = 0;
  std::int32_t inUseAtOpen_ = 0;
  std::int32_t subState_ = kIdle;
  std::vector<std::u16string> namesAtOpen_;
  FlexibleListRecords items_;
  D2aNetworkHeroCustomize* view_ = nullptr;
};

class ActiveSkillPresetSelect final : public PresetSelectPageBase {
public:
  static constexpr std::int32_t kPageId = 74;
  static constexpr std::int32_t kEditorPage = 23;

  explicit ActiveSkillPresetSelect(ovn::TaskBase* parent);
  // Display order swaps the first two of four stored ids (its own inverse);
  // a list of another length stays as it is.
  static void swapDisplayOrder(std::vector<std::int32_t>& skills);

  std::int32_t editorPageId() const override { return kEditorPage; }
  std::int32_t viewRow() const override;
  void preview() override;
  // Every preset but the first (the hero's default skills).
  bool renameAllowed(std::int32_t index) const override { return index > 0 && index < presetCount(); }
  std::int32_t presetCount() const override { return static_cast<std::int32_t>(presets_.size()); }
  std::u16string presetName(std::int32_t index) const override;
  void setPresetName(std::int32_t index, const std::u16string& name) override;
  const std::vector<ActiveSkillPresetEntry>& presets() const { return presets_; }

protected:
  std::int32_t storedInUse(const RoomSetupData& data) const override;
  void storeInUse(RoomSetupData& data, std::int32_t index) const override;
  void copyPresets(const RoomSetupData& data) override;
  // In stored order.
  bool writePresets(RoomSetupData& data) const override;

private:
  // In display order.
  std::vector<ActiveSkillPresetEntry> presets_;
};

class InstallSkillPresetSelect final : public PresetSelectPageBase {
public:
  static constexpr std::int32_t kPageId = 75;
  static constexpr std::int32_t kEditorPage = 24;

  explicit InstallSkillPresetSelect(ovn::TaskBase* parent);

  std::int32_t editorPageId() const override { return kEditorPage; }
  std::int32_t viewRow() const override;
  void preview() override;
  std::int32_t presetCount() const override { return static_cast<std::int32_t>(presets_.size()); }
  std::u16string presetName(std::int32_t index) const override;
  void setPresetName(std::int32_t index, const std::u16string& name) override;
  const std::vector<InstallSkillPresetEntry>& presets() const { return presets_; }

protected:
  std::int32_t storedInUse(const RoomSetupData& data) const override;
  void storeInUse(RoomSetupData& data, std::int32_t index) const override;
  void copyPresets(const RoomSetupData& data) override;
  bool writePresets(RoomSetupData& data) const override;

private:
  std::vector<InstallSkillPresetEntry> presets_;
  // The circuit's inventory: a copy of the room's.
  ItemSlotTable inventory_;
};

class CustomRulePresetSelect final : public PresetSelectPageBase {
public:
  static constexpr std::int32_t kPageId = 76;
  static constexpr std::int32_t kEditorPage = 77;

  explicit CustomRulePresetSelect(ovn::TaskBase* parent);

  std::int32_t editorPageId() const override { return kEditorPage; }
  std::int32_t viewRow() const override;
  void preview() override;
  std::int32_t presetCount() const override { return static_cast<std::int32_t>(presets_.size()); }
  std::u16string presetName(std::int32_t index) const override;
  void setPresetName(std::int32_t index, const std::u16string& name) override;
  const std::vector<RulePresetEntry>& presets() const { return presets_; }

protected:
  std::int32_t storedInUse(const RoomSetupData& data) const override;
  void storeInUse(RoomSetupData& data, std::int32_t index) const override;
  void copyPresets(const RoomSetupData& data) override;
  bool writePresets(RoomSetupData& data) const override;

private:
  std::vector<RulePresetEntry> presets_;
};

}  // namespace vask
