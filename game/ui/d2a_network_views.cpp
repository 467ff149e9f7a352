/*
 * Shows the stage introduction before a network match: both teams, the stage name, the rule, tips
 * and a map on one layout. query() must be polled until it returns true; it binds the panels when
 * the layout is loaded, then waits for the team part and the map. open() remembers the minimap
 * position, fills in the teams and starts the animations. startClose() plays them out, and close()
 * hides the view and puts the minimap back. All panels point into layout_, so they are released
 * before it.
 */
#include "game/ui/d2a_network_views.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/ui/d2a_obj_multi_room.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/network_view_services.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr std::uint32_t kTeams = ovn::crc32Constant("multi_g_room_intro_stage_00");
constexpr std::uint32_t kRulePanel = ovn::crc32Constant("multi_p_intro_stage_rule_00");
constexpr std::uint32_t kStagePanel = ovn::crc32Constant("multi_p_intro_stage_name_00");
constexpr std::uint32_t kTipsPanel = ovn::crc32Constant("multi_p_intro_stage_tips_00");
constexpr std::uint32_t kNetworkViewsHeader = ovn::crc32Constant("t_bg_header_00");
constexpr std::uint32_t kMapKey = ovn::crc32Constant("n_pos_intro_stage_map");
constexpr std::uint32_t kMapAttach = ovn::crc32Constant("n_attach_map");

// The text ids of one rule: one for the rule panel and one for the tips panel.
struct RuleRow {
  std::uint32_t rule;
  std::uint32_t tips;
};
// Indexed by rule id, so the order of the rows matters. Rules 1 and 2 share a rule text, as do 3
// and 4. Raising kRules without adding rows would still compile and leave zero ids in the new
// ones.
constexpr RuleRow kRuleTable[D2aNetworkStageIntroduction::kRules] = {
    {ovn::crc32Constant("SYS_MENU_6-6-1_preview_mes_4_1"), ovn::crc32Constant("SYS_MENU_7-2_preview_title_3")},
    {ovn::crc32Constant("SYS_MENU_6-6-1_preview_mes_4_2"), ovn::crc32Constant("")},
    {ovn::crc32Constant("SYS_MENU_6-6-1_preview_mes_4_2"), ovn::crc32Constant("")},
    {ovn::crc32Constant("SYS_MENU_6-6-1_preview_mes_4_3"), ovn::crc32Constant("")},
    {ovn::crc32Constant("SYS_MENU_6-6-1_preview_mes_4_3"), ovn::crc32Constant("")},
};

// The frame-0 position of an object's x and y keys; false without it.
bool keyPosition(D2aTask* layout, std::uint32_t id, float out[2]) {
  // A null layout and an unknown object are treated alike; in both cases out is left unwritten, so
  // callers must check the result before reading it.
  const ovn::D2aVarPos* pos = layout ? layout->findObjectVarPos(id) : nullptr;
  if (!pos) return false;
  out[0] = pos->channels[0].evaluate(0.0f);
  out[1] = pos->channels[1].evaluate(0.0f);
  return true;
}

}  // namespace

// The outputs are written only when the id is in range. For example, id 2 yields the same rule
// text as id 1, while -1 returns false and changes nothing.
bool D2aNetworkStageIntroduction::ruleTexts(std::int32_t ruleId, std::uint32_t& ruleText, std::uint32_t& tipsText) {
  if (ruleId < 0 || ruleId >= kRules) return false;
  ruleText = kRuleTable[ruleId].rule;
  tipsText = kRuleTable[ruleId].tips;
  return true;
}

D2aNetworkStageIntroduction* D2aNetworkStageIntroduction::createInstance(ovn::TaskBase* parent, std::uint32_t stageId,
                                                                         std::uint32_t stageNameTextId,
                                                                         std::int32_t ruleId) {
  // The view is a task that lives under its parent, so without one nothing is created.
  if (!parent) return nullptr;
  return new ("D2aNetworkStageIntroduction") D2aNetworkStageIntroduction(parent, stageId, stageNameTextId, ruleId);
}

D2aNetworkStageIntroduction::D2aNetworkStageIntroduction(ovn::TaskBase* parent, std::uint32_t stageId,
                                                         std::uint32_t stageNameTextId, std::int32_t ruleId)
    : TaskBase(parent, "D2aNetworkStageIntroduction", 0, 0),
      stageId_(stageId),
      stageNameId_(stageNameTextId),
      ruleId_(ruleId) {
  layout_ = ovn::memory::createTagged<D2aTask>("D2aNetworkStageIntroduction::d2anime_", ovn::memory::getHeap(0),
                                               kLayoutFile, 1);
  // The map is owned by this object and deleted in the destructor. It may be null, which is why
  // each use tests it.
  map_ = network_view::makeStageIntroMap();
}

D2aNetworkStageIntroduction::~D2aNetworkStageIntroduction() {
  delete map_;
  map_ = nullptr;
  // The team part was made on a child of the layout, so it has to go before the layout does, and
  // the panels are unbound for the same reason.
  ovn::memory::destroyTagged(teams_);
  view_ = D2aObjSimpleInLoopOut2();
  rule_ = D2aObjPreviewRule(nullptr, 0);
  stage_ = D2aObjPreviewStage();
  tips_ = D2aObjPreviewTips();
  ovn::memory::destroyTagged(layout_);
}

// Step 0 waits for the layout, step 1 for the teams, and step 2 is ready. The checks follow one
// another without returning, so one call can pass through several steps if nothing needs waiting
// for.
bool D2aNetworkStageIntroduction::query() {
  if (loadStep_ == 0 && layout_ && isD2aTreeLoaded(layout_)) {
    bind();
    loadStep_ = 1;
  }
  if (loadStep_ == 1 && (!teams_ || teams_->isLoaded())) loadStep_ = 2;
  // The map is advanced on each call, even while the layout is still loading, so the two load side
  // by side. A true result means it needs more calls.
  if (map_ && map_->loadStep(0.0f)) return false;
  return loadStep_ == 2;
}

// Called once, from query(), when layout_ exists and its tree is loaded. A missing teams object
// leaves teams_ null, and query() then doesn't wait for it.
void D2aNetworkStageIntroduction::bind() {
  if (D2aTask* teams = layout_->findChildByHash(kTeams, 0)) {
    teams_ = ovn::memory::createTagged<D2aObjMultiBothTeams>("D2aNetworkStageIntroduction::d2aObjTeams_",
                                                             ovn::memory::getHeap(0), teams, true);
  }
  view_ = D2aObjSimpleInLoopOut2(layout_);
  rule_ = D2aObjPreviewRule(layout_->findChildByHash(kRulePanel, 0), D2aObjPreviewRule::kRule);
  stage_ = D2aObjPreviewStage(layout_->findChildByHash(kStagePanel, 0));
  tips_ = D2aObjPreviewTips(layout_->findChildByHash(kTipsPanel, 0));
  layout_->setObjectPosByHash(kNetworkViewsHeader, kHeaderDepth, 4, 0);
  // The third argument depends on the kind of match: -1 for a quick match, otherwise 1.
  if (const NetTask* net = NetTask::getInstance()) network_view::helpCaption(5, 5, net->quickMatch() ? -1 : 1, -1);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  ovn::SimpleStringWide text;
  texts->getString(stageNameId_, text, false);
  stage_.setStageText(text.c_str());
  std::uint32_t ruleText = 0;
  std::uint32_t tipsText = 0;
  // With an unknown rule id the stage name is already set, and the rule and tips panels keep the
  // texts they have.
  if (!ruleTexts(ruleId_, ruleText, tipsText)) return;
  // Emptied before each reuse so that the previous panel's text can't carry over into the next
  // one.
  text = ovn::SimpleStringWide();
  texts->getString(ruleText, text, false);
  rule_.setRuleText(text.c_str());
  text = ovn::SimpleStringWide();
  texts->getRawString(tipsText, text);
  tips_.setTips(text.c_str());
}

void D2aNetworkStageIntroduction::execute(float dt) {
  // While hidden nothing advances, so the animations stand still between close() and the next
  // open().
  if (!visible_) return;
  if (layout_) layout_->update(dt);
  if (teams_) teams_->update(dt);
  view_.update(dt);
  rule_.update(dt);
  stage_.update(dt);
  tips_.update(dt);
  if (map_) map_->update(dt);
}

void D2aNetworkStageIntroduction::draw(float dt) {
  if (!visible_) return;
  // The layout is drawn first, so the team icons and the map come out on top of it. Step 1 is the
  // earliest at which the panels are bound.
  if (layout_ && loadStep_ >= 1) layout_->draw();
  if (teams_) teams_->drawIcons();
  if (map_) map_->draw(dt);
}

void D2aNetworkStageIntroduction::open() {
  visible_ = 1;
  // Remembers whether the position could be read, as close() may only restore one that was really
  // saved.
  minimapSaved_ = network_view::minimapPosition(savedMinimap_);
  mapPosition_[0] = mapPosition_[1] = 0.0f;
  float key[2];
  float attach[2];
  // The map's place is the sum of two keys: (100, 50) with an attachment at (20, -10) gives (120,
  // 40). If either object is missing, the map goes to (0, 0).
  if (keyPosition(layout_, kMapKey, key) && keyPosition(layout_, kMapAttach, attach)) {
    mapPosition_[0] = key[0] + attach[0];
    mapPosition_[1] = key[1] + attach[1];
  }
  if (map_) {
    map_->place(mapPosition_);
    map_->setShown(true);
  }
  // The teams are filled in before "in" starts, so the entrance already shows the current members.
  refreshTeams();
  if (teams_) teams_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  view_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  rule_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  stage_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  tips_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  network_view::showHelpCaption(true);
}

// visible_ stays set, so the "out" animations are still updated and drawn; close() has to follow
// to take the view off the screen.
void D2aNetworkStageIntroduction::startClose() {
  if (teams_) teams_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  view_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  rule_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  stage_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  tips_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

void D2aNetworkStageIntroduction::close() {
  visible_ = 0;
  if (minimapSaved_) network_view::setMinimapPosition(savedMinimap_);
  if (map_) map_->setShown(false);
  network_view::showHelpCaption(false);
}

// Copies the member records into the team part. It does nothing unless the team part, the session
// manager, the network task and the text database all exist. Indices without a record are skipped,
// and whatever their position showed before stays.
void D2aNetworkStageIntroduction::refreshTeams() {
  const NetMatching* match = NetMatching::getInstance();
  if (!teams_ || !match || !NetTask::getInstance() || !ovn::TextDatabaseSystem::instance()) return;
  const std::int32_t own = match->slotOfSelf();
  for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
    const MemberRecord* r = match->memberRecord(i);
    if (!r) continue;
    // Records are stored by member index but displayed by slot: member 2 sitting in slot 5 appears
    // at position 5, and is marked as the player's own when slotOfSelf() is 5 too.
    const std::int32_t pos = match->slotOfMember(i);
    const std::int32_t kind = NetTask::heroKindAt(r->heroIndex);
    // A negative version marks a computer-controlled entry, which has no title or online id to
    // show.
    if (r->version < 0) {
      teams_->setAi(pos, own, kind, true);
      continue;
    }
    D2aRoomPlayerEntry entry;
    network_view::titleText(r->titleIds[0], r->titleIds[1], entry.title);
    entry.heroKindId = kind;
    entry.own = pos == own;
    entry.isFriend = r->localByte != 0;
    // The id may fill all its bytes without a terminator. The buffer is one byte longer and
    // zeroed, so the copied name always ends in a zero.
    char name[MemberRecord::kOnlineIdSize + 1] = {};
    std::memcpy(name, r->onlineId, MemberRecord::kOnlineIdSize);
    teams_->setPlayer(pos, own, name, entry);
  }
}

}  // namespace vask
