// Model-set files: the input is the table's text, loaded through the loader
// as the game loads it, beside a model pack and a motion it may name. The
// set must end ready or failed; a ready set keeps only motions the resolver
// knows, with names that fit and end, and hands them to a model that then
// finishes building.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/resource/animated_model.h"
#include "game/resource/model_set.h"
#include "game/resource/utility_model.h"
#include "platform/file/file.h"

namespace {

std::int32_t resolveName(const char* name) {
  if (std::strcmp(name, "IDLE") == 0) return 0;
  if (std::strcmp(name, "RUN") == 0) return 7;
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ovn::fuzz::require;
  ovn::Loader* loader = vask::fuzz::startLoader();
  vask::fuzz::addHeroFiles("hero.mdl", "idle.mtb");
  platform::file::addMemoryFile("set.txt", data, size);
  {
    vask::UtilityModel utility(vask::AnimatedModel::kFlagNoDebugItems, &resolveName);
    utility.load("set.txt");
    bool busy = true;
    for (int pass = 0; pass < 2000 && busy; ++pass) {
      busy = utility.update();
      loader->update();
    }
    require(!busy && utility.state() == vask::UtilityModel::kStateReady);
    const vask::ModelSetHandle& file = utility.file();
    const ovn::LoadState state = file.getState();
    require(state == ovn::LOAD_STATE_READY || state == ovn::LOAD_STATE_FAILED);
    if (const vask::ModelSetCore* set = file.modelSetCore(); set && state == ovn::LOAD_STATE_READY) {
      for (std::uint32_t i = 0; i < set->motions().count(); ++i) {
        const vask::ModelSetMotion& entry = set->motions()[i];
        require(entry.id == 0 || entry.id == 7);
        require(std::memchr(entry.name, 0, sizeof(entry.name)) != nullptr);
        require(utility.model().motionSlot(entry.id) != nullptr);
      }
      std::vector<vask::ModelSetResource> list;
      file.collectResources(list);
      file.collectResources(list);
      // Each file once, whatever the table repeats.
      for (const vask::ModelSetResource& r : list) require(r.pathId != 0 && r.path && r.size != 0);
      require(list.size() <= 1 + set->motions().count() + set->textures().size());
    }
  }
  loader->collect(true);
  loader->collect(true);
  platform::file::clearMemoryFiles();
  return 0;
}
