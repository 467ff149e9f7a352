#pragma once
// CharaPicture: the bust-up picture of a character on the player's panel.
// Least form: it keeps the character and where the panel places it, is
// ready at once and counts its draws; it draws no picture.
//
// Threads: its owner's (the panel's collision-parallel passes).

#include <cstdint>

namespace vask {

class CharaPicture {
public:
  static constexpr const char* kTag = "CharaPicture";

  explicit CharaPicture(std::int32_t charaId) : charaId_(charaId) {}
  virtual ~CharaPicture() = default;
  CharaPicture(const CharaPicture&) = delete;
  CharaPicture& operator=(const CharaPicture&) = delete;

  bool isLoading() const { return false; }
  // Centre, size and depth in layout units.
  void place(float x, float y, float width, float height, float depth) {
    centre_[0] = x;
    centre_[1] = y;
    size_[0] = width;
    size_[1] = height;
    depth_ = depth;
  }
  void draw() { ++drawCount_; }

  std::int32_t charaId() const { return charaId_; }
  const float* centre() const { return centre_; }
  const float* size() const { return size_; }
  float depth() const { return depth_; }
  std::int32_t drawCount() const { return drawCount_; }

private:
  std::int32_t charaId_;
  float centre_[2] = {};
  float size_[2] = {};
  float depth_ = 0.0f;
  std::int32_t drawCount_ = 0;
};

}  // namespace vask
