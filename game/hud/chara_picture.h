#pragma once
// CharaPicture: the bust-up picture of a character on the player's panel,
// one textured quad. The picture is "ui_ch<chara>_m<model>_bustup_00_00.dds",
// the model being the event texture database's value for the character's
// event flag (1 without an event manager or database).
//
// Threads: its owner's (the panel's collision-parallel passes).

#include <cstddef>
#include <cstdint>

#include "engine/render/resource/texture.h"

namespace vask {

class CharaPicture {
public:
  static constexpr const char* kTag = "CharaPicture";
  static constexpr std::size_t kNameCapacity = 256;

  // Starts loading the picture.
  explicit CharaPicture(std::int32_t charaId);
  virtual ~CharaPicture() = default;
  CharaPicture(const CharaPicture&) = delete;
  CharaPicture& operator=(const CharaPicture&) = delete;

  // The picture's file name for a character and model, cut to the buffer.
  static void formatFileName(char (&out)[kNameCapacity], std::int32_t charaId, std::int32_t model);
  // The model number the picture of charaId uses now.
  static std::int32_t modelNumber(std::int32_t charaId);
  void loadTexture();
  // Polled by the panel: loading on the first two calls (and while the
  // texture loads), then not loading.
  bool isLoading();
  // The quad around centre (layout units), UVs 0 to 1, opaque white.
  void setQuad(const float centre[2], const float size[2], float depth);
  void draw();

  std::int32_t charaId() const { return charaId_; }
  std::int32_t loadStep() const { return loadStep_; }
  float depth() const { return depth_; }
  const ovn::Texture& texture() const { return texture_; }
  const float (*positions() const)[4] { return positions_; }
  const float (*uvs() const)[4] { return uvs_; }
  const std::uint32_t* colours() const { return colours_; }

private:
  std::int32_t charaId_;
  std::int32_t loadStep_ = 0;
  float depth_ = 0.0f;
  ovn::Texture texture_;
  float positions_[6][4] = {};
  float uvs_[6][4] = {};
  std::uint32_t colours_[6] = {};
};

}  // namespace vask
