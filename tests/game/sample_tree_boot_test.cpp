// The game booted in this process over the sample resource tree: every file
// is found and read without a notice, the boot's steps end, and every
// database holds what the tree's generator says it wrote (the tables of
// sample_tree.h): its counts and a few lookups, read through the databases,
// not from the files. One boot serves every check.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/app/script/script_system.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_package.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/np_basic.h"
#include "engine/online/packet_manager.h"
#include "engine/online/system_services.h"
#include "engine/render/device/graphics_context.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "engine/text/text_tag_helper.h"
#include "game/camera/camera_controller.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/alignment_color_table.h"
#include "game/database/basecamp.h"
#include "game/database/blink_lip_db.h"
#include "game/database/camera_db.h"
#include "game/database/command_list_file.h"
#include "game/database/difficulty_db.h"
#include "game/database/enemy_stage_param.h"
#include "game/database/event_sequence_db.h"
#include "game/database/event_texture_database.h"
#include "game/database/gadget_db.h"
#include "game/database/gallery.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_ai_param.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/database/item_box.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/motion_table.h"
#include "game/database/myroom.h"
#include "game/database/result_db.h"
#include "game/database/shot_parameter_db.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/database/stage_set.h"
#include "game/database/stage_text_param_record.h"
#include "game/database/tutorial.h"
#include "game/database/user_title_db.h"
#include "game/resource/animated_model.h"
#include "game/database/voice_data_db.h"
#include "game/flow/d2a_now_loading.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "game/resource/effect_pool.h"
#include "game/save/unlock_manager.h"
#include "game/sound/bgm_names.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/dialog_services.h"
#include "game/ui/vibration_control_task.h"
#include "platform/audio/audio.h"
#include "platform/d3d11/raster.h"
#include "tests/game/sample_boot.h"
#include "tests/support/expected_image.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"
#include "tests/support/sample_screen_texts.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

std::uint32_t idOf(const char* text) { return ovn::crc32String(text); }

class SampleTreeBoot : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    // A small window keeps the frames cheap.
    ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
  }
  ovn::test::TempDirectory tree_;
};

void checkHeroes() {
  const HeroDB* heroes = HeroDB::getInstance();
  ASSERT_NE(heroes, nullptr);
  // The heroes' rows, then the home base's player characters', then the
  // equipped heroes'.
  const auto masters = static_cast<std::int32_t>(std::size(sample::kMasters));
  const auto rows = sample::kHeroCount + masters + static_cast<std::int32_t>(std::size(sample::kEquippedHeroes));
  EXPECT_EQ(heroes->getHeroCount(), rows);
  EXPECT_EQ(heroDataCount(), rows);
  const CostumeManager* costumes = CostumeManager::getInstance();
  ASSERT_NE(costumes, nullptr);
  EXPECT_EQ(costumes->getCostumeCount(), static_cast<std::uint32_t>(rows));
  // Each master's default costume names its definition, so the master the
  // base makes (costume 0) has a body to walk in.
  for (std::int32_t k = 0; k < masters; ++k) {
    const sample::Hero& master = sample::kMasters[k];
    SCOPED_TRACE(master.code);
    EXPECT_EQ(heroes->heroIdAt(sample::kHeroCount + k), master.chara);
    const CostumeEntry* costume = costumes->findEntry(costumes->getDefaultCostume(master.chara));
    ASSERT_NE(costume, nullptr);
    EXPECT_STREQ(costume->chrPath, master.chrPath);
    EXPECT_EQ(heroes->getComboCount(master.chara, 0), 0);
  }
  const VoiceDataDB* voices = VoiceDataDB::getInstance();
  ASSERT_NE(voices, nullptr);
  EXPECT_EQ(voices->supportCount(), 1);
  const CommandListFile* commands = CommandListFile::getInstance();
  ASSERT_NE(commands, nullptr);
  for (std::int32_t k = 0; k < sample::kHeroCount; ++k) {
    const sample::Hero& hero = sample::kHeroes[k];
    SCOPED_TRACE(hero.code);
    EXPECT_EQ(heroes->heroIdAt(k), hero.chara);
    EXPECT_EQ(heroes->getComboCount(hero.chara, 0), hero.combos);
    EXPECT_EQ(heroes->heroAtMenuPosition(hero.menuPosition), hero.chara);
    HeroCameraValues camera;
    EXPECT_TRUE(heroes->getCameraValues(hero.chara, 1, &camera));
    EXPECT_FLOAT_EQ(camera.b, 5.0f);
    const HeroData* data = findHeroData(hero.chara);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->charaNumber, hero.chara);
    EXPECT_STREQ(data->firstCueSheet, hero.cueSheet);
    EXPECT_EQ(data->blocks[0].hasSecondForm, hero.secondForm ? 1 : 0);
    EXPECT_FLOAT_EQ(data->blocks[0].jumpGravity, hero.jumpGravity);
    EXPECT_GT(data->blocks[0].jump.jumpFrames, 0);
    EXPECT_EQ(data->blocks[0].comboEntries.count(), static_cast<std::uint32_t>(hero.combos));
    EXPECT_EQ(getSpecialPositionCount(hero.chara), sample::kSpecialPositionsPerHero);
    EXPECT_EQ(costumes->getCostumeCharaId(idOf(hero.costumeId)), hero.chara);
    // The costume pages show its name and description ("???" without them).
    const CostumeEntry* costume = costumes->findEntry(idOf(hero.costumeId));
    ASSERT_NE(costume, nullptr);
    const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
    ASSERT_NE(texts, nullptr);
    EXPECT_TRUE(texts->hasText(idOf(costume->nameTextId))) << costume->nameTextId;
    EXPECT_TRUE(texts->hasText(idOf(costume->descTextId))) << costume->descTextId;
    EXPECT_STREQ(voices->voiceLine(hero.chara, 0), hero.firstVoiceCue);
    CommandListView view;
    EXPECT_TRUE(commands->fillViewForLevel(view, CommandListFile::tableName(hero.chara, 0).text, false, 10));
  }
}

// Every voice line the voice database names (the heroes' columns, the
// master's lines, the support lines) lives in the voice stream its naming
// rule gives: that stream's sheet is in the tree and holds the line.
void checkVoiceStreams(const std::string& root) {
  const VoiceDataDB* voices = VoiceDataDB::getInstance();
  ASSERT_NE(voices, nullptr);
  std::vector<std::string> lines;
  const auto take = [&](const char* line) {
    if (line && line[0]) lines.push_back(line);
  };
  for (const sample::Hero& hero : sample::kHeroes) {
    for (std::int32_t i = 0; i < 16; ++i) take(voices->voiceLine(hero.chara, i));
  }
  for (std::int32_t row = 0; voices->masterLine(0, row) || voices->masterLine(1, row); ++row) {
    take(voices->masterLine(0, row));
    take(voices->masterLine(1, row));
  }
  for (std::int32_t row = 0; row < voices->supportCount(); ++row) {
    take(voices->supportCue(row, 0));
    take(voices->supportCue(row, 1));
  }
  EXPECT_GT(lines.size(), 3u * 16u);
  for (const std::string& line : lines) {
    char stream[32] = {};
    streamFolderName(line.c_str(), stream, sizeof stream, 6);
    ASSERT_NE(stream[0], '\0') << line;
    const std::string path = root + "/resource/target/win/sound/stream/" + stream + ".acb";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good()) << line << " names the stream " << stream << ", not in the tree";
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    platform::audio::CueSheet* sheet =
        platform::audio::loadCueSheet(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr, "");
    ASSERT_NE(sheet, nullptr) << path;
    EXPECT_TRUE(platform::audio::isStreamedSheet(sheet)) << stream;
    EXPECT_NE(platform::audio::findCueByName(sheet, line.c_str()), nullptr) << stream << " lacks the cue " << line;
    platform::audio::releaseCueSheet(sheet);
  }
}

void checkBondsAndAi() {
  const kizunaLevelDB* bonds = kizunaLevelDB::getInstance();
  ASSERT_NE(bonds, nullptr);
  EXPECT_EQ(bonds->levelCount(), sample::kBondLevels);
  EXPECT_EQ(bonds->pointsForLevel(3), 3 * sample::kBondPointsPerLevel);
  EXPECT_EQ(bonds->levelFromPoints(5 * sample::kBondPointsPerLevel), 5);
  EXPECT_EQ(bonds->firstFlaggedLevel(), 10);
  const HeroAiParam* ai = HeroAiParam::getInstance();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->sharedParamCount(), static_cast<std::uint32_t>(sample::kSharedAiRows));
  ASSERT_NE(ai->getSharedParam(1, 0), nullptr);
  EXPECT_EQ(ai->getSharedParam(1, 0)->intAt(0), 5);  // row 5, column 0
  EXPECT_FLOAT_EQ(ai->fixedParam(3), 8.0f);
  EXPECT_EQ(ai->prioritySettings().count(), static_cast<std::uint32_t>(sample::kTargetPrioritySettings));
}

void checkStages() {
  const StageList* stages = StageList::getInstance();
  ASSERT_NE(stages, nullptr);
  // The story's stages and the extra battle.
  EXPECT_EQ(stages->count(), static_cast<std::uint32_t>(sample::kStageCount + 1));
  ASSERT_NE(stages->findById(idOf(sample::kAnotherBattleStage)), nullptr);
  EXPECT_TRUE(stages->findById(idOf(sample::kAnotherBattleStage))->hasNoIndex());
  const Set* sets = Set::getInstance();
  ASSERT_NE(sets, nullptr);
  EXPECT_EQ(sets->count(), static_cast<std::uint32_t>(sample::kSetRecords));
  const StageSelect* select = StageSelect::getInstance();
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->count(), static_cast<std::uint32_t>(sample::kStageCount + 1));
  const ResultDB* results = ResultDB::getInstance();
  ASSERT_NE(results, nullptr);
  // Every stage's row, and the first play's first stage's, the meadow's,
  // the harbor's and the extra battle's under their set names too.
  EXPECT_EQ(results->stageCount(), static_cast<std::uint32_t>(sample::kStageCount + 4));
  EXPECT_TRUE(results->hasStage(idOf(sample::kOpeningStage.setName)));
  EXPECT_TRUE(results->hasStage(idOf(sample::kStages[0].setName)));
  EXPECT_TRUE(results->hasStage(idOf(sample::kStages[1].setName)));
  EXPECT_TRUE(results->hasStage(idOf(sample::kAnotherBattleSet)));
  // The extra battle is fought on a set of its own: the harbor's ground and
  // heroes with its boss in a boss slot, unplaced, which the harbor's set
  // (two characters, below) lacks.
  EXPECT_STREQ(stages->findById(idOf(sample::kAnotherBattleStage))->battleSetName, sample::kAnotherBattleSet);
  const StageData* extraSet = sets->findStageData(sample::kAnotherBattleSet);
  ASSERT_NE(extraSet, nullptr);
  EXPECT_EQ(extraSet->areaIndexById(idOf(sample::kStages[1].areaName)), 0);
  ASSERT_EQ(extraSet->charaCount(), 3u);
  EXPECT_EQ(extraSet->charaAt(2)->charaListIndex_, sample::kAnotherBattleBossSlot);
  EXPECT_EQ(extraSet->charaAt(2)->charaId_, sample::kAnotherBattleBoss);
  EXPECT_EQ(extraSet->charaAt(2)->initArea, 0u);
  const DifficultyDB* difficulty = DifficultyDB::getInstance();
  ASSERT_NE(difficulty, nullptr);
  EXPECT_EQ(difficulty->rowCount(), sample::kDifficultyRows);
  for (const sample::Stage& stage : sample::kStages) {
    SCOPED_TRACE(stage.id);
    const StageRecord* record = stages->findByName(stage.id);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->battleSetName, stage.setName);
    EXPECT_EQ(record->index, stage.group);
    const StageData* set = sets->findStageData(stage.setName);
    ASSERT_NE(set, nullptr);
    EXPECT_FLOAT_EQ(set->meterWidth_, stage.meterWidth);
    EXPECT_EQ(set->areaIndexById(idOf(stage.areaName)), 0);
    EXPECT_EQ(set->charaCount(), 2u);
    EXPECT_EQ(select->findByKeyId(idOf(stage.id)).nameText.nameId, idOf((std::string("STAGE_NAME_") + stage.id).c_str()));
    EXPECT_TRUE(results->hasStage(idOf(stage.id)));
    // The difficulty dialog's levels are those of the stage's difficulty
    // rows, as the briefing and the pause show them, very hard's too.
    for (std::int32_t d = 0; d < 4; ++d) {
      EXPECT_EQ(dialog_services::stageRecommendedLevel(idOf(stage.id), d),
                difficulty->stageLevel(difficulty->findBattleStageRow(d, stage.id)));
    }
    EXPECT_EQ(dialog_services::stageRecommendedLevel(idOf(stage.id), 1), stage.level);
    // The prologue's battle plays the normal row at every difficulty.
    const bool prologue = std::string(stage.id) == sample::kOpeningStage.id;
    EXPECT_EQ(dialog_services::stageRecommendedLevel(idOf(stage.id), 3), prologue ? stage.level : 3 * stage.level);
    // Easy, normal and hard rows of the stage, each with its enemy row: a new
    // game's difficulty 0 finds its stage without a "Not Found" notice.
    const std::int32_t easy = difficulty->findBattleStageRow(0, stage.id);
    const std::int32_t normal = difficulty->findBattleStageRow(1, stage.id);
    const std::int32_t hard = difficulty->findBattleStageRow(2, stage.id);
    EXPECT_STREQ(difficulty->stageName(easy), stage.id);
    EXPECT_STREQ(difficulty->stageName(normal), stage.id);
    EXPECT_STREQ(difficulty->stageName(hard), stage.id);
    EXPECT_EQ(getEnemyAtkUnit(easy), 4);
    EXPECT_EQ(difficulty->stageLevel(normal), stage.level);
    EXPECT_EQ(getEnemyAtkUnit(normal), 4);
    // The first stage plays its normal row on every difficulty.
    EXPECT_EQ(getEnemyAtkUnit(hard), &stage == &sample::kOpeningStage ? 4 : 6);
  }
  EXPECT_EQ(dialog_services::stageRecommendedLevel(idOf("no_such_stage"), 0), -1);
  EXPECT_NE(sets->findStageData(sample::kRuleStage), nullptr);
  EXPECT_NE(sets->findStageData(sample::kEventMapSet), nullptr);
  EXPECT_NE(sets->findStageData(sample::kBasecampScene), nullptr);
  for (const char* event : sample::kStoryEvents) EXPECT_NE(sets->findStageData(event), nullptr) << event;
  const GameRuleDB* rules = GameRuleDB::getInstance();
  ASSERT_NE(rules, nullptr);
  ASSERT_EQ(rules->stageCount(), sample::kRuleStageRows);
  EXPECT_STREQ(rules->findStageSetName(idOf(sample::kRuleStage)), sample::kRuleStageArea);
  EXPECT_EQ(rules->groupCount(), 2);
  EXPECT_FLOAT_EQ(rules->bufDuration(2), 5.0f);
  const EventSequenceDB* events = EventSequenceDB::getInstance();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->eventSetCount(), std::size(sample::kStoryEvents));
  EXPECT_EQ(events->sequenceCount(), static_cast<std::uint32_t>(sample::kEventSequences));
  EXPECT_EQ(EventSequenceDB::findEventSetIndex(idOf(sample::kStoryEvents[1])), 1);
  EXPECT_EQ(SideMissionDatabaseImple::count(), sample::kSideMissions);
  ASSERT_NE(SideMissionDatabaseImple::find(102), nullptr);
  EXPECT_TRUE(SideMissionDatabaseImple::appliesToStage(*SideMissionDatabaseImple::find(102), idOf(sample::kStages[1].id)));
  const Tutorial* tutorials = Tutorial::getInstance();
  ASSERT_NE(tutorials, nullptr);
  EXPECT_EQ(tutorials->entryCount(), static_cast<std::uint32_t>(sample::kTutorials));
  ASSERT_NE(tutorials->findById(1), nullptr);
  EXPECT_EQ(tutorials->findById(1)->pages.count(), 2u);
  EXPECT_TRUE(tutorials->isMulti(2));
  const StageTextParamRecord* texts = StageTextParamRecord::getInstance();
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(texts->entryCount(), static_cast<std::uint32_t>(sample::kStageTextEntries));
  EXPECT_STREQ(findStageText(2, "ST201_INTRO"), "ST201_INTRO_2");
  EXPECT_STREQ(findStageText(1, "EV_PROLOGUE"), "EV_PROLOGUE_CH001");
}

void checkBattle() {
  const ItemData* items = ItemData::getInstance();
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->items().count(), std::size(sample::kItems));
  for (const sample::Item& item : sample::kItems) {
    const ItemRecord* record = items->findItem(item.id);
    ASSERT_NE(record, nullptr) << item.id;
    EXPECT_EQ(record->nameTextId, idOf(item.nameKey));
    EXPECT_EQ(static_cast<std::int32_t>(record->kind), item.kind);
  }
  EXPECT_NE(items->findCharmSkill(sample::kGuardCharmSkill), nullptr);
  EXPECT_NE(items->findInstallSkill(1), nullptr);
  // Install skills, dresses and charm skills share one id space: an item's
  // name is that of the first kind holding its id, so a charm skill whose id
  // a skill or a dress took would read as that one.
  std::set<std::int32_t> ids;
  for (std::int32_t i = 0; i < items->getInstallSkillCount(); ++i) {
    EXPECT_TRUE(ids.insert(items->getInstallSkillIdAt(i)).second) << "install skill " << items->getInstallSkillIdAt(i);
  }
  for (std::int32_t i = 0; i < items->getDressCount(); ++i) {
    EXPECT_TRUE(ids.insert(items->getDressIdAt(i)).second) << "dress " << items->getDressIdAt(i);
  }
  for (std::int32_t i = 0; i < items->getCharmSkillCount(); ++i) {
    const std::int32_t id = items->getCharmSkillIdAt(i);
    EXPECT_TRUE(ids.insert(id).second) << "charm skill " << id;
    EXPECT_EQ(items->getNameTextId(id), items->findCharmSkill(id)->nameTextId) << id;
  }
  EXPECT_EQ(items->dressSellRate(DressGrade::EX), 60);
  const ItemBox* boxes = ItemBox::getInstance();
  ASSERT_NE(boxes, nullptr);
  EXPECT_EQ(boxes->boxCount(), std::size(sample::kItemBoxes));
  ItemBoxInfo box;
  ASSERT_TRUE(boxes->findItemBox(box, idOf(sample::kItemBoxes[1])));
  EXPECT_EQ(box.slotCount, 1u);
  const Gadget* gadgets = Gadget::getInstance();
  ASSERT_NE(gadgets, nullptr);
  EXPECT_EQ(gadgets->count(), std::size(sample::kGadgets));
  EXPECT_NE(gadgets->findByName(sample::kGadgets[1]), nullptr);
  const ShotParameterDB& shots = ShotParameterDB::instance();
  // The plain rows, the robot boss's blast and fan shot, the sniper's aimed
  // shot, the heroes' hand shots, the weapon kit's shots, the mirror
  // hero's, the weapon racks' three, the kit's blast, the support's guard
  // shot and the cabinet's landing; the racks' rows pool kWeaponRackModels
  // models each.
  EXPECT_EQ(shots.rowCount(),
            static_cast<std::int32_t>(std::size(sample::kShots) + 3 + std::size(sample::kHeroShots) +
                                      std::size(sample::kHeroKitShots) + std::size(sample::kMirrorShots) + 3 + 3));
  EXPECT_EQ(shots.pool().count(), 3u * sample::kWeaponRackModels);
  // Each rack loaded whole, with its placement tree.
  for (const ShotModelEntry& entry : shots.pool()) {
    ASSERT_NE(entry.model, nullptr) << entry.path.c_str();
    EXPECT_EQ(entry.loadState, 5) << entry.path.c_str();
    EXPECT_NE(entry.model->model().findNode("blades"), nullptr) << entry.path.c_str();
    // Skinned, so its weapons' joints are the controller's to move.
    EXPECT_NE(entry.model->controller(), nullptr) << entry.path.c_str();
  }
  EXPECT_EQ(shotParameterByName(sample::kSupportGuardShot).count(), 1);
  EXPECT_EQ(shotParameterByName(sample::kSniperShot).count(), 1);
  EXPECT_EQ(shots.rowNameId(2), idOf(sample::kShots[2]));
  EXPECT_EQ(shotParameterByName(sample::kShots[0]).count(), 1);  // rows that fly
  // The heroes' hand shots follow, each of its kind and count.
  for (const sample::HeroShot& hand : sample::kHeroShots) {
    const ShotData row = shotParameterByName(hand.name);
    EXPECT_EQ(row.kind(), hand.kind) << hand.name;
    EXPECT_EQ(row.count(), hand.count) << hand.name;
  }
  for (const sample::HeroKitShot& kit : sample::kHeroKitShots) EXPECT_EQ(shotParameterByName(kit.name).kind(), kit.kind);
  std::uint32_t color[4] = {};
  AlignmentColorTable::getColor(color, 3);
  EXPECT_EQ(color[2], 2u);
  const EffectPool* effects = EffectPool::getInstance();
  ASSERT_NE(effects, nullptr);
  EXPECT_EQ(effects->residentCount(), static_cast<std::uint32_t>(sample::kEffectGroups));
  // The boot groups' plain effects have loaded.
  for (const sample::BootEffect& boot : sample::kBootEffects) {
    EffectPool::Found found;
    ASSERT_TRUE(effects->find(idOf(boot.name), found)) << boot.name;
    EffectFile* file = found.container->entry(static_cast<std::uint32_t>(found.index)).file;
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->effect().handle().getEffectData(), nullptr) << boot.name;
  }
  // Their packages too, with their nodes' effects.
  for (const sample::BootPackage& boot : sample::kBootPackages) {
    EffectPool::Found found;
    ASSERT_TRUE(effects->find(idOf(boot.name), found)) << boot.name;
    EffectFile* file = found.container->entry(static_cast<std::uint32_t>(found.index)).file;
    ASSERT_NE(file, nullptr);
    const ovn::EfpPackage* package = file->package().handle().getEfpData();
    ASSERT_NE(package, nullptr) << boot.name;
    ASSERT_EQ(package->nodes.count(), 1u);
    EXPECT_NE(package->nodes[0].effect.handle().getEffectData(), nullptr) << boot.name;
    // Its effect ends before the node does: a flash at frame 10, the lights
    // when their last burst (at frame 109) has lived its 1,000 frames, a
    // gate when its last particles (of frame 9) have lived their 20.
    const std::string node = boot.nodeEffect;
    const std::int32_t last = node == sample::kStageLightsEffect ? 1109 : node == sample::kWeaponGateEffect ? 29 : 10;
    EXPECT_EQ(package->lastFrame, last) << boot.name;
  }
  // The camera controller has read its parameters and made its free unit.
  const CameraController* camera = CameraController::getInstance();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->isActive());
  EXPECT_EQ(camera->commonParameters().defaultFov, sample::kCameraDefaultFov);
  ASSERT_TRUE(camera->defaultUnit());
  EXPECT_STREQ(camera->defaultUnit()->name(), "DEF_FREE");
  const CameraDB* cameraDb = CameraDB::getInstance();
  ASSERT_NE(cameraDb, nullptr);
  EXPECT_NE(cameraDb->findShakeByName(sample::kCameraShakes[1]), nullptr);
}

void checkMenusAndEvents() {
  const Gallery* gallery = Gallery::getInstance();
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->profiles.count(), static_cast<std::uint32_t>(sample::kHeroCount));
  EXPECT_EQ(gallery->bgms.count(), static_cast<std::uint32_t>(sample::kGalleryBgms));
  EXPECT_EQ(Gallery::findItemIndex(502), 2);
  EXPECT_TRUE(gallery->isBgmOpenFromStart(idOf("bgm_track_1")));
  const Basecamp* basecamp = Basecamp::getInstance();
  ASSERT_NE(basecamp, nullptr);
  EXPECT_EQ(basecamp->findTalkLines(idOf(sample::kStages[0].id)).count(), 2u);
  EXPECT_EQ(basecamp->findRoomChara(idOf("104")), 2);
  EXPECT_EQ(basecamp->positions().count(), 3u);
  const Myroom* myroom = Myroom::getInstance();
  ASSERT_NE(myroom, nullptr);
  EXPECT_EQ(myroom->countKizunaTalks(), sample::kHeroCount);
  EXPECT_EQ(myroom->findRoomTalkKeys(2, 1, 0).count(), 1u);
  const UserTitleDB* titles = UserTitleDB::getInstance();
  ASSERT_NE(titles, nullptr);
  EXPECT_EQ(titles->count(), static_cast<std::uint32_t>(sample::kUserTitles));
  ASSERT_NE(titles->titleAt(2), nullptr);
  EXPECT_EQ(titles->titleAt(2)->chara, 2);
  EXPECT_NE(VibrationControlTask::getInstance(), nullptr);
  const BlinkLipDB* speakers = BlinkLipDB::getInstance();
  ASSERT_NE(speakers, nullptr);
  EXPECT_FLOAT_EQ(speakers->getCommonMenuOffsetY(2), 12.0f);
  EXPECT_TRUE(speakers->isDoubleBlinkEnabled(1));
  EXPECT_EQ(MotionTable::count(), static_cast<std::int32_t>(std::size(sample::kMotions)));
  EXPECT_EQ(MotionTable::partsCount(), static_cast<std::int32_t>(std::size(sample::kPartMotions)));
  EXPECT_EQ(MotionTable::findIndex("GUARD"), 7);
  const EventTextureDatabase* pictures = EventTextureDatabase::getInstance();
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(pictures->state(), EventTextureDatabase::kStateReady);
  // Three pictures of each hero's costume and two faces of its default
  // body from the script.
  EXPECT_EQ(pictures->entryCount(), 5u * sample::kHeroCount);
  // The tree's scripts (the common script, the event pictures' data) stay
  // far inside a run's budget, so the budget never ends the game's own.
  const ovn::ScriptSystem* scripts = ovn::ScriptSystem::getInstance();
  ASSERT_NE(scripts, nullptr);
  const ovn::ScriptSystem::RunCost& peak = scripts->peakRun();
  EXPECT_EQ(peak.spent, ovn::ScriptSystem::BudgetKind::kNone);
  EXPECT_LT(peak.instructions * 100, scripts->budget().instructions) << peak.instructions;
  EXPECT_LT(peak.allocatedBytes * 100, scripts->budget().allocatedBytes) << peak.allocatedBytes;
  EXPECT_LT(ovn::ScriptSystem::heldBytes() * 10, scripts->budget().memoryBytes) << ovn::ScriptSystem::heldBytes();
}

TEST_F(SampleTreeBoot, EveryFileLoadsAndEveryDatabaseHoldsWhatTheTreeWrote) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_LT(boot.runUntilStepsDone(3000), 3000) << "the boot's steps never ended";
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
  {
    SCOPED_TRACE("heroes");
    checkHeroes();
  }
  {
    SCOPED_TRACE("voice streams");
    checkVoiceStreams(tree_.path());
  }
  {
    SCOPED_TRACE("bonds and AI");
    checkBondsAndAi();
  }
  {
    SCOPED_TRACE("stages");
    checkStages();
  }
  {
    SCOPED_TRACE("battle");
    checkBattle();
  }
  {
    SCOPED_TRACE("menus and events");
    checkMenusAndEvents();
  }
  // The scene look: its sets read, then, after the boot, the blood model
  // and the filters' texture and layout loaded, the task active.
  const SceneEffectArea* look = SceneEffectArea::getInstance();
  ASSERT_NE(look, nullptr);
  for (int frame = 0; frame < 300 && !(look->isActive() && Filter2DEffect::getInstance()->isActive()); ++frame) {
    boot.runFrames(1);
  }
  EXPECT_TRUE(look->isActive());
  EXPECT_EQ(look->specialSets_.count(), 5u);
  EXPECT_NE(look->bgandromedaModel_, nullptr);
  EXPECT_TRUE(Filter2DEffect::getInstance()->isActive());
  // The unlock manager read the tree's rule file (its query waits for it).
  const UnlockManager* unlocks = UnlockManager::getInstance();
  ASSERT_NE(unlocks, nullptr);
  EXPECT_TRUE(boot.runUntil([unlocks] { return unlocks->isActive(); }, 300));
  // The game task's help bar and the loading screen run on the screen
  // base: the bar's two layouts loaded with the key help's child, the
  // loading screen ready in the tree.
  const D2AScrollInfo* helpBar = D2AScrollInfo::getInstance();
  ASSERT_NE(helpBar, nullptr);
  EXPECT_TRUE(helpBar->isActive());
  EXPECT_EQ(D2ABaseTask::getHelpBar(), helpBar);
  for (std::int32_t part = 0; part < D2AScrollInfo::kPartCount; ++part) {
    EXPECT_EQ(helpBar->part(part)->state(), ovn::D2aTask::kStateReady) << part;
  }
  EXPECT_NE(helpBar->keyHelpChild(), nullptr);
  const D2ANowLoading* loading = D2ANowLoading::getInstance();
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->isActive());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

// The boot's font step reads the tree's configuration: font 0 the bitmap
// glyph set with its sheet, font 1 the outline font over DejaVu Sans,
// whose glyphs render on first use and draw.
TEST_F(SampleTreeBoot, FontsZeroAndOneHoldGlyphs) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_LT(boot.runUntilStepsDone(3000), 3000) << "the boot's steps never ended";
  ovn::Font* font = ovn::Font::getInstance();
  ASSERT_NE(font, nullptr);
  const ovn::FontPack* bitmap = font->findFont(0);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->sets[0].glyphs.count(), 95u);
  EXPECT_TRUE(bitmap->textures[0].isReady());
  ASSERT_NE(font->getOutlineFont(1), nullptr);
  EXPECT_TRUE(font->getOutlineFont(1)->hasFace());
  ovn::GlyphRef ref;
  EXPECT_TRUE(font->getGlyph(u'A', 0, 24.0f, ref));
  EXPECT_TRUE(font->getGlyph(u'A', 1, 24.0f, ref));
  EXPECT_EQ(ref.record.code, u'A');
  EXPECT_TRUE(font->findFont(1)->sets[0].inUse());
  EXPECT_GT(font->measureText(24.0f, u"Vask", true, 1, 0.0f), 24.0f);
  // A glyph no screen of the boot draws, added while the stand-in draws:
  // the frames draw it into its atlas page and retire it.
  platform::d3d11::setExecution(ovn::GraphicsContext::currentDevice(), true, 2);
  ovn::OutlineFont* outline = font->getOutlineFont(1);
  const std::uint32_t pendingBefore = outline->pendingCount();
  ovn::GlyphRef section;
  ASSERT_TRUE(font->getGlyph(u'\u00A7', 1, 24.0f, section));
  EXPECT_EQ(outline->pendingCount(), pendingBefore + 1);
  // Each frame's first switch to a page marks the glyph it carries drawn.
  for (int frame = 0; frame < 20 && outline->pendingCount() > 0; ++frame) boot.runFrames(1);
  EXPECT_TRUE(outline->pagesCleared());
  EXPECT_EQ(outline->pendingCount(), 0u);
  const platform::window::Picture page =
      ovn::test::pictureOfTexture(outline->getPageTexture(section.set)->getSurface().resource_);
  ASSERT_GT(page.width, 0u);
  std::uint32_t ink = 0;
  const ovn::GlyphRecord& glyph = section.record;
  for (std::uint32_t y = glyph.y; y < std::uint32_t{glyph.y} + glyph.height && y < page.height; ++y)
    for (std::uint32_t x = glyph.x; x < std::uint32_t{glyph.x} + glyph.width && x < page.width; ++x)
      ink += page.rgba[(static_cast<std::size_t>(y) * page.width + x) * 4];
  EXPECT_GT(ink, 255u * 10);
  for (const std::string& error : boot.loadErrors()) EXPECT_EQ(error.find("font"), std::string::npos) << error;
}

// The tree's font table declares the ids 0 to 16 in order. Fonts 7 and 9
// are bitmap fonts of an em of 64 texels in cells of 80 whose sheets hold
// every glyph's box; the outline fonts take those proportions (cells of 30
// for their 24 pixels), and font 1 the baseline shift of 6.5 over the em,
// which puts its baseline on the bitmap font's (4/5 of the cell).
TEST_F(SampleTreeBoot, TheFontTableDeclaresEveryIdAndTheOutlineFontsTakeTheBitmapFontsProportions) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_LT(boot.runUntilStepsDone(3000), 3000) << "the boot's steps never ended";
  ovn::Font* font = ovn::Font::getInstance();
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->fontCount(), 17u);
  for (std::uint32_t i = 0; i < font->fontCount(); ++i) {
    const ovn::FontPack* pack = font->fontAt(i);
    SCOPED_TRACE(i);
    ASSERT_EQ(pack->id, static_cast<std::int32_t>(i));
    if (pack->outline) {
      ASSERT_NE(font->getOutlineFont(pack->id), nullptr);
      EXPECT_TRUE(font->getOutlineFont(pack->id)->hasFace());
    } else {
      EXPECT_TRUE(pack->sets[0].inUse());
      EXPECT_TRUE(pack->textures[0].isReady());
    }
  }
  for (const std::int32_t id : {7, 9}) {
    SCOPED_TRACE(id);
    const ovn::FontPack* pack = font->findFont(id);
    ASSERT_NE(pack, nullptr);
    EXPECT_FALSE(pack->outline);
    const ovn::GlyphSet& set = pack->sets[0];
    EXPECT_EQ(set.emSize, 64.0f);
    EXPECT_EQ(set.nominalSize, 64.0f);
    EXPECT_EQ(set.cellSize, 80.0f);
    EXPECT_GT(set.glyphs.count(), 95u);
    ovn::GlyphRef box;
    EXPECT_TRUE(font->getGlyph(u'\u25A1', id, 24.0f, box));
    EXPECT_EQ(box.record.code, u'\u25A1');
    const std::uint32_t width = pack->textures[0].getSurface().getWidth();
    const std::uint32_t height = pack->textures[0].getSurface().getHeight();
    for (const ovn::GlyphRecord& glyph : set.glyphs) {
      EXPECT_LE(std::uint32_t{glyph.x} + glyph.width, width) << glyph.code;
      EXPECT_LE(std::uint32_t{glyph.y} + glyph.height, height) << glyph.code;
    }
  }
  for (const std::int32_t id : {1, 2, 16}) {
    SCOPED_TRACE(id);
    const ovn::FontPack* pack = font->findFont(id);
    ASSERT_NE(pack, nullptr);
    ASSERT_TRUE(pack->outline);
    EXPECT_EQ(pack->sets[0].cellSize, 30.0f);
    EXPECT_FLOAT_EQ(pack->sets[0].baselineShift, id == 1 ? 6.5f / 64.0f : 0.0f);
  }
  for (const std::string& error : boot.loadErrors()) EXPECT_EQ(error.find("font"), std::string::npos) << error;
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

// The boot's text step reads the tree's text files: the start-up dialogs'
// texts come back converted (the table's "<BR>", the game's tags) with their
// tags dropped, the NG words are held, and the game's tags are registered.
TEST_F(SampleTreeBoot, TheTextStepLoadsTheTextFilesAndAStartUpDialogReadsBack) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_LT(boot.runUntilStepsDone(3000), 3000) << "the boot's steps never ended";
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ASSERT_NE(texts, nullptr);
  EXPECT_TRUE(texts->isLoaded());
  // The main file and, in front of it, the additional-content package's.
  EXPECT_EQ(texts->fileCount(), 2u);
  EXPECT_EQ(texts->getEntryCount(), std::size(sample::kStartupTexts) + std::size(sample::kStageSelectTexts) +
                                        std::size(sample::kPrologueLines) + std::size(sample::kTalkTexts) +
                                        std::size(sample::kTutorialTexts) + std::size(sample::kGenderSelectTexts) +
                                        std::size(sample::kNameInputTexts) + std::size(sample::kCutSceneTexts) +
                                        std::size(sample::kOptionTexts) + std::size(sample::kScreenTexts) +
                                        std::size(sample::kMenuScreenTexts) + std::size(sample::kCommonScreenTexts) + 1 +
                                        std::size(sample::kPrologueChoices) + 1 /* the licence */ +
                                        1 /* the character event's line */ + std::size(sample::kCharaEventCaptionKeys) +
                                        std::size(sample::kGallerySkillTexts) + std::size(sample::kGalleryDresses) +
                                        2 * std::size(sample::kGallerySkills) + 2 * std::size(sample::kCampSkills) +
                                        2 * std::size(sample::kCraftDresses) +
                                        std::size(sample::kCampItemTexts) +
                                        1 /* the package's */);
  EXPECT_EQ(texts->ngWordCount(), std::size(sample::kNgWords));
  EXPECT_EQ(texts->tagConversionCount(), std::size(sample::kTagConversions));
  for (std::span<const sample::StartupText> list : {std::span<const sample::StartupText>(sample::kStartupTexts),
                                                    std::span<const sample::StartupText>(sample::kStageSelectTexts),
                                                    std::span<const sample::StartupText>(sample::kScreenTexts),
                                                    std::span<const sample::StartupText>(&sample::kPackageText, 1)}) {
    for (const sample::StartupText& t : list) {
      ovn::SimpleStringWide out;
      texts->getString(ovn::crc32String(t.key), out, false);
      EXPECT_EQ(std::u16string(out.c_str(), out.length()), t.shown) << t.key;
    }
  }
  // Every stage-select row's title, number and unlock hint has a text: a
  // missing one reads "DUMMY TEXT" on the stage select, its pause page and
  // its result.
  for (const sample::Stage& stage : sample::kStages) {
    for (const char* prefix : {"STAGE_NAME_", "STAGE_INFO_", "STAGE_HINT_"}) {
      const std::string key = prefix + std::string(stage.id);
      ovn::TextRecord record;
      EXPECT_TRUE(texts->getTextRecord(record, ovn::crc32String(key.c_str()))) << key;
    }
  }
  EXPECT_TRUE(texts->containsNgWord(ovn::SimpleStringWide(u"a BadWord here")));
  EXPECT_TRUE(texts->containsNgWord(ovn::SimpleStringWide(u"WORD")));
  const ovn::TextTagHelper* tags = ovn::TextTagHelper::instance();
  ASSERT_NE(tags, nullptr);
  EXPECT_NE(tags->findTag(u"wait_return"), nullptr);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
}

// A session of two in a room whose update counts the game's frames that
// stepped it.
class CountingSession : public ovn::test::MatchingStub {
public:
  CountingSession() : MatchingStub(0, 0, {0, 1}) { setInRoom(true, true); }
  std::int32_t update(float dt) override {
    ++updates;
    return MatchingStub::update(dt);
  }
  std::int32_t updates = 0;
};

// The game task's network task lives in the booted game with the basic
// platform object and the "QdrCes" marker, and its frame work runs every
// frame: without a session it does nothing else and reports nothing; with
// one, the session and its packet layer are stepped once a frame.
TEST_F(SampleTreeBoot, TheNetworkTaskStepsTheOnlineServicesEveryFrame) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_LT(boot.runUntilStepsDone(3000), 3000) << "the boot's steps never ended";
  NetTask* net = NetTask::getInstance();
  ASSERT_NE(net, nullptr);
  EXPECT_NE(ovn::NpBasic::getInstance(), nullptr);
  EXPECT_TRUE(jux::QdrCes::exists());
  ASSERT_NE(ovn::MsgDialog::getInstance(), nullptr);
  // The network task runs with the game task, once that is ready.
  ASSERT_TRUE(boot.runUntil([] { return GameTask::getInstance()->isActive(); }, 3000));
  std::int32_t frames = net->frameCount();
  boot.runFrames(10);
  EXPECT_EQ(net->frameCount(), frames + 10);
  EXPECT_EQ(net->serviceTimer(), 0.0f);  // no session manager
  {
    CountingSession session;
    ASSERT_NE(ovn::PacketManager::createInstance(4096, false), nullptr);
    const std::uint8_t keep[4] = {};
    ovn::sendOnetimePacket(keep, 1, 0, sizeof(keep));
    frames = net->frameCount();
    boot.runFrames(10);
    EXPECT_EQ(session.updates, 10);
    EXPECT_EQ(net->frameCount(), frames + 10);
    // The packet manager flushed the record to the member.
    EXPECT_TRUE(ovn::test::queuedPackets().empty());
    ovn::PacketManager::destroyInstance();
  }
  boot.runFrames(5);
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
