/*
 * Turns the keyword of a map file record into the part object for it, built under the owning task.
 * A keyword is matched to its kind through a hashed id, and records of the first four kinds can
 * then be dropped by the running battle stage's name before anything is constructed. The chosen
 * constructor goes on with the same reader, which stands just after the keyword. The base class
 * adds the line walk that notes where a record's keys are, for the kinds that apply them
 * afterwards.
 */
#include "game/stage/area/map_parts.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/core/text_parse.h"
#include "game/stage/area/map_parts_env.h"
#include "game/stage/area/map_parts_model.h"
#include "game/stage/battle_state.h"

namespace vask {

namespace {

// The index in this table is cast straight to MapPartKind, so the order has to match the enum:
// "HEIGHT_MAP" at index 4 is MAP_PART_HEIGHT_MAP.
constexpr const char* kKeywords[] = {"MODEL", "SKY",    "FAR", "COLLISION",        "HEIGHT_MAP",
                                     "SHLIGHT", "IBL", "SA_AREA", "ACCESSORY_GIMMICK"};
constexpr std::int32_t kKeywordCount = 9;

// The running battle stage's name, or null outside battles.
const char* battleStageName() {
  const BattleState* battle = BattleState::getInstance();
  return battle ? battle->getStageName().c_str() : nullptr;
}

}  // namespace

MapPartKind classifyMapKeyword(const char* text) {
  static const std::uint32_t ids[kKeywordCount] = {
      ovn::crc32String(kKeywords[0]), ovn::crc32String(kKeywords[1]), ovn::crc32String(kKeywords[2]),
      ovn::crc32String(kKeywords[3]), ovn::crc32String(kKeywords[4]), ovn::crc32String(kKeywords[5]),
      ovn::crc32String(kKeywords[6]), ovn::crc32String(kKeywords[7]), ovn::crc32String(kKeywords[8])};
  const std::uint32_t id = ovn::crc32String(text ? text : "");
  for (std::int32_t kind = 0; kind < kKeywordCount; ++kind) {
    if (ids[kind] == id) return static_cast<MapPartKind>(kind);
  }
  return MAP_PART_NONE;
}

bool isModelKeyword(const char* text) {
  return text && (std::strcmp(text, "MODEL") == 0 || std::strcmp(text, "SKY") == 0 || std::strcmp(text, "FAR") == 0);
}

bool isMapComment(const char* field) { return !field || field[0] == '\0' || field[0] == '#' || field[0] == ';'; }

// ---- MapPartsBase ----

MapPartsBase::MapPartsBase(ovn::TaskBase* owner, MapPartKind kind)
    : TaskBase(owner, "MapPartsBase", kOptionTimeChannel, 0), kind_(kind) {
  ovn::math::matrixIdentity(transform_);
}

bool MapPartsBase::seekRecordLine(MapFileReader& reader) const { return reader.nextLine(); }

void MapPartsBase::collectKeyLines(MapFileReader& reader, std::int32_t lastLine, MapKeyLines& lines) const {
  if (!seekRecordLine(reader)) return;
  for (std::int32_t line = lineIndex_ + 1;; ++line) {
    const char* key = reader.nextField();
    if (!isMapComment(key)) {
      const std::int32_t index = toEndKeyIndex(key);
      if (index >= 0 && index < MapKeyLines::kCapacity) lines.after[index] = reader.getPosition();
    }
    if (line == lastLine || !reader.nextLine()) return;
  }
}

// ---- The factory ----

bool isMapRecordIgnored(const MapFileReader& reader, const char* stageName) {
  // Scans with a copy, so the constructor still finds the record's main argument at the reader's
  // position.
  MapFileReader scan = reader;
  for (;;) {
    const char* field = scan.nextField();
    if (!isMapComment(field)) {
      const MapPartKind kind = classifyMapKeyword(field);
      // Only a model kind ends the extent: an IGNOR_STAGE line under the second of two COLLISION
      // records in a row drops the first one too.
      if (kind >= MAP_PART_MODEL && kind <= MAP_PART_FAR) return false;
      if (std::strcmp(field, "IGNOR_STAGE") == 0) {
        for (const char* name = scan.nextField(); name[0] != '\0'; name = scan.nextField()) {
          if (stageName && std::strcmp(name, stageName) == 0) return true;
        }
      }
    }
    if (!scan.nextLine()) return false;
  }
}

MapPartsBase* createMapPart(ovn::TaskBase* owner, const char* keyword, MapFileReader& reader) {
  if (!owner) return nullptr;
  const MapPartKind kind = classifyMapKeyword(keyword);
  if (kind == MAP_PART_NONE) return nullptr;
  // Relies on the enum order: kinds 0 to 3 are filtered. Outside a battle there is no stage name
  // and no record is dropped.
  if (kind <= MAP_PART_COLLISION) {
    const char* stage = battleStageName();
    if (stage && isMapRecordIgnored(reader, stage)) return nullptr;
  }
  switch (kind) {
    case MAP_PART_MODEL:
    case MAP_PART_SKY:
    case MAP_PART_FAR:
      return new ("MapPartsModel") MapPartsModel(owner, kind, reader);
    case MAP_PART_COLLISION:
      return new ("MapPartsCollision") MapPartsCollision(owner, reader);
    case MAP_PART_HEIGHT_MAP:
      return new ("MapPartsHMap") MapPartsHMap(owner, reader);
    case MAP_PART_SHLIGHT:
      return new ("MapPartsSHLight") MapPartsSHLight(owner, reader);
    case MAP_PART_IBL:
      return new ("MapPartsIBL") MapPartsIBL(owner, reader);
    case MAP_PART_SA_AREA:
      return new ("MapPartsSAArea") MapPartsSAArea(owner, reader);
    case MAP_PART_ACCESSORY_GIMMICK:
      return new ("MapPartsAccessoryGimmick") MapPartsAccessoryGimmick(owner, reader);
    default:
      return nullptr;
  }
}

}  // namespace vask
