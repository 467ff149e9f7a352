#pragma once
// LensFlareManager: the scene's lens flares, each a world position with one
// or two flare textures, a colour and a size. Each frame (update, in the
// swap step) a ready flare asks whether its position is hidden behind the
// scene and fades out or in; publish then copies the table into the
// render-side snapshot that the post-effect chain's flare pass draws (every
// ready and enabled entry, strength = its fade value).
//
// Threads: the main-side table (flares_) is edited by the stage's flare
// gadget on the main side; update and publish run in the swap step while the
// render thread is idle; renderFlares_ is read by the render side only. A
// removed flare's textures may still be drawn from the snapshot until the
// next publish, so they are released there, not at removal.

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/float_ramp.h"
#include "engine/core/matrix.h"

namespace platform::d3d11 {
class ShaderResourceView;
}

namespace ovn {

class Texture;

struct LensFlare {
  bool ready_ = false;     // every present texture is loaded and usable
  bool enabled_ = true;
  bool occluded_ = true;   // the last visibility test's answer
  math::Vector4 position_{};
  math::Vector4 color_{};
  FloatRamp fade_;         // strength, 0 hidden .. 1 shown
  float size_ = 0.0f;      // the flare pass scales its quad by size x 150
  float fadeTime_ = 0.0f;  // seconds of a fade in or out
  float parameter2_ = 0.0f;  // stored, read by nothing here
  float parameter3_ = 0.0f;
  Texture* flareTextures_[2] = {nullptr, nullptr};  // either may be null
};

class LensFlareManager {
public:
  using Table = std::map<std::int32_t, LensFlare>;

  // What the manager asks of the post-effect chain, which sits above the
  // renderer: whether a world position is hidden behind the depth view from
  // camera kind 0 of a screen (the main-side camera when mainSide). The
  // chain installs it when it is created; while it is null no flare is
  // hidden.
  struct Hooks {
    bool (*isPointOccluded)(platform::d3d11::ShaderResourceView* depth, const math::Vector4& position, bool mainSide,
                            std::int32_t screenIndex) = nullptr;
  };
  static Hooks hooks;

  LensFlareManager() = default;
  // Releases every texture (the render thread has stopped).
  ~LensFlareManager();
  LensFlareManager(const LensFlareManager&) = delete;
  LensFlareManager& operator=(const LensFlareManager&) = delete;

  // Starts loading each non-null texture path; the flare starts not ready,
  // enabled, occluded and faded out. Ids start at 1.
  std::int32_t addFlare(const char* texturePath0, const char* texturePath1, const math::Vector4& position,
                        const math::Vector4& color, float size, float fadeTime, float parameter2, float parameter3);
  // Absent ids: nothing.
  void removeFlare(std::int32_t id);
  void clearFlares();
  void setFlareEnabled(std::int32_t id, bool enabled);
  bool isFlareEnabled(std::int32_t id) const;
  void setFlarePosition(std::int32_t id, const math::Vector4& position);
  math::Vector4 getFlarePosition(std::int32_t id) const;
  void setFlareColor(std::int32_t id, const math::Vector4& color);
  math::Vector4 getFlareColor(std::int32_t id) const;

  // Swap step: readiness, visibility and fading of every enabled flare; dt
  // in seconds.
  void update(float dt);
  // Swap step: the snapshot becomes a copy of the table; the textures of
  // flares removed since the last publish are released.
  void publish();

  const Table& flares() const { return flares_; }
  const Table& renderFlares() const { return renderFlares_; }

private:
  void retire(LensFlare& flare);
  static void releaseTexture(Texture*& texture);
  // The occlusion answer for a position (scene screen, render-side camera).
  static bool isHidden(const math::Vector4& position);

  std::atomic<std::int32_t> nextFlareId_{0};
  Table flares_;
  Table renderFlares_;
  std::vector<Texture*> retired_;
};

}  // namespace ovn
