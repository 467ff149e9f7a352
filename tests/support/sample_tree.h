#pragma once
// The sample resource tree: a small, self-consistent set of game data of our
// own, written with the fixture writers of this folder. The build writes it
// to build/<preset>/sample-data (the program tests/support/main/
// sample_tree_main.cpp) and names that folder in the working-directory file
// beside the game binary, so the game boots over it by default. The tests
// run the game over it (tests/game/run_over_sample_tree.cmake), boot it in
// their own process and read it back through the databases
// (tests/game/sample_tree_boot_test.cpp), and boot over damaged copies
// (tests/game/sample_tree_damage_test.cpp).
//
// It holds every file that the start-up and the boot load: the boot
// configuration, the (empty) pack archive, the additional content list, the
// logo and system textures, the boot script, the font configuration and
// every database, each a valid file of its own format (two heroes, four
// battle stages, two of them the first play's, and a rule stage, a few
// items, enemies and shots...). A file
// that names another names one of the tree (a stage its set file, a costume
// its character definition). The ids and names are our own: nothing here
// comes from, or imitates, any shipped game data.
//
// Adding a loader: an issue that adds a loader that the boot, a stage or a
// menu uses also adds its file here (a builder in the sample_tree_*.cpp file
// of its area, called from buildSampleTree) and, when a database reads it,
// the values the in-process boot test checks to the tables below. A file the
// game looks for and the tree lacks fails the tests that run the game over
// the tree ("LoadError").
//
// Fields that would name files of formats nothing reads yet (event
// scripts, glyph sets and outline fonts, minimap and tutorial pictures) are
// left empty, and the event pictures'
// names (a folder no code knows yet) name no file of the tree: the issue that
// reads such a file adds it and its name.
//
// The tree is deterministic: two runs write the same bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovn::test {

// How the game reads a file of the tree, which says what a damaged copy of
// it must lead to.
enum class SampleUse : std::uint8_t {
  // Read at start-up by a reader that reports a file cut to zero bytes or to
  // half its size ("LoadError" or an error-list notice naming it).
  kChecked,
  // Read at start-up by a reader that takes a missing, empty or cut file as
  // its defaults by design (the start-up configuration, the font
  // configuration): damage must not crash, it need not be reported.
  kLenient,
  // Read at start-up, but only when the logo sequence reaches it, seconds
  // after the boot's steps (the later logos, read as the first one is).
  kLate,
  // Not read at start-up: named by another file of the tree for the code that
  // reads it later (a costume's character definition).
  kNamed,
};

struct SampleFile {
  std::string path;  // relative to the tree's root: "resource/..."
  std::vector<std::uint8_t> bytes;
  SampleUse use = SampleUse::kChecked;
  // The file whose contents name this one, so that the game reads this one
  // only when that one reads well (a stage's set file is named by the stage
  // list); empty for a file the game asks for by a fixed path.
  std::string namedBy;
};

// Every file of the tree, in a fixed order, built afresh on each call.
std::vector<SampleFile> buildSampleTree();

// Writes the files under root (which is made, with its folders, as needed);
// false, with error set, when a file cannot be written.
bool writeSampleTree(const std::vector<SampleFile>& files, const std::string& root, std::string* error);

// The item database "resource/common/database/item/item_data.bin" as the
// tree holds it (with sample::kCraftDresses), or without its dresses. A
// battle's player wears the dress its slot has equipped, and none without.
std::vector<std::uint8_t> sampleItemFile(bool withCraftDress);
// The tree's item database with the gallery's dresses and install skills
// (sample::kGalleryDresses, sample::kGallerySkills) added, for the tests
// that show the gallery's charm-skill and install-skill pages.
std::vector<std::uint8_t> sampleGalleryItemFile();
// The tree's text database "resource/common/database/text/jp/TarvisTextDB.bin"
// and its font 0's glyph file "resource/common/fontglyph/font_sample_00.gly",
// each without the entry of withoutKey or the glyph of withoutCode (an
// empty key and code 0 leave out none), for the test that removes a text
// and a glyph the game draws and expects it to report them.
std::vector<std::uint8_t> sampleTextFile(const std::string& withoutKey);
std::vector<std::uint8_t> sampleGlyphFile(std::uint16_t withoutCode);

// ---- What the tree holds, for the tests that read it back ----
namespace sample {

struct Hero {
  std::int32_t chara;
  const char* code;      // "chNNN", the form-0 row name
  const char* cueSheet;  // first cue sheet of its path row
  const char* costumeId;
  const char* chrPath;   // the character definition its costume names
  bool secondForm;
  std::int32_t combos;   // combo list rows of form 0 (from the third in the air)
  float jumpGravity;
  std::int32_t menuPosition;
  const char* firstVoiceCue;  // voiceTable column 1
};
// The heroes' voice lines are "ch_NNN_..." for hero chNNN: the sound stream
// finds them in the voice stream "chNNN" (stream/chNNN.acb, each line a cue).
// The master's lines are "ch_000_..." in the stream "ch000".
inline constexpr const char* kMasterVoiceStream = "ch000";
// The third is the hero a fresh record plays (its selected hero, 24, until
// the player chooses another).
inline constexpr Hero kHeroes[] = {
    {1, "ch001", "cs_ch001", "ch001_c00", "resource/common/character/ch001_c00.chr", true, 4, 9.5f, 0, "ch_001_greet"},
    {2, "ch002", "cs_ch002", "ch002_c00", "resource/common/character/ch002_c00.chr", false, 4, 11.0f, 1,
     "ch_002_greet"},
    {24, "ch024", "cs_ch024", "ch024_c00", "resource/common/character/ch024_c00.chr", false, 4, 10.0f, 2,
     "ch_024_greet"},
};
inline constexpr std::int32_t kHeroCount = 3;
// The player's two characters of the home base (the master, by gender):
// rows of the hero tables with a costume, a definition and a body, no
// combos, no AI, not offered as heroes.
inline constexpr Hero kMasters[] = {
    {301, "ch301", "cs_ch301", "ch301_c00", "resource/common/character/ch301_c00.chr", false, 0, 10.0f, 3, ""},
    {302, "ch302", "cs_ch302", "ch302_c00", "resource/common/character/ch302_c00.chr", false, 0, 10.0f, 4, ""},
};
inline constexpr const Hero& kFirstPlayHero = kHeroes[2];
// The equipped heroes: rows of the hero tables after the masters', with a
// body, combos, AI and the parts of their kind (kHeroParts), played only
// once a record has chosen them (save_record --hero); the menus' own lists
// (gallery, bonds, the home base's rooms) do not offer them. Character 5
// carries four floating mirrors that form and shoot for its attacks and
// two blades it sets down and throws (kMirrorHero*). Character 4 carries
// the cabinet it drops in front of itself for its strong attack
// (kCabinetHero*).
inline constexpr Hero kEquippedHeroes[] = {
    {5, "ch005", "cs_ch005", "ch005_c00", "resource/common/character/ch005_c00.chr", false, 4, 10.0f, 5,
     "ch_005_greet"},
    {4, "ch004", "cs_ch004", "ch004_c00", "resource/common/character/ch004_c00.chr", false, 4, 10.0f, 6,
     "ch_004_greet"},
    // The heroes of the weapon kinds (kKindHero*): their strong attacks
    // start what their parts do.
    {6, "ch006", "cs_ch006", "ch006_c00", "resource/common/character/ch006_c00.chr", false, 4, 10.0f, 7,
     "ch_006_greet"},
    {9, "ch009", "cs_ch009", "ch009_c00", "resource/common/character/ch009_c00.chr", false, 4, 10.0f, 8,
     "ch_009_greet"},
    {10, "ch010", "cs_ch010", "ch010_c00", "resource/common/character/ch010_c00.chr", false, 4, 10.0f, 9,
     "ch_010_greet"},
    {12, "ch012", "cs_ch012", "ch012_c00", "resource/common/character/ch012_c00.chr", false, 4, 10.0f, 10,
     "ch_012_greet"},
    {14, "ch014", "cs_ch014", "ch014_c00", "resource/common/character/ch014_c00.chr", false, 4, 10.0f, 11,
     "ch_014_greet"},
    {16, "ch016", "cs_ch016", "ch016_c00", "resource/common/character/ch016_c00.chr", false, 4, 10.0f, 12,
     "ch_016_greet"},
    {27, "ch027", "cs_ch027", "ch027_c00", "resource/common/character/ch027_c00.chr", false, 4, 10.0f, 13,
     "ch_027_greet"},
    {3, "ch003", "cs_ch003", "ch003_c00", "resource/common/character/ch003_c00.chr", false, 4, 10.0f, 14,
     "ch_003_greet"},
};
// Each hero's special skill of no slot (group kHeroSupportSkillGroup, grade
// 6, so no skill list shows it; id chara * 10 + 5, name "SKILL_SUPPORT_" +
// code): its support row's active-skill key and its "TriggerSkill" row's
// first side name it.
inline constexpr std::int32_t kHeroSupportSkillGroup = 5;
// The characters' bodies (heroes, masters and soldiers): a skinned figure
// (a body, head, arms and legs, a weapon in the right hand) over these
// joints, a tree from the first (Spine, RightLeg and LeftLeg under Hips;
// Head and both arms under Spine; each hand under its arm, each shin under
// its leg), and a motion of each of kFigureMotions, its limbs turning as
// it plays.
// The hips' height above the feet in the figures' bind pose.
inline constexpr float kFigureHipsHeight = 0.95f;
inline constexpr const char* kFigureJoints[] = {"Reference", "Hips",     "Spine",     "Head",
                                                "RightArm",  "RightHand", "LeftArm",  "LeftHand",
                                                "RightLeg",  "RightShin", "LeftLeg",  "LeftShin"};
// The tunics (body and arms) of the figures, red, green and blue: the
// soldiers' and the heroes' by their menu position (the first play's hero
// wears the third).
inline constexpr std::uint8_t kSoldierTunic[3] = {150, 62, 48};
inline constexpr std::uint8_t kHeroTunics[3][3] = {{60, 110, 220}, {60, 160, 90}, {230, 190, 50}};
inline constexpr const char* kFigureMotions[] = {"IDLE",  "WALK",  "RUN",    "JUMP", "ATTACK_A1", "ATTACK_A2", "ATTACK_B1",
                                                 "JUMP_ATTACK", "GUARD", "DAMAGE", "DOWN", "GETUP", "DEATH"};
// Each hero's body, named by its character definition: its figure
// (model/<code>.mdl), the animation skeleton of its joints
// (skeleton/<code>.skl), a motion of each of kHeroMotions
// (motion/<code>_<motion>.mtb, the motion named as in the motion list), and
// the motion-command file its path row names
// (database/hero/<code>_command.bin) with the lists kHeroCommandLists.
inline constexpr const char* kHeroMotions[] = {"IDLE",  "WALK",   "RUN",    "JUMP", "ATTACK_A1", "ATTACK_A2", "ATTACK_B1",
                                               "JUMP_ATTACK", "GUARD", "DAMAGE", "DOWN", "GETUP"};
// Their lengths: standing 2 s, walking and running 1 s, the others 0.6 s
// (the command lists that wait for a motion's end wait that long).
constexpr float heroMotionSeconds(std::string_view motion) {
  return motion == "IDLE" ? 2.0f : motion == "WALK" || motion == "RUN" ? 1.0f : 0.6f;
}
// The joint the heroes' attack shapes stand on, the figure's root, and
// their place from it (x, y, z, the hero facing +z): ahead of the hero at
// chest height, whatever pose the attack's motion takes.
inline constexpr const char* kHeroAttackJoint = "Reference";
inline constexpr float kHeroAttackPlace[3] = {0.0f, 1.3f, 0.7f};
// Standing, walking, jumping, falling and landing, the four attacks the
// combo rows play (each starts an attack shape on the attack joint), going
// down and getting up.
inline constexpr const char* kHeroCommandLists[] = {
    "STAY",      "STAY_B",      "WALK",  "WALK_END", "JUMP_START", "JUMP",      "JUMP2",     "FALL",
    "LANDING",   "CANCEL_JUMP_START", "CANCEL_JUMP", "GUARD", "ATTACK_A1", "ATTACK_A2", "ATTACK_B1",
    "JUMP_ATTACK", "DOWN",      "DOWN_UD", "GETUP"};
inline constexpr const char* kHeroAttackLists[] = {"ATTACK_A1", "ATTACK_A2", "ATTACK_B1", "JUMP_ATTACK"};
// The power of every combo step (its attack value A).
inline constexpr float kHeroAttackPower = 40.0f;
// An attack without a direction turns the player's hero to the nearest
// opponent within this many degrees of its facing and this far away.
inline constexpr float kHeroAimAngle = 90.0f;
inline constexpr float kHeroAimRange = 5.0f;
// The least stick a walk takes (the hero table's row 3): a light touch
// walks at this part of the full stick's speed, 9 units a second.
inline constexpr float kHeroWalkStickMin = 0.3f;
// The most the heroes' attack bonus widens their attacks and shots by,
// offline and online (the hero table's rows 53 and 54).
inline constexpr float kHeroAttackBonusCap = 1.5f;
inline constexpr float kHeroAttackBonusCapOnline = 1.0f;
// The most an online hit takes (the hero table's row 51); with the online
// level rate's rows absent every online hit takes 1.
inline constexpr float kHeroOnlineHitCap = 500.0f;
inline constexpr std::int32_t kBondLevels = 30;
inline constexpr std::int32_t kBondPointsPerLevel = 100;
inline constexpr std::int32_t kSharedAiRows = 10;
inline constexpr std::int32_t kTargetPrioritySettings = 2;
inline constexpr std::int32_t kSpecialPositionsPerHero = 2;
// Command table rows of each hero (tables "sv01", "sv02").
inline constexpr std::int32_t kCommandRows = 3;

struct Stage {
  const char* id;        // "stNNN"
  const char* setName;   // its set file under database/set/
  std::int32_t group;    // story group
  const char* areaName;  // its first map area
  float meterWidth;
  std::int32_t level;    // the enemies' level on normal (hard: twice)
  // One of the first play's stages (the main menu's story chain of a fresh
  // record): the battle without a home base or events around it, but for
  // the story's opening scene (kStoryEvents[0]'s list) before the first.
  bool opening;
};
inline constexpr Stage kStages[] = {
    {"st201", "field_meadow", 1, "area_meadow_a", 400.0f, 10, false},
    {"st202", "field_harbor", 2, "area_harbor_a", 320.0f, 20, false},
    {"st000", "field_outset", 0, "area_outset_a", 240.0f, 5, true},
    {"st001", "field_ridge", 0, "area_ridge_a", 240.0f, 8, true},
};
inline constexpr std::int32_t kStageCount = 4;
// A battle stage's two map areas are laid out around their own origin:
// area a over x -100..100, area b over x 100..200, both over z -75..75.
struct AreaBox {
  float centreX;
  float width;
};
inline constexpr AreaBox kAreaBoxes[2] = {{0.0f, 200.0f}, {150.0f, 100.0f}};
inline constexpr float kAreaDepth = 150.0f;
// Where a battle stage's ground stands in the world: every world position
// the stage's files give (its areas, the hero's start, its map parts) is
// the laid-out one moved by the stage's offset. The minimap shows a map of
// w x h metres (the set's "MapSizeData") as the world's x from -w to 0 and
// z from 0 to h, so the offset centres the ground in that span. Offsets
// are whole multiples of 16 m, which a float holds exactly.
struct GroundOffset {
  float x;
  float z;
};
inline constexpr GroundOffset kMeadowGround = {-256.0f, 144.0f};
inline constexpr GroundOffset kHarborGround = {-208.0f, 112.0f};
// The first play's two stages: their maps (240 m wide) are narrower than
// the ground, which stands centred across them.
inline constexpr GroundOffset kOpeningGround = {-176.0f, 96.0f};
constexpr GroundOffset groundOffset(const Stage& stage) {
  const std::string_view id = stage.id;
  return id == "st201"   ? kMeadowGround
         : id == "st202" ? kHarborGround
         : id == "st000" || id == "st001" ? kOpeningGround
                                          : GroundOffset{0.0f, 0.0f};
}
// The harbor's (kStages[1]) second map area stands in the second area of
// the stage's scene look (an SA_AREA of its map, numbered from 1): a dusk
// look of the post effects the first areas leave off (Gaussian bloom, auto
// exposure, the full depth of field over the effects, a colour-grading
// table, "kPostLookLut" + ".dds", a 16-cube volume).
inline constexpr std::int32_t kPostLookArea = 2;
inline constexpr const char* kPostLookLut = "lut_harbor_dusk";
// The stage select's globe, the gadget "ACS_SKY_BALL" (its row in
// gadget.bin), its model and radius, and each stage's area on it: the
// stage's map point in stage_select.bin, a joint of the model at that
// latitude and longitude (degrees) with a marker in the area's colour
// (red, green, blue, alpha). The areas name the groups whose effects the
// screen plays (roma, heian, kodai, teito).
inline constexpr const char* kSkyBallGadget = "ACS_SKY_BALL";
inline constexpr const char* kSkyBallModel = "acs_sky_ball";
inline constexpr float kSkyBallRadius = 11.0f;
// The plain effects of the globe's glows: an area's cluster and a screen
// mode's cloud.
inline constexpr const char* kSkyBallAreaGlow = "ef_stageselect_area_glow";
inline constexpr const char* kSkyBallModeGlow = "ef_stageselect_mode_glow";
struct StageArea {
  const char* stage;
  const char* area;
  float latitude;
  float longitude;
  std::uint8_t colour[4];
};
inline constexpr StageArea kStageAreas[] = {
    {"st201", "roma_01", 12.0f, 40.0f, {235, 90, 60, 255}},
    {"st202", "heian_01", 20.0f, 150.0f, {240, 200, 60, 255}},
    {"st000", "kodai_01", -15.0f, 230.0f, {90, 220, 120, 255}},
    {"st001", "teito_01", -25.0f, 310.0f, {200, 110, 230, 255}},
};
// A battle stage's minimap texture (its set's "minimapTextureName_"; the
// file adds ".dds").
inline std::string minimapTextureName(const Stage& stage) { return std::string("ui_hud_map_") + stage.setName; }
// A battle stage's two map areas: its first and the one its set pairs it
// with (the first's last letter made "b").
inline std::string secondAreaName(const Stage& stage) {
  const std::string area = stage.areaName;
  return area.substr(0, area.size() - 1) + "b";
}
// A map area's sector texture (its set's StageMapData "textureName_", the
// file adds ".dds") with the outline and emphasis variants 1 and 2.
inline std::string sectorTextureName(const std::string& area, int variant = 0) {
  return "ui_hud_sector_" + area + "_0" + std::to_string(variant);
}
// The meadow's (kStages[0]) jamming: its set's all-mask texture and one
// group with its mask, listing a sector that is none of its areas (so the
// territory's areas stay unjammed); the minimap draws it.
struct Jamming {
  const char* allMask;
  const char* group;
  const char* mask;
  const char* sector;
};
inline constexpr Jamming kMeadowJamming = {"ui_hud_jamming_meadow_all_00_00", "jamming_meadow_ruins",
                                           "ui_hud_jamming_meadow_00_00", "area_meadow_ruins"};
// The meadow's starting mission opens by changing the stage music to this
// cue and showing the summary of this text, which names the goal its
// counter counts (the area to take).
inline constexpr const char* kMeadowMissionBgm = "bgm_meadow_mission";
inline constexpr const char* kMeadowSummary = "SYS_MES_summary_meadow";
// The texts of the meadow's watches (its mission's situations, the ally's
// words): the first area under attack, lost, the far area taken, the ally
// in danger, the ally's call and the battle's late turn.
inline constexpr const char* kMeadowTexts[] = {"SYS_MES_meadow_alert", "SYS_MES_meadow_lost",
                                               "SYS_MES_meadow_taken", "SYS_MES_meadow_ally_danger",
                                               "SYS_MES_meadow_ally_talk", "SYS_MES_meadow_late"};
// Seconds from the player's arrival in the meadow's near area to the late
// turn: well inside the meadow's battle, which its soldiers' defeats end
// about a minute in.
inline constexpr int kMeadowLateTurnSeconds = 20;
// Seconds from the late turn to the fresh soldiers pressing the ally.
inline constexpr int kMeadowPressedSeconds = 5;
// Every battle set's win and defeat conditions (the pause page's pair): its
// stage is cleared by defeating its soldiers and lost when the hero falls.
inline constexpr const char* kStagePurposeText = "SYS_MES_stage_purpose_soldiers";
inline constexpr const char* kStageDefeatText = "SYS_MES_stage_defeat_hero";
// The harbor (kStages[1]) is held against the clock: its starting mission
// "M_harbor" shows its summary with a countdown of kHarborTimeLimit
// seconds, and the countdown's end clears the stage.
inline constexpr const char* kHarborSummary = "SYS_MES_summary_harbor";
inline constexpr std::int32_t kHarborTimeLimit = 60;
// The texts of its turns: the far quay under attack, the near quay held and
// the ally's call.
inline constexpr const char* kHarborTexts[] = {"SYS_MES_harbor_attack", "SYS_MES_harbor_held",
                                               "SYS_MES_harbor_ally_talk"};
// Its opening control raises the ally (role 1) to this rampage level.
inline constexpr std::int32_t kHarborAllyRampageLevel = 2;
// The harbor's second area holds a horde of kHordeUnits x kHordeMembers
// soldiers on the ground of its west squad (kEnemySquads[1]): a battle of
// a hundred enemies.
inline constexpr const Stage& kHordeStage = kStages[1];
inline constexpr std::int32_t kHordeUnits = 10;
inline constexpr std::int32_t kHordeMembers = 10;
// The first play's two stages, in the order the story chain plays them.
inline constexpr const Stage& kOpeningStage = kStages[2];
// The another-battle menu's extra battle: a stage of the stage list without
// a story chapter, over a battle set of its own (kAnotherBattleSet): the
// harbor's (so its ground, enemies and missions, against its clock) with
// its boss besides, the hero kAnotherBattleBoss in slot
// kAnotherBattleBossSlot (a boss slot), whom the menu's stage info shows
// and no mission of the harbor's places. It has its own stage-select row
// (after the story's) on the harbor's field, map and thumbnail.
inline constexpr const char* kAnotherBattleStage = "ex101";
inline constexpr const char* kAnotherBattleSet = "field_harbor_ex";
inline constexpr std::int32_t kAnotherBattleBoss = 2;
inline constexpr std::int32_t kAnotherBattleBossSlot = 20;
inline constexpr std::int32_t kAnotherBattleLevel = 12;
// The harbor's sector-jump path (x, y, z of its points, laid out before
// the stage's ground offset; the another battle plays on its ground):
// entered 14 behind the hero's start at (0, 0, -10) by a hero running away
// from the field (-x), it rises over the first area's ground and comes
// down 64 behind the start; the hero drops to the ground below its last
// point.
inline constexpr const char* kSectorJumpPath = "harbor_sector_jump";
inline constexpr float kSectorJumpCurve[][3] = {
    {-14.0f, 1.0f, -10.0f}, {-30.0f, 8.0f, -10.0f}, {-52.0f, 8.0f, -14.0f}, {-64.0f, 2.0f, -14.0f}};
inline constexpr const Stage& kSecondOpeningStage = kStages[3];
// Each battle stage's area description (resource/common/area/<set>.la,
// named by its set) holds its two map areas, the second named as the first
// with "b" for its last letter; each area has an enemy area file
// (enemy_area/<area>.enmy: sub-area 0, a circle around the area's centre
// with the two spawn points below and the heroes' appearance points,
// sub-area 1, an attack-only square, and a sub-area for each squad below),
// a way-point file (waypoint/<area>.wp: a square grid of way points 4
// apart) and a map (map/<area>.map: the area's ground, a flat floor at
// height 0 as a collision mesh, collision/<area>.blc, and as a ground model,
// model/<area>_ground.mdl); its enemy files stand at its centre. The
// stage's sector table (database/minion/<set>.ensec) gives the first area
// one unit the stage rules bring on, one a raised zone adds and the squads.
// A squad's sub area is a circle of groundRadius around its spawn point
// with a trigger of triggerRadius there: the squad appears when a hero
// comes that near.
inline constexpr const char* kEnemySpawnPoints[] = {"sp_east", "sp_west"};
struct EnemySquad {
  const char* name;        // the unit's name: "<area>_<name>"
  std::int32_t subArea;
  const char* spawnPoint;
  float x;                 // its spawn point, local to the area (y 0)
  float z;
  float groundRadius;
  float triggerRadius;
  std::int32_t members;    // soldiers (minion type 1, level 1)
};
inline constexpr EnemySquad kEnemySquads[] = {
    {"squad_east", 2, "sp_squad_east", 30.0f, 20.0f, 20.0f, 12.0f, 3},
    {"squad_west", 3, "sp_squad_west", -30.0f, 20.0f, 20.0f, 12.0f, 3},
};
inline constexpr std::int32_t kEnemyWayPointColumns = 3;
// The sniper's ground: in each area's enemy file a sub area of its own, a
// circle with a trigger around its centre, ahead of the start on the left
// and away from the squads and the horde's road; it has no spawn point, so
// a unit on it stands at its centre. Only the harbor's (kHordeStage) first
// area places a unit on it: one sniper (kind 504, minion type 9 at level
// 1). The unit is engaged while a hero stands within its trigger: the
// sniper stands and shoots at a hero on its ground from afar, aiming for
// kSniperAimSeconds, showing its sight from kSniperSightSeconds, then
// firing its aimed shot.
struct SniperGround {
  std::int32_t subArea;
  float x;  // its centre, local to the area (y 0)
  float z;
  float groundRadius;
  float triggerRadius;
};
inline constexpr SniperGround kSniperGround = {4, 36.0f, -48.0f, 30.0f, 24.0f};
inline constexpr const char* kSniperUnit = "sniper";  // the unit's name: "<area>_sniper"
inline constexpr float kSniperSightSeconds = 0.3f;
inline constexpr float kSniperAimSeconds = 0.8f;
// Its aimed shot's reach: it shoots at a hero from kSniperRange[0] to
// kSniperRange[1] away.
inline constexpr float kSniperRange[2] = {2.0f, 28.0f};
// The robot boss's ground: in each area's enemy file a sub area like the
// sniper's, a circle with a trigger around its centre in the area's far
// corner, away from the squads' grounds. Only the harbor's (kHordeStage)
// second area places a unit on it: the robot boss in its first form (kind
// 701, minion type 12 at level kBossRoboForms[0]), engaged while a hero
// stands within its trigger; it attacks the heroes' side.
inline constexpr SniperGround kBossRoboGround = {5, -10.0f, -6.0f, 30.0f, 24.0f};
inline constexpr const char* kBossRoboUnit = "robo";  // the unit's name: "<area>_robo"
// The other kinds' ground: in each area's enemy file a sub area behind
// the heroes' start, a circle with a trigger around its centre and one
// spawn point. In the harbor's first
// area a unit of each kind the squads do not field waits on it and
// appears when a hero comes near: a float unit of drones (minion type 7,
// kind 505), the gate keeper (type 8, kind 603), the soul sword (type 10,
// kind 604) and the queen drone (type 11, kind 605), each at level 1 on
// the soldier's files. A unit's kind
// code is its minion type.
inline constexpr SniperGround kKindsGround = {6, -62.0f, -10.0f, 14.0f, 14.0f};
inline constexpr const char* kKindsSpawnPoint = "sp_kinds";
struct EnemyKindUnit {
  const char* name;  // the unit's name: "<area>_<name>"
  std::int32_t minionType;
  std::int32_t members;
};
inline constexpr EnemyKindUnit kKindUnits[] = {
    {"drones", 7, 2}, {"gate_keeper", 8, 1}, {"soul_sword", 10, 1}, {"queen_drone", 11, 1}};
// The game rule stage, whose name is its set's name. An online room starts
// its battle by this name (the stage list holds no record of it); the
// game-rule database keys the capture-point list and the initial point by
// it.
inline constexpr const char* kRuleStage = "arena_ring";
// Its one map area (area/arena_ring.la): a flat ground at height 0 around
// the origin, where an online room's heroes start, with an enemy area file
// (enemy_area/area_arena.enmy: sub-area 0, a circle over the arena with a
// trigger as wide, so its unit is engaged from the battle's start, and the
// guard's spawn point). The stage's sector table
// (database/minion/arena_ring.ensec) gives it one unit, the guard: a
// soldier bound to its territory sector ("create_timing" 1), whose unit
// character the territory makes of the same row, so the guard is one of an
// online match's network enemies. It stands away from the heroes and looks
// no further than kArenaGuardSearch, in a corner of the arena away from
// the heroes' start and the magic bases, so that it never meets a hero
// that only walks to the bases.
inline constexpr const char* kRuleStageArea = "area_arena";
// The arena's minimap texture (its set's "minimapTextureName_"; the file
// adds ".dds"); its one area's sector texture is sectorTextureName's.
inline constexpr const char* kRuleStageMinimapTexture = "ui_hud_map_arena_ring";
inline constexpr float kRuleStageMeters = 120.0f;
inline constexpr const char* kArenaGuard = "area_arena_guard";
inline constexpr float kArenaGuardPosition[3] = {-40.0f, 0.0f, 40.0f};
inline constexpr float kArenaGuardSearch = 8.0f;
// The teams' places, each team on its own side of the centre (team 0 at -x,
// team 1 at +x), facing +z: member n of team t starts at the arena
// bundle's marker "start_point_team<t>_<n>" (the locators of the area map
// the game-rule row names, its last text), at arenaTeamX (t, n), z 0; a
// hero of team t comes back at the spots of its base, markers of the
// base's own gadget bundle (gadget/<base>.gdt, which the arena's area
// names under the base's id) labelled with the game rules' spot names,
// spot i at arenaTeamX (t, i), z kArenaBaseSpotZ.
inline constexpr const char* kArenaTeamBases[2] = {"area_arena_base_red", "area_arena_base_blue"};
inline constexpr const char* kArenaBaseSpots[5] = {"base_spot_0", "base_spot_1", "base_spot_2", "base_spot_3",
                                                   "base_spot_4"};
inline constexpr int kArenaTeamStarts = 4;
inline constexpr float kArenaBaseSpotZ = -6.0f;
constexpr float arenaTeamX(int team, int n) { return (team == 0 ? -1.0f : 1.0f) * (3.0f + 3.0f * static_cast<float>(n)); }
// The arena's capture point (in its gadget bundle, gadget/area_arena.gdt):
// the capture-point game of an online battle ends its capture cycle there
// when the battle's time is up.
inline constexpr const char* kCapturePointGadget = "capture_point";
inline constexpr const char* kArenaCapturePoint = "cp_a";
// Its gadget row's "standard_rad": the area's extent over its placement's
// size (1): a square of 4 x 4 at the centre, clear of both teams' starts
// (x ±3 and beyond), so that a hero holds it only by walking in.
inline constexpr float kCapturePointRad = 4.0f;
// The arena's two magic bases (gadget/area_arena.gdt, gadgets of
// kMagicBaseGadget), labelled as the game rules' magic-base list names them.
// Both stand on one spot ahead of the heroes' start (+z, the way the camera
// looks at the start), beyond where the quick match's walk ends: a wide
// block that a hero walking straight ahead meets and strikes. The block
// reaches from left of the host's start (team 0's first, at x -3) to well
// past the guest's (team 1's first, at x 3). Each strike reaches
// both, so that whichever class a wave gives either base, a hero
// of its class strikes it. An online battle's waves (the game rules' two
// phase rows) start both, first as bases that stay neutral (buff kind 100)
// from kMagicBaseWaves[0] to its end, then as bases that give
// kMagicBaseBuff to the side that takes them, from kMagicBaseWaves[1] to
// the battle's end.
inline constexpr const char* kMagicBaseGadget = "gd_magic_base";
inline constexpr const char* kArenaMagicBases[] = {"base_north", "base_south"};
inline constexpr float kArenaMagicBasePosition[3] = {7.0f, 0.0f, 18.0f};
// A neutral base's health and a taken base's ("health" of its gadget row),
// in online hits (each takes 1).
inline constexpr float kMagicBaseHealth[2] = {6.0f, 12.0f};
// The buff of the second wave (its name is the buff bar's attack-power
// text) and how long a taken base holds it, seconds.
inline constexpr std::int32_t kMagicBaseBuff = 10;
inline constexpr float kMagicBaseBuffSeconds = 60.0f;
struct MagicBaseWave {
  const char* start;
  const char* end;
  const char* duration;
  const char* interval;
  std::int32_t buffKind;
};
inline constexpr MagicBaseWave kMagicBaseWaves[] = {{"0:03", "0:15", "10", "60", 100},
                                                    {"0:20", "INFINITY", "600", "60", kMagicBaseBuff}};
// The versus victory events of the rule stage, one a team (its game-rule
// row names them), in the event group of the arena's set
// (script/arena_ring_event_group.luac): each uncovers the arena and tells
// the stage rules that the victory is shown (100045), and the result
// follows.
inline constexpr const char* kArenaVictoryEvents[] = {"arena_ev_victory_0", "arena_ev_victory_1"};
// The versus introduction events of the rule stage, one a team (its
// game-rule row names them), in the same event group: each shows the
// stage introduction for four seconds, plays it out and closes it, and the
// versus scene fades the arena in.
inline constexpr const char* kArenaVersusEvents[] = {"arena_ev_versus_0", "arena_ev_versus_1"};
// The game-rule stage rows: the online room's five stage choices.
inline constexpr int kRuleStageRows = 5;
inline constexpr const char* kBasecampScene = "camp_main";
// The home base's one map area, which its set's area description
// (area/camp_main.la) names: a flat ground and, in its gadget bundle, two
// markers found by their labels, where the player starts its walk-in and
// where the partner starts; both are gadgets of kCampMarkerGadget (a marker
// without a model or collision).
inline constexpr const char* kBasecampArea = "area_camp";
inline constexpr const char* kCampMarkerGadget = "camp_marker";
inline constexpr const char* kPlayerStartMarker = "PLAYER_START_POSITION";
inline constexpr const char* kFollowerStartMarker = "FOLLOWER_START_POSITION";
inline constexpr float kPlayerStartPosition[3] = {4.0f, 0.0f, -6.0f};
inline constexpr float kFollowerStartPosition[3] = {2.0f, 0.0f, -7.0f};
// The doors of the base's three rooms, gadgets of kCampDoorGadget (a door
// box the player stands before): the player's room (zone 0) and the
// dormitory (zone 2) to the sides, the briefing room (zone 1) straight
// ahead of the walk-in, beyond where the intro leaves the player. They lead
// out onto their own spot (no arrival points).
inline constexpr const char* kCampDoorGadget = "camp_door";
struct CampDoor {
  const char* label;
  const char* room;
  float position[3];
};
inline constexpr CampDoor kCampDoors[] = {{"door_master", "MASTER_ROOM", {-20.0f, 0.0f, 0.0f}},
                                          {"door_meeting", "MEETING_ROOM", {4.0f, 0.0f, 14.0f}},
                                          {"door_servant", "SARVANT_ROOM", {24.0f, 0.0f, 0.0f}}};
inline constexpr const char* kEventMapSet = "stage_2d-event_map";
inline constexpr const char* kStoryEvents[] = {"ev_prologue", "ev_meadow_after"};
// The music, effect package and layout the prologue's event plays, and the
// short staff roll the tree holds.
inline constexpr const char* kPrologueBgm = "BGM_EVENT_PROLOGUE";
inline constexpr const char* kPrologueEffect = "ef_ev_prologue";
inline constexpr const char* kPrologueLayout = "ev_prologue_title";
inline constexpr const char* kStaffRollShort = "resource/common/parameter/staff_roll/staff_roll_short_jp.bin";
// The picture the short staff roll shows beside its rows.
inline constexpr const char* kStaffRollPicture = "ui_staff_roll_00";
// The prologue's theater lines (the text database's entries): the first
// hero speaks from the left with its smile (face 1) as the second comes in
// on the right, both with the theater tables' IN (animation 1), the window
// kept open; then the second answers from the right and the window closes.
// The heroes' smiles have their eye and mouth pictures in the tree.
struct TheaterLine {
  const char* key;
  const char16_t* text;
  std::int16_t speaker;
  std::int16_t charas[3];
  std::int16_t anims[3];
  std::int16_t face;
  std::int16_t windowMode;
  std::int16_t speakerSlot;
};
inline constexpr TheaterLine kPrologueLines[] = {
    {"EV_PROLOGUE_TALK_000", u"The meadow is quiet today.", 1, {1, -1, 2}, {1, -1, 1}, 1, 0, 0},
    {"EV_PROLOGUE_TALK_001", u"Too quiet.", 2, {-1, -1, -1}, {-1, -1, -1}, 1, 1, 2},
};
inline constexpr const char* kTheaterFace = "face_smile";
// The prologue's stage direction after the lines: two sentences, the
// second shown after the "<wait_return>" mark's key, on the same line (so a
// space before the mark), its window kept open (mode 0) until the close
// command; and its choice's two answers, whose result events are none.
inline constexpr const char* kPrologueNarrationKey = "EV_PROLOGUE_TOGAKI_000";
inline constexpr const char16_t* kPrologueNarration = u"The wind turns. <wait_return>The grass bows low.";
inline constexpr const char* kPrologueChoices[] = {"EV_PROLOGUE_CHOICE_000", "EV_PROLOGUE_CHOICE_001"};
inline constexpr const char16_t* kPrologueChoiceTexts[] = {u"Walk on", u"Look around"};
// The event flag group the prologue's event sets and branches on.
inline constexpr const char* kPrologueFlagGroup = "PROLOGUE";
// The sacred wall the prologue's event raises, adds as a gimmick target and
// marks as its goal on the event minimap.
inline constexpr const char* kPrologueWall = "PROLOGUE_WALL";
// The temporary character the prologue's event brings in (hero number 1:
// the second hero's character) and walks.
inline constexpr const char* kPrologueGuest = "PROLOGUE_GUEST";
// The opening stage's squad the prologue's event spawns and withdraws
// ("<area>_<squad>": kOpeningStage's first area, kEnemySquads[0]), and the
// area tag it then marks as the minimap's goal (a battle's mission script
// maps a tag to its area; the story's opening scene maps none).
inline constexpr const char* kPrologueSquadUnit = "area_outset_a_squad_east";
inline constexpr const char* kPrologueAreaTag = "AREA_OUTSET";
// The meadow's (kStages[0]) own event list, "st201_events.luac", declares
// these events (seamless) and maps the alias to the first; its battle loads
// them before it starts. The arrival stops the spawns of the first squad
// (kMeadowSquadUnit), the retreat spawns it again and withdraws it.
inline constexpr const char* kMeadowEvents[] = {"st201_ev_arrival", "st201_ev_retreat"};
// The battle unit of the meadow's first squad: "<area>_<squad>".
inline constexpr const char* kMeadowSquadUnit = "area_meadow_a_squad_east";
inline constexpr const char* kMeadowEventAlias = "ST201_ARRIVAL";
// The meadow's reserves its mission names for its late turn and watches
// (none stands in the meadow: the turn comes after a quarter of an hour and
// the watches start nothing): its plant, its spawner, its cannon, its guard
// post and its gate's collision; and the area tag its events know its near
// area by.
inline constexpr const char* kMeadowReserves[] = {"meadow_plant", "meadow_spawner", "meadow_cannon", "meadow_post",
                                                  "meadow_gate"};
inline constexpr const char* kMeadowAreaTag = "AREA_MEADOW";
// The first hero's character event: its hero record's event of kind 3 (the
// form-1 row's kind-2 column), "script/ev_ch001_after.luac", which the
// opening stage's own event list declares: a battle asks for the player's
// character event once its result has closed, so it plays after
// kOpeningStage's result when the first hero fights it (a record that
// selects it: save_record --event-road). The event (blocking: it takes the
// stage for its 3D cut scene) has the player's character (kind 14) take its
// stay motion, shows its voiced battle message (the speaker's face and
// name, its line kCharaEventLine, its voice the hero's greeting: the
// character talks while the voice plays) in the seamless message window,
// then plays a flash-back of the two pictures kFlashBackPictures
// (texture/<name>.dds).
inline constexpr const Hero& kCharaEventHero = kHeroes[0];
inline constexpr const char* kCharaEventScript = "ev_ch001_after";
inline constexpr const char* kCharaEventLine = "EV_CH001_AFTER_000";
inline constexpr const char16_t* kCharaEventText = u"We held the field. Remember the road here?";
// The battle message's two caption lines over the window (its double line
// strips, which draw at most 15 characters a line): the field's state, then
// the order that follows.
inline constexpr const char* kCharaEventCaptionKeys[] = {"EV_CH001_AFTER_CAPTION_000", "EV_CH001_AFTER_CAPTION_001"};
inline constexpr const char16_t* kCharaEventCaptions[] = {u"Outset held", u"Take the road"};
inline constexpr const char* kFlashBackPictures[] = {"ev_fb_outset_01", "ev_fb_outset_02"};
// After the flash-back the character event plays a 3D cut scene of the
// story; once the scene has announced its caption's end (its result marker)
// and has waited a second at its wait marker, the event lets it go on.
inline constexpr const char* kCharaEventScene = "en_ch004_01";
inline constexpr const char* kCharaEventSceneMarker = "Result";
// After the scene the event brings on a rearguard of soldiers (an event
// team of this name) and glows the hero with the scene's aura effect.
inline constexpr const char* kCharaEventRearguard = "REARGUARD";
inline constexpr const char* kCharaEventAura = "ef_ev_ch004_aura";
inline constexpr std::int32_t kEventSequences = 3;
// Set records: the home base, one per set file (the stages', the extra
// battle's, the rule stage's and the event map's), the story events.
inline constexpr std::int32_t kSetRecords = 1 + kStageCount + 1 + 1 + 1 + 2;

// The items; 18 is what a defeated soldier leaves: the sample has no heal
// to drop (items 12 and 13), so its gold piece is handed over at once.
struct Item {
  std::int32_t id;
  const char* nameKey;
  std::int32_t kind;  // ItemKind
};
inline constexpr Item kItems[] = {
    {1, "ITEM_NAME_HERB", 0},
    {2, "ITEM_NAME_COIN", 1},
    {3, "ITEM_NAME_TONIC", 7},
    {4, "ITEM_NAME_CHARM", 11},
    {18, "ITEM_NAME_GOLD_PIECE", 1},
};
// The dresses of the tree's item database, in list order, which the home
// base's dress craft lists: their place in the dress list, id, name and
// description texts, grade, price, the materials B, A and EX crafting one
// takes, up to two charm skills (id, fixed level; id 0 none) and up to two
// install skills in its bonus slots (id, fixed level; id 0 none), which the
// dress screens and the detail window show. The first is the craft dress
// the craft tests make.
struct CraftDress {
  std::int32_t index;
  std::int32_t id;
  std::int32_t price;
  std::int32_t materials[3];
  const char* nameKey;
  const char16_t* name;
  const char* infoKey;
  const char16_t* info;
  const char* grade;
  std::int32_t charmSkills[2];
  std::int32_t charmLevels[2];
  std::int32_t bonusSkills[2];
  std::int32_t bonusLevels[2];
};
// The charm skills the dresses carry (their records stand beside the
// dresses): the craft dress's, with its name's text, and a second.
inline constexpr std::int32_t kCraftCharmSkill = 7;
inline constexpr const char16_t* kCraftCharmSkillName = u"Flare";
inline constexpr std::int32_t kWardCharmSkill = 8;
// The charm skill the tree has without the craft dresses. Install skills,
// dresses and charm skills share one id space: the item names are looked up
// by id in that order, so no charm skill takes an install skill's or a
// dress's id.
inline constexpr std::int32_t kGuardCharmSkill = 9;
// The install skill every item database of the tree has (id 1, "Swift").
inline constexpr std::int32_t kSwiftInstallSkill = 1;
inline constexpr CraftDress kCraftDresses[] = {
    {0, 201, 100, {1, 0, 0}, "DRESS_NAME_SAMPLE", u"Harbor coat", "DRESS_INFO_SAMPLE", u"A coat against the harbor's wind.",
     "C", {kCraftCharmSkill, 0}, {2, 0}, {kSwiftInstallSkill, 0}, {1, 0}},
    {1, 202, 300, {0, 1, 0}, "DRESS_NAME_CAMP_02", u"Field jacket", "DRESS_INFO_CAMP_02", u"Light cloth for long marches.",
     "D", {kWardCharmSkill, kGuardCharmSkill}, {1, 1}, {kSwiftInstallSkill, 0}, {2, 0}},
    {2, 203, 1200, {2, 1, 0}, "DRESS_NAME_CAMP_03", u"Night cape", "DRESS_INFO_CAMP_03", u"Dark cloth that hides the wearer.",
     "B", {kCraftCharmSkill, kWardCharmSkill}, {3, 2}, {kSwiftInstallSkill, 0}, {3, 0}},
};
inline constexpr const CraftDress& kCraftDress = kCraftDresses[0];
// The install skills of the tree's own item database (not of
// sampleGalleryItemFile) after its first one (id
// 1, "Swift"), which the home base's install-skill craft lists, with ids no
// item has: group (0 support, 1 attack, 2 defence, 3 double), maximum
// level, price and the two install skills a craft consumes at their
// maximum level.
struct CampSkill {
  std::int32_t id;
  const char* nameKey;
  const char16_t* name;
  const char* infoKey;
  const char16_t* info;
  const char* group;
  std::int32_t maxLevel;
  std::int32_t price;
  std::int32_t materials[2];
};
inline constexpr CampSkill kCampSkills[] = {
    {31, "INSTALL_NAME_CAMP_31", u"Guard up", "INSTALL_INFO_CAMP_31", u"Takes less damage.", "DEFENCE", 3, 300, {1, 32}},
    {32, "INSTALL_NAME_CAMP_32", u"Sharp edge", "INSTALL_INFO_CAMP_32", u"Deals more damage.", "ATTACK", 3, 400, {1, 31}},
    {33, "INSTALL_NAME_CAMP_33", u"Twin drive", "INSTALL_INFO_CAMP_33", u"Speed and strength at once.", "DOUBLE", 2, 1500,
     {1, 31}},
    {34, "INSTALL_NAME_CAMP_34", u"Iron wall", "INSTALL_INFO_CAMP_34", u"Holds the line longer.", "DEFENCE", 3, 900,
     {31, 32}},
};
// The first install skill's recipe materials.
inline constexpr std::int32_t kSwiftMaterials[2] = {31, 32};
// The dresses sampleGalleryItemFile writes, in list order: a grade, a bond
// hero (-1 none; a bond dress is made with the raised bounds), the default
// byte and the unlisted byte. The third is unlisted and the fourth is the
// default dress with a bond: the charm-skill gallery lists neither.
struct GalleryDress {
  std::int32_t id;
  const char* nameKey;
  const char16_t* name;
  const char* grade;
  std::int8_t bondHero;
  std::uint8_t isDefault;
  std::uint8_t unlisted;
};
inline constexpr GalleryDress kGalleryDresses[] = {
    {301, "DRESS_NAME_GALLERY_01", u"Field coat", "D", -1, 0, 0},
    {302, "DRESS_NAME_GALLERY_02", u"Bond robe", "EX", 1, 0, 0},
    {303, "DRESS_NAME_GALLERY_03", u"Hidden dress", "B", -1, 0, 1},
    {304, "DRESS_NAME_GALLERY_04", u"First uniform", "C", 2, 1, 0},
    {305, "DRESS_NAME_GALLERY_05", u"Night gown", "D", -1, 0, 0},
};
// The install skills it writes after the tree's own one (id 1, group 0):
// their group, maximum level and unlisted byte; the third is unlisted.
struct GallerySkill {
  std::int32_t id;
  const char* nameKey;
  const char16_t* name;
  const char* infoKey;
  const char16_t* info;
  std::int8_t group;
  std::int32_t maxLevel;
  std::uint8_t unlisted;
};
inline constexpr GallerySkill kGallerySkills[] = {
    {11, "INSTALL_NAME_GALLERY_11", u"Keen edge", "INSTALL_INFO_GALLERY_11", u"Sharper strikes", 1, 4, 0},
    {12, "INSTALL_NAME_GALLERY_12", u"Twin soul", "INSTALL_INFO_GALLERY_12", u"Two effects at once", 3, 5, 0},
    {13, "INSTALL_NAME_GALLERY_13", u"Hidden art", "INSTALL_INFO_GALLERY_13", u"Never shown", 2, 3, 1},
    {14, "INSTALL_NAME_GALLERY_14", u"Iron skin", "INSTALL_INFO_GALLERY_14", u"Harder to hurt", 2, 2, 0},
};
inline constexpr const char* kItemBoxes[] = {"box_wood", "box_iron"};
// The third and fourth stand in every battle area's gadget bundle
// (gadget/<area>.gdt): a destructible crate beside the heroes' start and an
// item box; the last, a standing wall (the minimap shows it), in the first
// stage's first area only (the stages the first-play replay plays keep their
// screens as they were); the sixth, the home base's markers
// (kCampMarkerGadget); the eighth, the online arena's capture point; the
// ninth, its magic bases; the tenth, the stage select's globe; the
// eleventh, the harbor's lamp (kLampGadget).
inline constexpr const char* kGadgets[] = {"gd_lamp", "gd_gate", "gd_crate", "gd_itembox", "gd_wall", "camp_door", "camp_marker",
                                            kCapturePointGadget, kMagicBaseGadget, kSkyBallGadget, "POINT_LIGHT_2"};
inline constexpr const char* kCrateGadget = "gd_crate";
inline constexpr const char* kItemBoxGadget = "gd_itembox";
inline constexpr const char* kWallGadget = "gd_wall";
inline constexpr const char* kCrateLabel = "crate_a";
inline constexpr const char* kWallLabel = "wall_a";
// The crate's place in its area (local to the area's centre) and health.
inline constexpr float kCratePosition[3] = {1.3f, 0.0f, -10.0f};
inline constexpr float kCrateHealth = 2.0f;
inline constexpr float kItemBoxPosition[3] = {-3.0f, 0.0f, -13.0f};
// In that area's far corner (the area spans x -100 to 100, z -75 to 75),
// away from everything that plays.
inline constexpr float kWallPosition[3] = {-90.0f, 0.0f, 65.0f};
// The item box's far, near and empty effects (packages of one node over the
// boot groups' "ef_sys_flash"), loaded with the area's gadgets.
inline constexpr const char* kItemBoxEffects[] = {"xg_com_213_00", "xg_com_213_01", "xg_com_213_10"};
// The last four are the robot boss's strikes and barrage.
inline constexpr const char* kShots[] = {"shot_spark", "shot_arrow", "shot_orb", "CH701_8_1", "CH701_8_2"};
// The heroes' strong attack (ATTACK_B1, the strong attack button) throws
// from the right hand, frame by frame of its strike, one shot of each kind
// a hand can throw: a fan of three straight ones, a burst of three fired
// one after another, a homing one, an arc, a spear, a boomerang, a screw,
// a crawling one, a ray, a ground wave, a follower, a lightning and a wall
// of weapons; each flies in the item box's near effect and strikes the
// enemies it meets.
struct HeroShot {
  const char* name;
  std::int8_t kind;   // the shot table's kind code
  float frame;        // of the strike
  std::int8_t count;
  float spread;       // degrees between the fan's shots
  float burstInterval;
  float kindParams[5];
};
inline constexpr HeroShot kHeroShots[] = {
    {"hero_shot_fan", 0, 4.0f, 3, 15.0f, 0.0f, {}},
    {"hero_shot_burst", 0, 5.0f, 3, 0.0f, 0.1f, {}},
    {"hero_shot_homing", 1, 6.0f, 1, 0.0f, 0.0f, {}},
    {"hero_shot_arc", 3, 6.0f, 1, 0.0f, 0.0f, {9.8f}},
    {"hero_shot_spear", 8, 7.0f, 1, 0.0f, 0.0f, {0.2f, 6.0f, 0.0f, 1.0f, 0.3f}},
    {"hero_shot_boomerang", 9, 7.0f, 1, 0.0f, 0.0f, {6.0f, 0.5f, 3.0f, 1.0f, 0.0f}},
    {"hero_shot_screw", 15, 8.0f, 1, 0.0f, 0.0f, {0.5f, 4.0f}},
    {"hero_shot_crawling", 16, 8.0f, 1, 0.0f, 0.0f, {0.0f, 1.0f, 0.2f}},
    {"hero_shot_ray", 18, 9.0f, 1, 0.0f, 0.0f, {8.0f, 0.1f, 0.5f, 0.5f}},
    {"hero_shot_ground", 19, 9.0f, 1, 0.0f, 0.0f, {}},
    {"hero_shot_follow", 2, 10.0f, 1, 0.0f, 0.0f, {}},
    {"hero_shot_lightning", 7, 10.0f, 1, 0.0f, 0.0f, {1.0f, 0.3f, 0.3f, 0.3f}},
    // A wall of weapons: each flies 6 forward from a disc of radius 1.5,
    // 10 weapons to 10 square metres (the few of kWeaponRackFew).
    {"hero_shot_wall", 5, 11.0f, 1, 0.0f, 0.0f, {6.0f, 1.5f, 10.0f}},
};
inline constexpr const char* kHeroShotJoint = "RightHand";
// The shot a support hero's guard fires where it stands beside its
// summoner: a blast that throws back the enemies around the pair.
inline constexpr const char* kSupportGuardShot = "SUPPORT_GUARD";
// The second hero's (character 2's) weapon kit: its strong attack throws,
// in place of the hand shots, frame by frame of its strike from the right
// hand: a dome of weapon gates over it, a gatling of weapons and a beam
// that sweeps through an arc and drops a blast on each point of its trail.
// The dome and the gatling throw the weapons of the racks their rows pool
// (kWeaponRackMany, kWeaponRackFew; a model the shot table pools loads in
// the boot's battle-database step, ahead of the steps after it); a gate
// shot that finds no free rack ends on its first update.
struct HeroKitShot {
  const char* name;
  std::int8_t kind;  // the shot table's kind code
  float frame;       // of the strike
  float speed;
  float lifetime;
  float launchYaw;  // degrees: the beam sweeps from it through the aim to its opposite
  float kindParams[5];
  const char* reaction;  // of what it strikes
};
inline constexpr HeroKitShot kHeroKitShots[] = {
    // On the target, its weapons at 40 a second.
    {"hero_kit_dome", 12, 4.0f, 0.0f, 1.5f, 0.0f, {1.0f, 0.0f, 0.0f, 40.0f, 0.0f}, "DAMAGE_NORMAL"},
    // Bursts 0.1 s apart, the walls probed 12 ahead.
    {"hero_kit_gatling", 14, 5.0f, 0.0f, 2.0f, 0.0f, {0.1f, 12.0f, 0.0f, 0.0f, 0.0f}, "DAMAGE_NORMAL"},
    // A reach of 6, the blasts 0.2 s after the sweep.
    {"hero_kit_beam", 13, 7.0f, 20.0f, 0.5f, 40.0f, {6.0f, 0.0f, 0.2f, 0.0f, 0.0f}, "DAMAGE_NORMAL"},
};
inline constexpr std::int32_t kHeroKitChara = 2;
// The beam's child: a short blast where it falls, which throws what it
// strikes into the air.
inline constexpr const char* kHeroKitBlast = "hero_kit_blast";
// The weapon racks the shot table pools for the weapons the wall, the dome
// and the gatling throw, each weapon a joint of its rack from joint 2 (the
// first two its reference and root): the few (19 weapons) and the many
// (57); rows of their own pool kWeaponRackModels few racks for the wall and
// as many for the gatling, and kWeaponRackModels many racks for the dome:
// the strong attack that throws a dome and a gatling every second keeps
// two of each in flight.
inline constexpr std::int32_t kWeaponRackModels = 2;
struct WeaponRack {
  const char* file;  // the model's file name, as the shots name it
  std::int32_t weapons;
};
inline constexpr WeaponRack kWeaponRackFew = {"ch008_w32_00.mdl", 19};
inline constexpr WeaponRack kWeaponRackMany = {"ch008_w33_00.mdl", 57};
// The robot boss (kind 701, minion type 12): its two forms' minion rows
// name these files on model row 2 and collision row 1 (the character
// definition and the model where the resource path resolver puts them by
// their extensions).
inline constexpr std::int32_t kBossRoboForms[] = {100, 101};
struct BossRoboFiles {
  const char* chr;
  const char* model;  // named by the character definition
  const char* motionCommands;
  const char* damageCollision;
  const char* moveCollision;
};
inline constexpr BossRoboFiles kBossRoboFiles = {
    "resource/common/character/robo.chr", "resource/target/win/model/robo.mdl",
    "resource/common/character/robo_command.json", "resource/common/character/robo_damage.json",
    "resource/common/character/robo_move.json"};
// The sniper (kind 504, minion type 9 at level 1; model and motion-command
// row 3, the soldier's collision rows): its character definition names
// its own model, a figure in a hunter's green, with the soldier's motions
// and a sight on its head; its commands add the aimed attack's three lists
// to the soldier's.
inline constexpr BossRoboFiles kSniperFiles = {
    "resource/common/character/sniper.chr", "resource/target/win/model/sniper.mdl",
    "resource/common/character/sniper_command.json", "resource/common/character/soldier_damage.json",
    "resource/common/character/soldier_move.json"};
inline constexpr std::uint8_t kSniperTunic[3] = {58, 104, 60};
inline constexpr const char* kSniperShot = "enemy_SNIPER_SHOT_NORMAL";
// The parts the heroes' definitions attach (their models
// resource/target/win/model/<model>.mdl, one box of a colour each): the
// first hero (character 1) wears a shield on its left hand and a scabbard
// at its hips, the two parts its rest form shows (ids 0 and 1).
struct HeroPart {
  std::int32_t chara;
  std::int32_t id;
  const char* model;
  const char* joint;
  float place[3];  // from the joint
  float half[3];   // the box's half sizes
  std::uint8_t colour[3];
  // The part's motion list (resource/common/motion/<name>.mbp, its motions
  // kCabinetMotions); null: the part has no motions.
  const char* motionPack = nullptr;
};
// The mirror hero (character 5) holds a blade in each hand (ids 0 and 1),
// hangs its two thrown blades (9 and 10) and their hilts (16 and 17) at its
// hips and carries the mirror (12) at its back; ids 2 to 8, 11 and 13 to 15
// are the kind's places its attacks leave unused, small studs.
inline constexpr HeroPart kHeroParts[] = {
    {1, 0, "ch001_w00", "LeftHand", {0.0f, 0.0f, 0.0f}, {0.03f, 0.2f, 0.16f}, {120, 128, 150}},
    {1, 1, "ch001_w01", "Hips", {0.18f, 0.0f, 0.0f}, {0.025f, 0.28f, 0.035f}, {96, 62, 40}},
    {5, 0, "ch005_w00", "RightHand", {0.0f, -0.3f, 0.0f}, {0.025f, 0.3f, 0.04f}, {200, 210, 230}},
    {5, 1, "ch005_w01", "LeftHand", {0.0f, -0.3f, 0.0f}, {0.025f, 0.3f, 0.04f}, {200, 210, 230}},
    {5, 2, "ch005_w02", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 3, "ch005_w03", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 4, "ch005_w04", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 5, "ch005_w05", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 6, "ch005_w06", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 7, "ch005_w07", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 8, "ch005_w08", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 9, "ch005_w09", "Hips", {0.2f, 0.0f, 0.0f}, {0.12f, 0.02f, 0.5f}, {230, 120, 60}},
    {5, 10, "ch005_w10", "Hips", {-0.2f, 0.0f, 0.0f}, {0.12f, 0.02f, 0.5f}, {230, 120, 60}},
    {5, 11, "ch005_w11", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 12, "ch005_w12", "Spine", {0.0f, 0.2f, -0.2f}, {0.3f, 0.4f, 0.02f}, {170, 220, 255}},
    {5, 13, "ch005_w13", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 14, "ch005_w14", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 15, "ch005_w15", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {5, 16, "ch005_w16", "Hips", {0.2f, 0.0f, 0.0f}, {0.04f, 0.04f, 0.12f}, {80, 50, 30}},
    {5, 17, "ch005_w17", "Hips", {-0.2f, 0.0f, 0.0f}, {0.04f, 0.04f, 0.12f}, {80, 50, 30}},
    // The cabinet hero (character 4): a mace in its right hand, a shield on
    // its left arm and, on its back, the cabinet (id 2) with its motions.
    {4, 0, "ch004_w00", "RightHand", {0.0f, -0.25f, 0.0f}, {0.05f, 0.3f, 0.05f}, {110, 110, 120}},
    {4, 1, "ch004_w01", "LeftArm", {0.0f, -0.2f, 0.08f}, {0.2f, 0.25f, 0.03f}, {140, 40, 40}},
    {4, 2, "ch004_w02", "Spine", {0.0f, 0.1f, -0.3f}, {0.3f, 0.5f, 0.2f}, {70, 60, 55}, "ch004_w02"},
    // Character 6: the edge that switches its two forms (id 0), the first
    // form's blade (1), the second's pair (2 and 3) and the glowing stone
    // (8).
    {6, 0, "ch006_w00", "RightHand", {0.0f, -0.2f, 0.0f}, {0.03f, 0.25f, 0.03f}, {190, 200, 220}},
    {6, 1, "ch006_w01", "RightHand", {0.0f, -0.5f, 0.0f}, {0.02f, 0.3f, 0.06f}, {170, 190, 230}},
    {6, 2, "ch006_w02", "RightHand", {0.0f, -0.5f, 0.0f}, {0.02f, 0.35f, 0.08f}, {230, 120, 80}},
    {6, 3, "ch006_w03", "LeftHand", {0.0f, -0.5f, 0.0f}, {0.02f, 0.35f, 0.08f}, {230, 120, 80}},
    {6, 8, "ch006_w08", "Spine", {0.0f, 0.3f, 0.15f}, {0.05f, 0.05f, 0.05f}, {120, 240, 200}},
    // Character 9: a spear (id 0) and the banner its effects are timed on
    // (1).
    {9, 0, "ch009_w00", "RightHand", {0.0f, -0.4f, 0.0f}, {0.025f, 0.6f, 0.025f}, {150, 120, 90}},
    {9, 1, "ch009_w01", "Spine", {0.0f, 0.5f, -0.2f}, {0.2f, 0.3f, 0.01f}, {200, 60, 60}},
    // Character 10: the staff that carries its skill's effect (id 0).
    {10, 0, "ch010_w00", "RightHand", {0.0f, -0.3f, 0.0f}, {0.03f, 0.5f, 0.03f}, {140, 100, 200}},
    // Character 12: two chains (ids 0 and 1) and their weight (2).
    {12, 0, "ch012_w00", "RightHand", {0.0f, -0.3f, 0.0f}, {0.02f, 0.3f, 0.02f}, {160, 160, 170}},
    {12, 1, "ch012_w01", "LeftHand", {0.0f, -0.3f, 0.0f}, {0.02f, 0.3f, 0.02f}, {160, 160, 170}},
    {12, 2, "ch012_w02", "Hips", {0.2f, 0.0f, 0.0f}, {0.08f, 0.08f, 0.08f}, {90, 90, 100}},
    // Character 14: its sword (id 0), the wheel it rides in its charge (1),
    // the two blades the charge hides (2 and 3) and the wheel's fittings
    // (4 to 7).
    {14, 0, "ch014_w00", "RightHand", {0.0f, -0.3f, 0.0f}, {0.025f, 0.35f, 0.05f}, {200, 200, 210}},
    {14, 1, "ch014_w01", "Hips", {0.0f, -0.5f, -0.3f}, {0.1f, 0.45f, 0.45f}, {120, 80, 40}},
    {14, 2, "ch014_w02", "RightArm", {0.0f, -0.2f, 0.0f}, {0.02f, 0.2f, 0.04f}, {220, 220, 230}},
    {14, 3, "ch014_w03", "LeftArm", {0.0f, -0.2f, 0.0f}, {0.02f, 0.2f, 0.04f}, {220, 220, 230}},
    {14, 4, "ch014_w04", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {14, 5, "ch014_w05", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {14, 6, "ch014_w06", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {14, 7, "ch014_w07", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    // Character 16: the orb of its two forms (id 0).
    {16, 0, "ch016_w00", "LeftHand", {0.0f, 0.0f, 0.1f}, {0.08f, 0.08f, 0.08f}, {250, 220, 120}},
    // Character 27: its bow and quiver (ids 0 to 6, 8) and the scope the
    // camera clips (7).
    {27, 0, "ch027_w00", "LeftHand", {0.0f, 0.0f, 0.0f}, {0.02f, 0.5f, 0.04f}, {130, 90, 50}},
    {27, 1, "ch027_w01", "Spine", {0.1f, 0.2f, -0.15f}, {0.06f, 0.3f, 0.06f}, {100, 70, 40}},
    {27, 2, "ch027_w02", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {27, 3, "ch027_w03", "RightHand", {0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.25f}, {200, 200, 200}},
    {27, 4, "ch027_w04", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {27, 5, "ch027_w05", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {27, 6, "ch027_w06", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    {27, 7, "ch027_w07", "Head", {0.08f, 0.1f, 0.1f}, {0.03f, 0.03f, 0.06f}, {40, 40, 50}},
    {27, 8, "ch027_w08", "Spine", {0.0f, 0.1f, -0.15f}, {0.02f, 0.02f, 0.02f}, {90, 90, 110}},
    // Character 3: the sword with its aura (id 0).
    {3, 0, "ch003_w00", "RightHand", {0.0f, -0.4f, 0.0f}, {0.03f, 0.45f, 0.06f}, {120, 200, 255}},
};
// The weapon kinds' heroes (kEquippedHeroes after the cabinet hero) and
// what their strong attacks start: character 6 its buff (BUF_START), which
// turns it to its second form, its edge's switch effects on; 9 its banner's
// timed effects (START_VORTHAKE); 10, 12, 16 and 27 their buffs; 14 shows
// its wheel and rides it in a charge of kKindHeroChargeSeconds; 3 its
// buff, whose end bursts from its sword's aura.
inline constexpr std::int32_t kKindHeroCharas[] = {6, 9, 10, 12, 14, 16, 27, 3};
inline constexpr float kKindHeroChargeSeconds = 0.8f;
// The cabinet hero's strong attack drops its cabinet at this special
// position (1.0 above and 2.0 ahead of it): it falls, bounces and lands (the
// landing shot kCabinetLandingShot, the position's first name), opens for two
// loops of its open motion, closes, holds for half a second and crushes what
// it caught. The cabinet's motions (parts motions): falling and opening,
// open, closing, closed; each kCabinetMotionFrames long at 30 a second.
inline constexpr std::int32_t kCabinetHeroChara = 4;
inline constexpr const char* kCabinetPosition = "CH004_AS6";
inline constexpr const char* kCabinetLandingShot = "ch004_cabinet_landing";
inline constexpr const char* kCabinetMotions[] = {"WEP_1251", "WEP_1252", "WEP_1253", "WEP_1254"};
inline constexpr std::int32_t kCabinetMotionFrames = 12;
// The mirror hero's attacks: its strike fires a lone shot and sends one
// mirror, its strong attack three and sets down and throws its two blades
// (their special positions, kMirrorHeroThrows), its guard forms all four.
// The mirrors launch these shots (by mirror count; 0 the lone shot).
inline constexpr std::int32_t kMirrorHeroChara = 5;
inline constexpr const char* kMirrorShots[] = {"SV13_ATTACK_MIRROR0", "SV13_ATTACK_MIRROR1", "SV13_ATTACK_MIRROR2",
                                              "SV13_ATTACK_MIRROR3", "SV13_ATTACK_MIRROR4"};
// The thrown blades' places (part name, special position): 1.5 ahead and to
// either side, sliding 6 in 0.5 s.
struct MirrorHeroThrow {
  const char* part;
  const char* position;
  float side;
};
inline constexpr MirrorHeroThrow kMirrorHeroThrows[] = {{"CH005_W11_00", "CH005_AS3_1", 0.6f},
                                                       {"CH005_W12_00", "CH005_AS3_2", -0.6f}};
// The soldier (kind 501, minion type 1 at level 1; model row 1, collision
// row 2): its files, its figure (kFigureJoints; its shapes below), its
// motions (the motion
// table's names of kFigureMotions, each a file "soldier_<name>.mtb" of
// frames at 30 a second) and the motion-command lists its states play.
inline constexpr BossRoboFiles kSoldierFiles = {
    "resource/common/character/soldier.chr", "resource/target/win/model/soldier.mdl",
    "resource/common/character/soldier_command.json", "resource/common/character/soldier_damage.json",
    "resource/common/character/soldier_move.json"};
struct SoldierMotion {
  const char* name;  // of kMotions and kFigureMotions
  std::int32_t frames;
};
inline constexpr SoldierMotion kSoldierMotions[] = {{"IDLE", 30},   {"WALK", 30}, {"RUN", 20},   {"ATTACK_A1", 30},
                                                    {"DAMAGE", 15}, {"DOWN", 15}, {"GETUP", 15}, {"DEATH", 15}};
// Its damage and move shapes stand on its hips (kFigureHipsHeight above
// its feet), their centre lowered to kSoldierBodyHeight; its attack shape
// on its root joint, kSoldierAttackHeight above it.
inline constexpr const char* kSoldierBodyJoint = "Hips";
inline constexpr float kSoldierBodyHeight = 0.45f;
inline constexpr const char* kSoldierAttackJoint = "Reference";
inline constexpr float kSoldierAttackHeight = 1.8f;
// Its attack: the attack shape of ATTACK_A1 from frame 8 to 18, radius 0.8,
// hitting with the damage reaction "DAMAGE_NORMAL" and power 2.
inline constexpr float kSoldierAttackStart = 8.0f;
inline constexpr float kSoldierAttackEnd = 18.0f;
inline constexpr float kSoldierAttackRadius = 0.8f;
inline constexpr float kSoldierAttackPower = 2.0f;
// Its model's joints (sample_tree_robo.cpp adds a spine and legs), its
// hips' height above its feet and the motions its states' lists play, each
// a file "robo_<name>.mtb".
inline constexpr const char* kBossRoboJoints[] = {
    "Reference", "Hips",     "HeadCore",     "BeltCore",          "LeftArm",      "LeftForearm",  "LeftHand",
    "LeftForearm_break",     "RightArm",     "RightForearm",      "RightHand",    "RightForearm_break",
    "RightWeapon1",          "RightWeapon2", "RightWeapon3"};
inline constexpr float kBossRoboHipsHeight = 2.4f;
// Its ground attacks in its first form (minion type 12 at level 100; the
// battle parameter file weighs them on "st025"): the hammer blow of its
// right hand, which throws a hero down (DAMAGE_SMASH) and raises
// kBossRoboHammerDust where it lands, and the sweep of its arms; each
// from `near` to `far` away, its shape (on the ground ahead, where the
// blow lands) from frame `from` to `to` of its motion, after turning to
// the hero by up to kBossRoboTurnLimit degrees.
struct BossRoboAttack {
  const char* name;
  const char* motion;
  float near;
  float far;
  float from;
  float to;
  const char* joint;
  float place[3];  // from the joint
  float radius;
  float power;
  const char* reaction;
};
inline constexpr BossRoboAttack kBossRoboAttacks[] = {
    {"ATTACK_0", "ATTACK_A1", 0.0f, 9.0f, 22.0f, 30.0f, "Reference", {-0.8f, 1.0f, 3.5f}, 2.5f, 4.0f, "DAMAGE_SMASH"},
    {"ATTACK_1", "ATTACK_A2", 0.0f, 7.0f, 14.0f, 26.0f, "Reference", {0.0f, 1.0f, 3.0f}, 3.0f, 3.0f, "DAMAGE_NORMAL"},
};
// Its ranged attacks in its first form, with its cannon raised (ATTACK_B1):
// the aimed strikes (ATTACK_6) mark the ground under the hero again and
// again and blast each mark a moment later (the shot CH701_0, a blast that
// stands where it is launched); the fan (ATTACK_7) marks a fan of points
// ahead, near and far, and fires at each from one of the right hand's
// three barrels in turn (CH701_7_1, a straight shot of the soldier's kind
// carrying its flight effect, which bursts into the blast where it ends).
// Each from `near` to `far` away; the strikes start at frame `start` and
// their shots hit with `power`.
struct BossRoboStrikeAttack {
  const char* name;
  float near;
  float far;
  float start;
  float power;
};
inline constexpr BossRoboStrikeAttack kBossRoboStrikeAttacks[] = {{"ATTACK_6", 9.0f, 30.0f, 12.0f, 3.0f},
                                                                  {"ATTACK_7", 9.0f, 30.0f, 12.0f, 3.0f}};
inline constexpr const char* kBossRoboBlast = "CH701_0";
inline constexpr const char* kBossRoboFanShot = "CH701_7_1";
inline constexpr float kBossRoboTurnLimit = 60.0f;
// The base hit points of its classes in the difficulty table's base row:
// the boss itself, an arm, a forearm, a core and its armour.
struct BossRoboClassHp {
  std::uint32_t paramClass;
  float hp;
};
inline constexpr BossRoboClassHp kBossRoboClassHp[] = {{14, 12000.0f}, {15, 1800.0f}, {16, 1800.0f}, {17, 2000.0f},
                                                       {18, 3000.0f}};
inline constexpr const char* kBossRoboHammerDust = "xb_ch701_act_030_00";
inline constexpr const char* kBossRoboMotions[] = {"IDLE",      "WALK",   "JUMP", "ATTACK_A1", "ATTACK_A2",
                                                   "ATTACK_B1", "DAMAGE", "DOWN", "GETUP",     "DEATH"};
// The difficulty groups: a new game's default difficulty 0 plays the easy
// group (E, with the normal group's values), 1 the normal, 2 the hard one.
inline constexpr const char* kEnemyGroups[] = {"E", "N", "H"};
// The very hard group (difficulty 3), whose rows come after the extra
// battle's: the difficulty dialog shows its level beside the others'.
inline constexpr const char* kVeryHardGroup = "U";
// Each story stage in every group, the extra battle's row and each story
// stage in the very hard group.
inline constexpr std::int32_t kDifficultyRows = 4 * kStageCount + 1;
inline constexpr const char* kMotions[] = {"IDLE",       "WALK",           "RUN",       "JUMP",
                                           "ATTACK_A1",  "ATTACK_A2",      "ATTACK_B1", "GUARD",
                                           "DAMAGE",     "DOWN",           "GETUP",     "DEATH",
                                           "JUMP_ATTACK",
                                           "EVT_DUMMY_START", "EVT_TALK", "EVT_DUMMY_END"};
inline constexpr const char* kPartMotions[] = {"HAND_OPEN", "HAND_CLOSE", "WEP_1251", "WEP_1252", "WEP_1253", "WEP_1254"};
inline constexpr std::int32_t kGalleryBgms = 2;
// The menus' common look "resource/common/sa/COMMON.sa", which the gallery
// loads as the stage's set: the built-in look but for its bloom weight.
inline constexpr float kCommonLookBloomWeight = 1.75f;
// The pictures (resource/target/win/texture/<name>.dds) of the loading
// screen's layout and of the title's; the texture objects of the title's
// layout shown on its "loop" frames.
inline constexpr const char* kLoadingPicture = "ui_startup_loading_00_00";
// The licence page's text (text entry kLicenceKey): kLicenceLines lines of
// our own, one line feed between two lines.
inline constexpr const char* kLicenceKey = "SYS_LICENSE_platform_steam";
inline constexpr std::int32_t kLicenceLines = 24;
// The text database's texts (resource/common/database/text/jp/
// TarvisTextDB.bin): the save data's start-up dialogs, the loading screen's
// tips, a battle's item notice and the online battle's gauge and log
// texts, {key, stored text, text as shown}.
struct StartupText {
  const char* key;
  const char16_t* stored;
  const char16_t* shown;
  std::int16_t chara = -1;  // the line's character
};
inline constexpr const char16_t* kStageSelectInfo =
    u"Choose the story stage to play next: the stages you have cleared show their mark, and new ones open as "
    u"the story goes on.";
inline constexpr StartupText kStartupTexts[] = {
    {"SYS_MENU_save_load_boot", u"No save data was found.<BR>A new file will be made.",
     u"No save data was found.\nA new file will be made."},
    {"SYS_MENU_save_load_boot2", u"The game saves <color/red>here</color>.", u"The game saves here."},
    {"SYS_MENU_save_load_unknown_error", u"The save data could not be read.", u"The save data could not be read."},
    {"SYS_MENU_save_load_broken_data", u"The save data is damaged<wait_return> and will be replaced by a new file.",
     u"The save data is damaged and will be replaced by a new file."},
    {"SYS_MENU_save_load_broken_kept", u"A copy of the damaged data is kept beside the new save data.",
     u"A copy of the damaged data is kept beside the new save data."},
    // The encyclopedia entries' terms and texts (the loading screen's tips).
    {"ENCY_TERM_0", u"Soul swords", u"Soul swords"},
    {"ENCY_TEXT_0", u"A blade that remembers every hand.", u"A blade that remembers every hand."},
    {"ENCY_TERM_1", u"The meadow", u"The meadow"},
    {"ENCY_TEXT_1", u"Quiet grass over an old battlefield.", u"Quiet grass over an old battlefield."},
    {"ENCY_TERM_2", u"Magic bases", u"Magic bases"},
    {"ENCY_TEXT_2", u"Hold them and the field is yours.", u"Hold them and the field is yours."},
    // The gallery's event, sound and encyclopedia pages: list titles, the
    // story event's and the tracks' titles, the bond events' captions.
    {"SYS_MENU_8-3_list_title_1", u"Story", u"Story"},
    {"SYS_MENU_8-3_list_title_2", u"Bonds", u"Bonds"},
    {"SYS_MENU_8-4_list_title", u"Music", u"Music"},
    {"SYS_MENU_8-5_list_title", u"Encyclopedia", u"Encyclopedia"},
    {"EVENT_TITLE_PROLOGUE", u"Prologue", u"Prologue"},
    {"BGM_TITLE_1", u"First light", u"First light"},
    {"BGM_TITLE_2", u"Harbor wind", u"Harbor wind"},
    {"SYS_PN_kizuna_event_title_levelup", u"[chara_name]: bond [level]", u"[chara_name]: bond [level]"},
    {"SYS_PN_kizuna_event_title_common", u"[chara_name]: talk [level]-[variation]",
     u"[chara_name]: talk [level]-[variation]"},
    // The item messages' money notice, its number put in place of "[value]".
    {"SYS_MES_acquisition_item_qp", u"[value] QP", u"[value] QP"},
    // A friend's warning of low health, the situation chatter the stage
    // rules send to the contact window; spoken by character 1.
    {"BTS_CH001_fri_warnhp", u"My strength is failing!", u"My strength is failing!", 1},
    // The online battle's area gauge names its area; the battle log's line
    // for the player defeated puts the defeater's name in.
    {"SYS_COMMON_net_area_point", u"Area point", u"Area point"},
    {"SYS_MES_multi_log_defeat_player", u"Defeated by [enemy_name]", u"Defeated by [enemy_name]"},
    // The online result: its caption (menu 3-9), its six rows and the name
    // of a slot the host's AI played.
    {"SYS_MENU_3-9_HEADER", u"Result", u"Result"},
    // The result's key help: each of its pages goes on with decide.
    {"SYS_MENU_3-9_KEYHELP", u"<emoticon/CIRCLE> Next", u" Next"},
    {"SYS_MENU_7-4_record_title_1", u"Best combo", u"Best combo"},
    {"SYS_MENU_7-4_record_title_2", u"Defeated", u"Defeated"},
    {"SYS_MENU_7-4_record_title_3", u"Area", u"Area"},
    {"SYS_MENU_7-4_record_title_4", u"Defeats", u"Defeats"},
    {"SYS_MENU_7-4_record_title_5", u"Damage", u"Damage"},
    {"SYS_MENU_7-4_record_title_6", u"Points", u"Points"},
    {"SYS_COMMON_net_ai", u"AI", u"AI"},
    // The help bar's caption, key help and message of the main menu (menu
    // 0-5) and of the story stage select (1-3-1), whose message is long
    // enough to run as a marquee; the common dialog's four key helps, the
    // fourth also that of the detail windows (which cancel closes) and of
    // the tutorial list.
    {"SYS_MENU_0-4_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CIRCLE> Decide",
     u" Select   Decide"},
    {"SYS_MENU_0-4_KEYHELP_MOVIE", u"<emoticon/CIRCLE> Skip", u" Skip"},
    {"SYS_MENU_0-5_HEADER", u"Main menu", u"Main menu"},
    {"SYS_MENU_0-5_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CIRCLE> Decide  "
     u"<emoticon/CROSS> Back",
     u" Select   Decide   Back"},
    {"SYS_MENU_0-5_INFO", u"Choose where to go. A greyed entry opens as the story goes on.",
     u"Choose where to go. A greyed entry opens as the story goes on."},
    {"SYS_MENU_1-3-1_HEADER", u"Story", u"Story"},
    {"SYS_MENU_1-3-1_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN><emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Select  "
     u"<emoticon/CIRCLE> Decide  <emoticon/CROSS> Back",
     u" Select   Decide   Back"},
    {"SYS_MENU_1-3-1_INFO", kStageSelectInfo, kStageSelectInfo},
    {"SYS_MENU_DIALOG_keyhelp_00", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CIRCLE> Decide  "
     u"<emoticon/CROSS> Back",
     u" Select   Decide   Back"},
    {"SYS_MENU_DIALOG_keyhelp_01", u"<emoticon/CROSS> Back", u" Back"},
    {"SYS_MENU_DIALOG_keyhelp_02", u"<emoticon/CIRCLE> Decide", u" Decide"},
    {"SYS_MENU_DIALOG_keyhelp_03", u"<emoticon/CROSS> Back", u" Back"},
    // The minimap's side panels: the meadow's magic base (its mission's
    // area role) and the ally's escort target (its job type).
    {"SYS_MES_outer_info_magic_base", u"Magic base", u"Magic base"},
    {"SYS_MES_outer_info_escort_target", u"Escort target", u"Escort target"},
    // An area's attacker defeated and an area given up, as the meadow's
    // late turn has them.
    {"SYS_MES_outer_info_area_attacker_defeat", u"Attacker defeated", u"Attacker defeated"},
    {"SYS_MES_outer_info_area_surrender", u"Area given up", u"Area given up"},
    // The support cut-in's texts (support kinds 1 and 2, 3 to 7) and the
    // sector-leave prompt's.
    {"SYS_SUPPORT_001", u"Support attack!", u"Support attack!"},
    {"SYS_SUPPORT_002", u"Support guard!", u"Support guard!"},
    // The team setting's support skill list: its title and each hero's
    // first support skill (every sample hero has one, reached at bond 0),
    // whose tagged description is its "_tagfix" text naming the support's
    // skill and the leader's (the leader's own for itself).
    {"SYS_MENU_2-2-2_preview_title_1", u"Support skills", u"Support skills"},
    {"SYS_SUPPORT_01_name", u"Flank guard", u"Flank guard"},
    {"SYS_SUPPORT_01_info", u"[supporthero_as1] guards [playhero_as1].", u"[supporthero_as1] guards [playhero_as1]."},
    {"SYS_SUPPORT_01_info_tagfix", u"Uses [supporthero_as1] as the leader uses [playhero_as1].",
     u"Uses [supporthero_as1] as the leader uses [playhero_as1]."},
    {"SYS_SUPPORT_00_info", u"its own skill", u"its own skill"},
    // Each hero's support skill (kHeroSupportSkills).
    {"SKILL_SUPPORT_ch001", u"Rally", u"Rally"},
    {"SKILL_SUPPORT_ch002", u"Shield wall", u"Shield wall"},
    {"SKILL_SUPPORT_ch024", u"Arc flash", u"Arc flash"},
    {"SYS_COMMON_word_leave_the_sector", u"Leave the sector", u"Leave the sector"},
    // The rush HUD's call to keep pressing.
    {"SYS_COMMON_rush_repeated_button", u"Press repeatedly!", u"Press repeatedly!"},
    // The questions of the title (New Game over a save, Exit), the main
    // menu (back to the title), the stage select (a cleared stage's start
    // point, back to the main menu), the common dialog's buttons and the
    // notice of the stage the first play opens.
    {"SYS_MENU_0-2-1_dialog_mes_4", u"Start a new game? The save data will be overwritten.",
     u"Start a new game? The save data will be overwritten."},
    {"SYS_MENU_0-4_dialog_exit", u"Quit the game?", u"Quit the game?"},
    {"SYS_MENU_0-5_dialog_mes_0", u"Return to the title?", u"Return to the title?"},
    {"SYS_MENU_1-3-1_dialog_mes_1", u"Where do you start?", u"Where do you start?"},
    {"SYS_COMMON_return_mainmenu_dialog", u"Return to the main menu?", u"Return to the main menu?"},
    // The pause menu's return button of a stage started from the stage
    // select and of one started from the main menu.
    {"SYS_MENU_2-2_button_8", u"To the stage select", u"To the stage select"},
    {"SYS_COMMON_return_mainmenu", u"To the main menu", u"To the main menu"},
    {"SYS_MENU_DIALOG_BUTTON_DECISION", u"OK", u"OK"},
    {"SYS_MENU_DIALOG_BUTTON_CANCEL", u"Cancel", u"Cancel"},
    {"SYS_MENU_DIALOG_BUTTON_YES", u"Yes", u"Yes"},
    {"SYS_MENU_DIALOG_BUTTON_NO", u"No", u"No"},
    // The names and descriptions of the dresses' charm skills (kCraftCharmSkill, kWardCharmSkill).
    {"CHARM_NAME_FLARE", u"Flare", u"Flare"},
    {"CHARM_INFO_FLARE", u"A burst of flame around the wearer.", u"A burst of flame around the wearer."},
    {"CHARM_NAME_WARD", u"Ward", u"Ward"},
    {"CHARM_INFO_WARD", u"A shield that takes one blow.", u"A shield that takes one blow."},
    // The save and load page's questions, messages and help lines.
    {"SYS_MENU_0-2-1_dialog_mes_1", u"Save into this slot?", u"Save into this slot?"},
    {"SYS_MENU_0-2-1_dialog_mes_2", u"Overwrite this save?", u"Overwrite this save?"},
    {"SYS_MENU_0-2-1_dialog_mes_3", u"Load this save?", u"Load this save?"},
    {"SYS_MENU_0-2-1_dialog_mes_5", u"This save was made in another language. Load it?", u"This save was made in another language. Load it?"},
    {"SYS_MENU_0-2-1_dialog_mes_6", u"Save the game?", u"Save the game?"},
    {"SYS_MENU_0-2-1_dialog_mes_7", u"Upload the save data?", u"Upload the save data?"},
    {"SYS_MENU_0-2-1_dialog_mes_8", u"Download the save data?", u"Download the save data?"},
    {"SYS_MENU_0-2-1_dialog_mes_9", u"The saved data online is newer. Upload anyway?", u"The saved data online is newer. Upload anyway?"},
    {"SYS_MENU_0-2-1_dialog_mes_10", u"The transfer was refused.", u"The transfer was refused."},
    {"SYS_MENU_0-2-1_dialog_mes_11", u"The upload failed.", u"The upload failed."},
    {"SYS_MENU_0-2-1_dialog_mes_12", u"The download failed.", u"The download failed."},
    {"SYS_MENU_0-2-1_dialog_mes_13", u"Saved.", u"Saved."},
    {"SYS_MENU_0-2-1_dialog_mes_14", u"The save failed.", u"The save failed."},
    {"SYS_MENU_0-2-1_dialog_mes_15", u"Saving...", u"Saving..."},
    {"SYS_MENU_0-2-1_INFO", u"Choose the data to load.", u"Choose the data to load."},
    {"SYS_MENU_0-2-1_INFO_2", u"Choose the slot to save into.", u"Choose the slot to save into."},
    {"SYS_UNLOCK_004", u"A new stage is open", u"A new stage is open"},
    {"SYS_UNLOCK_005", u"The gallery is open", u"The gallery is open"},
    {"SYS_UNLOCK_006", u"Network play is open", u"Network play is open"},
    {"SYS_UNLOCK_007", u"Another battle is open", u"Another battle is open"},
    // The saving indicator's and the loading screen's words, their dot, and the event
    // unlock's notice.
    {"SYS_MENU_0-9_preview_mes_1", u"Saving", u"Saving"},
    {"SYS_MENU_0-9_preview_mes_2", u"Now loading", u"Now loading"},
    {"SYS_COMMON_word_period_1", u".", u"."},
    {"SYS_UNLOCK_022", u"A new event is in the gallery", u"A new event is in the gallery"},
    // The robot boss's unit, the name its gauge on the boss HUD shows.
    {"area_harbor_b_robo", u"Harbor Colossus", u"Harbor Colossus"},
};
// A home-base talk (message 100012 with these keys in order): hero 1 greets
// the master with a face tag (its female form "_f" for a female player),
// then a narrator's line (character 501) that goes to the stage direction.
struct TalkText {
  const char* key;
  const char16_t* text;
  std::int16_t chara;
};
inline constexpr TalkText kTalkTexts[] = {
    {"BC_TALK_ch001_001", u"{face=1,2,0}Welcome back, master.", 1},
    {"BC_TALK_ch001_001_f", u"{face=1,2,0}Welcome back, my lady.", 1},
    {"BC_TALK_nr_001", u"The base is quiet tonight.", 501},
    // The meadow's home-base talks: their speakers stand at the base's spots.
    {"BC_ST201_CH001_01", u"The meadow lies ahead.", 1},
    {"BC_ST201_CH002_01", u"I will keep watch here.", 2},
    // The harbor's talk, by its base's fire.
    {"BC_ST202_CH001_01", u"The harbor is thick with soldiers.", 1},
    {"BC_SIDE_CH002_01", u"One more errand, master?", 2},
    // The room talks of the sample heroes (the my-room table's keys).
    {"MR_ch001_kzn_01", u"You came to see me in my room?", 1},
    {"MR_ch001_room_ver01", u"This room is quiet.", 1},
    {"MR_ch001_room_ver01_b", u"Sit by the window if you like.", 1},
    {"MR_ch001_room_ver02", u"Stay a while.", 1},
    {"MR_ch002_kzn_01", u"I keep my room tidy.", 2},
    {"MR_ch002_room_ver01", u"The window faces the meadow.", 2},
    {"MR_ch002_room_ver02", u"Tea, master?", 2},
    {"MR_ch024_kzn_01", u"Welcome to my room.", 24},
    {"MR_ch024_room_ver01", u"I read here at night.", 24},
    {"MR_ch024_room_ver02", u"Sit anywhere.", 24},
};
inline constexpr const char* kTalkLines[] = {"BC_TALK_ch001_001", "BC_TALK_nr_001"};
// The story stage select's texts: the locked title, the unlock caption,
// every story stage's title, number and unlock hint (their stage-select
// rows' keys; the hints follow the sample unlock rules) and the first two
// area names.
inline constexpr StartupText kStageSelectTexts[] = {
    {"SYS_COMMON_unknown_3", u"???", u"???"},
    {"SYS_MENU_1-3-1_preview_mes_3", u"To open", u"To open"},
    {"STAGE_NAME_st000", u"The outset", u"The outset"},
    {"STAGE_NAME_st001", u"The ridge", u"The ridge"},
    {"STAGE_INFO_st000", u"Prologue", u"Prologue"},
    {"STAGE_INFO_st001", u"Chapter 1", u"Chapter 1"},
    {"STAGE_NAME_st201", u"The meadow", u"The meadow"},
    {"STAGE_INFO_st201", u"Chapter 2", u"Chapter 2"},
    {"STAGE_NAME_st202", u"The harbor", u"The harbor"},
    {"STAGE_INFO_st202", u"Chapter 3", u"Chapter 3"},
    {"STAGE_HINT_st000", u"Open from the start", u"Open from the start"},
    {"STAGE_HINT_st001", u"Clear the outset", u"Clear the outset"},
    {"STAGE_HINT_st201", u"Clear the outset", u"Clear the outset"},
    {"STAGE_HINT_st202", u"Clear the meadow on Hard", u"Clear the meadow on Hard"},
    {"SYS_COMMON_map_name_1", u"First field", u"First field"},
    {"SYS_COMMON_map_name_2", u"Second field", u"Second field"},
    // The extra battle is fought on the harbor's ground, whose name its
    // result shows.
    {"STAGE_NAME_ex101", u"The harbor", u"The harbor"},
    {"STAGE_HINT_ex101", u"Clear the ridge", u"Clear the ridge"},
};
// The charm-skill and install-skill pages' tab titles.
inline constexpr StartupText kGallerySkillTexts[] = {
    {"SYS_MENU_8-6_list_title_1", u"All dresses", u"All dresses"},
    {"SYS_MENU_8-6_list_title_2", u"EX", u"EX"},
    {"SYS_MENU_8-6_list_title_3", u"A", u"A"},
    {"SYS_MENU_8-6_list_title_4", u"B", u"B"},
    {"SYS_MENU_8-6_list_title_5", u"C", u"C"},
    {"SYS_MENU_8-6_list_title_6", u"D", u"D"},
    {"SYS_MENU_8-7_list_title_1", u"All skills", u"All skills"},
    {"SYS_MENU_8-7_list_title_2", u"Support", u"Support"},
    {"SYS_MENU_8-7_list_title_3", u"Attack", u"Attack"},
    {"SYS_MENU_8-7_list_title_4", u"Defence", u"Defence"},
    {"SYS_MENU_8-7_list_title_6", u"Double", u"Double"},
};
// The texts of the tree's first install skill and its charm skill, and the
// words the install skills' levels show.
inline constexpr StartupText kCampItemTexts[] = {
    {"INSTALL_NAME_SWIFT", u"Swift", u"Swift"},
    {"INSTALL_INFO_SWIFT", u"Moves faster.", u"Moves faster."},
    {"CHARM_NAME_GUARD", u"Guard", u"Guard"},
    // A level's or a plus variant's "+", and the level not yet known.
    {"SYS_COMMON_word_plus", u"+", u"+"},
    {"SYS_COMMON_unknown_1_half", u"?", u"?"},
    {"CHARM_INFO_GUARD", u"Guards against the next blow.", u"Guards against the next blow."},
};
// The NG word list's words and the tag conversion table's rows.
inline constexpr const char* kNgWords[] = {"badword", "\xEF\xBD\x97\xEF\xBD\x8F\xEF\xBD\x92\xEF\xBD\x84"};
inline constexpr const char* kTagConversions[][2] = {{"<BR>", "<br>"}};
// The one additional-content package: its folder under "resource/common/
// dlc/", its number (its value in the content list) and the text it brings.
inline constexpr const char* kPackageFolder = "pack01";
inline constexpr std::int32_t kPackageNumber = 1;
inline constexpr StartupText kPackageText = {"DLC_PACK01_TITLE", u"Sample pack", u"Sample pack"};
inline constexpr const char* kTitleBackdrop = "ui_startup_title_bg_00_00";
inline constexpr const char* kTitleLogo = "ui_startup_title_logo_00_00";
inline constexpr std::int32_t kTitleLoopPictures = 3;
inline constexpr std::int32_t kGalleryItems = 3;
inline constexpr std::int32_t kTutorials = 11;
// The stage select's two-page tutorial (pictures "tutorial_069_01.dds" and
// "_02", served as DDS for their ".gxt" requests), the home base's
// one-page tutorial and the briefing's one-page tutorials of the team
// (asked for when its cursor reaches the team) and of the difficulty
// (asked for as its dialog opens), and the online menu's three
// first-visit tutorials (asked for as its top page opens, listed among the
// online ones), and the side missions' two (the side missions, then the
// bond their rewards raise, asked for as the briefing's side-mission page
// opens), with their texts.
inline constexpr std::int32_t kStageSelectTutorial = 69;
inline constexpr std::int32_t kBasecampTutorial = 51;
inline constexpr std::int32_t kTeamTutorial = 65;
inline constexpr std::int32_t kDifficultyTutorial = 67;
inline constexpr std::int32_t kOnlineTutorials[] = {101, 102, 103};
inline constexpr std::int32_t kSideMissionTutorials[] = {66, 55};
inline constexpr const char* kTutorialPictures[] = {"tutorial_069_01", "tutorial_069_02", "tutorial_051_01",
                                                    "tutorial_065_01", "tutorial_067_01", "tutorial_101_01",
                                                    "tutorial_102_01", "tutorial_103_01", "tutorial_066_01",
                                                    "tutorial_055_01"};
// The scene each picture shows (makeUiTutorialPictureDds's topics): the
// side missions a list, the bond two heroes talking.
inline constexpr std::int32_t kTutorialPictureTopics[] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 2};
inline constexpr StartupText kTutorialTexts[] = {
    {"SYS_tutorial_069_title", u"Stage select", u"Stage select"},
    {"SYS_tutorial_069_body_01", u"Choose a stage", u"Choose a stage"},
    {"SYS_tutorial_069_body_02", u"Read its hints", u"Read its hints"},
    {"SYS_tutorial_051_title", u"Home base", u"Home base"},
    {"SYS_tutorial_051_body_01", u"Talk to the heroes", u"Talk to the heroes"},
    {"SYS_tutorial_065_title", u"Team", u"Team"},
    {"SYS_tutorial_065_body_01", u"Choose the heroes who go out with you", u"Choose the heroes who go out with you"},
    {"SYS_tutorial_067_title", u"Difficulty", u"Difficulty"},
    {"SYS_tutorial_067_body_01", u"The harder the stage, the more it gives", u"The harder the stage, the more it gives"},
    {"SYS_tutorial_101_title", u"Online play", u"Online play"},
    {"SYS_tutorial_101_body_01", u"Fight beside and against other players", u"Fight beside and against other players"},
    {"SYS_tutorial_102_title", u"Rooms", u"Rooms"},
    {"SYS_tutorial_102_body_01", u"Make a room with your own rules, or join one", u"Make a room with your own rules, or join one"},
    {"SYS_tutorial_103_title", u"Hero set-up", u"Hero set-up"},
    {"SYS_tutorial_103_body_01", u"Choose the hero and the skills you take online", u"Choose the hero and the skills you take online"},
    {"SYS_tutorial_066_title", u"Side missions", u"Side missions"},
    {"SYS_tutorial_066_body_01", u"Take up to five heroes' missions into the stage", u"Take up to five heroes' missions into the stage"},
    {"SYS_tutorial_055_title", u"Bond", u"Bond"},
    {"SYS_tutorial_055_body_01", u"A mission done raises your bond with its hero", u"A mission done raises your bond with its hero"},
    {"SYS_MENU_3-6_KEYHELP_1", u"<emoticon/KEY_LEFT> Page  <emoticon/CROSS> Close", u" Page   Close"},
    {"SYS_MENU_3-6_KEYHELP_2", u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Page  <emoticon/CROSS> Close",
     u" Page   Close"},
    {"SYS_MENU_3-6_KEYHELP_3", u"<emoticon/CROSS> Close", u" Close"},
    {"SYS_MENU_3-6_KEYHELP_4", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/KEY_LEFT> Page  "
     u"<emoticon/CROSS> Back",
     u" Select   Page   Back"},
    {"SYS_MENU_3-6_KEYHELP_5", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  "
     u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Page  <emoticon/CROSS> Back",
     u" Select   Page   Back"},
    {"SYS_MENU_3-6_KEYHELP_6", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CROSS> Back",
     u" Select   Back"},
    {"SYS_delimiter_003", u"/", u"/"},
};
// The gender selection board's header and instruction.
inline constexpr StartupText kGenderSelectTexts[] = {
    {"SYS_MENU_1-2-1_HEADER", u"Master", u"Master"},
    {"SYS_MENU_1-2-1_dialog_text", u"Choose the master", u"Choose the master"},
};
// The options: the top page's header, key help, buttons and their help
// texts; the game and camera pages' headers, titles, help texts and
// choices, and the game page's question about item 8; the controller,
// sound, profile and display pages' headers and some titles, the display
// page's size format and its restart notice; the notices page's header,
// line and key help.
inline constexpr StartupText kOptionTexts[] = {
    {"SYS_MENU_9-1_HEADER", u"Options", u"Options"},
    {"SYS_MENU_9-1_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CIRCLE> Decide  "
     u"<emoticon/CROSS> Back",
     u" Select   Decide   Back"},
    {"SYS_MENU_9-1_button_1", u"Game", u"Game"},
    {"SYS_MENU_9-1_button_2", u"Camera", u"Camera"},
    {"SYS_MENU_9-1_button_3", u"Controller", u"Controller"},
    {"SYS_MENU_9-1_button_4", u"Sound", u"Sound"},
    {"SYS_MENU_9-1_button_5", u"Display", u"Display"},
    {"SYS_MENU_9-1_button_6", u"Profile", u"Profile"},
    {"SYS_MENU_9-1_button_7", u"Notices", u"Notices"},
    {"SYS_MENU_9-1_button_8", u"Save", u"Save"},
    {"SYS_MENU_9-1_button_9", u"Load", u"Load"},
    {"SYS_MENU_9-1_INFO_1", u"Settings of play", u"Settings of play"},
    {"SYS_MENU_9-1_INFO_2", u"Settings of the camera", u"Settings of the camera"},
    {"SYS_MENU_9-1_INFO_5_win", u"Settings of the window", u"Settings of the window"},
    {"SYS_MENU_9-1_dialog_mes", u"Discard the changes?", u"Discard the changes?"},
    {"SYS_MENU_9-2_HEADER", u"Game", u"Game"},
    {"SYS_MENU_9-2_dialog_mes_1", u"Turn this off?", u"Turn this off?"},
    {"SYS_MENU_9-2_dialog_mes_2", u"The setting was changed.", u"The setting was changed."},
    {"SYS_MENU_9-6_HEADER", u"Camera", u"Camera"},
    {"SYS_MENU_9-6_preview_title_1", u"Invert horizontally", u"Invert horizontally"},
    {"SYS_MENU_9-6_preview_title_2", u"Invert vertically", u"Invert vertically"},
    {"SYS_MENU_9-6_preview_title_3", u"Horizontal speed", u"Horizontal speed"},
    {"SYS_MENU_9-6_preview_title_4", u"Vertical speed", u"Vertical speed"},
    {"SYS_MENU_9-6_preview_title_5", u"Distance", u"Distance"},
    {"SYS_MENU_9-6_preview_title_6", u"Follow", u"Follow"},
    {"SYS_MENU_9-6_preview_mes_1_1", u"Normal", u"Normal"},
    {"SYS_MENU_9-6_preview_mes_1_2", u"Inverted", u"Inverted"},
    {"SYS_MENU_9-6_INFO_3", u"How fast the camera turns sideways", u"How fast the camera turns sideways"},
    {"SYS_MENU_9-3_HEADER", u"Controller", u"Controller"},
    {"SYS_MENU_9-3_INFO_1", u"Settings of the pad and keys", u"Settings of the pad and keys"},
    {"SYS_MENU_9-4_HEADER", u"Sound", u"Sound"},
    {"SYS_MENU_9-4_preview_title_1", u"Master", u"Master"},
    {"SYS_MENU_9-4_preview_title_3", u"Effects", u"Effects"},
    {"SYS_MENU_9-5_HEADER", u"Profile", u"Profile"},
    {"SYS_MENU_9-5_preview_title_1", u"Name", u"Name"},
    {"SYS_MENU_9-5_preview_title_2", u"Gender", u"Gender"},
    {"SYS_MENU_9-9_HEADER", u"Display", u"Display"},
    {"SYS_MENU_9-9_preview_title_3", u"Resolution", u"Resolution"},
    {"SYS_MENU_9-9_preview_mes_3", u"[width_param] x [height_param]", u"[width_param] x [height_param]"},
    {"SYS_MENU_9-9_dialog_mes_1", u"Takes effect at the next start.", u"Takes effect at the next start."},
    {"SYS_MENU_9-7_HEADER", u"Settings", u"Settings"},
    {"SYS_MENU_9-8_HEADER", u"Notices", u"Notices"},
    {"SYS_MENU_9-8_INFO", u"The notices and licences of the game.", u"The notices and licences of the game."},
    {"SYS_MENU_9-8_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Scroll  <emoticon/CROSS> Back", u" Scroll   Back"},
};
// The master's name entry board: header, information, captions, key help,
// the two default names and the name page's two dialogs.
inline constexpr StartupText kNameInputTexts[] = {
    {"SYS_MENU_1-2_HEADER", u"Master's name", u"Master's name"},
    {"SYS_MENU_1-2_INFO", u"Enter the master's name", u"Enter the master's name"},
    {"SYS_MENU_1-2_dialog_text_1", u"Choose a field", u"Choose a field"},
    {"SYS_MENU_1-2_dialog_text_2", u"Enter the first name", u"Enter the first name"},
    {"SYS_MENU_1-2_dialog_text_3", u"Enter the last name", u"Enter the last name"},
    {"SYS_MENU_1-2_KEYHELP_1", u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Field  <emoticon/CIRCLE> Type",
     u" Field   Type"},
    {"SYS_MENU_1-2_KEYHELP_2", u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Field  <emoticon/CIRCLE> Type  "
     u"<emoticon/START> Confirm",
     u" Field   Type   Confirm"},
    {"SYS_MENU_1-2_KEYHELP_3", u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Field  <emoticon/CIRCLE> Type  "
     u"<emoticon/CROSS> Back",
     u" Field   Type   Back"},
    {"SYS_MENU_1-2-1_KEYHELP", u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Select  <emoticon/CIRCLE> Decide  "
     u"<emoticon/CROSS> Back",
     u" Select   Decide   Back"},
    {"SYS_MENU_1-2_KEYHELP_4", u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Field  <emoticon/CIRCLE> Type  "
     u"<emoticon/START> Confirm  <emoticon/CROSS> Back",
     u" Field   Type   Confirm   Back"},
    {"SYS_MENU_1-2_KEYHELP_INPUT", u"<emoticon/CIRCLE> Done  <emoticon/CROSS> Cancel", u" Done   Cancel"},
    {"SYS_PN_master_name_0001", u"Kai", u"Kai"},
    {"SYS_PN_master_name_0002", u"Orin", u"Orin"},
    // The name page's question and its notice for a name with an NG word.
    {"SYS_MENU_1-2_dialog_text_4", u"Call the master [name_family] [name_given]?",
     u"Call the master [name_family] [name_given]?"},
    {"SYS_MENU_1-2_dialog_text_5", u"That name cannot be used.", u"That name cannot be used."},
};
// The cut scenes' texts: the skip prompt's, the caption of the sample
// scene's character 4 (its name split by a middle dot) and the subtitle of
// the scene's voice line (hero 1's greeting). The heroes' short names, the
// message windows' name plates, are the screen texts' (one entry a key: of
// two, which one a look-up finds would follow the table's order).
inline constexpr StartupText kCutSceneTexts[] = {
    {"SYS_MENU_event_effects_00", u"Skip", u"Skip"},
    {"SYS_PN_class_name_char_s_0004", u"Lancer", u"Lancer"},
    {"SYS_PN_nick_name_0004", u"The swift spear", u"The swift spear"},
    {"SYS_PN_char_name_encount_0004", u"Ada\u30FBRune", u"Ada\u30FBRune"},
    {"SYS_PN_char_name_encount_sub_0004", u"of the ridge", u"of the ridge"},
    {"SYS_NPSUBTITLE_ch_001_greet", u"Hold the bridge!", u"Hold the bridge!"},
};
// The texts the main menu's and the battle pause's buttons, the pause's
// summary, the common hero detail, the result screen's rows, the stage
// select's day captions, the stage clear's log line and the battle's combo
// counter (its unit beside the count) ask for.
inline constexpr StartupText kScreenTexts[] = {
    {"SYS_MENU_0-5_button_1", u"Story", u"Story"},
    {"SYS_MENU_0-5_button_2", u"Another battle", u"Another battle"},
    {"SYS_MENU_0-5_button_3", u"Network", u"Network"},
    {"SYS_MENU_0-5_button_4", u"Gallery", u"Gallery"},
    {"SYS_MENU_0-5_button_5", u"Options", u"Options"},
    {"SYS_MENU_0-5_INFO_1", u"Play the story.", u"Play the story."},
    {"SYS_MENU_0-5_INFO_2", u"Fight the battles you have opened.", u"Fight the battles you have opened."},
    {"SYS_MENU_0-5_INFO_3", u"Play with others over the network.", u"Play with others over the network."},
    {"SYS_MENU_0-5_INFO_4", u"See what you have collected.", u"See what you have collected."},
    {"SYS_MENU_0-5_INFO_5", u"Change the game's settings.", u"Change the game's settings."},
    {"SYS_MENU_3-1_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CIRCLE> Decide  "
     u"<emoticon/CROSS> Back",
     u" Select   Decide   Back"},
    // The events' message log: the rows scroll and page, decide plays a
    // row's voice again, the log key (the menu square) closes it.
    {"SYS_MENU_3-2_INFO", u"The lines said so far.", u"The lines said so far."},
    {"SYS_MENU_3-2_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Scroll  "
     u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Page  <emoticon/CIRCLE> Voice  <emoticon/SQUARE> Close",
     u" Scroll   Page   Voice   Close"},
    {"SYS_MENU_3-3_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  "
     u"<emoticon/KEY_LEFT><emoticon/KEY_RIGHT> Page  <emoticon/CIRCLE> Decide  <emoticon/CROSS> Back",
     u" Select   Page   Decide   Back"},
    {"SYS_MENU_3-3-1_KEYHELP", u"<emoticon/CROSS> Back", u" Back"},
    {"SYS_MENU_3-3-2_KEYHELP", u"<emoticon/CROSS> Back", u" Back"},
    {"SYS_MENU_3-3-3_KEYHELP", u"<emoticon/CROSS> Back", u" Back"},
    {"SYS_MENU_3-4_KEYHELP", u"<emoticon/CROSS> Back", u" Back"},
    {"SYS_MENU_3-5_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CROSS> Back", u" Select   Back"},
    {"SYS_MENU_0-2-1_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CIRCLE> Decide  "
     u"<emoticon/CROSS> Back",
     u" Select   Decide   Back"},
    {"SYS_MENU_2-2_KEYHELP", u"<emoticon/KEY_UP><emoticon/KEY_DOWN> Select  <emoticon/CIRCLE> Decide  "
     u"<emoticon/CROSS> Back",
     u" Select   Decide   Back"},
    {"SYS_MENU_event_KEYHELP", u"<emoticon/CIRCLE> Next / Decide  <emoticon/KEY_UP><emoticon/KEY_DOWN> Choose",
     u" Next / Decide   Choose"},
    {"SYS_MENU_event_KEYHELP_AUTO", u"<emoticon/CIRCLE> Next / Decide  <emoticon/KEY_UP><emoticon/KEY_DOWN> Choose",
     u" Next / Decide   Choose"},
    {"SYS_MENU_3-1_button_1", u"Battle details", u"Battle details"},
    {"SYS_MENU_3-1_button_2", u"Player", u"Player"},
    {"SYS_MENU_3-1_button_3", u"Side missions", u"Side missions"},
    {"SYS_MENU_3-1_button_4", u"Tutorials", u"Tutorials"},
    {"SYS_MENU_3-1_button_5", u"Options", u"Options"},
    {"SYS_MENU_3-1_button_7", u"Give up", u"Give up"},
    {"SYS_MENU_3-1_INFO_1", u"The sectors and the enemies of this battle.", u"The sectors and the enemies of this battle."},
    {"SYS_MENU_3-1_INFO_2", u"Your hero's levels and skills.", u"Your hero's levels and skills."},
    {"SYS_MENU_3-1_INFO_3", u"The side missions you took.", u"The side missions you took."},
    {"SYS_MENU_3-1_INFO_4", u"Read the tutorials again.", u"Read the tutorials again."},
    {"SYS_MENU_3-1_INFO_5", u"Change the game's settings.", u"Change the game's settings."},
    {"SYS_MENU_3-1_INFO_7", u"Leave the battle.", u"Leave the battle."},
    {"SYS_MENU_3-1_timer", u"Time", u"Time"},
    {"SYS_MENU_3-1_limit_timer", u"Time limit", u"Time limit"},
    {"SYS_COMMON_index_mission", u"Mission", u"Mission"},
    {"SYS_COMMON_index_mission_status", u"Status", u"Status"},
    {"SYS_COMMON_index_lv", u"Lv", u"Lv"},
    {"SYS_COMMON_index_rec_lv", u"Rec. Lv", u"Rec. Lv"},
    {"SYS_MENU_3-1_stage_rec_lv_left", u"(Rec. Lv", u"(Rec. Lv"},
    {"SYS_MENU_3-1_stage_rec_lv_right", u")", u")"},
    // The headings the mission's HUD commands put before their texts: an
    // updated summary, the stage's win and defeat conditions.
    {"SYS_MES_info_msn_updata", u"Mission updated", u"Mission updated"},
    {"SYS_MES_stageclear_condition_000", u"To win", u"To win"},
    {"SYS_MES_gameover_condition_000", u"Defeat if", u"Defeat if"},
    // The situation the meadow's late turn gives the ally (hero 2) as its
    // cannon shells the near area.
    {"SYS_MES_info_cannon_shelling_ch002", u"Your ally shells the meadow", u"Your ally shells the meadow"},
    {kMeadowSummary, u"Take the far meadow", u"Take the far meadow"},
    {kMeadowTexts[0], u"Soldiers close on the meadow", u"Soldiers close on the meadow"},
    {kMeadowTexts[1], u"The near meadow has fallen", u"The near meadow has fallen"},
    {kMeadowTexts[2], u"The far meadow is ours", u"The far meadow is ours"},
    {kMeadowTexts[3], u"Your ally is in danger", u"Your ally is in danger"},
    {kMeadowTexts[4], u"Hold on, I am coming!", u"Hold on, I am coming!", kHeroes[1].chara},
    {kMeadowTexts[5], u"Fresh soldiers pour in: end it quickly", u"Fresh soldiers pour in: end it quickly"},
    {kStagePurposeText, u"Defeat every soldier", u"Defeat every soldier"},
    {kStageDefeatText, u"Your hero falls", u"Your hero falls"},
    {kHarborSummary, u"Hold the harbor until the time runs out", u"Hold the harbor until the time runs out"},
    {kHarborTexts[0], u"Soldiers storm the far quay", u"Soldiers storm the far quay"},
    {kHarborTexts[1], u"The near quay holds", u"The near quay holds"},
    {kHarborTexts[2], u"Keep them off the quay!", u"Keep them off the quay!", kHeroes[1].chara},
    {"SYS_COMMON_index_k_lv", u"Bond", u"Bond"},
    {"SYS_COMMON_index_defeatinfo", u"Defeat condition", u"Defeat condition"},
    {"SYS_COMMON_index_wininfo", u"Victory condition", u"Victory condition"},
    {"SYS_COMMON_index_none_trigger", u"None", u"None"},
    {"SYS_MES_info_stg_clear", u"Stage clear", u"Stage clear"},
    // The command spells' question when the player declines to revive a
    // downed hero.
    {"SYS_MENU_3-8_dialog_mes_1", u"Give up the revival and end the battle?",
     u"Give up the revival and end the battle?"},
    {"SYS_MES_combo_info_count", u"Hits", u"Hits"},
    // The battle's earnings panel: defeats, QP and the hero's level.
    {"SYS_MES_profit_info_ko", u"KO", u"KO"},
    {"SYS_MES_profit_info_qp", u"QP", u"QP"},
    {"SYS_MES_profit_info_level", u"Lv", u"Lv"},
    // The network monitor's notice when an online battle lost its room.
    {"SYS_COMMON_net_mon_disconnect", u"The connection to the other players was lost.",
     u"The connection to the other players was lost."},
    // The online stage introduction: the rule stage's name (keyed by its
    // set's name) and the first rule with its tips.
    {"arena_ring", u"Arena ring", u"Arena ring"},
    {"SYS_MENU_6-6-1_preview_mes_4_1", u"Capture the points", u"Capture the points"},
    {"SYS_MENU_7-2_preview_title_3", u"Hold more points than the other side", u"Hold more points than the other side"},
    {"SYS_COMMON_index_target", u"Target", u"Target"},
    {"SYS_COMMON_index_support_member", u"Support", u"Support"},
    {"SYS_COMMON_index_sortie_cnt", u"Sorties", u"Sorties"},
    {"SYS_COMMON_index_atk", u"ATK", u"ATK"},
    {"SYS_COMMON_index_def", u"DEF", u"DEF"},
    {"SYS_COMMON_index_exp", u"EXP", u"EXP"},
    {"SYS_MES_summry_count_remain", u"Remaining", u"Remaining"},
    {"SYS_MES_summry_count_current", u"Defeated", u"Defeated"},
    {"SYS_COMMON_word_slash", u"/", u"/"},
    {"SYS_COMMON_word_colon_half", u":", u":"},
    {"SYS_COMMON_word_pct", u"%", u"%"},
    {"SYS_MENU_3-9_list_title_1", u"Defeats", u"Defeats"},
    {"SYS_MENU_3-9_list_title_2", u"Max combo", u"Max combo"},
    // The result's rows by title number: the four rank rows, the clear
    // row's overall rank and time, the level, QP and crafting-item rows
    // and the install skills picked up.
    {"SYS_MENU_3-9_list_title_3", u"Sectors", u"Sectors"},
    {"SYS_MENU_3-9_list_title_4", u"Damage taken", u"Damage taken"},
    {"SYS_MENU_3-9_list_title_5", u"Overall rank", u"Overall rank"},
    {"SYS_MENU_3-9_list_title_6", u"Time", u"Time"},
    {"SYS_MENU_3-9_list_title_7", u"Level", u"Level"},
    {"SYS_MENU_3-9_list_title_8", u"QP", u"QP"},
    {"SYS_MENU_3-9_list_title_9", u"Materials", u"Materials"},
    {"SYS_MENU_3-9_list_title_10", u"Install skills", u"Install skills"},
    // The result's side-mission judgement: its caption and each order's
    // mark.
    {"SYS_MENU_3-9_sidemsn_title", u"Side missions", u"Side missions"},
    {"SYS_MENU_3-9_sidemsn_complete", u"Complete", u"Complete"},
    {"SYS_MENU_3-9_sidemsn_failure", u"Failed", u"Failed"},
    {"SYS_MENU_9-2_preview_mes_1_1", u"Easy", u"Easy"},
    {"SYS_MENU_9-2_preview_mes_1_2", u"Normal", u"Normal"},
    {"SYS_MENU_9-2_preview_mes_1_3", u"Hard", u"Hard"},
    {"SYS_MENU_9-2_preview_mes_1_4", u"Expert", u"Expert"},
    {"SYS_COMMON_index_boss", u"Boss", u"Boss"},
    {"SYS_COMMON_index_master", u"Master", u"Master"},
    {"SYS_COMMON_day_text", u"Day", u"Day"},
    {"SYS_COMMON_day_num_0", u"0", u"0"},
    {"SYS_COMMON_day_num_1", u"1", u"1"},
    {"SYS_COMMON_day_num_2", u"2", u"2"},
    {"SYS_COMMON_day_num_3", u"3", u"3"},
    {"SYS_COMMON_day_num_4", u"4", u"4"},
    {"SYS_COMMON_day_num_5", u"5", u"5"},
    {"SYS_COMMON_day_num_6", u"6", u"6"},
    {"SYS_COMMON_day_num_7", u"7", u"7"},
    {"SYS_COMMON_day_num_8", u"8", u"8"},
    // The room pages' bond rewards.
    {"SYS_MENU_2-1_dialog_1", u"At bond level [kizuna_lv] [char_name] gives install skills.",
     u"At bond level [kizuna_lv] [char_name] gives install skills."},
    {"SYS_MENU_2-1_dialog_2", u"At bond level [kizuna_lv] [char_name] can wear [item_name].",
     u"At bond level [kizuna_lv] [char_name] can wear [item_name]."},
    {"SYS_MENU_2-1_dialog_3", u"At bond level [kizuna_lv] [char_name] opens the recipe of [item_name].",
     u"At bond level [kizuna_lv] [char_name] opens the recipe of [item_name]."},
    {"SYS_MENU_2-1_dialog_4", u"[char_name] opens the recipes of [item_name] and, at bond level [kizuna_lv], [item_name_2].",
     u"[char_name] opens the recipes of [item_name] and, at bond level [kizuna_lv], [item_name_2]."},
};
inline constexpr std::int32_t kSideMissions = 3;
inline constexpr std::int32_t kUserTitles = 3;
// The event list's entry, two story texts and one of the other battles.
inline constexpr std::int32_t kStageTextEntries = 4;
inline constexpr std::int32_t kEffectGroups = 8;
// Plain effects the boot groups keep resident: the group and the effect
// (resource/common/eff/<name>.eff).
struct BootEffect {
  const char* group;
  const char* name;
};
inline constexpr BootEffect kBootEffects[] = {{"System", "ef_sys_flash"},
                                              {"AttackCommon", "ef_hit_spark"},
                                              {"StageCommon", "ef_stage_lights"},
                                              {"ActionCommon", "ef_weapon_gate"}};
// The gates the weapon kit's dome opens, one for each weapon it throws,
// and the one its beam sweeps out of (the fourth boot effect, in the
// packages of the dome's first gate and of the others, resident with the
// boot groups; the beam's row names the second as its launch effect): an
// emitter whose particles live on the graphics card, a pale blue swarm
// over a disc around the gate, four a frame for 10 frames, each living 20
// frames.
inline constexpr const char* kWeaponGateEffect = "ef_weapon_gate";
inline constexpr const char* kWeaponGatePackage = "xb_ch008_act_103_01";
// The harbor's lights (the third boot effect): light particles, each
// holding a point light (a light particle draws no sprite), and beside
// them glows of a white dot (resource/target/win/texture/<image>.dds) that
// show where the lights burn: of each, two every 5 frames from frame 10
// for 100 frames, each living 1,000 frames, scattered over a box around
// the place they are played at. The effect group of the harbor's first
// area plays them once a visit at its one spawn point (in the area's
// coordinates, ahead of the heroes' start, where its first camera looks),
// through a package of one node over it, resident with the boot groups
// (the last of kBootPackages), so that the stage's draw pass shows it.
inline constexpr const char* kStageLightsEffect = "ef_stage_lights";
inline constexpr const char* kStageLightsPackage = "xg_stage_lights";
inline constexpr const char* kStageLightImage = "ef_stage_light";
inline constexpr const char* kStageLightsGadget = "acs_stage_lights";
inline constexpr float kStageLightsPosition[3] = {10.0f, 1.2f, -9.0f};
// A lamp of the same area (a point-light gadget): a warm light over the
// crate that breathes through its first key for 4 s, then a cool one
// steady for 2 s, in a loop. Its name asks for two keys.
inline constexpr const char* kLampGadget = "POINT_LIGHT_2";
inline constexpr const char* kLampLabel = "lamp_a";
inline constexpr float kLampPosition[3] = {2.0f, 2.5f, -9.0f};
// A package the boot groups keep resident (resource/common/efp/<name>.efp):
// its group, its name and the plain effect of its one node.
struct BootPackage {
  const char* group;
  const char* name;
  const char* nodeEffect;
};
// The magic residue's orbs fly with four of them. The enemies' common
// effects (hit, appearance dust, event appearance, defeat bursts, the
// sniper's sight) come next.
// The soul sword's auras, core hits and armour breaks stay resident in its
// own group; its core flash is a common one.
inline constexpr BootPackage kBootPackages[] = {{"System", "ef_sys_warp", "ef_sys_flash"},
                                                {"Enemy", "xb_common_enm_001_00", "ef_sys_flash"},
                                                {"Enemy", "xb_common_enm_002_01", "ef_sys_flash"},
                                                {"Enemy", "xb_common_enm_003_00", "ef_sys_flash"},
                                                {"Enemy", "xb_ZA0100_act_005_00", "ef_sys_flash"},
                                                {"Enemy", "xb_zb000_act_000_05", "ef_sys_flash"},
                                                {"Enemy", "xb_zk0100_act_001_00", "ef_sys_flash"},
                                                {"EventCommon", "xe_common_evt_200_20", "ef_sys_flash"},
                                                {"ActionCommon", "xb_common_any_023_00", "ef_sys_flash"},
                                                {"ActionCommon", "xb_common_any_023_01", "ef_sys_flash"},
                                                {"ActionCommon", "xb_common_any_024_00", "ef_sys_flash"},
                                                {"ActionCommon", "xb_common_any_024_01", "ef_sys_flash"},
                                                {"ActionCommon", "xb_common_any_002_50", "ef_sys_flash"},
                                                {"ActionCommon", "xb_sv1600_act_000_01", kWeaponGateEffect},
                                                {"ActionCommon", kWeaponGatePackage, kWeaponGateEffect},
                                                {"SoulSword", "xb_mb0200_act_000_00", "ef_sys_flash"},
                                                {"SoulSword", "xb_mb0200_act_000_01", "ef_sys_flash"},
                                                {"SoulSword", "xb_mb0200_act_000_20", "ef_sys_flash"},
                                                {"SoulSword", "xb_mb0200_act_000_30", "ef_sys_flash"},
                                                {"SoulSword", "xb_mb0200_act_000_40", "ef_sys_flash"},
                                                {"SoulSword", "xb_mb0200_act_000_50", "ef_sys_flash"},
                                                {"SoulSword", "xb_mb0200_act_000_60", "ef_sys_flash"},
                                                {"SoulSword", "xb_mb0220_act_000_01", "ef_sys_flash"},
                                                {"SoulSword", "xb_mb0230_act_000_01", "ef_sys_flash"},
                                                {"StageCommon", "xg_stage_lights", "ef_stage_lights"}};
// The robot boss's own effects (part hits, breaks, arms, the down, its
// second form's auras, strike and barrage marks, the charge glow): packages
// of one node over the boot groups' "ef_sys_flash", in the effect table's
// table that both forms' minion rows name as their effect container, loaded
// while the boss sets up.
inline constexpr const char* kBossRoboEffectTable = "BOSS_ROBO";
inline constexpr const char* kBossRoboEffects[] = {
    "xb_ch701_act_000_00", "xb_ch701_act_000_01", "xb_ch701_act_010_00", "xb_ch701_act_020_00",
    "xb_ch701_act_020_01", "xb_ch701_act_040_00", "xb_ch701_act_040_01", "xb_ch701_act_050_00",
    "xb_ch701_act_050_01", "xb_ch701_act_060_00", "xb_ch701_act_060_01", "xb_ch701_act_090_00",
    "xb_ch701_act_107_03", "xb_ch701_act_108_03", "xb_ch701_act_110_01", "xb_ch701_act_205_00",
    kBossRoboHammerDust};
// camera/camera_parameter.bin: its shakes and its default field of view
// (common parameter 0, degrees).
inline constexpr const char* kCameraShakes[] = {"shake_small", "shake_land"};
inline constexpr float kCameraDefaultFov = 50.0f;
// Its "xscaTable": the camera animations of the default list
// (resource/common/camera/<name>.xsca).
inline constexpr const char* kCameraAnimations[] = {"xc_common_land_00"};

// The resource viewer's configuration (the program's viewer option opens
// it): the first hero's character, the camera, then a layout of its own
// (sections "in", "loop", "out"; the file picks "loop"). A character that a
// test drops on the window, and the character lights of the viewer's light
// switcher (under resource/common/shdata/, the second in a folder of its
// own).
inline constexpr const char* kViewerConfiguration = "resource/common/viewer/sample.viewer";
inline constexpr const char* kViewerCharacter = "resource/common/character/ch001_c00.chr";
inline constexpr const char* kViewerLayout = "resource/common/d2anime/viewer_sample_00.d2b";
inline constexpr const char* kViewerDropCharacter = "resource/common/character/ch002_c00.chr";
inline constexpr const char* kViewerLights[] = {"viewer_light_00.shlt", "viewer/viewer_light_01.shlt"};
// The debug stage the viewer stands on (read only when the viewer asks for
// it: no list names its set): its stage id, which is also its set's name,
// and its two areas around the origin, the sky (area 0, a box kDebugSkyHalf
// to each side, coloured from the horizon up, its floor a collision floor
// at kDebugSkyFloor, under the ground and past its edges) and the ground
// (area 1, a floor of kDebugTile tiles kDebugGroundHalf to each side at
// y 0, with its collision floor). The
// player's hero starts kDebugStartBehind behind the origin, out of the
// viewer's sight.
inline constexpr const char* kDebugStage = "PTDEBUG_DEBUGSTAGE";
inline constexpr const char* kDebugSkyArea = "debug_sky";
inline constexpr const char* kDebugGroundArea = "debug_ground";
inline constexpr float kDebugSkyHalf = 150.0f;
inline constexpr float kDebugSkyFloor = -1.0f;
inline constexpr float kDebugGroundHalf = 80.0f;
inline constexpr float kDebugTile = 2.0f;
inline constexpr float kDebugStartBehind = 14.0f;
// A second configuration that opens one view of each other kind: a model
// with its skeleton and three motions, a plain effect, an effect package
// following the model, a utility model, a map, a texture (256 x 128) and a
// camera animation (100 frames at 30 a second).
inline constexpr const char* kViewerViewsConfiguration = "resource/common/viewer/views.viewer";
inline constexpr const char* kViewerModel = "resource/target/win/model/viewer_sample_00.mdl";
inline constexpr const char* kViewerSkeleton = "viewer_sample_00.skl";  // resource/common/skeleton/
inline constexpr const char* kViewerModelJoints[] = {"Reference", "Hips", "Head"};
inline constexpr const char* kViewerMotions[] = {"viewer_sample_idle", "viewer_sample_walk", "viewer_sample_run"};
inline constexpr const char* kViewerEffect = "resource/common/eff/viewer_sample.eff";
inline constexpr const char* kViewerPackage = "resource/common/efp/viewer_sample.efp";
inline constexpr const char* kViewerUtilityModel = "resource/common/utilitymodel/viewer_sample.uchr";
inline constexpr const char* kViewerMap = "resource/common/map/viewer_sample.map";
inline constexpr const char* kViewerTexture = "resource/target/win/texture/viewer_sample.dds";
inline constexpr const char* kViewerCameraAnimation = "resource/common/camera/viewer_sample.xsca";

}  // namespace sample
}  // namespace ovn::test
