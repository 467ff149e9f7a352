/*
 * Turns the live state of the HUD minimap and the pause task into plain records for the pause
 * menu's battle pages, and those records into colours, text keys, atlas cells and gauge frames.
 * gatherSectors calls readSector for each sector, which reads the flags first, then collects the
 * characters and derives the status codes; rowLook works from the finished record alone.
 * buildLegend and the readZocRecord and buildZocPairs pair read the HUD separately. Nothing is
 * kept between calls: results go to the caller's objects, and the output lists are emptied before
 * they are filled.
 */
#include "game/menu/pause/battle/pause_battle_data.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_outer_info_panel.h"
#include "game/chara/status/chara_status.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"

namespace vask::pauseBattle {
namespace {

// Alpha sits in the top byte, so argb(70, 70, 70) is 0xFF464646. Channels must be 0 to 255, as a
// larger value would spill into its neighbour.
constexpr std::uint32_t argb(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

constexpr std::uint32_t kMasked = argb(70, 70, 70);
constexpr std::uint32_t kPlayerSide = argb(30, 185, 250);
constexpr std::uint32_t kLevelColours[3] = {argb(250, 0, 0), argb(250, 0, 0), argb(250, 0, 0)};
constexpr std::uint32_t kDestination = argb(0, 255, 0);
constexpr std::uint32_t kEscort = argb(0, 220, 255);
constexpr std::uint32_t kRed = argb(255, 0, 0);
constexpr std::uint32_t kAmber = argb(255, 180, 0);

std::uint32_t pack(const float rgba[4]) {
  auto channel = [](float v) {
    // NaN and infinities become 0 before the cast, which would otherwise be undefined. Adding 0.5
    // rounds to nearest: 0.5 gives 128.
    const float c = std::isfinite(v) ? (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)) : 0.0f;
    return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
  };
  return argb(channel(rgba[0]), channel(rgba[1]), channel(rgba[2]), channel(rgba[3]));
}

std::uint32_t hudColour(std::int32_t id) {
  float c[4];
  hudUtility::getColorById(c, id);
  return pack(c);
}

bool textOf(const char* key, ovn::SimpleStringWide& out) {
  // Emptied first, so old text never survives a missing database or a null key. Only the missing
  // database answers false; a null key answers true with empty text.
  out = ovn::SimpleStringWide();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return false;
  if (key) texts->getString(ovn::crc32String(key), out, false);
  return true;
}

PauseUnitEntry recordOf(const IconCharaBase& icon, bool secondFlag) {
  PauseUnitEntry e;
  e.kind = icon.getCharacterKind();
  e.ratio = icon.getRate();
  e.flag = icon.isAlly();
  e.value = 0;
  e.group = icon.getSectorId();
  e.special = 0;
  e.key = icon.getUnitId();
  e.flags[0] = secondFlag ? 1 : 0;
  // Marker 2 outranks marker 1 when both are active.
  e.emphasis = icon.isMarkerActive(2) ? 2 : (icon.isMarkerActive(1) ? 1 : 0);
  return e;
}

// Only IconCharaHero carries the flag; other icon types answer false.
bool secondFlagOf(const IconCharaBase& icon) {
  const auto* hero = dynamic_cast<const IconCharaHero*>(&icon);
  return hero && hero->getSecondFlag();
}

bool inSector(const IconCharaBase& icon, std::uint32_t s) { return static_cast<std::uint32_t>(icon.getSectorId()) == s; }

// Fills the entry from one of two sources. When the HUD has a map picture name, characters come
// from its icons, and the pause task adds only what the icons don't supply; otherwise the pause
// task's unit list supplies them all. Its special units are handled last in both cases.
void collectCharacters(MinimapHud& hud, std::uint32_t s, bool masked, const CharacterSources& src,
                       SectorDetailEntry& entry) {
  const IngamePauseMenuTask* pause = src.pause;
  // The sign is tested before the cast; otherwise -1 would turn into a large unsigned number and
  // could equal an id.
  const bool current = pause && pause->currentSector() >= 0 && static_cast<std::uint32_t>(pause->currentSector()) == s;
  // Supplying either hidden list counts as asking for details, which also lifts the masking of
  // enemies taken from icons.
  const bool details = src.hiddenAllies || src.hiddenEnemies;
  if (!hud.getData().mapTextureName.empty()) {
    if (current) {
      ovn::SimpleVector<IconCharaBase*> players;
      hud.collectPlayerIcons(players);
      for (IconCharaBase* icon : players) entry.allies.push(recordOf(*icon, false));
    }
    // The player has been added by now. Without a player status the others are left out, the
    // special units at the end included.
    if (!src.playerHasStatus) return;
    ovn::SimpleVector<IconCharaBase*> heroes;
    hud.collectHeroIcons(heroes);
    for (IconCharaBase* icon : heroes) {
      if (!inSector(*icon, s)) continue;
      // Allies are listed even in a masked sector; enemies need an unmasked sector or a details
      // request.
      if (icon->isAlly()) {
        entry.allies.push(recordOf(*icon, secondFlagOf(*icon)));
      } else if (!masked || details) {
        entry.enemies.push(recordOf(*icon, secondFlagOf(*icon)));
      }
    }
    ovn::SimpleVector<IconCharaBase*> drones;
    hud.collectPlantIcons(drones);
    for (IconCharaBase* icon : drones) {
      // These go to the enemies without asking isAlly.
      if (inSector(*icon, s) && (!masked || details)) entry.enemies.push(recordOf(*icon, false));
    }
    if (pause) {
      for (const PauseUnitEntry& unit : pause->units()) {
        // Heroes and drones were already taken from icons, so only kind 701 is added from this
        // list.
        if (unit.kind != 701 || static_cast<std::uint32_t>(unit.group) != s) continue;
        (unit.flag ? entry.allies : entry.enemies).push(unit);
      }
    }
  } else {
    if (current) {
      // No icons exist to copy here, so the player's record is built by hand with a full ratio.
      // Reading pause is valid because current is true only when it isn't null.
      PauseUnitEntry player;
      player.kind = pause->heroId();
      player.ratio = 1.0f;
      player.flags[1] = 1;
      player.flag = true;
      entry.allies.push(player);
    }
    if (!src.playerHasStatus) return;
    // Every kind is taken in this branch, and masked isn't consulted.
    if (pause) {
      for (const PauseUnitEntry& unit : pause->units()) {
        if (static_cast<std::uint32_t>(unit.group) != s) continue;
        (unit.flag ? entry.allies : entry.enemies).push(unit);
      }
    }
  }
  if (!pause) return;
  for (const PauseUnitEntry& unit : pause->specialUnits()) {
    if (static_cast<std::uint32_t>(unit.group) != s) continue;
    // A unit with special set joins the shown lists. One without goes to the hidden list of its
    // side, or is dropped when the caller gave none.
    if (unit.special != 0) {
      (unit.flag ? entry.allies : entry.enemies).push(unit);
    } else if (ovn::SimpleVector<PauseUnitEntry>* hidden = unit.flag ? src.hiddenAllies : src.hiddenEnemies) {
      hidden->push(unit);
    }
  }
}

}  // namespace

const char* roleTextKey(std::int32_t role) {
  switch (role) {
    case 16: return "SYS_MES_outer_info_messanger";
    case 23: return "SYS_MES_outer_info_mimic";
    case 28: return "SYS_MES_outer_info_agent";
    case 29: return "SYS_MES_outer_info_ambushmen";
    case 31: return "SYS_MES_outer_info_key";
    case 32: return "SYS_MES_outer_info_engineer";
    default: return nullptr;
  }
}

bool readPlayerLife(float& ratio) {
  const GameTask* game = GameTask::getInstance();
  auto* owner = game ? dynamic_cast<StatusOwner*>(game->getPlayer()) : nullptr;
  const CharaStatus* status = owner ? owner->getStatus() : nullptr;
  // On false, ratio keeps the caller's value.
  if (!status) return false;
  const float max = status->getMaxHp();
  // A zero, negative or non-finite maximum gives 0 instead of a bad division; 150 of 200 gives
  // 0.75, and health above the maximum gives 1.
  ratio = max > 0.0f && std::isfinite(max) ? clampRate(status->getHp() / max) : 0.0f;
  return true;
}

float clampRate(float rate) {
  // Positive infinity also becomes 0, not 1.
  if (!std::isfinite(rate)) return 0.0f;
  return rate < 0.0f ? 0.0f : (rate > 1.0f ? 1.0f : rate);
}

// statusA describes the side of owner 1 and statusB the side of owner 2, in the codes of
// statusTextKey. Later assignments win, so the order matters: battle is the base, a weak rate
// replaces it, then the owner and masking rules clear what must not show.
void computeStatus(SectorDetailEntry& e) {
  const float rate = std::isfinite(e.rate) ? e.rate : 0.0f;
  const float enemy = std::isfinite(e.enemyRate) ? e.enemyRate : 0.0f;
  e.statusA = e.inBattle ? 1 : 0;
  if (MinimapHud::isRateMiddle(rate)) e.statusA = 2;
  // Tested after the middle range so that a low rate ends as 4 whatever the line before did. The
  // low code for statusB is 3, so the two sides show different texts.
  if (MinimapHud::isRateLow(rate)) e.statusA = 4;
  if (enemy <= kRateLow) {
    e.statusB = 3;
  } else if (enemy <= kRateMiddle) {
    e.statusB = 2;
  } else {
    e.statusB = e.inBattle ? 1 : 0;
  }
  // Only the holder's status remains: owner 2 clears statusA and owner 1 clears statusB. Any other
  // owner keeps both.
  if (e.owner == 2) e.statusA = 0;
  if (e.owner == 1) e.statusB = 0;
  if (e.masked) {
    e.statusA = 0;
    e.statusB = 0;
  }
}

const char* statusTextKey(std::int32_t code) {
  switch (code) {
    case 1:
      return "SYS_COMMON_index_inbattle";
    case 2:
      return "SYS_COMMON_index_struggling";
    case 3:
      return "SYS_COMMON_index_pinch";
    case 4:
      return "SYS_COMMON_index_fall";
    default:
      return nullptr;
  }
}

const char* sectorNameKey(std::int32_t index, bool maskedNotClosed) {
  static const char* const kNames[kNamedSectors] = {
      "SYS_COMMON_index_sector_num_a", "SYS_COMMON_index_sector_num_b", "SYS_COMMON_index_sector_num_c",
      "SYS_COMMON_index_sector_num_d", "SYS_COMMON_index_sector_num_e", "SYS_COMMON_index_sector_num_f",
      "SYS_COMMON_index_sector_num_g", "SYS_COMMON_index_sector_num_h", "SYS_COMMON_index_sector_num_i",
      "SYS_COMMON_index_sector_num_j", "SYS_COMMON_index_sector_num_k", "SYS_COMMON_index_sector_num_l",
      "SYS_COMMON_index_sector_num_m", "SYS_COMMON_index_sector_num_n"};
  // Takes precedence over the index, so even an index outside the table gets the unknown name.
  // Otherwise an index outside the table gives null.
  if (maskedNotClosed) return "SYS_COMMON_unknown_1";
  return index >= 0 && index < kNamedSectors ? kNames[index] : nullptr;
}

bool readSector(MinimapHud& hud, std::int32_t n, const CharacterSources& sources, SectorDetailEntry& e) {
  if (n < 0 || static_cast<std::uint32_t>(n) >= hud.getSectorCount()) return false;
  // n is a position in the HUD's list and s the sector's id. The HUD queries below take the id,
  // while the name is chosen by position.
  const std::uint32_t s = hud.getSectorIdAt(n);
  e.sectorIndex = n;
  // The lists are emptied so that a caller may reuse one entry for several sectors.
  e.allies.clear();
  e.enemies.clear();
  const bool hidden = hud.isSectorJammedFlag(s);
  const bool closed = hud.getSectorIconFlag(s);
  e.masked = hidden || closed ? 1 : 0;
  // Fixed values replace the real ones, so that owner, battle, rates and level of a masked sector
  // don't leak into the row.
  if (e.masked) {
    e.owner = 1;
    e.inBattle = 0;
    e.rate = 1.0f;
    e.enemyRate = 1.0f;
    e.level = 0;
  } else {
    e.owner = hud.getSectorOwner(s);
    e.inBattle = hud.isSectorVersusActive(s) ? 1 : 0;
    e.rate = hud.getSectorRate(s);
    e.enemyRate = hud.getSectorSubRate(s);
    e.level = hud.getSectorLevel(s);
  }
  e.destination = hud.isSectorMarkerActive(s, 1) ? 1 : 0;
  e.escort = hud.isSectorMarkerActive(s, 2) ? 1 : 0;
  // Set beforehand so that the position is defined whatever the HUD call does.
  e.mapPosition[0] = 0.0f;
  e.mapPosition[1] = 0.0f;
  hud.getSectorMapCentre(s, e.mapPosition);
  // Needs masked, which is settled above; computeStatus in turn needs the owner, rates and battle
  // flag.
  collectCharacters(hud, s, e.masked != 0, sources, e);
  computeStatus(e);
  // A closed sector keeps its real name even when it is jammed too; only jammed and not closed
  // gives the unknown name.
  textOf(sectorNameKey(n, hidden && !closed), e.name);
  return true;
}

void gatherSectors(MinimapHud* hud, const IngamePauseMenuTask* pause, ovn::SimpleVector<SectorDetailEntry>& out) {
  out.clear();
  if (!hud) return;
  // No hidden lists are set here, so unless the defaults supply them, enemy icons in masked
  // sectors are left out.
  CharacterSources sources;
  sources.pause = pause;
  const std::uint32_t count = hud->getSectorCount();
  for (std::uint32_t n = 0; n < count; ++n) {
    SectorDetailEntry entry;
    if (readSector(*hud, static_cast<std::int32_t>(n), sources, entry)) out.push(entry);
  }
}

SectorRowLook rowLook(const SectorDetailEntry& e) {
  SectorRowLook look;
  look.rankShown = e.owner == 2;
  // Gauges 0 and 1 appear together in battle and gauge 2 alone outside it; a masked sector shows
  // none.
  look.gaugeShown[0] = look.gaugeShown[1] = e.inBattle && !e.masked;
  look.gaugeShown[2] = !e.inBattle && !e.masked;
  const float rate = clampRate(e.rate);
  const float enemy = clampRate(e.enemyRate);
  // Maps 0 to 1 onto frames 25 to 30, so a rate of 0.5 stops at 27.5. The rates are clamped first,
  // which keeps the frame inside that range.
  look.gaugeFrame[0] = look.gaugeFrame[2] = 25.0f + 5.0f * rate;
  look.gaugeFrame[1] = 25.0f + 5.0f * enemy;
  look.statusShown = e.inBattle != 0;
  look.status[0] = e.statusA;
  look.status[1] = e.statusB;
  look.markShown = e.destination || e.escort;
  if (e.destination) {
    look.markKey = "SYS_COMMON_index_destination";
    look.markColour = kDestination;
  }
  // Runs after the destination test, so a sector with both marks shows the escort one.
  if (e.escort) {
    look.markKey = "SYS_COMMON_index_escort";
    look.markColour = kEscort;
  }
  // Limits the index to the three entries of kLevelColours.
  const std::int32_t level = e.level < 0 ? 0 : (e.level > 2 ? 2 : e.level);
  // Must come before the owner test: readSector gives masked sectors owner 1, which would
  // otherwise paint them in the player's colour.
  if (e.masked) {
    look.rowColour = kMasked;
    look.ownGaugeColour = kMasked;
    look.otherGaugeColour = kMasked;
  } else if (e.owner == 1) {
    look.rowColour = look.ownGaugeColour = kPlayerSide;
    look.otherGaugeColour = kLevelColours[1];
  } else {
    look.rowColour = look.ownGaugeColour = kLevelColours[level];
    look.otherGaugeColour = kPlayerSide;
  }
  return look;
}

SectorIconLook enemyIconLook(std::int32_t kind, float normalSize, float largeSize) {
  SectorIconLook look;
  // These two kinds share texture 0 and are told apart by atlas cell, 5 for 605 and 6 for 603.
  if (kind == 605 || kind == 603) {
    look.baseIcon = true;
    look.textureIndex = 0;
    look.atlasCell = kind == 605 ? 5 : 6;
    look.size = largeSize;
    look.colour = kRed;
    look.frameShown = false;
    return look;
  }
  look.size = normalSize;
  if (kind >= 291 && kind <= 294) {
    look.baseIcon = true;
    // Kinds 291 to 294 use textures 4 to 7, so 293 gives 6.
    look.textureIndex = 4 + (kind - 291);
  } else {
    // Apart from 701, the kind itself serves as the texture index.
    look.textureIndex = kind == 701 ? 30 : kind;
  }
  return look;
}

SectorIconLook allyIconLook(std::int32_t kind, float normalSize, bool detailsRow) {
  SectorIconLook look;
  look.size = normalSize;
  // Outside a details row, kind 701 sets only the size and the unchanged flag; textureIndex keeps
  // its default and shouldn't be read as a choice.
  if (kind == 701 && !detailsRow) {
    look.unchanged = true;
    return look;
  }
  look.textureIndex = kind == 701 ? 30 : (detailsRow && kind == 605 ? 23 : kind);
  return look;
}

// The atlas has 4 columns and 8 rows, and out holds left, top, right and bottom. Cell 14 is column
// 2, row 3, giving (0.5, 0.375, 0.75, 0.5). A negative cell counts as 0.
void atlasRect(std::int32_t cell, float out[4]) {
  const std::int32_t c = cell < 0 ? 0 : cell;
  out[0] = static_cast<float>(c % 4) * 0.25f;
  out[1] = static_cast<float>(c / 4) * 0.125f;
  out[2] = out[0] + 0.25f;
  out[3] = out[1] + 0.125f;
}

namespace {

struct LegendRow {
  std::int32_t cell;
  std::int32_t hudColourId;  // 0: the fixed colour
  std::uint32_t colour;
};
// Indexed by category, so the order is fixed. Entries 8 to 10 only hold their places: passes
// refuses those categories, and buildLegend fills category 8 from the outer info panels instead.
constexpr LegendRow kLegendTable[kLegendCategories] = {
    {14, 1, 0}, {0, 3, 0},  {1, 1, 0},     {1, 2, 0},  {2, 2, 0},  {5, 2, 0},  {3, 2, 0},      {11, 1, 0},
    {20, 0, 0}, {20, 0, 0}, {20, 0, 0},    {11, 5, 0}, {7, 0, kAmber}, {19, 5, 0}, {17, 0, kAmber}, {15, 5, 0},
    {9, 0, kAmber}, {10, 0, argb(255, 255, 255)}};

bool heroKind(std::int32_t k) { return (k >= 1 && k <= 30) || (k >= 290 && k <= 299); }

// Forcing replaces isVisible only; isShown is required either way.
bool visibleIcon(const MinimapIcon& icon) { return (icon.isVisible() || icon.isForcedVisible()) && icon.isShown(); }

// Decides whether one icon justifies a legend row for category c. Categories aren't exclusive: a
// visible kind 293 ally matches both 2 and 4. Categories 0 and 13 don't ask for visibility.
bool passes(std::int32_t c, const MinimapIcon& icon) {
  // Null for icons that aren't characters, so the character cases test it first and kind falls
  // back to -1.
  const IconCharaBase* chara = icon.getCategory() == MinimapIcon::kCategoryChara ? icon.asCharaIcon() : nullptr;
  const std::int32_t sub = icon.getSubKind();
  const bool visible = visibleIcon(icon);
  const std::int32_t kind = chara ? chara->getCharacterKind() : -1;
  const bool escortTarget = chara && chara->isMarkerActive(2);
  switch (c) {
    case 0:
      return chara && sub == 2 && (kind == 301 || kind == 302);
    case 1:
      return chara && sub == 1 && visible;
    case 2:
      // Escort targets are kept out of categories 2 and 3 because category 7 stands for them.
      return chara && sub == 2 && visible && heroKind(kind) && chara->isAlly() && !escortTarget;
    case 3:
      return chara && sub == 2 && visible && heroKind(kind) && !chara->isAlly() && !escortTarget;
    case 4:
      return chara && sub == 2 && visible && kind >= 290 && kind <= 299;
    case 5:
      return chara && sub == 3 && visible;
    case 6:
      return chara && sub == 4 && visible && !chara->isAlly();
    case 7:
      return chara && sub == 2 && visible && heroKind(kind) && escortTarget;
    case 11:
      return icon.getCategory() == MinimapIcon::kCategoryGadget && visible &&
             dynamic_cast<const IconGadgetMagicBase*>(&icon) != nullptr;
    case 12:
      return icon.getCategory() == MinimapIcon::kCategoryGadget && sub == 8 && visible;
    case 13:
      return icon.getCategory() == MinimapIcon::kCategoryGadget && sub == 11;
    case 14:
      return icon.getCategory() == MinimapIcon::kCategoryGadget && sub == 13 && visible;
    case 15:
      return icon.getCategory() == MinimapIcon::kCategoryGadget && sub == 7 && visible;
    case 16:
      return icon.getCategory() == MinimapIcon::kCategoryGadget && sub == 9 && visible;
    case 17:
      return icon.getCategory() == MinimapIcon::kCategoryGadget && sub == 10 && visible;
    default:
      return false;
  }
}

}  // namespace

void buildLegend(const MinimapHud* hud, ovn::SimpleVector<IconLegendEntry>& out) {
  out.clear();
  if (!hud || !ovn::TextDatabaseSystem::instance()) return;
  // The cast exists for isSectorJammedFlag, which is called through this pointer; the other
  // queries go through the const one.
  auto* minimap = const_cast<MinimapHud*>(hud);
  const ovn::SimpleVector<MinimapIcon*>& icons = hud->currentIconSet().objects;
  bool escortSeen = false;
  for (std::uint32_t i = 0; i < hud->getSectorCount(); ++i) {
    const std::uint32_t s = hud->getSectorIdAt(static_cast<std::int32_t>(i));
    // An escort mark on a sector that isn't jammed is enough for the category 7 row, even when no
    // icon is an escort target.
    if (!minimap->isSectorJammedFlag(s) && hud->isSectorMarkerActive(s, 2)) escortSeen = true;
  }
  ovn::SimpleVector<std::uint32_t> ids;
  for (std::int32_t c = 0; c < kLegendCategories; ++c) {
    bool found = false;
    for (const MinimapIcon* icon : icons) {
      if (!icon) continue;
      if (c == 7 && escortSeen) {
        found = true;
        break;
      }
      if (passes(c, *icon)) {
        if (c == 7) escortSeen = true;
        found = true;
        break;
      }
    }
    if (!found) continue;
    IconLegendEntry entry;
    entry.category = c;
    char key[40];
    // The text keys count from 1, so category 7 reads the key ending in "_08".
    std::snprintf(key, sizeof key, "SYS_MENU_3-3-1_icon_name_%02d", c + 1);
    textOf(key, entry.name);
    // Remembered so that a panel with the same title doesn't add a second row.
    ids.push(ovn::crc32String(key));
    entry.atlasCell = kLegendTable[c].cell;
    atlasRect(entry.atlasCell, entry.uv);
    entry.pair = c == 14 ? 1 : 0;
    // Colour id 0 means the fixed colour in the table; other ids are looked up through the HUD's
    // colours.
    entry.colour = kLegendTable[c].hudColourId ? hudColour(kLegendTable[c].hudColourId) : kLegendTable[c].colour;
    out.push(entry);
  }
  for (const MinimapOuterInfoPanel* panel : hud->currentPanels()) {
    if (!panel || panel->getKind() != 3 || !panel->isEitherVisible()) continue;
    const std::uint32_t id = panel->getTitleTextId();
    bool seen = false;
    // Duplicates are caught twice: by text id here, and by the displayed text below, since
    // different ids can hold the same words. Empty names are not compared.
    for (std::uint32_t known : ids) seen = seen || known == id;
    IconLegendEntry entry;
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, entry.name, false);
    for (const IconLegendEntry& other : out) seen = seen || (!entry.name.empty() && other.name.equals(entry.name.c_str()));
    if (seen) continue;
    entry.category = 8;
    entry.atlasCell = 20;
    const MinimapOuterInfoPanel::Rect& uv = panel->getCellUv();
    // The panel's own cell replaces the atlasRect result, and altAtlas marks the row as using the
    // other atlas.
    entry.uv[0] = uv.u0;
    entry.uv[1] = uv.v0;
    entry.uv[2] = uv.u1;
    entry.uv[3] = uv.v1;
    entry.altAtlas = 1;
    const OuterInfoColor line = panel->getLineColor(1);
    const float rgba[4] = {line.r, line.g, line.b, line.a};
    entry.colour = pack(rgba);
    ids.push(id);
    out.push(entry);
  }
  // Stable: adjacent swaps only, until a pass makes none.
  for (bool swapped = true; swapped;) {
    swapped = false;
    // Written as i + 1 < count because the count is unsigned and count - 1 would wrap on an empty
    // list. The sort moves the panel rows, appended last, between categories 7 and 11.
    for (std::uint32_t i = 0; i + 1 < out.count(); ++i) {
      if (out[i + 1].category < out[i].category) {
        IconLegendEntry t = out[i];
        out[i] = out[i + 1];
        out[i + 1] = t;
        swapped = true;
      }
    }
  }
}

void readZocRecord(MinimapHud& hud, std::int32_t index, ZocSectorRecord& r) {
  r.sectorIndex = index;
  r.sectorId = hud.getSectorIdAt(index);
  // The reverse of the masked test in readSector. Owner and level are still read for a hidden
  // sector, so callers must check visible.
  r.visible = !hud.isSectorJammedFlag(r.sectorId) && !hud.getSectorIconFlag(r.sectorId) ? 1 : 0;
  r.mapPosition[0] = 0.0f;
  r.mapPosition[1] = 0.0f;
  hud.getSectorMapCentre(r.sectorId, r.mapPosition);
  r.ownSide = hud.getSectorOwner(r.sectorId) == 1 ? 1 : 0;
  r.level = hud.getSectorLevel(r.sectorId);
}

void buildZocPairs(MinimapHud& hud, const ovn::SimpleVector<ZocSectorRecord>& records,
                   ovn::SimpleVector<ZocLinePair>& out) {
  out.clear();
  const std::int32_t count = static_cast<std::int32_t>(records.count());
  ovn::SimpleVector<std::int32_t> neighbours;
  for (const ZocSectorRecord& r : records) {
    hud.getSectorAdjacency(r.sectorId, neighbours);
    for (std::int32_t n : neighbours) {
      // A link listed by both ends is emitted once, from the lower index: 0 and 3 give only (0,
      // 3). The upper bound drops neighbours that have no record, which relies on records holding
      // one entry per sector in index order.
      if (n > r.sectorIndex && n < count) out.push(ZocLinePair{r.sectorIndex, n});
    }
  }
}

bool isZocLineBlue(const ZocSectorRecord& a, const ZocSectorRecord& b) { return a.ownSide || b.ownSide; }

void clockOf(float seconds, std::int32_t& minutes, std::int32_t& secondsOut) {
  // 59:59 is the ceiling and also stands for NaN and infinities. 125.7 seconds gives 2 and 5, and
  // a negative time gives 0 and 0.
  std::int32_t whole = 3599;
  if (std::isfinite(seconds) && seconds < 3599.0f) whole = seconds <= 0.0f ? 0 : static_cast<std::int32_t>(seconds);
  minutes = whole / 60;
  secondsOut = whole % 60;
}

MissionCounterLook missionCounters(std::int32_t kind, std::int32_t a, std::int32_t b) {
  MissionCounterLook look;
  // Both values must be negative to hide the counters; one alone doesn't.
  if (a < 0 && b < 0) return look;
  look.shown = true;
  switch (kind) {
    case 0:
      look.pairShown = true;
      look.left = a;
      look.right = b;
      break;
    case 1:
      look.remainShown = true;
      look.remain = a;
      break;
    case 2:
      look.remainShown = true;
      look.remainCaption = true;
      // Subtracts in 64 bits because b - a can overflow int32 when a is negative; 10 and 3 leave
      // 7.
      look.remain = static_cast<std::int32_t>(static_cast<std::int64_t>(b) - a);
      break;
    default:
      break;
  }
  return look;
}

}  // namespace vask::pauseBattle
