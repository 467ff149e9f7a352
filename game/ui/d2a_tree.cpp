#include "game/ui/d2a_tree.h"

#include "engine/core/name_id.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"

namespace vask {
namespace {

template <class Visit>
void forTree(ovn::D2aTask* task, const Visit& visit) {
  if (!task) return;
  visit(*task);
  for (std::uint32_t i = 0; i < task->childCount(); ++i) forTree(task->getChild(static_cast<std::int32_t>(i)), visit);
}

}  // namespace

bool isD2aLabelEndReached(const ovn::D2aTask* task, const char* label) {
  return task && task->frame() >= task->getLabelEnd(label);
}

ovn::D2aTask* findD2aChild(ovn::D2aTask* task, const char* file, std::int32_t n) {
  return task ? task->findChildByHash(ovn::crc32String(file), n) : nullptr;
}

void setD2aTreeLayer(ovn::D2aTask* task, std::int32_t layerIndex) {
  const ovn::RenderManager* manager = ovn::RenderManager::getInstance();
  const ovn::LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (!layers) return;
  ovn::LayerListElement* layer = layers->getLayer(layerIndex);
  forTree(task, [layer](ovn::D2aTask& node) { node.layer_ = layer; });
}

void setD2aTreeDepth(ovn::D2aTask* task, float depth) {
  const std::uint32_t root = ovn::crc32String("_root_");
  forTree(task, [root, depth](ovn::D2aTask& node) { node.setObjectPosByHash(root, depth, 4, 0); });
}

void setD2aTreeLayerAndDepth(ovn::D2aTask* task, std::int32_t layerIndex, float depth) {
  setD2aTreeLayer(task, layerIndex);
  setD2aTreeDepth(task, depth);
}

bool isD2aTreeLoaded(ovn::D2aTask* task) {
  if (!task) return false;
  bool loaded = true;
  forTree(task, [&loaded](ovn::D2aTask& node) { loaded = node.checkLoaded() && loaded; });
  return loaded;
}

void setD2aTreeLoop(ovn::D2aTask* task, bool loop) {
  forTree(task, [loop](ovn::D2aTask& node) {
    if (loop) {
      node.flags_ |= ovn::D2aTask::kFlagLoop;
    } else {
      node.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagLoop);
    }
  });
}

void setD2aTreePlaying(ovn::D2aTask* task, bool playing, bool rewind) {
  forTree(task, [playing, rewind](ovn::D2aTask& node) {
    if (playing) {
      node.flags_ |= ovn::D2aTask::kFlagPlaying;
    } else {
      node.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
      if (rewind) node.setFrame(0.0f);
    }
  });
}

}  // namespace vask
