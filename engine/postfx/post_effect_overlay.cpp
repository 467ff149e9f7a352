// PostEffect::drawOverlay: the debug overlay of the active filters, the
// light directions and the point lights, switched by the render settings'
// debug items. It only shows values.

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/light/light_record.h"
#include "engine/text/font.h"

namespace ovn {

namespace m = math;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kListX = 10.0f;
constexpr float kValueSize = 18.0f;
constexpr float kFilterSize = 20.0f;

void text(float x, float y, float size, const char* line) { Font::drawText(x, y, 0.0f, size, size, line, kWhite); }

// Clamps each channel to 0..1 and rounds to the nearest byte, with alpha in the top eight bits.
// For example 0.5 gives 0.5 * 255 + 0.5 = 128, or 0x80.
std::uint32_t argb(float r, float g, float b, float a) {
  const auto byte = [](float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
  };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// An arrow of direction d in front of the live camera of the current
// screen, labelled at the point it points past; offset moves each label
// below the previous one.
void drawDirectionLabel(const char* label, const m::Vector4& direction, std::uint32_t color, float* offset) {
  RenderManager* manager = RenderManager::getInstance();
  DrawHelper* helper = DrawHelper::getInstance();
  RenderCamera* camera = manager ? manager->getCamera(0, -1) : nullptr;
  // Leaving here keeps offset unchanged, so a direction that was not drawn takes no label row.
  if (!camera || !helper) return;
  // Unit length makes the arrow's size independent of the length of the stored vector.
  const m::Vector4 d = m::normalize3(m::Vector4{direction.x, direction.y, direction.z, 0.0f});
  const m::Vector4 p = camera->eye_;
  const m::Vector4 f = m::normalize3(m::Vector4{camera->target_.x - p.x, camera->target_.y - p.y,
                                                camera->target_.z - p.z, 0.0f});
  const m::Vector4 ahead{p.x + 5.0f * f.x, p.y + 5.0f * f.y, p.z + 5.0f * f.z, 1.0f};
  // The arrow is centred on the point five units ahead of the eye and is four units long. With the
  // eye at the origin looking along +z and d = (1, 0, 0), ahead is (0, 0, 5) and the ends are (-2,
  // 0, 5) and (2, 0, 5).
  const m::Vector4 s{ahead.x - 2.0f * d.x, ahead.y - 2.0f * d.y, ahead.z - 2.0f * d.z, 1.0f};
  helper->drawArrow3D(m::Vector4{s.x + 4.0f * d.x, s.y + 4.0f * d.y, s.z + 4.0f * d.z, 1.0f}, s, 0.0f, color, 0.5f);
  m::Vector4 at;
  // The arrows share the same centre, so their labels would overlap without offset, which grows by
  // 18 per call: 0, 18, 36. It grows even if the projection fails and no label is written.
  if (manager->worldToScreen(at, ahead, false, -1)) text(at.x, at.y + *offset, kValueSize, label);
  *offset += kValueSize;
}

}  // namespace

void PostEffect::drawOverlay() {
  const RenderConfig* config = RenderConfig::getInstance();
  if (!config) return;
  const RenderConfig& c = *config;
  const bool allowed = !readSetting(c.postFxSuppressed);
  DrawHelper* helper = DrawHelper::getInstance();
  // The helper's current layer is shared state. It is remembered here and put back at the end, so
  // a return added in between would leave later helper drawing in the debug layer. Text goes
  // through Font and still appears when there is no helper.
  LayerListElement* previous = helper ? helper->setLayerIndex(LayerManager::kDebug) : nullptr;
  char line[128];
  float y = 10.0f;

  if (readSetting(c.drawPostFxList)) {
    RenderManager* manager = RenderManager::getInstance();
    const Screen* scene = manager ? manager->getScreen(0) : nullptr;
    // Shows the current exposure between its lower and upper limits. The relaxed load is enough
    // for a displayed number that orders no other data; 1.0 stands in when screen 0 is missing.
    std::snprintf(line, sizeof(line), "EXPOSURE : [ %f < %f < %f ]", readSetting(c.exposureLimit[0]),
                  scene ? scene->exposure_.load(std::memory_order_relaxed) : 1.0f, readSetting(c.exposureLimit[1]));
    text(kListX, 10.0f, kValueSize, line);
    std::snprintf(line, sizeof(line), "CURRENT LUM : %f", getCurrentLuminance());
    text(kListX, 30.0f, kValueSize, line);
    y = 50.0f;
    // The conditions repeat those of queueCommands, including the suppression test, and have to be
    // changed together with them. The outline row follows the mode setting alone, so edge bloom
    // and silhouette do not light it.
    const struct {
      bool on;
      const char* name;
    } filters[] = {{readSetting(c.damageActive_), "DAMAGE FILTER"},
                   {readSetting(c.radialBlurEnable), "RADIAL BLUR"},
                   {readSetting(c.bloomEnable) && allowed, "BLOOM FILTER"},
                   {readSetting(c.hazeActive_), "HAZE FILTER"},
                   {readSetting(c.outlineMode_) != 0, "OUTLINE FILTER"},
                   {readSetting(c.godrayEnable) && allowed, "GODRAY FILTER"},
                   {readSetting(c.hitBlurEnable) && allowed, "HIT BLUR"},
                   {readSetting(c.ezdofEnable) && allowed, "EZDOF FILTER"}};
    for (const auto& filter : filters) {
      // An inactive filter takes no row, so the list stays compact. With three active filters the
      // rows are at 50, 70 and 90, and y ends at 110 for the hit blur line below.
      if (!filter.on) continue;
      text(kListX, y, kFilterSize, filter.name);
      y += 20.0f;
    }
  }

  float offset = 0.0f;
  if (readSetting(c.drawShadowLightDir)) {
    // This vector is negated before drawing, unlike the other two, so the arrow runs against the
    // stored direction.
    const m::Vector4 d{-readSetting(c.lightDir[0]), -readSetting(c.lightDir[1]), -readSetting(c.lightDir[2]), 0.0f};
    drawDirectionLabel("SHADOW LIGHT", d, argb(1.0f, 0.0f, 0.0f, 1.0f), &offset);
  }
  if (readSetting(c.drawSpecularLightDir)) {
    const m::Vector4 d{readSetting(c.charaSpecularLightDir[0]), readSetting(c.charaSpecularLightDir[1]),
                       readSetting(c.charaSpecularLightDir[2]), 0.0f};
    drawDirectionLabel("SPECULAR LIGHT", d, argb(0.0f, 1.0f, 0.0f, 1.0f), &offset);
  }
  if (readSetting(c.drawGodrayDir)) {
    const m::Vector4 d{readSetting(c.godrayDir[0]), readSetting(c.godrayDir[1]), readSetting(c.godrayDir[2]), 0.0f};
    drawDirectionLabel("GODRAY LIGHT", d, argb(0.0f, 0.0f, 1.0f, 1.0f), &offset);
  }

  if (readSetting(c.hitBlurDebugDraw)) {
    const std::uint64_t target = readSetting(c.hitBlurDebugValue);
    if (target == 0) {
      std::snprintf(line, sizeof(line), "TOUCH THE TARGET FOR HITBLUR DEBUG!!");
    } else {
      // PRIx64 matches the 64-bit type on every platform, and the padding keeps the width at 16
      // digits: 0x2a prints as 000000000000002a.
      std::snprintf(line, sizeof(line), "HITBLUR DEBUG TARGET : %016" PRIx64, target);
    }
    text(kListX, y, kValueSize, line);
  }

  if (readSetting(c.drawPointLight) && helper) {
    RenderManager* manager = RenderManager::getInstance();
    const LightManager* lights = manager ? manager->lightManager_ : nullptr;
    if (lights && lights->getRenderLightCount() > 0) {
      std::vector<LightRecord> copy(static_cast<std::size_t>(lights->getRenderLightCount()));
      // The lights are copied out and drawn from the copy. The loop runs to the returned count,
      // not to the vector's size, so entries that were not filled are not read.
      const std::int32_t count = lights->copyRenderLights(copy.data(), static_cast<std::int32_t>(copy.size()));
      for (std::int32_t i = 0; i < count; ++i) {
        const LightRecord& light = copy[static_cast<std::size_t>(i)];
        const float sum = light.Color.x + light.Color.y + light.Color.z;
        // Written as a negated comparison so that a NaN sum is rejected along with zero and
        // negative ones; the division below needs a positive sum.
        if (light.Type != LIGHT_TYPE_POINT || !(sum > 0.0f)) continue;
        // Dividing by the sum removes the intensity and keeps the hue, so bright lights do not
        // clamp to white. A colour of (2, 1, 1) has sum 4, becomes (0.5, 0.25, 0.25) and packs to
        // 0xFF804040.
        const std::uint32_t color = argb(light.Color.x / sum, light.Color.y / sum, light.Color.z / sum, 1.0f);
        helper->drawSphere(light.Position, light.RangeNear, 0.0f, color);
        helper->drawSphere(light.Position, light.RangeFar, 0.0f, color);
      }
    }
  }
  if (helper) helper->setLayer(previous);
}

}  // namespace ovn
