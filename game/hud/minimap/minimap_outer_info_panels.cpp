/*
 * Picks each outer-info panel's title, lifetime, colours and picture from a message or character
 * id, then ages and draws the panel frame by frame. The message panels look their id up in a
 * constant table when built, when shown and when setMessage replaces it. Their update runs the
 * base class first, then advances shownTimer_, and at its end closes the panel or puts up the
 * character's name. The bases hold no message: they settle the panel type and the drawing, and the
 * gadget base rereads its record every frame to choose its colours.
 */
#include "game/hud/minimap/minimap_outer_info_panels.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kMinimapOuterInfoPanelsEqual = 1.1920929e-7f;
// This id gets the shadow-plant panel type, whose picture is an atlas cell. The texture pool has
// no face icon for it and would answer with the default texture.
constexpr std::int32_t kMinimapOuterInfoPanelsPlantCharaId = 605;
constexpr std::uint32_t kPlantNameKey = ovn::crc32Constant("SYS_PN_char_name_short_1004");
constexpr std::uint32_t kNamePrefixKey = ovn::crc32Constant("SYS_PN_char_name_short_1005");

// One message as written in the tables below. A higher priority wins, a duration of 0 or less
// never times out, and key may be null for a message without a fixed text.
struct MessageRow {
  std::int32_t id;
  std::int32_t priority;
  const char* key;
  float duration;
  std::int32_t group;
};

// Rows are identified by id, not by position: 13 stands before 12, and 17 before 14. Message 0 has
// no key because its title is the character's name, filled in by showNameTitle.
constexpr MessageRow kCharaRows[] = {
    {0, 0, nullptr, 5.0f, 1},
    {1, 0, "SYS_MES_outer_info_master_name", 5.0f, 1},
    {2, 1, "SYS_MES_outer_info_area_attack_start", 5.0f, 3},
    {3, 2, "SYS_MES_outer_info_area_defense_start", 5.0f, 1},
    {4, 2, "SYS_MES_outer_info_friend_march_start", 5.0f, 1},
    {5, 2, "SYS_MES_outer_info_friend_battle_start", 5.0f, 1},
    {6, 6, "SYS_MES_outer_info_friend_march_success", 5.0f, 2},
    {7, 6, "SYS_MES_outer_info_friend_defence_success", 5.0f, 2},
    {8, 4, "SYS_MES_outer_info_area_attacker_pinch_30", -1.0f, 5},
    {9, 4, "SYS_MES_outer_info_area_attacker_pinch_10", -1.0f, 6},
    {10, 4, "SYS_MES_outer_info_area_battle_pinch_30_2", -1.0f, 5},
    {11, 4, "SYS_MES_outer_info_area_attacker_pinch_10", -1.0f, 6},
    {13, 6, "SYS_MES_outer_info_area_enemy_destroy", 5.0f, 1},
    {12, 6, "SYS_MES_outer_info_area_attacker_defeat", 5.0f, 7},
    {17, 6, "SYS_MES_outer_info_temp_withdraw", 6.0f, 7},
    {14, 6, "SYS_MES_outer_info_withdraw", 5.0f, 7},
    {15, 6, "SYS_MES_outer_info__friend_escape", 5.0f, 2},
    {16, 6, "SYS_MES_outer_info_enemy_escape", 5.0f, 3},
    {18, 1, "SYS_MES_outer_info_friend_reinforcement", 5.0f, 1},
    {19, 1, "SYS_MES_outer_info_enemy_reinforcement", 5.0f, 3},
    {20, 1, "SYS_MES_outer_info_boss_appeared", 5.0f, 3},
};

// Ids start again at 0 for each panel kind, so an id means something only together with its panel
// class: 2 is the withdrawal here but the start of an attack in the character table.
constexpr MessageRow kShadowRows[] = {
    {0, 1, "SYS_MES_outer_info_area_attack_start", 5.0f, 3},
    {1, 6, "SYS_MES_outer_info_area_enemy_destroy", 5.0f, 1},
    {2, 6, "SYS_MES_outer_info_withdraw", 5.0f, 1},
    {3, 1, "SYS_MES_outer_info_enemy_reinforcement", 5.0f, 3},
    {4, 1, "SYS_MES_outer_info_generate_shadow", 5.0f, 3},
    {5, 6, "SYS_MES_outer_info_enemy_escape", 5.0f, 3},
};

// Messages 0, 1 and 4 have no time limit; they are the same three that setPersistent tests for.
constexpr MessageRow kAreaRows[] = {
    {0, 4, "SYS_MES_outer_info_area_attacker_pinch_30", -1.0f, 5},
    {1, 4, "SYS_MES_outer_info_area_battle_pinch_10", -1.0f, 6},
    {2, 6, "SYS_MES_outer_info_area_surrender", 8.0f, 7},
    {3, 6, "SYS_MES_outer_info_area_suppression", 8.0f, 2},
    {4, 1, "SYS_MES_outer_info_escort_target", -1.0f, 1},
    {5, 1, "SYS_MES_outer_info_summon_soldier_appeared", 5.0f, 3},
};

// The row count is deduced from the array, so a new row needs no other change here.
template <std::size_t N>
OuterInfoMessageTable makeTable(const MessageRow (&rows)[N]) {
  OuterInfoMessageTable table;
  for (const MessageRow& row : rows) {
    // A null key is stored as text id 0 instead of being passed to the hash.
    table.add({row.id, row.priority, row.key ? ovn::crc32Constant(row.key) : 0u, row.duration, row.group});
  }
  return table;
}

const OuterInfoMessageTable kCharaTable = makeTable(kCharaRows);
const OuterInfoMessageTable kShadowTable = makeTable(kShadowRows);
const OuterInfoMessageTable kAreaTable = makeTable(kAreaRows);

// Gives null while there is no minimap or it has no pool. The texture stays the pool's, so the
// pointer is good only until the pool releases it.
const ovn::Texture* minimapOuterInfoPanelsCharaIconOf(std::int32_t charaId) {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud && hud->getPool() ? hud->getPool()->getCharaIconTexture(charaId) : nullptr;
}

// True once elapsed equals duration within the tolerance. Floats near 5.0 lie about 4.8e-7 apart,
// so for the table's times this is in effect an exact comparison, and it relies on the timer
// stopping at its duration. A duration of 0 or -1 gives false, which is what keeps an untimed
// message up.
bool minimapOuterInfoPanelsCompletes(const ProgressTimer& timer) {
  return timer.duration > 0.0f && std::fabs(timer.duration - timer.elapsed) < kMinimapOuterInfoPanelsEqual;
}

std::uint32_t minimapOuterInfoPanelsPacked(const float c[4]) { return packColorRgba8(c[0], c[1], c[2], c[3]); }

}  // namespace

// The name goes into a buffer of its own because, with a prefix, title must hold the prefix before
// the name is appended. textId is the id of the name alone in both cases. Without the text
// database, title and textId keep the caller's values.
void formatOuterInfoCharaName(std::int32_t key, std::int32_t charaId, bool prefixName, ovn::SimpleStringWide& title,
                              std::uint32_t& textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  const MinimapHud* hud = MinimapHud::getInstance();
  std::uint32_t id = kPlantNameKey;
  // Without a minimap the state cannot be asked for, so the character's own key is used. It is
  // built at run time and hashed to give a text id like the constants above.
  if (!hud || !hud->isKind605State200(key)) {
    char buffer[128];
    ovn::TextDatabaseSystem::formatCharaNameKey(charaId, buffer, sizeof buffer);
    id = ovn::crc32String(buffer);
  }
  ovn::SimpleStringWide name;
  texts->getString(id, name, false);
  textId = id;
  if (!prefixName) {
    title = name;
    return;
  }
  texts->getString(kNamePrefixKey, title, false);
  if (isLanguageUsOrKr()) title.appendCStr(u" ");
  if (!name.empty()) title.appendCStr(name.c_str());
}

// ---- Character panel -------------------------------------------------------------------

const OuterInfoMessageTable& MinimapOuterInfoCharaPanel::table() { return kCharaTable; }

// The icon is looked up once and kept for the panel's life. initialMessage_ stays as given, while
// message_ follows later changes.
MinimapOuterInfoCharaPanel::MinimapOuterInfoCharaPanel(const float anchor[2], const float target[2], std::int32_t key,
                                                       std::int32_t row, std::int32_t message, bool friendly,
                                                       bool autoClose, bool quickOpen, std::int32_t charaId,
                                                       bool prefixName)
    : MinimapOuterInfoPanel(kTypeChara, friendly ? 0 : 1, anchor, target, row, key, autoClose, quickOpen),
      charaIcon_(minimapOuterInfoPanelsCharaIconOf(charaId)),
      friendly_(friendly ? 1 : 0),
      prefixName_(prefixName ? 1 : 0),
      charaId_(charaId),
      initialMessage_(message),
      message_(message) {
  setTitleText(table().textIdOf(message));
  // Has to come after setTitleText, which was given text id 0 for this message; the name is then
  // written over it.
  if (message == 0) showNameTitle();
  restartShownTimer(table().durationOf(message));
  if (message_ == 1) {
    fontIndex_ = 1;
    setBadgeVisible(true);
    badgeUv_ = badgeUv(8);
  }
  // The title parts get scheme 1 after the whole panel is set to 0, so that they end up with their
  // own colours. The loop counts through the part values and includes both ends.
  if (friendly_ && message >= 8 && message <= 11) {
    setColorScheme(0);
    for (std::int32_t part = kPartTitle; part <= kPartTitleOutline; ++part) setPartColorScheme(part, 1);
  }
}

// Bypasses setMessage, which would refuse message 0 (priority 0) while, for example, message 18
// (priority 1) is up. The text is written straight into title_, so the title and frame layout are
// redone here. Without the text database the message still becomes 0 but the old title stays.
void MinimapOuterInfoCharaPanel::showNameTitle() {
  message_ = 0;
  if (!ovn::TextDatabaseSystem::instance()) return;
  formatOuterInfoCharaName(key_, charaId_, prefixName_ != 0, title_, titleTextId_);
  updateTitleLayout();
  layoutFrameQuads();
}

// The timer has been running since construction, because update counts in every state except
// closing. Restarting it gives the message its full time from the moment the panel is shown.
void MinimapOuterInfoCharaPanel::enterShown() {
  MinimapOuterInfoPanel::enterShown();
  restartShownTimer(table().durationOf(message_));
}

// updateShown is empty in this class, so the time is counted here, after the base class has had
// its turn and may have begun closing.
void MinimapOuterInfoCharaPanel::update(float dt) {
  MinimapOuterInfoPanel::update(dt);
  if (!(shownTimer_.duration > 0.0f) || isClosing()) return;
  shownTimer_.update(dt);
  if (!minimapOuterInfoPanelsCompletes(shownTimer_)) return;
  // Message 20 runs out after 5 s, turns into message 0 and gets another 5 s. Message 0 then takes
  // this branch and closes the panel, unless a new message has replaced it meanwhile.
  if (message_ < 18 || message_ > 20) {
    close();
    return;
  }
  message_ = 0;
  restartShownTimer(table().durationOf(0));
  showNameTitle();
  layoutFrameQuads();
}

// Equal priority replaces: 12 can follow 13, both at 6, but 18 at priority 1 is dropped while 8 at
// priority 4 is up. A dropped message is not queued.
void MinimapOuterInfoCharaPanel::setMessage(std::int32_t message) {
  if (table().priorityOf(message) < table().priorityOf(message_)) return;
  message_ = message;
  takeMessage(table().textIdOf(message), table().durationOf(message));
}

void MinimapOuterInfoCharaPanel::draw(float) {
  if (isDrawSkipped()) return;
  drawBase();
  drawBatch(30);
  drawCellTexture(cellPosition_, charaIcon_);
}

// ---- Shadow-hero panel -----------------------------------------------------------------

const OuterInfoMessageTable& MinimapOuterInfoShadowPanel::table() { return kShadowTable; }

MinimapOuterInfoShadowPanel::MinimapOuterInfoShadowPanel(const float anchor[2], const float target[2], std::int32_t key,
                                                         std::int32_t row, std::int32_t message, bool autoClose,
                                                         bool quickOpen, std::int32_t charaId)
    : MinimapOuterInfoPanel(charaId == kMinimapOuterInfoPanelsPlantCharaId ? kTypeShadowPlant : kTypeShadow, 1, anchor,
                            target, row, key, autoClose, quickOpen),
      charaId_(charaId),
      message_(message) {
  restartShownTimer(table().durationOf(message));
  setTitleText(table().textIdOf(message));
  // The plant type leaves charaIcon_ null, which is why draw must branch on the same type_.
  if (type_ == kTypeShadow) charaIcon_ = minimapOuterInfoPanelsCharaIconOf(charaId);
}

void MinimapOuterInfoShadowPanel::enterShown() {
  MinimapOuterInfoPanel::enterShown();
  restartShownTimer(table().durationOf(message_));
}

// Time counts only in the shown and flash-again states, so opening and closing use none of it.
void MinimapOuterInfoShadowPanel::update(float dt) {
  MinimapOuterInfoPanel::update(dt);
  if ((state_ != kStateShown && state_ != kStateFlashAgain) || !(shownTimer_.duration > 0.0f)) return;
  shownTimer_.update(dt);
  if (minimapOuterInfoPanelsCompletes(shownTimer_)) close();
}

// Message 4 can replace message 0, both at priority 1, but not message 1 at priority 6.
void MinimapOuterInfoShadowPanel::setMessage(std::int32_t message) {
  if (table().priorityOf(message) < table().priorityOf(message_)) return;
  message_ = message;
  takeMessage(table().textIdOf(message), table().durationOf(message));
}

void MinimapOuterInfoShadowPanel::draw(float) {
  if (isDrawSkipped()) return;
  drawBase();
  drawBatch(isMarkerHidden() ? 30 : 36);
  if (type_ == kTypeShadowPlant) {
    drawCellFromAtlas(cellPosition_, 0);
  } else {
    drawCellTexture(cellPosition_, charaIcon_);
  }
}

// ---- Area panel ------------------------------------------------------------------------

const OuterInfoMessageTable& MinimapOuterInfoAreaPanel::table() { return kAreaTable; }

MinimapOuterInfoAreaPanel::MinimapOuterInfoAreaPanel(const float anchor[2], const float target[2],
                                                     std::int32_t key, std::int32_t row, std::int32_t message,
                                                     bool autoClose, bool persistent, bool quickOpen)
    : MinimapOuterInfoPanel(kTypeArea, message == 1 || message == 2 ? 1 : 2, anchor, target, row, key, autoClose,
                            quickOpen),
      message_(message),
      persistent_(persistent ? 1 : 0) {
  restartShownTimer(table().durationOf(message));
  setTitleText(table().textIdOf(message));
  // These two messages go without the cell picture coordinates and use the warning colours: scheme
  // 0 overall, then scheme 1 on the title parts, in that order.
  if (message == 0 || message == 1) {
    frameMode_ = 0;
    cellUv_ = {0.0f, 0.0f, 0.0f, 0.0f};
    setColorScheme(0);
    for (std::int32_t part = kPartTitle; part <= kPartTitleOutline; ++part) setPartColorScheme(part, 1);
    if (persistent_) shownTimer_.duration = -1.0f;
  }
}

// Clearing the flag restores only the table's duration. The elapsed time stands, since update does
// not advance it while the duration is negative; message 3 thus resumes towards its 8 s.
void MinimapOuterInfoAreaPanel::setPersistent(bool persistent) {
  persistent_ = persistent ? 1 : 0;
  if (persistent && (message_ == 0 || message_ == 1 || message_ == 4)) shownTimer_.duration = -1.0f;
  if (!persistent) shownTimer_.duration = table().durationOf(message_);
}

// This puts the table's duration back even on a persistent panel; update then sets it to -1 again.
void MinimapOuterInfoAreaPanel::enterShown() {
  MinimapOuterInfoPanel::enterShown();
  restartShownTimer(table().durationOf(message_));
}

void MinimapOuterInfoAreaPanel::update(float dt) {
  MinimapOuterInfoPanel::update(dt);
  // Must stand before the timer test. Message 2 regains its 8 s in enterShown or setMessage, and
  // without this line a persistent panel would count them down and close.
  if (isPersistent()) shownTimer_.duration = -1.0f;
  if ((state_ != kStateShown && state_ != kStateFlashAgain) || !(shownTimer_.duration > 0.0f)) return;
  shownTimer_.update(dt);
  if (minimapOuterInfoPanelsCompletes(shownTimer_)) close();
}

// The comparison needs the old message_, so it comes before the assignment. The colours are set
// after takeMessage, as in the constructor.
void MinimapOuterInfoAreaPanel::setMessage(std::int32_t message) {
  if (table().priorityOf(message) < table().priorityOf(message_)) return;
  message_ = message;
  takeMessage(table().textIdOf(message), table().durationOf(message));
  if (message == 0 || message == 1) {
    setColorScheme(0);
    for (std::int32_t part = kPartTitle; part <= kPartTitleOutline; ++part) setPartColorScheme(part, 1);
    if (isPersistent()) shownTimer_.duration = -1.0f;
  }
}

void MinimapOuterInfoAreaPanel::draw(float) {
  if (isDrawSkipped()) return;
  drawBase();
  drawBatch(isMarkerHidden() ? 30 : 36);
  drawCellFromAtlas(cellPosition_, 0);
}

// ---- Bases -----------------------------------------------------------------------------

MinimapOuterInfoCharaBase::MinimapOuterInfoCharaBase(const float anchor[2], const float target[2], std::int32_t row,
                                                     std::int32_t key, bool pictureFlag, bool autoClose, bool quickOpen,
                                                     std::int32_t charaId)
    : MinimapOuterInfoPanel(charaId == kMinimapOuterInfoPanelsPlantCharaId ? kTypeShadowPlant
                            : isShadowHeroId(charaId)                      ? kTypeShadow
                                                                           : kTypeChara,
                            0, anchor, target, row, key, autoClose, quickOpen),
      pictureFlag_(pictureFlag ? 1 : 0),
      charaId_(charaId) {}

// charaIcon_ starts null and this class does not fill it; it is protected so that a derived class
// can.
void MinimapOuterInfoCharaBase::draw(float) {
  if (isDrawSkipped()) return;
  drawBase();
  drawBatch(30);
  if (type_ == kTypeShadowPlant) {
    drawCellFromAtlas(cellPosition_, 0);
  } else {
    drawCellTexture(cellPosition_, charaIcon_);
  }
}

// Row comes before key here, as in the other bases, while the message panels take key first. Both
// are std::int32_t, so swapped arguments would compile.
MinimapOuterInfoAreaBase::MinimapOuterInfoAreaBase(const float anchor[2], const float target[2], std::int32_t row,
                                                   std::int32_t key, bool autoClose, bool quickOpen)
    : MinimapOuterInfoPanel(kTypeArea, 2, anchor, target, row, key, autoClose, quickOpen) {}

void MinimapOuterInfoAreaBase::updateShown(float dt) {
  shownTimer_.update(dt);
  // Hiding the frame instead of closing lets draw go on showing the marker at target_ when the
  // draw mode is not 0.
  if (autoClose_ && minimapOuterInfoPanelsCompletes(shownTimer_)) frameHidden_ = 1;
}

// In mode 0 a hidden frame means nothing is drawn. In other modes, including the default 1, an
// enabled panel draws its frame and marker, and a panel with a hidden frame draws the marker
// alone, even if it is disabled.
void MinimapOuterInfoAreaBase::draw(float) {
  if (!isEitherVisible()) return;
  if (drawMode_ == 0) {
    if (!enabled_ || frameHidden_) return;
    drawBase();
    drawBatch(isMarkerHidden() ? 30 : 36);
    drawCellFromAtlas(cellPosition_, 1);
    return;
  }
  if (!enabled_ && !frameHidden_) return;
  if (!frameHidden_) {
    drawBase();
    drawBatch(18);
  }
  if (!isMarkerHidden()) drawCellFromAtlas(target_, 1);
}

MinimapOuterInfoGadgetBase::MinimapOuterInfoGadgetBase(const float anchor[2], const float target[2],
                                                       std::int32_t row, std::int32_t key, bool autoClose,
                                                       bool quickOpen)
    : MinimapOuterInfoPanel(kTypeGadget, 5, anchor, target, row, key, autoClose, quickOpen) {}

// Each link may be missing, so the result must be tested on every call and not kept beyond the
// frame.
const GadgetStateRecord* MinimapOuterInfoGadgetBase::gadgetInfo() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  const IconGadgetBase* icon = hud ? hud->findGadgetIconByHandle(key_) : nullptr;
  return icon ? icon->getEntry() : nullptr;
}

std::uint32_t MinimapOuterInfoGadgetBase::getOwnerColor() const {
  float c[4];
  hudUtility::getColorById(c, 0);
  return minimapOuterInfoPanelsPacked(c);
}

std::uint32_t MinimapOuterInfoGadgetBase::getOwnerDarkColor() const {
  float c[4];
  hudUtility::getDarkColorById(c, 0);
  return minimapOuterInfoPanelsPacked(c);
}

// Goes through the virtual getOwnerColor, so a class that overrides only that one changes the
// accent as well.
std::uint32_t MinimapOuterInfoGadgetBase::getOwnerAccentColor() const { return getOwnerColor(); }

void MinimapOuterInfoGadgetBase::update(float dt) {
  MinimapOuterInfoPanel::update(dt);
  if (isClosing()) return;
  // The record goes with its gadget (or the minimap): the panel then has
  // nothing left to tell.
  if (MinimapHud::getInstance() && !gadgetInfo()) {
    // Reached only while a minimap exists. Without one the record cannot be found either, but the
    // panel stays open and keeps its colours.
    close();
    return;
  }
  updateOwnerColors();
  updateTitle();
}

void MinimapOuterInfoGadgetBase::updateOwnerColors() {
  const GadgetStateRecord* info = gadgetInfo();
  if (!info) return;
  // Team -1 means no owner and needs no player. Otherwise the teams are compared: a gadget of team
  // 2 gets scheme 0 if the player is in team 2, and scheme 1 if not.
  if (info->team == -1) {
    setColorScheme(5);
  } else {
    const GameTask* game = GameTask::getInstance();
    const PlayerActor* player = game ? game->getPlayer() : nullptr;
    if (!player) return;
    setColorScheme(player->getPlayerTeam() == info->team ? 0 : 1);
  }
  // The quads are rebuilt after the scheme is chosen. The early returns above skip this and leave
  // colours and quads as they were.
  buildAccentQuads();
  buildFrameQuads();
}

void MinimapOuterInfoGadgetBase::draw(float) {
  if (isDrawSkipped()) return;
  drawBase();
  drawBatch(isMarkerHidden() ? 36 : showPicture_ ? 30 : 18);
  if (showPicture_) drawCellFromAtlas(cellPosition_, 1);
}

}  // namespace vask
