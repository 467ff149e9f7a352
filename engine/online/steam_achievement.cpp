#include "engine/online/steam_achievement.h"

#include <new>

#include "engine/core/memory.h"

namespace jux::userservice {
namespace {

std::atomic<SteamAchievement*> instance{nullptr};

}  // namespace

void SteamAchievement::createInstance() {
  if (instance.load(std::memory_order_acquire)) return;
  void* block =
      ovn::memory::allocateFrom(sizeof(SteamAchievement), "SteamAchievement", ovn::memory::getCurrentAllocator());
  if (!block) return;
  instance.store(new (block) SteamAchievement(), std::memory_order_release);
}

void SteamAchievement::destroyInstance() {
  SteamAchievement* achievement = instance.exchange(nullptr, std::memory_order_acq_rel);
  if (!achievement) return;
  achievement->~SteamAchievement();
  ovn::memory::release(achievement);
}

SteamAchievement* SteamAchievement::getInstance() { return instance.load(std::memory_order_acquire); }

}  // namespace jux::userservice
