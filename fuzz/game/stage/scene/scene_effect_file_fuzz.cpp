// Scene-effect (".sa") files over arbitrary bytes: the text is read as the
// stage's file into base set 0 and as a special set, which reads every
// group, colour form and the area list; then each area's look is blended
// from the default at half way and handed over. Every area keeps the
// measure and blend time a fresh list gives, and a blend never writes a
// texture of neither set.
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/app/task_base.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/stage/scene_effect_area.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

using ovn::fuzz::settle;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile("fuzz.sa", data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::SceneEffectArea* area = vask::SceneEffectArea::createInstance(&root);
    require(area != nullptr);
    ovn::LH_Json handle;
    area->loadSceneEffectFile(handle, "fuzz.sa");
    settle(loader);
    const bool parsed = area->parseSceneEffectFile(handle, area->baseSets_[0]);
    require(parsed || area->areas_.count() == 0);
    for (std::uint32_t i = 0; i < area->areas_.count(); ++i) {
      const vask::SceneEffectAreaEntry& entry = area->areas_[i];
      require(entry.measure == 2.0f && entry.blendSeconds == 1.0f && !entry.inside);
      area->blendSets(area->baseSets_[0], entry.set, 0.5f);
      require(area->current_.lut == entry.set.lut && area->current_.fogIbl == entry.set.fogIbl);
      area->handOver();
    }
    vask::SceneEffectParam special;
    area->loadSceneEffectFile(handle, "fuzz.sa");
    settle(loader);
    area->parseSceneEffectFile(handle, special);
    area->releaseSetTextures(special);
    root.destroyChildren();
  }
  settle(loader);
  loader.collect(true);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
