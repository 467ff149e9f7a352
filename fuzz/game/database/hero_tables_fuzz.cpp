// The hero tables over arbitrary bytes: the same bytes serve as all seven
// hero files and the special-position file; the hero data loads through the
// boot's hero step (hero database, records, positions, costume pass), then
// every lookup runs with arguments taken from the input's first eight bytes
// and a spread of fixed numbers. Records handed out must lie inside their
// files, texts must end inside their fields, and the load must end.
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/keyed_table.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/database/special_position.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

constexpr const char* kPositionPath = "resource/common/parameter/hero/sp_position.json";
// The list holds both ends of the 32-bit range and values on either side of zero and of the signed
// byte limit, 127 and 128.
constexpr std::int32_t kNumbers[] = {INT_MIN, -1, 0, 1, 2, 3, 7, 8, 9, 12, 21, 27, 28, 29, 127, 128, 291, 292, 301, INT_MAX};

using ovn::fuzz::settle;

// The bytes of a file as the database holds them (the same shared core).
struct HeldFile {
  ovn::DbBinaryFile file;
  ovn::fuzz::BuiltBlock block;
  // settle runs before the data pointer and size are read, because the file comes in through the
  // loader. The loader must also outlive this object, whose destructor releases the file.
  HeldFile(const char* path, ovn::Loader& loader) {
    file.load(path);
    settle(loader);
    block.set(file.handle().getData(), file.handle().getSize());
  }
  ~HeldFile() { file.release(false); }
};

// memchr stops at the field's size, so a text without a terminator fails the check, where strlen
// would read on into the next field. The null test comes first and guards the memchr call.
void requireText(const char* text, std::uint64_t field) {
  require(text != nullptr && std::memchr(text, '\0', field) != nullptr);
}

void tableLookups(const vask::HeroDB& db, std::int32_t a, std::int32_t b, const HeldFile& parameter,
                  const HeldFile& camera, const HeldFile& adjust) {
  // Results are added to volatile sinks so that the compiler can't drop calls whose values nothing
  // else uses.
  volatile float sinkF = 0.0f;
  volatile std::int64_t sink = 0;
  sinkF = sinkF + db.heroTableInt(a) + db.getCommon14() + db.getCommonNeg15() + db.getCommonNeg16() +
          db.getCommon17() + db.getCommon27() + db.getCommon45() + db.getComboRate(a) + db.getSpecialWorkValue(a) +
          db.getSpecialParameter(a, b, a & 1) + db.getRampageValue(a, b) + db.rateAt(a) + db.getDiagramValue(a, b) +
          db.getCounterRushCommon(a) + db.getCounterRushRatio(a) + db.getCounterRushValue(a) +
          db.getCounterRushHeroValue(a, b) + db.getRushCamera(a, b);
  const std::int32_t stage = db.getComboStage(a);
  require(stage >= 0);
  sink = sink + db.getSpecialWorkCount(a) + db.getRampageInt(a) + db.getClassSkillKey(a) + db.getDiagramColumn(a) +
         db.heroAtMenuPosition(a) + db.indexInList(a) + db.getCounterRushInt(a) + db.getCounterRushHeroInt(a) +
         db.findAdjustIndex(static_cast<std::uint32_t>(b));
  // The number passed with each pointer is the length of one whole record: 8, 40, 48 and 96 bytes.
  // It must follow the record layout if that changes, or the end of a record goes unchecked.
  parameter.block.inside(db.getRushParameter(a), 8);
  parameter.block.inside(db.getClassExRecord(a), 40);
  camera.block.inside(db.findCameraRecord(a), 48);
  adjust.block.inside(db.findSpecialPosition(static_cast<std::uint32_t>(b)), 96);
  vask::HeroCameraValues values;
  sink = sink + db.getCameraValues(a, b, &values);
  const std::int32_t column = db.getDiagramColumn(a);
  // A column of -1 is a miss. The sign test has to come before the cast, since -1 as an unsigned
  // number is 4294967295 and would fail against any list count.
  require(column >= -1 && (column < 0 || static_cast<std::uint32_t>(column) < db.diagramList().count()));
  const std::int32_t position = db.indexInList(a);
  // Position 0 passes even when the menu order is empty, so it can't be told apart from a miss;
  // only positions above 0 are held against the list's count.
  require(position >= 0 && (position == 0 || static_cast<std::uint32_t>(position) < db.menuOrder().count()));
}

void dataLookups(std::int32_t a, std::int32_t b) {
  volatile std::int64_t sink = 0;
  const vask::HeroData* record = vask::findHeroData(a);
  // Both lookups must give a record for every number, INT_MIN and unknown characters included, so
  // their callers get no null to handle.
  require(record != nullptr && vask::heroDataAt(a) != nullptr);
  for (std::int32_t form : {0, 1, b}) {
    const vask::HeroMovementBlock* block = vask::heroParameterBlock(a, form);
    require(block != nullptr && block->jump.jumpFrames >= 0 && block->jump.jumpFrames <= 100000);
    requireText(block->levelUpTextKey, sizeof block->levelUpTextKey);
    for (const vask::HeroComboEntry& entry : block->comboEntries) {
      for (const vask::HeroComboStep& step : entry.steps) {
        require(step.button >= 0 && step.button <= 5);
        requireText(step.motionName, sizeof step.motionName);
      }
    }
  }
  const std::int32_t count = vask::getSpecialPositionCount(a);
  for (std::int32_t i = 0; i < count; ++i) {
    const vask::SpecialPosition* entry = vask::getSpecialPositionAt(a, i);
    // Slot numbers must leave room for two slots per earlier entry: entry 0 may sit at slot 0 or
    // later, entry 1 at 2 or later, entry 3 at 6 or later.
    require(entry != nullptr && entry->slotNumber >= 2 * i);
    ovn::math::Vector4 point;
    entry->computePoint(point);
  }
  // The index one past the last must miss, which ties the accessor to the count. For a character
  // without positions this asks for index 0.
  require(vask::getSpecialPositionAt(a, count) == nullptr);
  for (std::int32_t kind : {-1, 0, 3, 5, 6, b}) {
    requireText(vask::heroEntryName(a, static_cast<std::uint32_t>(b), kind), 128);
    require(vask::heroMotionFile(a, static_cast<std::uint32_t>(b), kind) != nullptr);
    require(vask::heroMotionFileForModel(a, "x_m99_", kind) != nullptr);
  }
  // The buffer starts uninitialised, so the terminator looked for afterwards is expected to come
  // from the call, whatever the character and second argument are.
  char buffer[128];
  vask::heroViewerMotionFile(buffer, a, static_cast<std::uint32_t>(b));
  requireText(buffer, sizeof buffer);
  sink = sink + vask::heroEntryIsM99(a, static_cast<std::uint32_t>(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Nothing has been registered or created yet, so an input too short for the two arguments can
  // return without any teardown. Exactly 8 bytes go on, with eight empty files.
  if (size < 8) return 0;
  std::int32_t args[2];
  // The bytes are copied because the input pointer need not be aligned for 32-bit reads. The seeds
  // store their arguments with memcpy too, so both sides use the machine's byte order.
  std::memcpy(args, data, sizeof args);
  data += 8;
  size -= 8;
  for (const char* path : {vask::HeroDB::kParameterPath, vask::HeroDB::kCameraPath, vask::HeroDB::kAdjustPath,
                           vask::HeroDB::kSupportPath, vask::HeroDB::kRushPath, vask::HeroDB::kDiagramPath,
                           vask::HeroDB::kUiSettingPath, kPositionPath}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  vask::startDatabaseLoad();
  bool loading = true;
  // The frame limit turns a load that never finishes into a failed check below, because loading is
  // then still true when the loop ends.
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = vask::loadHeroDatabases();
    settle(*loader);
  }
  require(!loading && vask::areHeroDatabasesLoaded());
  const vask::HeroDB* db = vask::HeroDB::getInstance();
  require(db != nullptr && vask::heroDataCount() == db->getHeroCount());
  const vask::CostumeManager* costumes = vask::CostumeManager::getInstance();
  // Ten costumes per character is the upper limit, so 3 characters allow at most 30 and an empty
  // hero table allows none.
  require(costumes != nullptr && costumes->getCostumeCount() <= 10u * static_cast<std::uint32_t>(db->getHeroCount()));
  for (std::uint32_t i = 0; i < costumes->getCostumeCount(); ++i) {
    const vask::CostumeEntry* costume = costumes->findEntry(costumes->getCostumeIdAt(static_cast<std::int32_t>(i)));
    if (!costume) continue;  // the id of an empty id text is 0
    requireText(costume->chrPath, sizeof costume->chrPath);
    requireText(costume->idText, sizeof costume->idText);
    requireText(costume->unlockKind, sizeof costume->unlockKind);
  }

  {
    // The three files are held in a scope of their own so that their destructors release them
    // before the hero data and the loader are destroyed further down.
    const HeldFile parameter(vask::HeroDB::kParameterPath, *loader);
    const HeldFile camera(vask::HeroDB::kCameraPath, *loader);
    const HeldFile adjust(vask::HeroDB::kAdjustPath, *loader);
    tableLookups(*db, args[0], args[1], parameter, camera, adjust);
    // One argument varies at a time while the other keeps its value from the input. With the 20
    // numbers this makes 41 runs of tableLookups and 21 of dataLookups, not 400 pairs.
    for (std::int32_t n : kNumbers) {
      tableLookups(*db, n, args[1], parameter, camera, adjust);
      tableLookups(*db, args[0], n, parameter, camera, adjust);
      dataLookups(n, args[1]);
    }
    dataLookups(args[0], args[1]);
  }

  // The hero data goes before the loader it was loaded through. Many inputs run in one process, so
  // the singletons and the eight registered paths must be gone before the next one sets them up
  // again.
  vask::destroyHeroData();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
