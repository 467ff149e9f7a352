#include "engine/postfx/post_fx_final.h"

#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace {
// The screen's copy of the scene colour the composite reads.
constexpr std::int32_t kSceneColorSubBuffer = 1;
}  // namespace

void PostFxFinal::Render(RenderContext& context) {
  RenderManager* manager = RenderManager::getInstance();
  if (!manager) return;
  context.beginEvent(u"PostFxFinal::Render()");
  context.setBlendEnable(false);
  context.setDepthState(false, platform::d3d11::kComparisonAlways, false);
  manager->resolveSubbuffer(context, kSceneColorSubBuffer);
  context.endEvent();
}

}  // namespace ovn
