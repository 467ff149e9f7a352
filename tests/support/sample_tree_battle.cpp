// The sample tree's battle data: items with their heal, drive, gold, parts
// and boost tables, install and charm skills, item boxes and item sets,
// gadgets, shots, the minion files (a soldier and the robot boss), the
// status-effect colours, the effect groups the boot keeps resident and the
// minimap's icon rows and textures.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/core/name_id.h"
#include "engine/effect/effect_file.h"
#include "engine/effect/effect_step.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/camera_animation_writer.h"
#include "tests/support/camera_parameter_writer.h"
#include "tests/support/charm_skill_layout_writer.h"
#include "tests/support/chr_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/damage_reaction_writer.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/hud_common_layout_writer.h"
#include "tests/support/mission_time_layout_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/boss_robo_param_writer.h"
#include "tests/support/efp_package_writer.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"
#include "tests/support/item_table_writer.h"
#include "game/hud/minimap/icon_long_range_bombing.h"
#include "game/hud/minimap/minimap_resource_pool.h"
#include "tests/support/dds_writer.h"
#include "tests/support/ui_picture_writer.h"
#include "tests/support/minimap_data_writer.h"
#include "tests/support/motion_command_json_writer.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/acthelp_layout_writer.h"
#include "tests/support/battle_test_layout_writer.h"
#include "tests/support/boss_gauge_layout_writer.h"
#include "tests/support/multi_hud_layout_writer.h"
#include "tests/support/multi_result_layout_writer.h"
#include "tests/support/counter_layout_writer.h"
#include "tests/support/rush_layout_writer.h"
#include "tests/support/lockon_cursor_layout_writer.h"
#include "tests/support/cooldown_layout_writer.h"
#include "tests/support/contact_caption_layout_writer.h"
#include "tests/support/reiju_layout_writer.h"
#include "tests/support/player_panel_layout_writer.h"
#include "tests/support/principal_info_layout_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/figure_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/shot_table_writer.h"
#include "tests/support/skeleton_file_writer.h"
#include "tests/support/support_cutin_layout_writer.h"

namespace ovn::test::detail {

namespace {

// The heroes whose pictures and skill icons the battle HUD may load.
constexpr std::int32_t kSampleHudHeroes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13,  14,
                                             15, 16, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 301, 302};

constexpr const char* kItemKindNames[] = {"RECOVER",      "GOLD",        "EXP",           "SPECIAL",    "SPECIAL_FULL",
                                          "CHARMSKILL_RECOVER", "ABILITYCODE", "DRIVE_RECOVER", "ALL_RECOVER",
                                          "LEVELUP",      "DRESS_PARTS", "STR_UP",        "SPEED_UP",   "ATTACKSPEED_UP"};

std::vector<std::uint8_t> itemFile(bool withCraftDress, bool withGallery = false) {
  std::vector<DbRecord> items;
  for (const sample::Item& item : sample::kItems) {
    const std::string name = item.nameKey;
    items.push_back(itemTableRecord("ITEM")
                        .i32(0, item.id)
                        .text(8, name)
                        .text(16, "ITEM_INFO" + name.substr(9))
                        .i32(24, 3)
                        .text(32, item.kind == 1 ? "GOLD_1" : "HEAL_1")
                        .f32(40, 25.0f)
                        .text(64, kItemKindNames[item.kind]));
  }
  auto rows = [](const char* table, std::initializer_list<std::initializer_list<float>> values) {
    std::vector<DbRecord> out;
    for (const auto& line : values) {
      DbRecord row = itemTableRecord(table);
      std::uint32_t at = 0;
      for (float value : line) row.f32((at++) * 4, value);
      out.push_back(row);
    }
    return itemRecordTable(table, out);
  };
  DbRecord charm = itemTableRecord("CHARMSKILL").i32(0, sample::kGuardCharmSkill).text(8, "CHARM_NAME_GUARD");
  charm.text(16, "CHARM_INFO_GUARD").text(24, "CHARM_HINT_GUARD").i8(40, 1).i8(41, 2).f32(52, 1.5f).i32(76, 1);
  DbRecord flare = itemTableRecord("CHARMSKILL").i32(0, sample::kCraftCharmSkill).text(8, "CHARM_NAME_FLARE");
  flare.text(16, "CHARM_INFO_FLARE").i8(40, 1).i8(41, 2).f32(52, 1.0f).i32(76, 1);
  DbRecord ward = itemTableRecord("CHARMSKILL").i32(0, sample::kWardCharmSkill).text(8, "CHARM_NAME_WARD");
  ward.text(16, "CHARM_INFO_WARD").i8(40, 1).i8(41, 2).f32(52, 2.0f).i32(76, 1);
  DbRecord levels = itemTableRecord("cdtable").i32(0, sample::kGuardCharmSkill);
  for (std::uint32_t l = 0; l < 10; ++l) levels.i32(4 + 4 * l, 10 * (l + 1)).i8(44 + l, 1).i8(54 + l, 2).f32(64 + 4 * l, 1.0f);
  std::vector<DbRecord> skills = {itemTableRecord("ABCODE").i32(0, 1).text(8, "INSTALL_NAME_SWIFT").i8(16, 1).i32(20, 3)
                                      .text(24, "INSTALL_INFO_SWIFT").text(32, "SUPPORT").i32(68, 200).f32(72, 50.0f)};
  std::vector<DbRecord> dresses;
  if (withCraftDress) {
    for (const sample::CraftDress& craft : sample::kCraftDresses) {
      DbRecord dress = itemTableRecord("DRESS").i32(0, craft.id).text(8, craft.nameKey).text(24, craft.infoKey);
      dress.i32(32, craft.price).text(40, craft.grade).i8(97, -1);
      for (std::uint32_t m = 0; m < 3; ++m) dress.i8(36 + m, static_cast<std::int8_t>(craft.materials[m]));
      // Each charm skill at a fixed level (its low and high bytes alike).
      for (std::uint32_t c = 0; c < 2; ++c) {
        if (craft.charmSkills[c] == 0) continue;
        const auto level = static_cast<std::int8_t>(craft.charmLevels[c]);
        dress.i32(48 + 4 * c, craft.charmSkills[c]).i8(64 + c, level).i8(68 + c, level);
      }
      // Each install skill of its bonus slots at a fixed level.
      for (std::uint32_t b = 0; b < 2; ++b) {
        if (craft.bonusSkills[b] == 0) continue;
        const auto level = static_cast<std::int8_t>(craft.bonusLevels[b]);
        dress.i32(72 + 4 * b, craft.bonusSkills[b]).i8(88 + b, level).i8(92 + b, level);
      }
      dresses.push_back(dress);
    }
  }
  // The tree's own: the home base's install skills, each with the two it
  // is crafted from (76, 80).
  if (!withGallery) {
    skills[0].i32(76, sample::kSwiftMaterials[0]).i32(80, sample::kSwiftMaterials[1]);
    for (const sample::CampSkill& skill : sample::kCampSkills) {
      skills.push_back(itemTableRecord("ABCODE").i32(0, skill.id).text(8, skill.nameKey).i8(16, 1).i32(20, skill.maxLevel)
                           .text(24, skill.infoKey).text(32, skill.group).i32(68, skill.price).f32(72, 50.0f)
                           .i32(76, skill.materials[0]).i32(80, skill.materials[1]));
    }
  }
  if (withGallery) {
    for (const sample::GallerySkill& skill : sample::kGallerySkills) {
      skills.push_back(itemTableRecord("ABCODE").i32(0, skill.id).text(8, skill.nameKey).i8(16, 1).i8(17, skill.unlisted)
                           .i32(20, skill.maxLevel).text(24, skill.infoKey).text(32, "SUPPORT").i8(64, skill.group));
    }
    for (const sample::GalleryDress& gallery : sample::kGalleryDresses) {
      dresses.push_back(itemTableRecord("DRESS").i32(0, gallery.id).text(8, gallery.nameKey).i8(16, gallery.unlisted)
                            .text(40, gallery.grade).i8(96, gallery.isDefault).i8(97, gallery.bondHero)
                            .i8(98, gallery.bondHero == -1 ? 0 : 2));
    }
  }
  std::vector<KeyedRecordTable> tables = {
      itemRecordTable("ITEM", items),
      rows("HEAL_1", {{20.0f, 0.0f, 50.0f, 0.3f}, {40.0f, 50.0f, 100.0f, 0.1f}}),
      rows("DRIVE_1", {{10.0f, 0.0f, 0.0f, 100.0f, 0.2f}}),
      itemRecordTable("GOLD_1", {itemTableRecord("GOLD_1").i32(0, 10).f32(4, 0.7f), itemTableRecord("GOLD_1").i32(0, 50).f32(4, 0.3f)}),
      rows("ES_PARTS_TBL", {{10.0f, 20.0f, 30.0f, 40.0f}}),
      itemRecordTable("STRENGTH", {itemTableRecord("STRENGTH").i32(0, 1).i32(4, 10).text(8, "STR_SMALL").i32(16, 30)}),
      itemRecordTable("ABCODE", skills),
      itemRecordTable("BOOST", {itemTableRecord("BOOST").i32(0, 5), itemTableRecord("BOOST").i32(0, 10)}),
      itemRecordTable("DressSellRate", {itemTableRecord("DressSellRate").text(0, "D").i32(8, 10),
                                        itemTableRecord("DressSellRate").text(0, "EX").i32(8, 60)}),
      itemRecordTable("CHARMSKILL", withCraftDress ? std::vector<DbRecord>{charm, flare, ward} : std::vector<DbRecord>{charm}),
      itemRecordTable("cdtable", {levels}),
      rows("goldDropPrice", {{1.0f, 5.0f, 10.0f, 50.0f}}),
      rows("goldDropRate", {{0.5f, 0.3f, 0.15f, 0.05f}}),
  };
  if (!dresses.empty()) tables.push_back(itemRecordTable("DRESS", dresses));
  return recordFile(tables);
}

std::vector<std::uint8_t> itemBoxFile() {
  auto box = [](const char* name, std::int32_t color, const char* set, std::int32_t count) {
    return itemTableRecord("ItemBoxDataStruct").text(0, name).i32(8, color).text(16, set).i32(48, count).f32(64, 1.0f);
  };
  auto set = [](const char* name, const char* kind, const char* param) {
    return itemTableRecord("ItemSetDataStruct").text(0, name).text(8, kind).text(40, param);
  };
  return recordFile({
      itemRecordTable("ItemBoxDataStruct", {box(sample::kItemBoxes[0], 1, "set_herbs", 2), box(sample::kItemBoxes[1], 2, "set_mixed", 3)}),
      itemRecordTable("ItemSetDataStruct", {set("set_herbs", "1", "1"), set("set_mixed", "1", "3")}),
  });
}

// The magic base's block, 24 wide across the heroes' way, 2 deep: its
// collision box and model.
constexpr float kMagicBaseWidth = 24.0f;
constexpr float kMagicBaseDepth = 2.0f;
constexpr float kMagicBaseHeight = 2.5f;

std::vector<std::uint8_t> gadgetFile() {
  std::vector<GadgetRow> rows;
  const char* const kinds[] = {"OBSTACLE", "DOOR"};
  for (std::size_t g = 0; g < 2; ++g) {
    rows.push_back({sample::kGadgets[g],
                    {{"name", KeyedCell::string(sample::kGadgets[g])},
                     {"type", KeyedCell::string("GIMMICK")},
                     {"kind", KeyedCell::string(kinds[g])},
                     {"col_size_x", KeyedCell::number(1.0f + static_cast<float>(g))},
                     {"durable", KeyedCell::string(std::to_string(100 * (g + 1)))}}});
  }
  // The crate: a box of a hero's height the player's side breaks; the item
  // box: a smaller box.
  const auto box = [](const char* name, const char* kind, float height) {
    return GadgetRow{name,
                     {{"name", KeyedCell::string(name)},
                      {"type", KeyedCell::string("GIMMICK")},
                      {"kind", KeyedCell::string(kind)},
                      {"mdl_name", KeyedCell::string(name)},
                      {"col_type", KeyedCell::string("BOX")},
                      {"col_offset_y", KeyedCell::number(0.5f * height)},
                      {"col_size_x", KeyedCell::number(1.0f)},
                      {"col_size_y", KeyedCell::number(height)},
                      {"col_size_z", KeyedCell::number(1.0f)},
                      {"break_player", KeyedCell::string("TRUE")}}};
  };
  GadgetRow crate = box(sample::kCrateGadget, "DESTRUCTABLE_OBJ", 2.0f);
  crate.cells.push_back({"health", KeyedCell::string(std::to_string(static_cast<int>(sample::kCrateHealth)))});
  rows.push_back(crate);
  rows.push_back(box(sample::kItemBoxGadget, "ITEM_FOLDER", 0.8f));
  // The wall: a box collision of 4 x 3 x 0.5, no model.
  rows.push_back({sample::kWallGadget,
                  {{"name", KeyedCell::string(sample::kWallGadget)},
                   {"type", KeyedCell::string("GIMMICK")},
                   {"kind", KeyedCell::string("SACRED_WALL")},
                   {"col_type", KeyedCell::string("BOX")},
                   {"col_offset_y", KeyedCell::number(1.5f)},
                   {"col_size_x", KeyedCell::number(4.0f)},
                   {"col_size_y", KeyedCell::number(3.0f)},
                   {"col_size_z", KeyedCell::number(0.5f)}}});
  // The home base's doors: a tall box the player stands before.
  GadgetRow door = box(sample::kCampDoorGadget, "BASECAMP_DOOR", 2.5f);
  door.cells.pop_back();  // nothing breaks it
  rows.push_back(door);
  // The arena's capture point: an area on the ground, nothing to see,
  // kCapturePointRad times its placement's size across, between the two
  // teams' first starts (a point without the scale is an area no hero is
  // ever inside).
  rows.push_back({sample::kCapturePointGadget,
                  {{"name", KeyedCell::string(sample::kCapturePointGadget)},
                   {"type", KeyedCell::string("GIMMICK")},
                   {"kind", KeyedCell::string("CAPTURE_POINT")},
                   {"standard_rad", KeyedCell::string(std::to_string(static_cast<int>(sample::kCapturePointRad)))}}});
  // The arena's magic bases: a block a hero's attacks reach, with the
  // health of a neutral base and of a taken one (online only).
  rows.push_back({sample::kMagicBaseGadget,
                  {{"name", KeyedCell::string(sample::kMagicBaseGadget)},
                   {"type", KeyedCell::string("GIMMICK")},
                   {"kind", KeyedCell::string("MAGIC_BASE")},
                   {"mdl_name", KeyedCell::string(sample::kMagicBaseGadget)},
                   {"col_type", KeyedCell::string("BOX")},
                   {"col_offset_y", KeyedCell::number(0.5f * kMagicBaseHeight)},
                   {"col_size_x", KeyedCell::number(kMagicBaseWidth)},
                   {"col_size_y", KeyedCell::number(kMagicBaseHeight)},
                   {"col_size_z", KeyedCell::number(kMagicBaseDepth)},
                   {"health", KeyedCell::string(std::to_string(static_cast<int>(sample::kMagicBaseHealth[0])) + "," +
                                                std::to_string(static_cast<int>(sample::kMagicBaseHealth[1])))}}});
  // The stage select's globe: a model, nothing to touch.
  rows.push_back({sample::kSkyBallGadget,
                  {{"name", KeyedCell::string(sample::kSkyBallGadget)},
                   {"type", KeyedCell::string("ACCESSORIES")},
                   {"kind", KeyedCell::string("ACCESSORIES_MODEL")},
                   {"mdl_name", KeyedCell::string(sample::kSkyBallModel)},
                   {"col_type", KeyedCell::string("NONE")}}});
  // The harbor's lamp: a light, nothing to see or touch.
  rows.push_back({sample::kLampGadget,
                  {{"name", KeyedCell::string(sample::kLampGadget)},
                   {"type", KeyedCell::string("ACCESSORIES")},
                   {"kind", KeyedCell::string("POINT_LIGHT")},
                   {"col_type", KeyedCell::string("NONE")}}});
  // The home base's markers: a place, nothing to see or touch.
  rows.push_back({sample::kCampMarkerGadget,
                  {{"name", KeyedCell::string(sample::kCampMarkerGadget)},
                   {"type", KeyedCell::string("PARMANENT")},
                   {"kind", KeyedCell::string("MARKER")}}});
  return cellFile({gadgetTable(rows)});
}

// One placement record of a gadget bundle: its kind's size, the common head
// (name text 0, position, size 1, the two shape lists empty, label text 1,
// value 0, shown, area mode 0) and the kind's own texts.
GadgetRecordWriter placement(std::uint32_t size, const float (&position)[3]) {
  GadgetRecordWriter record(size);
  record.u64(0, 0).f32(16, position[0]).f32(20, position[1]).f32(24, position[2]).f32(28, 1.0f);
  record.f32(32, 1.0f).f32(36, 1.0f).f32(40, 1.0f).u64(96, 1);
  return record;
}

std::vector<std::uint8_t> gadgetBlob(std::uint32_t size, const GadgetRecordWriter& record, std::vector<std::string> texts) {
  GadgetBlobSpec blob;
  blob.recordSize = size;
  blob.tables = {Json2BinBlockSpec{}};
  blob.records = {record.bytes()};
  blob.texts = std::move(texts);
  return writeGadgetBlob(blob);
}

// One marker (kCampMarkerGadget) labelled label: an obstacle record whose
// gadget row is a place, nothing to see or touch.
std::vector<std::uint8_t> markerBlob(const float (&position)[3], const std::string& label) {
  GadgetRecordWriter record = placement(128, position);
  record.u64(120, 2);
  return gadgetBlob(128, record, {sample::kCampMarkerGadget, label, ""});
}

// Straight shots without pooled models (their models come with the shot
// model issue): one shot each, a second's flight, hitting once.
std::vector<std::uint8_t> shotFile() {
  std::vector<DbRecord> rows;
  for (const char* name : sample::kShots) {
    rows.push_back(shotRow(ShotRowFields{.name = name, .reaction = "DAMAGE_NORMAL"}));
  }
  // The robot boss's blast: it stands where it is launched for a moment,
  // wide, and throws a hero down; its fan shot flies from the barrel to its
  // mark and bursts into the blast there.
  rows.push_back(shotRow(ShotRowFields{.name = sample::kBossRoboBlast,
                                       .speed = 0.0f,
                                       .lifetime = 0.3f,
                                       .radiusStart = 2.0f,
                                       .radiusEnd = 2.5f,
                                       .radiusGrowTime = 0.3f,
                                       .launchEffect = sample::kBossRoboHammerDust,
                                       .reaction = "DAMAGE_SMASH",
                                       .altReaction = "DAMAGE_SMASH"}));
  rows.push_back(shotRow(ShotRowFields{.name = sample::kBossRoboFanShot,
                                       .kind = 11,
                                       .childShot = sample::kBossRoboBlast,
                                       .speed = 25.0f,
                                       .lifetime = 1.0f,
                                       .flightEffect = sample::kItemBoxEffects[1],
                                       .endEffect = sample::kBossRoboHammerDust,
                                       .reaction = "DAMAGE_NORMAL",
                                       .altReaction = "DAMAGE_NORMAL"}));
  // The sniper's aimed shot: fast and far, seen in flight.
  rows.push_back(shotRow(ShotRowFields{.name = sample::kSniperShot,
                                       .speed = 30.0f,
                                       .flightEffect = sample::kItemBoxEffects[1],
                                       .reaction = "DAMAGE_NORMAL"}));
  for (const sample::HeroShot& shot : sample::kHeroShots) {
    ShotRowFields row{.name = shot.name,
                      .kind = shot.kind,
                      .count = shot.count,
                      .spread = shot.spread,
                      .burstInterval = shot.burstInterval,
                      .speed = 12.0f,
                      .homingDelay = shot.kind == 1 ? 0.1f : 0.0f,
                      .homingTime = shot.kind == 1 ? 0.8f : 0.0f,
                      .homingPitchRate = shot.kind == 1 ? 90.0f : 0.0f,
                      .homingYawRate = shot.kind == 1 ? 180.0f : 0.0f,
                      .flightEffect = sample::kItemBoxEffects[1],
                      .reaction = "DAMAGE_NORMAL"};
    for (std::size_t p = 0; p < std::size(shot.kindParams); ++p) row.kindParams[p] = shot.kindParams[p];
    rows.push_back(shotRow(row));
  }
  // The weapon kit's shots and the beam's blast.
  for (const sample::HeroKitShot& shot : sample::kHeroKitShots) {
    ShotRowFields row{.name = shot.name,
                      .kind = shot.kind,
                      .childShot = shot.kind == 13 ? sample::kHeroKitBlast : "",
                      .speed = shot.speed,
                      .lifetime = shot.lifetime,
                      // The gates strike all they meet.
                      .hitCount = shot.kind == 13 ? 1 : 30,
                      .radiusStart = 1.0f,
                      .radiusEnd = 1.0f,
                      // The beam sweeps out of a weapon gate.
                      .launchEffect = shot.kind == 13 ? sample::kWeaponGatePackage : "",
                      .reaction = shot.reaction};
    for (std::size_t p = 0; p < std::size(shot.kindParams); ++p) row.kindParams[p] = shot.kindParams[p];
    row.launchAngles[1] = shot.launchYaw;
    rows.push_back(shotRow(row));
  }
  // The weapon racks' rows, which no attack launches: each pools racks for
  // the shots that throw from them (the few for the wall and the gatling,
  // the many for the dome).
  for (const sample::WeaponRack* rack : {&sample::kWeaponRackFew, &sample::kWeaponRackFew, &sample::kWeaponRackMany}) {
    const std::string file = rack->file;
    rows.push_back(shotRow(file.substr(0, file.size() - 4), file, sample::kWeaponRackModels));
  }
  // The mirror hero's shots: through its mirrors, and the lone one.
  for (const char* shot : sample::kMirrorShots) {
    rows.push_back(shotRow(ShotRowFields{.name = shot,
                                         .speed = 15.0f,
                                         .lifetime = 1.0f,
                                         .flightEffect = sample::kItemBoxEffects[1],
                                         .reaction = "DAMAGE_NORMAL"}));
  }
  rows.push_back(shotRow(ShotRowFields{.name = sample::kHeroKitBlast,
                                       .speed = 0.0f,
                                       .lifetime = 0.2f,
                                       .radiusStart = 0.6f,
                                       .radiusEnd = 0.8f,
                                       .radiusGrowTime = 0.2f,
                                       .launchEffect = sample::kItemBoxEffects[1],
                                       .reaction = "DAMAGE_FLOAT"}));
  rows.push_back(shotRow(ShotRowFields{.name = sample::kSupportGuardShot,
                                       .speed = 0.0f,
                                       .lifetime = 0.3f,
                                       .radiusStart = 2.0f,
                                       .radiusEnd = 3.0f,
                                       .radiusGrowTime = 0.3f,
                                       .launchEffect = sample::kItemBoxEffects[1],
                                       .reaction = "DAMAGE_SMASH",
                                       .altReaction = "DAMAGE_SMASH"}));
  // The cabinet hero's landing: a wide blast where its cabinet lands.
  rows.push_back(shotRow(ShotRowFields{.name = sample::kCabinetLandingShot,
                                       .speed = 0.0f,
                                       .lifetime = 0.3f,
                                       .radiusStart = 1.5f,
                                       .radiusEnd = 2.5f,
                                       .radiusGrowTime = 0.3f,
                                       .launchEffect = sample::kItemBoxEffects[1],
                                       .reaction = "DAMAGE_NORMAL"}));
  return recordFile({shotTable(rows)});
}

// The colours of the status kinds, and the heroes of the first two kinds
// (their effects come with the effect file issue).
std::vector<std::uint8_t> statusEffectFile() {
  std::vector<DbRecord> colors;
  for (std::int32_t kind = 0; kind < 11; ++kind) {
    colors.push_back(itemTableRecord("AlignmentColorTable").i32(0, 0xFF0000FF + kind).i32(4, 0x80808080).i32(8, kind).i32(12, 255));
  }
  return recordFile({
      itemRecordTable("AlignmentColorTable", colors),
      itemRecordTable("FIRE", {itemTableRecord("FIRE").text(0, "ch001"), itemTableRecord("FIRE").text(0, "ch002")}),
      itemRecordTable("ICE", {itemTableRecord("ICE").text(0, "ch002")}),
  });
}

constexpr const char* kEffectTablePath = "resource/common/database/effect/effecttbl.bin";

// A row of the effect table: its file, without a sound.
void addEffectRow(KeyedCellTable& table, const std::string& name, const char* extension) {
  table.rows.push_back(name);
  table.cells.push_back(KeyedCell::string(name + extension));
  table.cells.insert(table.cells.end(), 3, KeyedCell{});
}

// The eight boot groups, each a table of effect rows (effect, sound, bank,
// delay): the plain effects of sample::kBootEffects, without sounds; then
// the robot boss's own table.
std::vector<std::uint8_t> effectTableFile() {
  const char* const groups[] = {"System", "AttackCommon", "ActionCommon", "StageCommon",
                                "EventCommon", "Gadget", "Enemy", "SoulSword"};
  std::vector<KeyedCellTable> tables;
  for (const char* group : groups) {
    KeyedCellTable table{group, {"effect", "sound", "bank", "delay"}, {}, {}};
    for (const sample::BootEffect& effect : sample::kBootEffects) {
      if (std::string(effect.group) == group) addEffectRow(table, effect.name, ".eff");
    }
    for (const sample::BootPackage& package : sample::kBootPackages) {
      if (std::string(package.group) == group) addEffectRow(table, package.name, ".efp");
    }
    tables.push_back(table);
  }
  KeyedCellTable boss{sample::kBossRoboEffectTable, {"effect", "sound", "bank", "delay"}, {}, {}};
  for (const char* name : sample::kBossRoboEffects) addEffectRow(boss, name, ".efp");
  tables.push_back(boss);
  return cellFile(tables);
}

// The soldier's character definition: its model and motions, its body.
std::string soldierCharacter() {
  std::vector<std::vector<std::string>> lines = {{"; sample soldier"}, {"MODEL", "soldier.mdl"}};
  for (const sample::SoldierMotion& motion : sample::kSoldierMotions) {
    lines.push_back({"MOTION", std::string("soldier_") + motion.name + ".mtb", motion.name});
  }
  lines.push_back({"COLLISION", "0.5", "1.8"});
  lines.push_back({"SCALE", "1.0", "1.0", "1.0", "1.0"});
  return writeTabLines(lines);
}

// A list that plays motion (looping or once, then waiting for its end).
JsonCommandList motionList(const char* name, const char* motion, bool loop) {
  JsonCommandList list{name, {{"MOTION", jsonQuoted(motion), loop ? "true" : "false", "0", "-1"}}};
  if (!loop) list.commands.push_back({"WAIT"});
  list.commands.push_back({"END"});
  return list;
}

// Every label the states of a soldier (and of the sniper, its figure) play.
std::vector<JsonCommandList> soldierStateLists() {
  std::vector<JsonCommandList> lists;
  for (const char* name : {"WAIT_1", "WAIT_2", "STAY"}) lists.push_back(motionList(name, "IDLE", true));
  // The steps signal their feet as they fall (the walk's 30 frames, the
  // run's 20): the first step's right foot, then its left.
  const auto steps = [](JsonCommandList list, float right, float left) {
    list.commands.insert(list.commands.end() - 1, {{"CALLBACK", std::to_string(right), jsonQuoted("RIGHT_FOOTSE")},
                                                   {"CALLBACK", std::to_string(left), jsonQuoted("LEFT_FOOTSE")}});
    return list;
  };
  for (const char* name : {"WALK_1", "WALK_BACK", "WALK_LEFT", "WALK_RIGHT"}) {
    lists.push_back(steps(motionList(name, "WALK", true), 5.0f, 20.0f));
  }
  lists.push_back(steps(motionList("RUN", "RUN", true), 3.0f, 13.0f));
  for (const char* name : {"TURN_LEFT_1", "TURN_RIGHT_1", "THREAT"}) lists.push_back(motionList(name, "IDLE", false));
  // A blow shows on the face as the body reels; getting up the face is
  // calm again, and a fallen soldier's eyes and mouth close.
  const auto face = [](JsonCommandList list, JsonCommand command) {
    list.commands.insert(list.commands.begin() + 1, std::move(command));
    return list;
  };
  for (const char* name : {"NORMAL_DAMAGER", "NORMAL_DAMAGEL", "NORMAL_DAMAGEB", "SMASHDAMAGE", "REPELLED",
                           "FLOATDAMAGE_START", "FLOATDAMAGE_DOWN_START", "FLOATDAMAGE_T_START",
                           "FLOATDAMAGE_T_DOWN_START", "FLOATDAMAGE_P_START", "FLOATDAMAGE_P_DOWN_START",
                           "FLOATDAMAGE_LANDING"}) {
    lists.push_back(face(motionList(name, "DAMAGE", false), {"FACE", jsonQuoted("DAMAGE")}));
  }
  for (const char* name : {"DOWN", "FALLDOWN_ST"}) lists.push_back(motionList(name, "DOWN", false));
  lists.push_back(face(motionList("FALLDOWN_ED", "GETUP", false), {"FACE", jsonQuoted("NORMAL")}));
  JsonCommandList death = motionList("DEATH", "DEATH", false);
  death.commands.insert(death.commands.begin() + 1, {{"FACE_EYE", jsonQuoted("CLOSE")}, {"FACE_MOUTH", jsonQuoted("CLOSE")}});
  lists.push_back(death);
  return lists;
}

// The soldier's motion commands: its states' lists, and its attack, whose
// shape on its right hand stands from kSoldierAttackStart to
// kSoldierAttackEnd. The attack sets its stance first: no armour, no
// combo skip.
std::string soldierCommands() {
  std::vector<JsonCommandList> lists = soldierStateLists();
  // ATK_START: slot, time, joint, the reactions, attribute, then its reals
  // (the radius the second, the power the fourth), the attack-id slot and
  // the shape's place from the joint; the rest 0.
  JsonCommand attack = {"ATK_START", "0", std::to_string(sample::kSoldierAttackStart),
                        jsonQuoted(sample::kSoldierAttackJoint), jsonQuoted("DAMAGE_NORMAL"), jsonQuoted("DAMAGE_NORMAL"),
                        jsonQuoted(""), "0", "0", std::to_string(sample::kSoldierAttackRadius)};
  while (attack.size() < 33) attack.push_back("0");
  attack[11] = std::to_string(sample::kSoldierAttackPower);
  attack[14] = std::to_string(sample::kSoldierAttackHeight);
  const std::string end = std::to_string(sample::kSoldierAttackEnd);
  // It steps in as it starts, its swing whistles from its hand while the
  // shape stands and goes quiet with it; a hero struck by
  // a strike it shares its list with branches there (HITBRANCHSET, kind 0:
  // any target), and the strike opens a chain of one more that its
  // controller's call takes up (COMBO_LOOP_START, COMBO_NEXT, COMBO_LOOP).
  const std::string start = std::to_string(sample::kSoldierAttackStart);
  lists.push_back({"ATTACK_1",
                   {{"MOTION", jsonQuoted("ATTACK_A1"), "false", "0", "-1"},
                    {"DAMAGELEVEL", "0"},
                    {"COMBO_SKIP", "false"},
                    {"LABEL", "0"},
                    {"COMBO_LOOP_START", "0", "1"},
                    {"HITBRANCHSET", jsonQuoted("ATTACK_1"), "0"},
                    {"PLAY3D", "0", jsonQuoted("BANK_ACTION"), jsonQuoted("ACT_FOOTSTEP")},
                    attack,
                    {"PLAY3D_NODE", start, "0", jsonQuoted(sample::kSoldierAttackJoint), jsonQuoted("BANK_ACTION"),
                     jsonQuoted("ACT_SWING"), "true"},
                    {"ATTACK_END", end, "0"},
                    {"COMBO_NEXT"},
                    {"COMBO_LOOP", "0"},
                    {"STOP3D_NODE", end, "0"},
                    {"WAIT"},
                    {"END"}}});
  return motionCommandJsonText(lists);
}

// The sniper's character definition: its own model, the soldier's motions
// and body, and a sight on its head.
std::string sniperCharacter() {
  std::vector<std::vector<std::string>> lines = {{"; sample sniper"}, {"MODEL", "sniper.mdl"}};
  for (const sample::SoldierMotion& motion : sample::kSoldierMotions) {
    lines.push_back({"MOTION", std::string("soldier_") + motion.name + ".mtb", motion.name});
  }
  lines.push_back({"COLLISION", "0.5", "1.8"});
  lines.push_back({"SCALE", "1.0", "1.0", "1.0", "1.0"});
  addSightLines(lines, "Head", 30, 70);
  return writeTabLines(lines);
}

// The sniper's commands: the soldier's states' lists, and its aimed
// attack's three: it stands (the attack's own list), holds its aim while
// it steadies (COMMAND2) and throws its arm forward as it fires (COMMAND3).
std::string sniperCommands() {
  std::vector<JsonCommandList> lists = soldierStateLists();
  lists.push_back(motionList("SNIPE_READY", "IDLE", true));
  lists.push_back(motionList("SNIPE_AIM", "IDLE", true));
  lists.push_back(motionList("SNIPE_FIRE", "ATTACK_A1", false));
  return motionCommandJsonText(lists);
}

// The soldier's minion row: its files' rows, its speeds and distances, the
// fall, its unit's attack timing in every difficulty, its ranges.
std::vector<KeyedCell> soldierParameters() {
  const KeyedCell none = KeyedCell::string("");
  auto i = [](std::int32_t value) { return KeyedCell::integer(value); };
  auto f = [](float value) { return KeyedCell::number(value); };
  std::vector<KeyedCell> row(93, f(0.0f));
  for (std::int32_t column : {17, 18, 20, 24, 27, 28, 29, 30, 60, 61}) row[static_cast<std::size_t>(column)] = i(0);
  row[0] = i(1);
  row[1] = i(1);
  row[2] = i(0);
  row[3] = i(1);  // model
  row[4] = i(1);  // motion commands
  row[5] = i(2);  // damage shapes
  row[6] = i(2);  // move shapes
  row[7] = none;
  const float speeds[] = {2.0f, 2.0f, 5.0f, 4.0f, 8.0f, 360.0f, 0.5f, 1.0f, 1.0f};
  for (std::size_t c = 0; c < std::size(speeds); ++c) row[8 + c] = f(speeds[c]);
  for (std::size_t c = 21; c <= 23; ++c) row[c] = f(9.8f);
  for (std::size_t d = 0; d < 4; ++d) {
    const float block[] = {1.5f, 1.0f, 2.0f, 4.0f, 6.0f, 2.0f};  // gap, interval, phase, budget
    for (std::size_t v = 0; v < std::size(block); ++v) row[31 + d * 6 + v] = f(block[v]);
  }
  row[55] = f(2.0f);  // keep
  row[56] = f(3.0f);  // engage
  row[57] = f(0.5f);  // scatter
  row[62] = f(-1.0f);
  for (std::size_t c = 63; c <= 66; ++c) row[c] = none;
  return row;
}

// The soldier's files: model, motions, character definition, commands and
// shapes.
void addSoldierFiles(SampleFiles& files, const std::string& namedBy) {
  add(files, sample::kSoldierFiles.chr, textBytes(soldierCharacter()), SampleUse::kNamed, namedBy);
  // A soldier in a rust-red tunic under iron, helmeted, with a spear of
  // the tunic's red.
  const std::uint8_t* tunic = sample::kSoldierTunic;
  const Figure figure = sampleFigure({rgba(tunic[0], tunic[1], tunic[2]), rgba(112, 114, 124), rgba(222, 182, 150),
                                      rgba(60, 40, 30), rgba(72, 58, 48), rgba(205, 205, 215), true, true});
  add(files, sample::kSoldierFiles.model, figureModelPack("soldier", figure), SampleUse::kNamed,
      sample::kSoldierFiles.chr);
  // Its motions packed (fixed-point rotations, packed-float hips), as the
  // many soldiers on a stage keep theirs small.
  for (const sample::SoldierMotion& motion : sample::kSoldierMotions) {
    add(files, std::string("resource/target/win/motion/soldier_") + motion.name + ".mtb",
        sampleFigureMotion(figure, motion.name, static_cast<float>(motion.frames) / 30.0f,
                           {MotionRotationFormat::Packed, true}),
        SampleUse::kNamed, sample::kSoldierFiles.chr);
  }
  add(files, sample::kSoldierFiles.motionCommands, textBytes(soldierCommands()), SampleUse::kNamed, namedBy);
  // The body's shapes on its hips, their centre lowered to kSoldierBodyHeight.
  const float drop = sample::kSoldierBodyHeight - sample::kFigureHipsHeight;
  const std::string joint = std::string("\"node_name\": \"") + sample::kSoldierBodyJoint + "\", ";
  const std::string place = ", \"offset\": [0, " + std::to_string(drop) + ", 0]";
  add(files, sample::kSoldierFiles.damageCollision,
      textBytes("[\n  {" + joint + "\"radius\": 0.6, \"height\": 1.6, \"damage_lv\": 0, \"mark\": 0" + place + "}\n]\n"),
      SampleUse::kNamed, namedBy);
  add(files, sample::kSoldierFiles.moveCollision,
      textBytes("[\n  {" + joint + "\"radius\": 0.5, \"height\": 1.8, \"tag\": 0" + place + "}\n]\n"),
      SampleUse::kNamed, namedBy);
}

// The sniper's files: its character definition, its model (the soldier's
// figure in a hunter's green tunic, bare-headed) and its commands; it
// plays the soldier's motions and stands in the soldier's shapes.
void addSniperFiles(SampleFiles& files, const std::string& namedBy) {
  add(files, sample::kSniperFiles.chr, textBytes(sniperCharacter()), SampleUse::kNamed, namedBy);
  const std::uint8_t* tunic = sample::kSniperTunic;
  const Figure figure = sampleFigure({rgba(tunic[0], tunic[1], tunic[2]), rgba(96, 84, 60), rgba(222, 182, 150),
                                      rgba(60, 40, 30), rgba(72, 58, 48), rgba(180, 180, 190), false, true});
  add(files, sample::kSniperFiles.model, figureModelPack("sniper", figure), SampleUse::kNamed, sample::kSniperFiles.chr);
  add(files, sample::kSniperFiles.motionCommands, textBytes(sniperCommands()), SampleUse::kNamed, namedBy);
}

// The sniper's minion row: the soldier's, on its own model and commands
// (row 3), appearing where its unit stands and engaging from nearly as far
// as it shoots, with its aim's timings and turn rate (degrees a second) in
// the kind's values.
constexpr float kSniperShotWait[2] = {3.0f, 4.0f};
std::vector<KeyedCell> sniperParameters() {
  std::vector<KeyedCell> row = soldierParameters();
  row[0] = KeyedCell::integer(9);
  row[3] = KeyedCell::integer(3);
  row[4] = KeyedCell::integer(3);
  row[56] = KeyedCell::number(sample::kSniperRange[1] - 4.0f);
  row[57] = KeyedCell::number(0.0f);  // no scatter
  // Its unit waits longer than one whole shot between two orders, so that
  // an order never cuts an aim short.
  for (std::size_t d = 0; d < 4; ++d) {
    row[31 + d * 6 + 1] = KeyedCell::number(kSniperShotWait[0]);
    row[31 + d * 6 + 2] = KeyedCell::number(kSniperShotWait[1]);
  }
  row[68] = KeyedCell::number(sample::kSniperSightSeconds);
  row[69] = KeyedCell::number(sample::kSniperAimSeconds);
  row[70] = KeyedCell::number(240.0f);
  return row;
}

// A list's ATK_START: from frame `from` an attack shape of radius on joint
// in slot 0, offset by place from it, hitting with reaction and power.
JsonCommand attackStart(float from, const char* joint, const char* reaction, float radius, float power,
                        const float (&place)[3]) {
  JsonCommand attack = {"ATK_START", "0", std::to_string(from), jsonQuoted(joint), jsonQuoted(reaction),
                        jsonQuoted(reaction), jsonQuoted(""), "0", "0", std::to_string(radius)};
  while (attack.size() < 33) attack.push_back("0");
  attack[11] = std::to_string(power);
  for (std::size_t axis = 0; axis < 3; ++axis) attack[13 + axis] = std::to_string(place[axis]);
  return attack;
}

// A CALLBACK_I at frame `at`: the robot's states hear the signal with its
// value.
JsonCommand signal(float at, const char* name, int value = 0) {
  return {"CALLBACK_I", std::to_string(at), jsonQuoted(name), std::to_string(value)};
}
JsonCommand signalValue(float at, const char* name, float value) {
  return {"CALLBACK_F", std::to_string(at), jsonQuoted(name), std::to_string(value)};
}

// The robot boss's motion commands: its waits, steps, jumps and downs, the
// flinches its damage states play, and its two ground attacks. Each attack
// first turns it to the hero (up to kBossRoboTurnLimit degrees); the
// hammer blow shakes the camera and raises the dust where it lands.
std::string roboCommands() {
  std::vector<JsonCommandList> lists = soldierStateLists();
  // Its figure walks where the soldier runs.
  for (JsonCommandList& list : lists) {
    for (JsonCommand& command : list.commands) {
      if (command.size() > 1 && command[0] == "MOTION" && command[1] == jsonQuoted("RUN")) command[1] = jsonQuoted("WALK");
    }
  }
  const auto motion = [](const char* name, bool loop) {
    return JsonCommand{"MOTION", jsonQuoted(name), loop ? "true" : "false", "0", "-1"};
  };
  const auto frames = [](float at) { return JsonCommand{"FRAMEWAIT", std::to_string(at)}; };
  lists.push_back({"WALK_start", {motion("WALK", true), frames(6.0f), {"END"}}});
  lists.push_back({"WALK_loop", {motion("WALK", true), frames(36.0f), {"END"}}});
  lists.push_back({"WALK_end", {motion("IDLE", true), frames(6.0f), {"END"}}});
  // The jump: it leaves the ground at frame 10 and lands at frame 24 of
  // its motion, out of reach in the air, the dust rising and the ground
  // shaking where it lands.
  // Its body passes over the heroes while it is up (no collision), under
  // its own weight.
  // No button takes it while it is up (DISPOFF, DISPON once down), and
  // the dust follows it over the ground below (RAYEFFECT); on landing the
  // dust rises at its root as well (EFFECT2: time, effect, key, attach,
  // joint, value, direction, offset).
  const std::string dust = jsonQuoted(sample::kBossRoboHammerDust);
  // Its lift-off roars over the whole field (PLAY2D); the list shares the
  // figures' jump words (JUMP, JUMP_RESET), which the states' own lift
  // stands in for on an enemy. It lands heavily on its hips' joint, under
  // the landing camera's frames (CAMERA, CAMERA_RANDOM: the enemy's camera
  // stays the player's, the list waits their time), and its blow blurs the
  // screen about its centre.
  lists.push_back({"JUMP_1",
                   {motion("JUMP", false), {"JUMP", "9.8", "1", "10", "12"}, signal(10.0f, "BB1_JUMP_LIFTOFF"),
                    {"PLAY2D", "10", jsonQuoted("BANK_ACTION"), jsonQuoted("ACT_ETC_JUMP")}, {"INVINCIBLE_ON"},
                    {"COLLISION_OFF"}, {"DISPOFF"}, {"RAYEFFECT", dust, jsonQuoted(""), "0"},
                    {"GRAVITYSW", "true"}, {"GRAVITY_RATE", "1"}, frames(12.0f), {"END"}}});
  lists.push_back({"JUMP_2",
                   {signal(24.0f, "BB1_JUMP_LANDING"),
                    {"INVINCIBLE_OFF"},
                    {"COLLISION_ON"},
                    {"DISPON"},
                    {"GRAVITYSW", "false"},
                    {"LANDWAIT"},
                    {"JUMP_RESET"},
                    {"CAMERA", "24", jsonQuoted("LANDW1"), "false", jsonQuoted("")},
                    {"CAMERA_RANDOM", "24", "false", jsonQuoted(""), jsonQuoted("LANDW1"), jsonQuoted(""), jsonQuoted(""),
                     jsonQuoted(""), jsonQuoted(""), jsonQuoted(""), jsonQuoted(""), jsonQuoted("")},
                    {"EFFECT", "24", dust, jsonQuoted(""), "0"},
                    {"EFFECT2", "24", dust, jsonQuoted(""), "0", jsonQuoted(""), "0", "0", "0", "0", "0", "0", "0"},
                    {"PLAY3D_NODE", "24", "0", jsonQuoted("Hips"), jsonQuoted("BANK_ACTION"),
                     jsonQuoted("FT_HVY_METAL_LAND"), "false"},
                    {"CAMERA_SHAKE", "0.3", "0.5", "8"},
                    {"RADIAL_BLUR", "0.5", "0.5", "0.3", "0.2", "0.1", "0.1"},
                    {"WAIT"},
                    {"END"}}});
  // A down cuts the motion's blending in and is no rigid state a button
  // ends; getting up it stops its sounds and effects, the camera's shake
  // and the pad's rumble, its motion back at its own speed and its attack
  // group reset.
  const JsonCommand quiet = {"SE_STOP", "0", jsonQuoted(""), jsonQuoted("")};
  for (const char* side : {"DOWN_L_", "DOWN_R_", "DOWN_"}) {
    const std::string s = side;
    lists.push_back({s + "start",
                     {motion("DOWN", false), {"INTERPOLATE_SKIP", "true"}, {"RIGIDEND"}, {"BUTTON_ENABLE"}, {"WAIT"},
                      {"END"}}});
    // Its loop holds the kneel (the motion from its kneeling frame on).
    lists.push_back({s + "loop", {{"MOTION", jsonQuoted("DOWN"), "false", "15", "-1"}, frames(30.0f), {"END"}}});
    lists.push_back({s + "end",
                     {motion("GETUP", false), {"INTERPOLATE_SKIP", "false"}, quiet, {"STOP3D_NODE", "0", "0"},
                      {"EFFECTSTOP", "0", jsonQuoted(""), "0"}, {"CAMERA_SHAKE_STOP"}, {"PAD_VIBRATION", jsonQuoted("")},
                      {"MSPEED", "0", "1"}, {"PADSENSE", "1", "1"}, {"GROUP_RESET", "0"}, {"WAIT"}, {"END"}}});
  }
  const sample::BossRoboAttack& hammer = sample::kBossRoboAttacks[0];
  const sample::BossRoboAttack& sweep = sample::kBossRoboAttacks[1];
  // The hammer swings with a whoosh; a hero its list would serve takes the
  // sweep after a blow that lands (HITBRANCHSET2: the second form's
  // branch, any target).
  lists.push_back({hammer.name,
                   {motion("ATTACK_A1", false),
                    signalValue(0.0f, "BB1_ATK_ROT_ADJUST", sample::kBossRoboTurnLimit),
                    signal(0.0f, "BB1_ATK_ROTATION_ON", 12),
                    {"HITBRANCHSET2", jsonQuoted(sweep.name), "0"},
                    attackStart(hammer.from, hammer.joint, hammer.reaction, hammer.radius, hammer.power, hammer.place),
                    {"PLAY3D", std::to_string(hammer.from), jsonQuoted("BANK_ACTION"), jsonQuoted("ACT_SWING")},
                    {"EFFECT", std::to_string(hammer.from), jsonQuoted(sample::kBossRoboHammerDust), jsonQuoted(""), "0"},
                    // The dust bursts from the hammer hand as well, and
                    // hangs about the robot as a resident effect.
                    {"EFFECT_PARTS", std::to_string(hammer.from), jsonQuoted(sample::kBossRoboHammerDust),
                     jsonQuoted("RightHand"), jsonQuoted(""), "0"},
                    {"CAMERA_EFFECT", std::to_string(hammer.from), jsonQuoted(sample::kBossRoboHammerDust),
                     jsonQuoted("")},
                    {"CAMERA_SHAKE", "0.5", "0.6", "10"},
                    {"ATTACK_END", std::to_string(hammer.to), "0"},
                    {"WAIT"},
                    {"END"}}});
  // The sweep keeps the crowd around it and its own parts drawn while it swings,
  // and takes no combo cancel. Its stance: its motion blended in at the default
  // time, no list flag of its own, the trigger and no pad input, no turn of its
  // own but the states', no other enemy stopped, its cannon's layer ramps held,
  // its effects' user bit clear, no button branches it (a held jump button would
  // not loop it, none arms an instant branch, its label goes round no more than
  // the once it plays), its swing's random sound from its bank.
  lists.push_back({sweep.name,
                   {motion("ATTACK_A2", false),
                    {"ENEMYCULLINGSTOP"},
                    {"PARTS_FORCE_DRAW", "true"},
                    {"COMBO_CANCELTYPE", "false", "false", "false"},
                    {"BLEND", "-1"},
                    {"FLAG_ON", "0", "-1"},
                    {"TRIGGER", "true"},
                    {"PAD", "false"},
                    {"ROTATE", "0"},
                    {"ENEMYSTOP", "false"},
                    {"BLEND_RATE_ANIM", "3", "0", "0", "0"},
                    {"BLEND_RATE_ANIM_STOP", "3", "-1"},
                    {"EFFECTCUT", jsonQuoted(""), "0"},
                    {"LABEL", "2"},
                    {"LOOPLABEL", "2", "0"},
                    {"HOLDJUMP", "2", jsonQuoted("PAD_J"), "true"},
                    {"HOLDJUMP_INSTANT", jsonQuoted("PAD_J"), "true", jsonQuoted(sweep.name)},
                    {"HOLDJUMP_INSTANT_END"},
                    {"RANDOMSE", "0", jsonQuoted("")},
                    {"FLAG_OFF", "0", "-1"},
                    {"GOTO", "2"},
                    signalValue(0.0f, "BB1_ATK_ROT_ADJUST", sample::kBossRoboTurnLimit),
                    signal(0.0f, "BB1_ATK_ROTATION_ON", 10),
                    attackStart(sweep.from, sweep.joint, sweep.reaction, sweep.radius, sweep.power, sweep.place),
                    {"ATTACK_END", std::to_string(sweep.to), "0"},
                    {"ENEMYCULLINGSTART"},
                    {"PARTS_FORCE_DRAW", "false"},
                    {"WAIT"},
                    {"END"}}});
  // The ranged attacks: the cannon raised and turned to the hero, then the
  // strikes start (BB1_ATK_SHOOT_START) and run on their own timings while
  // the motion holds the aim.
  for (const sample::BossRoboStrikeAttack& strike : sample::kBossRoboStrikeAttacks) {
    lists.push_back({strike.name,
                     {motion("ATTACK_B1", false),
                      signalValue(0.0f, "BB1_ATK_ROT_ADJUST", sample::kBossRoboTurnLimit),
                      signal(0.0f, "BB1_ATK_ROTATION_ON", 10),
                      signal(strike.start, "BB1_ATK_SHOOT_START"),
                      // Its cannon's effects at their own speed, none
                      // forwarded; a held button does not branch it.
                      {"EFFECTSPEED", jsonQuoted(""), "1"},
                      {"EFFECTSKIP", jsonQuoted(""), "0"},
                      {"PADHOLD", jsonQuoted(""), jsonQuoted("")},
                      {"WAIT"},
                      {"END"}}});
  }
  return motionCommandJsonText(lists);
}

// The robot boss's character definition, model, motions, commands and
// collision shapes: a damage shape for each of its seven parts' groups (0
// to 6) and move shapes for its body, its arms (whole and broken) and the
// weapon groups 1 to 3 that its motions switch.
void addBossRoboFiles(SampleFiles& files, const std::string& namedBy) {
  std::vector<std::vector<std::string>> lines = {{"; sample robot boss"}, {"MODEL", sample::kBossRoboFiles.model}};
  for (const char* motion : sample::kBossRoboMotions) {
    lines.push_back({"MOTION", std::string("robo_") + motion + ".mtb", motion});
  }
  lines.push_back({"COLLISION", "2.0", "6.0"});
  lines.push_back({"SCALE", "1.0", "1.0", "1.0", "1.0"});
  add(files, sample::kBossRoboFiles.chr, textBytes(writeTabLines(lines)), SampleUse::kNamed, namedBy);
  const Figure figure = roboFigure();
  add(files, sample::kBossRoboFiles.model, figureModelPack("robo", figure), SampleUse::kNamed,
      sample::kBossRoboFiles.chr);
  for (const char* motion : sample::kBossRoboMotions) {
    add(files, std::string("resource/target/win/motion/robo_") + motion + ".mtb", roboMotion(figure, motion),
        SampleUse::kNamed, sample::kBossRoboFiles.chr);
  }
  add(files, sample::kBossRoboFiles.motionCommands, textBytes(roboCommands()), SampleUse::kNamed, namedBy);
  add(files, sample::kBossRoboFiles.damageCollision, textBytes(R"([
  {"node_name": "HeadCore", "radius": 0.8, "height": 0.8, "damage_lv": 0, "mark": 0},
  {"node_name": "RightHand", "radius": 1.4, "height": 1.6, "damage_lv": 0, "mark": 1, "offset": [0, -0.2, 0.3]},
  {"node_name": "RightArm", "radius": 0.8, "height": 2.0, "damage_lv": 0, "mark": 2, "offset": [0, -0.6, 0]},
  {"node_name": "LeftHand", "radius": 1.4, "height": 1.6, "damage_lv": 0, "mark": 3, "offset": [0, -0.2, 0.3]},
  {"node_name": "LeftArm", "radius": 0.8, "height": 2.0, "damage_lv": 0, "mark": 4, "offset": [0, -0.6, 0]},
  {"node_name": "BeltCore", "radius": 1.2, "height": 1.2, "damage_lv": 0, "mark": 5},
  {"node_name": "HeadCore", "radius": 0.6, "height": 0.6, "damage_lv": 0, "mark": 6}
]
)"),
      SampleUse::kNamed, namedBy);
  add(files, sample::kBossRoboFiles.moveCollision, textBytes(R"([
  {"node_name": "Hips", "radius": 2.0, "height": 5.0, "tag": 0},
  {"node_name": "LeftForearm", "radius": 0.7, "height": 2.0, "tag": 0},
  {"node_name": "LeftHand", "radius": 0.8, "height": 0.8, "tag": 0},
  {"node_name": "LeftForearm_break", "radius": 0.5, "height": 1.0, "tag": 0},
  {"node_name": "RightForearm", "radius": 0.7, "height": 2.0, "tag": 0},
  {"node_name": "RightHand", "radius": 0.8, "height": 0.8, "tag": 0},
  {"node_name": "RightForearm_break", "radius": 0.5, "height": 1.0, "tag": 0},
  {"node_name": "RightWeapon1", "radius": 0.5, "height": 2.0, "tag": 1},
  {"node_name": "RightWeapon2", "radius": 0.5, "height": 2.0, "tag": 2},
  {"node_name": "RightWeapon3", "radius": 0.5, "height": 2.0, "tag": 3}
]
)"),
      SampleUse::kNamed, namedBy);
}

// The mission banner's countdown plate (128 x 128, drawn 128 high about
// y = 144 under a banner whose one-line window ends at y = 114): a plate
// behind the digits (y 125 to 161) in rows 40 to 103, clear above and
// below, so that it stands under the banner, not over it.
DdsFile countdownPlate() {
  const DdsFile plate = makeUiPlateDds(128, 64, {16, 22, 44, 225}, {150, 175, 220, 240});
  DdsFile file = makeDds2D(128, 128, 1, 28);
  std::fill(file.pixels.begin(), file.pixels.end(), std::uint8_t{0});
  std::copy(plate.pixels.begin(), plate.pixels.end(), file.pixels.begin() + 4 * 128 * 40);
  return file;
}

// The minion files the enemy manager of a battle loads: one soldier model
// and set, its parameter row, its attack command and EQS row, and the
// limits of offline (row 2) and online (row 3) play.
// The minimap's, read as a battle scene starts: its icon rows, its pool's
// 16 base icons, 29 face icons and default texture, the jamming layer's
// two textures, the meadow's jamming masks, the frame, the stages' maps,
// their areas' sector textures and the sector icons' bombing layout.
// A character's colour of its own, and its face icon (the minimap's outer
// info and the pause pages' sector icons): a head and shoulders in it.
UiColour faceColour(std::int32_t kind) {
  const UiColour colours[] = {{90, 160, 235, 255}, {235, 120, 90, 255}, {120, 210, 120, 255}, {225, 200, 90, 255},
                              {190, 120, 225, 255}, {90, 210, 205, 255}, {230, 130, 180, 255}};
  return colours[static_cast<std::size_t>(kind < 0 ? -kind : kind) % std::size(colours)];
}

std::vector<std::uint8_t> faceIcon(std::int32_t kind) { return makeUiCharacterIconDds(32, faceColour(kind)).bytes(); }

// A picture of one colour (size x size).
DdsFile plainDds(std::uint32_t size, UiColour colour) {
  DdsFile file = makeDds2D(size, size, 1, 28);
  for (std::size_t texel = 0; texel < std::size_t{size} * size; ++texel) {
    file.pixels[4 * texel] = colour.r;
    file.pixels[4 * texel + 1] = colour.g;
    file.pixels[4 * texel + 2] = colour.b;
    file.pixels[4 * texel + 3] = colour.a;
  }
  return file;
}

// An atlas of columns x rows plates of cell x cell texels: white, a
// little clear inside a border two texels wide, so that a part showing any
// one cell in its colour shows a filled box its text reads on.
DdsFile plateAtlas(std::uint32_t cell, std::uint32_t columns, std::uint32_t rows) {
  const std::uint32_t width = cell * columns;
  DdsFile file = makeDds2D(width, cell * rows, 1, 28);
  for (std::uint32_t y = 0; y < cell * rows; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t u = x % cell, v = y % cell;
      const bool border = u < 2 || v < 2 || u + 2 >= cell || v + 2 >= cell;
      std::uint8_t* texel = file.pixels.data() + 4 * (std::size_t{y} * width + x);
      texel[0] = texel[1] = texel[2] = 255;
      texel[3] = border ? 255 : 150;
    }
  }
  return file;
}

// The margin panels' atlas (4 x 8 cells of 16 texels): plates, but for
// row 3, the badges', and rows 4 and 5, the magic bases' class cells: each
// a white mark of its own on a clear ground (the mark atlas's cells 12 to
// 23), which the panel draws white and tints with its accent: a badge or
// a class reads by its mark, not as a filled square. A badge's mark is half
// its cell wide, in the cell's middle: the panel widens its title box by
// half the badge's width and lets the title's end run into the badge's
// cell, so that a mark as wide as its cell would stand on the title's last
// letters.
DdsFile marginAtlas() {
  constexpr std::uint32_t kCell = 16, kColumns = 4, kRows = 8;
  constexpr std::uint32_t kBadgeRow = 3, kBadgeMark = kCell / 2;
  DdsFile file = plateAtlas(kCell, kColumns, kRows);
  const DdsFile marks = makeUiMarkAtlasDds(kCell, kColumns, kRows);
  const DdsFile badges = makeUiMarkAtlasDds(kBadgeMark, kColumns, kRows);
  const std::uint32_t width = kCell * kColumns;
  for (std::uint32_t y = kBadgeRow * kCell; y < 6 * kCell; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* texel = file.pixels.data() + 4 * (std::size_t{y} * width + x);
      const std::uint32_t u = x % kCell, v = y % kCell;
      const std::uint32_t inset = (kCell - kBadgeMark) / 2;
      const std::uint8_t* from = marks.pixels.data() + 4 * (std::size_t{y} * width + x);
      if (y / kCell == kBadgeRow) {
        const bool inMark = u >= inset && u < inset + kBadgeMark && v >= inset && v < inset + kBadgeMark;
        static constexpr std::uint8_t kClear[4] = {255, 255, 255, 0};
        from = kClear;
        if (inMark) {
          const std::uint32_t bx = (x / kCell) * kBadgeMark + (u - inset), by = kBadgeRow * kBadgeMark + (v - inset);
          from = badges.pixels.data() + 4 * (std::size_t{by} * (kBadgeMark * kColumns) + bx);
        }
      }
      std::copy(from, from + 4, texel);
    }
  }
  return file;
}

// The HUD's dark fill and light edge.
constexpr UiColour kHudFill = {12, 18, 44, 190};
constexpr UiColour kHudEdge = {150, 180, 230, 235};
constexpr UiColour kHudWhite = {255, 255, 255, 255};

// The mission banner's atlas (512 x 256), each part where the panel cuts
// it: the window (rows 0 to 63, nine cells of 128 and 32 texels at the
// sides) and its glow (rows 128 to 191), a banner fading at its ends; the
// band over it (texels 384 to 511 of rows 64 to 127, three cells of 64)
// and its glow (rows 192 to 255), a diamond near each end; the counter's
// plate (texels 256 to 383 of rows 64 to 127).
DdsFile missionSummaryPicture() {
  // The glow is added onto the screen: its colour is as faint as its alpha.
  const UiColour glowFill = {70, 70, 70, 70}, glowEdge = {200, 200, 200, 200};
  return makeUiAtlasDds(512, 256,
                        {{0, 0, makeUiBannerDds(512, 64, kHudFill, kHudEdge, 100)},
                         {0, 128, makeUiBannerDds(512, 64, glowFill, glowEdge, 100)},
                         {256, 64, makeUiBannerDds(128, 64, kHudFill, kHudEdge, 24)},
                         {384 + 28, 64 + 20, makeUiDiamondDds(24, kHudEdge, kHudWhite)},
                         {512 - 28 - 24, 64 + 20, makeUiDiamondDds(24, kHudEdge, kHudWhite)},
                         {384 + 28, 192 + 20, makeUiDiamondDds(24, glowEdge, kHudWhite)},
                         {512 - 28 - 24, 192 + 20, makeUiDiamondDds(24, glowEdge, kHudWhite)}});
}

// The tactical information frame (256 x 128) of one kind: its band in
// rows 32 to 95, fading in over the wing's texels (0 to 63) and even over
// the bar's (64 to 125), and its marker (texels 144 to 175 of rows 32 to
// 95), a diamond.
DdsFile tacticalInfoPicture(UiColour fill) {
  return makeUiAtlasDds(256, 128,
                        {{0, 32, makeUiBannerDds(256, 64, fill, kHudEdge, 64)},
                         {144, 32, makeUiAtlasDds(32, 64, {{0, 16, makeUiDiamondDds(32, kHudEdge, kHudWhite)}})}});
}

// The HP gauge over a model (256 x 32): its frame in the left half, a
// white rim around the dark slot the bar fills (texels 18 to 113 of rows
// 9 to 18), the colour of the gauge's kind tinting it; the bar's white
// (texels 224 to 255).
DdsFile modelGaugePicture() {
  return makeUiAtlasDds(256, 32,
                        {{16, 7, makeUiPlateDds(100, 14, {0, 0, 0, 170}, kHudWhite)},
                         {224, 0, plainDds(32, kHudWhite)}});
}

// The sector information's plate atlas (512 x 256): the plate (rows 0 to
// 127, drawn whole), the rank gauge's end, bar and fill (rows 128 to 191:
// texels 0 to 63, 64 to 127 and 176 to 207) and the marker's mark and
// frame (rows 192 to 255: texels 0 to 63 and 64 to 127).
DdsFile sectorInfoPicture() {
  return makeUiAtlasDds(512, 256,
                        {{0, 0, makeUiBannerDds(512, 128, kHudFill, kHudEdge, 96)},
                         {0, 128, makeUiPlateDds(64, 64, kHudFill, kHudEdge)},
                         {64, 128, makeUiBannerDds(64, 64, kHudFill, kHudEdge, 0)},
                         {176, 128, plainDds(32, kHudWhite)},
                         {176, 160, plainDds(32, kHudWhite)},
                         {0, 192, makeUiRingDds(64, kHudWhite, true)},
                         {64, 192, makeUiSelectionFrameDds(64, kHudEdge)}});
}

// The sector-rank notice (256 x 64): its band fading in over the end's
// texels (0 to 63) and even over the bar's (64 to 125), an arrow (128 to
// 191) and a diamond (192 to 255), which its direction's colour tints.
DdsFile sectorRankPicture() {
  return makeUiAtlasDds(256, 64,
                        {{0, 8, makeUiBannerDds(256, 48, kHudFill, kHudEdge, 64)},
                         {128, 0, makeUiArrowDds(64, kHudWhite)},
                         {192, 0, makeUiDiamondDds(64, kHudWhite, kHudWhite)}});
}

// The contact window's atlas (512 x 256), each part where the window cuts
// it: the frame (texels 0 to 383 of rows 0 to 127, nine cells of 128 and
// 64 texels at the sides), the backing behind the face (384 to 511 of
// rows 0 to 127), the name plate (384 to 511 of rows 128 to 191, three
// cells of 64) and the three kinds' sub-plates (0 to 383 of rows 128 to
// 255, 128 texels each); the kind's colour tints them.
DdsFile contactWindowPicture() {
  const UiColour fill = {40, 48, 70, 200};
  return makeUiAtlasDds(512, 256,
                        {{0, 0, makeUiPlateDds(384, 128, fill, kHudWhite)},
                         {384, 0, makeUiSoftBackingDds(128, {255, 255, 255, 210})},
                         {384, 128, makeUiPlateDds(128, 64, fill, kHudWhite)},
                         {0, 128, makeUiPlateDds(128, 128, fill, kHudWhite)},
                         {128, 128, makeUiPlateDds(128, 128, fill, kHudWhite)},
                         {256, 128, makeUiPlateDds(128, 128, fill, kHudWhite)}});
}

// The jamming layer's noise (64 x 64): grey specks of a fixed sequence,
// half covering, that scroll over the jammed part.
DdsFile jammingNoise() {
  DdsFile file = makeDds2D(64, 64, 1, 28);
  std::uint32_t state = 12345u;
  for (std::size_t texel = 0; texel < 64 * 64; ++texel) {
    state = state * 1103515245u + 12345u;
    const auto grey = static_cast<std::uint8_t>(90 + ((state >> 16) % 140));
    file.pixels[4 * texel] = file.pixels[4 * texel + 1] = file.pixels[4 * texel + 2] = grey;
    file.pixels[4 * texel + 3] = static_cast<std::uint8_t>(((state >> 8) & 1u) != 0 ? 170 : 60);
  }
  return file;
}

// A jamming mask (64 x 64) over the minimap's window (the layer stretches
// it over 416 x 496): white and opaque over the meadow's jammed ruins (a
// patch of the field's lower left, below the areas the battle is fought
// in), clear elsewhere, so the map reads under the rest. The patch
// is a cloud of three overlapping lobes whose rim fades over a few texels,
// so the static drifts in over the map as interference does, not as a
// block laid on it.
DdsFile jammingMask() {
  DdsFile file = plainDds(64, {0, 0, 0, 0});
  struct Lobe {
    double x, y, rx, ry;
  };
  const Lobe lobes[] = {{10.5, 46.5, 5.5, 4.0}, {16.5, 45.5, 6.0, 4.0}, {20.5, 47.0, 4.5, 3.5}};
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      double nearest = 2.0;
      for (const Lobe& lobe : lobes) {
        nearest = std::min(nearest, std::hypot((x + 0.5 - lobe.x) / lobe.rx, (y + 0.5 - lobe.y) / lobe.ry));
      }
      // Opaque within 70% of a lobe's reach, clear past its rim.
      const double cover = std::clamp((1.0 - nearest) / 0.3, 0.0, 1.0);
      const auto value = static_cast<std::uint8_t>(std::lround(255.0 * cover));
      std::fill_n(file.pixels.begin() + 4 * (y * 64 + x), 4, value);
    }
  }
  return file;
}

void addMinimapFiles(SampleFiles& files) {
  add(files, "resource/common/database/minimap/minimap_data.bin", writeMinimapDataFile(9, sampleMinimapRows()),
      SampleUse::kNamed);
  const std::string textures = "resource/target/win/texture/";
  using vask::MinimapResourcePool;
  const auto picture = [&](const std::string& name, const DdsFile& file) {
    add(files, textures + name, file.bytes(), SampleUse::kNamed);
  };
  picture(MinimapResourcePool::kDefaultTextureName, makeUiPanelDds(8, 8));
  // The jamming layer: a dark veil and the noise through the masks (the
  // all-mask is the union of the groups', here the one group's).
  picture("ui_com_square_alpha_00_00.dds", plainDds(8, {14, 18, 28, 120}));
  picture("ui_hud_noise_00_00.dds", jammingNoise());
  picture(std::string(sample::kMeadowJamming.allMask) + ".dds", jammingMask());
  picture(std::string(sample::kMeadowJamming.mask) + ".dds", jammingMask());
  // The base icons, white where the minimap tints them: the icon atlas's
  // marks, the invasion and leader lines, the masters' faces, the sonar's
  // ring, the zone of control's disc, the map's accent frames, the versus
  // mark, the plain square and the capture point's ring. The margin
  // panels' atlas is a frame in each cell; the install-skill screen's
  // pointer is the stage widgets' picture.
  const UiColour white = {255, 255, 255, 255};
  const UiColour masters[] = {{240, 150, 50, 255}, {60, 200, 190, 255}, {200, 90, 200, 255}, {230, 210, 80, 255}};
  for (std::size_t n = 0; n < std::size(MinimapResourcePool::kBaseIconNames); ++n) {
    const std::string name = MinimapResourcePool::kBaseIconNames[n];
    if (name == "ui_com_eff_pointer_00_00.dds") continue;
    if (name == "ui_hud_icon_map_00_00.dds" || name == "ui_hud_map_vs_00_00.dds") {
      picture(name, makeUiMarkAtlasDds(16, 4, 8));
    } else if (name == "ui_hud_line_map_invasion_00_00.dds" || name == "ui_hud_line_margin_info_00_00.dds") {
      picture(name, makeUiGlowDds(32, 8, white));
    } else if (name == "ui_hud_margin_info_00_00.dds") {
      picture(name, marginAtlas());
    } else if (n >= 4 && n <= 7) {
      picture(name, makeUiCharacterIconDds(32, masters[n - 4]));
    } else if (name == "ui_hud_map_sonar_00_00.dds" || name == "ui_multi_capture_point_00_00.dds") {
      picture(name, makeUiRingDds(32, white, true));
    } else if (name == "ui_hud_eff_zoc_00_00.dds") {
      picture(name, makeUiGlowDds(32, 32, white));
    } else if (name == "ui_com_square_00_00.dds") {
      picture(name, plainDds(8, white));
    } else {
      picture(name, makeUiFrameAtlasDds(16, 1, 1, white));
    }
  }
  // The minimap's frame, cut in nine cells of 8 texels: a light line two
  // texels wide around a clear middle.
  picture("ui_com_square_line_00_00.dds", makeUiFrameAtlasDds(16, 1, 1, {190, 210, 240, 230}));
  // Each map area's sector texture and its two variants: a faint plate in
  // a bright frame three texels wide, which the sector's side colour tints;
  // a texel a metre of its map part, as the minimap draws it: area a's
  // 200 x 150 and area b's unturned 150 x 100, which its quarter turn
  // stands up over its 100 x 150.
  const auto texels = [](float metres) { return static_cast<std::uint32_t>(metres); };
  const std::uint32_t sectorSizes[2][2] = {
      {texels(sample::kAreaBoxes[0].width), texels(sample::kAreaDepth)},
      {texels(sample::kAreaDepth), texels(sample::kAreaBoxes[1].width)}};
  for (const sample::Stage& stage : sample::kStages) {
    const std::string areas[2] = {stage.areaName, sample::secondAreaName(stage)};
    for (int a = 0; a < 2; ++a) {
      for (int variant = 0; variant < 3; ++variant) {
        picture(sample::sectorTextureName(areas[a], variant) + ".dds",
                makeUiSelectionFrameDds(sectorSizes[a][0], sectorSizes[a][1], kHudWhite));
      }
    }
  }
  // The characters' face icons; the masters' are the stage widgets'
  // pictures.
  for (const std::int32_t chara : MinimapResourcePool::kCharaIds) {
    if (chara == 301 || chara == 302) continue;
    char name[64];
    std::snprintf(name, sizeof name, MinimapResourcePool::kCharaIconPattern, chara);
    add(files, textures + name, faceIcon(chara), SampleUse::kNamed);
  }
  // Each battle stage's map: the minimap draws a square of 512 m (1024 m
  // past 512) whose top-right part is the stage's field, so only that part
  // is drawn on the picture.
  for (const sample::Stage& stage : sample::kStages) {
    const float square = stage.meterWidth <= 512.0f ? 512.0f : 1024.0f;
    add(files, textures + sample::minimapTextureName(stage) + ".dds",
        makeMapCornerDds(256, stage.meterWidth / square, stage.meterWidth * 0.75f / square).bytes(), SampleUse::kNamed);
  }
  // The online arena's one sector, which no side holds, as the areas'
  // sectors, and its map.
  for (int variant = 0; variant < 3; ++variant) {
    add(files, textures + sample::sectorTextureName(sample::kRuleStageArea, variant) + ".dds",
        makeUiSelectionFrameDds(64, kHudWhite).bytes(), SampleUse::kNamed);
  }
  const float arena = sample::kRuleStageMeters / 512.0f;
  add(files, textures + sample::kRuleStageMinimapTexture + ".dds", makeMapCornerDds(256, arena, arena).bytes(),
      SampleUse::kNamed);
  // Each sector icon's long-range bombing alert: a layout of four bursts.
  const std::string burst = vask::IconLongRangeBombing::kBurstLayoutName;
  add(files, std::string("resource/common/d2anime/") + vask::IconLongRangeBombing::kLayoutName,
      writeD2bLayoutReferring({burst, burst, burst, burst}, {{"loop", 0, 1}}), SampleUse::kNamed);
  add(files, "resource/common/d2anime/" + burst + ".d2b", writeD2bTimeline({{"loop", 0, 5}}), SampleUse::kNamed);
}

void addMinionFiles(SampleFiles& files) {
  const KeyedCell none = KeyedCell::string("");
  auto i = [](std::int32_t value) { return KeyedCell::integer(value); };
  auto f = [](float value) { return KeyedCell::number(value); };
  const std::string minion = "resource/common/database/minion/";
  const KeyedCell robo = KeyedCell::string(sample::kBossRoboFiles.chr);
  add(files, minion + "minion_model.bin",
      cellFile({dbCellTable("MINION_CHR", {"chr_file"},
                            {{none}, {KeyedCell::string(sample::kSoldierFiles.chr)}, {robo},
                             {KeyedCell::string(sample::kSniperFiles.chr)}}),
                dbCellTable("MINION_MOTION_CMD", {"motion_cmd_file"},
                            {{none}, {KeyedCell::string(sample::kSoldierFiles.motionCommands)},
                             {KeyedCell::string(sample::kBossRoboFiles.motionCommands)},
                             {KeyedCell::string(sample::kSniperFiles.motionCommands)}}),
                dbCellTable("MINION_DAMAGE_COLLISION", {"damage_collision_file"},
                            {{none}, {KeyedCell::string(sample::kBossRoboFiles.damageCollision)},
                             {KeyedCell::string(sample::kSoldierFiles.damageCollision)}}),
                dbCellTable("MINION_MOVE_COLLISION", {"move_collision_file"},
                            {{none}, {KeyedCell::string(sample::kBossRoboFiles.moveCollision)},
                             {KeyedCell::string(sample::kSoldierFiles.moveCollision)}})}),
      SampleUse::kNamed);
  // The soldier, and the robot boss in both its forms (levels 100 and 101)
  // on model row 2 with its own commands and collisions.
  // The boss's rows name its effect container too.
  std::vector<std::vector<KeyedCell>> params = {soldierParameters(), sniperParameters()};
  // The other kinds, each the soldier's row under its own minion type.
  for (const sample::EnemyKindUnit& kind : sample::kKindUnits) {
    std::vector<KeyedCell> row = soldierParameters();
    row[0] = i(kind.minionType);
    params.push_back(row);
  }
  for (const std::int32_t form : sample::kBossRoboForms) {
    params.push_back({i(12), i(form), i(0), i(2), i(2), i(1), i(1), KeyedCell::string(sample::kBossRoboEffectTable)});
  }
  std::vector<std::string> paramColumns = {"type", "level", "unused", "chr", "motion_cmd", "damage_col", "move_col",
                                           "effects"};
  while (paramColumns.size() < 93) paramColumns.push_back("value" + std::to_string(paramColumns.size()));
  add(files, minion + "minion_parameter.bin", cellFile({dbCellTable("MINION_PARAM", paramColumns, params)}),
      SampleUse::kNamed);
  addSoldierFiles(files, minion + "minion_model.bin");
  addBossRoboFiles(files, minion + "minion_model.bin");
  addSniperFiles(files, minion + "minion_model.bin");
  add(files, minion + "minion_sector.bin", cellFile({dbCellTable("MINION_SECTOR", {"setting_id"}, {})}), SampleUse::kNamed);
  // The soldier's one ground attack: always, at any HP; it closes in to
  // 1.2 (its short range) from farther away and strikes from 0 to 1.5 away,
  // where its hand reaches the hero.
  std::vector<std::string> commandColumns;
  for (int column = 0; column < 39; ++column) commandColumns.push_back("value" + std::to_string(column));
  std::vector<KeyedCell> attack(39, f(0.0f));
  for (int column : {0, 1, 10, 13, 16, 25, 26, 27, 28, 29}) attack[static_cast<std::size_t>(column)] = i(0);
  for (int column : {19, 34, 35, 36, 37, 38}) attack[static_cast<std::size_t>(column)] = none;
  attack[0] = i(1);
  attack[1] = i(1);
  attack[2] = i(0);
  attack[3] = KeyedCell::string("ATTACK_1");
  attack[4] = f(100.0f);
  attack[7] = f(1.2f);
  attack[9] = f(1.5f);
  attack[22] = f(100.0f);
  // The sniper's aimed shot (a range attack: its own list, then COMMAND2
  // and COMMAND3) from anywhere within its reach; the shot hits with power 3.
  std::vector<KeyedCell> aimed = attack;
  aimed[0] = i(9);
  aimed[3] = KeyedCell::string("SNIPE_READY");
  aimed[6] = f(0.0f);
  aimed[7] = f(sample::kSniperRange[1]);
  aimed[8] = f(sample::kSniperRange[0]);
  aimed[9] = f(sample::kSniperRange[1]);
  aimed[23] = f(3.0f);
  aimed[27] = i(3);
  aimed[36] = KeyedCell::string("SNIPE_AIM");
  aimed[37] = KeyedCell::string("SNIPE_FIRE");
  // The robot boss's ground attacks in its first form, each from its near
  // to its far reach; its strikes' shots hit with their attack's power.
  std::vector<std::vector<KeyedCell>> rows = {attack, aimed};
  for (const sample::BossRoboAttack& blow : sample::kBossRoboAttacks) {
    std::vector<KeyedCell> row = attack;
    row[0] = i(12);
    row[1] = i(sample::kBossRoboForms[0]);
    row[3] = KeyedCell::string(blow.name);
    for (int column : {6, 8}) row[static_cast<std::size_t>(column)] = f(blow.near);
    for (int column : {7, 9}) row[static_cast<std::size_t>(column)] = f(blow.far);
    rows.push_back(row);
  }
  for (const sample::BossRoboStrikeAttack& strike : sample::kBossRoboStrikeAttacks) {
    std::vector<KeyedCell> row = attack;
    row[0] = i(12);
    row[1] = i(sample::kBossRoboForms[0]);
    row[3] = KeyedCell::string(strike.name);
    for (int column : {6, 8}) row[static_cast<std::size_t>(column)] = f(strike.near);
    for (int column : {7, 9}) row[static_cast<std::size_t>(column)] = f(strike.far);
    row[23] = f(strike.power);
    rows.push_back(row);
  }
  add(files, minion + "minion_attack_commands.bin", cellFile({dbCellTable("ATTACK_COMMANDS", commandColumns, rows)}),
      SampleUse::kNamed);
  std::vector<std::string> eqsColumns;
  for (int column = 0; column < 17; ++column) eqsColumns.push_back("value" + std::to_string(column));
  add(files, minion + "minion_eqs.bin",
      cellFile({dbCellTable("MINION_EQS", eqsColumns,
                            {{}, {f(3.0f), f(10.0f), f(3.0f), f(100.0f), i(250), f(50.0f), f(50.0f), f(2.0f), f(50.0f),
                                  f(50.0f), f(50.0f), i(2), f(1.0f), f(1.6f), f(30.0f), f(0.0f), f(0.0f)}})}),
      SampleUse::kNamed);
  const std::vector<std::string> limitColumns = {"show",  "create", "boss",  "guard", "tier0",
                                                 "tier1", "tier2",  "dist0", "dist1", "dist2"};
  add(files, minion + "minion_config.bin",
      cellFile({dbCellTable("M_LIMITS", limitColumns,
                            {{},
                             {},
                             {i(300), i(300), i(200), i(10), i(4), i(3), i(2), f(50.0f), f(25.0f), f(14.0f)},
                             {i(100), i(100), i(150), i(10), i(4), i(3), i(2), f(50.0f), f(25.0f), f(14.0f)}})}),
      SampleUse::kNamed);
  add(files, "resource/common/parameter/unit/param.json", textBytes("{}\n"), SampleUse::kNamed);
  // Read by the boss robot as it is set up.
  add(files, minion + "bossroboparam.bin", writeBossRoboParamFile(sampleBossRoboParamRows()).bytes, SampleUse::kNamed);
}

}  // namespace

std::vector<std::uint8_t> onePackage(const char* nodeEffect, int endFrame) {
  EfpPackageWriter writer;
  writer.nodes.resize(1);
  writer.nodes[0].file = std::string(nodeEffect) + ".eff";
  writer.nodes[0].endFrame = endFrame;
  const std::string text = writer.text();
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A motion of frames at 30 a second that keeps the root track where it
// stands.
std::vector<std::uint8_t> standingMotion(std::int32_t frames) {
  MotionSpec spec;
  spec.duration = static_cast<float>(frames) / 30.0f;
  spec.blocks = {{0, static_cast<std::uint16_t>(frames - 1)}};
  MotionKeyedChannel root;
  root.slot = 0;
  root.blocks = {{{0, {0.0f, 0.0f, 0.0f, 1.0f}}, {static_cast<std::uint16_t>(frames), {0.0f, 0.0f, 0.0f, 1.0f}}}};
  spec.keyed[kMotionTranslation] = {root};
  return writeMotion(spec).bytes;
}


// The effect group of the harbor's lights: the lights' package played once
// a visit (no interval), fixed at its one spawn point, at scale 1.
std::vector<std::uint8_t> stageLightsBlob() {
  GadgetRecordWriter record(72);
  record.u64(0, 0).u64(8, 1).u64(16, 2).u64(24, 3).u64(32, 2);
  record.u32(44, static_cast<std::uint32_t>(-1)).u32(48, static_cast<std::uint32_t>(-1)).u32(52, 1);
  record.u32(56, 1).u64(64, 0);
  GadgetRecordWriter point(48);
  point.f32(0, sample::kStageLightsPosition[0]).f32(4, sample::kStageLightsPosition[1]);
  point.f32(8, sample::kStageLightsPosition[2]).f32(16, 1.0f);  // the play's scale
  GadgetBlobSpec blob;
  blob.recordSize = 72;
  blob.records = {record.bytes()};
  blob.tables = {Json2BinBlockSpec{48, 1, {}, point.bytes()}};
  blob.texts = {sample::kStageLightsGadget, sample::kStageLightsPackage, "", "FIXED"};
  return writeGadgetBlob(blob);
}

// The lamp (sample::kLampGadget): two keys, each a colour of three floats in
// the record's one list; the first swings between intensities 0.6 and 1.6
// over a 2 s period and lasts 4 s, the second holds 1.2 for 2 s. Each
// reaches from 1 to 9 around the lamp.
std::vector<std::uint8_t> lampBlob() {
  // An accessory's head: its name (text 0), position, size 1, no turn and
  // its label (text 1).
  GadgetRecordWriter record(192);
  record.u64(0, 0).f32(16, sample::kLampPosition[0]).f32(20, sample::kLampPosition[1]);
  record.f32(24, sample::kLampPosition[2]).f32(28, 1.0f).f32(32, 1.0f).f32(36, 1.0f).f32(40, 1.0f).u64(64, 1);
  const auto key = [&record](std::uint32_t count, std::uint32_t reference, std::uint64_t element, float duration,
                             float period, float intensityA, float intensityB) {
    record.u32(count, 3).u64(reference, element);
    record.f32(reference + 8, duration).f32(reference + 12, period).f32(reference + 16, intensityA);
    record.f32(reference + 20, intensityB).f32(reference + 24, 1.0f).f32(reference + 28, 9.0f);
  };
  key(76, 80, 0, 4.0f, 2.0f, 0.6f, 1.6f);
  key(112, 120, 3, 2.0f, 0.0f, 1.2f, 1.2f);
  GadgetRecordWriter colours(36);
  const float warmThenCool[] = {1.0f, 0.55f, 0.2f, 0.35f, 0.6f, 1.0f};
  for (std::uint32_t c = 0; c < std::size(warmThenCool); ++c) colours.f32(4 * c, warmThenCool[c]);
  GadgetBlobSpec blob;
  blob.recordSize = 192;
  blob.records = {record.bytes()};
  blob.tables = {Json2BinBlockSpec{4, 6, {}, colours.bytes()}};
  blob.texts = {sample::kLampGadget, sample::kLampLabel};
  return writeGadgetBlob(blob);
}

// The lights' effect (sample::kStageLightsEffect): two emitters of one
// schedule over the same box, the light particles, which hold the point
// lights and draw nothing themselves, and the glows, the white dots that
// show where lights burn. The records' own draw distances show the dots
// from the camera out to 150, fading to 200.
EffectFileWriter stageLightsEffect() {
  EffectFileWriter w;
  w.addImage()
      .text(0, sample::kStageLightImage)
      .f32(offsetof(NB_IMAGE, spriteScale), 1.0f)
      .f32s(offsetof(NB_IMAGE, colorU), {0.0f, 0.0f, 1.0f, 1.0f});
  const auto scheduled = [&w](const char* name, std::uint64_t flag1, float size) {
    addPlayableEpm(w, flag1 | std::uint64_t{1} << effect::kFlag1OwnDistances)
        .text(offsetof(NB_EPM, Name), name)
        .i32(offsetof(NB_EPM, startFrame), 10)
        .i32(offsetof(NB_EPM, emitInterval), 5)
        .i32(offsetof(NB_EPM, emitCount), 2)
        .i32(offsetof(NB_EPM, emitFrames), 100)
        .i32(offsetof(NB_EPM, lifeFrames), 1000)
        .f32s(offsetof(NB_EPM, positionRandom), {2.5f, 1.0f, 2.5f})
        .f32s(offsetof(NB_EPM, emitterMoveMult), {1.0f, 1.0f, 1.0f})
        .f32s(offsetof(NB_EPM, scale), {size, size, size})
        .f32s(offsetof(NB_EPM, color2), {1.0f, 1.0f, 1.0f, 1.0f})
        .f32s(offsetof(NB_EPM, paramOverride), {0.0f, 0.0f, 150.0f, 200.0f});
  };
  scheduled("lights", std::uint64_t{1} << effect::kFlag1Light, 0.15f);
  scheduled("glows", 0, 0.3f);
  return w;
}

// The dome's gate (kWeaponGateEffect): one emitter on the graphics card,
// its set as large as its particles ever are (40).
EffectFileWriter weaponGateEffect() {
  EffectFileWriter w;
  w.addImage().f32(offsetof(NB_IMAGE, spriteScale), 1.0f);
  addPlayableEpm(w, std::uint64_t{1} << effect::kFlag1GpuParticles)
      .text(offsetof(NB_EPM, Name), "gate")
      .i32(offsetof(NB_EPM, dataSize), 64)
      .i32(offsetof(NB_EPM, emitInterval), 1)
      .i32(offsetof(NB_EPM, emitCount), 4)
      .i32(offsetof(NB_EPM, emitFrames), 10)
      .i32(offsetof(NB_EPM, lifeFrames), 20)
      .f32s(offsetof(NB_EPM, positionRandom), {0.6f, 0.6f, 0.1f})
      .f32s(offsetof(NB_EPM, scale), {0.5f, 0.5f, 0.5f})
      .f32s(offsetof(NB_EPM, color2), {0.2f, 0.4f, 1.0f, 1.0f});
  return w;
}

// The lights' dot: white, opaque within its circle, clear outside.
std::vector<std::uint8_t> stageLightImage() {
  constexpr std::uint32_t kSize = 16;
  DdsFile dds = makeDds2D(kSize, kSize, 1, 28);
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = 0; x < kSize; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - 0.5f * kSize;
      const float dy = static_cast<float>(y) + 0.5f - 0.5f * kSize;
      const bool inside = dx * dx + dy * dy <= 0.25f * kSize * kSize;
      std::uint8_t* texel = dds.pixels.data() + 4 * (std::size_t{y} * kSize + x);
      texel[0] = texel[1] = texel[2] = 255;
      texel[3] = inside ? 255 : 0;
    }
  }
  return dds.bytes();
}

// The crate stands awake on the enemies' side (team 1) with its health; the
// item box holds the item box record of the label, never comes back, and
// belongs to no team; the wall stands from the start and opens no regions;
// the lights' effect group plays its lights, beside the lamp.
std::vector<std::uint8_t> areaGadgetBundle(const std::string& itemBoxLabel, bool withWall, bool withLights) {
  GadgetRecordWriter crate = placement(144, sample::kCratePosition);
  crate.u64(112, 2).u64(128, 3);
  GadgetRecordWriter itemBox = placement(160, sample::kItemBoxPosition);
  itemBox.u64(120, 2).u64(128, 2).u64(136, 2).f32(144, -1.0f).u64(152, 3);
  std::vector<BundleEntrySpec> entries = {
      {"DESTRUCTABLE_OBJ", gadgetBlob(144, crate, {sample::kCrateGadget, sample::kCrateLabel, "ACTIVE", "TEAM_1"})},
      {"ITEM_FOLDER", gadgetBlob(160, itemBox, {sample::kItemBoxGadget, itemBoxLabel, "", "TEAM_NONE"})}};
  if (withWall) {
    GadgetRecordWriter wall = placement(128, sample::kWallPosition);
    wall.u64(112, 2);
    entries.push_back({"SACRED_WALL", gadgetBlob(128, wall, {sample::kWallGadget, sample::kWallLabel, ""})});
  }
  if (withLights) {
    entries.push_back({"EFFECT_GROUP", stageLightsBlob()});
    entries.push_back({"POINT_LIGHT", lampBlob()});
  }
  return writeBundle(entries);
}

// The arena's capture point: a box area at the arena's centre, shown from
// the start, at scale 1 (the minimap draws its icon 64 pixels a unit of
// scale, so a larger one would cover the minimap and more).
std::vector<std::uint8_t> arenaGadgetBundle() {
  GadgetRecordWriter point(96);
  point.u64(0, 0).f32(16, 0.0f).f32(20, 0.0f).f32(24, 0.0f).f32(28, 1.0f);
  point.f32(32, 1.0f).f32(36, 1.0f).f32(40, 1.0f).u64(64, 1).u64(80, 2);
  // Its kind's records hold no table.
  GadgetBlobSpec blob;
  blob.recordSize = 96;
  blob.records = {point.bytes()};
  blob.texts = {sample::kCapturePointGadget, sample::kArenaCapturePoint, "BOX"};
  // The magic bases: the common head, the second text empty, waiting for
  // the rules' waves.
  GadgetBlobSpec bases;
  bases.recordSize = 128;
  bases.tables = {Json2BinBlockSpec{}};
  for (std::size_t i = 0; i < std::size(sample::kArenaMagicBases); ++i) {
    GadgetRecordWriter base = placement(128, sample::kArenaMagicBasePosition);
    base.u64(96, 1 + i).u64(120, 3);
    bases.records.push_back(base.bytes());
  }
  bases.texts = {sample::kMagicBaseGadget, sample::kArenaMagicBases[0], sample::kArenaMagicBases[1], ""};
  std::vector<BundleEntrySpec> entries = {{"CAPTURE_POINT", writeGadgetBlob(blob)},
                                          {"MAGIC_BASE", writeGadgetBlob(bases)}};
  // The teams' start points, markers named as the area map's locators.
  for (int team = 0; team < 2; ++team) {
    for (int n = 0; n < sample::kArenaTeamStarts; ++n) {
      const float position[3] = {sample::arenaTeamX(team, n), 0.0f, 0.0f};
      char name[40];
      std::snprintf(name, sizeof name, "start_point_team%d_%03d", team, n);
      entries.push_back({"OBSTACLE", markerBlob(position, name)});
    }
  }
  return writeBundle(entries);
}

// A team base's gadget bundle: its spots, markers labelled with the game
// rules' spot names.
std::vector<std::uint8_t> arenaBaseBundle(int team) {
  std::vector<BundleEntrySpec> entries;
  for (std::size_t i = 0; i < std::size(sample::kArenaBaseSpots); ++i) {
    const float position[3] = {sample::arenaTeamX(team, static_cast<int>(i)), 0.0f, sample::kArenaBaseSpotZ};
    entries.push_back({"OBSTACLE", markerBlob(position, sample::kArenaBaseSpots[i])});
  }
  return writeBundle(entries);
}

std::vector<std::uint8_t> basecampMarkerBundle() {
  const struct {
    const char* label;
    const float (&position)[3];
  } markers[] = {{sample::kPlayerStartMarker, sample::kPlayerStartPosition},
                 {sample::kFollowerStartMarker, sample::kFollowerStartPosition}};
  std::vector<BundleEntrySpec> entries;
  for (const auto& marker : markers) entries.push_back({"OBSTACLE", markerBlob(marker.position, marker.label)});
  // A door's record: the common head without shape or arrival lists, its
  // label (text 1) and room (text 2), shown from the start.
  for (const sample::CampDoor& door : sample::kCampDoors) {
    GadgetRecordWriter record = placement(160, door.position);
    record.u64(96, 0).u64(128, 1).u64(144, 2);
    entries.push_back({"BASECAMP_DOOR", gadgetBlob(160, record, {sample::kCampDoorGadget, door.label, door.room})});
  }
  return writeBundle(entries);
}

void addBattleFiles(SampleFiles& files) {
  addMinionFiles(files);
  const std::string database = "resource/common/database/";
  add(files, database + "item/item_data.bin", itemFile(true));
  add(files, database + "gadget/itembox.bin", itemBoxFile());
  add(files, database + "gadget/gadget.bin", gadgetFile());
  // The models of the areas' gadgets (the gadget bundles come with the
  // areas).
  // Each is a coloured box of its collision's size standing on its origin.
  const struct {
    const char* name;
    float width;
    float height;
    float depth;
    std::uint32_t colour;
  } gadgetModels[] = {{sample::kCrateGadget, 1.0f, 2.0f, 1.0f, rgba(150, 100, 50)},
                      {sample::kItemBoxGadget, 1.0f, 0.8f, 1.0f, rgba(70, 120, 210)},
                      {sample::kCampDoorGadget, 1.0f, 2.5f, 1.0f, rgba(120, 80, 160)},
                      {sample::kMagicBaseGadget, kMagicBaseWidth, kMagicBaseHeight, kMagicBaseDepth,
                       rgba(200, 170, 60)}};
  for (const auto& model : gadgetModels) {
    ColouredMesh mesh;
    mesh.addBox({0.0f, 0.5f * model.height, 0.0f, 0.0f},
                {0.5f * model.width, 0.5f * model.height, 0.5f * model.depth, 0.0f}, model.colour);
    add(files, std::string("resource/target/win/model/") + model.name + ".mdl",
        writePackBlocks({onePrimitiveScene(model.name), colouredMeshResources("tri", mesh)}), SampleUse::kNamed,
        database + "gadget/gadget.bin");
  }
  add(files, database + "shot/shot_parameter.bin", shotFile());
  // The weapon racks the shot table pools: skinned, a steel blade on each
  // weapon's joint (all at the rack's root in the bind pose: a shot that
  // throws them moves each joint), placed by the rack's node tree (the rack
  // over its blades, noted with its weapon count).
  for (const sample::WeaponRack& rack : {sample::kWeaponRackFew, sample::kWeaponRackMany}) {
    Figure figure;
    figure.joint("Reference", "", {0.0f, 0.0f, 0.0f}).joint("Root", "Reference", {0.0f, 0.0f, 0.0f});
    for (std::int32_t w = 1; w <= rack.weapons; ++w) {
      const std::string weapon = "Weapon" + std::to_string(w);
      figure.joint(weapon, "Root", {0.0f, 0.0f, 0.0f})
          .box(weapon, {0.0f, 0.0f, 0.6f}, {0.05f, 0.02f, 0.6f}, rgba(205, 205, 215));
    }
    const std::string name = std::string(rack.file).substr(0, std::string(rack.file).size() - 4);
    add(files, std::string("resource/target/win/model/") + rack.file,
        figureModelPack(placedSkinnedScene(name.c_str(), "blades", translation(0.0f, 0.0f, 0.0f),
                                           std::to_string(rack.weapons) + " weapons"),
                        figure),
        SampleUse::kNamed, database + "shot/shot_parameter.bin");
  }
  // A plain flinch, a launch and a smash; the common table scales the local
  // player's character. Read by a battle's set-up, not at start-up.
  add(files, database + "system/damage_reaction.bin",
      damageReactionFile({damageReactionRow("DAMAGE_NORMAL", 1), damageReactionRow("DAMAGE_FLOAT", 5),
                          damageReactionRow("DAMAGE_SMASH", 12)},
                         {damageReactionCommonRow(1.0f, 1.0f, 1.0f, 4)}),
      SampleUse::kNamed);
  add(files, database + "effect/alignmenteffect.bin", statusEffectFile());
  add(files, kEffectTablePath, effectTableFile());
  for (const sample::BootEffect& effect : sample::kBootEffects) {
    const std::string_view name = effect.name;
    const EffectFileWriter writer = name == sample::kStageLightsEffect   ? stageLightsEffect()
                                    : name == sample::kWeaponGateEffect ? weaponGateEffect()
                                                                        : playableEffect();
    add(files, std::string("resource/common/eff/") + effect.name + ".eff", writer.bytes(), SampleUse::kChecked,
        kEffectTablePath);
  }
  add(files, std::string("resource/target/win/texture/") + sample::kStageLightImage + ".dds", stageLightImage(),
      SampleUse::kNamed, std::string("resource/common/eff/") + sample::kStageLightsEffect + ".eff");
  // Package texts are read leniently: a damaged one plays fewer nodes.
  for (const sample::BootPackage& package : sample::kBootPackages) {
    // The lights' node plays past their life; the others' for 30 frames.
    const bool lights = std::string_view(package.name) == sample::kStageLightsPackage;
    add(files, std::string("resource/common/efp/") + package.name + ".efp",
        onePackage(package.nodeEffect, lights ? 2000 : 30), SampleUse::kLenient, kEffectTablePath);
  }
  for (const char* name : sample::kItemBoxEffects) {
    add(files, std::string("resource/common/efp/") + name + ".efp", onePackage("ef_sys_flash"), SampleUse::kNamed,
        database + "gadget/gadget.bin");
  }
  // Loaded when a robot boss sets up, not at start-up.
  for (const char* name : sample::kBossRoboEffects) {
    add(files, std::string("resource/common/efp/") + name + ".efp", onePackage("ef_sys_flash"), SampleUse::kNamed,
        kEffectTablePath);
  }
  add(files, database + "camera/camera_parameter.bin", writeCameraParameterFile(sampleCameraParameters()));
  // A damaged camera animation only leaves its units without a camera.
  for (const char* name : sample::kCameraAnimations) {
    CameraAnimationSpec camera;
    camera.name = name;
    camera.curves[2].keys = {{0.0f, 2.0f}, {30.0f, 3.0f}};
    camera.curves[3].keys = {{0.0f, -6.0f}};
    add(files, std::string("resource/common/camera/") + name + ".xsca", writeCameraAnimationFile({camera}, false),
        SampleUse::kLenient, database + "camera/camera_parameter.bin");
  }
  // The battle HUD's banner layouts (mission, conquer, target, victory,
  // game over) with their child layouts, read when a battle scene starts:
  // each a third of a second in, a second of loop and a third of a second
  // out.
  for (const BannerLayoutFile& file : principalInfoLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  // The sector-leave prompt's bar, read when the battle HUD loads.
  // Drawn 48 high and as wide as its text and two key widths: a banner
  // that fades at its ends.
  add(files, "resource/target/win/texture/ui_hud_sector_jump_00_00.dds",
      makeUiBannerDds(256, 48, kHudFill, kHudEdge, 48).bytes(), SampleUse::kNamed);
  // The support cut-in's banner, read when the battle HUD loads.
  add(files, "resource/common/d2anime/hud_p_support_cutin_00.d2b", writeSupportCutInLayout(), SampleUse::kNamed);
  // The HUD's common text element, which panels that show a text of their
  // own load. The panels place it by its text's middle (the mission banner
  // at its window's centre, the tactical line at the screen's), so its
  // text is centred across and down; a panel wanting another alignment
  // sets its own.
  D2bLayout hudText = hudCommonLayout();
  hudText.objects[0].align = 1;
  hudText.objects[0].alignV = 1;
  add(files, "resource/common/d2anime/hud_m_common_00.d2b", writeD2b(hudText), SampleUse::kNamed);
  // The player panel's layouts, textures and effect packages, read when the
  // battle HUD loads.
  for (const PlayerPanelFile& file : playerPanelLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  // The panel's backing, dark under the gauges and fading out, and the
  // cool-down panel's picture (512 x 128): its left half the upper half of
  // a dark diamond, which the panel draws 128 x 64 and mirrors below it,
  // and texels 256 to 383 a diamond frame, which it draws 64 x 64 in each
  // slot's colour on a cross within that diamond.
  add(files, std::string("resource/target/win/texture/") + kPlayerPanelTextures[0],
      makeUiSoftBackingDds(128, {8, 12, 28, 170}).bytes(), SampleUse::kNamed);
  add(files, std::string("resource/target/win/texture/") + kPlayerPanelTextures[1],
      makeUiAtlasDds(512, 128,
                     {{0, 0, makeUiDiamondDds(256, kHudFill, kHudEdge)},
                      {256, 0, makeUiDiamondDds(128, {10, 14, 30, 110}, kHudWhite)}})
          .bytes(),
      SampleUse::kNamed);
  // The class icons the panel shows above its corner, 64 texels a cell
  // for the 48 x 48 the layout draws one at.
  add(files, std::string("resource/target/win/texture/") + kPlayerPanelClassIcons + ".dds",
      makeUiClassIconAtlasDds(64, 4,
                              std::vector<std::int32_t>(std::begin(kPlayerPanelClassCells),
                                                        std::end(kPlayerPanelClassCells)),
                              {20, 28, 56, 235}, {255, 255, 255, 255})
          .bytes(),
      SampleUse::kNamed);
  add(files, std::string("resource/target/win/texture/") + kPlayerPanelHpFill + ".dds",
      makeUiPlateDds(64, 16, {70, 200, 110, 255}, {70, 200, 110, 0}).bytes(), SampleUse::kNamed);
  add(files, std::string("resource/target/win/texture/") + kPlayerPanelDriveFill + ".dds",
      makeUiPlateDds(64, 16, {90, 170, 250, 255}, {90, 170, 250, 0}).bytes(), SampleUse::kNamed);
  // The ultimate gauge's dial: its face, marked along the arc its needles
  // sweep (from up and left to right), and the ring a full gauge lights.
  add(files, std::string("resource/target/win/texture/") + kPlayerPanelDialFace + ".dds",
      makeUiDialDds(128, {16, 22, 44, 245}, {150, 175, 225, 255}, -116.0, 0.0).bytes(), SampleUse::kNamed);
  add(files, std::string("resource/target/win/texture/") + kPlayerPanelDialFull + ".dds",
      makeUiDialDds(128, {0, 0, 0, 0}, {255, 210, 90, 255}, 0.0, 0.0).bytes(), SampleUse::kNamed);
  // The player's bust-up picture, model 1 of every hero: its head and
  // shoulders in its face icon's colour, half seen through.
  for (std::int32_t kind : kSampleHudHeroes) {
    char name[64];
    std::snprintf(name, sizeof(name), "ui_ch%03d_m01_bustup_00_00.dds", kind);
    UiColour colour = faceColour(kind);
    colour.a = 120;
    add(files, std::string("resource/target/win/texture/") + name, makeUiBustDds(96, colour).bytes(),
        SampleUse::kNamed);
  }
  // The active-skill selector's ring, line plates, icon frames and class
  // markers, its cool-down gauges' layouts and each hero's skill-icon
  // atlas.
  const std::string textures = "resource/target/win/texture/";
  add(files, textures + "ui_hud_bg_askill_00_00.dds", makeUiRingDds(64, {150, 180, 230, 230}, true).bytes(),
      SampleUse::kNamed);
  add(files, textures + "ui_hud_line_askill_00_00.dds",
      makeUiPlateDds(64, 16, {16, 24, 48, 200}, {130, 160, 210, 230}).bytes(), SampleUse::kNamed);
  add(files, textures + "ui_hud_icon_askill_00_00.dds", makeUiSelectionFrameDds(32, {170, 200, 245, 255}).bytes(),
      SampleUse::kNamed);
  add(files, textures + "ui_class_icon_askill_00_00.dds", makeUiMarkAtlasDds(16, 8, 8).bytes(), SampleUse::kNamed);
  // The boss part gauges' window, gauge and bar, read when the battle HUD
  // loads, and the enemy gauge the online battle's team gauges show.
  for (const BossGaugeLayoutFile& file : bossGaugeLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  // The online battle's countdown and multiplayer panels, read when an
  // online battle scene starts.
  for (const MultiHudLayoutFile& file : multiHudLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  // The multiplayer log's icons: badges in 4 x 1 cells (the log shows the
  // first two).
  add(files, "resource/target/win/texture/ui_hud_multi_icon_log_00_00.dds",
      makeUiBadgeAtlasDds(48, 4, 1, {{90, 150, 230, 255}, {220, 110, 90, 255}}).bytes(), SampleUse::kNamed);
  // The online result's screen, record table, player panels and MVP marks,
  // and its win and lose banners (named "_xx", read in the language's
  // "_jp"), read when an online battle ends.
  for (const MultiResultLayoutFile& file : multiResultLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  for (const MultiResultLayoutFile& banner : multiResultBannerPictures()) {
    add(files, "resource/target/win/texture/" + banner.name, banner.bytes, SampleUse::kNamed);
  }
  // The member slots' pictures: a grey face, a white ring the slot tints
  // with its team's colour, the class marks and a light balloon.
  const std::string texture = "resource/target/win/texture/";
  add(files, texture + kMultiHudCharaPicture, makeUiCharacterIconDds(32, {150, 160, 175, 255}).bytes(), SampleUse::kNamed);
  add(files, texture + kMultiHudCirclePicture, makeUiRingDds(32, {255, 255, 255, 255}, true).bytes(), SampleUse::kNamed);
  add(files, texture + kMultiHudClassPicture, makeUiMarkAtlasDds(16, 4, 2).bytes(), SampleUse::kNamed);
  add(files, texture + kMultiHudChatPicture, makeUiPlateDds(32, 32, {235, 240, 250, 255}, {255, 255, 255, 255}).bytes(),
      SampleUse::kNamed);
  // The area gauge's bars: a light blue fill, its rim clear as the player
  // panel's fills (the bar's window draws its picture clamped, so what lies
  // past the moved fill takes the clear rim), over the bars' dark track.
  add(files, std::string("resource/target/win/texture/") + kKohGaugeTexture + ".dds",
      makeUiPlateDds(64, 16, {90, 180, 250, 255}, {90, 180, 250, 0}).bytes(), SampleUse::kNamed);
  // The members' character icons are the minimap pool's (addMinimapFiles).
  // The action key help's plate, read when a context action shows it.
  add(files, "resource/common/d2anime/acthelp_g_acthelp_00.d2b", writeActhelpLayout(), SampleUse::kNamed);
  // The HUD test layout's placeholder nodes, read when a developer opens
  // the view.
  add(files, "resource/common/d2anime/hud_battle_test.d2b", writeBattleTestLayout(), SampleUse::kNamed);
  // The chain-combo HUD's counters and their number layouts.
  for (const CounterLayoutFile& file : counterLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  // The rush HUD's layout and the layouts of its parts.
  for (const RushLayoutFile& file : rushLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  // The HP gauges over models: their frame and bar, and the lock-on cursor.
  add(files, "resource/common/d2anime/hud_p_battle_lockon_cursor.d2b", writeLockonCursorLayout(), SampleUse::kNamed);
  add(files, "resource/target/win/texture/ui_hud_another_hp_00_01.dds", modelGaugePicture().bytes(),
      SampleUse::kNamed);
  for (const CooldownLayoutFile& file : cooldownLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  for (const CooldownLayoutFile& file : cooldownPictureFiles()) {
    add(files, "resource/target/win/texture/" + file.name, file.bytes, SampleUse::kNamed);
  }
  for (std::int32_t kind : kSampleHudHeroes) {
    char name[64];
    std::snprintf(name, sizeof(name), "ui_hud_icon_askill_ch%03d_00.dds", kind);
    // The hero's skill icons: round badges in 4 x 2 cells of 64 texels
    // (the selector draws one about 98 across), the hero's colour first.
    const UiColour hero = faceColour(kind);
    add(files, std::string("resource/target/win/texture/") + name,
        makeUiBadgeAtlasDds(64, 4, 2, {hero, {90, 150, 230, 255}, {220, 110, 90, 255}, {110, 190, 120, 255}}).bytes(),
        SampleUse::kNamed);
  }
  for (const char* name : kPlayerPanelEffects) {
    add(files, std::string("resource/common/efp/") + name + ".efp", onePackage("ef_sys_flash"), SampleUse::kNamed);
  }
  // The sector information's rank effects.
  for (const char* name : {"xu_sectorrank_000_00", "xu_sectorrank_000_01"}) {
    add(files, std::string("resource/common/efp/") + name + ".efp", onePackage("ef_sys_flash"), SampleUse::kNamed);
  }
  // The mission summary panel's window, flash frame (a square frame the
  // panel turns into a diamond), battle icons (marks in 4 x 2 cells, which
  // the model gauges share) and countdown plate.
  const std::string hudTextures = "resource/target/win/texture/";
  add(files, hudTextures + "ui_hud_summary_00_00.dds", missionSummaryPicture().bytes(), SampleUse::kNamed);
  add(files, hudTextures + "test_ui_com_square_frame_00.dds", makeUiFrameAtlasDds(64, 1, 1, kHudWhite).bytes(),
      SampleUse::kNamed);
  add(files, hudTextures + "ui_hud_icon_battle_00_00.dds", makeUiMarkAtlasDds(64, 4, 2).bytes(), SampleUse::kNamed);
  // The magic bases' buff bar (read as every battle starts): a banner in
  // rows 128 to 191 of its 512 x 256, drawn 512 x 64, fading out at its
  // ends, where a diamond stands on either side of its text (which the bar
  // centres), as the mission banner's do.
  add(files, hudTextures + "ui_hud_bg_summary_00_00.dds",
      makeUiAtlasDds(512, 256,
                     {{0, 128, makeUiBannerDds(512, 64, {40, 40, 40, 200}, kHudWhite, 80)},
                      {72, 128 + 20, makeUiDiamondDds(24, {40, 40, 40, 220}, kHudWhite)},
                      {512 - 72 - 24, 128 + 20, makeUiDiamondDds(24, {40, 40, 40, 220}, kHudWhite)}})
          .bytes(),
      SampleUse::kNamed);
  add(files, "resource/target/win/texture/ui_hud_bg_timer_00_00.dds", countdownPlate().bytes(), SampleUse::kNamed);
  // The tactical information panel's three frames, the sector-rank
  // notice's bar, the sector information's plate and the special side
  // mission's header and body.
  const UiColour tacticalFills[3] = {kHudFill, {60, 14, 20, 190}, {36, 38, 44, 190}};
  for (int kind = 0; kind < 3; ++kind) {
    char name[64];
    std::snprintf(name, sizeof(name), "ui_hud_tactical_info_%02d_00.dds", kind);
    add(files, hudTextures + name, tacticalInfoPicture(tacticalFills[kind]).bytes(), SampleUse::kNamed);
  }
  add(files, hudTextures + "ui_hud_sector_rank_info_00_00.dds", sectorRankPicture().bytes(), SampleUse::kNamed);
  add(files, hudTextures + "ui_hud_sector_info_00_01.dds", sectorInfoPicture().bytes(), SampleUse::kNamed);
  // The special side mission's header (256 x 64) and body (256 x 128),
  // cut 64 and 128 texels from their left and right sides.
  add(files, hudTextures + "ui_hud_sp_side_mission_summary_00_00.dds",
      makeUiPlateDds(256, 64, {54, 26, 70, 215}, {220, 170, 240, 235}).bytes(), SampleUse::kNamed);
  add(files, hudTextures + "ui_hud_sp_side_mission_summary_01_00.dds",
      makeUiPlateDds(256, 128, kHudFill, kHudEdge).bytes(), SampleUse::kNamed);
  // The contact window's frame and plates and its caption (which the
  // cinematic messages time their lines by); the square behind its face is
  // the minimap pool's plain square (addMinimapFiles).
  add(files, "resource/target/win/texture/ui_hud_contact_00_00.dds", contactWindowPicture().bytes(), SampleUse::kNamed);
  add(files, "resource/common/d2anime/hud_p_contact_caption_00.d2b", writeContactCaptionLayout(), SampleUse::kNamed);
  // The command-spell menu (made with the player's hero) and the effect of
  // a used stroke; its cursor is the list windows'.
  // Its background filter is the scene's (addSceneFiles).
  for (const auto& [name, bytes] : writeReijuMenuLayouts()) {
    if (name == "com_p_filter_00.d2b") continue;
    add(files, "resource/common/d2anime/" + name, bytes, SampleUse::kNamed);
  }
  add(files, "resource/common/efp/xe_common_evt_130_00.efp", onePackage("ef_sys_flash"), SampleUse::kNamed);
  // The stroke counter, made beside the menu, and the stroke both draw.
  for (const auto& [name, bytes] : writeReijuHudLayouts()) {
    add(files, "resource/common/d2anime/" + name, bytes, SampleUse::kNamed);
  }
  add(files, std::string("resource/target/win/texture/") + kReijuStrokePicture + ".dds",
      makeUiSpellStrokeDds(64).bytes(), SampleUse::kNamed);
  // The mission timer's window and digits, read when a battle scene starts,
  // and the textures of the profit panel (its bar is the square above) and
  // the challenge-mission panel.
  for (const MissionTimeLayoutFile& file : missionTimeLayoutFiles()) {
    add(files, "resource/common/d2anime/" + file.name, file.bytes, SampleUse::kNamed);
  }
  // The charm-skill overlay's panel, slot tags and arrow hint, and its
  // slots' digits.
  for (const auto& [name, bytes] : charmSkillLayoutFiles()) {
    add(files, "resource/common/d2anime/" + name, bytes, SampleUse::kNamed);
  }
  // Each slot's digit (its tag draws it 32 x 32): 1 to 3 on a dark badge.
  for (const char digit : {'1', '2', '3'}) {
    add(files, std::string("resource/target/win/texture/hud_cc_0") + digit + ".dds",
        makeUiDigitBadgeDds(32, digit, {20, 30, 70, 235}, kHudWhite).bytes(), SampleUse::kNamed);
  }
  // The square is a crisp frame: the master's diamonds and the profit bar
  // stretch it.
  add(files, "resource/target/win/texture/ui_hud_square_00_00.dds",
      makeUiPlateDds(64, 64, {16, 24, 48, 150}, {150, 180, 230, 235}).bytes(), SampleUse::kNamed);
  // The earnings panel in the bottom right corner, at the size its nine
  // cells are cut from (434 x 256 drawn, 190 and 66 texels at the sides),
  // so it shows unscaled; its QP coin, drawn 32 x 32 and tinted grey.
  add(files, "resource/target/win/texture/ui_hud_profit_00_00.dds",
      makeUiFootPanelDds(256, 256, {12, 18, 42, 185}, {150, 180, 230, 235}).bytes(), SampleUse::kNamed);
  add(files, "resource/target/win/texture/ui_hud_icon_qp_00_00.dds", makeUiCoinDds(32, {255, 225, 140, 255}).bytes(),
      SampleUse::kNamed);
  // The challenge-mission panel (nine cells of 64 of its 128 x 128), its
  // header's band (a fade whose right 64 texels end it) and line (three
  // cells of 16 of its 32 x 16), and its icons (badges in 4 x 2 cells).
  add(files, hudTextures + "ui_hud_bg_challenge_00_00.dds", makeUiPlateDds(128, 128, kHudFill, kHudEdge).bytes(),
      SampleUse::kNamed);
  add(files, hudTextures + "ui_com_img_fade_00_00.dds", makeUiFadeDds(64, 16, kHudWhite).bytes(), SampleUse::kNamed);
  add(files, hudTextures + "ui_com_line_cyber_00_01.dds", makeUiGlowDds(32, 16, kHudWhite).bytes(), SampleUse::kNamed);
  add(files, hudTextures + "ui_hud_icon_challenge_00_00.dds",
      makeUiBadgeAtlasDds(48, 4, 2, {{225, 190, 80, 255}, {90, 150, 230, 255}, {110, 190, 120, 255}}).bytes(),
      SampleUse::kNamed);
  // The master's charm-skill panel: its frames' square (above), key plate
  // and glyphs (the pad's cross in the cell the panel shows), command-spell
  // emblem, charm-skill icons (an atlas of 4 x 8 badges), mode-switch icon,
  // the icons' effect, and the quick-chat icons with their circle.
  add(files, "resource/target/win/texture/ui_hud_bg_ctrlkey_ccast_00_00.dds",
      makeUiSoftBackingDds(64, {10, 14, 32, 220}).bytes(), SampleUse::kNamed);
  add(files, "resource/target/win/texture/ui_hud_ctrlkey_ps_00_00.dds", makeUiPadGlyphAtlasDds(64).bytes(),
      SampleUse::kNamed);
  add(files, "resource/target/win/texture/ui_hud_reiju_mini_00_00.dds",
      makeUiEmblemAtlasDds(32, {215, 50, 70, 255}).bytes(), SampleUse::kNamed);
  add(files, "resource/target/win/texture/ui_com_icon_ccast_00_00.dds",
      makeUiBadgeAtlasDds(32, 4, 8, {{90, 150, 230, 255}, {220, 110, 90, 255}, {110, 190, 120, 255}, {220, 190, 90, 255}})
          .bytes(),
      SampleUse::kNamed);
  // The mode switch (a turning ring), the icons' glows (whole rings), and
  // the quick-chat icons (badges in 4 x 2 cells).
  add(files, hudTextures + "ui_hud_multi_icon_change_00_00.dds", makeUiRingDds(64, {170, 200, 255, 255}).bytes(),
      SampleUse::kNamed);
  for (const char* name : {"ui_com_eff_cyber_00_01.dds", "ui_com_iskill_circle_00_00.dds"}) {
    add(files, hudTextures + name, makeUiRingDds(64, kHudWhite, true).bytes(), SampleUse::kNamed);
  }
  add(files, hudTextures + "ui_com_icon_chat_00_00.dds",
      makeUiBadgeAtlasDds(64, 4, 2, {{90, 150, 230, 255}, {110, 190, 120, 255}, {225, 190, 80, 255}, {220, 110, 90, 255}})
          .bytes(),
      SampleUse::kNamed);
  // The command-spell warp list (made with the menu); its window is the
  // list windows', its map pointer the pause pages' (addMenuFiles).
  for (const auto& [name, bytes] : writeReijuWarpLayouts()) {
    if (name == "pause_p_map_pointer_00.d2b") continue;
    add(files, "resource/common/d2anime/" + name, bytes, SampleUse::kNamed);
  }
  add(files, std::string("resource/target/win/texture/") + kLocatorMarkPicture + ".dds",
      makeUiRingDds(64, {170, 200, 255, 255}, true).bytes(), SampleUse::kNamed,
      "resource/common/d2anime/story_p_stage_locator_00.d2b");
  // The war-situation alert's two marks and band (network play).
  // Its marks are red diamonds, its band a red banner fading at its ends.
  for (const char* name : {"ui_hud_alert_mark_00_00.dds", "ui_hud_alert_mark_00_01.dds"}) {
    add(files, hudTextures + name, makeUiDiamondDds(64, {200, 40, 50, 230}, kHudWhite).bytes(), SampleUse::kNamed);
  }
  add(files, hudTextures + "ui_hud_alert_line_00_00.dds",
      makeUiBannerDds(256, 32, {120, 20, 30, 200}, {255, 140, 140, 235}, 48).bytes(), SampleUse::kNamed);
  addMinimapFiles(files);
}

}  // namespace ovn::test::detail

namespace ovn::test {

std::vector<std::uint8_t> sampleItemFile(bool withCraftDress) { return detail::itemFile(withCraftDress); }
std::vector<std::uint8_t> sampleGalleryItemFile() { return detail::itemFile(false, true); }

}  // namespace ovn::test
