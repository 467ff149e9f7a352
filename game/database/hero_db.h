#pragma once
// HeroDB: the database of the playable characters (heroes, their shadow
// forms and the two masters): seven keyed table files of the record layout,
// all kept loaded for the database's life because the lookups answer with
// pointers into them.
//
// Characters are named "chNNN..." in their rows; parseCharaId turns a name
// into its number. "HeroParameter" and "HeroPathData" hold two rows per
// character (row 2k form 0, row 2k+1 form 1); "HeroComboList" one row per
// combo, listed per character and form when the parameter file is parsed.
//
// Threads: created, loaded and destroyed on the main thread; once
// updateLoading has returned false the lookups may run on any thread.

#include <atomic>
#include <cstdint>

#include "engine/core/id_index.h"
#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/database/db_record_table.h"
#include "game/database/hero_camera_follow.h"

namespace ovn {
class WeakHandle;
}

namespace vask {

// The three camera values of one mode of a character's camera row.
struct HeroCameraValues {
  float a = 0.0f;  // vertical target offset
  float b = 0.0f;  // camera distance
  float c = 0.0f;  // look fraction
};

// The values of a "HeroAdjustParameter" record (a special position) that
// placements read: the offset (x, y, z at byte 8), the angles in degrees
// (x, y, z at 20), both with w 0, and the four floats from 32 ("value1",
// "value2" and the two after them).
struct HeroSpecialPosition {
  ovn::math::Vector4 offset;
  ovn::math::Vector4 angles;
  float values[4] = {};
};

class HeroDB {
public:
  static constexpr const char* kParameterPath = "resource/common/database/hero/hero_parameter.bin";
  static constexpr const char* kCameraPath = "resource/common/database/hero/hero_camera.bin";
  static constexpr const char* kAdjustPath = "resource/common/database/hero/heroadjust.bin";
  static constexpr const char* kSupportPath = "resource/common/database/hero/hero_support.bin";
  static constexpr const char* kRushPath = "resource/common/database/hero/hero_rush.bin";
  static constexpr const char* kDiagramPath = "resource/common/database/hero/hero_diagram.bin";
  static constexpr const char* kUiSettingPath = "resource/common/database/hero/hero_ui_setting.bin";

  static constexpr std::uint32_t kParameterRecordSize = 256;
  static constexpr std::uint32_t kComboRecordSize = 376;
  static constexpr std::uint32_t kPathRecordSize = 760;

  // The tables whose headers the database keeps, in its order: the fourteen
  // of the parameter file, the camera and adjust tables, the six of the
  // support file. Null when absent.
  enum Table : std::uint32_t {
    kHeroCommonParameter,
    kRushParameter,
    kHeroComboTable,
    kSpecialParameter,
    kSpecialWork,
    kRampage,
    kInstallSkillBoost,
    kClassExParameter,
    kHeroParameter,
    kHeroComboList,
    kHeroPathData,
    kActiveSkill,
    kActiveSkillIconColor,
    kAlignmentTable,
    kHeroCameraParameter,
    kHeroAdjustParameter,
    kSupport,
    kTriggerSkill,
    kTriggerCombo,
    kSupportUp1Adjust,
    kSupportUp2Adjust,
    kSupportSideAdjust,
    kTableCount,
  };
  static const char* const kTableNames[kTableCount];

  // Allocates (tag "HeroDB", heap 0) and constructs a new instance, which
  // registers itself as the instance.
  static void createInstance();
  static HeroDB* getInstance();
  // Nothing without an instance.
  static void destroyInstance();

  virtual ~HeroDB();

  // One load step: true while loading, false from the last step on.
  bool updateLoading();
  bool isReady() const { return step_.load(std::memory_order_acquire) >= kStepReady; }

  // Characters: rows of "HeroParameter" / 2, at least 1 (0 before loading).
  std::int32_t getHeroCount() const { return heroCount_; }
  // The "HeroParameter" record of the character's form; row 0 for an
  // unknown character; null without rows.
  const std::uint8_t* findTextRecord(std::int32_t chara, std::int32_t form) const;
  // The column of a residue grade among the residue bases of a
  // "HeroParameter" record (its floats 39 to 46): the grade held to 0..7.
  static constexpr std::int32_t kResidueColumns = 8;
  std::int32_t residueColumn(std::int32_t grade) const {
    return grade < 0 ? 0 : (grade >= kResidueColumns ? kResidueColumns - 1 : grade);
  }
  // The "HeroPathData" record of the character's form; null when unknown.
  const std::uint8_t* findModelRecord(std::int32_t chara, std::int32_t form) const;
  // The character's pair index k, or -1.
  std::int32_t findCharaIndex(std::int32_t chara) const;
  // The character number of row 2k's name (no length test), or -1.
  std::int32_t heroIdAt(std::int32_t k) const;
  std::int32_t getComboCount(std::int32_t chara, std::int32_t form) const;
  // The "HeroComboList" record of the character's index-th combo of the
  // form; null outside the list.
  const std::uint8_t* getComboRow(std::int32_t chara, std::int32_t index, std::int32_t form) const;
  // Class index: the i8 at 192 of the character's form-0 record; -1 for a
  // character without a row (or a row without its record).
  std::int32_t textRecordInt(std::int32_t chara) const;

  // Header of a kept table, or null.
  const std::uint8_t* table(Table which) const { return which < kTableCount ? tables_[which] : nullptr; }
  // The three character tables, checked.
  const DbRecordTable& parameterTable() const { return parameter_; }
  const DbRecordTable& pathTable() const { return path_; }
  const DbRecordTable& comboTable() const { return combo_; }

  // --- Parameter, camera, adjust, diagram, menu-order and rush tables ---
  // Every lookup answers its default when its table is absent, and also for
  // a row, class or column index outside its table (indices come from data
  // files and from callers alike).

  // One item of the diagram list per "diagram" row: the row's character
  // (-1 for a name that is null or short), its row and its record.
  struct DiagramItem {
    std::int32_t chara;
    std::int32_t row;
    const std::uint8_t* record;
  };
  // One item of the menu order: a character and its menu position.
  struct MenuOrderItem {
    std::int32_t chara;
    std::int32_t position;
  };

  // Row of "HeroCommonParameter"; 0 for a row outside the table.
  float heroTableInt(std::int32_t row) const;
  float getCommon14() const { return heroTableInt(14); }
  float getCommonNeg15() const;
  float getCommonNeg16() const;
  float getCommon17() const { return heroTableInt(17); }
  float getCommon27() const { return heroTableInt(27); }
  float getCommon45() const { return heroTableInt(45); }
  // The first "HeroComboTable" row whose threshold is negative or not below
  // count; 0 without such a row.
  std::int32_t getComboStage(std::int32_t count) const;
  // That row's multiplier for rows 1 to 7, else 1.0; with no stopping row
  // 0 for a table of 1 to 7 rows, 1.0 otherwise.
  float getComboRate(std::int32_t count) const;
  // "RushParameter" row min(level, rows - 1) (a negative level reads row 0);
  // null without rows.
  const std::uint8_t* getRushParameter(std::int32_t level) const;
  // f32 at 8 with alternative, else at 0 with flag, at 4 without; 1.0 outside.
  float getSpecialParameter(std::int32_t row, std::int32_t flag, std::int32_t alternative) const;
  // "SpecialWork" row clamp(level + 1, 1, 4) as a whole number; 0 outside.
  std::int32_t getSpecialWorkCount(std::int32_t level) const;
  // "SpecialWork" row 1 with flag, row 0 without; 0 outside.
  float getSpecialWorkValue(std::int32_t flag) const;
  // f32 column (0 to 2) of "rampage" row min(level, 3); 1.0 for level <= 0
  // and outside.
  float getRampageValue(std::int32_t level, std::int32_t column) const;
  // i32 at 8 of "rampage" row clamp(level, 0, 3); 0 outside.
  std::int32_t getRampageInt(std::int32_t level) const;
  // "InstallSkillBoost" row clamp(index, 0, 7); 1.0 outside.
  float rateAt(std::int32_t index) const;
  // Trait id k (0 to 7) of the hero, the id of its k-th own skill: the k-th
  // entry of the first profile list (i16 at 202 of its form-0
  // "HeroParameter" row; the second list, at 218, holds the skills'
  // parameter text numbers); 0 (no skill) for another k or a character
  // without a row.
  std::int32_t getTrait(std::int32_t heroId, std::int32_t k) const;
  // The "ClassExParameter" record of a class index; null outside the table.
  const std::uint8_t* getClassExRecord(std::int32_t classIndex) const;
  // Its class skill key (u16 at 8); 0 outside the table.
  std::uint16_t getClassSkillKey(std::int32_t classIndex) const;
  // The "HeroCameraParameter" row of the character (a shadow hero reads its
  // base hero's); row 0 when none matches; null when absent.
  const std::uint8_t* findCameraRecord(std::int32_t chara) const;
  // Fills out with the values of mode 0 to 2; false for a null output, a
  // mode outside 0 to 2, or an absent table.
  bool getCameraValues(std::int32_t chara, std::int32_t mode, HeroCameraValues* out) const;
  // Hands the character's camera values to the camera-follow object behind
  // camera (a HeroCameraFollow): mode 2 online, else 1 with alternative,
  // else 0. Nothing when the object is gone or the table absent.
  void applyCamera(std::int32_t chara, const ovn::WeakHandle& camera, bool alternative) const;
  // The "HeroAdjustParameter" record whose name has nameId; null for id 0 or
  // no match.
  const std::uint8_t* findSpecialPosition(std::uint32_t nameId) const;
  // Text index (1 to 6: "name1" to "name6", at bytes 48 to 88) of that
  // record; null for another index, no such record, a null text, or a
  // table whose descriptors do not make those fields texts.
  const char* findSpecialPositionName(std::uint32_t nameId, std::int32_t index) const;
  // The values of that record; false, out untouched, without one.
  bool readSpecialPosition(std::uint32_t nameId, HeroSpecialPosition& out) const;
  std::int32_t findAdjustIndex(std::uint32_t nameId) const;
  // The character's position in the diagram list, or -1.
  std::int32_t getDiagramColumn(std::int32_t chara) const;
  // The row character's multiplier against the column character; 1.0 when
  // none (also for a column past the 28 of a row).
  float getDiagramValue(std::int32_t rowChara, std::int32_t columnChara) const;
  const ovn::SimpleVector<DiagramItem>& diagramList() const { return diagramList_; }
  // The character at a menu position; 1 outside the list.
  std::int32_t heroAtMenuPosition(std::int32_t position) const;
  // The menu position of the character; 0 when it has none.
  std::int32_t indexInList(std::int32_t chara) const;
  const ovn::SimpleVector<MenuOrderItem>& menuOrder() const { return menuOrder_; }
  // Counter-rush tables; 0 for an index outside the table.
  float getCounterRushCommon(std::int32_t index) const;
  std::int32_t getCounterRushInt(std::int32_t index) const;
  // Common value 1 / f32 at 4 of the row; 1.0 when the common table has at
  // most one row or either value is not above 0.
  float getCounterRushRatio(std::int32_t index) const;
  // f32 at 8 of the row; outside, common value 3 for index 2 when the common
  // table has more than 3 rows.
  float getCounterRushValue(std::int32_t index) const;
  std::int32_t getCounterRushHeroInt(std::int32_t chara) const;
  // The value of a's row against b's row; 1.7 when either is missing or b's
  // row is past the 27 columns.
  float getCounterRushHeroValue(std::int32_t a, std::int32_t b) const;
  // f32 column (0 to 2) of "rushCamera" row; 0 outside.
  float getRushCamera(std::int32_t row, std::int32_t column) const;
  std::int32_t getRushCameraRowCount() const { return rushCamera_.rows(); }

  // --- Active skill and support tables ---
  // Rows belong to a character when their "chNNN" owner name gives its
  // number. Lookups answer their defaults for an absent table and for any
  // index outside their table.

  // One row of a support level table as collectSupportAdjust hands it out.
  struct SupportAdjustItem {
    std::int16_t lowest = 0;
    std::int16_t highest = 0;
    std::int32_t reserved0 = 0;
    float value = 0.0f;
    std::int32_t reserved1 = 0;
  };

  // The "activeskill" record of a skill id; null when none.
  const std::uint8_t* findRecord(std::int32_t skillId) const;
  // Record index of "activeskill"; null outside the table.
  const std::uint8_t* recordAt(std::int32_t index) const;
  // The skill's group (i8 at 20); -1 for an unknown skill.
  std::int32_t textIdOf(std::int32_t skillId) const;
  // The level a character needs for the skill (i16 at 18); -1 for an
  // unknown skill.
  std::int32_t getSkillNeededLevel(std::int32_t skillId) const;
  // The skill's name key (text at 40), the text database key of its name;
  // null for an unknown skill or a row without one.
  const char* getSkillNameKey(std::int32_t skillId) const;
  // The skill's description key (text at 256); null for an unknown skill or
  // a row without one.
  const char* getSkillTextKey(std::int32_t skillId) const;
  // The character whose "chNNN" name owns the skill's row (text at 8); -1
  // for an unknown skill or an owner name without a number.
  std::int32_t getSkillOwner(std::int32_t skillId) const;
  // The skill's cool-down value in seconds (the i32 at 48 that the hero's
  // action table reads); 0 for an unknown skill.
  float getSkillCooldown(std::int32_t skillId) const;
  // Skill id of the character's first row whose skill name equals name; 0.
  std::int32_t findSkillByName(std::int32_t chara, const char* name) const;
  bool isSkillOfChara(std::int32_t chara, std::int32_t skillId) const;
  // The grade of the character's row of the skill (u8 at 21): the level of
  // the skill within its group. 0 when the skill is unknown or is not the
  // character's.
  std::uint8_t getSkillGradeOf(std::int32_t chara, std::int32_t skillId) const;
  // Replaces out by one row index per skill group of the character, in the
  // order the groups first occur (grade-6 rows and group 0 left out): the
  // last row of the group whose grade is at least the group's first row's
  // and whose level is at most level; -1 when none is.
  void collectCharaRows(std::int32_t chara, std::int32_t level, ovn::SimpleVector<std::int32_t>& out) const;
  // Replaces out by the character's grade-6 rows (group not 0), in order.
  void getGradeSixSkills(std::int32_t chara, ovn::SimpleVector<std::int32_t>& out) const;
  // Replaces out by four entries: the grade-6 row of each slot 0 to 3 (the
  // last one wins), 0 where there is none.
  void getSkillSlots(std::int32_t chara, ovn::SimpleVector<std::int32_t>& out) const;
  // Level needed by the character's row of the skill's group and the grade;
  // 0 when none.
  std::int32_t getSkillLevelInGroup(std::int32_t skillId, std::int32_t grade, std::int32_t chara) const;
  // The character's skill of group (compared as 16-bit numbers) for a level:
  // the first row reached, else the row of the lowest level below 999, else
  // -1; 0 when the character has no row of the group.
  std::int32_t getGroupSkillAtLevel(std::int32_t group, std::int32_t chara, std::int32_t level) const;
  // The skill's power (f32 at 252), times 1 + common row 45 (clamped to
  // 0..4) when its class key is that of the character's class; 0 when the
  // skill is missing or another character's.
  float getSkillPower(std::int32_t chara, std::int32_t skillId) const;
  // True when the skill has a class key and it is the class's.
  bool isClassSkill(std::int32_t classIndex, std::int32_t skillId) const;
  // The skill's class key (u16 at 34); 0 for an unknown skill.
  std::uint16_t getSkillClassKey(std::int32_t skillId) const;
  // The "ActiveskillIconColor" record of a key (i32 at 0); null when none.
  const std::uint8_t* findIconColor(std::int32_t key) const;
  // The "AlignmentTable" record whose i16 key equals key; null when none.
  const std::uint8_t* findShortRecord(std::int32_t key) const;
  // The "Support" record of a support id; null when none.
  const std::uint8_t* findSupport(std::int32_t supportId) const;
  std::int32_t getSupportCount() const;
  // "Support" record index; null outside the table.
  const std::uint8_t* supportAt(std::int32_t index) const;
  // The character its owner's name names and the bond level it needs, of
  // the "Support" record index; -1 and 0 outside the table.
  std::int32_t supportOwnerAt(std::int32_t index) const;
  std::int32_t supportLevelAt(std::int32_t index) const;
  // The active-skill key of the "Support" record index (i16 at 52): the
  // group of the owner's active skill the support uses, which its texts
  // name; 0 outside the table. The skill is the owner's
  // getGroupSkillAtLevel (key, owner, kSupportSkillLevel), in battle and in
  // the menus alike.
  std::int32_t supportSkillKeyAt(std::int32_t index) const;
  static constexpr std::int32_t kSupportSkillLevel = 99;
  // Whether (and the highest such level) a support row of the character
  // needs a level above lower and at most upper; false and 0 when none.
  bool hasSupportLevelBetween(std::int32_t chara, std::int32_t upper, std::int32_t lower) const;
  std::int32_t getSupportLevelBetween(std::int32_t chara, std::int32_t upper, std::int32_t lower) const;
  // Value of the first row of the named level table of the support file
  // whose range holds the level; 0 when none.
  float getSupportAdjust(const char* tableName, std::int32_t level) const;
  // Appends every row of the level table of kind 2 ("supportSideAdjust"),
  // 3 ("supportUp1Adjust") or 4 ("supportUp2Adjust") and returns the row
  // count; 1, appending nothing, for another kind or an absent table.
  std::int32_t collectSupportAdjust(std::int32_t kind, ovn::SimpleVector<SupportAdjustItem>& out) const;
  // The character's "activeskill" record whose group is the number of side
  // 0 or 1 of the character's last "TriggerSkill" row; null when none.
  const std::uint8_t* findTriggerSkill(std::int32_t side, std::int32_t chara) const;
  // 0 or 1: the side of the character's first "TriggerSkill" row whose
  // first or second number is the skill's group; -1 when none; 0 for an
  // unknown skill.
  std::int32_t getTriggerSkillSide(std::int32_t skillId, std::int32_t chara) const;
  const DbRecordTable& skillTable() const { return activeSkill_; }
  const DbRecordTable& supportTable() const { return support_; }

private:
  static constexpr std::int32_t kStepReady = 8;

  HeroDB();
  void parseParameterFile();
  void freeComboLists();
  // The checked views of the smaller tables and the lists built from them.
  void bindParameterTables();
  void bindCameraTable();
  void bindAdjustTable();
  void readRushTables();
  void buildDiagramList();
  void buildMenuOrder();
  // The camera row of the character (row 0 when none matches).
  std::int32_t cameraRow(std::int32_t chara) const;
  const ovn::SimpleVector<std::int32_t>* comboList(std::int32_t chara, std::int32_t form) const;
  // The checked views of the skill and support tables.
  void bindSkillTables();
  void bindSupportTables();
  // Whether "activeskill" row belongs to the character; a skill's row or -1.
  bool isSkillRowOf(std::int32_t row, std::int32_t chara) const;
  std::int32_t skillRowOf(std::int32_t skillId) const;

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile parameterFile_;
  ovn::DbBinaryFile cameraFile_;
  ovn::DbBinaryFile adjustFile_;
  ovn::DbBinaryFile supportFile_;
  ovn::DbBinaryFile rushFile_;
  ovn::DbBinaryFile diagramFile_;
  ovn::DbBinaryFile uiSettingFile_;
  const std::uint8_t* tables_[kTableCount] = {};
  DbRecordTable parameter_;
  DbRecordTable path_;
  DbRecordTable combo_;
  // The pair index k of each character number in "HeroParameter" and in
  // "HeroPathData" (the first pair of a number), built when the file is
  // parsed.
  ovn::IdIndex parameterPairs_;
  ovn::IdIndex pathPairs_;
  std::int32_t heroCount_ = 0;
  // Per character and form: rows of "HeroComboList"; heroCount_ lists each.
  ovn::SimpleVector<std::int32_t>* comboLists_[2] = {};

  DbRecordTable common_;
  DbRecordTable rushParameter_;
  DbRecordTable comboTable_;
  DbRecordTable specialParameter_;
  DbRecordTable specialWork_;
  DbRecordTable rampage_;
  DbRecordTable installSkillBoost_;
  DbRecordTable classEx_;
  DbRecordTable camera_;
  DbRecordTable adjust_;
  // The same table read with its six further texts.
  DbRecordTable adjustNames_;
  DbRecordTable diagram_;
  DbRecordTable counterRushCommon_;
  DbRecordTable counterRushParameter_;
  DbRecordTable counterRushHero_;
  DbRecordTable rushCamera_;
  ovn::SimpleVector<DiagramItem> diagramList_;
  ovn::SimpleVector<MenuOrderItem> menuOrder_;

  DbRecordTable activeSkill_;
  DbRecordTable iconColor_;
  DbRecordTable alignment_;
  DbRecordTable support_;
  DbRecordTable triggerSkill_;
  DbRecordTable supportUp1_;
  DbRecordTable supportUp2_;
  DbRecordTable supportSide_;
};

// A character name's number: characters 3 to 5 of a text of at least 5
// characters; -1 for a shorter text, null, or a number not above 0.
std::int32_t parseCharaId(const char* text);
// Writes "ch%03d" into buffer (8 characters); a number that does not fit
// writes an empty text and returns false.
bool formatCharaId(char* buffer, std::int32_t chara);

// The hero database has a form-0 record of the character whose first
// 32-bit value is not 0 (false without the database).
bool hasHeroData(std::int32_t chara);

// HeroDB::textRecordInt on the instance; -1 without the database.
std::int32_t heroTextRecordInt(std::int32_t chara);
// The form-0 record's profile fields (the first character's for an unknown
// one; 0 without records). An index past a list reads entry 0.
std::int32_t heroProfileGender(std::int32_t chara);
std::int32_t heroProfileEntryCount(std::int32_t chara);
std::int32_t heroProfileValue(std::int32_t chara, std::int32_t i);
std::int32_t heroProfileCount(std::int32_t chara);
std::int32_t heroProfileParam(std::int32_t chara, std::int32_t i);
std::int32_t heroEncyclopediaTermId(std::int32_t chara, std::int32_t i);
std::int32_t heroProfileRating(std::int32_t chara, std::int32_t i);

// Skill lookups on the instance (null, false without one).
const std::uint8_t* findHeroRecord(std::int32_t skillId);
const std::uint8_t* heroRecordAt(std::int32_t index);
bool heroHasSkill(std::int32_t chara, std::int32_t skillId);
// Skill ids 175 to 179 and 10179; 930 to 934 and 10934.
bool isActiveSkill175Family(std::int32_t skillId);
bool isActiveSkill930Family(std::int32_t skillId);

}  // namespace vask
