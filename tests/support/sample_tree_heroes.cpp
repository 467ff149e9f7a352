// The sample tree's heroes: two characters (the first with a second form),
// their parameter, path and combo rows, camera, support, rush, diagram and
// menu rows, voices, button commands, bond levels, AI parameters and special
// positions, and the character definitions their costumes name.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/core/name_id.h"

#include "tests/support/chr_writer.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/command_list_writer.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/hero_ai_table_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/motion_command_file_writer.h"
#include "tests/support/motion_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/sample_tree_parts.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"
#include "tests/support/sound_synth.h"

namespace ovn::test::detail {
namespace {

using sample::Hero;
using sample::kHeroes;

// "HeroPathData" fields the hero data reads.
constexpr std::uint32_t kCueSheet1 = 8;
constexpr std::uint32_t kCueSheet2 = 16;
constexpr std::uint32_t kModelFile = 32;
constexpr std::uint32_t kCostumeId = 112;
constexpr std::uint32_t kDisplayName = 192;
constexpr std::uint32_t kSecondName = 272;
constexpr std::uint32_t kValueList = 352;
constexpr std::uint32_t kMotionCommandFile = 616;
// The event file of the hero entry's field 0: the hero's special-attack
// scene, which a stage loads ahead for each character made at it.
constexpr std::uint32_t kSpecialAttackEvent = 680;
// The kind-2 event column; in the form-1 row it is the hero's event of
// kind 3, its character event.
constexpr std::uint32_t kKind2Event = 712;

std::string fileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The heroes a battle can play: the offered ones, then the equipped ones.
std::vector<const Hero*> battleHeroes() {
  std::vector<const Hero*> heroes;
  for (const Hero& hero : kHeroes) heroes.push_back(&hero);
  for (const Hero& hero : sample::kEquippedHeroes) heroes.push_back(&hero);
  return heroes;
}

std::vector<std::uint8_t> heroParameterFile() {
  std::vector<DbRecord> parameters;
  std::vector<DbRecord> paths;
  std::vector<DbRecord> combos;
  std::vector<DbRecord> skills;
  std::vector<const Hero*> rows;
  for (const Hero& hero : kHeroes) rows.push_back(&hero);
  for (const Hero& master : sample::kMasters) rows.push_back(&master);
  for (const Hero& equipped : sample::kEquippedHeroes) rows.push_back(&equipped);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Hero& hero = *rows[k];
    const bool isMaster = k >= std::size(kHeroes) && k < std::size(kHeroes) + std::size(sample::kMasters);
    const std::string code = hero.code;
    // Row 2k is form 0, row 2k + 1 form 1 (unnamed without a second form).
    // The class rows alternate.
    const auto classRow = static_cast<std::int8_t>(k % 2);
    DbRecord first = heroRecord("HeroParameter");
    first.text(0, code).f32(16, 6.0f).f32(20, 9.0f).f32(24, 45.0f).f32(40, 3.0f).f32(64, hero.jumpGravity);
    first.f32(76, 1.0f).f32(80, 5.0f).i8(192, classRow).i8(193, 1).i8(201, 2);
    first.i16(202, 10).i16(204, 20);
    // The profile's three skills (two of the first group, one of the
    // second), their encyclopedia terms (chara x 10 + 1 to + 3) and the six
    // ranks of its parameter line.
    first.i16(206, 30);
    for (std::uint32_t i = 0; i < 3; ++i) first.i16(234 + 2 * i, static_cast<std::int16_t>(hero.chara * 10 + 1 + static_cast<std::int32_t>(i)));
    for (std::uint32_t i = 0; i < 6; ++i) first.i8(195 + i, static_cast<std::int8_t>(1 + (hero.chara + static_cast<std::int32_t>(i)) % 5));
    // The power and guard rates the damage formulas weigh a hit by (local,
    // remote, online and online remote): all 1.
    for (std::uint32_t rate = 0; rate < 8; ++rate) first.f32(84 + 4 * rate, 1.0f);
    parameters.push_back(first);
    DbRecord second = heroRecord("HeroParameter");
    if (hero.secondForm) {
      second.text(0, code + "_f").f32(64, hero.jumpGravity).f32(76, 1.0f).f32(80, 6.0f);
      for (std::uint32_t rate = 0; rate < 8; ++rate) second.f32(84 + 4 * rate, 1.0f);
    }
    parameters.push_back(second);

    DbRecord path(760);
    path.text(0, code).text(kCueSheet1, hero.cueSheet).text(kCueSheet2, std::string(hero.cueSheet) + "_battle");
    path.text(kModelFile, fileNameOf(hero.chrPath)).text(kCostumeId, hero.costumeId);
    path.text(kDisplayName, "COSTUME_NAME_" + code).text(kSecondName, "COSTUME_INFO_" + code).text(kValueList, "1,2");
    path.text(kMotionCommandFile, code + "_command.bin");
    if (!isMaster) path.text(kSpecialAttackEvent, "sp_" + code + ".event");
    paths.push_back(path);
    DbRecord secondPath(760);
    if (hero.secondForm) secondPath.text(0, code + "_f");
    if (&hero == &sample::kCharaEventHero) {
      secondPath.text(kKind2Event, std::string(sample::kCharaEventScript) + ".luac");
    }
    paths.push_back(secondPath);

    // Combos of both forms: buttons and the motions they play. The first
    // two on the ground (flags 0), started by the attack and the strong
    // attack; the other two in the air (flags 1), one strike each.
    const char* const buttons[][3] = {{"A", "A", "B"}, {"B", "B", "A"}, {"A", nullptr, nullptr}, {"B", nullptr, nullptr}};
    const char* const motions[][3] = {{"ATTACK_A1", "ATTACK_A2", "ATTACK_B1"},
                                      {"ATTACK_B1", "ATTACK_A1", "ATTACK_A2"},
                                      {"JUMP_ATTACK", nullptr, nullptr},
                                      {"JUMP_ATTACK", nullptr, nullptr}};
    for (std::int32_t c = 0; c < hero.combos; ++c) {
      DbRecord combo(376);
      combo.i32(0, hero.chara * 100 + c).text(8, code).i32(20, c + 1).i8(24, c >= 2 ? 1 : 0).i8(26, 99);
      // Each step hits with attack value A (its power).
      for (std::uint32_t step = 0; step < 3 && buttons[c][step]; ++step) {
        combo.text(32 + 8 * step, buttons[c][step]).text(296 + 8 * step, motions[c][step]);
        combo.f32(164 + 4 * step, sample::kHeroAttackPower);
      }
      combos.push_back(combo);
    }
    if (!isMaster) {
      skills.push_back(activeSkillRow(hero.chara * 10, code, 1, 0, 1).text(40, "SKILL_NAME_" + code).text(256, "SKILL_INFO_" + code));
      // Two skills of groups 1 and 2 the active-skill page lists, each with
      // a name of its own, its power (252) and its cool-down in seconds (48).
      for (std::int8_t group = 1; group <= 2; ++group) {
        const std::string suffix = group == 1 ? "" : "_2";
        skills.push_back(activeSkillRow(hero.chara * 10 + group, code, 1, group, 1)
                             .text(40, "SKILL_NAME_" + code + suffix)
                             .text(256, "SKILL_INFO_" + code + suffix)
                             .f32(252, group == 1 ? 1.25f : 0.8f)
                             .i32(48, group == 1 ? 30 : 45));
      }
      skills.push_back(activeSkillRow(hero.chara * 10 + 5, code, 1, static_cast<std::int8_t>(sample::kHeroSupportSkillGroup), 6)
                           .i8(22, -1)
                           .text(40, "SKILL_SUPPORT_" + code));
    }
  }
  std::vector<DbRecord> common;
  for (int row = 0; row < 48; ++row) common.push_back(DbRecord(4).f32(0, 1.0f + 0.5f * static_cast<float>(row)));
  // The least stick a walk takes (row 3).
  common[3] = DbRecord(4).f32(0, sample::kHeroWalkStickMin);
  // An attack without a direction turns to the nearest opponent within 90
  // degrees of the facing and 5 away (rows 10 and 11).
  common[10] = DbRecord(4).f32(0, sample::kHeroAimAngle);
  common[11] = DbRecord(4).f32(0, sample::kHeroAimRange);
  // Rows 48 to 50 (the online level rate's bounds and difference) and 52
  // read as absent (0), so that online every hit of positive power takes
  // 1; row 51 caps an online hit (kHeroOnlineHitCap); 53 and 54 cap the
  // attack bonus.
  for (int row = 48; row < 53; ++row) common.push_back(DbRecord(4).f32(0, 0.0f));
  common[51] = DbRecord(4).f32(0, sample::kHeroOnlineHitCap);
  common.push_back(DbRecord(4).f32(0, sample::kHeroAttackBonusCap));
  common.push_back(DbRecord(4).f32(0, sample::kHeroAttackBonusCapOnline));
  return recordFile({
      heroParameterTable(parameters),
      heroPathTable(paths),
      heroComboTable(combos),
      heroTable("HeroCommonParameter", common),
      dbRecordTable("RushParameter", 8, {}, {DbRecord(8).i32(0, 3).f32(4, 1.5f), DbRecord(8).i32(0, 5).f32(4, 2.0f)}),
      dbRecordTable("HeroComboTable", 8, {},
                    {DbRecord(8).i32(0, 10).f32(4, 1.1f), DbRecord(8).i32(0, 30).f32(4, 1.3f), DbRecord(8).i32(0, -1)}),
      dbRecordTable("SpecialParameter", 16, {}, {DbRecord(16).f32(0, 1.2f).f32(4, 1.0f).f32(8, 1.5f)}),
      dbRecordTable("SpecialWork", 4, {}, {DbRecord(4).f32(0, 1.0f), DbRecord(4).f32(0, 2.0f), DbRecord(4).f32(0, 3.0f)}),
      dbRecordTable("rampage", 12, {},
                    {DbRecord(12).f32(0, 1.0f).i32(8, 0), DbRecord(12).f32(0, 1.2f).i32(8, 1),
                     DbRecord(12).f32(0, 1.4f).i32(8, 2), DbRecord(12).f32(0, 1.6f).i32(8, 3)}),
      dbRecordTable("InstallSkillBoost", 4, {}, {DbRecord(4).f32(0, 1.0f), DbRecord(4).f32(0, 1.25f)}),
      // Class rows: damage-gauge rate and its overdrive bonus, skill key,
      // overdrive drain percentage.
      heroTable("ClassExParameter",
                {heroRecord("ClassExParameter").f32(0, 1.0f).f32(4, 0.5f).i16(8, 11).i16(36, 100),
                 heroRecord("ClassExParameter").f32(0, 1.2f).f32(4, 0.5f).i16(8, 12).i16(36, 80)}),
      heroTable("activeskill", skills),
      heroTable("ActiveskillIconColor", {heroRecord("ActiveskillIconColor").f32(0, 1.0f)}),
      heroTable("AlignmentTable", {heroRecord("AlignmentTable").f32(0, 0.5f)}),
  });
}

std::vector<std::uint8_t> heroCameraFile() {
  std::vector<DbRecord> rows;
  for (const Hero* one : battleHeroes()) {
    const Hero& hero = *one;
    DbRecord row(48);
    row.text(0, hero.code);
    for (std::uint32_t mode = 0; mode < 3; ++mode) {
      row.f32(8 + 4 * mode, 4.0f + static_cast<float>(mode)).f32(20 + 4 * mode, 1.5f).f32(32 + 4 * mode, 0.8f);
    }
    rows.push_back(row);
  }
  return recordFile({dbRecordTable("HeroCameraParameter", 48, {0}, rows)});
}

// The special positions: two plain ones, and the mirror hero's thrown
// blades' (1.5 ahead and to their side, sliding 6 in 0.5 s; the near
// effect of the item box as they are set down, slide and end).
std::vector<std::uint8_t> heroAdjustFile() {
  std::vector<DbRecord> rows = {DbRecord(96).text(0, "CH001_SP1").f32(8, 1.0f),
                                DbRecord(96).text(0, "CH002_SP1").f32(8, 2.0f)};
  for (const sample::MirrorHeroThrow& blade : sample::kMirrorHeroThrows) {
    rows.push_back(DbRecord(96)
                       .text(0, blade.position)
                       .f32(8, blade.side)
                       .f32(16, 1.5f)
                       .f32(32, 0.5f)
                       .f32(36, 6.0f)
                       .text(56, sample::kItemBoxEffects[1])
                       .text(72, sample::kItemBoxEffects[1])
                       .text(88, sample::kItemBoxEffects[1]));
  }
  // The cabinet's drop: 1.0 up and 2.0 ahead, two open loops ("value1"),
  // held closed 0.5 s ("value2"), its landing shot the first name.
  rows.push_back(DbRecord(96)
                     .text(0, sample::kCabinetPosition)
                     .f32(12, 1.0f)
                     .f32(16, 2.0f)
                     .f32(32, 2.0f)
                     .f32(36, 0.5f)
                     .text(48, sample::kCabinetLandingShot));
  return recordFile({dbRecordTable("HeroAdjustParameter", 96, {0, 48, 56, 64, 72, 80, 88}, rows)});
}

// A row of a support level table: its value for the levels lowest to
// highest.
DbRecord adjustRow(std::int16_t lowest, std::int16_t highest, float value) {
  return DbRecord(8).i16(0, lowest).i16(2, highest).f32(4, value);
}

std::vector<std::uint8_t> heroSupportFile() {
  std::vector<DbRecord> supports;
  std::vector<DbRecord> triggers = {heroRecord("TriggerSkill").text(0, "TRIGGER_GUARD").i32(8, 1)};
  // Each hero's support guards its summoner from a blow that would fell it
  // (action kind 7 at 50, the kind of the summoner's lethal request); its
  // active-skill key (52) and its trigger row's first side name its special
  // skill. It needs level 0: a hero met at bond 0 lists it in the team
  // setting, and every hero's level reaches it in battle.
  for (const Hero* one : battleHeroes()) {
    const Hero& hero = *one;
    supports.push_back(supportRow(hero.chara * 10 + 1, hero.code, 0, "supportUp1Adjust")
                           .i16(50, 7)
                           .i16(52, static_cast<std::int16_t>(sample::kHeroSupportSkillGroup)));
    triggers.push_back(heroRecord("TriggerSkill").text(0, hero.code).i16(8, static_cast<std::int16_t>(sample::kHeroSupportSkillGroup)));
  }
  return recordFile({
      heroTable("Support", supports),
      heroTable("TriggerSkill", triggers),
      heroTable("TriggerCombo", {heroRecord("TriggerCombo").text(0, "TRIGGER_COMBO").i32(8, 2)}),
      // The level tables: {lowest level, highest level, value}. The
      // supports' chance table gives every level a sure chance: a hero struck
      // while its support waits off the field is guarded at once.
      heroTable("supportUp1Adjust", {adjustRow(0, 99, 100.0f)}),
      heroTable("supportUp2Adjust", {adjustRow(0, 99, 1.3f)}),
      heroTable("supportSideAdjust", {adjustRow(0, 99, 0.9f)}),
  });
}

std::vector<std::uint8_t> heroRushFile() {
  std::vector<DbRecord> heroes;
  for (const Hero* hero : battleHeroes()) heroes.push_back(DbRecord(120).text(0, hero->code).i32(8, hero->chara).f32(12, 1.0f));
  return recordFile({
      // Row 2: the showdown gauge's widest lead.
      dbRecordTable("counterRushCommon", 4, {},
                    {DbRecord(4).f32(0, 1.0f), DbRecord(4).f32(0, 2.0f), DbRecord(4).f32(0, 4.0f)}),
      dbRecordTable("counterRushParameter", 12, {}, {DbRecord(12).i32(0, 3).f32(4, 2.0f).f32(8, 0.5f)}),
      dbRecordTable("counterRushHeroParameter", 120, {0}, heroes),
      dbRecordTable("rushCamera", 12, {}, {DbRecord(12).f32(0, 2.0f).f32(4, 1.0f).f32(8, 6.0f)}),
  });
}

std::vector<std::uint8_t> heroDiagramFile() {
  // Row hero against column hero: 1.0 against itself, 1.2 against the other.
  std::vector<DbRecord> rows;
  for (const Hero* one : battleHeroes()) {
    const Hero& hero = *one;
    DbRecord row(120);
    row.text(0, hero.code);
    for (std::uint32_t c = 0; c < 2; ++c) row.f32(8 + 4 * c, static_cast<std::int32_t>(c) + 1 == hero.chara ? 1.0f : 1.2f);
    rows.push_back(row);
  }
  return recordFile({dbRecordTable("diagram", 120, {0}, rows)});
}

std::vector<std::uint8_t> heroUiFile() {
  std::vector<DbRecord> rows;
  for (const Hero* one : battleHeroes()) {
    const Hero& hero = *one;
    rows.push_back(DbRecord(16).text(0, hero.code).i16(8, static_cast<std::int16_t>(hero.menuPosition)));
  }
  return recordFile({dbRecordTable("HeroUiParameter", 16, {0}, rows)});
}

// "ch_NNN_" of hero chNNN.
std::string voicePrefix(const Hero& hero) { return "ch_" + std::string(hero.code).substr(2) + "_"; }

// Columns 2 to 16 of a hero's "voiceTable" row.
std::string voiceCell(const Hero& hero, std::uint32_t column) { return voicePrefix(hero) + std::to_string(column); }

constexpr const char* kMasterLines[] = {"ch_000_master_m_01", "ch_000_master_f_01", "ch_000_master_m_02",
                                        "ch_000_master_f_02"};
// The support lines: two heroes' exchange, each in its own voice stream.
constexpr const char* kSupportLines[] = {"ch_001_support_01a", "ch_002_support_01b"};

std::vector<std::uint8_t> heroVoiceFile() {
  std::vector<DbRecord> voices;
  for (const Hero* one : battleHeroes()) {
    const Hero& hero = *one;
    DbRecord row = heroRecord("voiceTable");
    row.text(0, hero.code).text(8, hero.firstVoiceCue);
    for (std::uint32_t c = 2; c <= 16; ++c) row.text(8 * c, voiceCell(hero, c));
    voices.push_back(row);
  }
  return recordFile({
      heroTable("voiceTable", voices),
      heroTable("masterVoiceTable", {heroRecord("masterVoiceTable").text(0, kMasterLines[0]).text(8, kMasterLines[1]),
                                     heroRecord("masterVoiceTable").text(0, kMasterLines[2]).text(8, kMasterLines[3])}),
      heroTable("supportVoice", {heroRecord("supportVoice")
                                     .text(0, kSupportLines[0])
                                     .text(8, kSupportLines[1])
                                     .text(16, "ch001")
                                     .text(24, "ch002")
                                     .i32(32, 1)
                                     .i32(36, 5)}),
      heroTable("masterCueList", {heroRecord("masterCueList").text(0, kMasterLines[0]).text(8, kMasterLines[1])}),
  });
}

// The voice streams: each hero's lines and the master's.
void addVoiceStreams(SampleFiles& files, const std::string& namedBy) {
  const auto streamOf = [&](const std::string& stream, const std::vector<std::string>& lines) {
    add(files, "resource/target/win/sound/stream/" + stream + ".acb", voiceStreamBank(lines, 1000), SampleUse::kNamed,
        namedBy);
  };
  for (const Hero* one : battleHeroes()) {
    const Hero& hero = *one;
    std::vector<std::string> lines = {hero.firstVoiceCue};
    for (std::uint32_t c = 2; c <= 16; ++c) lines.push_back(voiceCell(hero, c));
    for (const char* line : kSupportLines) {
      if (std::string(line).rfind(voicePrefix(hero), 0) == 0) lines.push_back(line);
    }
    streamOf(hero.code, lines);
  }
  streamOf(sample::kMasterVoiceStream, std::vector<std::string>(std::begin(kMasterLines), std::end(kMasterLines)));
  // The masters' lines on the result screen, by rank.
  streamOf("ch301", {"ch_301_com_00060", "ch_301_com_00070", "ch_301_com_00080", "ch_301_com_00090",
                     "ch_301_com_00100"});
  streamOf("ch302", {"ch_302_com_00060", "ch_302_com_00070", "ch_302_com_00080", "ch_302_com_00100",
                     "ch_302_com_00110", "ch_302_com_00115"});
}

std::vector<std::uint8_t> commandListFile() {
  std::vector<KeyedCellTable> tables;
  for (const Hero* one : battleHeroes()) {
    const Hero& hero = *one;
    char name[8];
    std::snprintf(name, sizeof name, "sv%02d", hero.chara);
    tables.push_back(commandListTable(name, {{1, {{"n1", "A"}, {"n2", "AA"}}},
                                             {5, {{"n3", "B!"}, {"s1", "B"}}},
                                             {10, {{"jn1", "A!"}, {"js1", "BB!"}}}}));
    // Characters 1 and 2 have a table of their second form.
    std::snprintf(name, sizeof name, "sv%02db", hero.chara);
    tables.push_back(commandListTable(name, {{1, {{"n1", "B"}}}}));
  }
  return cellFile(tables);
}

std::vector<std::uint8_t> bondFile() {
  std::vector<DbRecord> levels;
  for (std::int32_t level = 1; level <= sample::kBondLevels; ++level) {
    DbRecord row(232);
    row.i32(0, level * sample::kBondPointsPerLevel).i8(4, static_cast<std::int8_t>(level % 3)).i8(5, level == 10 ? 1 : 0);
    row.i8(6, 2).i32(8, 10).i8(12, 1);
    // Reward names of the hero kinds 1 and 2 every fifth level (kind 2's
    // the sample's install skill, which a private room's bond rise gives).
    if (level % 5 == 0) row.text(16, "bond_reward_a").text(24, "bond_reward_b");
    levels.push_back(row);
  }
  std::vector<std::uint32_t> levelTexts;
  for (std::uint32_t k = 0; k < 27; ++k) levelTexts.push_back(16 + 8 * k);
  return recordFile({
      dbRecordTable("KizunaTable", 232, levelTexts, levels),
      dbRecordTable("installSkillReward", 24, {0},
                    {DbRecord(24).text(0, "bond_reward_a").i32(8, 3).i32(12, 1),
                     DbRecord(24).text(0, "bond_reward_b").i32(8, 1).i32(12, 2)}),
  });
}

std::vector<std::uint8_t> sharedAiFile() {
  std::vector<std::string> columns;
  for (int c = 0; c < 26; ++c) columns.push_back("p" + std::to_string(c));
  std::vector<std::vector<KeyedCell>> rows;
  for (std::int32_t r = 0; r < sample::kSharedAiRows; ++r) {
    std::vector<KeyedCell> row;
    for (int c = 0; c < 26; ++c) {
      const bool integer = c == 0 || c == 1 || c == 24;
      row.push_back(integer ? KeyedCell::integer(r + c) : KeyedCell::number(static_cast<float>(10 * r + c)));
    }
    rows.push_back(row);
  }
  return cellFile({
      dbCellTable("SV_CMD_SHARED_PARAM", columns, rows),
      dbCellTable("SV_FIXED_PARAMS", {"f0", "f1", "f2", "f3", "f4"},
                  {{KeyedCell::number(2.0f), KeyedCell::number(4.0f), KeyedCell::number(0.0f), KeyedCell::number(8.0f),
                    KeyedCell::number(16.0f)}}),
  });
}

std::string targetPriorityText() {
  return "{\n"
         "  \"target_priority_settings\": [\n"
         "    {\"hp_lower_limit\": 50, \"target_priority\": {\"hero_player\": 1, \"aggressor\": 2, \"zako\": 3}},\n"
         "    {\"hp_lower_limit\": 0, \"target_priority\": {\"zako\": 1, \"hero_boss\": 2}}\n"
         "  ]\n"
         "}\n";
}

std::string specialPositionText() {
  return "{\n"
         "  \"ch001\": [\n"
         "    {\"POS_TYPE\": 1, \"CUT\": 1, \"TARGET\": 0, \"POS\": [0, 0, 2], \"WIDTH\": 2, \"HEIGHT\": 1},\n"
         "    {\"POS_TYPE\": 0, \"CUT\": 2, \"TARGET\": 1, \"POS\": [1, 0, 0], \"MIN_RANGE\": 1, \"MAX_RANGE\": 3}\n"
         "  ],\n"
         "  \"ch002\": [\n"
         "    {\"POS_TYPE\": 1, \"CUT\": 1, \"TARGET\": 0, \"POS\": [0, 0, -2], \"WIDTH\": 3, \"HEIGHT\": 2},\n"
         "    {\"POS_TYPE\": 0, \"CUT\": 3, \"TARGET\": 1, \"POS\": [-1, 0, 0], \"MIN_RANGE\": 0.5, \"MAX_RANGE\": 2.5, "
         "\"SCALE\": 1.5}\n"
         "  ],\n"
         "  \"ch024\": [\n"
         "    {\"POS_TYPE\": 1, \"CUT\": 1, \"TARGET\": 0, \"POS\": [0, 0, 2], \"WIDTH\": 2, \"HEIGHT\": 1},\n"
         "    {\"POS_TYPE\": 0, \"CUT\": 2, \"TARGET\": 1, \"POS\": [0, 0, 1], \"MIN_RANGE\": 1, \"MAX_RANGE\": 2}\n"
         "  ]\n"
         "}\n";
}

// A character definition of the collision size and scale only.
std::string characterText(float radius, float height) {
  return writeTabLines({{"; sample character"},
                        {"COLLISION", std::to_string(radius), std::to_string(height)},
                        {"SCALE", "1.0", "1.0", "1.0", "1.0"}});
}

// The statement that names a definition's skeleton file.
constexpr std::uint32_t kSkeletonKeyword = 0x089B5828;

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}
std::string heroMotionFile(const Hero& hero, const char* motion) {
  return std::string(hero.code) + "_" + lowerCase(motion) + ".mtb";
}

// The statement of an attached part.
constexpr std::uint32_t kAttachmentKeyword = 0x16FECCFF;

// A hero's definition: its model, skeleton and motions, its collision size,
// its sight (the head turns to what the hero looks at, up to 30 degrees up
// or down and 60 to either side) and its parts (sample::kHeroParts).
std::string heroCharacterText(const Hero& hero, float radius, float height) {
  const std::string code = hero.code;
  std::vector<std::vector<std::string>> lines = {{"; sample hero " + code},
                                                 {"MODEL", code + ".mdl"},
                                                 {keywordWithId(kSkeletonKeyword), code + ".skl"}};
  for (const char* motion : sample::kHeroMotions) lines.push_back({"MOTION", heroMotionFile(hero, motion), motion});
  lines.push_back({"COLLISION", std::to_string(radius), std::to_string(height)});
  lines.push_back({"SCALE", "1.0", "1.0", "1.0", "1.0"});
  addSightLines(lines, "Head", 30, 60);
  for (const sample::HeroPart& part : sample::kHeroParts) {
    if (part.chara != hero.chara) continue;
    // id, model, joint, angles, place, scale, its motion list; no flags.
    const std::string motions = part.motionPack ? std::string(part.motionPack) + ".mbp" : "";
    lines.push_back({keywordWithId(kAttachmentKeyword), std::to_string(part.id), std::string(part.model) + ".mdl",
                     part.joint, "0", "0", "0", std::to_string(part.place[0]), std::to_string(part.place[1]),
                     std::to_string(part.place[2]), "1", "1", "1", motions, "", ""});
  }
  return writeTabLines(lines);
}

// A part's model: one box of its colour around the joint's point.
std::vector<std::uint8_t> heroPartModel(const sample::HeroPart& part) {
  ColouredMesh mesh;
  mesh.addBox({0.0f, 0.0f, 0.0f, 0.0f}, {part.half[0], part.half[1], part.half[2], 0.0f},
              rgba(part.colour[0], part.colour[1], part.colour[2]));
  return writePackBlocks({onePrimitiveScene(part.model), colouredMeshResources("tri", mesh)});
}

// The cabinet (the part with motions): a box standing on its root, its
// door on a hinge at its front left edge.
Figure cabinetFigure(const sample::HeroPart& part) {
  const std::uint32_t body = rgba(part.colour[0], part.colour[1], part.colour[2]);
  Figure figure;
  figure.joint("Reference", "", {0.0f, 0.0f, 0.0f})
      .joint("Door", "Reference", {-part.half[0], part.half[1], part.half[2]})
      .box("Reference", {0.0f, part.half[1], 0.0f}, {part.half[0], part.half[1], part.half[2]}, body)
      .box("Door", {part.half[0], 0.0f, 0.02f}, {part.half[0], part.half[1] * 0.95f, 0.02f}, rgba(200, 170, 60));
  return figure;
}

// Its motions (kCabinetMotions, each kCabinetMotionFrames long): the door
// swings open, stays open, swings shut, stays shut.
std::vector<std::uint8_t> cabinetMotion(const Figure& figure, std::size_t motion) {
  const float seconds = static_cast<float>(sample::kCabinetMotionFrames) / 30.0f;
  const auto door = [](float yaw) { return std::vector<std::pair<std::string, std::array<float, 3>>>{{"Door", {0.0f, yaw, 0.0f}}}; };
  const float from[] = {0.0f, -110.0f, -110.0f, 0.0f};
  const float to[] = {-110.0f, -110.0f, 0.0f, 0.0f};
  return figureMotion(figure, seconds, {{0.0f, door(from[motion]), {}}, {seconds, door(to[motion]), {}}});
}

// A part's motion file of its list: "<list>_<motion>.mtb".
std::string partMotionFile(const char* list, const char* motion) {
  return std::string(list) + "_" + lowerCase(motion) + ".mtb";
}

// A part's motion list: one line per motion of kCabinetMotions.
std::string partMotionListText(const char* list) {
  std::vector<std::vector<std::string>> lines = {{std::string("; motions of ") + list}};
  for (const char* motion : sample::kCabinetMotions) lines.push_back({"MOTION", partMotionFile(list, motion), motion});
  return writeTabLines(lines);
}

// A hero's figure in colours of its own: its tunic by its menu position,
// a blade in its hand.
Figure heroFigure(const Hero& hero) {
  const std::uint32_t hair[] = {rgba(50, 35, 25), rgba(240, 220, 150), rgba(30, 30, 40)};
  const auto look = static_cast<std::uint32_t>(hero.menuPosition) % 3;
  const std::uint8_t* tunic = sample::kHeroTunics[look];
  return sampleFigure({rgba(tunic[0], tunic[1], tunic[2]), rgba(235, 225, 200), rgba(240, 210, 180), hair[look],
                       rgba(70, 70, 85), rgba(215, 225, 235)});
}

// A list of one track: its motion, looped or played once, then what the
// list does while it plays.
McomEntry commandList(const std::string& name, const char* motion, bool loop, std::vector<McomCommand> then = {}) {
  McomTrack track;
  track.commands.push_back(mcomMotion(motion, loop, 0.0f, -1.0f));
  for (McomCommand& command : then) track.commands.push_back(std::move(command));
  return McomEntry{name, {track}};
}

// ATTACK_START: from frame `from` an attack shape of radius on the attack
// joint in slot 0, group 0, at its place ahead, with the plain flinch;
// ATTACK_END at frame `to`; then the list waits for its motion's end.
std::vector<McomCommand> attackSteps(float from, float to, float radius) {
  std::vector<McomWord> words(22, McomWord(0));
  words[0] = mcomReal(from);
  words[4] = McomWord(sample::kHeroAttackJoint);
  for (std::size_t axis = 0; axis < 3; ++axis) words[5 + axis] = mcomReal(sample::kHeroAttackPlace[axis]);
  words[8] = mcomReal(radius);
  words[9] = mcomReal(100.0f);
  words[10] = static_cast<std::int32_t>(crc32String("DAMAGE_NORMAL"));
  words[12] = words[10];
  words[15] = mcomReal(100.0f);
  words[19] = McomWord("NORMAL");
  return {mcomCommand(11, words), mcomCommand(12, {mcomReal(to), 0}), mcomWait()};
}

// An attack's steps (attackSteps') with, between its start and end, a SHOT
// of each of shots (rows with a frame and a name) from the right hand at
// its frame.
template <class Shots>
std::vector<McomCommand> withShots(std::vector<McomCommand> steps, const Shots& shots) {
  std::vector<McomCommand> commands;
  for (const auto& shot : shots) {
    commands.push_back(mcomCommand(43, {mcomReal(shot.frame), 0, McomWord(sample::kHeroShotJoint),
                                        static_cast<std::int32_t>(crc32String(shot.name)), 0, 0}));
  }
  steps.insert(steps.begin() + 1, commands.begin(), commands.end());
  return steps;
}

// The strong attack's strike: attackSteps' shape with a shot of each of
// kHeroShots.
std::vector<McomCommand> strongAttackSteps(float from, float to, float radius) {
  return withShots(attackSteps(from, to, radius), sample::kHeroShots);
}

// The weapon kit's strike (the kit hero's strong attack): attackSteps'
// shape with a shot of each of kHeroKitShots. The strike's staging comes
// first: the hero stands armoured (damage level 1) and unhurt, its face
// set, the item box's near effect on its sword's key,
// its combo's correction cut, the pad's sense halved, the screen blurred
// from its middle, the enemies' culling held, the combo count held and aim
// on, the camera shaken, narrowed, rolled and drawn back, the motion at its
// own speed and the pad's rumble asked for; once the strike's shape ends,
// each is undone, the camera's shake stopped and its view restored, the
// voice's cue is heard and the sounds stopped.
std::vector<McomCommand> kitAttackSteps(float from, float to, float radius) {
  std::vector<McomCommand> steps = withShots(attackSteps(from, to, radius), sample::kHeroKitShots);
  const std::vector<McomCommand> on = {
      mcomCommand(65),                                   // COMMENT
      mcomCommand(68, {1}),                              // DAMAGELEVEL
      mcomCommand(17),                                   // INVINCIBLE_ON
      mcomCommand(104, {1}),                             // PARTS_FORCE_DRAW
      mcomCommand(113, {1}),                             // COMBO_CORRECT_CUT
      mcomCommand(63, {mcomReal(0.5f), mcomReal(0.5f)}),  // PADSENSE
      mcomCommand(35, {mcomReal(0.1f)}),                 // BLEND
      mcomCommand(20),                                   // MOVESTART
      // RADIAL_BLUR: centre, power, the two stop times, the start.
      mcomCommand(103, {mcomReal(0.5f), mcomReal(0.5f), mcomReal(0.3f), mcomReal(0.2f), mcomReal(0.4f), 0}),
      mcomCommand(76, {0, 0, McomWord("COMBOCOUNT_PAUSE")}),  // CALLBACK
      mcomCommand(77, {0, 0, McomWord("AUTO_AIM_ON"), 1}),   // CALLBACK_I
      mcomCommand(37, {0}),                              // TRIGGER
      mcomCommand(98, {0}),                              // COMBO_SKIP
      mcomCommand(100, {0}),                             // INTERPOLATE_SKIP
      mcomCommand(86),                                   // ADDMOTION_STOP
      mcomCommand(87, {0, mcomReal(1.0f)}),              // ADDMOTION_SPEED
      mcomCommand(80, {0, McomWord("SERIOUS")}),         // FACE
      // The item box's near effect on the blade's key, quickened and run
      // ahead a little, its user bit set.
      mcomCommand(24, {0, static_cast<std::int32_t>(crc32String(sample::kItemBoxEffects[1])), 0, 0,
                       McomWord("SWORD"), 0}),
      mcomCommand(66, {0, McomWord("SWORD"), mcomReal(1.5f)}),  // EFFECTSPEED
      mcomCommand(67, {0, McomWord("SWORD"), mcomReal(0.1f)}),  // EFFECTSKIP
      mcomCommand(97, {0, McomWord("SWORD"), 1}),               // EFFECTCUT
      mcomCommand(106, {0, mcomReal(-1.0f)}),                   // BLEND_RATE_ANIM_STOP
      mcomCommand(107, {0, 0, 0, mcomReal(1.0f)}),              // BLEND_RATE_ANIM
      mcomCommand(73, {mcomReal(-1.0f)}),                       // GRAVITY_RATE
      mcomCommand(57, {1}),                                     // GRAVITYSW
      mcomCommand(72, {0}),                                     // ROTATE
      mcomCommand(54),                                          // ENEMYCULLINGSTOP
      mcomCommand(85, {mcomReal(0.3f), mcomReal(8.0f), mcomReal(0.4f)}),  // CAMERA_SHAKE
      // The camera's field of view, roll and distance: the value, two
      // unused words, the seconds it holds, the seconds it eases in.
      mcomCommand(120, {mcomReal(40.0f), 0, 0, mcomReal(0.6f), mcomReal(0.2f)}),  // CAMERA_FOV
      mcomCommand(121, {mcomReal(3.0f), 0, 0, mcomReal(0.6f), mcomReal(0.2f)}),   // CAMERA_ZROT
      mcomCommand(122, {mcomReal(1.0f), 0, 0, mcomReal(0.6f), mcomReal(0.2f)}),   // CAMERA_DISTANCE_OFFSET
      mcomCommand(123, {0}),                                    // CAMERA_CONTINUE
      mcomCommand(30, {0, mcomReal(1.0f)}),                     // MSPEED
      mcomCommand(101, {0}),                                    // PAD_VIBRATION
  };
  const std::vector<McomCommand> off = {
      mcomCommand(21),                                             // MOVEEND
      mcomCommand(78, {mcomReal(to), 0, McomWord("AUTO_AIM_OFF"), mcomReal(1.0f)}),  // CALLBACK_F
      mcomCommand(79, {mcomReal(to), 0, McomWord("COMBOCOUNT_RESUME"), 0}),          // CALLBACK_S
      mcomCommand(3, {mcomReal(to), 0}),                           // PLAYVOICE
      mcomCommand(8, {mcomReal(to)}),                              // SE_STOP
      mcomCommand(63, {mcomReal(1.0f), mcomReal(1.0f)}),           // PADSENSE
      mcomCommand(113, {0}),                                       // COMBO_CORRECT_CUT
      mcomCommand(104, {0}),                                       // PARTS_FORCE_DRAW
      mcomCommand(18),                                             // INVINCIBLE_OFF
      mcomCommand(68, {0}),                                        // DAMAGELEVEL
      mcomCommand(27, {mcomReal(to), 0, McomWord("SWORD"), 0}),    // EFFECTSTOP
      mcomCommand(55),                                             // ENEMYCULLINGSTART
      mcomCommand(80, {0, McomWord("NORMAL")}),                    // FACE
      mcomCommand(112),                                            // CAMERA_SHAKE_STOP
      mcomCommand(118),                                            // CAMERA_END
  };
  steps.insert(steps.end() - 1, off.begin(), off.end());
  steps.insert(steps.begin(), on.begin(), on.end());
  return steps;
}

// The weapon kit's guard (the kit hero's guard list): as it raises its
// guard the hero's list flag is set and cleared, its motion's speed drawn
// between 1 and 1, the camera sent to its command place, shaken by name,
// moved to a place of its own behind the hero and back to the hero's
// normal camera, the rush camera shaken, an effect set on the camera and
// on the kit's weapon, its body switch and its weapon's shown, the root
// motion kept, a random sound waited for, the combo's cancel types
// cleared, the attack's extension asked for, the hero's control taken
// and given back, the hero shown and controllable, its jump reset, an added motion played and stopped, the
// weapon's motion and its speed, the ray effect under it, its collision
// off and on again, the enemies stopped and let go, the pad on, a move
// and a lift of no distance and a feint attack shape; then its rigid time
// and button lock end and the gap opens.
std::vector<McomCommand> kitGuardSteps() {
  const auto id = [](const char* name) { return static_cast<std::int32_t>(crc32String(name)); };
  const std::int32_t effect = id(sample::kItemBoxEffects[1]);
  std::vector<McomCommand> feint = attackSteps(2.0f, 6.0f, 0.6f);
  feint[0].id = 115;  // ATTACK_FAKE_START
  std::vector<McomCommand> steps = {
      mcomCommand(15, {0, 40}),                                  // FLAG_ON
      mcomCommand(16, {0, 40}),                                  // FLAG_OFF
      mcomCommand(31, {0, mcomReal(1.0f), mcomReal(1.0f)}),      // MSPEED_RANDOM
      mcomCommand(22, {0, 0, 0, 0, 0, 0}),                       // CAMERA
      mcomCommand(23, {0, id("kit_guard"), 0, 0, 0, 0}),         // XSCACAMERA
      mcomCommand(111, {0, McomWord("SHAKE_GUARD")}),            // CAMERA_SHAKE_START
      mcomCommand(112),                                          // CAMERA_SHAKE_STOP
      // CAMERA_POSITION: no damage filter, restored in 0.5 s, the eye 4
      // behind and 2 above the hero, looking 4 ahead of it.
      mcomCommand(117, {0, 0, 0, mcomReal(0.5f), 0, mcomReal(0.0f), mcomReal(2.0f), mcomReal(-4.0f), mcomReal(0.0f),
                        mcomReal(-1.0f), mcomReal(8.0f)}),
      mcomCommand(118),                                          // CAMERA_END
      mcomCommand(59),                                           // CAMERA_RESET
      mcomCommand(60),                                           // CAMERA_NORMAL
      mcomCommand(124, {1}),                                     // RUSH_CAMERA_SHAKE
      mcomCommand(102, {0, effect, 0, 0, McomWord("SWORD")}),    // CAMERA_EFFECT
      mcomCommand(26, {0, effect, 0, 0, McomWord("MAIN_WEAPON"), 0, McomWord("SWORD"), 0}),  // EFFECT_PARTS
      mcomCommand(92, {0, id("Weapon"), 0, 1}),                  // BODYPARTS
      mcomCommand(99, {id("MAIN_WEAPON"), 0, id("Weapon"), 0, 1}),  // WEAPON_BODYPARTS
      mcomCommand(61, {0}),                                      // REFERENCE_CUT
      mcomCommand(91, {0}),                                      // RANDOMSE
      mcomCommand(71, {0, 0, 0}),                                // COMBO_CANCELTYPE
      mcomCommand(105, {0}),                                     // ATK_EXTENSION
      mcomCommand(47),                                           // DISPOFF
      mcomCommand(46),                                           // DISPON
      mcomCommand(93),                                           // JUMP_RESET
      mcomCommand(2, {0, McomWord("GUARD"), 0, 0, mcomReal(0.0f), mcomReal(-1.0f)}),  // ADDMOTION
      mcomCommand(86),                                           // ADDMOTION_STOP
      mcomCommand(74, {id("MAIN_WEAPON"), 0, id("HAND_OPEN"), 0, 0, mcomReal(0.0f), mcomReal(-1.0f),
                       mcomReal(1.0f), mcomReal(0.1f)}),         // MOTION_PARTS
      mcomCommand(75, {id("MAIN_WEAPON"), 0, mcomReal(1.0f)}),   // MOTION_PARTS_SPEED
      mcomCommand(90, {effect, 0, 0, McomWord("SWORD"), mcomReal(0.0f)}),  // RAYEFFECT
      mcomCommand(109),                                          // COLLISION_OFF
      mcomCommand(108),                                          // COLLISION_ON
      mcomCommand(64, {1}),                                      // ENEMYSTOP
      mcomCommand(64, {0}),
      mcomCommand(36, {1}),                                      // PAD
      mcomCommand(32, {0, mcomReal(0.0f), mcomReal(0.0f), mcomReal(0.1f), 0}),  // MOVE
      mcomCommand(33, {0, mcomReal(0.0f), mcomReal(0.0f), mcomReal(0.0f), mcomReal(0.1f)}),  // MOVEY
  };
  steps.push_back(std::move(feint[0]));
  steps.push_back(std::move(feint[1]));
  for (const std::int32_t mode : {28, 29, 96}) steps.push_back(mcomCommand(mode));  // RIGIDEND, BUTTON_ENABLE, GAP
  return steps;
}

// A motion signal (CALLBACK) at frame, and one with an integer
// (CALLBACK_I).
McomCommand signalAt(float frame, const char* signal) { return mcomCommand(76, {mcomReal(frame), 0, McomWord(signal)}); }
McomCommand signalAt(float frame, const char* signal, std::int32_t value) {
  return mcomCommand(77, {mcomReal(frame), 0, McomWord(signal), value});
}
std::int32_t nameIdWord(const char* name) { return static_cast<std::int32_t>(crc32String(name)); }

// An attack's steps with commands before its start and after it (a list
// runs its timed commands in their frames' order).
std::vector<McomCommand> withCommands(std::vector<McomCommand> steps, const std::vector<McomCommand>& before,
                                      const std::vector<McomCommand>& after) {
  steps.insert(steps.begin() + 1, after.begin(), after.end());
  steps.insert(steps.begin(), before.begin(), before.end());
  return steps;
}

// The mirror hero's (character 5's) strong attack: its blades shown and set
// down at their special positions, three mirrors sent out and, at frame 6,
// both blades thrown (SCREW_SHOT_MOVE).
std::vector<McomCommand> mirrorStrongSteps(float from, float to, float radius) {
  std::vector<McomCommand> placing;
  for (const sample::MirrorHeroThrow& blade : sample::kMirrorHeroThrows) {
    placing.push_back(mcomCommand(70, {nameIdWord(blade.part), 0, 1}));                             // DRAWPARTS
    placing.push_back(mcomCommand(116, {nameIdWord(blade.part), 0, nameIdWord(blade.position)}));  // POSITION_PARTS
  }
  return withCommands(attackSteps(from, to, radius), placing,
                      {signalAt(from, "MIRROR_3", 0), signalAt(6.0f, "SCREW_SHOT_MOVE")});
}

// What the weapon kinds' heroes add to the shared lists.
struct KindMoves {
  std::vector<McomCommand> strike, second, strikeHit, strikeMiss, jumpStart, jump, fall, landing, airBefore, airAfter;
};

// The weapon kinds' moves. The strike opens its buffer window (flag 8)
// while it swings, branches to its follow-through (ATTACK_A1_HIT) when it
// hits (HITBRANCHSET) and opens the combo's next step once its shape ends
// (COMBO_NEXT); the follow-through sounds the swing (PLAY3D) and hands over
// to the second strike (PLAYMC). The second strike is an ATK_START shape
// with an ATTACK_PARTS_SET shape on the main weapon beside it; a strike
// pressed in its buffer window plays it once more (COMBO_LOOP_START,
// COMBO_LOOP). The jump's start sounds the jump three times (PLAY3D,
// PLAY2D, PLAY3D_NODE at the right hand), arms the jump button's instant
// list only for its first pass (HOLDJUMP_INSTANT, HOLDJUMP_INSTANT_END)
// and waits on the button: let go, it comes back to its loop label at most
// twice (LOOPLABEL, HOLDJUMP). The fall waits for the ground (LANDWAIT);
// the landing stops the sounds placed at joints (STOP3D_NODE), goes round
// its loop once (LOOPLABEL, GOTO) and rests a step (BREAK); the jump's and
// the fall's loops let a second jump cancel them (COMBO_CANCELTYPE: the
// double jump); the air
// attack lifts the hero at 4 a second under a gravity of 9.8 (JUMP) and,
// after its shape, waits for the ground with its landing list armed
// (LANDCANCEL, LANDWAIT).
// By kind: the banner, staff and chain heroes' strikes branch on a hit in
// the second form (HITBRANCHSET2); the edge and orb heroes' strikes that
// hit nothing end in a short recovery (NO_HITBRANCH, ATTACK_A1_MISS); the
// scope and aura heroes lunge as they strike (MOVEDIRECT, and back to no
// move once the shape ends); the orb and wheel heroes hover through their
// air attacks (JUMP_NG: no gravity at the rise's top, until GRAVITYSW
// gives it back after the shape), the orb and staff heroes land from them
// in the item box's near effect (LANDCANCEL2).
KindMoves kindMoves(std::int32_t chara, std::vector<McomCommand> strike) {
  const std::string sheet = std::string("cs_ch0") + (chara < 10 ? "0" : "") + std::to_string(chara);
  const std::int32_t sheetId = nameIdWord(sheet.c_str());
  const auto kindIs = [chara](std::initializer_list<std::int32_t> kinds) {
    return std::find(kinds.begin(), kinds.end(), chara) != kinds.end();
  };
  const bool secondForm = kindIs({9, 10, 12});
  const bool missRecovers = kindIs({6, 16});
  const bool lunges = kindIs({27, 3});
  const bool hovers = kindIs({16, 14});
  const bool landsInEffect = kindIs({16, 10});
  KindMoves m;
  std::vector<McomCommand> before = {
      mcomCommand(secondForm ? 53 : 52, {nameIdWord("ATTACK_A1_HIT"), 0, 0}),  // HITBRANCHSET(2)
      mcomCommand(15, {mcomReal(1.0f), 8})};                                  // FLAG_ON: the buffer window
  if (lunges) before.push_back(mcomCommand(34, {mcomReal(0.0f), mcomReal(0.0f), mcomReal(0.02f)}));  // MOVEDIRECT
  m.strike = withCommands(std::move(strike), before, {});
  if (lunges) m.strike.insert(m.strike.end() - 1, mcomCommand(34, {mcomReal(0.0f), mcomReal(0.0f), mcomReal(0.0f)}));
  m.strike.insert(m.strike.end() - 1, mcomCommand(16, {mcomReal(12.0f), 8}));  // FLAG_OFF
  m.strike.insert(m.strike.end() - 1, mcomCommand(49));                        // COMBO_NEXT
  if (missRecovers) m.strike.insert(m.strike.end() - 1, mcomCommand(110, {nameIdWord("ATTACK_A1_MISS")}));  // NO_HITBRANCH
  m.strikeMiss = {mcomFrameWait(16.0f)};
  m.strikeHit = {mcomCommand(4, {mcomReal(11.0f), sheetId, 0, 0, McomWord("ACT_ETC_JUMP_EXTRA")}),  // PLAY3D
                 mcomFrameWait(12.0f), mcomCommand(45, {nameIdWord("ATTACK_A2")})};                 // PLAYMC
  // ATK_START: slot 0 from frame 3 on the attack joint, the plain flinch,
  // radius 0.8, wholly round, in attack group 0, at the attack's place.
  std::vector<McomWord> start(28, McomWord(0));
  start[1] = mcomReal(3.0f);
  start[2] = nameIdWord(sample::kHeroAttackJoint);
  start[3] = -1;
  start[4] = nameIdWord("DAMAGE_NORMAL");
  start[5] = start[4];
  start[9] = mcomReal(0.8f);
  start[10] = mcomReal(100.0f);
  for (std::size_t axis = 0; axis < 3; ++axis) start[13 + axis] = mcomReal(sample::kHeroAttackPlace[axis]);
  // ATTACK_PARTS_SET: the main weapon's shape in slot 1 from 0.1 s for
  // 0.2 s, radius 0.5.
  std::vector<McomWord> parts(26, McomWord(0));
  parts[0] = nameIdWord("MAIN_WEAPON");
  parts[2] = 1;
  parts[3] = 1;
  parts[4] = nameIdWord(sample::kHeroShotJoint);
  parts[9] = mcomReal(0.5f);
  parts[10] = mcomReal(100.0f);
  parts[11] = nameIdWord("DAMAGE_NORMAL");
  parts[13] = parts[11];
  parts[16] = mcomReal(100.0f);
  parts[20] = McomWord("NORMAL");
  parts[24] = mcomReal(0.1f);
  parts[25] = mcomReal(0.2f);
  m.second = {mcomCommand(51, {2, 2}),                       // COMBO_LOOP_START: label 2, one loop
              mcomMotion("ATTACK_A2", false, 0.0f, -1.0f),
              mcomCommand(15, {mcomReal(1.0f), 8}),          // FLAG_ON: the buffer window
              mcomCommand(83, start),                        // ATK_START
              mcomCommand(119, parts),                       // ATTACK_PARTS_SET
              mcomCommand(12, {mcomReal(10.0f), 0}),         // ATTACK_END
              mcomCommand(16, {mcomReal(12.0f), 8}),         // FLAG_OFF
              mcomCommand(50, {2}),                          // COMBO_LOOP
              mcomWait()};
  m.jumpStart = {mcomCommand(4, {mcomReal(0.0f), sheetId, 0, 0, McomWord("ACT_ETC_JUMP")}),  // PLAY3D
                 mcomCommand(7, {mcomReal(0.0f), sheetId, 0, 2}),  // PLAY2D: the third cue
                 mcomCommand(88, {0, McomWord("PAD_J"), 1, nameIdWord("JUMP")}),  // HOLDJUMP_INSTANT
                 mcomCommand(89),                                                 // HOLDJUMP_INSTANT_END
                 mcomCommand(62, {0, 2}),                                         // LOOPLABEL: label 0
                 mcomCommand(69, {0, 0, McomWord("PAD_J"), 0}),                   // HOLDJUMP
                 mcomFrameWait(4.0f)};
  // PLAY3D_NODE: the jump's sound placed at the right hand.
  m.jumpStart.insert(m.jumpStart.begin() + 2,
                     mcomCommand(5, {mcomReal(0.0f), 0, 0, McomWord(sample::kHeroShotJoint), sheetId, 0, 0,
                                     McomWord("ACT_ETC_JUMP"), 0}));
  m.jump = {mcomCommand(71, {0, 0, 1})};  // COMBO_CANCELTYPE: a jump cancels the loop
  m.fall = {mcomCommand(71, {0, 0, 1}), mcomCommand(38)};  // and the fall's; LANDWAIT
  m.landing = {mcomCommand(6, {mcomReal(0.0f), 0}),                      // STOP3D_NODE
               mcomCommand(62, {1, 2}), mcomCommand(13, {1}),            // LOOPLABEL, GOTO
               mcomCommand(95), mcomFrameWait(4.0f)};                    // BREAK
  // JUMP or JUMP_NG: gravity, rate, start time, speed.
  m.airBefore = {mcomCommand(hovers ? 42 : 41, {mcomReal(9.8f), mcomReal(1.0f), mcomReal(0.0f), mcomReal(4.0f)})};
  if (hovers) m.airAfter.push_back(mcomCommand(57, {1}));  // GRAVITYSW
  if (landsInEffect) {
    m.airAfter.push_back(mcomCommand(40, {nameIdWord("LANDING"), 0, nameIdWord(sample::kItemBoxEffects[1])}));  // LANDCANCEL2
  } else {
    m.airAfter.push_back(mcomCommand(39, {nameIdWord("LANDING")}));  // LANDCANCEL
  }
  m.airAfter.push_back(mcomCommand(38));  // LANDWAIT
  return m;
}

// The heroes' command lists; the kit hero's strong attack is its weapon
// kit's strike; the mirror hero's strike and strong attack send out its
// mirrors (the strike fires the lone shot first, none being out) and its
// guard gathers all four and forms them.
std::vector<std::uint8_t> heroCommandFile(std::int32_t chara = 0) {
  const bool kit = chara == sample::kHeroKitChara;
  const bool mirror = chara == sample::kMirrorHeroChara;
  const bool cabinet = chara == sample::kCabinetHeroChara;
  std::vector<McomCommand> strike = attackSteps(3.0f, 10.0f, 0.8f);
  std::vector<McomCommand> second = attackSteps(3.0f, 10.0f, 0.8f);
  std::vector<McomCommand> strong = kit ? kitAttackSteps(4.0f, 12.0f, 1.2f) : strongAttackSteps(4.0f, 12.0f, 1.2f);
  std::vector<McomCommand> air = attackSteps(2.0f, 10.0f, 1.0f);
  std::vector<McomCommand> guard;
  if (kit) guard = kitGuardSteps();
  if (mirror) {
    strike = withCommands(std::move(strike), {signalAt(1.0f, "MIRROR_EXEC_ZERO")}, {signalAt(3.0f, "MIRROR_1", 0)});
    strong = mirrorStrongSteps(4.0f, 12.0f, 1.2f);
    guard = {signalAt(0.0f, "MIRROR_RESET"), signalAt(0.0f, "MIRRORLEVEL", 4), signalAt(2.0f, "MIRROR_EXEC")};
  }
  const bool kindHero = std::find(std::begin(sample::kKindHeroCharas), std::end(sample::kKindHeroCharas), chara) !=
                        std::end(sample::kKindHeroCharas);
  // The kinds' signals come as the strike's shape starts (frame 4): a
  // list runs its timed commands in their frames' order, and one whose
  // frame the motion has passed waits for the motion to come round again.
  if (kindHero) {
    // A wider shape of its own in slot 2 beside the strike's, offline only
    // (ATTACK_START_1PMODE, ATTACK_END_1PMODE).
    std::vector<McomCommand> offline = attackSteps(4.0f, 12.0f, 1.4f);
    offline[0].id = 9;
    offline[0].words[1] = 2;
    offline[1] = mcomCommand(10, {mcomReal(12.0f), 2});
    strong.insert(strong.begin() + 1, offline[0]);
    strong.insert(strong.end() - 1, offline[1]);
  }
  if (kindHero && chara == 9) {
    strong = withCommands(std::move(strong), {}, {signalAt(4.0f, "START_VORTHAKE")});
  } else if (kindHero && chara == 14) {
    // The wheel shown (WHEEL_DRAW 1) before the strike, then the charge
    // (WHEEL_START, a CALLBACK_F of its seconds) with it.
    strong = withCommands(std::move(strong), {signalAt(1.0f, "WHEEL_DRAW", 1)},
                          {mcomCommand(78, {mcomReal(4.0f), 0, McomWord("WHEEL_START"),
                                            mcomReal(sample::kKindHeroChargeSeconds)})});
  } else if (kindHero) {
    std::vector<McomCommand> buff = {signalAt(4.0f, "BUF_START")};
    if (chara == 6) buff.push_back(signalAt(4.0f, "SWORD_END_EFFECT", 1));
    strong = withCommands(std::move(strong), {}, buff);
  }
  if (kindHero) {
    // The strike's staging: the item box's near effect on the right hand,
    // a little ahead of it (EFFECT2: time, effect, key, flags, joint,
    // value, direction, offset), the camera shaken from the hand
    // (CAMERA_3D_SHAKE), and, after the shape, the strike again while its
    // button is held (PADHOLD).
    const std::int32_t effect = nameIdWord(sample::kItemBoxEffects[1]);
    std::vector<McomWord> placed = {mcomReal(4.0f), effect, 0, 0, McomWord("SWORD"), 0, 0,
                                    McomWord(sample::kHeroShotJoint), mcomReal(1.0f)};
    for (const float v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3f}) placed.push_back(mcomReal(v));
    strong.insert(strong.begin() + 1, mcomCommand(25, placed));
    strong.insert(strong.begin() + 2, mcomCommand(125, {nameIdWord("SHAKE_GUARD"), 0, 0, McomWord(sample::kHeroShotJoint)}));
    strong.insert(strong.end() - 1, mcomCommand(58, {0, McomWord("PAD_B"), nameIdWord("ATTACK_B1")}));
  }
  // The weapon kinds' heroes move as fighters of their kinds do
  // (kindMoves).
  KindMoves moves;
  moves.jumpStart = {mcomFrameWait(4.0f)};
  moves.landing = {mcomFrameWait(4.0f)};
  if (kindHero) moves = kindMoves(chara, std::move(strike));
  if (cabinet) {
    // The strong attack drops the cabinet (CALLBACK_S: the signal with the
    // special position's name id).
    strong = withCommands(attackSteps(4.0f, 12.0f, 1.2f), {},
                          {mcomCommand(79, {mcomReal(4.0f), 0, McomWord("IRONMAIDEN"),
                                            nameIdWord(sample::kCabinetPosition)})});
  }
  if (kindHero) {
    strike = std::move(moves.strike);
    // The second strike's list is its own (it plays its motion again on a
    // combo's loop).
    second = std::move(moves.second);
    air = withCommands(std::move(air), moves.airBefore, {});
    air.insert(air.end() - 1, moves.airAfter.begin(), moves.airAfter.end());
  }
  // The cabinet hero's shield (CH004_W11_00) rests hidden, as its kind
  // keeps it; its guard raises it (DRAWPARTS) and standing puts it away.
  std::vector<McomCommand> stay;
  if (cabinet) {
    guard = {mcomCommand(70, {nameIdWord("CH004_W11_00"), 0, 1})};
    stay = {mcomCommand(70, {nameIdWord("CH004_W11_00"), 0, 0})};
  }
  McomFileSpec spec;
  spec.entries = {commandList("STAY", "IDLE", true, std::move(stay)),
                  commandList("STAY_B", "IDLE", false, {mcomWait()}),
                  commandList("WALK", "WALK", true),
                  commandList("EVT_IDLE1", "IDLE", true),
                  commandList("EVT_WALK", "WALK", true),
                  commandList("WALK_END", "IDLE", false, {mcomFrameWait(6.0f)}),
                  commandList("JUMP_START", "JUMP", false, std::move(moves.jumpStart)),
                  commandList("JUMP", "JUMP", true, std::vector<McomCommand>(moves.jump)),
                  commandList("JUMP2", "JUMP", true, std::move(moves.jump)),
                  commandList("FALL", "JUMP", true, std::move(moves.fall)),
                  commandList("LANDING", "IDLE", false, std::move(moves.landing)),
                  commandList("CANCEL_JUMP_START", "JUMP", false, {mcomFrameWait(4.0f)}),
                  commandList("CANCEL_JUMP", "JUMP", true),
                  commandList("GUARD", "GUARD", true, std::move(guard)),
                  commandList("ATTACK_A1", "ATTACK_A1", false, std::move(strike)),
                  commandList("ATTACK_A2", "ATTACK_A2", false, std::move(second)),
                  commandList("ATTACK_B1", "ATTACK_B1", false, std::move(strong)),
                  commandList("JUMP_ATTACK", "JUMP_ATTACK", false, std::move(air)),
                  // Going down and getting up: a hero lies at its fall's
                  // end (STOP holds the list there) until it gets up or is
                  // revived, which play lists of their own.
                  commandList("DOWN", "DOWN", false, {mcomWait(), mcomCommand(44)}),
                  commandList("DOWN_UD", "DOWN", false, {mcomWait(), mcomCommand(44)}),
                  commandList("GETUP", "GETUP", false, {mcomWait()}),
                  // A downed hero's fall: it lies at its motion's end for
                  // good (STOP holds the list there).
                  commandList("DIE", "DOWN", false, {mcomWait(), mcomCommand(44)})};
  if (kindHero) {
    // The strike's follow-through when it hits (the kinds' hit branch):
    // the strike's motion from its frame 10.
    McomTrack track;
    track.commands.push_back(mcomMotion("ATTACK_A1", false, 10.0f, -1.0f));
    for (McomCommand& command : moves.strikeHit) track.commands.push_back(std::move(command));
    spec.entries.push_back(McomEntry{"ATTACK_A1_HIT", {track}});
    // A strike that hit nothing: its motion's last frames, without a combo.
    McomTrack miss;
    miss.commands.push_back(mcomMotion("ATTACK_A1", false, 12.0f, -1.0f));
    for (McomCommand& command : moves.strikeMiss) miss.commands.push_back(std::move(command));
    spec.entries.push_back(McomEntry{"ATTACK_A1_MISS", {miss}});
  }
  return writeMotionCommandFile(spec);
}

// A hero's body files (its figure), named by its definition.
void addHeroBody(SampleFiles& files, const Hero& hero) {
  const std::string code = hero.code;
  const std::string chr = hero.chrPath;
  const Figure figure = heroFigure(hero);
  add(files, "resource/target/win/model/" + code + ".mdl", figureModelPack(code.c_str(), figure), SampleUse::kNamed,
      chr);
  add(files, "resource/common/skeleton/" + code + ".skl", figureAnimationSkeleton(figure), SampleUse::kNamed, chr);
  for (const char* motion : sample::kHeroMotions) {
    add(files, "resource/target/win/motion/" + heroMotionFile(hero, motion),
        sampleFigureMotion(figure, motion, sample::heroMotionSeconds(motion)), SampleUse::kNamed, chr);
  }
  add(files, "resource/common/database/hero/" + code + "_command.bin", heroCommandFile(hero.chara), SampleUse::kNamed,
      "resource/common/database/hero/hero_parameter.bin");
}

}  // namespace

void addHeroFiles(SampleFiles& files) {
  const std::string hero = "resource/common/database/hero/";
  add(files, hero + "hero_parameter.bin", heroParameterFile());
  add(files, hero + "hero_camera.bin", heroCameraFile());
  add(files, hero + "heroadjust.bin", heroAdjustFile());
  add(files, hero + "hero_support.bin", heroSupportFile());
  add(files, hero + "hero_rush.bin", heroRushFile());
  add(files, hero + "hero_diagram.bin", heroDiagramFile());
  add(files, hero + "hero_ui_setting.bin", heroUiFile());
  add(files, hero + "hero_voice.bin", heroVoiceFile());
  addVoiceStreams(files, hero + "hero_voice.bin");
  // The cue sheets each hero's path row names, loaded with its model: the
  // first with the moves a hero sounds from its own sheet; in an online
  // battle another member's hero loads the second one's "_m" twin.
  std::vector<const Hero*> sounding = battleHeroes();
  for (const Hero& h : sample::kMasters) sounding.push_back(&h);
  for (const Hero* one : sounding) {
    const Hero& h = *one;
    for (const std::string& sheet :
         {std::string(h.cueSheet), std::string(h.cueSheet) + "_battle", std::string(h.cueSheet) + "_battle_m"}) {
      add(files, "resource/target/win/sound/binary/" + sheet + ".acb", heroSoundBank(sheet, sheet == h.cueSheet),
          SampleUse::kNamed, hero + "hero_parameter.bin");
    }
  }
  add(files, hero + "hero_kizunatable.bin", bondFile());
  add(files, hero + "command_shared_parameters_new.bin", sharedAiFile());
  add(files, "resource/common/database/commandlist/commandlist.bin", commandListFile());
  add(files, "resource/common/parameter/hero/ai/targetpriority.json", textBytes(targetPriorityText()));
  add(files, "resource/common/parameter/hero/sp_position.json", textBytes(specialPositionText()));
  for (const Hero* entry : battleHeroes()) {
    const Hero& one = *entry;
    const bool wide = one.chara == 2;
    add(files, one.chrPath, textBytes(heroCharacterText(one, wide ? 0.5f : 0.4f, wide ? 1.8f : 1.7f)),
        SampleUse::kNamed, hero + "hero_parameter.bin");
    addHeroBody(files, one);
  }
  for (const sample::HeroPart& part : sample::kHeroParts) {
    for (const Hero* one : battleHeroes()) {
      if (one->chara != part.chara) continue;
      const std::string model = std::string("resource/target/win/model/") + part.model + ".mdl";
      if (!part.motionPack) {
        add(files, model, heroPartModel(part), SampleUse::kNamed, one->chrPath);
        continue;
      }
      const Figure cabinet = cabinetFigure(part);
      add(files, model, figureModelPack(part.model, cabinet), SampleUse::kNamed, one->chrPath);
      const std::string list = std::string("resource/common/motion/") + part.motionPack + ".mbp";
      add(files, list, textBytes(partMotionListText(part.motionPack)), SampleUse::kNamed, one->chrPath);
      for (std::size_t m = 0; m < std::size(sample::kCabinetMotions); ++m) {
        add(files, "resource/target/win/motion/" + partMotionFile(part.motionPack, sample::kCabinetMotions[m]),
            cabinetMotion(cabinet, m), SampleUse::kNamed, list);
      }
    }
  }
  // The masters' bodies: the home base's player walks and jumps in them.
  for (const sample::Hero& one : sample::kMasters) {
    add(files, one.chrPath, textBytes(heroCharacterText(one, 0.4f, 1.7f)), SampleUse::kNamed,
        hero + "hero_parameter.bin");
    addHeroBody(files, one);
  }
  // Each hero's AI file, read when its AI controller starts up (the hero's
  // set-up waits for it): one attack and one wait, offered at every level.
  for (const Hero* entry : battleHeroes()) {
    const Hero& one = *entry;
    std::vector<HeroAiOfferRow> offers;
    for (const std::int32_t level : {100, 200, 300, 400}) {
      offers.push_back({level, "normal", "attack", "slash", 5.0f});
      offers.push_back({level, "normal", "wait", "rest", 1.0f});
    }
    add(files, hero + "svai_" + one.code + ".bin", writeHeroAiFile({{"slash", {"W"}, {}}, {"rest", {}, {}}}, offers),
        SampleUse::kNamed, hero + "hero_parameter.bin");
  }
  // The character viewer's first mob row (character 1's event row): its
  // character definition and its motion-command file, read when the viewer
  // makes that mob.
  add(files, "resource/common/character/ch001_m01_00.chr", textBytes(heroCharacterText(kHeroes[0], 0.4f, 1.7f)),
      SampleUse::kNamed);
  add(files, hero + "mc_event_ch001.bin", heroCommandFile(), SampleUse::kNamed);
  // The player's decoy, read when a battle makes the player's hero.
  add(files, "resource/common/character/ch800_w01_00.chr", textBytes(characterText(0.3f, 1.2f)), SampleUse::kNamed);
}

}  // namespace ovn::test::detail
