/*
 * Builds a picture of the ground around the player and shows it on screen. paintStep sends the
 * probes through paintProbes and sweep, and paintSquare writes their free stretches into one CPU
 * buffer and marks the ring slots as stale. swapStep later copies that buffer into one stale
 * texture, and drawOverlay shows the texture ringIndex_ names. state_ joins them: swapStep creates
 * the resources and enters state 1, while paintStep leaves it and releases them, so both steps
 * must keep running for the tool to start and stop.
 */
#include "tools/debug/capture/minimap_creator.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/diag/mindows.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "game/stage/game_task.h"
#include "tools/debug/capture/debug_image.h"

namespace ovn {
namespace {

constexpr std::uint32_t kFormatBgra = 87;  // B8G8R8A8 unorm
constexpr std::uint64_t kBufferBytes = std::uint64_t{MinimapCreator::kSize} * MinimapCreator::kSize * 4;
constexpr std::uint16_t kProbeMask = 3;
constexpr float kProbeRadius = 0.15f;
constexpr float kTwoPi = 6.28318530717958647692f;

bool minimapCreatorPlayerPosition(math::Vector4& out) {
  const vask::GameTask* game = vask::GameTask::getInstance();
  const vask::PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player) return false;
  out = player->getPlayerPosition();
  return true;
}

}  // namespace

void MinimapCreator::registerDebugItems(MindowsFolder* folder) {
  if (!folder) return;
  MindowsFolder* own = folder->addFolder("MinimapCreator");
  if (!own) return;
  own->addBool("Execute", &execute);
  own->addBool("Clear", &clear);
  own->addBool("Export", &exportImage);
  own->addBool("Hide", &hide);
  own->addBool("Stop", &stop);
  own->addInt("PenSize", &penSize, 1, 100, 1);
  // The lower limit of 1 keeps metersPerPixel above zero; originX and originY divide by it.
  own->addFloat("StageSize", &stageSize, 1.0f, 5000.0f, 0.1f);
  own->addFloat("StageCenterX", &stageCenterX, -5000.0f, 5000.0f, 0.1f);
  own->addFloat("StageCenterY", &stageCenterY, -5000.0f, 5000.0f, 0.1f);
}

void MinimapCreator::release() {
  for (Texture& texture : textures_) texture.release();
  if (pixels_) memory::release(pixels_);
  pixels_ = nullptr;
  std::memset(dirty_, 0, sizeof dirty_);
}

// A buffer that already exists is used again. When the allocation fails state_ stays as it was, so
// from idle, with "Execute" still on, the next swap step tries again.
bool MinimapCreator::createBuffer() {
  if (!pixels_) pixels_ = static_cast<std::uint8_t*>(memory::allocate(kBufferBytes, "minimapCreatorCreateTexture", 0));
  if (!pixels_) return false;
  std::memset(pixels_, 0, kBufferBytes);
  countdown_ = 5;
  clear = true;
  state_ = 1;
  return true;
}

bool MinimapCreator::createResources() {
  // The shown textures are written from the CPU (dynamic), so an upload is
  // one copy of the buffer into the slot.
  for (Texture& texture : textures_) texture.createDynamic(kSize, kSize, kFormatBgra, 1);
  return createBuffer();
}

void MinimapCreator::swapStep() {
  if (state_ == 0) {
    if (execute) createResources();
    return;
  }
  if (state_ != 1 || !pixels_) return;
  if (clear) {
    std::memset(pixels_, 0, kBufferBytes);
    clear = false;
  }
  // The ring moves on in each running step, changed or not, so a stroke reaches the three textures
  // over three swap steps, one upload at a time.
  ringIndex_ = static_cast<std::uint8_t>((ringIndex_ + 1) % kRing);
  if (!dirty_[ringIndex_]) return;
  dirty_[ringIndex_] = 0;
  const GraphicsContext* context = GraphicsContext::getInstance();
  platform::d3d11::DeviceContext* immediate = context ? context->getImmediateContext() : nullptr;
  if (immediate && textures_[ringIndex_].isReady()) textures_[ringIndex_].update(immediate, pixels_);
}

// Half the pen's width, rounded down, is taken off a and b: a pen of 3 at a = 0 covers columns -1
// to 1, and column -1 is dropped. Squares may hang over the image's edge.
void MinimapCreator::paintSquare(std::int32_t a, std::int32_t b) {
  if (!pixels_) return;
  const std::int32_t pen = penSize < 1 ? 1 : penSize;
  const std::int32_t half = pen / 2;
  bool changed = false;
  for (std::int32_t j = 0; j < pen; ++j) {
    const std::int32_t row = b + j - half;
    if (row < 0 || row >= kSize) continue;
    for (std::int32_t i = 0; i < pen; ++i) {
      const std::int32_t column = a + i - half;
      if (column < 0 || column >= kSize) continue;
      std::uint8_t* pixel = pixels_ + (static_cast<std::uint64_t>(row) * kSize + column) * 4;
      // Painted pixels hold kPaint in their four bytes, so the last byte tells whether work is
      // left. Skipping them keeps a player who stands still from causing new uploads.
      if (pixel[3] == kPaint) continue;
      std::memset(pixel, kPaint, 4);
      changed = true;
    }
  }
  if (changed) std::memset(dirty_, 1, sizeof dirty_);
}

bool MinimapCreator::sweep(const math::Vector4& from, const math::Vector4& to, math::Vector4& hit) const {
  if (probe_) return probe_(from, to, hit);
  jux::CollisionManager* world = jux::CollisionManager::instance_;
  if (!world) return false;
  jux::CollisionHitList hits;
  if (!world->sweepSphereNearest(from, to, kProbeMask, kProbeRadius, nullptr, &hits) || hits.count() == 0) {
    return false;
  }
  hit = hits.at(0).position;
  return true;
}

void MinimapCreator::paintProbes(const math::Vector4& origin) {
  const float m = metersPerPixel();
  const float ox = originX(), oy = originY();
  const std::int32_t half = (penSize < 1 ? 1 : penSize) / 2;
  for (std::int32_t i = 0; i < kProbes; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(kProbes);
    const math::Vector4 direction =
        math::transform(math::Vector4{0.0f, 0.0f, kProbeLength, 0.0f}, math::makeRotationY(angle));
    math::Vector4 end{origin.x + direction.x, origin.y + direction.y, origin.z + direction.z, origin.w};
    math::Vector4 hit;
    if (sweep(origin, end, hit)) end = math::Vector4{hit.x, hit.y, hit.z, origin.w};
    for (std::int32_t j = 0; j < kSteps; ++j) {
      // t runs from 0 to 249/250, so the end point itself is left out. An unblocked 50 m probe is
      // sampled every 0.2 m, closer than the 0.488 m pixels of a 1000 m stage.
      const float t = static_cast<float>(j) / static_cast<float>(kSteps);
      const float qx = origin.x + (end.x - origin.x) * t;
      const float qz = origin.z + (end.z - origin.z) * t;
      // With a 1000 m stage centred on 0, x = 100 gives 100 / 0.48828125 + 1024 = 1228.8, column
      // 1228 after the cast. The negated tests below also turn NaN away.
      const float px = qx / m + ox, py = qz / m + oy;
      // Points far outside the image are not painted (nor converted).
      if (!(std::fabs(px) < 1.0e6f) || !(std::fabs(py) < 1.0e6f)) continue;
      paintSquare(static_cast<std::int32_t>(px) - half, static_cast<std::int32_t>(py) - half);
    }
  }
}

void MinimapCreator::paintStep() {
  if (state_ == 2) {
    // createBuffer sets the count to 5, so the fifth step in this state releases. "Execute" is not
    // looked at meanwhile; switched on again, it takes effect at the first swap step after state
    // 0.
    if (--countdown_ <= 0) {
      release();
      state_ = 0;
    }
    return;
  }
  if (state_ != 1) return;
  if (!execute) {
    state_ = 2;
    return;
  }
  math::Vector4 position;
  if (!stop && minimapCreatorPlayerPosition(position)) {
    paintProbes(math::Vector4{position.x, position.y + 0.5f, position.z, position.w});
  }
  // The export reads the CPU buffer after this step's painting, also while "Stop" is on. A request
  // made while idle waits until the tool runs.
  if (exportImage) {
    if (pixels_) saveDebugImage("minimap.tga", pixels_, kSize, kSize, kDebugImageTga);
    exportImage = false;
  }
}

std::string MinimapCreator::scaleText() const {
  char text[128];
  std::snprintf(text, sizeof text, "meter by pixel::%.5f originX::%.5f originY::%.5f", metersPerPixel(),
                originX() / static_cast<float>(kSize), originY() / static_cast<float>(kSize));
  return text;
}

void MinimapCreator::drawOverlay() {
  if (state_ != 1 || hide) return;
  const GraphicsContext* context = GraphicsContext::getInstance();
  DrawHelper* helper = DrawHelper::getInstance();
  if (!context || !helper) return;
  const float wb = static_cast<float>(context->width2D_);
  const float hb = static_cast<float>(context->height2D_);
  const float top = (hb - 1024.0f) / 2.0f;
  if (Font::getInstance()) Font::drawText(0.0f, top - 20.0f, 20.0f, 20.0f, scaleText().c_str(), 0xFFFFFFFFu, 0xFF000000u);
  const Draw2DOptions options;
  helper->drawTexture(wb - 1024.0f, top, 0.0f, 1024.0f, 1024.0f, 0x33FFFFFFu, nullptr, options, nullptr);
  helper->drawTexture(wb - 1024.0f, top, 0.0f, 1024.0f, 1024.0f, 0xFFFFFFFFu, &textures_[ringIndex_], options, nullptr);
  math::Vector4 position;
  if (minimapCreatorPlayerPosition(position)) {
    const float m = metersPerPixel();
    // The image is drawn at half size, hence 0.5, and 2.5 centres the 5-pixel mark. On the default
    // stage x = 100.7 is cut to 100, which lies 614.4 pixels from the image's left edge.
    const float x = wb - 1024.0f + (std::trunc(position.x) / m + originX()) * 0.5f - 2.5f;
    const float y = top + (std::trunc(position.z) / m + originY()) * 0.5f - 2.5f;
    helper->drawTexture(x, y, 0.0f, 5.0f, 5.0f, 0xFF00FFFFu, nullptr, options, nullptr);
  }
}

}  // namespace ovn
