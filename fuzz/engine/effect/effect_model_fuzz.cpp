// Effect model files as the game reads them: an EffectModel loading a memory
// file through the loader (LoadEffectModel checking and copying it), then,
// once attached, its node walk from a root matrix. A model is attached
// exactly when the file passes the checks; an attached one has a node matrix
// per node and every pair of every node names a material and a part of it.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_model.h"
#include "fuzz/check.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

struct Headless {
  Headless() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Headless headless;
  (void)headless;
  static unsigned long long serial = 0;
  ovn::Loader* loader = ovn::Loader::getInstance();
  char path[64];
  std::snprintf(path, sizeof path, "fuzz/model%llu.emd", ++serial);
  platform::file::clearMemoryFiles();
  platform::file::addMemoryFile(path, data, size);
  const bool good = ovn::checkEffectModelFile(data, size) == ovn::EffectModelError::None;
  {
    ovn::EffectModel model;
    model.load(path, false);
    // Every texture a material names is requested too: a pass reads one
    // file.
    for (int pass = 0; pass < 100000 && model.isLoading(); ++pass) loader->update();
    require(!model.isLoading());
    const ovn::EffectModelData* modelData = model.modelData();
    require((modelData != nullptr) == good);
    if (modelData) {
      const ovn::EffectModelHeader& header = modelData->header;
      require(model.nodeMatrices().count() == header.nodeCount);
      for (std::uint32_t n = 0; n < header.nodeCount; ++n) {
        const ovn::EffectModelNode& node = modelData->nodes()[n];
        require(node.pairCount >= 0 && node.pairCount <= ovn::EffectModelNode::kMaxPairs);
        for (std::int32_t p = 0; p < node.pairCount; ++p) {
          require(node.pairs[p][0] < header.materialCount && node.pairs[p][1] < header.partCount);
        }
      }
      model.updateNodeMatricesIdentity();
    }
  }
  // The released cores (the model's, its textures') are collected, so
  // nothing piles up from run to run.
  for (int frame = 0; frame < 8; ++frame) {
    loader->updateFrame();
    for (int pass = 0; pass < 100000 && loader->update(); ++pass) {
    }
  }
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    while (list->count() > 0) list->removeAt(0);
  }
  return 0;
}
