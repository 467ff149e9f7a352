/*
 * Loads one binary file in steps and answers from it which effects a character gets for each
 * status kind and which colour a kind has. The caller repeats updateLoading until it returns
 * false, which sets one view per kind and one for the colours. The lookups read through these
 * views into the loaded file, so the views are dropped before the file is requested again or
 * released.
 */
#include "game/database/alignment_color_table.h"

#include <cstdio>

#include "engine/core/keyed_table.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/database_text.h"
#include "game/database/db_record_table.h"
#include "game/database/hero_db.h"

namespace vask {

// The index is the kind number less one: FIRE at 0 is kind 1, GRAVITY at 10 is kind 11. The
// strings are hashed to find the tables, so a changed spelling no longer finds its table.
const char* const AlignmentColorTable::kKindNames[kKindCount] = {
    "FIRE", "ICE", "POISON", "THUNDER", "STONE", "STUN", "STUN_HERO", "STUN_IVY", "STUN_VIRUS", "STUN_BRANNOC",
    "GRAVITY"};

namespace {

// The globals: load step (0 request, 1 wait, 2 ready), the file and the
// views of its tables (absent until step 2).
struct Tables {
  std::int32_t step = 0;
  ovn::DbBinaryFile file;
  DbRecordTable kinds[AlignmentColorTable::kKindCount];
  DbRecordTable colors;

  void clearViews() {
    for (DbRecordTable& kind : kinds) kind = DbRecordTable();
    colors = DbRecordTable();
  }
};

Tables& tables() {
  static Tables globals;
  return globals;
}

const std::uint32_t* kindTableIds() {
  static const struct Ids {
    std::uint32_t id[AlignmentColorTable::kKindCount];
  } ids = [] {
    Ids built{};
    for (std::int32_t k = 0; k < AlignmentColorTable::kKindCount; ++k) {
      built.id[k] = ovn::crc32String(AlignmentColorTable::kKindNames[k]);
    }
    return built;
  }();
  return ids.id;
}

// The name id of "/resource/common/character/<text>.chr" equals pathId. A
// text whose path does not fit the 64-byte buffer never matches.
bool pathMatches(const char* text, std::uint32_t pathId) {
  if (!text) return false;
  char path[64];
  // snprintf returns the length of the whole path even when it cuts it, so 64 or more means a cut
  // path that must not be compared. The fixed parts take 31 bytes, which leaves 32 for the text
  // beside the terminator.
  const int length = std::snprintf(path, sizeof path, "/resource/common/character/%s.chr", text);
  return length > 0 && length < static_cast<int>(sizeof path) && ovn::crc32String(path) == pathId;
}

void appendCopies(ovn::SimpleVector<AlignmentEffect>& list, const AlignmentEffect& effect, std::int8_t copies) {
  for (std::int8_t c = 0; c < copies; ++c) list.push(effect);
}

}  // namespace

void AlignmentColorTable::reset() {
  tables().step = 0;
  tables().clearViews();
}

bool AlignmentColorTable::updateLoading() {
  Tables& t = tables();
  switch (t.step) {
    case 0:
      t.clearViews();
      t.file.load(kPath, 1);
      t.step = 1;
      return true;
    case 1: {
      if (t.file.isLoading()) return true;
      // Byte offsets of the text columns in a kind's row; findForChara reads its texts at these
      // same four.
      static const std::uint32_t kKindTexts[] = {0, 8, 16, 48};
      for (std::int32_t k = 0; k < kKindCount; ++k) {
        t.kinds[k] = DbRecordTable(t.file, t.file.findTable(kindTableIds()[k]), kKindRecordSize, kKindTexts, 4);
      }
      static const std::uint32_t kColorTableId = ovn::crc32String("AlignmentColorTable");
      t.colors = DbRecordTable(t.file, t.file.findTable(kColorTableId), kColorRecordSize, nullptr, 0);
      t.step = 2;
      return false;
    }
    default:
      return false;
  }
}

void AlignmentColorTable::release() {
  // Also a file still loading: nothing may hold it once the loader goes.
  Tables& t = tables();
  t.clearViews();
  t.file.release(false);
  t.step = 0;
}

void AlignmentColorTable::findForChara(ovn::SimpleVector<AlignmentEffect>& list, std::uint32_t pathId,
                                       std::int32_t chara) {
  const bool hero = isHeroCharaId(chara);
  for (std::int32_t k = 0; k < kKindCount; ++k) {
    const DbRecordTable& table = tables().kinds[k];
    for (std::int32_t row = 0; row < table.rows(); ++row) {
      const char* who = table.text(row, 0);
      // A hero is matched by number alone and any other character by path alone, so pathId plays
      // no part for a hero.
      if (hero ? parseCharaId(who) != chara : !pathMatches(who, pathId)) continue;
      AlignmentEffect effect;
      effect.kind = k + 1;
      if (const char* first = table.text(row, 16)) {
        effect.effectId = ovn::crc32String(first);
        const std::int8_t copies = table.i8(row, 24);
        // A count of zero or less leaves out only the first effect; the row's second one is still
        // looked at.
        if (copies > 0) {
          effect.attachId = nameIdOrZero(table.text(row, 8));
          effect.value1 = table.f32(row, 28);
          effect.value2 = table.f32(row, 32);
          effect.value3 = table.f32(row, 36);
          effect.value4 = table.f32(row, 44);
          appendCopies(list, effect, copies);
        }
      }
      if (const char* second = table.text(row, 48)) {
        effect.effectId = ovn::crc32String(second);
        // The object may still hold the first effect's numbers, so all four values are set anew,
        // while the kind stays.
        effect.value1 = 0.0f;
        effect.value2 = 1.0f;
        effect.value3 = 1.0f;
        effect.value4 = 0.0f;
        effect.second = true;
        appendCopies(list, effect, table.i8(row, 56));
      }
    }
  }
}

void AlignmentColorTable::getColor(std::uint32_t out[4], std::int32_t kind) {
  if (kind < 1 || kind > kKindCount) return;
  const DbRecordTable& colors = tables().colors;
  // Kind 3 reads row 2 at offsets 0, 4, 8 and 12. The row is checked before the first write, so
  // out is never half filled.
  if (!colors.record(kind - 1)) return;
  for (std::uint32_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint32_t>(colors.i32(kind - 1, 4 * i));
}

}  // namespace vask
