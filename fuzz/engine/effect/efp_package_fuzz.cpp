// An effect package text as the game reads it: an EfpHandle over a memory
// file, LoadEfp parsing it on the loader's passes and waiting for its node
// effects (a playable effect file under two names); a loaded package is then
// played twice on the effect manager and stepped 40 frames, long frames and
// a forward among them. Released and cleared, nothing may remain. The same
// bytes, as a name, pass the switch-variant rule into buffers of several
// sizes, which must stay terminated inside them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/diag/profiler.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_package.h"
#include "fuzz/check.h"
#include "platform/file/file.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/effect_package_files.h"

namespace {

using ovn::fuzz::require;

struct Headless {
  Headless() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    ovn::EffectManager::create(32, 256, 16, false);
    const std::vector<std::uint8_t> effect = ovn::test::playableEffect().bytes();
    ovn::test::addNodeEffectFile("spark.eff", effect);
    ovn::test::addNodeEffectFile("a.eff", effect);
  }
};

void switchVariants(const std::uint8_t* data, std::size_t size) {
  char name[ovn::Loader::kPathCapacity];
  const std::size_t length = size < sizeof(name) - 1 ? size : sizeof(name) - 1;
  for (const std::size_t capacity : {sizeof(name), length + 1, length + 8}) {
    if (capacity > sizeof(name)) continue;
    std::memcpy(name, data, length);
    name[length] = '\0';
    ovn::applySwitchVariant(name, capacity);
    require(std::memchr(name, '\0', capacity) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Headless headless;
  (void)headless;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  ovn::Loader* loader = ovn::Loader::getInstance();

  effects->setSwitchLoadForce(true);
  switchVariants(data, size);
  effects->setSwitchLoadForce(false);

  platform::file::addMemoryFile("fuzz/p.efp", data, size);
  {
    ovn::EfpHandle package;
    package.load("fuzz/p.efp");
    for (int pass = 0; pass < 64 && package.isLoading(); ++pass) loader->update();
    if (const ovn::EfpPackage* loaded = package.data()) {
      require(loaded->state == ovn::EfpPackage::kStateComplete);
      require(loaded->nodes.count() <= static_cast<std::uint32_t>(ovn::EfpPackage::kMaxNodes));
      const float at[4] = {1.0f, 2.0f, 3.0f, 0.0f};
      effects->play(&package, nullptr, nullptr, at, at, 1.0f, nullptr, 1, &package, 1, 0, -1, -1);
      effects->play(&package, nullptr, nullptr, at, nullptr, 2.0f, nullptr, 1, &package, 2, 0, 1, 0);
      for (int frame = 0; frame < 40; ++frame) {
        // Each frame stamped, as the frame loop does: without frames the
        // profiler's record fills and every mark walks it.
        ovn::Profiler::beginFrame();
        effects->update(frame % 9 == 8 ? 0.5f : 1.0f / 30.0f);
        if (frame == 5) effects->forwardFrames(&package, 1, 3, 1.0f / 30.0f);
        effects->postUpdate();
      }
    }
    // Releasing the package removes its requests and ends their emitters.
  }
  require(effects->requestCount() == 0);
  effects->clearAll(true);
  effects->postUpdate();
  require(effects->emitterSystem().liveEmitterCount() == 0);
  require(effects->emitterSystem().freeParticleCount() == effects->emitterSystem().maxParticles());
  loader->collect(true);
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    while (list->count() > 0) list->removeAt(0);
  }
  return 0;
}
