// The effect table through the effect pool: arbitrary bytes as the effect
// table file, the boot groups made resident from it (entry names, kinds and
// the '/' rule taken from its "effect" texts), then every entry played with
// its sound (the "sound", "bank" and "delay" cells) and the pool let go. The
// boot must end, every entry's name must fit its buffer, and every sound
// queued must name a cue sheet and a short cue.
#include <cstdint>
#include <cstring>

#include "engine/app/resource_path_resolver.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_manager.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/resource/effect_pool.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::EffectFileContainer;
using vask::EffectPool;

// Entries played per container: enough for every seed, bounded for speed.
constexpr std::uint32_t kMaxPlays = 64;

void checkSound(const void*, std::int32_t, std::int32_t, float, std::uint32_t, const float*, std::int32_t cueSheet,
                const char* cueName) {
  require(cueSheet >= 0);
  require(cueName != nullptr);
}

using ovn::fuzz::settle;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(EffectPool::kTablePath, data, size);
  // The files the seeds' tables name; others fail to load.
  static const std::uint8_t kBytes[] = {'E', 'F', 'F'};
  for (const char* path : {"resource/common/efp/spark.efp", "resource/common/eff/dust.eff",
                           "resource/common/efp/ring.efp"}) {
    platform::file::addMemoryFile(path, kBytes, sizeof(kBytes));
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
  // The effect manager's pools take milliseconds to make: one for the
  // process, every effect and request of an input dropped at its end.
  static ovn::EffectManager* effects = ovn::EffectManager::create(1024, 4096, 384, false);
  EffectFileContainer::setSoundQueue(&checkSound);

  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();
  require(pool != nullptr);
  bool loading = true;
  for (int frame = 0; loading && frame < 100; ++frame) {
    loading = pool->updateLoading();
    settle(*loader);
  }
  require(!loading && pool->isBootDone());

  const float position[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  const float rotation[4] = {};
  for (std::uint32_t r = 0; r < pool->residentCount(); ++r) {
    EffectFileContainer* container = pool->resident(r).container;
    require(std::strlen(container->name()) < EffectFileContainer::kNameCapacity);
    const std::uint32_t plays = container->count() < kMaxPlays ? container->count() : kMaxPlays;
    for (std::uint32_t i = 0; i < plays; ++i) {
      const EffectFileContainer::Entry& entry = container->entry(i);
      require(std::memchr(entry.name, '\0', sizeof(entry.name)) != nullptr);
      EffectPool::Found found;
      if (entry.file) require(pool->find(entry.nameId, found) && found.container && found.index >= 0);
      container->playWithOffset(i, pool, nullptr, position, rotation, 2.0f, 0,
                                EffectFileContainer::kPlaySound | (i & 1 ? EffectFileContainer::kPlayLayer16 : 0),
                                1.0f, 14, 15);
    }
  }
  pool->releaseBootGroups();
  require(pool->residentCount() == 0);
  // A file whose load failed counts no users and stays listed until the
  // pool goes; no file keeps loaded data.
  for (vask::EffectFile* file : pool->files()) require(!file->effect().data() && !file->package().data());

  EffectPool::destroyInstance();
  EffectFileContainer::setSoundQueue(nullptr);
  effects->clearAll(true);
  require(effects->requestCount() == 0);
  ovn::Loader::destroy();
  ovn::Loader::setPathResolver(nullptr);
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
