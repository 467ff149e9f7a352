#pragma once
// LightManager: every dynamic light of the scene (spot, point and
// directional) in a table keyed by id. Once per frame (update, in the swap
// step) it gives the shadow-casting spot lights nearest the camera a shadow
// slice and matrix, queues the Forward+ light grid into the "LightCulling"
// layer and publishes the enabled lights as the render-side snapshot that the
// light grid, the screens' shadow cameras and the model draws read.
//
// Threads: the main-side table (lights_) is edited by task code, possibly
// from several task threads at once, so every main-side call takes mutex_.
// update runs in the swap step while neither the builders nor the render
// thread run; the render-side readers (copyRenderLights, getDirectionalLight,
// getSpotShadowMatrix, getRenderLightCount, bindLightGrid) read the snapshot
// only while the next frame is drawn. Ids come from an atomic counter that
// starts at 1.

#include <atomic>
#include <cstdint>
#include <map>

#include "engine/core/thread.h"
#include "engine/render/light/light_record.h"

namespace ovn {

class ComForwardPlus;
class RenderContext;
class DataBufferParam;

class LightManager {
public:
  struct Entry {
    LightRecord record;
    bool enabled;
  };
  using Table = std::map<std::int32_t, Entry>;

  // Shadow slices 0 to 2 belong to the screens' cascades; spot lights take
  // the slices from here up to the shadow map's slice count.
  static constexpr std::uint32_t kFirstSpotShadowSlot = 3;

  // Creates the light grid's command (ComForwardPlus).
  LightManager();
  ~LightManager();
  LightManager(const LightManager&) = delete;
  LightManager& operator=(const LightManager&) = delete;

  // ---- Main side: ids are > 0; vectors are float4 ----
  std::int32_t addSpotLight(const math::Vector4& position, const math::Vector4& direction, const math::Vector4& color,
                            float coneAngle, float falloff, float rangeNear, float rangeFar);
  std::int32_t addSpotLightNoShadow(const math::Vector4& position, const math::Vector4& direction,
                                    const math::Vector4& color, float coneAngle, float falloff, float rangeNear,
                                    float rangeFar);
  std::int32_t addPointLight(const math::Vector4& position, const math::Vector4& color, float rangeNear,
                             float rangeFar);
  std::int32_t addDirectionalLight(const math::Vector4& direction, const math::Vector4& color);
  // Removing an absent id does nothing.
  void removeLight(std::int32_t id);
  bool hasLight(std::int32_t id) const;
  bool isLightEnabled(std::int32_t id) const;
  // True when the id exists.
  bool setLightEnabled(std::int32_t id, bool enabled);

  // True only for an existing light of the matching kind (spot: types 2 and
  // 8); a kind mismatch changes nothing.
  bool updateSpotLight(std::int32_t id, const math::Vector4& position, const math::Vector4& direction,
                       const math::Vector4& color, float coneAngle, float falloff, float rangeNear, float rangeFar);
  bool updatePointLight(std::int32_t id, const math::Vector4& position, const math::Vector4& color, float rangeNear,
                        float rangeFar);
  bool updateDirectionalLight(std::int32_t id, const math::Vector4& direction, const math::Vector4& color);

  // Field setters whatever the type; true when the id exists.
  bool setLightPosition(std::int32_t id, const math::Vector4& value);
  bool setLightDirection(std::int32_t id, const math::Vector4& value);
  bool setLightColor(std::int32_t id, const math::Vector4& value);
  bool setLightConeAngle(std::int32_t id, float value);
  bool setLightFalloff(std::int32_t id, float value);
  bool setLightRangeNear(std::int32_t id, float value);
  bool setLightRangeFar(std::int32_t id, float value);

  // Zero vector, 0, or -1 for the type when the id is absent.
  math::Vector4 getLightPosition(std::int32_t id) const;
  math::Vector4 getLightDirection(std::int32_t id) const;
  math::Vector4 getLightColor(std::int32_t id) const;
  float getLightConeAngle(std::int32_t id) const;
  float getLightFalloff(std::int32_t id) const;
  float getLightRangeNear(std::int32_t id) const;
  float getLightRangeFar(std::int32_t id) const;
  std::int32_t getLightType(std::int32_t id) const;

  // ---- Swap step ----
  // Queues the light grid into layer 8, assigns the spot shadow slots of
  // slice slotLimit (the shadow layer's slice count) nearest the render
  // camera of the current screen, and rebuilds the snapshot.
  void update();
  // The same with the camera eye and slice count given (update reads them
  // from the render manager).
  void updateSnapshot(const math::Vector4& eye, std::uint32_t sliceCount);
  // Frustums rebuilt on the next cull; resized also rebuilds the tile-sized
  // resources.
  void invalidateLightGrid(bool resized);

  // ---- Render side (the snapshot) ----
  std::int32_t getRenderLightCount() const { return static_cast<std::int32_t>(renderLights_.size()); }
  // The snapshot's records in id order, at most capacity; with an empty
  // snapshot the default directional light alone (capacity >= 1). Returns
  // the number written.
  std::int32_t copyRenderLights(LightRecord* out, std::int32_t capacity) const;
  // The first directional light of the snapshot. An empty snapshot writes
  // the default light's direction and colour (w 0) and returns false; a
  // snapshot without a directional light writes nothing.
  bool getDirectionalLight(math::Vector4& direction, math::Vector4& color) const;
  // LightViewPrj of the shadow-casting spot light holding the slot.
  bool getSpotShadowMatrix(std::int32_t slot, math::Matrix4& out) const;
  // Binds the light grid for a model draw; false when either binding is
  // missing or gridRegister is -1.
  bool bindLightGrid(RenderContext& context, const DataBufferParam* lights, const DataBufferParam* indexList,
                     std::int32_t gridRegister, bool transparent);

  const Table& renderLights() const { return renderLights_; }
  const LightRecord& defaultLight() const { return defaultLight_; }
  ComForwardPlus* forwardPlus() const { return comForwardPlus_; }

  // The shadow view-projection of a spot light: look-at from the position
  // along the direction, perspective of 2 x falloff, aspect 1, near 0.1, far
  // RangeFar, depth remapped to 0..1.
  static math::Matrix4 spotShadowMatrix(const LightRecord& light);

private:
  std::int32_t addLight(std::int32_t type, const math::Vector4& position, const math::Vector4& direction,
                        const math::Vector4& color, float coneAngle, float falloff, float rangeNear, float rangeFar);
  template <class Edit>
  bool edit(std::int32_t id, Edit&& change);
  template <class Read, class Value>
  Value read(std::int32_t id, Read&& get, Value absent) const;

  std::atomic<std::int32_t> nextLightId_{0};
  mutable thread::Mutex mutex_;  // guards lights_
  Table lights_;
  Table renderLights_;
  LightRecord defaultLight_;
  ComForwardPlus* comForwardPlus_ = nullptr;
};

}  // namespace ovn
