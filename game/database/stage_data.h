#pragma once
// StageData: the set record of one playable scene (a battle stage, a
// home-base scene or an event scene): its area files, music, start
// position, characters, areas (sectors) and their links, jamming groups,
// event groups, item lists per difficulty and challenge missions. The stage
// set database (stage_set.h) builds one per set file and one per row of its
// two list files, and keeps them until it is destroyed.
//
// Texts (const char* fields) point into the files the stage set database
// keeps loaded, or at a constant empty text; they are never null unless the
// field says so. The fixed arrays' counts hold their table's row count, which
// may pass the array: read entries through the accessors, which never reach
// past an array (a zeroed entry or null instead). The jamming groups' count
// and the character attributes' count stop at their arrays' sizes.
//
// Threads: built on the main thread during start-up, then read-only.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace ovn {
class DbBinaryFile;
}

namespace vask {

enum SetPartKind : std::int32_t {
  ACTION_PART = 0,  // a stage set file
  EVENT_PART = 1,   // a row of event.bin
  MY_ROOM_NEXT_BATTLE = 2,
  MY_ROOM_NEXT_REST = 3,
  BASECAMP_PART = 4,  // a row of basecamp.bin
};

// The constant empty text of records.
extern const char kStageDataEmptyText[1];

struct StageMapData {
  const char* resourceName_ = nullptr;
  const char* textureName_ = nullptr;
  float rot_ = 0.0f;  // degrees
  std::uint32_t resourceId = 0;
  float posX_ = 0.0f;
  float posY_ = 0.0f;
  float centerX_ = 0.0f;
  float centerY_ = 0.0f;
  // width_ and height_, swapped for an odd number of quarter turns.
  float width = 0.0f;
  float height = 0.0f;
};

struct JammingGroupData {
  static constexpr std::uint32_t kMaxSectors = 16;
  const char* jammingGroupName_ = nullptr;
  const char* jammingTexture_ = nullptr;
  std::uint32_t nameId = 0;
  std::uint32_t sectorIds[kMaxSectors] = {};
  std::uint32_t sectorCount = 0;
};

struct AreaData {
  static constexpr std::uint32_t kMaxLinks = 20;
  static constexpr std::uint32_t kMaxSpawnPoints = 5;
  const char* resourceName_ = nullptr;
  std::uint32_t resourceId = 0;
  std::int32_t neighbors[kMaxLinks] = {};    // area indices; -1 ends a short list
  std::int32_t connections[kMaxLinks] = {};  // area indices; -1 ends a short list
  std::uint32_t svtSpawnPoints[kMaxSpawnPoints] = {};
  std::int32_t areaRank_ = 0;
  std::int32_t areaSide_ = 0;  // 1 or 2
  std::int32_t chargeSpawnBorder_ = 0;
  bool ignoreEvaluateResult_ = false;
  bool areaChangeableSideFlag_ = false;
};

struct CharaData {
  std::int32_t charaListIndex_ = 0;  // slot: 0-9, 40-49 side 1; 10-29, 60-69 side 2; 50-59 summoned
  std::int32_t charaId_ = -1;        // character kind; -1 none
  float defaultFightTime_ = 0.0f;    // -1 when absent or not above 0
  std::uint32_t initArea = 0;
  char entryEvent_[32] = {};
  char charaName[32] = {};  // "chara_ch%03d_idx%03d"
  std::uint32_t charaNameId = 0;
  std::uint32_t initSpawnPoint = 0;
  bool copyCharacterFlag_ = false;
  bool initAppearType_ = false;
};

struct CharaAttributeData {
  std::int32_t attCharaId_ = -1;
  std::int32_t charaSide_ = 0;
  bool hideNameFlag_ = false;
};

// A unit's state at the start of the stage (0: none given).
struct UnitStateData {
  std::uint32_t unitId_ = 0;
  std::int32_t state_ = 0;
};

// Item list ids of an item box, per difficulty (easy, normal, hard, very hard).
struct DifficultyItemSetting {
  std::uint32_t areaResourceId_ = 0;
  std::uint32_t itemBoxId_ = 0;
  std::uint32_t itemLists[4] = {};
};

// Gauge values of a black box, per difficulty.
struct DifficultyBlackBox {
  std::uint32_t areaResourceId_ = 0;
  std::uint32_t itemBoxId_ = 0;
  float gages[4] = {};
};

struct ChallengeMission {
  std::int32_t missionType_ = -1;  // 0 to 6; 0 no mission
  std::uint32_t missionText_ = 0;
  char targetMission_[128] = {};
  ovn::SimpleVector<std::int32_t> targetCharIndices;
  ovn::SimpleVector<std::int32_t> escortCharIndices;
  float hpRate_ = 0.0f;
  float timeLimit_ = 0.0f;
};

// The caller's fixed lists that copyAreaData and appendCharaAttributes
// append to: a count, then room for the entries. Appending stops when the
// list is full.
struct AreaDataList {
  std::uint64_t count = 0;
  AreaData entries[20];
};
struct CharaAttributeList {
  std::uint64_t count = 0;
  CharaAttributeData entries[32];
};

class StageData {
public:
  static constexpr std::uint32_t kMaxMaps = 16;
  static constexpr std::uint32_t kMaxJammingGroups = 10;
  static constexpr std::uint32_t kMaxAreas = 20;
  static constexpr std::uint32_t kMaxEventGroups = 16;
  static constexpr std::uint32_t kMaxCharas = 32;
  static constexpr std::uint32_t kMaxCharaAttributes = 32;
  static constexpr std::uint32_t kMaxUnitStates = 32;

  // ---- accessors ----
  // Name id of stageNameId_.
  std::uint32_t nameHash() const;
  std::uint32_t mapCount() const { return mapCount_; }
  const StageMapData* mapAt(std::uint32_t i) const;
  std::uint32_t jammingGroupCount() const { return jammingGroupCount_; }
  const JammingGroupData* jammingGroupAt(std::uint32_t i) const;
  std::uint32_t areaCount() const { return areaCount_; }
  // Any slot 0 to 19, whatever the area count; null outside.
  const AreaData* areaAt(std::int32_t i) const;
  // The first of all 20 slots with that resource id, or -1.
  std::int32_t areaIndexById(std::uint32_t id) const;
  std::uint32_t eventGroupCount() const { return eventGroupCount_; }
  const char* eventGroupAt(std::uint32_t i) const;
  std::uint32_t charaCount() const { return charaCount_; }
  const CharaData* charaAt(std::uint32_t i) const;
  const CharaData* charaByListIndex(std::int32_t slot) const;
  std::uint64_t charaAttributeCount() const { return charaAttributeCount_; }
  std::uint32_t unitStateCount() const { return unitStateCount_; }
  // Null outside the stored states.
  const UnitStateData* unitStateAt(std::uint32_t i) const;
  // d: 0 easy, 1 normal, 2 hard, 3 very hard; 0 outside.
  std::int32_t recommendedLevel(std::int32_t d) const;
  std::uint32_t itemListId(std::int32_t d, std::uint32_t areaResourceId, std::uint32_t itemBoxId) const;
  float blackBoxGage(std::int32_t d, std::uint32_t areaResourceId, std::uint32_t itemBoxId) const;

  // ---- copies into the running scene's lists ----
  // Every character, merged: a slot keeps the first character listed for
  // it, unless that is the player's hero and a later one is another; a
  // master becomes the female one (302) unless isMale.
  void appendCharaData(ovn::SimpleVector<CharaData>& list, std::int32_t playerHeroId, bool isMale) const;
  // The same for slots 0-29, 40-49 and 60-69.
  void appendBattleCharaData(ovn::SimpleVector<CharaData>& list, std::int32_t playerHeroId, bool isMale) const;
  // Slots 50-59, unchanged and unmerged.
  void appendEventCharaData(ovn::SimpleVector<CharaData>& list) const;
  // Every stored area; swapSides exchanges sides 1 and 2.
  void copyAreaData(AreaDataList& list, bool swapSides) const;
  // Every attribute; a master id becomes 301 when isMale, else 302.
  void appendCharaAttributes(CharaAttributeList& list, bool isMale) const;

  // ---- the record (read directly by the stage cache, minimap, scenes) ----
  SetPartKind kind_ = ACTION_PART;
  const char* name_ = kStageDataEmptyText;
  const char* laFileName_ = kStageDataEmptyText;
  const char* SLAResouceId_ = kStageDataEmptyText;
  std::int32_t areaLoadGroup_ = 0;
  // Sky map, ground map and minion file, those given, when laFileName_ is empty.
  ovn::SimpleVector<ovn::SimpleString> slaFileNames;
  char ensecFileName[64] = {};
  const char* saFileName_ = kStageDataEmptyText;
  const char* openingEvent_ = kStageDataEmptyText;
  char scriptFileName[128] = {};
  const char* bgmFileName_ = kStageDataEmptyText;
  float bgmValues[4] = {1.0f, 0.0f, 1.0f, 0.5f};
  bool bgmFlag = true;
  const char* stageNameId_ = kStageDataEmptyText;
  const char* purposeTriggerId_ = kStageDataEmptyText;
  const char* defeatTriggerId_ = kStageDataEmptyText;
  const char* envFileName_ = kStageDataEmptyText;
  float envVolume = 1.0f;
  float eventVector[4] = {};
  float initPos[4] = {};
  float initRot[4] = {};  // radians
  bool hasInitTransform = false;
  const char* minimapTextureName_ = kStageDataEmptyText;
  float meterWidth_ = 0.0f;
  float meterHeight_ = 0.0f;
  StageMapData maps[kMaxMaps];
  std::uint32_t mapCount_ = 0;
  const char* jammingAllMaskTextureName_ = kStageDataEmptyText;
  std::uint32_t jammingAllMaskTextureId = 0;
  JammingGroupData jammingGroups[kMaxJammingGroups];
  std::uint32_t jammingGroupCount_ = 0;
  AreaData areas[kMaxAreas];
  std::uint32_t areaCount_ = 0;
  char eventGroups[kMaxEventGroups][64] = {};
  std::uint32_t eventGroupCount_ = 0;
  CharaData charas[kMaxCharas];
  std::uint32_t charaCount_ = 0;
  CharaAttributeData charaAttributes[kMaxCharaAttributes];
  std::uint64_t charaAttributeCount_ = 0;
  // The initial unit states; no set-file table holds them, so they stay
  // empty unless the stage's data sets them.
  UnitStateData unitStates[kMaxUnitStates];
  std::uint32_t unitStateCount_ = 0;
  std::int32_t recommendedLevel_[4] = {};
  ovn::SimpleVector<DifficultyItemSetting> itemSettings;
  ovn::SimpleVector<DifficultyBlackBox> blackBoxes;
  ovn::SimpleVector<ChallengeMission> challengeMissions;

private:
  void mergeCharaData(ovn::SimpleVector<CharaData>& list, std::int32_t playerHeroId, bool isMale,
                      bool battleOnly) const;
};

// Fills out from every table of a set file (cell layout). fileName is the
// set file's name, baseName the same without extension (the set name);
// texts of out point into file and baseName, which must outlive out.
void readStageSetFile(const ovn::DbBinaryFile& file, const ovn::SimpleString& fileName,
                      const ovn::SimpleString& baseName, StageData& out);

}  // namespace vask
