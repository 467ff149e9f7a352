#pragma once
// D2aNetworkStageIntroduction: the online battle's stage introduction, a
// task the network battle scene makes under itself while the battle loads
// and steers by message 71 (steps 0 open, 1 startClose, 2 close). It shows
// the stage's name, the rule with its tips, both teams with their members
// (an empty member record as an AI hero) and the stage's menu map; while it
// is open the battle HUD's minimap sits at the layout's map position and
// goes back where it was on close. The countdown is D2aBattleCountDown
// (d2a_battle_count_down.h).
//
//   layout "multi_l_intro_stage_00.d2b" (tag
//   "D2aNetworkStageIntroduction::d2anime_"), the view animation on its
//   root; the teams D2aObjMultiBothTeams (tag
//   "D2aNetworkStageIntroduction::d2aObjTeams_") on
//   "multi_g_room_intro_stage_00"; the rule panel (rule mode) on
//   "multi_p_intro_stage_rule_00", the stage name on
//   "multi_p_intro_stage_name_00", the tips on "multi_p_intro_stage_tips_00";
//   the header "t_bg_header_00" at depth 5010; the map at the sum of the
//   frame-0 positions of "n_pos_intro_stage_map" and "n_attach_map" ((0, 0)
//   without either).
//
// Rule ids 0 to 4 name the rule text and tips (rule 0 the only one with
// tips); another id leaves both as the layout has them. The menu map, the
// help bar and the HUD minimap are reached through NetworkViewServices;
// without them those parts are left out. The view is ready once its layout,
// its teams' icons and its map have loaded. Member records and slot
// positions come from peers: positions outside the teams are ignored by the
// teams widget, and an online id is read within its field.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_preview_panels.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aObjMultiBothTeams;
class StageIntroMap;

class D2aNetworkStageIntroduction final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "multi_l_intro_stage_00.d2b";
  static constexpr std::int32_t kRules = 5;
  static constexpr float kHeaderDepth = 5010.0f;

  // Null when parent is null; otherwise the view under parent, its layout
  // loading.
  static D2aNetworkStageIntroduction* createInstance(ovn::TaskBase* parent, std::uint32_t stageId,
                                                    std::uint32_t stageNameTextId, std::int32_t ruleId);
  ~D2aNetworkStageIntroduction() override;
  D2aNetworkStageIntroduction(const D2aNetworkStageIntroduction&) = delete;
  D2aNetworkStageIntroduction& operator=(const D2aNetworkStageIntroduction&) = delete;

  // Step 0 the layout (then bound), 1 the teams' icons; every call also
  // advances the map's load: true once the map has loaded at step 2.
  bool query() override;
  // While visible: the layout, teams, view, rule, stage and tips panels and
  // the map.
  void execute(float dt) override;
  // While visible: the layout, the teams' icons, the map.
  void draw(float dt) override;

  // Visible; the HUD minimap's position kept and the map placed and shown
  // there; the teams filled; every part plays "in"; the help bar's caption
  // shown.
  void open();
  // Every part plays "out".
  void startClose();
  // Invisible; the HUD minimap back, the map hidden, the help bar's
  // caption hidden.
  void close();
  // The members' rows again from the session manager's records (nothing
  // without the teams, the session manager, the network task or the text
  // database).
  void refreshTeams();

  // The rule text and tips text ids of a rule id; false outside the table.
  static bool ruleTexts(std::int32_t ruleId, std::uint32_t& ruleText, std::uint32_t& tipsText);

  bool isVisible() const { return visible_ != 0; }
  std::int32_t loadStep() const { return loadStep_; }
  std::uint32_t stageId() const { return stageId_; }
  std::uint32_t stageNameTextId() const { return stageNameId_; }
  std::int32_t ruleId() const { return ruleId_; }
  ovn::D2aTask* layout() const { return layout_; }
  D2aObjMultiBothTeams* teams() const { return teams_; }
  StageIntroMap* map() const { return map_; }
  const D2aObjSimpleInLoopOut2& view() const { return view_; }
  const D2aObjPreviewRule& rulePanel() const { return rule_; }
  const D2aObjPreviewStage& stagePanel() const { return stage_; }
  const D2aObjPreviewTips& tipsPanel() const { return tips_; }
  const float* mapPosition() const { return mapPosition_; }
  const float* savedMinimapPosition() const { return savedMinimap_; }

private:
  D2aNetworkStageIntroduction(ovn::TaskBase* parent, std::uint32_t stageId, std::uint32_t stageNameTextId,
                              std::int32_t ruleId);
  void bind();

  ovn::D2aTask* layout_ = nullptr;
  D2aObjMultiBothTeams* teams_ = nullptr;
  D2aObjSimpleInLoopOut2 view_;
  D2aObjPreviewRule rule_{nullptr, 0};
  D2aObjPreviewStage stage_;
  D2aObjPreviewTips tips_;
  StageIntroMap* map_ = nullptr;
  float savedMinimap_[2] = {0.0f, 0.0f};
  bool minimapSaved_ = false;
  float mapPosition_[2] = {0.0f, 0.0f};
  std::int32_t loadStep_ = 0;
  std::uint32_t stageId_;
  std::uint32_t stageNameId_;
  std::int32_t ruleId_;
  std::uint8_t visible_ = 0;
};

}  // namespace vask
