#pragma once
// GadgetGroup: a task holding the gadgets placed from one or more placement
// files under one group name (for areas, the area's name). It keeps one
// GadgetBinaryData per file, drives their loading, has the bundles create
// the gadgets under it, waits for the gadgets to set up, keeps the effect
// files they use resident in the effect pool and then reports ready (its
// task becomes active). It also answers the queries by which stage rules,
// events and other gadgets find gadgets.
//
// The group keeps no list of its own gadgets: it finds them by scanning the
// actor manager's gadget category (5) for its group id. Raw pointer queries
// skip suspended gadgets (the actor manager hides them from raw reads);
// handle queries keep them and keep only live handles. Without an actor
// manager every query is empty.
//
// Load states: 0 data loading, 1 gadgets created, 2 effects loading, 3
// ready. A new group is ready (3); adding a file moves it to 0.
//
// Threads: the task tree's thread. Raw pointers are valid within the
// current step; a handle tells afterwards whether its gadget still lives.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/resource/effect_file_list.h"

namespace vask {

class GadgetBase;
class GadgetBinaryData;

// The effect files one request of a data file's gadgets keeps resident.
struct GadgetEffectSet {
  std::int32_t dataId = 0;
  std::int32_t residentId = 0;
  EffectFileList files;
  // The resident set's name: group id and data id, unsigned, joined by "::".
  ovn::SimpleString setName;
};

struct GadgetCounter {
  std::int32_t key = 0;
  std::int32_t dataId = 0;
  std::int32_t count = 0;
};

class GadgetGroup final : public ovn::TaskBase {
public:
  enum LoadState : std::int32_t { kDataLoading = 0, kGadgetsCreated = 1, kEffectsLoading = 2, kReady = 3 };

  // The record type and kind numbers of the gadget database that the
  // queries and the manager's messages use.
  enum DataType : std::int32_t { kTypeGimmick = 0, kTypeAccessories = 1, kTypeParmanent = 2 };
  enum DataKind : std::int32_t {
    kKindSacredWall = 1,
    kKindWarpHole = 4,
    kKindSound = 10,
    kKindLostMatrix = 11,
    kKindCapturePoint = 16,
    kKindMagicBase = 23,
    kKindItemFolder = 50,
    kKindCheckCollision = 100,
    kKindMarker = 101,
  };

  using GadgetList = ovn::SimpleVector<GadgetBase*>;
  using HandleList = ovn::SimpleVector<ovn::WeakHandle>;

  // A group under parent (task name "GadgetGroup") named name (copied; null
  // reads as empty), ready and without files.
  GadgetGroup(ovn::TaskBase* parent, const char* name);
  // Clears the group (its gadgets, effect sets and files).
  ~GadgetGroup() override;

  // True once ready, or when the load step has nothing left to do.
  bool query() override;
  // The load step while not ready.
  void execute(float dt) override;
  void executePaused(float) override {}
  void draw(float) override {}

  // ---- Files and lifetime ----
  // Strips the gadget-name prefixes from path (a path of 256 characters or
  // more is refused: 0) and returns the name id of the result, the data id.
  // A file of that data id already held loads nothing; otherwise a holder
  // (tag "GADGET_BINARY_DATA") starts loading it and the group goes back to
  // state 0.
  std::uint32_t addDataFile(const char* path);
  // The file is still on its way (see the table of the load states in the
  // source); false once the group is ready.
  bool isDataPending(std::uint32_t dataId);
  // A live gadget of this group has that data id (suspended ones count).
  bool hasDataGadgets(std::uint32_t dataId) const;
  // Removes the file's gadgets (suspended ones too: they point into the
  // bundle), its first counter, its effect sets and its holders.
  void unloadData(std::uint32_t dataId);
  // Releases every effect set of the data id in the effect pool; true when
  // one was removed.
  bool releaseDataEffects(std::uint32_t dataId);
  // Removes every gadget of the group from the actor manager (each
  // suspended first), releases every effect set, destroys every holder and
  // empties the counters.
  void clear();
  // Suspends or resumes every live gadget of the data id.
  void suspendDataGadgets(std::uint32_t dataId, bool suspend);
  // enabled_ of every live gadget of the data id.
  void setDataEnabled(std::uint32_t dataId, std::uint8_t value);
  // transform_ into parentTransform_ of every live gadget of the data id.
  void applyTransform(std::uint32_t dataId);
  // areaActive_ of every live gadget of the group.
  void setAreaActive(std::uint8_t value);
  // The counter of (key, dataId) counts one up and returns the new count; a
  // new pair starts at 0.
  std::int32_t nextCounter(std::int32_t key, std::int32_t dataId);

  // ---- Raw queries (suspended gadgets skipped) ----
  GadgetList getGadgets() const;
  // By the gadget data record's type (-1 without a record).
  GadgetList collectGadgetsOfType(std::int32_t type) const;
  // The first gadget with the label id; of the label text's id; of the
  // number written in unsigned decimal. Null when none.
  GadgetBase* findGadgetById(std::uint32_t labelId) const;
  GadgetBase* findGadgetByName(const char* text) const;
  GadgetBase* findGadgetByNumber(std::uint32_t number) const;

  // ---- Handle queries (suspended gadgets kept) ----
  HandleList getGadgetHandles() const;
  HandleList getDataGadgetHandles(std::uint32_t dataId) const;
  HandleList getTypeGadgetHandles(std::int32_t type) const;
  // By the gadget data record's kind (-1 without a record).
  HandleList getKindGadgetHandles(std::int32_t kind) const;
  HandleList getLabelGadgetHandles(std::uint32_t labelId) const;

  // A live gadget of kind kKindSound whose label text differs from text
  // (null reads as empty) has value as its placementValue_ (a sound
  // gadget's cue id).
  bool hasOtherTypedGadget(std::int32_t value, const char* text) const;

  const char* getName() const { return name_.c_str(); }
  std::uint32_t id() const { return id_; }
  std::int32_t loadState() const { return loadState_; }
  void setLoadState(std::int32_t state) { loadState_ = state; }
  std::uint32_t dataFileCount() const { return dataFiles_.count(); }
  const GadgetBinaryData* dataFile(std::uint32_t index) const {
    return index < dataFiles_.count() ? dataFiles_[index] : nullptr;
  }
  std::uint32_t effectSetCount() const { return effectSets_.count(); }
  const GadgetEffectSet* effectSet(std::uint32_t index) const {
    return index < effectSets_.count() ? effectSets_[index] : nullptr;
  }

  // Placement transform: all zero until a loader sets it; gadgets copy it
  // when they set up.
  ovn::math::Matrix4 transform_{};
  // Index of the group's area in the area loader (-1 none).
  std::int32_t areaIndex_ = -1;
  // Sent with message 40002.
  std::int32_t value_ = 0;

private:
  // Calls op(gadget) for every gadget of the group in the actor manager's
  // order: raw pointers (suspended skipped) or live handles.
  template <class Op>
  void forEachGadget(Op op) const;
  template <class Keep>
  HandleList handlesWhere(Keep keep) const;
  // The load step; true while not ready.
  bool loadStep();
  // The effect request of one data id; false while a gadget of it still
  // sets up.
  bool requestEffects(std::uint32_t dataId);
  // Suspends every gadget in handles and removes it from the actor manager.
  static void removeGadgets(const HandleList& handles);

  ovn::SimpleVector<GadgetBinaryData*> dataFiles_;
  ovn::SimpleVector<GadgetEffectSet*> effectSets_;
  ovn::SimpleString name_;
  std::uint32_t id_ = 0;
  std::int32_t loadState_ = kReady;
  ovn::SimpleVector<GadgetCounter> counters_;
};

}  // namespace vask
