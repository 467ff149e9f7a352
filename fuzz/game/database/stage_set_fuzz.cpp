// The rule, stage set, side mission and result databases over arbitrary
// bytes: the same bytes serve as gamerule.bin, stage.bin, the event map's
// set file, the home-base and event lists, sidemission_data.bin and
// result_table.bin. Each database loads through the loader and its load
// steps (which must end), then every lookup, accessor and copy runs with a
// spread of arguments. Texts handed out must be the empty text or lie,
// terminated, inside the file they came from; copies must stay inside the
// callers' lists.
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/keyed_table.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/game_rule_db.h"
#include "game/database/result_db.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_list.h"
#include "game/database/stage_set.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

constexpr const char* kEventMapPath = "resource/common/database/set/stage_2d-event_map.bin";
// Has the int extremes and the neighbours of 16, 20 and 32, so that bounds off by one and
// overflowing index arithmetic are met.
constexpr std::int32_t kNumbers[] = {INT_MIN, -2, -1, 0, 1, 2, 3, 4, 5, 9, 10, 15, 16, 17, 19, 20, 31, 32, 33, 50,
                                     301, 302, INT_MAX};

using ovn::fuzz::settle;

// Runs a load step once a frame until it ends; it must.
template <class Step>
void loadAll(Step step, ovn::Loader& loader) {
  bool loading = true;
  // The step runs before the loader settles, so what it requests can be served before its next
  // call. A step that still reports loading after 2000 frames fails the check below.
  for (int frame = 0; loading && frame < 2000; ++frame) {
    loading = step();
    settle(loader);
  }
  require(!loading);
}

// The bytes of the files the databases read, through handles of their own.
struct Files {
  ovn::DbBinaryFile handles[4];
  // The order matters: text() searches blocks 0 to 2 for stage texts, and missionChecks() uses
  // block 3.
  ovn::fuzz::BuiltBlock blocks[4];  // event map, basecamp list, event list, side missions

  void load(ovn::Loader& loader) {
    const char* paths[4] = {kEventMapPath, vask::Set::kBasecampPath, vask::Set::kEventPath,
                            vask::SideMissionDatabaseImple::kPath};
    // Queues the four loads together, so one settle serves them.
    for (int i = 0; i < 4; ++i) handles[i].load(paths[i]);
    settle(loader);
    // The loaded bytes are followed by a zero byte, which ends a text that
    // runs to the end of the file.
    for (int i = 0; i < 4; ++i) {
      // The extra byte takes the closing zero into the block. A file without data leaves its block
      // unset, and text() then skips it.
      if (handles[i].handle().getData()) blocks[i].set(handles[i].handle().getData(), handles[i].handle().getSize() + 1);
    }
  }
  // A text of a set record: the empty text, or terminated inside a file.
  void text(const char* value) const {
    require(value != nullptr);
    // Compares the address, not the contents: the shared empty text lies outside the files.
    if (value == vask::kStageDataEmptyText) return;
    for (int i = 0; i < 3; ++i) {
      // The address test is half-open, from begin up to but not including end. It works only while
      // these handles see the same loaded bytes as the databases, since a copy would have other
      // addresses.
      if (blocks[i].begin && reinterpret_cast<const std::uint8_t*>(value) >= blocks[i].begin &&
          reinterpret_cast<const std::uint8_t*>(value) < blocks[i].end) {
        blocks[i].name(value);
        return;
      }
    }
    // A text that points into none of the three stage files is an error, even if it is readable.
    require(false);
  }
};

// Searches only the array's own size, so a missing terminator is reported without reading past the
// field.
void terminated(const char* field, std::size_t size) { require(std::memchr(field, 0, size) != nullptr); }

void ruleLookups() {
  const vask::GameRuleDB* db = vask::GameRuleDB::getInstance();
  require(db != nullptr);
  // The volatile sums use the results, so the compiler can't drop the lookups.
  volatile float sinkF = 0.0f;
  volatile std::int64_t sink = 0;
  for (std::int32_t n : kNumbers) {
    if (const auto* buf = db->findBuf(n)) sinkF = sinkF + buf->value + buf->duration;
    sinkF = sinkF + db->bufDuration(n);
    if (const vask::MagicBasePhase* phase = db->magicBasePhaseAt(n)) {
      require(phase->bases.count() <= 9);
      sinkF = sinkF + phase->times[3];
    }
    if (const std::uint32_t* base = db->magicBaseAt(n)) sink = sink + *base;
    sink = sink + db->groupSize(n) + db->spawnPointAt(n) + db->findSymbolChat(n, n) + db->findEvaluation(n, n, n);
    for (std::int32_t step : {-1, 0, 1, 100, INT_MAX}) {
      if (const vask::GroupStep* s = db->groupStepAt(n, step)) sink = sink + s->threshold;
    }
    const char* name = db->stageNameAt(n);
    // Uses the hash of a real stage name where there is one, so the searches can match. Otherwise
    // the number itself serves as an id, -1 becoming 0xFFFFFFFF.
    const std::uint32_t id = name ? ovn::crc32String(name) : static_cast<std::uint32_t>(n);
    for (std::int32_t index : {-1, 0, 1, 2, 3}) {
      const char* a = db->findStageTextA(id, index);
      const char* b = db->findStageTextB(id, index);
      sink = sink + (a ? std::strlen(a) : 0) + (b ? std::strlen(b) : 0);
    }
    if (const char* set = db->findStageSetName(id)) sink = sink + std::strlen(set);
    sink = sink + db->findStageTypedId(id, 0) + db->findStageTypedId(id, 1) + db->findInitialCapturePoint(id);
    if (const auto* points = db->findCapturePoints(id)) require(points->count() <= 16);
  }
  sinkF = sinkF + db->captureTime() + db->capturePointPhaseTime();
}

void recordChecks(const vask::StageData& r, const Files& files) {
  for (const char* text : {r.laFileName_, r.SLAResouceId_, r.saFileName_, r.openingEvent_, r.bgmFileName_,
                           r.stageNameId_, r.purposeTriggerId_, r.defeatTriggerId_, r.envFileName_,
                           r.minimapTextureName_, r.jammingAllMaskTextureName_}) {
    files.text(text);
  }
  // The name of an ACTION_PART record is exempt from the rule that texts lie in a file.
  if (r.kind_ != vask::ACTION_PART) files.text(r.name_);
  terminated(r.ensecFileName, sizeof r.ensecFileName);
  terminated(r.scriptFileName, sizeof r.scriptFileName);
  require(r.slaFileNames.count() <= 3);
  volatile std::int64_t sink = r.nameHash();
  // Goes two past the count, where mapAt must still return a record and not null; the cap of 40
  // bounds the work.
  for (std::uint32_t i = 0; i < r.mapCount() + 2 && i < 40; ++i) {
    const vask::StageMapData* map = r.mapAt(i);
    require(map != nullptr);
    if (map->textureName_) files.text(map->textureName_);
  }
  for (std::uint32_t i = 0; i < r.jammingGroupCount() + 2 && i < 40; ++i) {
    const vask::JammingGroupData* group = r.jammingGroupAt(i);
    require(group != nullptr && group->sectorCount <= vask::JammingGroupData::kMaxSectors);
  }
  for (std::int32_t i : {-1, 0, 19, 20, INT_MAX}) require((r.areaAt(i) != nullptr) == (i >= 0 && i < 20));
  for (std::int32_t i = 0; i < 20; ++i) {
    // A link is -1 or a valid area index, so a caller that skips -1 can pass it to areaAt without
    // getting null.
    for (std::int32_t link : r.areaAt(i)->connections) require(link >= -1 && link < 20);
    for (std::int32_t link : r.areaAt(i)->neighbors) require(link >= -1 && link < 20);
    sink = sink + r.areaIndexById(r.areaAt(i)->resourceId);
  }
  for (std::uint32_t i = 0; i < r.eventGroupCount() + 2 && i < 40; ++i) {
    // Unlike maps and characters, an event group may be null.
    if (const char* group = r.eventGroupAt(i)) terminated(group, 64);
  }
  for (std::uint32_t i = 0; i < r.charaCount() + 2 && i < 40; ++i) {
    const vask::CharaData* chara = r.charaAt(i);
    require(chara != nullptr);
    terminated(chara->entryEvent_, sizeof chara->entryEvent_);
    terminated(chara->charaName, sizeof chara->charaName);
  }
  require(r.charaAttributeCount() <= vask::StageData::kMaxCharaAttributes);
  for (std::int32_t n : kNumbers) {
    require(r.charaByListIndex(n) != nullptr);
    sink = sink + r.recommendedLevel(n) + r.itemListId(n, 0, 0) + static_cast<std::int64_t>(r.blackBoxGage(n, 0, 0));
  }
  // Searches with the record's own keys, so that itemListId also runs on pairs that exist.
  for (const vask::DifficultyItemSetting& setting : r.itemSettings) {
    sink = sink + r.itemListId(1, setting.areaResourceId_, setting.itemBoxId_);
  }
  for (const vask::ChallengeMission& mission : r.challengeMissions) {
    require(mission.missionType_ >= -1 && mission.missionType_ <= 6);
    terminated(mission.targetMission_, sizeof mission.targetMission_);
  }
  // The three appends share one list, so the later ones start with the entries already there.
  ovn::SimpleVector<vask::CharaData> list;
  r.appendCharaData(list, 1, false);
  r.appendBattleCharaData(list, 2, true);
  r.appendEventCharaData(list);
  vask::AreaDataList areas;
  r.copyAreaData(areas, true);
  // Copies into the list just filled. Two full copies of 20 areas would make 40, so the count has
  // to start over or stop at the limit.
  r.copyAreaData(areas, false);
  require(areas.count <= 20);
  vask::CharaAttributeList attributes;
  r.appendCharaAttributes(attributes, false);
  // The second append meets a list that may be partly full and must still stop at 32.
  r.appendCharaAttributes(attributes, true);
  require(attributes.count <= 32);
}

void setChecks(const Files& files) {
  const vask::Set* set = vask::Set::getInstance();
  // At least one record must exist, however damaged the bytes are.
  require(set != nullptr && set->count() >= 1);
  for (std::uint32_t i = 0; i < set->count(); ++i) {
    const vask::StageData* record = set->recordAt(i);
    require(record != nullptr);
    recordChecks(*record, files);
    // Asks only for some match: records may share a name, and the search may then return another
    // one.
    require(set->findStageData(record->name_) != nullptr);
  }
  require(set->recordAt(set->count()) == nullptr);
  require(set->findStageData(nullptr) == nullptr);
}

void missionChecks(const Files& files) {
  const std::int32_t count = vask::SideMissionDatabaseImple::count();
  volatile std::int64_t sink = 0;
  // Covers one index before the first row and one past the last; both must give null.
  for (std::int32_t i = -1; i <= count; ++i) {
    const vask::SideMissionRow* row = vask::SideMissionDatabaseImple::at(i);
    require((row != nullptr) == (i >= 0 && i < count));
    if (!row) continue;
    require(row->id() != 0);
    files.blocks[3].name(row->name());
    files.blocks[3].name(row->conditionName());
    files.blocks[3].name(row->target());
    // Indices -1 and 16 lie just outside the 16 stage names, and their texts must pass the same
    // check.
    for (std::int32_t s = -1; s <= 16; ++s) files.blocks[3].name(row->stageName(s));
    sink = sink + vask::sideMissionResultRank(row->target()) + row->value() + row->listFlag() + row->pairFlag();
    sink = sink + vask::SideMissionDatabaseImple::sameCategory(row->id(), row->id());
    for (std::int32_t s = 0; s < 16; ++s) {
      const char* stage = row->stageName(s);
      // Hashes the row's own stage names, so the test sees ids that the row really lists.
      sink = sink + vask::SideMissionDatabaseImple::appliesToStage(*row, ovn::crc32String(stage));
    }
  }
}

void resultChecks() {
  const vask::ResultDB* db = vask::ResultDB::getInstance();
  require(db != nullptr);
  volatile std::int64_t sink = 0;
  std::uint32_t ids[] = {0, ovn::crc32String("st000"), 0xFFFFFFFFu};
  for (std::uint32_t id : ids) {
    const vask::StageEvaluation& stage = db->findStage(id);
    // An unknown id still yields a record. Its types are either absent or the full four, so
    // callers needn't handle a partial set.
    require(stage.types.count() == 0 || stage.types.count() == 4);
    // Types -1 and 4 miss the range on either side; the rank must still stay within -1 to 3.
    for (std::int32_t type : {-1, 0, 3, 4}) {
      for (std::int32_t n : kNumbers) {
        const std::int32_t rank = stage.rankOf(type, n);
        require(rank >= -1 && rank <= 3);
        sink = sink + stage.lowerOf(type, n) + stage.upperOf(type, n) + db->lowerBound(id, type, n) +
               vask::compareRank(rank, n);
      }
    }
  }
  db->dump([](const char* text, void*) { require(std::strlen(text) < 128); }, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One input stands behind seven paths, so each database meets bytes meant for the others too.
  for (const char* path : {vask::GameRuleDB::kPath, vask::Set::kStagePath, kEventMapPath, vask::Set::kBasecampPath,
                           vask::Set::kEventPath, vask::SideMissionDatabaseImple::kPath, vask::ResultDB::kPath}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  // Each database finishes loading before the next is created.
  vask::GameRuleDB* rules = vask::GameRuleDB::createInstance();
  loadAll([rules] { return rules->updateLoading(); }, *loader);
  vask::Set* set = vask::Set::createInstance();
  loadAll([set] { return set->updateLoading(); }, *loader);
  vask::StageList* list = vask::StageList::createInstance();
  loadAll([list] { return list->updateLoading(); }, *loader);
  vask::SideMissionDatabaseImple::createInstance();
  loadAll([] { return vask::SideMissionDatabaseImple::updateLoading(); }, *loader);
  vask::ResultDB* results = vask::ResultDB::createInstance();
  loadAll([results] { return results->updateLoading(); }, *loader);

  Files files;
  files.load(*loader);
  ruleLookups();
  setChecks(files);
  missionChecks(files);
  resultChecks();
  // files lives until the function returns, after the loader is gone, so its handles have to be
  // released by hand here.
  for (ovn::DbBinaryFile& handle : files.handles) handle.release(false);

  // Destroys in reverse order of creation, with the loader after the databases that load through
  // it. The fuzzer calls this function repeatedly in one process, so nothing may remain for the
  // next input.
  vask::ResultDB::destroyInstance();
  vask::SideMissionDatabaseImple::destroyInstance();
  vask::StageList::destroyInstance();
  vask::Set::destroyInstance();
  vask::GameRuleDB::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
