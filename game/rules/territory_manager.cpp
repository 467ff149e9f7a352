#include "game/rules/territory_manager.h"

namespace vask {

namespace {

TerritoryManager* instance_ = nullptr;

}  // namespace

TerritoryManager* TerritoryManager::createInstance(ovn::TaskBase* parent) {
  if (!instance_ && parent) instance_ = new ("TerritoryManager") TerritoryManager(parent);
  return instance_;
}

TerritoryManager* TerritoryManager::instance() { return instance_; }

TerritoryManager::~TerritoryManager() {
  if (instance_ == this) instance_ = nullptr;
}

bool TerritoryManager::updateSetUp() {
  state_ = kStateReady;
  return true;
}

void TerritoryManager::loadAreaEnemyFile(std::uint32_t, const char*, const char*) {}

}  // namespace vask
