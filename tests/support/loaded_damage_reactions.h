#pragma once
// The damage reactions attacks need, for tests and benchmarks of the game:
// a reaction table written to its path as a memory file and loaded into the
// DamageReactionData singleton through the real loader (made here, and
// destroyed with the memory files, when none exists), then parsed. The
// singleton goes with the object.

#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "platform/file/file.h"
#include "tests/support/damage_reaction_writer.h"

namespace vask::test {

class LoadedDamageReactions {
public:
  explicit LoadedDamageReactions(const std::vector<ovn::test::DbRecord>& rows,
                                 const std::vector<ovn::test::DbRecord>& commonRows = {})
      : bytes_(ovn::test::damageReactionFile(rows, commonRows)) {
    platform::file::addMemoryFile(DamageReactionData::kPath, bytes_.data(), bytes_.size());
    if (!ovn::Loader::getInstance()) {
      ovn::Loader::create();
      ownsLoader_ = true;
    }
    ovn::Loader* loader = ovn::Loader::getInstance();
    DamageReactionData::create();
    for (int frame = 0; frame < 1000 && DamageReactionData::isLoading(); ++frame) {
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    DamageReactionData::parse();
  }
  // Reactions of kind code 1 with these names.
  explicit LoadedDamageReactions(std::initializer_list<const char*> names)
      : LoadedDamageReactions(rowsOf(names)) {}
  ~LoadedDamageReactions() {
    DamageReactionData::destroy();
    if (ownsLoader_) {
      ovn::Loader::destroy();
      platform::file::clearMemoryFiles();
    }
  }
  LoadedDamageReactions(const LoadedDamageReactions&) = delete;
  LoadedDamageReactions& operator=(const LoadedDamageReactions&) = delete;

private:
  static std::vector<ovn::test::DbRecord> rowsOf(std::initializer_list<const char*> names) {
    std::vector<ovn::test::DbRecord> rows;
    for (const char* name : names) rows.push_back(ovn::test::damageReactionRow(name, 1));
    return rows;
  }

  std::vector<std::uint8_t> bytes_;
  bool ownsLoader_ = false;
};

}  // namespace vask::test
