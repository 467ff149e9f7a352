/*
 * Builds the concrete outer-info panels by filling the fields of their base classes from small
 * constant tables: title text id, frame mode, colour scheme and atlas cell. A constructor lets the
 * base run first and then overwrites its defaults, and the order of those calls matters: the
 * scheme of the whole panel comes before that of single parts, and the font before the title
 * measured with it. Later the base drives the panel's life. The name, alert and magic base kinds
 * override update, draw or the colour and title hooks to change what is shown while the panel is
 * open.
 */
#include "game/hud/minimap/minimap_outer_info_kinds.h"

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/step_echo.h"

namespace vask {

namespace {

constexpr std::int32_t kPlantCharaId = 605;

// Being constexpr, the hash can be taken while compiling, so the table holds plain ids and a
// lookup does no string work.
constexpr OuterInfoTitleEntry title(std::int32_t kind, const char* key) { return {kind, ovn::crc32Constant(key)}; }

// Row n - 1 describes kind n. titleKind is looked up in outerInfoTitleTable and need not be the
// kind itself: the row of kind 12 names 11, which has the same key.
struct AreaKindRow {
  std::int32_t titleKind;
  std::int32_t frameMode;
  std::int32_t scheme;
  // When true, the three accent parts go to scheme 2 while the other parts keep the row's scheme.
  bool yellowAccents;
  std::int32_t cellBadge;  // -1: no cell picture
};

// Kinds 1 to 14.
constexpr AreaKindRow kAreaKinds[14] = {
    {1, 1, 3, false, 4},  {2, 1, 3, false, 4},  {3, 1, 5, false, 0},  {4, 2, 1, false, 0},  {5, 2, 1, false, 0},
    {6, 2, 3, false, 0},  {7, 2, 1, false, 0},  {8, 1, 1, true, 4},   {9, 0, 0, false, -1}, {10, 2, 1, false, 0},
    {11, 2, 1, true, 0},  {11, 2, 3, false, 0}, {13, 2, 0, false, 0}, {14, 1, 1, false, 4},
};

// Colour scheme of the character kinds 15 to 33 (27 sets its own).
constexpr std::int32_t kCharaSchemes[19] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 4};

struct ClassRow {
  const char* key;
  MinimapOuterInfoPanel::Rect cell;
};

// Indexed by class number, two classes to a column of the atlas: class n starts at u = (n / 2) x
// 0.25 and v = 0.5 + (n % 2) x 0.125, so class 5 starts at (0.5, 0.625).
constexpr ClassRow kClasses[8] = {
    {"SYS_MES_outer_info_magic_base_saber", {0.0f, 0.5f, 0.25f, 0.625f}},
    {"SYS_MES_outer_info_magic_base_caster", {0.0f, 0.625f, 0.25f, 0.75f}},
    {"SYS_MES_outer_info_magic_base_archer", {0.25f, 0.5f, 0.5f, 0.625f}},
    {"SYS_MES_outer_info_magic_base_assasin", {0.25f, 0.625f, 0.5f, 0.75f}},
    {"SYS_MES_outer_info_magic_base_lancer", {0.5f, 0.5f, 0.75f, 0.625f}},
    {"SYS_MES_outer_info_magic_base_berserker", {0.5f, 0.625f, 0.75f, 0.75f}},
    {"SYS_MES_outer_info_magic_base_rider", {0.75f, 0.5f, 1.0f, 0.625f}},
    {"SYS_MES_outer_info_magic_base_ruler", {0.75f, 0.625f, 1.0f, 0.75f}},
};
constexpr const char* kPlainMagicBaseKey = "SYS_MES_outer_magic_base";
constexpr const char* kActiveMagicBaseKey = "SYS_MES_outer_info_magic_base_active";

// Gives null while there is no hud or no pool. The constructors below ask once, when the panel is
// made.
const ovn::Texture* charaIconOf(std::int32_t charaId) {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud && hud->getPool() ? hud->getPool()->getCharaIconTexture(charaId) : nullptr;
}

}  // namespace

// The entries are not in kind order, so they must be searched by kind and not indexed. Kinds 25,
// 27 and 34 have no entry: 25 borrows the text of 3, 27 formats a name and 34 hashes its class key
// itself.
const OuterInfoTitleEntry outerInfoTitleTable[32] = {
    title(1, "SYS_MES_outer_info_withdraw_point"),     title(2, "SYS_MES_outer_info_target_point"),
    title(4, "SYS_MES_outer_info_magic_base"),         title(3, "SYS_MES_outer_info_kiyura_sunlight"),
    title(5, "SYS_MES_outer_info_bloody_temple"),      title(6, "SYS_MES_outer_info_ambush_option"),
    title(7, "SYS_MES_outer_info_cannon_sector"),      title(8, "SYS_MES_outer_info_enemy_escape_point"),
    title(9, "SYS_MES_outer_info_escort_sector"),      title(10, "SYS_MES_outer_info_concert_hall"),
    title(11, "SYS_MES_outer_info_enemy_exit_point"),  title(12, "SYS_MES_outer_info_enemy_exit_point"),
    title(13, "SYS_MES_outer_info_cannon_sector"),     title(14, "SYS_MES_outer_info_target_point"),
    title(33, "SYS_MES_outer_info_ultimate_aleart"),   title(15, "SYS_MES_outer_info_summon_soldier"),
    title(16, "SYS_MES_outer_info_messanger"),         title(17, "SYS_MES_outer_info_master_name"),
    title(18, "SYS_MES_outer_info_marksman"),          title(19, "SYS_MES_outer_info_boss"),
    title(20, "SYS_MES_outer_info_magic_buff"),        title(21, "SYS_MES_outer_info_bloody_buff"),
    title(22, "SYS_MES_outer_info_stealth"),           title(23, "SYS_MES_outer_info_mimic"),
    title(24, "SYS_MES_outer_info_attention_chara"),   title(26, "SYS_MES_outer_info_escort_target"),
    title(28, "SYS_MES_outer_info_agent"),             title(29, "SYS_MES_outer_info_ambushmen"),
    title(30, "SYS_MES_outer_info_weakening"),         title(31, "SYS_MES_outer_info_key"),
    title(32, "SYS_MES_outer_info_engineer"),          title(35, "SYS_MES_outer_info_portal"),
};

std::uint32_t outerInfoTitleId(std::int32_t kind) {
  for (const OuterInfoTitleEntry& entry : outerInfoTitleTable) {
    if (entry.kind == kind) return entry.textId;
  }
  return 0;
}

// ---- Area kinds ------------------------------------------------------------------------

std::int32_t MinimapOuterInfoAreaKind::kindOfRequest(std::int32_t request) {
  // Requests 3 and 4 trade numbers, and both tests must come before the range check, which would
  // hand them back unchanged.
  if (request == 3) return 4;
  if (request == 4) return 3;
  return request >= 1 && request <= 14 ? request : 0;
}

MinimapOuterInfoAreaKind::MinimapOuterInfoAreaKind(std::int32_t kind, const float anchor[2], const float target[2],
                                                   std::int32_t row, std::int32_t key, bool autoClose)
    : MinimapOuterInfoAreaBase(anchor, target, row, key, autoClose, false) {
  kind_ = kind;
  // A kind outside 1..14 takes the look of kind 1, though kind_ keeps the number given. Kind 12
  // reads index 11: title of 11, frame mode 2, scheme 3.
  const AreaKindRow& r = kAreaKinds[kind >= 1 && kind <= 14 ? kind - 1 : 0];
  setTitleText(outerInfoTitleId(r.titleKind));
  setFrameMode(r.frameMode);
  setColorScheme(r.scheme);
  // Must follow setColorScheme, which writes the scheme of every part and would undo these three.
  if (r.yellowAccents) {
    setPartColorScheme(kPartAccentLayer0, 2);
    setPartColorScheme(kPartAccentLayer1, 2);
    setPartColorScheme(kPartAccent, 2);
  }
  cellUv_ = r.cellBadge < 0 ? Rect{0.0f, 0.0f, 0.0f, 0.0f} : badgeUv(r.cellBadge);
}

// ---- Character kinds -------------------------------------------------------------------

MinimapOuterInfoCharaKind::MinimapOuterInfoCharaKind(std::int32_t kind, const float anchor[2],
                                                     const float target[2], std::int32_t row, std::int32_t key,
                                                     bool pictureFlag, bool autoClose, std::int32_t charaId)
    : MinimapOuterInfoCharaBase(anchor, target, row, key, pictureFlag, autoClose, false, charaId) {
  kind_ = kind;
  charaIcon_ = charaIconOf(charaId);
  // Set before the title, because setTitleText measures the text with fontIndex_ to size the title
  // box.
  if (kind == 17) fontIndex_ = 1;
  // Kind 25 shows the sunlight text of kind 3.
  setTitleText(outerInfoTitleId(kind == 25 ? 3 : kind));
  setFrameMode(1);
  // The table starts at kind 15: kind 26 reads index 11 and gets scheme 0. A kind outside the
  // table gets scheme 1.
  setColorScheme(kind >= 15 && kind <= 33 ? kCharaSchemes[kind - 15] : 1);
}

MinimapOuterInfoCharaNameKind::MinimapOuterInfoCharaNameKind(const float anchor[2], const float target[2],
                                                             std::int32_t row, std::int32_t key, bool pictureFlag,
                                                             bool autoClose, std::int32_t charaId, bool prefixName)
    : MinimapOuterInfoCharaBase(anchor, target, row, key, pictureFlag, autoClose, false, charaId) {
  kind_ = 27;
  charaIcon_ = charaIconOf(charaId);
  // The name goes straight into title_ without setTitleText, so the layout has to be run by hand
  // afterwards or the box would keep the width of the earlier title.
  formatOuterInfoCharaName(key, charaId, prefixName, title_, titleTextId_);
  updateTitleLayout();
  setFrameMode(charaId == kPlantCharaId ? 2 : 1);
  setColorScheme(pictureFlag_ ? 0 : 1);
}

void MinimapOuterInfoCharaNameKind::update(float dt) {
  // Chosen before the base update so that quads rebuilt in that update already carry the colour
  // for the current pictureFlag_.
  setColorScheme(pictureFlag_ ? 0 : 1);
  MinimapOuterInfoCharaBase::update(dt);
}

MinimapOuterInfoUltimateAlertKind::MinimapOuterInfoUltimateAlertKind(const float anchor[2], const float target[2],
                                                                     std::int32_t row, std::int32_t key,
                                                                     std::int32_t charaId)
    : MinimapOuterInfoCharaBase(anchor, target, row, key, false, false, false, charaId) {
  kind_ = 33;
  charaIcon_ = charaIconOf(charaId);
  setTitleText(outerInfoTitleId(33));
  setFrameMode(2);
  setColorScheme(4);
  cellUv_ = badgeUv(2);
}

void MinimapOuterInfoUltimateAlertKind::draw(float) {
  if (isDrawSkipped()) return;
  drawBase();
  // The first 30 vertices are the three frame quads and the two accent quads. The marker quad
  // starts at vertex 30 and is left out this way.
  drawBatch(30);
  drawCellFromAtlas(cellPosition_, 1);
}

// ---- Gadget kinds ----------------------------------------------------------------------

MinimapOuterInfoPanel::Rect MinimapOuterInfoMagicBaseKind::classCellUv(std::int32_t classNumber) {
  return classNumber >= 0 && classNumber < 8 ? kClasses[classNumber].cell : Rect{0.0f, 0.0f, 0.0f, 0.0f};
}

MinimapOuterInfoMagicBaseKind::MinimapOuterInfoMagicBaseKind(const float anchor[2], const float target[2],
                                                             std::int32_t row, std::int32_t key,
                                                             std::int32_t ownerSide, bool playerSide,
                                                             std::int32_t classNumber)
    : MinimapOuterInfoGadgetBase(anchor, target, row, key, false, false),
      ownerSide_(ownerSide),
      playerSide_(playerSide ? 1 : 0),
      classNumber_(classNumber) {
  kind_ = 34;
  // Kind 34 has no row in the title table, so the key is hashed here at run time. A class outside
  // 0..7 gets the plain key, and classCellUv gives it an empty cell.
  const bool known = classNumber >= 0 && classNumber < 8;
  setTitleText(ovn::crc32String(known ? kClasses[classNumber].key : kPlainMagicBaseKey));
  setFrameMode(2);
  setColorScheme(5);
  whiteAccent_ = 1;
  cellUv_ = badgeUv(0);
  cellUv_ = classCellUv(classNumber);
}

void MinimapOuterInfoMagicBaseKind::updateOwnerColors() {
  // The base colours every frame afresh; green is new only when the frame
  // before was not green.
  const bool wasGreen = getScheme(0) == 3;
  MinimapOuterInfoGadgetBase::updateOwnerColors();
  const GadgetStateRecord* info = gadgetInfo();
  if (!info) return;
  // These states end the panel before any colour work. It is only marked finished here; taking it
  // off the list is left to the update of the minimap.
  if (info->state == 0 || info->state == 2 || info->state == 3 || info->state == 4) {
    setFinished(true);
    return;
  }
  cellUv_ = classCellUv(classNumber_);
  // A base held by a team drops picture and badge and never reaches the green branch, even at
  // progress 100. Without the early return the last line would switch the picture on again.
  if (info->team != -1) {
    showPicture_ = 0;
    setBadgeVisible(false);
    return;
  }
  if (info->progress == 100) {
    if (!wasGreen) echoStep("minimap: magic base panel green for class %d", static_cast<int>(classNumber_));
    // The vertices hold packed colours, so the new scheme shows only once the accent and frame
    // quads are built again. Repeating setBadgeVisible each frame costs nothing, since it returns
    // when the badge is already shown.
    setColorScheme(3);
    buildAccentQuads();
    buildFrameQuads();
    setBadgeVisible(true);
  }
  showPicture_ = 1;
}

void MinimapOuterInfoMagicBaseKind::updateTitle() {
  const GadgetStateRecord* info = gadgetInfo();
  // With team -1 the class title from the constructor stays. Only a held base goes on to the
  // active title.
  if (!ovn::TextDatabaseSystem::instance() || !info || info->team == -1) return;
  setTitleText(ovn::crc32String(kActiveMagicBaseKey));
  // The new text changes the width of the title box, so the frame corners must move with it. Their
  // colours and texture coordinates stay as they are.
  layoutFrameQuads();
}

MinimapOuterInfoPortalKind::MinimapOuterInfoPortalKind(const float anchor[2], const float target[2],
                                                       std::int32_t row, std::int32_t key)
    : MinimapOuterInfoGadgetBase(anchor, target, row, key, false, false) {
  kind_ = 35;
  setTitleText(outerInfoTitleId(35));
  setFrameMode(2);
  // Both refresh hooks are empty for this kind, so neither of them recolours or retitles what is
  // set here.
  setColorScheme(3);
  cellUv_ = badgeUv(9);
}

}  // namespace vask
