// Model packs from raw bytes, read through the loader by LH_Model as the
// game reads them: the block table, the magic and every block through
// LoadModel's steps (scene graphs, resource placement and binding, scene
// conditions, the joint tree, the animation skeleton check, the joint
// palette, shadow copies). The pack must end ready or failed; a ready one
// has a main graph with a variation and only a checked skeleton. The core
// is destroyed at once, so everything it built is released each run.

#include <cstdint>
#include <vector>

#include "engine/animation/animation_skeleton.h"
#include "engine/model/model_pack.h"
#include "engine/model/scene_graph.h"
#include "fuzz/check.h"
#include "fuzz/engine/model/pack_fuzz.h"

namespace {

using ovn::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::Loader* loader = ovn::fuzz::beginPackRun(data, size);
  if (!loader) return 0;
  {
    ovn::LH_Model model;
    model.loadShared(ovn::fuzz::kPackPath, (size & 1) != 0, (size & 2) != 0, false);
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    const ovn::LoadState state = model.getState();
    require(state == ovn::LOAD_STATE_READY || state == ovn::LOAD_STATE_FAILED);
    if (state == ovn::LOAD_STATE_READY) {
      const ovn::SceneGraph* graph = model.getSceneGraph();
      require(graph && graph->variationCount > 0);
      require(graph->jointPaletteSize >= 1 && graph->jointPaletteSize <= 256);
      const ovn::LoadModel* core = model.model();
      require(!core->animSkeleton() ||
              jux::animation::AnimationSkeleton::isValid(core->animSkeleton(), core->animSkeletonSize()));
      model.rebuildShadowBuffers();
    }
    model.release(true);
  }
  ovn::fuzz::endPackRun(loader);
  return 0;
}
