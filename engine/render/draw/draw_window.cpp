// The window frame: four corners cut from one image and four edges stretched
// from a second, drawn piece by piece by one ComDrawWindow.

#include <cmath>

#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

constexpr float kDrawWindowHalfPi = 1.5707964f;
// The edge quad grows around its centre, so each end takes half of this: a 32-pixel corner
// lengthens the edge by 0.064 pixels, 0.032 past either end. That hides a seam between separately
// drawn pieces.
constexpr float kEdgeOverlap = 0.002f;  // of the corner size, over both ends
// Both vertex loops below number a quad row by row, so 0, 2, 1, 3 gives the strip triangles 0-2-1
// and 2-1-3, which share the diagonal and cover the quad.
constexpr std::uint16_t kStripIndices[4] = {0, 2, 1, 3};

// Zero counts as positive. The corner sizes take this sign, so a window of negative width or
// height is laid out mirrored instead of having its corners grow the wrong way.
float signOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// A null or unready texture measures 0. For the corner image that makes the corner size 0, so
// corners and edges alike collapse to no area, even though the white texture is stored in its
// place later.
float textureWidth(const Texture* texture) {
  return texture && texture->isReady() ? static_cast<float>(texture->getSurface().getWidth()) : 0.0f;
}
float textureHeight(const Texture* texture) {
  return texture && texture->isReady() ? static_cast<float>(texture->getSurface().getHeight()) : 0.0f;
}

}  // namespace

// Lays out all the geometry now and queues one command; Render only uploads and draws it. The
// margins shrink the window on both sides: width 100 with marginX 10 starts 10 further right and
// is 80 wide.
void DrawHelper::drawWindow(float x, float y, float key, float width, float height, std::uint32_t color, float marginX,
                            float marginY, float scaleX, float scaleY, const Texture* cornerTexture,
                            const Texture* edgeTexture, std::uint32_t blendKind, const Draw2DOptions& options,
                            const ClipRect* clip) {
  flush(-1);
  auto* command = commandMemory_.allocCommand<ComDrawWindow>();
  if (!command) return;
  x += marginX;
  y += marginY;
  const float w = width - 2.0f * marginX;
  const float h = height - 2.0f * marginY;
  // A corner never exceeds half the window, so opposite corners meet but do not overlap. With w =
  // 80, a 32-pixel image at scale 1 keeps cw = 32 and leaves mw = 16; a 64-pixel one is cut to 40
  // and leaves mw = 0.
  const float cw = signOf(w) * std::fmin(textureWidth(cornerTexture) * scaleX, std::fabs(w * 0.5f));
  const float ch = signOf(h) * std::fmin(textureHeight(cornerTexture) * scaleY, std::fabs(h * 0.5f));
  const float x1 = x + w - cw;
  const float y1 = y + h - ch;
  const float mw = w - 2.0f * cw;
  const float mh = h - 2.0f * ch;
  const float z = depthFromKey(key);
  const std::uint32_t stored = vertexColor(color);

  for (int piece = 0; piece < ComDrawWindow::kPieces; ++piece) {
    // Vertices and indices come from the command memory, not the stack, because Render reads them
    // after this call has returned.
    WindowVertex* vertices = static_cast<WindowVertex*>(commandMemory_.allocBytes(4 * sizeof(WindowVertex)));
    std::uint16_t* indices = commandMemory_.allocIndices(4);
    // Running out of memory leaves before insertCommand, so a command with only some of its pieces
    // filled is never queued.
    if (!vertices || !indices) return;
    for (int k = 0; k < 4; ++k) indices[k] = kStripIndices[k];
    command->pieceVertices_[piece] = vertices;
    command->pieceIndices_[piece] = indices;
  }
  // Corners: the image's (0, 0) at the window's outer corner.
  const float cornerX[4] = {x, x1, x1, x};
  const float cornerY[4] = {y, y, y1, y1};
  // Each row is u0, v0, u1, v1. Swapping the ends mirrors the image: the top right corner runs u
  // from 1 to 0, which puts u = 0 on the window's right border.
  const float cornerUv[4][4] = {{0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    // Bit 0 of k picks the right side and bit 1 the lower one, so k = 2 is the bottom left vertex.
    // The first texture pair is the plain 0..1 position; the second is the mirrored one.
    for (int k = 0; k < 4; ++k) {
      const float fx = static_cast<float>(k & 1);
      const float fy = static_cast<float>(k >> 1);
      command->pieceVertices_[i][k] = WindowVertex{cornerX[i] + fx * cw,
                                                   cornerY[i] + fy * ch,
                                                   z,
                                                   stored,
                                                   fx,
                                                   fy,
                                                   (k & 1) ? cornerUv[i][2] : cornerUv[i][0],
                                                   (k >> 1) ? cornerUv[i][3] : cornerUv[i][1]};
    }
  }
  // Edges: top, right, bottom, left, turned by a quarter each about their
  // centres, v = 0 on the outer side, overlapping the corners a little.
  const float centreX[4] = {x + cw + mw * 0.5f, x1 + cw * 0.5f, x + cw + mw * 0.5f, x + cw * 0.5f};
  const float centreY[4] = {y + ch * 0.5f, y + ch + mh * 0.5f, y1 + ch * 0.5f, y + ch + mh * 0.5f};
  const float length[4] = {mw + kEdgeOverlap * cw, mh + kEdgeOverlap * ch, mw + kEdgeOverlap * cw,
                           mh + kEdgeOverlap * ch};
  // Thickness is measured before the turn. The right and left edges are turned on their side, so
  // theirs is the corner width, while top and bottom use the corner height.
  const float thickness[4] = {ch, cw, ch, cw};
  const float unit[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  for (int j = 0; j < 4; ++j) {
    const float angle = static_cast<float>(j) * kDrawWindowHalfPi;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int k = 0; k < 4; ++k) {
      const float ux = (k == 0 || k == 2) ? length[j] * 0.5f : -length[j] * 0.5f;
      const float uy = (k == 0 || k == 1) ? thickness[j] * 0.5f : -thickness[j] * 0.5f;
      // For the right edge (c = 0, s = 1) the offset (ux, uy) becomes (-uy, ux). With 32-pixel
      // corners and mh = 16, vertex 0 goes from (8.032, 16) to (-16, 8.032): the inner side, where
      // v is 1.
      command->pieceVertices_[4 + j][k] = WindowVertex{centreX[j] + ux * c - uy * s,
                                                       centreY[j] + ux * s + uy * c,
                                                       z,
                                                       stored,
                                                       unit[k][0],
                                                       unit[k][1],
                                                       unit[k][0],
                                                       unit[k][1]};
    }
  }
  command->shaderId_ = ComDrawWindow::kShader;
  command->blendKind_ = blendKind;
  command->cornerTexture_ = textureOrWhite(cornerTexture);
  command->edgeTexture_ = textureOrWhite(edgeTexture);
  command->depthTest_ = options.depthMode;
  command->depthOption_ = options.depthMode;
  // Depth is written only when the caller asked for depth and blending is off; a blended window is
  // tested but leaves the depth buffer alone.
  command->depthWrite_ = options.depthMode && blendKind == kBlendOff ? 1 : 0;
  copyClip(command->clip_, clip);
  RenderManager* manager = RenderManager::getInstance();
  if (LayerManager* layers = manager ? manager->getLayerManager() : nullptr) {
    layers->insertCommand(command, currentSlot().layer, adjustKey(key, options, blendKind), 0xFF);
  }
}

// Draws the pieces in stored order, corners before edges. Each piece is uploaded by itself, which
// is why its indices count from 0 to 3 again.
void DrawHelper::ComDrawWindow::Render(RenderContext& context) {
  ShaderManager* shaders = ShaderManager::getInstance();
  ShaderProgram* program = shaders ? shaders->getShader(kShader) : nullptr;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  // The window blends as alpha whatever its blend kind.
  program->setBlendMode(context, 0);
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, depthWrite_ != 0);
  // A named local, so the clip object lives until every piece has been drawn.
  ClipScope clip(context, clip_);
  for (int piece = 0; piece < kPieces; ++piece) {
    program->begin(context);
    program->setTexture(context, 0, &helper->whiteTexture_);
    const Texture* mask = piece < 4 ? cornerTexture_ : edgeTexture_;
    if (mask) program->setTexture(context, 1, mask);
    shaders->set2DProjection(context, program);
    // A failed upload skips this piece's draw only; end still runs, so each begin keeps its
    // partner.
    if (helper->uploadGeometry(context, pieceVertices_[piece], sizeof(WindowVertex), 4, pieceIndices_[piece], 4)) {
      GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleStrip, 0, 4);
    }
    program->end(context);
  }
}

}  // namespace ovn
