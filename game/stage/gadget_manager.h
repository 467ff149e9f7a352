#pragma once
// GadgetManager and GadgetGroup: the stage's gadgets (bases, turrets,
// barriers, item boxes...) gathered in groups, one group per area resource
// or map gimmick that places them. Area resources load gadget files into
// groups and suspend and resume them as their areas come and go.
//
// Least form for now: the manager keeps its groups, finds and creates them
// by name id and gives the file ids of gadget files; a group is ready at
// once, records the files handed to it and which of them are suspended, and
// holds them until the stage ends. It reads no gadget file and spawns no
// gadget yet, so no group ever has live gadgets; the gadget Parts add that.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"

namespace vask {

class GadgetGroup final : public ovn::TaskBase {
public:
  // A group under parent (tag "GadgetGroup") named by nameId.
  GadgetGroup(ovn::TaskBase* parent, std::uint32_t nameId);

  bool query() override { return true; }

  // The name id of the group's name.
  std::uint32_t nameId() const { return nameId_; }
  // The group's placement, handed to its gadgets.
  ovn::math::Matrix4 placement_;
  // The area the group belongs to (-1 none).
  std::int32_t areaIndex_ = -1;

  // Takes the gadget file of fileId (its path for the gadget Parts).
  void loadFile(std::uint32_t fileId, const char* path);
  // The group's gadgets of that file stop (flag) or run again.
  void setFileSuspended(std::uint32_t fileId, bool suspended);
  bool isFileSuspended(std::uint32_t fileId) const;
  // The group still builds or holds gadgets of that file.
  bool isFileHeld(std::uint32_t fileId) const;
  // A gadget actor of that file is alive (never, until gadgets spawn).
  bool hasLiveGadgets(std::uint32_t fileId) const;

private:
  struct File {
    std::uint32_t id = 0;
    bool suspended = false;
  };
  const File* findFile(std::uint32_t fileId) const;

  std::uint32_t nameId_;
  ovn::SimpleVector<File> files_;
};

class GadgetManager final : public ovn::TaskBase {
public:
  static constexpr const char* kGadgetFolder = "resource/common/gadget/";

  // Nothing when one exists; otherwise a manager (tag "GadgetManager")
  // under parent. The instance (null without either).
  static GadgetManager* createInstance(ovn::TaskBase* parent);
  static GadgetManager* getInstance();
  ~GadgetManager() override;

  bool query() override { return true; }

  // Finds the group named groupName (creating it last when absent), hands
  // it the file kGadgetFolder + fileName and returns the file's id: the name
  // id of that path with the four letters of its last kind prefix ("/ACS_",
  // "/GIM_", "/PRM_" or "/SND_") removed. 0 when the path does not fit 255
  // characters (nothing is loaded then).
  std::uint32_t loadGroupFile(const char* groupName, const char* fileName);
  // Index of the group whose name id is id, -1 when none.
  std::int32_t findGroupIndex(std::uint32_t id) const;
  GadgetGroup* findGroup(std::uint32_t id) const;
  // Name id of kGadgetFolder + fileName (0 when it does not fit).
  std::uint32_t gadgetFileId(const char* fileName) const;
  std::uint32_t groupCount() const { return groups_.count(); }
  GadgetGroup* groupAt(std::uint32_t i) const { return i < groups_.count() ? groups_[i] : nullptr; }

private:
  explicit GadgetManager(ovn::TaskBase* parent) : TaskBase(parent, "GadgetManager", 0, 0) {}

  ovn::SimpleVector<GadgetGroup*> groups_;  // child tasks, in creation order
};

}  // namespace vask
