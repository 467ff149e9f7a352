#pragma once
// MapTask: one map of a stage. It loads a map file (map_parts.h), makes one
// part per record as a child task, waits until every part is active, reads
// the parts' properties, binds the SH lights to the models and then turns
// active itself: active means the whole map is built and placed. From then
// on it obeys the map messages (category 2):
//   20001, 20003 graphics off; 20002, 20004 graphics on (models, SH lights,
//   IBL data, scene-effect areas); 20005 / 20006 the sky's "SET_SENKETU"
//   switch off / on; 20008 / 20009 "CUBE" models hidden / shown; 20010 hides
//   every other map's graphics (the sky kept when byte 0 is set) and 20011
//   brings them back; 20012 / 20013 show / hide the models of the listed
//   maps; 20019 / 20020 switch a named mesh switch of this map's models.
// The id list of a message is its second integer list (intsB): the first id
// is element 0; 20012/20013 read a count there and that many ids after it,
// and ids the list lacks read as 0 (a count above the list reads one 0 id,
// not a run of them).
//
// A file that fails to load reads as empty: the map becomes ready at once
// without parts. The owner unloads the map by killing the task.
//
// Threads: the task tree's thread (query, message dispatch); the parts draw
// on the distribution threads.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/matrix.h"
#include "game/stage/area/map_parts.h"

namespace vask {

class MapPartsHMap;

class MapTask final : public ovn::TaskBase {
public:
  static constexpr std::uint32_t kPathCapacity = 256;

  // A map under parent (tag "MapTask") that loads path (through the path
  // resolver; shared request). Null without a parent, or when the path
  // does not fit its 256 characters (refused, never cut).
  static MapTask* create(ovn::TaskBase* parent, const char* path);
  ~MapTask() override;

  // The ready query: 1 waits for the file and makes the parts, 2 waits for
  // them and reads their properties, 3 releases the file and answers true.
  bool query() override;

  // ---- Set by the creator ----
  ovn::math::Matrix4 transform_;
  // transform_ for the parts made from now on and for those made already:
  // their models are placed again (the other kinds keep what they placed
  // when they read their properties).
  void setTransform(const ovn::math::Matrix4& transform);
  const char* groupName_ = "";  // not owned
  std::uint32_t groupId_ = 0;

  void setInitialPartsEnabled(bool on) { initialEnabled_ = on; }
  bool initialPartsEnabled() const { return initialEnabled_; }

  // ---- Parts ----
  void setPartsEnabled(bool on);
  void setCollisionActive(bool on);
  void setShLightsActive(bool on);
  void setIblActive(bool on);
  void setSaAreasActive(bool on);
  void setCubesVisible(bool on);
  // The visible byte of every model part whose kind is not kind.
  void setModelsVisibleExcept(bool visible, std::int32_t kind);
  void setHidden(bool hidden);
  std::int32_t countModels() const;
  // The i-th MODEL part (i < 0: the first); null past the count.
  MapPartsBase* modelAt(std::int32_t i) const;
  // The first part of kind (0 to 2) whose model path equals path, both
  // without their extension.
  MapPartsBase* findModelPart(std::int32_t kind, const char* path) const;
  void blendModelParam(std::uint64_t value, float seconds);
  void setBloodSwitch(bool on);
  void saveEnabledState(std::int32_t keepKind);
  void restoreEnabledState();
  bool hasHeightMap() const { return heightMapPart_ != nullptr; }
  bool queryHeight(const ovn::math::Vector4& point, float& height) const;
  // Takes part out of the list and kills it; nothing when it is not listed.
  void removePart(MapPartsBase* part);
  MapPartsBase* firstPart() const { return parts_; }
  MapPartsHMap* heightMapPart() const { return heightMapPart_; }

  void onMessage(const vask::message::messageData& message);

  std::int32_t state() const { return state_; }
  const char* path() const { return path_; }
  bool isIsolated() const { return isolated_; }

private:
  explicit MapTask(ovn::TaskBase* parent);

  void createParts();
  // Every part's properties from the loaded file.
  void readProperties(const char* text, std::int32_t size);
  void addPart(MapPartsBase* part);
  void bindShLights();
  // Every model part's visible byte, SH lights, IBL data and scene-effect
  // areas, each unless of keepKind (-1: none kept).
  void setGraphicsEnabled(bool on, std::int32_t keepKind);
  template <class Visit>
  void forEachPart(Visit visit) const {
    for (MapPartsBase* part = parts_; part; part = part->next()) visit(*part);
  }

  std::int32_t state_ = 1;
  char path_[kPathCapacity] = {};
  MapPartsBase* parts_ = nullptr;
  MapPartsBase* lastPart_ = nullptr;
  ovn::LH_Binary file_;
  bool initialEnabled_ = true;
  MapPartsHMap* heightMapPart_ = nullptr;
  bool isolated_ = false;
  vask::message::MessageSubscription subscription_;
};

}  // namespace vask
