#include "engine/render/draw/profiler_canvas.h"

#include "engine/render/draw/draw_helper.h"

namespace ovn {

LayerListElement* DrawHelperCanvas::getLayer() { return helper_.getLayer(); }

LayerListElement* DrawHelperCanvas::setLayer(LayerListElement* layer) { return helper_.setLayer(layer); }

LayerListElement* DrawHelperCanvas::setLayerIndex(std::int32_t layerId) { return helper_.setLayerIndex(layerId); }

void DrawHelperCanvas::drawRect(float x, float y, float width, float height, std::uint32_t argb) {
  const float key = 0.0f;
  helper_.drawRect(&x, &y, &key, &width, &height, &argb, Draw2DOptions{}, nullptr);
}

void DrawHelperCanvas::drawLine(float x0, float y0, float x1, float y1, std::uint32_t argb) {
  const float key = 0.0f;
  helper_.drawLine(&x0, &y0, &x1, &y1, &key, &argb, Draw2DOptions{}, nullptr);
}

void DrawHelperCanvas::drawText(float, float, const char*, float, float, std::uint32_t, std::uint32_t) {}

}  // namespace ovn
