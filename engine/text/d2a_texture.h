#pragma once
// ovn::D2aTexture: the picture object of a D2a layout (type 0): a quad
// showing a texture through key-framed UV rectangles, with an optional mask
// texture, nine-slice borders and a colour matrix. Its two UV groups join
// the data's UV list with the common groups.
//
// Textures load into three slots used in turn (three more for the mask), so
// that the picture shown stays until the next one has arrived.
//
// Ownership and threads: as every D2a object (d2a_common.h); the object
// owns its six texture slots.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_common.h"

namespace ovn {

class D2aTexture : public D2aCommon {
public:
  // Type 0, empty UV groups, slice settings off, identity colour matrix,
  // filter (1, 1, 1, 0), the first slot of each kind current.
  D2aTexture(D2aData* owner, std::int32_t uniqueId);
  ~D2aTexture() override = default;

  // The common groups, then varUv_ and varUvMask_ in the UV list.
  void setup() override;
  void cleanup() override;

  D2aVarUv varUv_;
  D2aVarUv varUvMask_;
  // Nine-slice mode: the borders in pixels of a texture of slice_tex_w x
  // slice_tex_h.
  std::uint8_t enable = 0;
  float border_l = 0.0f;
  float border_r = 0.0f;
  float border_t = 0.0f;
  float border_b = 0.0f;
  std::uint32_t slice_tex_w = 0;
  std::uint32_t slice_tex_h = 0;
  SimpleString texName;
  SimpleString maskName;
  Texture textures_[3];
  Texture maskTextures_[3];
  std::int32_t textureIndex_ = 0;
  std::int32_t maskIndex_ = 0;
  Texture* currentTexture_ = nullptr;
  Texture* currentMask_ = nullptr;
  // Formula starts in the owner's byte code for u0, v0, u1, v1; null = none.
  const std::uint8_t* uvFormulas_[4] = {};
  const std::uint8_t* maskUvFormulas_[4] = {};
  float colorMatrix_[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  float colorFilter_[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  std::uint8_t colorMatrixEnable_ = 0;
};

}  // namespace ovn
