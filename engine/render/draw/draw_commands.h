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

class ShaderProgram;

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
  void setTexture(const Texture* texture) {
    DrawHelper* helper = DrawHelper::getInstance();
    texture_ = helper ? helper->textureOrWhite(texture) : texture;
    depthWrite_ = depthTest_ && (blendKind_ == kBlendOff || depthOption_) ? 1 : 0;
  }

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
  // Further pixel-stage constants of a class, set after the pass's own.
  virtual void setPixelConstants(RenderContext&, ShaderProgram&) {}
  // Equal shader, blend, depth bytes and clip, and the texture rule on
  // texture_.
  bool sameState(const ComDrawTexCommon& o) const;
  // Shader, blend, texture and depth bytes of a prototype, and its clip
  // when enabled.
  void copyState(const ComDrawTexCommon& prototype);
};

// True when a and b count as the same texture: the same object when a was
// not loaded from a file; in every case equal path ids and address modes.
bool sameTexture(const Texture* a, const Texture* b);

inline void DrawHelper::ComDrawTexCommon::copyState(const ComDrawTexCommon& prototype) {
  shaderId_ = prototype.shaderId_;
  blendKind_ = prototype.blendKind_;
  texture_ = prototype.texture_;
  depthWrite_ = prototype.depthWrite_;
  depthTest_ = prototype.depthTest_;
  depthOption_ = prototype.depthOption_;
  if (prototype.clip_.enable) clip_ = prototype.clip_;
}

inline bool DrawHelper::ComDrawTexCommon::sameState(const ComDrawTexCommon& o) const {
  return shaderId_ == o.shaderId_ && blendKind_ == o.blendKind_ &&
         (texture_ == o.texture_ || sameTexture(texture_, o.texture_)) && depthWrite_ == o.depthWrite_ &&
         depthTest_ == o.depthTest_ && clip_ == o.clip_;
}

class alignas(16) DrawHelper::ComDrawTexture : public DrawHelper::ComDrawTexCommon {
public:
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override {
    return sameState(static_cast<const ComDrawTexCommon&>(other));
  }
  void copyFrom(const ComDrawTexture& prototype) { copyState(prototype); }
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
  bool canMerge(const DrawCommand& other) const override {
    const auto& o = static_cast<const ComDrawTextureMask&>(other);
    return sameState(o) && (maskTexture_ == o.maskTexture_ || sameTexture(maskTexture_, o.maskTexture_));
  }
  void copyFrom(const ComDrawTextureMask& prototype) {
    copyState(prototype);
    maskTexture_ = prototype.maskTexture_;
  }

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

// A three-plane YCbCr quad list (program 17): planes Y, Cb, Cr in slots 0 to
// 2, blended as alpha. No builder makes it: a caller takes it from the
// command memory, sets its textures and geometry and queues it.
class alignas(16) DrawHelper::ComDrawTextureYUV final : public DrawHelper::DrawCommand {
public:
  static constexpr std::uint32_t kShaderYCbCr3 = 17;
  // Program 28 draws with depth test and write, every other without.
  static constexpr std::uint32_t kShaderDepth = 28;
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawTextureYUV& prototype);
  // Each plane, or the white texture when null or not ready; the depth
  // bytes from shaderId (the shader id itself is set apart).
  void setTextures(std::uint32_t shaderId, const Texture* y, const Texture* cb, const Texture* cr);

  ColorTexVertex* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
  const Texture* textures_[3] = {};
  std::uint8_t depthWrite_ = 0;
  std::uint8_t depthTest_ = 0;
  std::uint8_t flag_ = 0;  // copied, never read
  ClipRect clip_;
};

// Glyph quads (4 vertices, 6 indices each) with one page number per glyph,
// drawn with one upload and one draw per run of glyphs on the same page.
class alignas(16) DrawHelper::ComDrawFontCommon : public DrawHelper::DrawCommand {
public:
  // The state of a prototype (the clip only when enabled).
  void copyFrom(const ComDrawFontCommon& prototype);

  void* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint8_t depthWrite_ = 0;
  std::uint8_t depthTest_ = 0;
  std::uint32_t glyphCount_ = 0;
  const Texture* pages_[kFontPageCount] = {};
  std::uint8_t* glyphPages_ = nullptr;
  std::uint8_t depthOption_ = 0;
  ClipRect clip_;

protected:
  // Equal shader, blend, depth bytes and clip, and each page the other
  // command has is one of the same file here.
  bool sameState(const ComDrawFontCommon& other) const;
  template <class Marker>
  void renderGlyphs(RenderContext& context, Marker marker, std::uint32_t stride);
};

// Bitmap and outline font text (the font's program, or 26 with depth).
class alignas(16) DrawHelper::ComDrawFont final : public DrawHelper::ComDrawFontCommon {
public:
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawFont& prototype);

  std::uint8_t fontIndex_ = 0;
};

// Distance-field text with an outline (program 19, or 26 with depth).
class alignas(16) DrawHelper::ComDrawFontWithDFHemming final : public DrawHelper::ComDrawFontCommon {
public:
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
};

// The 2D filters: a textured quad batch whose pixel shader filters the image
// in one pass (programs 27 to 30). The step the shaders sample with is
// (1 / quadWidth_, 1 / quadHeight_).
class alignas(16) DrawHelper::ComDrawD2LevelFilter final : public DrawHelper::ComDrawTexCommon {
public:
  static constexpr std::uint32_t kShader = 27;
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawD2LevelFilter& prototype);

  float thresholdW_ = 0.0f;
  float thresholdB_ = 0.0f;
  float quadWidth_ = 0.0f;
  float quadHeight_ = 0.0f;
  float blurColor_[4] = {};

protected:
  void setPixelConstants(RenderContext& context, ShaderProgram& program) override;
};

class alignas(16) DrawHelper::ComDrawD2ChannelGaussianFilter final : public DrawHelper::ComDrawTexCommon {
public:
  static constexpr std::uint32_t kShader = 28;
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawD2ChannelGaussianFilter& prototype);

  float blurPower_ = 0.0f;
  float quadWidth_ = 0.0f;
  float quadHeight_ = 0.0f;
  float blurColor_[4] = {};

protected:
  void setPixelConstants(RenderContext& context, ShaderProgram& program) override;
};

class alignas(16) DrawHelper::ComDrawD2GlowFilter final : public DrawHelper::ComDrawTexCommon {
public:
  static constexpr std::uint32_t kShader = 29;
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawD2GlowFilter& prototype);

  float blurPower_ = 0.0f;
  float threshold_ = 0.0f;
  float quadWidth_ = 0.0f;
  float quadHeight_ = 0.0f;

protected:
  void setPixelConstants(RenderContext& context, ShaderProgram& program) override;
};

class alignas(16) DrawHelper::ComDrawD2DistFilter final : public DrawHelper::ComDrawTexCommon {
public:
  static constexpr std::uint32_t kShader = 30;
  void Render(RenderContext& context) override;
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawD2DistFilter& prototype);

  float centerPos_[2] = {};
  float phase_ = 0.0f;
  float power_ = 0.0f;
  float quadWidth_ = 0.0f;
  float quadHeight_ = 0.0f;

protected:
  void setPixelConstants(RenderContext& context, ShaderProgram& program) override;
};

// The colour matrix a colour-matrix command stores: m itself when it is the
// identity, else m x (RGB to YCbCr) x (YCbCr to RGB).
math::Matrix4 convertColorMatrix(const math::Matrix4& m);


// ==== 3D debug commands ====

namespace draw_support {
// Copies of a caller's vertex and index arrays in the frame's memory; false
// (nothing copied) when they cannot be reserved.
template <class Vertex>
bool copyGeometry(DrawHelper::CommandMemory& memory, const Vertex* vertices, std::uint32_t vertexCount,
                  const std::uint16_t* indices, std::uint32_t indexCount, Vertex*& outVertices,
                  std::uint16_t*& outIndices) {
  outVertices = static_cast<Vertex*>(memory.allocBytes(sizeof(Vertex) * std::uint64_t{vertexCount}));
  outIndices = memory.allocIndices(indexCount);
  if (!outVertices || !outIndices) return false;
  for (std::uint32_t i = 0; i < vertexCount; ++i) outVertices[i] = vertices[i];
  for (std::uint32_t i = 0; i < indexCount; ++i) outIndices[i] = indices[i];
  return true;
}
}  // namespace draw_support

// The sky box: a screen-covering quad whose pixels look up the cube texture
// along the camera's view rays (program 3).
class alignas(16) DrawHelper::ComDrawSkybox final : public DrawHelper::ComDrawTexCommon {
public:
  void Render(RenderContext& context) override;
  // Equal shader, blend, texture rule, address modes and depth bytes.
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawSkybox& prototype);

  // near x (tan(fov x aspect / 2), tan(fov / 2), -1, 0).
  float cameraParam_[4] = {};
  math::Matrix4 viewToWorld_ = math::matrixIdentity();
};

// Triangles of one colour under a world matrix (program 36 always), solid
// or wireframe; never merges.
class alignas(16) DrawHelper::ComDrawD3TriangleList final : public DrawHelper::DrawCommand {
public:
  void Render(RenderContext& context) override;

  PositionVertex* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
  float color_[4] = {};
  math::Matrix4 worldMatrix_ = math::matrixIdentity();
  std::uint8_t wireframe_ = 0;
};

// Coloured triangles drawn as wireframe with the camera, depth off.
class alignas(16) DrawHelper::ComDrawLineTriangles final : public DrawHelper::DrawCommand {
public:
  void Render(RenderContext& context) override;

  ColorVertex* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
  ClipRect clip_;
};

// Writes depthValue_ over a 2D rectangle whatever the depth held, and no
// colour (program 15).
class alignas(16) DrawHelper::ComDrawD2MaskDepth final : public DrawHelper::DrawCommand {
public:
  void Render(RenderContext& context) override;

  PositionVertex* vertices_ = nullptr;  // 4
  std::uint16_t* indices_ = nullptr;    // 4, a strip
  float depthValue_ = 0.0f;
  ClipRect clip_;
};

// Textured quads in 3D modulated by a mask texture (program 33), batched.
class alignas(16) DrawHelper::ComDrawD3TextureMask final : public DrawHelper::DrawCommand {
public:
  void Render(RenderContext& context) override;
  // Equal topology, texture rule on both textures, equal depth test.
  bool canMerge(const DrawCommand& other) const override;
  void copyFrom(const ComDrawD3TextureMask& prototype);

  ColorTexVertex* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  // Only compared; the draw is always a triangle list.
  std::uint32_t topology_ = 4;
  std::uint32_t vertexCount_ = 0;
  std::uint32_t indexCount_ = 0;
  const Texture* texture_ = nullptr;
  const Texture* maskTexture_ = nullptr;
  std::uint32_t fillMode_ = 3;
  std::uint8_t depthTest_ = 1;
};

// The debug UI's geometry in the debug viewer's display coordinates,
// blended over the picture inside its scissor rectangle.
class alignas(16) DrawHelper::ComDrawImgui final : public DrawHelper::DrawCommand {
public:
  void Render(RenderContext& context) override;

  ColorTexVertex* vertices_ = nullptr;
  std::uint16_t* indices_ = nullptr;
  std::uint32_t topology_ = 4;
  std::uint32_t primitiveCount_ = 0;
  std::uint32_t vertexCount_ = 0;
  const Texture* texture_ = nullptr;
  std::uint8_t depthTest_ = 1;
  std::int32_t scissor_[4] = {};  // left, top, right, bottom
};

}  // namespace ovn
