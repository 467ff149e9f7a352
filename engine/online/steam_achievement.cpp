/*
 * Mirrors the store's achievement state in a table of records and derives the trophy total from
 * it. unlock only writes to the store; a record turns held later, when the completion queued by
 * postRefresh runs refresh and reads every record back. Both unlock and refresh can mark the total
 * as pending, and storeTrophyCount has to be called afterwards to write it out.
 */
#include "engine/online/steam_achievement.h"

#include <new>

#include "engine/core/memory.h"
#include "platform/store/store.h"
#include "platform/store/user.h"

namespace jux::userservice {
namespace {

std::atomic<SteamAchievement*> instance{nullptr};

constexpr const char* kTrophyCount = "trophycnt";

// Takes the number counted from 0, while the digits in the name count from 1: number 12 gives
// "G013".
char apiLetter(std::int32_t number) {
  switch (number) {
    case 0:
      return 'P';
    case 8:
    case 10:
    case 18:
    case 19:
    case 32:
      return 'S';
    case 12:
    case 25:
    case 41:
      return 'G';
    default:
      return 'B';
  }
}

// A store report reaches the instance that exists when it runs.
void postRefresh() {
  platform::store::postCompletion([] {
    if (SteamAchievement* achievement = SteamAchievement::getInstance()) achievement->refresh();
  });
}

}  // namespace

SteamAchievement::SteamAchievement() {
  for (std::int32_t n = 0; n < kAchievementCount; ++n) {
    Record& record = records_[n];
    record.number = n;
    const std::int32_t shown = n + 1;
    record.apiName[0] = apiLetter(n);
    record.apiName[1] = static_cast<char>('0' + shown / 100);
    record.apiName[2] = static_cast<char>('0' + shown / 10 % 10);
    record.apiName[3] = static_cast<char>('0' + shown % 10);
  }
  // The player's statistics: requested once, for a signed-in user.
  if (platform::store::isSignedIn()) postRefresh();
}

void SteamAchievement::createInstance() {
  if (instance.load(std::memory_order_acquire)) return;
  void* block =
      ovn::memory::allocateFrom(sizeof(SteamAchievement), "SteamAchievement", ovn::memory::getCurrentAllocator());
  if (!block) return;
  // The pointer is published only after construction, so a reader never sees a half-built object.
  // A refresh queued by the constructor finds the instance because it looks it up when it runs.
  instance.store(new (block) SteamAchievement(), std::memory_order_release);
}

void SteamAchievement::destroyInstance() {
  // The exchange clears the pointer and hands it over in one step, so getInstance no longer
  // returns the object while it is being destroyed.
  SteamAchievement* achievement = instance.exchange(nullptr, std::memory_order_acq_rel);
  if (!achievement) return;
  achievement->~SteamAchievement();
  ovn::memory::release(achievement);
}

SteamAchievement* SteamAchievement::getInstance() { return instance.load(std::memory_order_acquire); }

std::int32_t SteamAchievement::countHeld() const {
  std::int32_t count = 0;
  for (std::int32_t n = 1; n < kAchievementCount; ++n) count += records_[n].held ? 1 : 0;
  return count;
}

void SteamAchievement::unlock(std::int32_t number) {
  if (isIgnoringUnlocks()) return;
  Record* found = nullptr;
  for (Record& record : records_) {
    // Searching by number instead of indexing makes an out-of-range number simply find nothing.
    if (record.number == number && !record.held) {
      found = &record;
      break;
    }
  }
  if (!found) return;
  // The store reports the stored achievement through its pump; until then
  // the record is not held.
  if (platform::store::SetAchievement(found->apiName)) postRefresh();
  // The new achievement is not counted yet. With 5 held, unlocking a sixth leaves 5 here; the
  // later refresh counts 6 and, if the store still has 5, marks the total pending again.
  trophyCount_ = countHeld();
  storePending_ = 1;
}

void SteamAchievement::storeTrophyCount() {
  if (!storePending_) return;
  platform::store::SetStat(kTrophyCount, trophyCount_);
  storePending_ = platform::store::StoreStats() ? 0 : 1;
}

void SteamAchievement::refresh() {
  received_ = 1;
  for (Record& record : records_) {
    bool held = false;
    platform::store::GetAchievement(record.apiName, &held);
    record.held = held ? 1 : 0;
    // The stand-in keeps no display texts.
    record.name[0] = '\0';
    record.description[0] = '\0';
  }
  std::int32_t stored = 0;
  platform::store::GetStat(kTrophyCount, &stored);
  const std::int32_t count = countHeld();
  // Only a stored value that is too low sets the mark; an equal or higher one leaves the mark as
  // it was.
  if (stored < count) storePending_ = 1;
  trophyCount_ = count;
}

bool SteamAchievement::isHeld(std::int32_t number) const {
  return number >= 0 && number < kAchievementCount && records_[number].held != 0;
}

const char* SteamAchievement::apiName(std::int32_t number) const {
  return number >= 0 && number < kAchievementCount ? records_[number].apiName : nullptr;
}

}  // namespace jux::userservice
