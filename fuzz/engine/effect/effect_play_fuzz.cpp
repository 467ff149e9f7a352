// An effect file as the loader reads it, through LoadEffect::process (the
// upgrade of an older version, the set-up, the images' texture requests and
// the GPU resources), then every emitter record started headless on small
// pools and stepped 30 frames, long frames among them, with the retire pass
// after each. Ended, everything must be back in the pools. The pools are
// small so that an input's cost is bounded by them (the steps of every live
// particle dominate it) and their exhaustion is easy to reach.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_load.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"

namespace {

using ovn::fuzz::require;

struct Headless {
  Headless() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    system.initPools(32, 128, false);
  }
  ovn::EffectEmitterSystem system;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Headless* headless = new Headless();
  ovn::EffectEmitterSystem& system = headless->system;
  ovn::Loader* loader = ovn::Loader::getInstance();
  auto* bytes = static_cast<std::uint8_t*>(ovn::memory::allocateAligned(16, size + 1, "fuzz", 0));
  if (!bytes) return 0;
  if (size > 0) std::memcpy(bytes, data, size);
  bytes[size] = 0;
  {
    ovn::LoadEffect effect("fuzz/play.eff");
    effect.storeData(bytes, static_cast<std::uint32_t>(size));
    effect.setState(ovn::LOAD_STATE_READ);
    ovn::LoadState state = ovn::LOAD_STATE_READ;
    for (int pass = 0; pass < 16 && state == ovn::LOAD_STATE_READ; ++pass) {
      state = effect.process();
      loader->update();  // the textures it asked for
    }
    if (state == ovn::LOAD_STATE_READY) {
      const ovn::EffectData& d = effect.effectData();
      for (std::uint32_t i = 0; i < d.epmCount; ++i) {
        system.startEffect(&d, static_cast<std::int32_t>(i), 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1);
      }
      for (int frame = 0; frame < 30; ++frame) {
        system.updateEmitters(frame % 7 == 6 ? 4.0f : 1.0f);
        system.retireAndCount();
      }
      system.finishAll();
      system.retireAndCount();
    }
  }
  require(system.liveEmitterCount() == 0);
  require(system.freeParticleCount() == system.maxParticles());
  require(system.trailPointPool().usedChunks() == 0 && system.boneTrailPool().usedChunks() == 0);
  // Texture requests still in flight when the effect is gone stay on the
  // loader's active list unless settled: every later pass would walk them.
  ovn::fuzz::release(*loader);
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    while (list->count() > 0) list->removeAt(0);
  }
  return 0;
}
