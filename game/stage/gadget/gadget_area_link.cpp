// The gadget manager's side of the area resources' link.
#include "game/stage/area/area_gadget_link.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

namespace {

// Looks the group up afresh on each call, so the link keeps no pointer that could outlive a group.
// A null result turns the setters below into no-ops and the queries into false.
GadgetGroup* groupOf(std::uint32_t groupId) {
  GadgetManager* manager = GadgetManager::getInstance();
  return manager ? manager->findGroup(groupId) : nullptr;
}

class ManagerLink final : public AreaGadgetLink {
public:
  bool hasManager() override { return GadgetManager::getInstance() != nullptr; }
  std::uint32_t loadGadgetFile(const char* groupName, const char* fileName) override {
    GadgetManager* manager = GadgetManager::getInstance();
    return manager ? manager->loadGadgetFile(groupName, fileName) : 0;
  }
  std::uint32_t getDataId(const char* fileName) override {
    GadgetManager* manager = GadgetManager::getInstance();
    return manager ? manager->getDataId(fileName) : 0;
  }
  bool hasGroup(std::uint32_t groupId) override { return groupOf(groupId) != nullptr; }
  void setGroupTransform(std::uint32_t groupId, const ovn::math::Matrix4& transform) override {
    // Changes the group's matrix alone. Gadgets work from their own copy, parentTransform_, taken
    // in setUpPlacement and refreshPlacement.
    if (GadgetGroup* group = groupOf(groupId)) group->transform_ = transform;
  }
  void setGroupTranslation(std::uint32_t groupId, const ovn::math::Vector4& position) override {
    // Replaces row 3 and leaves the rotation rows as they are; the w of position is ignored in
    // favour of 1.
    if (GadgetGroup* group = groupOf(groupId)) group->transform_.row[3] = {position.x, position.y, position.z, 1.0f};
  }
  void setGroupAreaIndex(std::uint32_t groupId, std::int32_t areaIndex) override {
    // GadgetBase::updateAreaTest falls back on this index while a gadget has no valid one of its
    // own.
    if (GadgetGroup* group = groupOf(groupId)) group->areaIndex_ = areaIndex;
  }
  void suspendDataGadgets(std::uint32_t groupId, std::uint32_t dataId, bool suspend) override {
    if (GadgetGroup* group = groupOf(groupId)) group->suspendDataGadgets(dataId, suspend);
  }
  bool isDataPending(std::uint32_t groupId, std::uint32_t dataId) override {
    GadgetGroup* group = groupOf(groupId);
    // False also means that the group does not exist, so a caller waiting for a load has to ask
    // hasGroup to tell the two apart.
    return group && group->isDataPending(dataId);
  }
  bool hasDataGadgets(std::uint32_t groupId, std::uint32_t dataId) override {
    GadgetGroup* group = groupOf(groupId);
    return group && group->hasDataGadgets(dataId);
  }
  bool isGroupActive(std::uint32_t groupId) override {
    GadgetGroup* group = groupOf(groupId);
    return group && group->isActive();
  }
  void setDataEnabled(std::uint32_t groupId, std::uint32_t dataId, std::uint8_t value) override {
    if (GadgetGroup* group = groupOf(groupId)) group->setDataEnabled(dataId, value);
  }
  void applyDataTransform(std::uint32_t groupId, std::uint32_t dataId) override {
    if (GadgetGroup* group = groupOf(groupId)) group->applyTransform(dataId);
  }
  void resetGroupGadgets(std::uint32_t groupId) override {
    if (GadgetGroup* group = groupOf(groupId)) group->setAreaActive(0);
  }
  void unloadData(std::uint32_t groupId, std::uint32_t dataId) override {
    if (GadgetGroup* group = groupOf(groupId)) group->unloadData(dataId);
  }
};

}  // namespace

AreaGadgetLink& GadgetManager::areaLink() {
  // Built on the first call and shared by later ones. It has no data members and fetches the
  // manager per call, so the reference stays usable while managers come and go.
  static ManagerLink link;
  return link;
}

}  // namespace vask
