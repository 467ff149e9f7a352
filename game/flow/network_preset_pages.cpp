/*
 * Runs three preset list pages over one shared base: the base drives opening, list input, renaming
 * and the trip to an editor page, while each concrete page supplies its storage and its preview.
 * Presets come in through readRoomSetup as a private copy, and writeRoomSetup hands them back on
 * the way out. open builds the list from that copy and from cursorAtOpen_, so the read has to come
 * before it. The view is a shared instance that may be absent, so it is looked up on each use.
 * handleInput acts only in kIdle; execute finishes kNaming and kToEditor.
 */
#include "game/flow/network_preset_pages.h"

#include <algorithm>
#include <utility>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/database/hero_db.h"
#include "game/flow/network_menu_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/d2a_network_hero_customize.h"
#include "game/ui/install_skills.h"
#include "game/ui/menu_input.h"
#include "game/ui/name_input_window.h"

namespace vask {
namespace {

constexpr std::int32_t kNetworkPresetPagesSoundSelect = 6;
constexpr std::int32_t kNetworkPresetPagesSoundWarn = 8;
constexpr std::int32_t kHeroCustomizePage = PresetSelectPageBase::kReturnPage;
// The list's current item plays its "decided" look as a preset is marked.
constexpr std::int32_t kItemDecided = 2;
// Text id shown in the preview for a skill slot that holds 0.
constexpr std::uint32_t kNetworkPresetPagesHiddenText = ovn::crc32Constant("SYS_COMMON_index_hidden");

// An empty list gives 0 before std::clamp is reached, since an upper bound of -1 below the lower
// bound is undefined. With 5 entries, 7 becomes 4 and -1 becomes 0. The 0 for an empty list is not
// a valid index, so users of the cursor still test it against presetCount().
std::int32_t clampIndex(std::int32_t index, std::int32_t count) {
  if (count <= 0) return 0;
  return std::clamp(index, 0, count - 1);
}

// Only the list's item text carries the outline tag. The page's copies stay plain, so changed()
// compares plain names and the name input window is given one.
ovn::SimpleStringWide outlined(const std::u16string& text) {
  const ovn::SimpleStringWide plain(text.c_str());
  ovn::SimpleStringWide wrapped;
  ovn::wrapOutlineFontTag(plain, wrapped);
  return wrapped;
}

}  // namespace

// ---- PresetSelectPageBase ----

PresetSelectPageBase::PresetSelectPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : NetworkPageBase(parent, name, 0, pageId) {
  // The view is shared by the hero customise pages; the page makes it only
  // when the online menu has not.
  if (!D2aNetworkHeroCustomize::getInstance()) D2aNetworkHeroCustomize::setTask(this);
}

// Null when no instance exists; the callers here test for it before use.
D2aNetworkHeroCustomize* PresetSelectPageBase::view() const { return D2aNetworkHeroCustomize::getInstance(); }

// Under a parent that is not a NetworkMenuTask the cast gives null and the answer is kNoPage.
std::int32_t PresetSelectPageBase::pageBeingLeft() const {
  const auto* menu = dynamic_cast<const NetworkMenuTask*>(parent());
  return menu ? menu->pageBeingLeft() : MenuTaskBase::kNoPage;
}

// A negative cursor from the view, or no list at all, falls back to cursorAtOpen_. The result is
// not checked against the preset count, so code that indexes with it must do so.
std::int32_t PresetSelectPageBase::listCursor() const {
  const D2aNetworkHeroCustomize* v = view();
  const std::int32_t cursor = v && v->presetList() ? v->presetCursor() : -1;
  return cursor >= 0 ? cursor : cursorAtOpen_;
}

// The order matters here. The names at open are taken from the freshly copied presets before the
// kept names are laid over them, and inUseAtOpen_ is the stored index even when inUse_ comes from
// the pending selection. A rename or a mark made before a visit to the editor therefore still
// counts in changed().
void PresetSelectPageBase::readRoomSetup(RoomSetupData& data) {
  NetworkPageBase::readRoomSetup(data);
  const std::int32_t left = pageBeingLeft();
  const bool fromEditor = left == editorPageId();
  const std::int32_t stored = storedInUse(data);
  inUse_ = fromEditor ? data.pendingSelection() : stored;
  inUseAtOpen_ = stored;
  copyPresets(data);
  namesAtOpen_.clear();
  for (std::int32_t i = 0; i < presetCount(); ++i) namesAtOpen_.push_back(presetName(i));
  // Coming from page 72 the cursor starts on the preset in use, otherwise on the saved edit index.
  // The clamp covers a list shorter than that index: edit index 4 with 3 presets starts on 2.
  cursorAtOpen_ = clampIndex(left == kHeroCustomizePage ? inUse_ : data.editIndex(), presetCount());
  if (fromEditor) {
    const std::vector<std::u16string>& kept = data.keptNames();
    // Stops at the shorter of the two counts, so surplus kept names are ignored and presets beyond
    // them keep the name from the data.
    for (std::int32_t i = 0; i < presetCount() && i < static_cast<std::int32_t>(kept.size()); ++i) {
      setPresetName(i, kept[static_cast<std::size_t>(i)]);
    }
  }
}

// Page 72 gets edit index 0 because a later entry from there starts on the preset in use. Any
// other target gets the row under the cursor, which readRoomSetup picks up on the way back.
void PresetSelectPageBase::writeRoomSetup(RoomSetupData& data) {
  data.setEditIndex(nextPageId_ == kHeroCustomizePage ? 0 : listCursor());
  if (isLeftByDecide()) {
    storeInUse(data, inUse_);
    writePresets(data);
    echoStep("online presets: page %d keeps preset %d in use", static_cast<int>(pageId_), static_cast<int>(inUse_));
  } else {
    data.setPendingSelection(inUse_);
  }
  // A reference into the room's data. It is emptied on each leave, so names from an earlier editor
  // trip cannot be laid over the presets later; only a leave for the editor fills it again.
  std::vector<std::u16string>& kept = data.keptNames();
  kept.clear();
  if (nextPageId_ == editorPageId()) {
    for (std::int32_t i = 0; i < presetCount(); ++i) kept.push_back(presetName(i));
  }
}

// Names are the only preset content this page edits, so they are all it compares besides the
// index. A preset renamed and then given its old name back counts as unchanged.
bool PresetSelectPageBase::changed() const {
  if (inUse_ != inUseAtOpen_) return true;
  const std::int32_t count = presetCount();
  if (count < 1 || count != static_cast<std::int32_t>(namesAtOpen_.size())) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    if (presetName(i) != namesAtOpen_[static_cast<std::size_t>(i)]) return true;
  }
  return false;
}

// Items are pushed in preset order, so an item's index is its preset's index; execute relies on
// this when it replaces one row's text. The view is handed cursorAtOpen_, so a caller that wants
// to keep the current row must store it there first.
void PresetSelectPageBase::rebuildList(bool reset) {
  items_.clear();
  for (std::int32_t i = 0; i < presetCount(); ++i) {
    FlexibleListItemData item;
    item.text = outlined(presetName(i));
    item.icon = kListIcon;
    item.isNew = 0;
    item.isMarked = i == inUse_ ? 1 : 0;
    item.isEnabled = 1;
    items_.push(item);
  }
  if (D2aNetworkHeroCustomize* v = view()) v->setPresetItems(items_, cursorAtOpen_, reset);
}

// Clears what the last visit left behind: the decide flag, which would otherwise carry over into
// this visit, and the sub-state, which is still kToEditor after an editor trip and would make
// handleInput return at once. The list gets its items and cursor before preview() asks for the
// row.
void PresetSelectPageBase::open() {
  leftByDecide_ = false;
  NetworkPageBase::open();
  D2aNetworkHeroCustomize* v = view();
  if (v) {
    // Back from the editor page the view's main part and picture come in
    // again; from page 72 they are still on screen.
    if (previousPageId_ != kHeroCustomizePage) {
      v->showMain();
      v->pictureIn();
      v->showPart(viewRow(), false);
    }
    rebuildList(true);
    v->openPresetList();
    preview();
  }
  subState_ = kIdle;
}

// Holds the base's step back until the view has finished opening; without a view the page goes on
// at once.
void PresetSelectPageBase::stepOpening(float dt) {
  if (const D2aNetworkHeroCustomize* v = view(); v && !v->openingDone()) return;
  MenuPageBase::stepOpening(dt);
}

// The counterpart of open(): the list closes for each target, while the picture, the main part and
// the page's row stay on screen for page 72.
void PresetSelectPageBase::startClose() {
  NetworkPageBase::startClose();
  D2aNetworkHeroCustomize* v = view();
  if (!v) return;
  v->closePresetList();
  if (nextPageId_ != kHeroCustomizePage) {
    v->pictureOut();
    v->hideMain();
    v->hidePart(viewRow(), false);
  }
}

// A view that is not shown is not waited for, so the page can finish closing without it.
void PresetSelectPageBase::stepWaitClose(float dt) {
  if (const D2aNetworkHeroCustomize* v = view(); v && v->isShown() && !v->closingDone()) return;
  MenuPageBase::stepWaitClose(dt);
}

void PresetSelectPageBase::close() {
  NetworkPageBase::close();
  // The view is stopped only for a target outside pages 23, 24, 72 and 77, which go on using it.
  // Leaving 74 for 23, for example, hides the main part in startClose but keeps the view running.
  const std::int32_t next = nextPageId_;
  const bool viewStays = next == ActiveSkillPresetSelect::kEditorPage || next == InstallSkillPresetSelect::kEditorPage ||
                         next == kHeroCustomizePage || next == CustomRulePresetSelect::kEditorPage;
  if (D2aNetworkHeroCustomize* v = view(); v && !viewStays) v->stop(false);
}

// Finishes what handleInput started, and only while the page is active.
void PresetSelectPageBase::execute(float dt) {
  NetworkPageBase::execute(dt);
  if (!running_ || state_ != kStateActive) return;
  D2aNetworkHeroCustomize* v = view();
  if (subState_ == kNaming) {
    const NameInputWindow* input = NameInputWindow::getInstance();
    // Naming ends only when no dialog is open and the input window is idle again. Without a window
    // it ends with the name unchanged.
    if (isAnyDialogOpen() || (input && input->state() != NameInputWindow::kIdle)) return;
    if (input) {
      const char16_t* text = input->text().c_str();
      const std::int32_t cursor = listCursor();
      // handleInput does not update the list while naming, so the cursor is still on the row the
      // window was opened for. The range test guards the index into items_.
      if (cursor >= 0 && cursor < presetCount()) {
        setPresetName(cursor, text ? std::u16string(text) : std::u16string());
        // Only this row's text changes and the list is not reset, so the in-use mark and the
        // cursor stay where they are.
        items_[static_cast<std::uint32_t>(cursor)].text = outlined(presetName(cursor));
        if (v) v->setPresetItems(items_, cursor, false);
        preview();
      }
    }
    subState_ = kIdle;
  } else if (subState_ == kToEditor) {
    // Without a view there is no press to wait for, and the trip to the editor is dropped.
    if (!v) {
      subState_ = kIdle;
      return;
    }
    // The row's press plays out before the editor page opens.
    const std::int32_t cursor = listCursor();
    if (v->isPresetItemPressing(cursor)) return;
    nextPageId_ = editorPageId();
  }
}

// Cancel is tested before isBusy(), so it is heard even while the page is busy. The rest is one
// chain, so a frame carries out at most one action: a cursor move wins over a decision, and both
// win over the menu keys.
void PresetSelectPageBase::handleInput() {
  D2aNetworkHeroCustomize* v = view();
  if (subState_ != kIdle || !v) return;
  if (isCancelPressed()) {
    onCancel();
    return;
  }
  if (isBusy()) return;
  v->updatePresetList();
  // Read after updatePresetList(), so it is the row of this frame.
  const std::int32_t cursor = listCursor();
  if (v->presetMoved()) {
    preview();
  } else if (v->presetDecided()) {
    // An editor page the menu cannot show is not left for.
    if (NetworkMenuTask::canBuildPage(editorPageId())) {
      subState_ = kToEditor;
    } else {
      playUiSound(kNetworkPresetPagesSoundWarn);
    }
  } else if (isMenuKeyTriggered(kMenuKeyAuto)) {
    // Marking the preset already in use does nothing and plays no sound.
    if (cursor != inUse_ && cursor >= 0 && cursor < presetCount()) {
      playUiSound(kNetworkPresetPagesSoundSelect);
      inUse_ = cursor;
      // Must come before rebuildList, which hands this value to the view. Opened on row 0 and
      // marking row 3, the cursor would otherwise be sent back to row 0.
      cursorAtOpen_ = cursor;
      rebuildList(false);
      v->notifyCurrentPreset(kItemDecided);
    }
  } else if (isMenuKeyTriggered(kMenuKeyRemove)) {
    if (renameAllowed(cursor)) {
      playUiSound(kNetworkPresetPagesSoundSelect);
      // presetName returns a temporary, so the pointer is good only until this call returns.
      openNameInput(presetName(cursor).c_str());
      subState_ = kNaming;
    } else {
      playUiSound(kNetworkPresetPagesSoundWarn);
    }
  } else if (isMenuKeyTriggered(kMenuKeySkip)) {
    onDecide();
  }
}

// ---- ActiveSkillPresetSelect ----

ActiveSkillPresetSelect::ActiveSkillPresetSelect(ovn::TaskBase* parent)
    : PresetSelectPageBase(parent, "ActiveSkillPreset", kPageId) {}

// {11, 12, 13, 14} becomes {12, 11, 13, 14}, and a second call restores it, so copyPresets and
// writePresets can share it.
void ActiveSkillPresetSelect::swapDisplayOrder(std::vector<std::int32_t>& skills) {
  if (skills.size() == static_cast<std::size_t>(RoomSetupData::kActiveSkills)) std::swap(skills[0], skills[1]);
}

std::int32_t ActiveSkillPresetSelect::viewRow() const { return D2aNetworkHeroCustomize::kRowActive; }

std::int32_t ActiveSkillPresetSelect::storedInUse(const RoomSetupData& data) const {
  return data.heroEntry(data.selectedHero()).activePreset;
}

// Without an entry for the selected hero the index is not stored.
void ActiveSkillPresetSelect::storeInUse(RoomSetupData& data, std::int32_t index) const {
  if (HeroSetupEntry* entry = data.editHeroEntry(data.selectedHero())) entry->activePreset = index;
}

// The assignment copies the vector first, so the swap touches the page's presets and leaves the
// room's data in stored order.
void ActiveSkillPresetSelect::copyPresets(const RoomSetupData& data) {
  presets_ = data.heroEntry(data.selectedHero()).activePresets;
  for (ActiveSkillPresetEntry& preset : presets_) swapDisplayOrder(preset.skills);
}

// The counts are compared before anything is written, so a mismatch leaves the data untouched.
// Each preset is swapped back in a local copy, because presets_ has to stay in display order.
bool ActiveSkillPresetSelect::writePresets(RoomSetupData& data) const {
  HeroSetupEntry* entry = data.editHeroEntry(data.selectedHero());
  if (!entry || entry->activePresets.size() != presets_.size()) return false;
  for (std::size_t i = 0; i < presets_.size(); ++i) {
    ActiveSkillPresetEntry stored = presets_[i];
    swapDisplayOrder(stored.skills);
    entry->activePresets[i] = std::move(stored);
  }
  return true;
}

// An index out of range gives an empty name, so callers need no test of their own.
std::u16string ActiveSkillPresetSelect::presetName(std::int32_t index) const {
  return index >= 0 && index < presetCount() ? presets_[static_cast<std::size_t>(index)].name : std::u16string();
}

void ActiveSkillPresetSelect::setPresetName(std::int32_t index, const std::u16string& name) {
  if (index >= 0 && index < presetCount()) presets_[static_cast<std::size_t>(index)].name = name;
}

// The record holds only pointers to the skill names. The strings live in names, declared outside
// the loop, so that they are still alive when the view is called.
void ActiveSkillPresetSelect::preview() {
  D2aNetworkHeroCustomize* v = view();
  const std::int32_t cursor = listCursor();
  if (!v || cursor < 0 || cursor >= presetCount()) return;
  const ActiveSkillPresetEntry& preset = presets_[static_cast<std::size_t>(cursor)];
  const HeroDB* heroes = HeroDB::getInstance();
  std::u16string names[ActiveSkillSetRecord::kSlots];
  ActiveSkillSetRecord record;
  record.heroId = heroId_;
  record.name = preset.name.c_str();
  for (std::int32_t slot = 0; slot < ActiveSkillSetRecord::kSlots; ++slot) {
    // A preset with fewer skills than slots fills the rest with 0: with two skills, slots 2 and up
    // show the hidden text. A skill without a name key leaves its name empty.
    const std::int32_t skill =
        slot < static_cast<std::int32_t>(preset.skills.size()) ? preset.skills[static_cast<std::size_t>(slot)] : 0;
    record.skills[slot] = skill;
    if (skill == 0) {
      names[slot] = textOfKey(kNetworkPresetPagesHiddenText);
    } else if (const char* key = heroes ? heroes->getSkillNameKey(skill) : nullptr) {
      names[slot] = textOfKey(ovn::crc32String(key));
    }
    record.skillNames[slot] = names[slot].c_str();
  }
  v->showActiveSkills(record);
}

// ---- InstallSkillPresetSelect ----

InstallSkillPresetSelect::InstallSkillPresetSelect(ovn::TaskBase* parent)
    : PresetSelectPageBase(parent, "InstallSkillPresetSelect", kPageId) {}

std::int32_t InstallSkillPresetSelect::viewRow() const { return D2aNetworkHeroCustomize::kRowInstall; }

// The index sits in the selected hero's entry, although copyPresets asks for the presets without
// naming a hero.
std::int32_t InstallSkillPresetSelect::storedInUse(const RoomSetupData& data) const {
  return data.heroEntry(data.selectedHero()).installPreset;
}

void InstallSkillPresetSelect::storeInUse(RoomSetupData& data, std::int32_t index) const {
  if (HeroSetupEntry* entry = data.editHeroEntry(data.selectedHero())) entry->installPreset = index;
}

// Cleared first, since a second read would otherwise append to the presets of the first. The
// inventory is copied in the same read, so preview() pairs it with presets of the same moment.
void InstallSkillPresetSelect::copyPresets(const RoomSetupData& data) {
  presets_.clear();
  for (std::int32_t i = 0; i < data.installPresetCount(); ++i) presets_.push_back(data.installPresetAt(i));
  inventory_ = data.inventory();
}

// Equal counts let the presets go back index by index.
bool InstallSkillPresetSelect::writePresets(RoomSetupData& data) const {
  if (data.installPresetCount() != presetCount()) return false;
  for (std::int32_t i = 0; i < presetCount(); ++i) {
    if (InstallSkillPresetEntry* stored = data.editInstallPreset(i)) *stored = presets_[static_cast<std::size_t>(i)];
  }
  return true;
}

std::u16string InstallSkillPresetSelect::presetName(std::int32_t index) const {
  return index >= 0 && index < presetCount() ? presets_[static_cast<std::size_t>(index)].name : std::u16string();
}

void InstallSkillPresetSelect::setPresetName(std::int32_t index, const std::u16string& name) {
  if (index >= 0 && index < presetCount()) presets_[static_cast<std::size_t>(index)].name = name;
}

void InstallSkillPresetSelect::preview() {
  D2aNetworkHeroCustomize* v = view();
  const std::int32_t cursor = listCursor();
  if (!v || cursor < 0 || cursor >= presetCount()) return;
  const InstallSkillPresetEntry& preset = presets_[static_cast<std::size_t>(cursor)];
  InstallSlotAssignment slots;
  slots.openSlots = preset.loadout.openSlots;
  // Bounded by both the view's slot count and the loadout's pair count, so neither array is
  // overrun; slots beyond the shorter one keep their initial values.
  for (std::int32_t k = 0; k < kInstallSlotCount && k < SkillLoadout::pairCount(); ++k) {
    slots.slots[k].index = preset.loadout.idAt(k);
    slots.slots[k].serial = preset.loadout.valueAt(k);
  }
  v->showCircuit(inventory_, slots, heroId_, preset.name.c_str());
}

// ---- CustomRulePresetSelect ----

CustomRulePresetSelect::CustomRulePresetSelect(ovn::TaskBase* parent)
    : PresetSelectPageBase(parent, "ActiveSkillPreset", kPageId) {}

std::int32_t CustomRulePresetSelect::viewRow() const { return D2aNetworkHeroCustomize::kRowRule; }

// The rule index belongs to the room's data as a whole and not to a hero's entry, unlike on the
// other two pages.
std::int32_t CustomRulePresetSelect::storedInUse(const RoomSetupData& data) const {
  return data.selectedRulePresetIndex();
}

void CustomRulePresetSelect::storeInUse(RoomSetupData& data, std::int32_t index) const {
  data.setSelectedRulePreset(index);
}

void CustomRulePresetSelect::copyPresets(const RoomSetupData& data) {
  presets_.clear();
  for (std::int32_t i = 0; i < data.rulePresetCount(); ++i) presets_.push_back(data.rulePreset(i));
}

// As on the install page, differing counts write nothing.
bool CustomRulePresetSelect::writePresets(RoomSetupData& data) const {
  if (data.rulePresetCount() != presetCount()) return false;
  for (std::int32_t i = 0; i < presetCount(); ++i) {
    if (RulePresetEntry* stored = data.editRulePreset(i)) *stored = presets_[static_cast<std::size_t>(i)];
  }
  return true;
}

std::u16string CustomRulePresetSelect::presetName(std::int32_t index) const {
  return index >= 0 && index < presetCount() ? presets_[static_cast<std::size_t>(index)].name : std::u16string();
}

void CustomRulePresetSelect::setPresetName(std::int32_t index, const std::u16string& name) {
  if (index >= 0 && index < presetCount()) presets_[static_cast<std::size_t>(index)].name = name;
}

// Shows the page's own copy, so a new name appears at once, before anything is written to the
// room's data.
void CustomRulePresetSelect::preview() {
  D2aNetworkHeroCustomize* v = view();
  const std::int32_t cursor = listCursor();
  if (!v || cursor < 0 || cursor >= presetCount()) return;
  const RulePresetEntry& preset = presets_[static_cast<std::size_t>(cursor)];
  v->showRulePreset(roomRuleRecordOf(preset), preset.name.c_str());
}

}  // namespace vask
