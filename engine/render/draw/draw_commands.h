#pragma once
// The 2D command classes of the DrawHelper: flat-coloured lines and
// triangles (ComDrawLine), textured triangle lists (ComDrawTriangles) and
// the textured quad family (ComDrawTexCommon and its plain, masked,
// monochrome and colour-matrix classes).
//
// A command holds render state and points at its geometry in the frame's
// command memory. Builders fill it on the frame-recording threads; a layer
// sub-thread calls Render during the next frame. canMerge compares the GPU
// state of a builder's prototype (the receiver) with the open batch's
// command (the argument).

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/draw/draw_helper.h"
#include "platform/d3d11/types.h"

namespace ovn {

// Saves the context's scissor rectangles and sets the clip while alive, when
// the clip is enabled; restores them and switches scissoring off after.
class ClipScope {
public:
  ClipScope(RenderContext& context, const ClipRect& clip);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

private:
  RenderContext& context_;
  bool active_ = false;
  std::uint32_t savedCount_ = 0;
  platform::d3d11::Rect saved_[16] = {};
};

class alignas(16) DrawHelper::ComDrawLine final : public DrawHelper::DrawCommand {
public:
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  // State and clip of a prototype (the clip only when enabled).
  void copyFrom(const ComDrawLine& prototype);

  ColorVertex* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint32_t topology_ = 4;  // 2 line list, 4 triangle list
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
  std::uint8_t depthWrite_ = 0;
  std::uint8_t depthTest_ = 0;
  std::uint32_t fillMode_ = 3;  // 2 wireframe, 3 solid
  ClipRect clip_;
};

class alignas(16) DrawHelper::ComDrawTriangles final : public DrawHelper::DrawCommand {
public:
  void Render(RenderContext& context) override;

  ColorTexVertex* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
  const Texture* texture_ = nullptr;
  std::uint8_t depthWrite_ = 0;
  std::uint8_t depthTest_ = 0;
  std::uint8_t spare_ = 0;
  std::uint8_t depthOption_ = 0;
  ClipRect clip_;
};

// The state the textured quads share. Abstract.
class alignas(16) DrawHelper::ComDrawTexCommon : public DrawHelper::DrawCommand {
public:
  // texture, or the white texture when null or not ready; then depth
  // writes on when the test is on and (blending is off or the depth option
  // is set). Call after blendKind_, depthTest_ and depthOption_ are set.
  void setTexture(const Texture* texture);

  const Texture* texture_ = nullptr;
  std::uint8_t depthWrite_ = 0;
  std::uint8_t depthTest_ = 0;
  std::uint8_t depthOption_ = 0;
  ClipRect clip_;
  void* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;

protected:
  // The common draw: marker (when named), program, blend, cull none, depth,
  // clip, textures, constants, 2D projection, upload and draw.
  struct Pass {
    const char16_t* marker;
    std::uint32_t blendKind;
    std::uint32_t stride;
    std::uint32_t topology;
    const Texture* mask;            // slot 1, or null
    bool mono;                      // "gMonoRate"
    const math::Matrix4* colorMatrix;  // "gColorFilter" and "gColorMatrix", or null
    const float* colorFilter;
  };
  void renderPass(RenderContext& context, const Pass& pass);
  // Equal shader, blend, depth bytes and clip, and the texture rule on
  // texture_.
  bool sameState(const ComDrawTexCommon& other) const;
};

// True when a and b count as the same texture: the same object when a was
// not loaded from a file; in every case equal path ids and address modes.
bool sameTexture(const Texture* a, const Texture* b);

class alignas(16) DrawHelper::ComDrawTexture : public DrawHelper::ComDrawTexCommon {
public:
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawTexture& prototype);
};

class alignas(16) DrawHelper::ComDrawTextureCmatCflt final : public DrawHelper::ComDrawTexture {
public:
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  // As ComDrawTexture::copyFrom without the shader id, with the matrix and
  // filter.
  void copyFrom(const ComDrawTextureCmatCflt& prototype);

  math::Matrix4 colorMatrix_ = math::matrixIdentity();
  float colorFilter_[4] = {};
};

class alignas(16) DrawHelper::ComDrawTextureMono : public DrawHelper::ComDrawTexture {
public:
  void Render(RenderContext& context) override;
};

class alignas(16) DrawHelper::ComDrawTextureMonoCmatCflt final : public DrawHelper::ComDrawTextureMono {
public:
  void Render(RenderContext& context) override;

  math::Matrix4 colorMatrix_ = math::matrixIdentity();
  float colorFilter_[4] = {};
};

class alignas(16) DrawHelper::ComDrawTextureMask : public DrawHelper::ComDrawTexCommon {
public:
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawTextureMask& prototype);

  const Texture* maskTexture_ = nullptr;
};

class alignas(16) DrawHelper::ComDrawTextureMaskCmatCflt final : public DrawHelper::ComDrawTextureMask {
public:
  void Render(RenderContext& context) override;

  math::Matrix4 colorMatrix_ = math::matrixIdentity();
  float colorFilter_[4] = {};
};

class alignas(16) DrawHelper::ComDrawTextureMaskMono : public DrawHelper::ComDrawTextureMask {
public:
  void Render(RenderContext& context) override;
};

class alignas(16) DrawHelper::ComDrawTextureMaskMonoCmatCflt final : public DrawHelper::ComDrawTextureMaskMono {
public:
  void Render(RenderContext& context) override;

  math::Matrix4 colorMatrix_ = math::matrixIdentity();
  float colorFilter_[4] = {};
};

// The window frame: four corner and four edge pieces of 4 vertices each,
// drawn one by one with the images as masks (program 11).
class alignas(16) DrawHelper::ComDrawWindow final : public DrawHelper::DrawCommand {
public:
  static constexpr int kPieces = 8;
  static constexpr std::uint32_t kShader = 11;
  void Render(RenderContext& context) override;

  // Corners top-left, top-right, bottom-right, bottom-left; edges top,
  // right, bottom, left.
  WindowVertex* pieceVertices_[kPieces] = {};
  std::uint16_t* pieceIndices_[kPieces] = {};
  const Texture* cornerTexture_ = nullptr;
  const Texture* edgeTexture_ = nullptr;
  std::uint8_t depthWrite_ = 0;
  std::uint8_t depthTest_ = 0;
  std::uint8_t depthOption_ = 0;
  ClipRect clip_;
};

// The colour matrix a colour-matrix command stores: m itself when it is the
// identity, else m x (RGB to YCbCr) x (YCbCr to RGB).
math::Matrix4 convertColorMatrix(const math::Matrix4& m);

}  // namespace ovn
