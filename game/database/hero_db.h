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

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"

namespace vask {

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
  // Class index: the i8 at 192 of the form-0 record (0 without one).
  std::int32_t textRecordInt(std::int32_t chara) const;

  // Header of a kept table, or null.
  const std::uint8_t* table(Table which) const { return which < kTableCount ? tables_[which] : nullptr; }
  // The three character tables, checked.
  const DbRecordTable& parameterTable() const { return parameter_; }
  const DbRecordTable& pathTable() const { return path_; }
  const DbRecordTable& comboTable() const { return combo_; }

private:
  static constexpr std::int32_t kStepReady = 8;

  HeroDB();
  void parseParameterFile();
  void freeComboLists();
  const ovn::SimpleVector<std::int32_t>* comboList(std::int32_t chara, std::int32_t form) const;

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
  std::int32_t heroCount_ = 0;
  // Per character and form: rows of "HeroComboList"; heroCount_ lists each.
  ovn::SimpleVector<std::int32_t>* comboLists_[2] = {};
};

// A character name's number: characters 3 to 5 of a text of at least 5
// characters; -1 for a shorter text, null, or a number not above 0.
std::int32_t parseCharaId(const char* text);
// Writes "ch%03d" into buffer (8 characters); a number that does not fit
// writes an empty text and returns false.
bool formatCharaId(char* buffer, std::int32_t chara);

// The form-0 record's profile fields (the first character's for an unknown
// one; 0 without records). An index past a list reads entry 0.
std::int32_t heroTextRecordInt(std::int32_t chara);
std::int32_t heroProfileGender(std::int32_t chara);
std::int32_t heroProfileEntryCount(std::int32_t chara);
std::int32_t heroProfileValue(std::int32_t chara, std::int32_t i);
std::int32_t heroProfileCount(std::int32_t chara);
std::int32_t heroProfileParam(std::int32_t chara, std::int32_t i);
std::int32_t heroEncyclopediaTermId(std::int32_t chara, std::int32_t i);
std::int32_t heroProfileRating(std::int32_t chara, std::int32_t i);

}  // namespace vask
