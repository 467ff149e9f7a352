#pragma once
// The profiler overlay's canvas over the DrawHelper: layers and flat
// rectangles and lines go to the calling thread's batch slot. Text needs the
// font manager's string drawing, which does not exist yet: drawText draws
// nothing (the overlay's labels are missing, its bars are not).

#include "engine/diag/profiler.h"

namespace ovn {

class DrawHelper;

class DrawHelperCanvas final : public ProfilerCanvas {
public:
  explicit DrawHelperCanvas(DrawHelper& helper) : helper_(helper) {}
  LayerListElement* getLayer() override;
  LayerListElement* setLayer(LayerListElement* layer) override;
  LayerListElement* setLayerIndex(std::int32_t layerId) override;
  void drawRect(float x, float y, float width, float height, std::uint32_t argb) override;
  void drawLine(float x0, float y0, float x1, float y1, std::uint32_t argb) override;
  void drawText(float x, float y, const char* text, float sizeX, float sizeY, std::uint32_t argb,
                std::uint32_t outlineArgb) override;

private:
  DrawHelper& helper_;
};

}  // namespace ovn
