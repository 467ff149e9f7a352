#include "game/hud/battle_huds.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"

namespace vask {

MinimapHud::MinimapHud(ovn::TaskBase* parent) : InstanceTask(parent) {
  void* block = ovn::memory::allocateOrDie(sizeof(MinimapResourcePool), alignof(MinimapResourcePool),
                                           "MinimapHud::pool_", nullptr);
  pool_ = new (block) MinimapResourcePool();
}

MinimapHud::~MinimapHud() {
  jamming_.release();
  pool_->~MinimapResourcePool();
  ovn::memory::release(pool_);
}

void MinimapHud::execute(float dt) {
  switch (step_) {
    case kLoadData: {
      // Both polled every frame: each adopts what has loaded.
      const bool dataLoading = data_.isLoading();
      const bool poolLoading = pool_->isLoading();
      if (dataLoading || poolLoading) return;
      data_.parse();
      jamming_.setupFromRunningStage();
      step_ = kLoadJamming;
      [[fallthrough]];
    }
    case kLoadJamming:
      if (jamming_.isLoading()) return;
      step_ = kReady;
      return;
    case kReady:
      pool_->update();
      jamming_.update(dt);
      return;
  }
}

void MinimapHud::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (step_ != kReady || !helper) return;
  ovn::LayerListElement* saved = helper->setLayerIndex(ovn::LayerManager::k2DObject);
  jammingQuads_ = jamming_.draw();
  helper->setLayer(saved);
}

}  // namespace vask
