#pragma once
// D2aNetworkHeroCustomize: the one screen the hero customise top page and
// the three preset selection pages draw into: the standing picture of the
// selected hero, the six-row setting menu (rule preset, hero, active skill
// preset, install skill preset, dress, costume) headed by the player's name
// and title, one detail part per row and a preset list window. A task and a
// singleton: the online menu task creates it, or a page that finds none.
// The pages switch its parts in and out; the view only lays out and
// animates, and does nothing per frame while it is not shown.
//
//   main layout "multi_l_custom_svnt_00.d2b" (in, loop, out)
//     "com_g_charapic_menu_00"   picture frame ("n_charapic_anim" places
//                                the picture; "n_charapic" in the main
//                                layout says the screen has one)
//     "multi_g_setting_left_00"  setting column (in, loop, out)
//       "multi_g_setting_00"     the setting menu (D2aObjMultiSetting)
//     "multi_g_detail_askill_00" active skill caption
//     "multi_g_detail_iskill_00" install caption ("n_iskill_anim",
//                                "n_pos_iskill"; "com_p_iskill_custom_00"
//                                with "n_attach_iskill" places the circuit)
//     "multi_g_detail_mcode_00"  dress caption ("com_g_mcode_custom_00")
//     "multi_g_detail_rule_overlay_00" rule caption ("n_rule_anim",
//                                "n_list"; the rule list on its
//                                "multi_g_dialog_rule", 12 rows)
//   circuit layout "basecamp_g_circuit_00.d2b" (D2aObjInstallSkillCircuit)
//   the preset list: its own window of 14 rows
//
// Rows and detail parts: 0 rule, 1 hero (no part), 2 active skill, 3
// install skill, 4 dress, 5 costume (no part). A child layout that is not
// found leaves its part unbound, and the part does nothing; placements that
// need an absent object are skipped.
//
// The picture is replaced whenever a page asks for another hero or costume;
// the old one lives on in a DelayDeleteTask (the render thread may still
// draw it this frame) until the task tree deletes that task.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_preview_panels.h"

namespace vask {

class D2aConfirmDialog;
class D2aObjActiveSkillSetList;
class D2aFlexibleListScrollMenu;
class D2aHeroStand;
class D2aObjMcodeCustom;
class D2aObjInstallSkillCircuit;
class D2aObjMultiSetting;
struct DressInstance;
class ItemSlotTable;
struct InstallSlotAssignment;
struct RoomRuleRecord;

// An active-skill preset as the view shows it: the hero, the four skill ids
// (0 an empty slot), each slot's skill name (null: none) and the preset's
// name as the player typed it.
struct ActiveSkillSetRecord {
  static constexpr std::int32_t kSlots = 4;
  std::int32_t heroId = -1;
  std::int32_t skills[kSlots] = {};
  const char16_t* skillNames[kSlots] = {};
  const char16_t* name = nullptr;
};

class D2aNetworkHeroCustomize final : public ovn::TaskBase {
public:
  enum Row : std::int32_t { kRowRule = 0, kRowHero = 1, kRowActive = 2, kRowInstall = 3, kRowDress = 4, kRowCostume = 5 };
  static constexpr std::int32_t kRuleRows = 12;
  static constexpr std::int32_t kPresetRows = 14;
  static constexpr float kMainDepth = -5000.0f;
  static constexpr float kCircuitDepth = -5001.0f;
  static constexpr float kPresetListDepth = -5010.0f;
  static constexpr float kPictureDepth = 4980.0f;

  // The singleton, made under parent (tag "D2aNetworkHeroCustomize::setTask")
  // when none exists and a parent is given; null without either.
  static D2aNetworkHeroCustomize* setTask(ovn::TaskBase* parent);
  static D2aNetworkHeroCustomize* getInstance();
  ~D2aNetworkHeroCustomize() override;
  D2aNetworkHeroCustomize(const D2aNetworkHeroCustomize&) = delete;
  D2aNetworkHeroCustomize& operator=(const D2aNetworkHeroCustomize&) = delete;

  // Load states 1 to 6 (the layouts, the preset list, the parts, the rule
  // list); true once loaded.
  bool query() override;
  void execute(float dt) override;
  // Only after the first update.
  void draw(float dt) override;

  // ---- Showing ----
  // Shown; the main part, the setting column and the setting menu "in".
  void show();
  // Shown; the main part "in".
  void showMain();
  // The main part and the setting column "out", the setting menu its 2.
  void hide();
  void hideMain();
  // The setting menu alone "in" / "out" (between the hero customise page
  // and its preset pages the rest stays on screen).
  void showSettingMenu();
  void hideSettingMenu();
  // The setting menu and its parts stop; unless keepShown the view is no
  // longer shown, the picture hidden and every detail part paused.
  void stop(bool keepShown);
  // With the picture ready: the frame "in", the picture shown sliding in
  // from the right at depth 4980.
  void pictureIn();
  void pictureOut();
  // Row 0 the rule caption and (unless keepRule) the rule list, 2 the
  // active skill caption, its loop part and the skill set widget, 3 the
  // install caption and the circuit, 4 the dress caption and widget; rows 1
  // and 5 nothing. Hiding plays the caption's "out" and pauses the widget.
  void showPart(std::int32_t row, bool keepRule);
  void hidePart(std::int32_t row, bool keepRule);
  // Neither the main part nor the setting menu plays "in" / "out".
  bool openingDone() const;
  bool closingDone() const;

  // ---- The setting menu ----
  void highlightRow(std::int32_t row);
  void activateRow(std::int32_t row);
  void deactivateRow(std::int32_t row);
  void pressRow(std::int32_t row);
  bool isRowPressing(std::int32_t row) const;
  // name: UTF-8 (null: empty).
  void setHeader(const char* name, const char16_t* title);
  void setRuleName(const char16_t* text);
  void setRuleRowEnabled(bool enabled);
  // -1 shows the "none" text.
  void setHero(std::int32_t charaId);
  void setActivePresetName(const char16_t* text);
  void setInstallPresetName(const char16_t* text);
  void setDressName(const char16_t* text);
  void setCostumeName(const char16_t* text);

  // ---- The picture and the detail parts ----
  // Nothing for the hero and costume shown; otherwise the old picture goes
  // to a DelayDeleteTask (tag "D2aNetworkHeroCustomize::d2aHero_ Deleter")
  // and a new one starts loading.
  void setHeroPicture(std::int32_t heroId, std::int32_t costumeId);
  // The rule list shows the preset's rules from the top; the rule caption
  // its name (outline-font wrapped).
  void showRulePreset(const RoomRuleRecord& rules, const char16_t* name);
  // The install part: the circuit of the inventory's skills in a loadout
  // of the hero, refreshed (slots, connections, chain boosts), and the
  // install caption the preset's name.
  void showCircuit(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t heroId,
                   const char16_t* name);
  // The active skill part: the widget's icons of the record's hero; a slot
  // with a skill shows its icon, class mark and name (passive at once), an
  // empty one is hidden, cleared and not selected; the active skill caption
  // the preset's name.
  void showActiveSkills(const ActiveSkillSetRecord& record);
  // The dress part: the dress widget the dress's charm and install skills
  // (with their levels), the dress caption the name.
  void showDress(const DressInstance& dress, const char16_t* name);
  // The caption of the active skill, install and dress parts (the caption
  // part draws them in the outline font).
  void setActiveSkillCaption(const char16_t* name);
  void setInstallCaption(const char16_t* name);
  void setDressCaption(const char16_t* name);

  // ---- The preset list ----
  // Shown and playing "in".
  void openPresetList();
  // Plays "out"; once that has played the list is hidden.
  void closePresetList();
  void setPresetItems(const FlexibleListRecords& items, std::int32_t cursor, bool reset);
  // Its pad input (the pages call it while the list takes input).
  void updatePresetList();
  bool presetMoved() const;
  bool presetDecided() const;
  std::int32_t presetCursor() const;
  bool isPresetItemPressing(std::int32_t index) const;
  void notifyCurrentPreset(std::int32_t value);
  // A picture exists and is not ready.
  bool isPictureLoading() const;

  std::int32_t loadState() const { return loadState_; }
  bool isShown() const { return shown_; }
  bool updatedOnce() const { return updatedOnce_; }
  D2aHeroStand* picture() const { return picture_; }
  std::int32_t pictureHero() const { return pictureHero_; }
  std::int32_t pictureCostume() const { return pictureCostume_; }
  ovn::D2aTask* layout() const { return d2anime_; }
  ovn::D2aTask* circuitLayout() const { return circuit_; }
  D2aObjMultiSetting* settingMenu() const { return settingMenu_; }
  D2aConfirmDialog* ruleList() const { return ruleList_; }
  D2aObjInstallSkillCircuit* circuitWidget() const { return circuitWidget_; }
  D2aFlexibleListScrollMenu* presetList() const { return presetList_; }
  D2aObjActiveSkillSetList* activeSkillWidget() const { return activeSkills_; }
  const D2aObjSimpleInLoopOut2& mainPart() const { return main_; }
  // The caption of a detail row (0, 2, 3, 4); null for another.
  const D2aObjPageCaption* caption(std::int32_t row) const;

private:
  explicit D2aNetworkHeroCustomize(ovn::TaskBase* parent);
  void buildParts();
  void placePicture();
  void placeCircuit();
  void placeRuleList();
  void clipCircuit();

  std::int32_t loadState_ = 1;
  ovn::D2aTask* d2anime_ = nullptr;
  ovn::D2aTask* circuit_ = nullptr;
  D2aHeroStand* picture_ = nullptr;
  std::int32_t pictureHero_ = -1;
  std::int32_t pictureCostume_ = -1;
  D2aObjSimpleInLoopOut2 main_;
  D2aObjSimpleInLoopOut2 pictureFrame_;
  D2aObjSimpleInLoopOut2 settingColumn_;
  D2aObjMultiSetting* settingMenu_ = nullptr;
  D2aObjPageCaption activeCaption_{nullptr};
  D2aObjSimpleLoop2 activeLoop_;
  D2aObjActiveSkillSetList* activeSkills_ = nullptr;
  D2aObjPageCaption installCaption_{nullptr};
  D2aObjInstallSkillCircuit* circuitWidget_ = nullptr;
  D2aObjPageCaption dressCaption_{nullptr};
  D2aObjMcodeCustom* dressWidget_ = nullptr;
  D2aObjPageCaption ruleCaption_{nullptr};
  D2aConfirmDialog* ruleList_ = nullptr;
  D2aFlexibleListScrollMenu* presetList_ = nullptr;
  bool shown_ = false;
  bool updatedOnce_ = false;
  bool presetListClosing_ = false;
};

}  // namespace vask
