#pragma once
// AreaGadgetLink: what the gadget area resources ask of the gadget manager
// and its groups. Gadgets are actors, which sit above the area loader (they
// ask it for the ground), so the gadget side installs its implementation
// here; without one, or without a gadget manager, a gadget resource has
// nothing to load and counts as loaded at once.
//
// Groups are named by their id (the area's id); an operation on a group
// that does not exist does nothing and answers false.
//
// Threads: installed at start-up and shutdown; called on the task tree's
// thread.

#include <cstdint>

#include "engine/core/matrix.h"

namespace vask {

class AreaGadgetLink {
public:
  // The installed link, or null.
  static AreaGadgetLink* installed();
  // Installs link (null removes it).
  static void install(AreaGadgetLink* link);

  // ---- The gadget manager (false or 0 without one) ----
  virtual bool hasManager() = 0;
  // The group named groupName (created when absent) loads the gadget file;
  // the file's data id.
  virtual std::uint32_t loadGadgetFile(const char* groupName, const char* fileName) = 0;
  // The fallback data id of a gadget file.
  virtual std::uint32_t getDataId(const char* fileName) = 0;

  // ---- A group ----
  virtual bool hasGroup(std::uint32_t groupId) = 0;
  // The group's placement transform, which its gadgets copy as they set up.
  virtual void setGroupTransform(std::uint32_t groupId, const ovn::math::Matrix4& transform) = 0;
  // The translation row of that transform: (position, 1).
  virtual void setGroupTranslation(std::uint32_t groupId, const ovn::math::Vector4& position) = 0;
  // The index of the group's area in the area loader (-1 none).
  virtual void setGroupAreaIndex(std::uint32_t groupId, std::int32_t areaIndex) = 0;
  // Suspends or resumes the gadgets of a file.
  virtual void suspendDataGadgets(std::uint32_t groupId, std::uint32_t dataId, bool suspend) = 0;
  // The file is still on its way into the group.
  virtual bool isDataPending(std::uint32_t groupId, std::uint32_t dataId) = 0;
  // A gadget of the file lives (suspended or not).
  virtual bool hasDataGadgets(std::uint32_t groupId, std::uint32_t dataId) = 0;
  // The group's task is active (its files and effects are ready).
  virtual bool isGroupActive(std::uint32_t groupId) = 0;
  // The enabled byte of the file's gadgets.
  virtual void setDataEnabled(std::uint32_t groupId, std::uint32_t dataId, std::uint8_t value) = 0;
  // The group's placement transform copied onto the file's gadgets.
  virtual void applyDataTransform(std::uint32_t groupId, std::uint32_t dataId) = 0;
  // Clears the first enable flag of every gadget of the group.
  virtual void resetGroupGadgets(std::uint32_t groupId) = 0;
  // Removes the file's gadgets and holders from the group.
  virtual void unloadData(std::uint32_t groupId, std::uint32_t dataId) = 0;

protected:
  AreaGadgetLink() = default;
  ~AreaGadgetLink() = default;
};

}  // namespace vask
