#pragma once
// The effect pool over the real loader for tests: memory files placed where
// the game's resource path resolver looks, the effect table file with its
// effect files, and the pool's boot run frame by frame. Header-only, for
// test programs that link vask_resource.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/resource_path_resolver.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "platform/file/file.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {

// One table of the effect table file: a row per "effect" cell.
inline ovn::test::KeyedCellTable effectTable(const std::string& name,
                                           const std::vector<ovn::test::KeyedCell>& effects) {
  ovn::test::KeyedCellTable table{name, {"effect", "sound"}, {}, {}};
  for (std::size_t row = 0; row < effects.size(); ++row) {
    table.rows.push_back("row" + std::to_string(row));
    table.cells.push_back(effects[row]);
    table.cells.push_back(ovn::test::KeyedCell::string("SE_" + std::to_string(row)));
  }
  return table;
}

inline void addMemoryFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
}

// Where the resolver places effect files.
inline std::string effectPath(const std::string& name, const char* extension) {
  std::string path("resource/common/");
  path.append(extension).append("/").append(name).append(".").append(extension);
  return path;
}

// The loader over memory files with the game's path resolver, no loader
// thread (passes run here), the effect manager and the error list.
class EffectPoolFixture {
protected:
  void setUpPool() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
    ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
    ovn::EffectManager::create(1024, 4096, 384, false);
    selectionMask_ = ovn::EffectEmitterSystem::selectionMask();
  }
  void tearDownPool() {
    EffectFileContainer::setSoundQueue(nullptr);
    EffectPool::destroyInstance();
    ovn::EffectManager::destroyInstance();
    // Plays set selection switches process-wide.
    ovn::EffectEmitterSystem::setSelectionMask(selectionMask_);
    ovn::Loader::destroy();
    ovn::Loader::setPathResolver(nullptr);
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  // The effect table file, and every effect file its "effect" cells name.
  void writeTables(const std::vector<ovn::test::KeyedCellTable>& tables) {
    addMemoryFile(EffectPool::kTablePath, ovn::test::writeKeyedCellFile(6, tables).bytes);
    const std::vector<std::uint8_t> effect = ovn::test::playableEffect().bytes();
    const std::vector<std::uint8_t> package = {'E', 'F', 'P'};
    for (const ovn::test::KeyedCellTable& table : tables) {
      // The "effect" cells: column 0 of each row.
      for (std::size_t cell = 0; cell < table.cells.size(); cell += table.columns.size()) {
        if (!table.cells[cell].text) continue;
        const std::string text = *table.cells[cell].text;
        const std::string name = text.substr(0, text.find('.'));
        const bool plain = text.size() > 4 && text.compare(text.size() - 4, 4, ".eff") == 0;
        addMemoryFile(effectPath(name, plain ? "eff" : "efp"), plain ? effect : package);
      }
    }
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // Creates the pool and runs its boot as the boot sequence does: one step a
  // frame, the loader working in between. Fails rather than spinning.
  EffectPool* boot() {
    EffectPool::createInstance();
    EffectPool* pool = EffectPool::getInstance();
    for (int frame = 0; pool && frame < 1000; ++frame) {
      if (!pool->updateLoading()) return pool;
      settle();
    }
    ADD_FAILURE() << "the boot groups never finished loading";
    return pool;
  }
  // Loads one more resident to the end.
  std::uint32_t addLoaded(EffectPool& pool, const char* name) {
    const std::uint32_t id = pool.addResident(name, false);
    for (int frame = 0; frame < 1000 && pool.isLoading(id); ++frame) settle();
    return id;
  }

  ovn::Loader* loader_ = nullptr;
  std::uint64_t selectionMask_ = 0;
};

}  // namespace vask
