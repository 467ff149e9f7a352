#pragma once
// AreaResource: one loadable thing an area of a stage needs (a map, a file of
// gadgets, the enemy data of a sub area). The area loader (area_loader.h)
// makes one per resource entry of the area description, counts how many
// wanted areas hold it (addRef / release) and updates it once a frame; the
// resource turns the count into loading and unloading of its content, which
// lives elsewhere: the map task (map_task.h), the gadget manager's groups,
// and the enemy side (through AreaEnemyLink).
//
// States: 0 IS_NO_ACTIVE idle; 1 IS_LOADING; 2 IS_VANISHING unloading; 3 the
// cool-down of 5 updates before it may load again (also listed as
// "IS_VANISHING"); 4 IS_ACTIVE loaded. Mode 0 (resident) keeps the content
// once loaded; mode 1 (streamed) unloads it when no area holds it. A
// resident resource that never loaded starts loading on its first update,
// even without references (the stage's preload).
//
// Failures count as finished: a map whose file or parts fail becomes an
// empty map, an enemy resource without an enemy side is loaded at once, so
// no missing file holds the area loader's loading pause for ever.
//
// Texts: the file name and the id text are 255 characters at most; the
// loader refuses longer ones before it makes a resource (fitsTexts).
//
// Ownership: the area loader owns and deletes its resources; a resource
// frees none of its content (map tasks belong to the task tree, gadget
// groups to the gadget manager, sub areas to the enemy side).
//
// Threads: the area loader's execute step, on the task tree's thread.

#include <cstdint>

#include "engine/core/matrix.h"

namespace vask {

class AreaLoader;
class MapTask;

class AreaResource {
public:
  enum Kind : std::int32_t { kKindMap = 0, kKindEnemy = 1, kKindGadget = 2 };
  enum State : std::int32_t {
    IS_NO_ACTIVE = 0,
    IS_LOADING = 1,
    IS_VANISHING = 2,
    IS_COOLING_DOWN = 3,  // listed as "IS_VANISHING"
    IS_ACTIVE = 4,
  };
  enum Mode : std::int32_t { kModeResident = 0, kModeStreamed = 1 };

  static constexpr std::uint64_t kTextCapacity = 256;
  static constexpr std::int32_t kCoolDownUpdates = 5;

  // The debug label of a state ("IS_VANISHING" for 2 and 3), "" for others.
  static const char* stateLabel(std::int32_t state);
  // Both texts (null reads as "") fit their 256-character fields.
  static bool fitsTexts(const char* fileName, const char* idText);

  // Copies the texts (empty when they do not fit), computes the id and
  // copies the transform; references, cool-down, state, mode and started 0.
  AreaResource(AreaLoader* owner, const char* fileName, const char* idText, const ovn::math::Matrix4& transform);
  virtual ~AreaResource() = default;
  AreaResource(const AreaResource&) = delete;
  AreaResource& operator=(const AreaResource&) = delete;

  // ---- Per-kind operations ----
  virtual std::int32_t kind() const = 0;
  // The state machine (dt is not used by any kind).
  virtual void update(float dt);
  virtual void onIdle() {}
  virtual bool isLoaded() = 0;
  virtual bool isUnloaded() = 0;
  virtual void onActive() {}
  virtual void startLoad() = 0;
  virtual void startUnload() = 0;

  // ---- For the area loader ----
  void addRef() { ++references_; }
  void release() { --references_; }
  // A streamed resource on its way out (state not 0, no references).
  bool isReleasing() const { return state_ != IS_NO_ACTIVE && references_ == 0 && mode_ == kModeStreamed; }
  // Resident content loaded before and not in use.
  bool isIdleResident() const { return mode_ == kModeResident && started_ && state_ == IS_NO_ACTIVE; }
  void setMode(std::int32_t mode) { mode_ = mode; }

  AreaLoader* owner() const { return owner_; }
  const char* fileName() const { return fileName_; }
  const char* idText() const { return idText_; }
  std::uint32_t id() const { return id_; }
  std::int32_t references() const { return references_; }
  std::int32_t state() const { return state_; }
  std::int32_t mode() const { return mode_; }
  bool isStarted() const { return started_; }
  const ovn::math::Matrix4& transform() const { return transform_; }

private:
  AreaLoader* owner_;
  char fileName_[kTextCapacity] = {};
  char idText_[kTextCapacity] = {};
  std::uint32_t id_ = 0;
  std::int32_t references_ = 0;
  std::int32_t coolDown_ = 0;
  std::int32_t state_ = IS_NO_ACTIVE;
  ovn::math::Matrix4 transform_;
  std::int32_t mode_ = kModeResident;
  bool started_ = false;
};

// A map: loads its ".map" file into a MapTask, a child task of the loader.
class AreaResourceMap final : public AreaResource {
public:
  // Updates of IS_VANISHING after the map task was killed.
  static constexpr std::int32_t kUnloadUpdates = 8;

  using AreaResource::AreaResource;

  std::int32_t kind() const override { return kKindMap; }
  void onIdle() override { updateVisibility(); }
  bool isLoaded() override;
  bool isUnloaded() override;
  void onActive() override { updateVisibility(); }
  // Creates the map task (the "_sd.map" file under the low-quality-model
  // setting) and places it; nothing loads when the path cannot be made.
  void startLoad() override;
  void startUnload() override;

  // Handed to every map task the resource creates (runtime-added maps: 0).
  void setInitialPartsEnabled(bool on) { initialPartsEnabled_ = on; }
  bool initialPartsEnabled() const { return initialPartsEnabled_; }
  // The map task's forms, each nothing without a map task (the blend and
  // the height query also wait for it to be active).
  void setPartsEnabled(bool on);
  void blendModelParam(std::uint64_t value, float seconds);
  bool hasHeightMap() const;
  bool queryHeight(const ovn::math::Vector4& point, float& height) const;

  // Hides or shows the active map task by the loader's area rules.
  void updateVisibility();
  MapTask* mapTask() const { return mapTask_; }

  // The map file to load for fileName: the first ".map" becomes "_sd.map"
  // when lowQuality is set (names of 3 characters or less, or without
  // ".map", unchanged). False when the result does not fit out (256 bytes).
  static bool mapFilePath(char* out, const char* fileName, bool lowQuality);

private:
  MapTask* mapTask_ = nullptr;
  std::int32_t unloadCountdown_ = 0;
  bool initialPartsEnabled_ = true;
};

// The enemy data of a sub area: an ".enmy" file, a ".wp" file, or neither
// (the sub area alone). The three description types share this class.
class AreaResourceEnemy final : public AreaResource {
public:
  // Hands an ".enmy" file to the territory manager when one exists.
  AreaResourceEnemy(AreaLoader* owner, const char* fileName, const char* idText,
                    const ovn::math::Matrix4& transform);

  std::int32_t kind() const override { return kKindEnemy; }
  bool isLoaded() override;
  bool isUnloaded() override { return true; }
  void startLoad() override;
  void startUnload() override;
};

// A file of gadgets, loaded into the gadget group named by the id text.
class AreaResourceGadget final : public AreaResource {
public:
  using AreaResource::AreaResource;

  std::int32_t kind() const override { return kKindGadget; }
  // The group is active; true without a gadget manager or group (nothing
  // to wait for).
  bool isLoaded() override;
  // Gadgets stay in their group: unloading ends at once.
  bool isUnloaded() override { return true; }
  void startLoad() override;
  void startUnload() override {}

  std::uint32_t fileId() const { return fileId_; }

private:
  // The group is looked up by the resource's id at each use: the gadget
  // manager owns it and may end it.
  std::uint32_t fileId_ = 0;
  bool firstLoadDone_ = false;
};

}  // namespace vask
