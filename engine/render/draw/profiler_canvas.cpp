/*
 * Forwards the profiler's layer, rectangle and line calls to the DrawHelper it was built with, and
 * its text calls to a process-wide hook table that may be absent.
 */
#include "engine/render/draw/profiler_canvas.h"

#include <atomic>

#include "engine/render/draw/draw_helper.h"

namespace ovn {
namespace {

// The release store pairs with the acquire load: a thread that sees the new pointer also sees the
// function pointers written to the table before it was installed.
std::atomic<const CanvasTextHooks*> canvasTextHooks{nullptr};

}  // namespace

void setCanvasTextHooks(const CanvasTextHooks* hooks) { canvasTextHooks.store(hooks, std::memory_order_release); }

const CanvasTextHooks* getCanvasTextHooks() { return canvasTextHooks.load(std::memory_order_acquire); }

LayerListElement* DrawHelperCanvas::getLayer() { return helper_.getLayer(); }

LayerListElement* DrawHelperCanvas::setLayer(LayerListElement* layer) { return helper_.setLayer(layer); }

LayerListElement* DrawHelperCanvas::setLayerIndex(std::int32_t layerId) { return helper_.setLayerIndex(layerId); }

void DrawHelperCanvas::drawRect(float x, float y, float width, float height, std::uint32_t argb) {
  // The helper takes its arguments by address, so the fixed key needs a variable.
  const float key = 0.0f;
  helper_.drawRect(&x, &y, &key, &width, &height, &argb, Draw2DOptions{}, nullptr);
}

void DrawHelperCanvas::drawLine(float x0, float y0, float x1, float y1, std::uint32_t argb) {
  const float key = 0.0f;
  helper_.drawLine(&x0, &y0, &x1, &y1, &key, &argb, Draw2DOptions{}, nullptr);
}

void DrawHelperCanvas::drawText(float x, float y, const char* text, float sizeX, float sizeY, std::uint32_t argb,
                                std::uint32_t outlineArgb) {
  // Loaded once, so the checks and the call use the same table.
  const CanvasTextHooks* hooks = getCanvasTextHooks();
  if (hooks && hooks->drawText) hooks->drawText(x, y, text, sizeX, sizeY, argb, outlineArgb);
}

float DrawHelperCanvas::measureText(const char* text, float size) {
  const CanvasTextHooks* hooks = getCanvasTextHooks();
  // Without a hook the text measures 0 wide.
  return hooks && hooks->measureText ? hooks->measureText(text, size) : 0.0f;
}

}  // namespace ovn
