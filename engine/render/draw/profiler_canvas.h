#pragma once
// The profiler overlay's canvas over the DrawHelper: layers and flat
// rectangles and lines go to the calling thread's batch slot; text goes
// through the canvas text hooks, which the font library (above the
// renderer) installs while its font manager exists. Without them drawText
// draws nothing.

#include "engine/diag/profiler.h"

namespace ovn {

class DrawHelper;

// Text drawing lent to the canvas. drawText: a UTF-8 line with its top-left
// corner at (x, y), characters of sizeX x sizeY pixels, in argb, outlined in
// outlineArgb (alpha 0: no outline), into the calling thread's DrawHelper
// layer.
// measureText: the width in pixels of a UTF-8 line at characters of size
// pixels.
struct CanvasTextHooks {
  void (*drawText)(float x, float y, const char* text, float sizeX, float sizeY, std::uint32_t argb,
                   std::uint32_t outlineArgb) = nullptr;
  float (*measureText)(const char* text, float size) = nullptr;
};
// Installs hooks (kept, not copied; null removes them). Called while no
// frame draws (the font manager's creation and destruction); the canvas
// reads them from any drawing thread.
void setCanvasTextHooks(const CanvasTextHooks* hooks);
const CanvasTextHooks* getCanvasTextHooks();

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
  float measureText(const char* text, float size) override;

private:
  DrawHelper& helper_;
};

}  // namespace ovn
