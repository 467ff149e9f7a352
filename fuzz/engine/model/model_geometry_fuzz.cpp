// Model packs from raw bytes, set up by the model class as the game does,
// then every geometry reader run over them: the model's and each
// primitive's bounds, the view tests from a camera, the blend-shape records
// with weights set, and the model combined from two copies of itself (which
// reads every vertex and index it has). Nothing may read outside the pack;
// the model is released each run.

#include <cstdint>

#include "engine/model/blend_shape.h"
#include "engine/model/model.h"
#include "engine/model/scene_graph.h"
#include "engine/render/frame/render_camera.h"
#include "fuzz/check.h"
#include "fuzz/engine/model/pack_fuzz.h"

namespace {

using ovn::fuzz::require;

void exercise(ovn::Model& model) {
  ovn::RenderCamera camera;
  camera.eye_ = {0.0f, 0.0f, 5.0f, 0.0f};
  camera.update();
  model.isInView(&camera);
  model.centerPrimitive_ = 0;
  ovn::math::Vector4 v;
  model.centerPoint(v);
  for (std::uint32_t i = 0; i <= model.primitiveCount(); ++i) {
    ovn::math::AlignedBox box;
    model.primitiveAabb(i, box);
    model.primitiveBoundingSphere(i, v);
    model.isPrimitiveInView(i, &camera);
    if (const ovn::Primitive* p = model.primitive(i)) model.blendVertexBuffer(p->nameId);
  }
  for (std::uint32_t r = 0; r < model.blendShapeCount(); ++r) {
    ovn::BlendShapeInfo* info = model.blendShapeInfo(r);
    require(info && info->weights.count() == info->weightCount);
    for (std::uint32_t w = 0; w < info->weightCount; ++w) info->setWeight(w, 0.5f);
    for (std::uint32_t s = 0; s < info->slots.count(); ++s) {
      const ovn::BlendShapeSlot* slot = info->slot(s);
      require(slot && (!slot->base || slot->targets.count() > 0));
    }
    info->isReady();
  }
  ovn::Model* sources[] = {&model, &model};
  const ovn::math::Matrix4 places[2] = {ovn::math::matrixIdentity(),
                                        ovn::math::translationMatrix({1.0f, 2.0f, 3.0f, 0.0f})};
  if (!model.combineFrom(sources, 2, places, 2)) model.computeBoundingSphere(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::Loader* loader = ovn::fuzz::beginPackRun(data, size);
  if (!loader) return 0;
  {
    ovn::Model model;
    model.loadShared(ovn::fuzz::kPackPath, (size & 1) != 0, false);
    int passes = 0;
    while (model.setup() && passes++ < 1000) loader->update();
    require(model.setupState() == 3);
    exercise(model);
    model.release();
  }
  ovn::fuzz::endPackRun(loader);
  return 0;
}
