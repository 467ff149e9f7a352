// The minion and boss tables over arbitrary bytes, with lookups whose keys
// come from the input: the bytes are loaded as the boss parameter file and
// as a minion file bound to every ParamTable; searches must stay in range,
// counts agree with the n-th row search, rates never carry the empty
// marker, level reads never carry it and alias no row for keys out of
// range, and the lock-on list holds only the seven body parts.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/minion_param.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

constexpr const char* kMinionPath = "resource/common/database/minion/minion_parameter.bin";
constexpr const char* kSectorPath = "stage/sector.bin";

using ovn::fuzz::settle;

// Lookup keys read from the input's first bytes (0 past its end).
struct Keys {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  // Reads four bytes, most significant first, so 00 00 01 02 gives 258 and a first byte of 0x80 or
  // more gives a negative key. Bytes past the end count as 0: with just 05 left the key is
  // 0x05000000, and the keys after it are 0.
  std::int32_t next() {
    std::int32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | (at < size ? data[at++] : 0);
    return value;
  }
};

void tables(const ovn::DbBinaryFile& file, Keys& keys) {
  for (const char* name : {vask::ParamTable::kMinionParam, vask::ParamTable::kAttackCommands,
                           vask::ParamTable::kMinionEqs, vask::ParamTable::kLimits}) {
    vask::ParamTable table(name);
    table.bind(&file);
    require(table.rowCount() >= 0);
    // The cap of 64 rows keeps a large row count in the input from stretching the run.
    for (std::int32_t row = 0; row < table.rowCount() && row < 64; ++row) {
      const std::int32_t a = table.key0At(row);
      const std::int32_t found = table.findRow(a, table.key1At(row));
      // Rows may repeat a key pair, so the search may stop at an earlier row than this one but not
      // at a later one.
      require(found >= 0 && found <= row);
      const std::int32_t count = table.countRows(a);
      // The n of findNthRow is zero-based, so the count itself is the first n without a row. With
      // key pairs (1,0), (1,1), (2,0), key 1 counts 2 rows: n = 1 gives row 1 and n = 2 gives -1.
      require(count >= 1 && table.findNthRow(a, count) == -1);
      const std::int32_t last = table.findNthRow(a, count - 1);
      require(last >= row && table.key0At(last) == a);
    }
    const std::int32_t a = keys.next();
    // An input key may match nothing; its count is then 0, and even n = 0 has to give -1.
    require(table.findNthRow(a, table.countRows(a)) == -1);
    const std::int32_t r = table.findRow(a, keys.next());
    require(r >= -1 && r < table.rowCount());
    // The masks keep both arguments non-negative, up to 255 and 65535, which still reaches far
    // beyond small tables.
    volatile const char* text = table.getString(keys.next() & 0xFF, keys.next() & 0xFFFF);
    (void)text;
  }
  vask::minionEquipmentValue(vask::minionEquipmentKind(keys.next()));
  std::int32_t kind = 0;
  std::uint16_t mask = 0;
  // kind starts at 0, so a code that leaves the output untouched passes the range check too.
  vask::unitKindFromCode(keys.next(), &kind, &mask);
  require(kind >= 0 && kind <= 12);
}

// A level value that carries an empty marker through (as is or scaled).
bool carriesMarker(float v) { return v == vask::kEmptyFloatCell || v == vask::kEmptyFloatCell / 100.0f; }

void boss(const vask::BossBattleParam& param, Keys& keys) {
  // Indices 0 and 1 may have data; -1 and 2 lie just outside and must yield no attack choices.
  for (std::int32_t index = -1; index <= 2; ++index) {
    // Every row of the table, then keys from the input (any range).
    for (std::int32_t row = 0; row < 12; ++row) {
      // Splits the row into difficulty 0 to 3 and phase 0 to 2: row 7 reads difficulty 2, phase 1.
      const vask::BossLevelParam level = param.readLevel(index, row / 3, row % 3);
      for (float v : {level.c0, level.c1, level.c2, level.c3, level.c4, level.c5, level.c7, level.c8, level.c9,
                      level.c10, level.c11, level.c12, level.c13, level.c14}) {
        require(!carriesMarker(v));
      }
    }
    const std::int32_t difficulty = keys.next(), phase = keys.next();
    const vask::BossLevelParam level = param.readLevel(index, difficulty, phase);
    require(level.difficulty == difficulty && level.phase == phase);
    // Keys out of range must give the defaults instead of another row. If the pair were flattened
    // unchecked as difficulty * 3 + phase, difficulty 0 with phase 3 would land on row 3, which
    // belongs to difficulty 1, phase 0.
    if (difficulty < 0 || difficulty > 3 || phase < 0 || phase > 2) require(level.c1 == 1.0f && !level.c6);
    // One list serves the twelve pairs of an index, so entries left over from an earlier pair
    // would show up as duplicates in the check below.
    ovn::SimpleVector<vask::BossAttackChoice> choices;
    for (std::int32_t pair = 0; pair < 12; ++pair) {
      param.readAttackChoices(index, pair / 3, pair % 3, choices, static_cast<std::uint32_t>(keys.next()));
      for (std::uint32_t i = 0; i < choices.count(); ++i) {
        for (std::uint32_t j = i + 1; j < choices.count(); ++j) require(choices[i].attackNameId != choices[j].attackNameId);
      }
      if (index == 2 || index == -1) require(choices.count() == 0);
    }
    param.readAttackChoices(index, keys.next(), keys.next(), choices, static_cast<std::uint32_t>(keys.next()));
    ovn::SimpleVector<vask::BossLockonPart> parts;
    param.readLockonParts(index, parts);
    for (const vask::BossLockonPart& part : parts) {
      require(part.type >= 0 && part.type < vask::BossBattleParam::kPartCount && !part.active);
      // The bound is far above real lengths; the point is that strlen walks the text up to its
      // terminator.
      if (part.partName) require(std::strlen(part.partName) < 1u << 30);
      for (const char* name : part.names) {
        if (name) require(std::strlen(name) < 1u << 30);
      }
    }
    // Runs one type past both ends, where the rate must be exactly 0.
    for (std::int32_t type = -1; type <= vask::BossBattleParam::kPartCount; ++type) {
      const float rate = param.partsDamageRate(index, type);
      require(!carriesMarker(rate));
      if (type < 0 || type >= vask::BossBattleParam::kPartCount) require(rate == 0.0f);
    }
    require(!carriesMarker(param.partsDamageRate(index, keys.next())));
  }
  ovn::SimpleVector<vask::BossAnchor> anchors;
  param.readAnchors(static_cast<std::uint32_t>(keys.next()), anchors);
  const std::uint32_t first = anchors.count();
  // Reads again with a stage id known to occur, if the first read found an anchor, and with 0
  // otherwise. Both reads share the list, which must not shrink.
  param.readAnchors(anchors.count() ? anchors[0].stageNameId : 0u, anchors);
  require(anchors.count() >= first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(vask::BossBattleParam::kPath, data, size);
  platform::file::addMemoryFile(kMinionPath, data, size);
  platform::file::addMemoryFile(kSectorPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  Keys keys{data, size};

  {
    // The inner scope destroys the tables and the file before the loader they load through is
    // destroyed.
    vask::BossBattleParam param;
    vask::MinionSectorTable sector;
    param.load(vask::BossBattleParam::kPath);
    sector.load(kSectorPath);
    ovn::DbBinaryFile file;
    file.load(kMinionPath, 1);
    // The frame limit turns a load that doesn't end into a failed check below instead of a hang.
    for (int frame = 0; frame < 100000; ++frame) {
      // A true result counts as finished here. Both tables are polled in each frame, whichever is
      // ready first.
      const bool bossReady = param.updateLoading() && param.state() == vask::kParamReady;
      const bool sectorReady = sector.updateLoading() && sector.state() == vask::kParamReady;
      const bool fileLoading = file.isLoading();
      if (bossReady && sectorReady && !fileLoading) break;
      settle(*loader);
    }
    require(param.state() == vask::kParamReady && sector.state() == vask::kParamReady);
    for (std::int32_t c = 0; c < vask::MinionSectorTable::kColumnCount; ++c) {
      require(sector.column(c) >= -1);
    }
    require(!sector.hasColumn(vask::MinionSectorTable::kColumnCount));
    tables(file, keys);
    boss(param, keys);
  }

  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
